// Every float bit pattern except the infinities and NaNs through FormatReal,
// held against the plain reference. Prints the time taken, the number of
// mismatches and the first few of them; exits 1 if there were any.

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "numeric/real_format.h"
#include "reference/real_format_reference.h"

namespace {

constexpr int kMismatchesShown = 10;

struct Mismatch {
  std::uint32_t bits;
  std::string text;
  std::string expected;
};

}  // namespace

int main() {
  // 2^32 does not fit in 32 bits, so the counters are 64 bits wide; a 32-bit one would wrap to 0
  // and the loop would not end.
  constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
  // Handed out in blocks so that every thread stays busy to the end.
  constexpr std::uint64_t kBlock = std::uint64_t{1} << 20;
  // hardware_concurrency may return 0 when the count is unknown; at least one worker must run.
  const unsigned thread_count = std::max(1u, std::thread::hardware_concurrency());

  std::atomic<std::uint64_t> next_block{0};
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::mutex first_mismatches_mutex;
  std::vector<Mismatch> first_mismatches;

  const auto start = std::chrono::steady_clock::now();
  auto work = [&] {
    std::uint64_t local_checked = 0;
    std::uint64_t local_mismatches = 0;
    char text[numeric::kMaxRealTextLength];
    // fetch_add returns the old value, so no two threads get the same block. The range is exactly
    // 4096 blocks, so the inner loop stays below 2^32 and the cast to 32 bits loses nothing.
    for (std::uint64_t begin; (begin = next_block.fetch_add(kBlock)) < kPatterns;) {
      for (std::uint64_t b = begin; b < begin + kBlock; ++b) {
        const auto bits = static_cast<std::uint32_t>(b);
        // This skips 2^24 patterns, both signs included, which leaves 4278190080 to be counted as
        // checked.
        if ((bits & 0x7F800000u) == 0x7F800000u) continue;  // Inf and NaN.
        const float value = std::bit_cast<float>(bits);
        const std::size_t length = numeric::FormatRealTo(value, text);
        const std::string expected = real_format_reference::ReferenceRealText(value);
        ++local_checked;
        // Compares exactly the returned length, so the buffer needs no terminating null.
        if (expected.compare(0, std::string::npos, text, length) == 0) continue;
        ++local_mismatches;
        std::lock_guard<std::mutex> lock(first_mismatches_mutex);
        first_mismatches.push_back({bits, std::string(text, length), expected});
        // Sorting before dropping the last keeps the lowest bit patterns, so the mismatches shown
        // do not depend on which thread found them first.
        std::sort(first_mismatches.begin(), first_mismatches.end(),
                  [](const Mismatch& a, const Mismatch& b) { return a.bits < b.bits; });
        if (first_mismatches.size() > kMismatchesShown) first_mismatches.pop_back();
      }
    }
    // Each thread adds its totals once, at its end, which spares the shared counters an atomic
    // update per pattern.
    checked += local_checked;
    mismatches += local_mismatches;
  };
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < thread_count; ++i) threads.emplace_back(work);
  // After the joins no worker is left, so the totals are complete and the list can be read without
  // the mutex.
  for (std::thread& thread : threads) thread.join();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  std::printf("real_format_exhaustive: %llu patterns on %u threads in %.1f s, %llu mismatches\n",
              static_cast<unsigned long long>(checked.load()), thread_count, elapsed.count(),
              static_cast<unsigned long long>(mismatches.load()));
  for (const Mismatch& m : first_mismatches) {
    std::printf("  bits 0x%08X: got \"%s\", expected \"%s\"\n", m.bits, m.text.c_str(),
                m.expected.c_str());
  }
  return mismatches == 0 ? 0 : 1;
}
