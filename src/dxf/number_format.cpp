#include "dxf/number_format.h"

#include <array>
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

void appendPadded(std::string& out, const char* first, const char* last, int width) {
  const int length = static_cast<int>(last - first);
  if (width > length) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(first, last);
}

// The number of decimal digits of `value`.
int digitCount(std::uint64_t value) {
  int count = 1;
  while (count < 20 && value >= kPowersOfTen[count]) ++count;
  return count;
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

// A finite value below 2^kFastBinaryDigits[precision], as "%.*f" writes it. The value is
// m * 2^e exactly, so its scaled magnitude m * 10^p * 2^e is an integer of at most 83 bits
// shifted by e, rounded to the nearest with ties to even as printf rounds.
char* writeFastFixed(char* out, std::uint64_t bits, int precision) {
  const int biasedExponent = static_cast<int>(bits >> kMantissaBits & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << kMantissaBits) - 1);
  const std::uint64_t mantissa = biasedExponent == 0 ? fraction : fraction | std::uint64_t{1} << kMantissaBits;
  const int shift = kExponentBias + kMantissaBits - (biasedExponent == 0 ? 1 : biasedExponent);
  const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * kPowersOfTen[precision];
  std::uint64_t scaled;
  if (shift <= 0) {
    scaled = static_cast<std::uint64_t>(product << -shift);
  } else if (shift >= 128) {
    scaled = 0;  // below a quarter of the last decimal's unit
  } else {
    // Adding half a unit less one, and one more when the truncated result is odd, rounds a
    // remainder of exactly half a unit to the even neighbour.
    const unsigned __int128 oddTruncation = (product >> shift) & 1;
    const unsigned __int128 halfUnit = static_cast<unsigned __int128>(1) << (shift - 1);
    scaled = static_cast<std::uint64_t>((product + (halfUnit - 1) + oddTruncation) >> shift);
  }
  // The six decimals of "%lf" by a constant divisor, which the compiler turns into a multiplication.
  const std::uint64_t unit = kPowersOfTen[precision];
  const std::uint64_t whole = precision == 6 ? scaled / 1000000 : scaled / unit;
  const std::uint64_t decimals = scaled - whole * unit;
  if (bits >> 63) *out++ = '-';
  const int wholeDigits = digitCount(whole);
  out += wholeDigits;
  writeDigits(out, whole, wholeDigits);
  *out++ = '.';
  writeDigits(out + precision, decimals, precision);
  return out + precision;
}

}  // namespace

char* writeFixed(char* out, double value, int precision) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biasedExponent = static_cast<int>(bits >> kMantissaBits & 0x7ff);
  if (precision >= 1 && precision <= kMostFastDecimals &&
      biasedExponent < kExponentBias + kFastBinaryDigits[precision])
    return writeFastFixed(out, bits, precision);
  if (std::isnan(value)) {
    const char* text = std::signbit(value) ? "-nan" : "nan";
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
  }
  return std::to_chars(out, out + fixedRoom(precision), value, std::chars_format::fixed, precision).ptr;
}

void appendInteger(std::string& out, long long value, int width) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  appendPadded(out, digits, result.ptr, width);
}

void appendFixed(std::string& out, double value, int precision, int width) {
  const std::size_t start = out.size();
  out.resize(start + fixedRoom(precision));
  char* const first = out.data() + start;
  const std::size_t length = static_cast<std::size_t>(writeFixed(first, value, precision) - first);
  out.resize(start + length);
  if (width > static_cast<int>(length)) out.insert(start, static_cast<std::size_t>(width) - length, ' ');
}

void appendHex(std::string& out, unsigned long long value) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
  out.append(digits, result.ptr);
}

}  // namespace morvane
