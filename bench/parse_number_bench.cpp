// Throughput of ParseNumber against the C library's strtof on the same
// typical answers to the calculator's prompts. Prints both rates and their
// ratio; the better of several rounds counts. Ends with a line "@row<TAB>..."
// for the table of tools/run-benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "numeric/number_reading.h"

namespace {

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = {
      "4.7",       "10",   "0.01",  "1.5",    "100",  "2.2",     "47",        "0.47",
      "3.3E-6",    "1e3",  "33",    "0.001",  "68",   "1000",    "-1.5",      "220",
      "6.8",       ".1",   "15000", "0.0022", "12.5", "1E-9",    "4700",      "3.14159",
      "82",        "0.33", "1.2E4", "5.6",    "27",   "0.00068", "390",       "1.8",
      "2.7182818", "150",  "9.1",   "0.068",  "1E6",  "560",     "1.23456E-3"};
  return texts;
}

// One round: every text read kPasses times.
template <typename Read>
double TextsPerSecond(Read read) {
  const std::vector<std::string>& texts = Texts();
  constexpr int kPasses = 10000;
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < kPasses; ++pass) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(read(text));
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<double>(kPasses) * texts.size() / elapsed.count();
}

}  // namespace

int main() {
  // Rounds of the two alternate, so that a busy moment of the machine costs
  // both alike; the best round of each counts.
  double ours = 0;
  double library = 0;
  for (int round = 0; round < 15; ++round) {
    ours = std::max(ours, TextsPerSecond([](const std::string& text) {
                      return numeric::ParseNumber(text).value;
                    }));
    library = std::max(library, TextsPerSecond([](const std::string& text) {
                         return std::strtof(text.c_str(), nullptr);
                       }));
  }
  std::printf("ParseNumber: %.1f million texts/s\n", ours / 1e6);
  std::printf("strtof:      %.1f million texts/s\n", library / 1e6);
  const double ratio = ours / library;
  std::printf("ratio ParseNumber / strtof: %.2f\n", ratio);
  // The line tools/run-benchmarks gathers into its table.
  std::printf(
      "@row\tParseNumber throughput (texts/s)\t%.1f M (%.2f x)\tstrtof %.1f M\t>= 1 x\t%s\n",
      ours / 1e6, ratio, library / 1e6, ratio >= 1 ? "met" : "MISSED");
  return 0;
}
