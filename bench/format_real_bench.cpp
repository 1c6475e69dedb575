// Throughput of FormatReal and FormatRealTo against the C library's "%.7G" on
// the same values: every bit pattern spread (all magnitudes, where the C
// library's exact conversion is slowest) and the everyday values of the
// printout (0.001 to 10000). Prints each figure and the ratio to snprintf,
// then lines "@row<TAB>..." for the table of tools/run-benchmarks.

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "numeric/real_format.h"

namespace {

// Times three ways of turning a float into text on two fixed sets of values and compares them. The
// main function registers every function with every set under the name "function/set", and the
// reporter files each finished run under that name as nanoseconds per value. The ratios and table
// rows look their figures up by the same names, so they can be printed only after the benchmarks
// have run, and a renamed benchmark or set must change in both places.
constexpr std::size_t kValueCount = 4096;

// Reinterprets random 32-bit patterns as floats, which spreads the exponents evenly. Patterns that
// are infinite or NaN are dropped, so the loop runs until the set is full. The fixed seed gives
// the same values on each run.
std::vector<float> AllMagnitudes() {
  std::mt19937 random(7);
  std::vector<float> values;
  while (values.size() < kValueCount) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

// Draws the exponent, not the value, evenly, so each power of ten gets about the same share: a
// draw of 2.0 gives 100.
std::vector<float> EverydayValues() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> decades(-3.0, 4.0);
  std::vector<float> values;
  for (std::size_t i = 0; i < kValueCount; ++i) {
    values.push_back(static_cast<float>(std::pow(10.0, decades(random))));
  }
  return values;
}

void BM_FormatReal(benchmark::State& state, const std::vector<float>& values) {
  for (auto _ : state) {
    for (float value : values) {
      std::string text = numeric::FormatReal(value);
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_FormatRealTo(benchmark::State& state, const std::vector<float>& values) {
  char text[numeric::kMaxRealTextLength];
  for (auto _ : state) {
    for (float value : values) {
      benchmark::DoNotOptimize(numeric::FormatRealTo(value, text));
      // Makes the compiler take the characters in the buffer as used, not only the returned
      // result.
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_Snprintf(benchmark::State& state, const std::vector<float>& values) {
  // Ample for seven digits: "-1.234567E-38" takes 14 bytes with its terminator.
  char text[32];
  for (auto _ : state) {
    for (float value : values) {
      benchmark::DoNotOptimize(
          std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value)));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// The order must match the array of value sets in main, which is indexed alongside it.
constexpr const char* kSets[] = {"all", "everyday"};
constexpr const char* kOurs[] = {"FormatReal", "FormatRealTo"};

// Shows the usual table and keeps the time per value of every run for the
// ratios printed after it.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Skips aggregates such as the mean of repetitions, and failed runs.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // One iteration formats the whole set, so 40960 ns per iteration is 10 ns per value. A
      // repeated run overwrites the earlier figure.
      nanoseconds_per_value_[run.benchmark_name()] =
          run.GetAdjustedRealTime() / static_cast<double>(kValueCount);
    }
  }

  void PrintRatios() const {
    for (const char* set : kSets) {
      const double libc = Time("snprintf", set);
      std::printf("\n%s values: snprintf(\"%%.7G\") %.1f ns per value\n", set, libc);
      for (const char* name : kOurs) {
        const double ours = Time(name, set);
        // These are times, so the speed ratio is inverted: 120 ns against 40 ns gives 3.00x.
        std::printf("  %-12s %6.1f ns per value, %.2fx the speed of snprintf\n", name, ours,
                    libc / ours);
      }
    }
  }

  // The lines tools/run-benchmarks gathers into its table.
  void PrintRows() const {
    for (const char* set : kSets) {
      const double libc = Time("snprintf", set);
      const double ours = Time("FormatReal", set);
      const double ratio = libc / ours;
      std::printf(
          "@row\tFormatReal throughput, %s values (ns/value)\t%.1f (%.2f x)\t"
          "snprintf(\"%%.7G\") %.1f\t>= 2 x\t%s\n",
          set, ours, ratio, libc, ratio >= 2 ? "met" : "MISSED");
    }
  }

 private:
  // Gives NaN for a benchmark that did not run, for example one filtered out; its ratio is then
  // NaN too, and the comparison with 2 yields "MISSED".
  double Time(const char* name, const char* set) const {
    const auto found = nanoseconds_per_value_.find(std::string(name) + "/" + set);
    return found == nanoseconds_per_value_.end() ? NAN : found->second;
  }

  std::map<std::string, double> nanoseconds_per_value_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<float> values[] = {AllMagnitudes(), EverydayValues()};
  for (int set = 0; set < 2; ++set) {
    const std::string suffix = std::string("/") + kSets[set];
    benchmark::RegisterBenchmark(("FormatReal" + suffix).c_str(), BM_FormatReal, values[set]);
    benchmark::RegisterBenchmark(("FormatRealTo" + suffix).c_str(), BM_FormatRealTo, values[set]);
    benchmark::RegisterBenchmark(("snprintf" + suffix).c_str(), BM_Snprintf, values[set]);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  reporter.PrintRows();
  benchmark::Shutdown();
  return 0;
}
