// Coding, listing and skipping over typical program lines; reports time per line and per character.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "text/code.h"
#include "text/lister.h"
#include "text/skip_token.h"
#include "text/tokenizer.h"

namespace {

using namespace kestra::text;

// The sample lines mix loops, long number literals, strings, labels, a remark, arrays and string
// functions, so each benchmark runs over many kinds of token.
const std::vector<std::string> kLines = {
    "100 for I=1 to 1000:if prmdiv(I)=I then print I;:endif:next I",
    "110 X=(A+B)*C//D-sqrt(2)^3+12345678901234567890*0x1fff",
    "120 print using(10,3),#pi*R^2;\"area\":gosub *Area",
    "130 while modpow(A,N-1,N)<>1:N=nxtprm(N+1):wend",
    "140 ' a remark that runs to the end of the line with some words",
    "150 *Loop:inc K:if K<=100 then goto *Loop else return",
    "160 dim Table%(100),Big#(10):Table%(I)=gcd(A,B)",
    "170 A$=left$(B$,3)+mid$(C$,2,4)+chr$(65):strinput X$",
};

// The same limit is passed to every codeLine call, so the timed coding and the stored lines used
// later are coded alike.
constexpr std::uint16_t kWordLimit = 542;

// The sum of the characters in kLines, used to report bytes per iteration for coding.
std::size_t totalChars() {
  std::size_t n = 0;
  for (const std::string& l : kLines) n += l.size();
  return n;
}

void BM_CodeLine(benchmark::State& state) {
  std::array<std::uint8_t, kCodedLineBytes> out{};
  for (auto _ : state) {
    for (const std::string& l : kLines) benchmark::DoNotOptimize(codeLine(l, out, kWordLimit));
  }
  // Items are lines and bytes are source characters, so the report gives time per line and per
  // character.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kLines.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(totalChars()));
}
BENCHMARK(BM_CodeLine);

// Codes each line once and keeps only the first c.size bytes of the shared buffer, giving the
// stored form that listing and skipping read.
std::vector<std::vector<std::uint8_t>> storedLines() {
  std::vector<std::vector<std::uint8_t>> lines;
  std::array<std::uint8_t, kCodedLineBytes> out{};
  for (const std::string& l : kLines) {
    const CodedLine c = codeLine(l, out, kWordLimit);
    lines.emplace_back(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.size));
  }
  return lines;
}

void BM_ListStoredLine(benchmark::State& state) {
  const auto lines = storedLines();
  std::string text;
  for (auto _ : state) {
    for (const auto& l : lines) {
      // Cleared before each line so every listing starts empty while the string's capacity is
      // reused.
      text.clear();
      listStoredLine(l, text);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ListStoredLine);

// Stored lines are laid end to end in a zero-filled 64 KiB area from offset 0x100, and each is
// then walked token by token until a kCR byte.
void BM_SkipTokens(benchmark::State& state) {
  std::vector<std::uint8_t> area(0x10000, 0);
  std::vector<std::uint16_t> starts;
  std::uint16_t at = 0x100;
  for (const auto& l : storedLines()) {
    std::copy(l.begin(), l.end(), area.begin() + at);
    // Skipping begins kCodeOffset bytes into each stored line, not at its first byte.
    starts.push_back(static_cast<std::uint16_t>(at + kCodeOffset));
    at = static_cast<std::uint16_t>(at + l.size());
  }
  for (auto _ : state) {
    // pos is a copy, so advancing it leaves starts unchanged for the next iteration.
    for (std::uint16_t pos : starts) {
      while (area[pos] != kCR) pos = skipToken(area.data(), pos);
      benchmark::DoNotOptimize(pos);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(starts.size()));
}
BENCHMARK(BM_SkipTokens);

}  // namespace

BENCHMARK_MAIN();
