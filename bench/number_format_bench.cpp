// writeFixed and the DXF writer's point lines against snprintf, on the values a drawing holds:
// coordinates of a few digits before the point, and reals of any magnitude.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dxf/dxf_writer.h"
#include "base/number_format.h"

namespace {

// An even count, so that the point benchmarks pair every value: 4096 values make 2048 points.
constexpr std::size_t kValues = 4096;

std::vector<double> coordinates() {
  // The fixed seed gives both formatters the same values in every run, so that their times can be
  // compared.
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> value(-10000.0, 10000.0);
  std::vector<double> values(kValues);
  for (double& v : values) v = value(random);
  return values;
}

std::vector<double> anyMagnitude() {
  std::mt19937_64 random(2);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-20, 20);
  std::vector<double> values(kValues);
  // Magnitudes run from 1e-20 to just under 1e21, so writeFixed takes its integer arithmetic below
  // 2^39 (about 5.5e11) and std::to_chars from there up.
  for (double& v : values) v = mantissa(random) * std::pow(10.0, exponent(random));
  return values;
}

template <std::vector<double> (*Values)()>
void writeFixedSix(benchmark::State& state) {
  const std::vector<double> values = Values();
  // writeFixed gets only a pointer, so the room for the longest result of every value is set aside
  // before the timed loop.
  std::string out(kValues * morvane::fixedRoom(6), '\0');
  for (auto _ : state) {
    char* end = out.data();
    for (const double v : values) end = morvane::writeFixed(end, v, 6);
    benchmark::DoNotOptimize(end);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues));
}

template <std::vector<double> (*Values)()>
void snprintfSix(benchmark::State& state) {
  const std::vector<double> values = Values();
  std::string out;
  // The longest double takes 317 characters here: a sign, 309 digits, the point and six decimals.
  // snprintf therefore never truncates, and its result is the length to append.
  char text[400];
  for (auto _ : state) {
    out.clear();
    for (const double v : values) out.append(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "%lf", v)));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues));
}

BENCHMARK_TEMPLATE(writeFixedSix, coordinates);
BENCHMARK_TEMPLATE(snprintfSix, coordinates);
BENCHMARK_TEMPLATE(writeFixedSix, anyMagnitude);
BENCHMARK_TEMPLATE(snprintfSix, anyMagnitude);

// A point's two lines, as the DXF writer writes them, with CR LF line ends.
void dxfWriterPoint(benchmark::State& state) {
  const std::vector<double> values = coordinates();
  morvane::DxfWriter out;
  const std::int64_t start = out.mark();
  for (auto _ : state) {
    // Drops the points of the previous iteration, so that the text does not grow from one
    // iteration to the next.
    out.rollback(start);
    for (std::size_t i = 0; i + 1 < kValues; i += 2) out.write("\n 10\n%lf\n 20\n%lf", values[i], values[i + 1]);
    benchmark::DoNotOptimize(out.text().data());
  }
  // An item is a point of two values here, while the benchmarks above count single values.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues / 2));
}

void snprintfPoint(benchmark::State& state) {
  const std::vector<double> values = coordinates();
  std::string out;
  // Two of the longest values and the 14 characters of codes and line ends come to 648, plus the
  // terminating null.
  char text[900];
  for (auto _ : state) {
    out.clear();
    for (std::size_t i = 0; i + 1 < kValues; i += 2)
      out.append(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "\r\n 10\r\n%lf\r\n 20\r\n%lf",
                                                              values[i], values[i + 1])));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues / 2));
}

BENCHMARK(dxfWriterPoint);
BENCHMARK(snprintfPoint);

}  // namespace

BENCHMARK_MAIN();
