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

// Writes the `count` last decimal digits of `value` so that they end at `last`, two at a time.
void writeDigits(char* last, std::uint64_t value, int count) {
  for (; count >= 2; count -= 2) {
    last -= 2;
    std::memcpy(last, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (count == 1) last[-1] = static_cast<char>('0' + value % 10);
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
  char* end = std::to_chars(out, out + kShortestRoom, value).ptr;
  // "inf" and "nan" are written as they stand; a whole number gets its one decimal.
  if (std::isfinite(value) && std::find_if(out, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
    *end++ = '.';
    *end++ = '0';
  }
  return end;
}

}  // namespace morvane
