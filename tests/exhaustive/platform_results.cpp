// Prints what the program computes for a fixed, generated set of inputs, one
// line each: frequencies for triples at the rounding edges of the quotient
// (each with R1 one float step up and down) and for random triples, and the
// readings of decimal texts at rounding edges. Every machine makes the same
// inputs, so two machines can be compared line by line:
//   platform_results > x86.txt; qemu-aarch64 platform_results > arm64.txt
//   diff x86.txt arm64.txt | grep -c '^<'

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "calculator/frequency.h"
#include "console/input_number.h"
#include "errors/raise_error.h"
#include "errors/real_to_long.h"
#include "numeric/number_reading.h"
#include "reference/rounding_edges.h"

namespace {

void PrintFrequency(float r1, float r2, float c1) {
  std::string shown;
  try {
    shown = std::to_string(errors::RealToLong(calculator::FrequencyQuotient(r1, r2, c1)));
  } catch (const errors::RuntimeError& error) {
    shown = "error " + std::to_string(static_cast<int>(error.code));
  }
  std::printf("F %.9g %.9g %.9g %s\n", r1, r2, c1, shown.c_str());
}

void PrintReading(const std::string& text) {
  const numeric::ParseResult read = numeric::ParseNumber(text);
  std::printf("N %s %08" PRIx32 " %d\n", text.c_str(), std::bit_cast<std::uint32_t>(read.value),
              static_cast<int>(console::ErrorCodeOf(read.error)));
}

}  // namespace

int main() {
  reference::Sequence sequence(11);
  int triples = 0;
  for (int i = 0; i < 1500; ++i) {
    const reference::Triple edge = reference::FrequencyEdge(sequence);
    for (int steps = -1; steps <= 1; ++steps, ++triples) {
      PrintFrequency(reference::Nudged(edge.r1, steps), edge.r2, edge.c1);
    }
  }
  for (int i = 0; i < 100000; ++i, ++triples) {
    // One by one: the order in which arguments are evaluated differs.
    const float r1 = sequence.Positive(-30, 30);
    const float r2 = sequence.Positive(-30, 30);
    const float c1 = sequence.Positive(-30, 30);
    PrintFrequency(r1, r2, c1);
  }
  const int texts = 265000;
  for (int i = 0; i < texts; ++i) PrintReading(reference::ReadingEdge(sequence));
  std::fprintf(stderr, "%d triples, %d texts\n", triples, texts);
}
