#include "base/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace morvane {

namespace {

constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();
constexpr int kMostFastDecimals = 9;
// For each number of decimals p, the k for which every value below 2^k, scaled by 10^p, stays
// below 10^18 and so fits 64 bits.
constexpr int kFastBinaryDigits[] = {0, 56, 53, 49, 46, 43, 39, 36, 33, 29};
constexpr int kExponentBias = 1023;
constexpr int kMantissaBits = 52;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of `value`: from its bit width, less one for the values below
// the power of ten that the width suggests.
int digitCount(std::uint64_t value) {
  const int guess = std::bit_width(value | 1) * 1233 >> 12;  // 1233 / 4096 is just above log10(2)
  return guess + ((value | 1) >= kPowersOfTen[guess]);
}

// The eight decimal digits of `value` (below 10^8), as characters in memory order on a
// little-endian host: the first digit in the lowest byte. The value is split into halves of
// four digits, each into two pairs, each pair into two digits, every split done in all lanes
// of the word by one multiplication (10486 / 2^20 divides by 100, and 103 / 2^10 by 10, exactly
// for the lanes' values).
std::uint64_t eightDigits(std::uint32_t value) {
  std::uint64_t lanes = value / 10000 | std::uint64_t{value % 10000} << 32;
  std::uint64_t high = (lanes * 10486) >> 20 & 0x0000007f0000007f;
  lanes = high | (lanes - high * 100) << 16;
  high = (lanes * 103) >> 10 & 0x000f000f000f000f;
  lanes = high | (lanes - high * 10) << 8;
  return lanes + 0x3030303030303030;
}

// Writes the `count` last decimal digits of `value` so that they end at `last`: on a
// little-endian host eight at a time (see eightDigits), then two at a time.
[[gnu::always_inline]] inline void writeDigits(char* last, std::uint64_t value, int count) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; count >= 8; count -= 8) {
      last -= 8;
      const std::uint64_t eight = eightDigits(static_cast<std::uint32_t>(value % 100000000));
      std::memcpy(last, &eight, 8);
      value /= 100000000;
    }
  }
  for (; count >= 2; count -= 2) {
    last -= 2;
    std::memcpy(last, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (count == 1) last[-1] = static_cast<char>('0' + value % 10);
}

// Writes `scaled` millionths as "%f" writes them: the whole digits, the point and six decimals.
// On a little-endian host the characters are gathered in 64-bit values and stored eight at a
// time; `out` has room for that.
char* writeMillionths(char* out, std::uint64_t scaled) {
  const std::uint64_t whole = scaled / 1000000;
  const auto decimals = static_cast<std::uint32_t>(scaled - whole * 1000000);
  if (std::endian::native != std::endian::little || whole >= 100000000) {
    const int wholeDigits = digitCount(whole);
    out += wholeDigits;
    writeDigits(out, whole, wholeDigits);
    *out = '.';
    writeDigits(out + 7, decimals, 6);
    return out + 7;
  }
  const std::uint64_t eight = eightDigits(static_cast<std::uint32_t>(whole));
  // The leading zeros of the eight are its low bytes, found as the zero bytes of the digit
  // values, and shifted out; the last digit always stays.
  const int zeros = std::countr_zero((eight - 0x3030303030303030) | std::uint64_t{1} << 56) / 8;
  const std::uint64_t wholeText = eight >> (8 * zeros);
  // The six decimals are the last six of eight digits, after the point.
  const std::uint64_t decimalText = (eightDigits(decimals) >> 16) << 8 | '.';
  std::memcpy(out, &wholeText, 8);
  out += 8 - zeros;
  std::memcpy(out, &decimalText, 8);
  return out + 7;
}

// The 128-bit `high`:`low` divided by 2^shift (shift from 1 to 63), rounded to the nearest
// integer with ties to the even one, as printf rounds; the result fits 64 bits.
std::uint64_t roundShifted(std::uint64_t high, std::uint64_t low, int shift) {
  const std::uint64_t truncated = high << (64 - shift) | low >> shift;
  const std::uint64_t remainder = low & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return truncated + ((remainder > half) | ((remainder == half) & truncated));
}

// `mantissa` * 10^precision / 2^shift, rounded as roundShifted rounds; the result fits 64 bits.
std::uint64_t scaledMantissa(std::uint64_t mantissa, int precision, int shift) {
  const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * kPowersOfTen[precision];
  if (shift <= 0) return static_cast<std::uint64_t>(product << -shift);
  if (shift < 64)
    return roundShifted(static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product), shift);
  if (shift >= 128) return 0;  // below a quarter of the last decimal's unit
  // Adding half a unit less one, and one more when the truncated result is odd, rounds a
  // remainder of exactly half a unit to the even neighbour.
  const unsigned __int128 oddTruncation = (product >> shift) & 1;
  const unsigned __int128 halfUnit = static_cast<unsigned __int128>(1) << (shift - 1);
  return static_cast<std::uint64_t>((product + (halfUnit - 1) + oddTruncation) >> shift);
}

// Writes the sign of the value of `bits`, without a branch: a drawing's coordinates take either
// sign at random.
char* writeSign(char* out, std::uint64_t bits) {
  *out = '-';
  return out + (bits >> 63);
}

// The coordinates of a drawing at six decimals ("%lf"): values from 2^-11 to 2^39, whose
// biased exponent lies between these two, and whose scaled magnitude m * 10^6 / 2^shift has a
// shift from 14 to 63.
constexpr int kCoordinateExponents[] = {kExponentBias - 12, kExponentBias + kFastBinaryDigits[6]};

char* writeCoordinate(char* out, std::uint64_t bits, int biasedExponent) {
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << kMantissaBits) - 1)) | std::uint64_t{1} << kMantissaBits;
  const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * 1000000;
  const std::uint64_t scaled =
      roundShifted(static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product),
                   kExponentBias + kMantissaBits - biasedExponent);
  return writeMillionths(writeSign(out, bits), scaled);
}

// A finite value below 2^kFastBinaryDigits[precision], as "%.*f" writes it. The value is
// m * 2^e exactly, so its scaled magnitude m * 10^p * 2^e is an integer of at most 83 bits
// shifted by e.
char* writeFastFixed(char* out, std::uint64_t bits, int precision) {
  const int biasedExponent = static_cast<int>(bits >> kMantissaBits & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
  const std::uint64_t mantissa = biasedExponent == 0 ? fraction : fraction | std::uint64_t{1} << kMantissaBits;
  const int shift = kExponentBias + kMantissaBits - (biasedExponent == 0 ? 1 : biasedExponent);
  const std::uint64_t scaled = scaledMantissa(mantissa, precision, shift);
  out = writeSign(out, bits);
  const std::uint64_t unit = kPowersOfTen[precision];
  const std::uint64_t whole = scaled / unit;
  const std::uint64_t decimals = scaled - whole * unit;
  const int wholeDigits = digitCount(whole);
  out += wholeDigits;
  writeDigits(out, whole, wholeDigits);
  *out++ = '.';
  writeDigits(out + precision, decimals, precision);
  return out + precision;
}

// Every value that is not a coordinate at six decimals. Kept apart, so that the coordinates'
// path stays short.
[[gnu::noinline]] char* writeOtherFixed(char* out, double value, int precision, std::uint64_t bits,
                                        int biasedExponent) {
  if (precision >= 1 && precision <= kMostFastDecimals && biasedExponent < kExponentBias + kFastBinaryDigits[precision])
    return writeFastFixed(out, bits, precision);
  if (std::isnan(value)) {
    const char* text = std::signbit(value) ? "-nan" : "nan";
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
  }
  return std::to_chars(out, out + fixedRoom(precision), value, std::chars_format::fixed, precision).ptr;
}

// The shortest forms found here without std::to_chars: the whole numbers below 10^5 first, then
// the magnitudes from 10^-3 to 10^8 at six decimals, then any from 2^-21 to 2^53.
constexpr double kMostFewWholeDigits = 1e5;
constexpr double kLeastSixDecimals = 1e-3;
constexpr double kMostSixDecimals = 1e8;
constexpr double kLeastShortMagnitude = 0x1p-21;
constexpr double kMostShortMagnitude = 0x1p53;

// The scaling of the shortest forms (see shortestDecimal), for each shift s from 0 to 73 (the
// magnitudes from 2^-21 to 2^53): p, the least power of ten 10^p at least 2^s, and
// 10^p * 2^(71 - s), an integer (10^p holds 2^p, and s - 71 is at most 2) from 2^71 to 10 * 2^71.
constexpr int kScaleBits = 71;
struct Scaling {
  int power;
  unsigned __int128 factor;
};
constexpr auto kScalings = [] {
  std::array<Scaling, 74> scalings{};
  for (std::size_t shift = 0; shift < scalings.size(); ++shift) {
    unsigned __int128 factor = 1;
    int power = 0;
    for (; factor < static_cast<unsigned __int128>(1) << shift; ++power) factor *= 10;
    const int left = kScaleBits - static_cast<int>(shift);
    scalings[shift] = {power, left >= 0 ? factor << left : factor >> -left};
  }
  return scalings;
}();

// A decimal number: `digits` * 10^-`decimals`.
struct Decimal {
  std::uint64_t digits;
  int decimals;
};

// The decimal of fewest significant digits that reads back as the value of `bits` (a magnitude
// from kLeastShortMagnitude to kMostShortMagnitude, not a power of two), the nearest to it where
// several do, the even one of two as near. The value is c * 2^-s exactly, and the values that
// read back as it lie within half a unit of its last place, 2^-(s+1), the bounds included when c
// is even (reading rounds a tie to the even mantissa). With 10^-p the largest power of ten not
// above that unit, the value times 10^p is c * 10^p * 2^-s, exactly c * factor / 2^71 (see
// kScalings): `scaled` and `remainder` / 2^71, in 128 bits; the values that read back span
// factor / 2^71 units of 10^-p, from one to ten. So one of the two decimals of that unit around
// the value reads back, and one decimal of the unit ten times larger at most; where there is
// one, it is the shortest (its trailing zeros taken off later), else the nearer of the two.
Decimal shortestDecimal(std::uint64_t bits) {
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << kMantissaBits) - 1)) | std::uint64_t{1} << kMantissaBits;
  const int shift = kExponentBias + kMantissaBits - static_cast<int>(bits >> kMantissaBits & 0x7ff);
  const Scaling& scaling = kScalings[static_cast<std::size_t>(shift)];
  const int p = scaling.power;
  const unsigned __int128 product = scaling.factor * mantissa;
  constexpr unsigned __int128 unit = static_cast<unsigned __int128>(1) << kScaleBits;
  const auto scaled = static_cast<std::uint64_t>(product >> kScaleBits);
  const unsigned __int128 remainder = product & (unit - 1);
  // A decimal `distance` / 2^71 units from the value reads back where twice that is within the
  // factor.
  const bool boundsIncluded = (mantissa & 1) == 0;
  const auto readsBack = [&](unsigned __int128 distance) {
    return boundsIncluded ? 2 * distance <= scaling.factor : 2 * distance < scaling.factor;
  };
  const std::uint64_t tens = scaled / 10;
  const std::uint64_t last = scaled - tens * 10;
  if (readsBack(last * unit + remainder)) return {tens, p - 1};
  if (readsBack((10 - last) * unit - remainder)) return {tens + 1, p - 1};
  const bool below = readsBack(remainder), above = readsBack(unit - remainder);
  if (below != above) return {scaled + above, p};
  const bool up = 2 * remainder > unit || (2 * remainder == unit && (scaled & 1) != 0);
  return {scaled + up, p};
}

// `decimal` without the trailing zeros of its decimals (the whole part keeps its own), and with
// none of a negative count of decimals: the form that writeShortDecimal takes.
Decimal withoutTrailingZeros(Decimal decimal) {
  for (; decimal.decimals < 0; ++decimal.decimals) decimal.digits *= 10;
  while (decimal.decimals > 0 && decimal.digits % 10 == 0) {
    decimal.digits /= 10;
    --decimal.decimals;
  }
  return decimal;
}

// The sixteen decimal digits of `digits` (below 10^16) as characters in memory order on a
// little-endian host, the first in the lowest byte. With SSE2, both halves of eight digits at
// once: each half as two values of four digits, each value in four 16-bit lanes, divided there
// by 1000, 100, 10 and 1 by multiplications that keep the high half of the product (exact below
// 10^4), and each digit its lane less ten times the lane before; else two runs of eightDigits.
unsigned __int128 sixteenDigits(std::uint64_t digits) {
  const auto high = static_cast<std::uint32_t>(digits / 100000000);
  const auto low = static_cast<std::uint32_t>(digits - std::uint64_t{high} * 100000000);
#if defined(__SSE2__) && defined(__x86_64__)
  const auto lanes = [](std::uint32_t eight) {
    const std::uint32_t first = eight / 10000, last = eight - eight / 10000 * 10000;
    __m128i v = _mm_slli_epi16(_mm_cvtsi32_si128(static_cast<int>(first | last << 16)), 2);
    v = _mm_unpacklo_epi16(v, v);
    v = _mm_unpacklo_epi32(v, v);
    v = _mm_mulhi_epu16(v, _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768));
    v = _mm_mulhi_epu16(v, _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768));
    return _mm_sub_epi16(v, _mm_slli_epi64(_mm_mullo_epi16(v, _mm_set1_epi16(10)), 16));
  };
  const __m128i text = _mm_add_epi8(_mm_packus_epi16(lanes(high), lanes(low)), _mm_set1_epi8('0'));
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(text)) |
         static_cast<unsigned __int128>(static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(text, text))))
             << 64;
#else
  return eightDigits(high) | static_cast<unsigned __int128>(eightDigits(low)) << 64;
#endif
}

// The `count` (1 to 16) last decimal digits of `digits` as characters in memory order on a
// little-endian host, the first in the lowest byte (see eightDigits and sixteenDigits).
unsigned __int128 digitText(std::uint64_t digits, int count) {
  if (count <= 8) return eightDigits(static_cast<std::uint32_t>(digits)) >> (8 * (8 - count));
  return sixteenDigits(digits) >> (8 * (16 - count));
}

// Writes `decimal`, of `count` digits, with its point, or whole with ".0". On a little-endian
// host the digits are gathered in one 128-bit value (digitText; a 17th, the first, written
// alone) and stored at once, and the decimals stored again one place on, behind the point;
// `out` has room for that.
char* writeDecimal(char* out, const Decimal& decimal, int count) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t digits = decimal.digits;
    int wholeCount = count - decimal.decimals;
    // Whether a point is still to be written among the digits, after wholeCount of them.
    bool point = decimal.decimals > 0;
    if (wholeCount <= 0) {
      // "0.", the zeros behind the point (six at most for these magnitudes), and the digits.
      std::memcpy(out, "0.000000", 8);
      out += 2 - wholeCount;
      point = false;
    }
    if (count > 16) {
      const std::uint64_t first = digits / kPowersOfTen[16];
      *out++ = static_cast<char>('0' + first);
      digits -= first * kPowersOfTen[16];
      --count;
      if (point && --wholeCount == 0) {
        *out++ = '.';
        point = false;
      }
    }
    const unsigned __int128 text = digitText(digits, count);
    std::memcpy(out, &text, sizeof text);
    if (decimal.decimals == 0) {
      std::memcpy(out + count, ".0", 2);
      return out + count + 2;
    }
    if (!point) return out + count;
    out[wholeCount] = '.';
    const unsigned __int128 decimals = text >> (8 * wholeCount);
    std::memcpy(out + wholeCount + 1, &decimals, sizeof decimals);
    return out + count + 1;
  }
  if (count <= decimal.decimals) {
    *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', static_cast<std::size_t>(decimal.decimals - count));
    out += decimal.decimals;
    writeDigits(out, decimal.digits, count);
    return out;
  }
  if (decimal.decimals == 0) {
    writeDigits(out + count, decimal.digits, count);
    std::memcpy(out + count, ".0", 2);
    return out + count + 2;
  }
  const int wholeCount = count - decimal.decimals;
  const std::uint64_t unit = kPowersOfTen[static_cast<std::size_t>(decimal.decimals)];
  writeDigits(out + wholeCount, decimal.digits / unit, wholeCount);
  out[wholeCount] = '.';
  writeDigits(out + count + 1, decimal.digits % unit, decimal.decimals);
  return out + count + 1;
}

// Writes `decimal` (the shortest form of its value, of `count` digits) as std::to_chars writes
// it: with a point, or with an exponent where that is shorter (the point where they are as
// long). The exponent form is the digits without their trailing zeros, a point after the first
// where more follow, and "e+XX" or "e-XX" (the magnitudes here need two digits of exponent).
char* writeShortDecimal(char* out, const Decimal& decimal, int count) {
  // From 1 on, a value with decimals takes its point: count + 1 characters, against count + 5.
  if (decimal.decimals > 0 && count > decimal.decimals) return writeDecimal(out, decimal, count);
  int significant = count;
  std::uint64_t digits = decimal.digits;
  if (decimal.decimals == 0)
    for (; digits % 10 == 0; digits /= 10) --significant;
  const int exponentForm = significant + (significant > 1) + 4;
  const int pointForm = count > decimal.decimals ? count : 2 + decimal.decimals;
  if (pointForm <= exponentForm) return writeDecimal(out, decimal, count);
  // The digits one place on, the first moved before the point.
  const int exponent = count - decimal.decimals - 1;
  writeDigits(out + 1 + significant, digits, significant);
  out[0] = out[1];
  out[1] = '.';
  out += significant > 1 ? significant + 1 : 1;
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  std::memcpy(out, kDigitPairs + 2 * std::abs(exponent), 2);
  return out + 2;
}

// Writes `scaled` millionths (below 10^14) as "%f" writes them, without the trailing zeros of
// the decimals but the first. The digits, seven at least (a whole "0" before the point), are
// gathered in one 128-bit value (see digitText) and stored at once, the six decimals stored
// again behind the point, ending before their trailing zeros; `out` has room for that.
char* writeShortMillionths(char* out, std::uint64_t scaled) {
  if constexpr (std::endian::native == std::endian::little) {
    const int count = std::max(digitCount(scaled), 7);
    const int wholeCount = count - 6;
    const unsigned __int128 text = digitText(scaled, count);
    const auto decimals = static_cast<std::uint64_t>(text >> (8 * wholeCount)) & 0xffffffffffff;
    // The trailing zeros are the high bytes equal to '0'; the first decimal (the low byte)
    // always stays.
    const int trailing = std::countl_zero(((decimals ^ 0x303030303030) | 0xff) << 16) / 8;
    std::memcpy(out, &text, sizeof text);
    out[wholeCount] = '.';
    std::memcpy(out + wholeCount + 1, &decimals, sizeof decimals);
    return out + wholeCount + 7 - trailing;
  }
  char* end = writeMillionths(out, scaled);
  while (end[-1] == '0' && end[-2] != '.') --end;
  return end;
}

// Every value but zero and those of six decimals or fewer. Kept apart, so that their path
// stays short.
[[gnu::noinline]] char* writeOtherShortest(char* out, double value, std::uint64_t bits, double magnitude) {
  if (magnitude >= kLeastShortMagnitude && magnitude < kMostShortMagnitude &&
      (bits & ((std::uint64_t{1} << kMantissaBits) - 1)) != 0) {
    const Decimal decimal = withoutTrailingZeros(shortestDecimal(bits));
    return writeShortDecimal(writeSign(out, bits), decimal, digitCount(decimal.digits));
  }
  char* end = std::to_chars(out, out + kShortestRoom, value).ptr;
  // "inf" and "nan" are written as they stand; a whole number gets its one decimal.
  if (std::isfinite(value) && std::find_if(out, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
    *end++ = '.';
    *end++ = '0';
  }
  return end;
}

// A value of six decimals or fewer from 10^-3 to 10^8, else any other (writeOtherShortest). Kept
// apart, so that the path of zero and of the whole numbers stays short.
[[gnu::noinline]] char* writeFewDecimals(char* out, double value, std::uint64_t bits, double magnitude) {
  if (magnitude >= kLeastSixDecimals && magnitude < kMostSixDecimals) {
    // The one decimal of six decimals or fewer that can read back as the value: half a unit of
    // its last place is below 2^-7 millionths, so the value in millionths, rounded as a double
    // (adding and taking away 2^52 rounds a value below 2^51 to the nearest whole number), is
    // within half a millionth of that decimal and rounds to it. The decimal reads back where
    // it divides to the value (the division rounds as reading does); it is then the shortest
    // form, but for a whole number from 100000 with trailing zeros, which std::to_chars writes
    // with an exponent where that is shorter.
    const double millionths = (magnitude * 1e6 + 0x1p52) - 0x1p52;
    const auto scaled = static_cast<std::uint64_t>(millionths);
    if (millionths / 1e6 == magnitude && (scaled < 100000000000 || scaled % 10000000 != 0))
      return writeShortMillionths(writeSign(out, bits), scaled);
  }
  return writeOtherShortest(out, value, bits, magnitude);
}

}  // namespace

char* writeFixed(char* out, double value, int precision) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biasedExponent = static_cast<int>(bits >> kMantissaBits & 0x7ff);
  if (precision == 6 && biasedExponent > kCoordinateExponents[0] && biasedExponent < kCoordinateExponents[1])
    return writeCoordinate(out, bits, biasedExponent);
  return writeOtherFixed(out, value, precision, bits, biasedExponent);
}

char* writeShortest(char* out, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const double magnitude = std::fabs(value);
  if (magnitude == 0) {
    out = writeSign(out, bits);
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  if (magnitude < kMostFewWholeDigits) {
    // A whole number below 10^5, the commonest value after zero, is its digits and ".0".
    const auto whole = static_cast<std::uint32_t>(magnitude);
    if (static_cast<double>(whole) == magnitude) {
      out = writeSign(out, bits);
      if (whole < 10) {
        *out = static_cast<char>('0' + whole);
        std::memcpy(out + 1, ".0", 2);
        return out + 3;
      }
      if (whole < 100) {
        std::memcpy(out, kDigitPairs + 2 * whole, 2);
        std::memcpy(out + 2, ".0", 2);
        return out + 4;
      }
      // On a little-endian host the digits and ".0" are gathered in one 64-bit value (see
      // eightDigits) and stored at once.
      const int count = digitCount(whole);
      if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t text = eightDigits(whole) >> (8 * (8 - count)) | std::uint64_t{'.' | '0' << 8}
                                                                                 << (8 * count);
        std::memcpy(out, &text, sizeof text);
      } else {
        writeDigits(out + count, whole, count);
        std::memcpy(out + count, ".0", 2);
      }
      return out + count + 2;
    }
  }
  return writeFewDecimals(out, value, bits, magnitude);
}

}  // namespace morvane
