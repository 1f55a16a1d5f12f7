#include "base/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// Powers of ten that a double holds exactly.
constexpr auto kExactPowers = [] {
  std::array<double, 23> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();
// The shortest forms found here without std::to_chars: magnitudes from 10^-3 to 2^50.
constexpr double kLeastShortMagnitude = 1e-3;
constexpr double kMostScaled = 0x1p50;
// The decimals that fewDecimals tries.
constexpr int kMostFewDecimals = 6;

// A decimal number: `digits` * 10^-`decimals`.
struct Decimal {
  std::uint64_t digits;
  int decimals;
};

// The decimal of at most kMostFewDecimals decimals, the fewest, that reads back as `magnitude`
// (from kLeastShortMagnitude to kMostScaled), where there is one: the common short values,
// found with a few operations on doubles. A decimal n * 10^-k reads back as the value when
// n / 10^k, both exact, divides to it (the division rounds as reading does). Below 2^50,
// magnitude * 10^k is within a quarter of n, so rounding it finds n if there is one; and half a
// unit of the last place spans less than 10^-k, so there is at most one. A decimal of fewer
// decimals is that one without its trailing zeros.
bool fewDecimals(double magnitude, Decimal& decimal) {
  constexpr double kScale = kExactPowers[kMostFewDecimals];
  const double scaled = magnitude * kScale;
  if (scaled >= kMostScaled) return false;
  // Adding and taking away 2^52 rounds a value below 2^51 to the nearest whole number.
  const double whole = (scaled + 0x1p52) - 0x1p52;
  if (whole / kScale != magnitude) return false;
  decimal = {static_cast<std::uint64_t>(whole), kMostFewDecimals};
  // The six trailing zeros at most: three, two and one at a time.
  if (decimal.digits % 1000 == 0) {
    decimal.digits /= 1000;
    decimal.decimals -= 3;
  }
  if (decimal.digits % 100 == 0) {
    decimal.digits /= 100;
    decimal.decimals -= 2;
  }
  if (decimal.digits % 10 == 0) {
    decimal.digits /= 10;
    decimal.decimals -= 1;
  }
  return true;
}

// The decimal of fewest significant digits that reads back as the value of `bits` (a magnitude
// from kLeastShortMagnitude to kMostScaled), the nearest to it where several do. The value is
// m / 2^s exactly, and the values that read back as it lie between (2m - 1) / 2^(s+1) and
// (2m + 1) / 2^(s+1), the bounds included when m is even (reading rounds a tie to the even
// mantissa). Scaled to 17 significant digits, which always suffice, in 128 bits, the whole
// numbers within the bounds are those from `least` to `most`; each digit taken off keeps a
// decimal within them while one is left. False where another rule decides: a power of two,
// whose lower bound is nearer, and a tie between two nearest decimals.
bool shortestDecimal(std::uint64_t bits, Decimal& decimal) {
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
  if (fraction == 0) return false;
  const std::uint64_t mantissa = fraction | std::uint64_t{1} << kMantissaBits;
  // The exponent's field alone: the sign bit above it is the caller's.
  const int shift = kExponentBias + kMantissaBits - static_cast<int>(bits >> kMantissaBits & 0x7ff);
  // The power of ten of the first significant digit.
  int leading = 0;
  if (shift <= kMantissaBits) {
    leading = digitCount(mantissa >> shift) - 1;
  } else {
    leading = -1;
    while ((static_cast<unsigned __int128>(mantissa) * kPowersOfTen[static_cast<std::size_t>(-leading)]) >> shift == 0)
      --leading;
  }
  const int k = 16 - leading;
  const std::uint64_t power = kPowersOfTen[static_cast<std::size_t>(k)];
  const unsigned __int128 unit = static_cast<unsigned __int128>(1) << (shift + 1);
  const unsigned __int128 centre = static_cast<unsigned __int128>(2 * mantissa) * power;
  const unsigned __int128 low = centre - power, high = centre + power;
  const bool boundsIncluded = (mantissa & 1) == 0;
  std::uint64_t least = static_cast<std::uint64_t>((low + unit - 1) >> (shift + 1));
  std::uint64_t most = static_cast<std::uint64_t>(high >> (shift + 1));
  if (!boundsIncluded && (low & (unit - 1)) == 0) ++least;
  if (!boundsIncluded && (high & (unit - 1)) == 0) --most;
  int removed = 0;
  // Digits are taken off the decimals only: the whole part keeps its trailing zeros.
  while (removed < k && (least + 9) / 10 <= most / 10) {
    least = (least + 9) / 10;
    most /= 10;
    ++removed;
  }
  // The nearest: the whole part of the scaled value without the digits taken off, and one more
  // where what they and the remainder of the scaling stand for is above half of their unit.
  const std::uint64_t scaled = static_cast<std::uint64_t>(centre >> (shift + 1));
  const unsigned __int128 remainder = centre & (unit - 1);
  const std::uint64_t removedUnit = kPowersOfTen[static_cast<std::size_t>(removed)];
  const std::uint64_t taken = scaled % removedUnit;
  const unsigned __int128 twiceRest = 2 * (static_cast<unsigned __int128>(taken) * unit + remainder);
  const unsigned __int128 whole = static_cast<unsigned __int128>(removedUnit) * unit;
  if (twiceRest == whole) return false;
  const std::uint64_t nearest = scaled / removedUnit + (twiceRest > whole);
  if (nearest < least || nearest > most) return false;
  decimal = {nearest, k - removed};
  return true;
}

// Whether std::to_chars writes `decimal` (the shortest form of its value) with a point, not
// with an exponent: the shorter of the two, the point where they are as long. The exponent
// form is the digits without their trailing zeros, a point after the first where more follow,
// and "e+XX" or "e-XX" (the magnitudes here need two digits of exponent).
bool takesAPoint(const Decimal& decimal) {
  const int count = digitCount(decimal.digits);
  int significant = count;
  if (decimal.decimals == 0)
    for (std::uint64_t digits = decimal.digits; digits % 10 == 0; digits /= 10) --significant;
  const int exponentForm = significant + (significant > 1) + 4;
  const int pointForm = count > decimal.decimals ? count + (decimal.decimals > 0) : 2 + decimal.decimals;
  return pointForm <= exponentForm;
}

// Writes `decimal` with its point, or whole with ".0".
char* writeDecimal(char* out, const Decimal& decimal) {
  const int count = digitCount(decimal.digits);
  // Eight digits at most and a whole part: on a little-endian host the characters gathered in
  // one 128-bit value (see eightDigits), the decimals one place on behind the point, and stored
  // at once; `out` has room for that.
  if (std::endian::native == std::endian::little && count <= 8 && count > decimal.decimals) {
    using Text = unsigned __int128;
    const int wholeCount = count - decimal.decimals;
    const std::uint64_t digits = eightDigits(static_cast<std::uint32_t>(decimal.digits)) >> (8 * (8 - count));
    const std::uint64_t wholeDigits = wholeCount == 8 ? digits : digits & ((std::uint64_t{1} << (8 * wholeCount)) - 1);
    const Text decimals = decimal.decimals > 0 ? Text{digits ^ wholeDigits} << 8 : Text{'0'} << (8 * wholeCount + 8);
    const Text text = wholeDigits | Text{'.'} << (8 * wholeCount) | decimals;
    std::memcpy(out, &text, sizeof text);
    return out + count + 1 + (decimal.decimals == 0);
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
  if (Decimal decimal; magnitude >= kLeastShortMagnitude && magnitude < kMostScaled &&
                       (fewDecimals(magnitude, decimal) || shortestDecimal(bits, decimal)) && takesAPoint(decimal))
    return writeDecimal(writeSign(out, bits), decimal);
  char* end = std::to_chars(out, out + kShortestRoom, value).ptr;
  // "inf" and "nan" are written as they stand; a whole number gets its one decimal.
  if (std::isfinite(value) && std::find_if(out, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
    *end++ = '.';
    *end++ = '0';
  }
  return end;
}

}  // namespace morvane
