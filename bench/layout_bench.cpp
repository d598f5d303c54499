// Layout throughput on generated pages of about 200,000 code points with
// hundreds of links, and the heap allocations made while laying them out.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.h"
#include "document/layout_dispatch.h"
#include "document/layouts.h"

namespace velloran {
namespace {

constexpr int kLinks = 500;
constexpr size_t kTargetBytes = 200'000;
// Every layout gets the same 80 by 24 area; a result whose height is still 24 is treated as a
// failed layout in runLayout.
const RectT<int> kArea{0, 0, 80, 24};

// Eighteen entries, some of them multi-byte UTF-8, indexed by sentence() modulo the table size.
const char* const kWords[] = {"harbour", "light",        "the",    "tide", "and",  "caf\xC3\xA9",
                              "lamp",    "of",           "keeper", "fog",  "a",    "north",
                              "signal",  "\xE2\x80\x94", "coast",  "logs", "beam", "night"};

// A sentence of `n` words, deterministic so runs compare.
std::string sentence(int n, unsigned& seed) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    // A linear congruential step; the seed is passed by reference, so consecutive calls continue
    // one sequence and each generator, starting from its own seed, yields the same page on every
    // run. The bits above 16 pick the word.
    seed = seed * 1103515245u + 12345u;
    if (i) s += ' ';
    s += kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])];
  }
  return s;
}

// Adds lines made by `line(i)` until the target size, with a link every
// `every` lines so that about kLinks links appear.
template <typename LineFn>
std::string generate(LineFn line) {
  std::string out;
  // Stops at the first line that reaches kTargetBytes, so the result is at least 200,000 bytes and
  // may pass it by up to one line.
  for (int i = 0; out.size() < kTargetBytes; ++i) out += line(i);
  return out;
}

// The line interval for about kLinks links given an estimated bytes per line, in integer division:
// 70 gives 200,000 / 70 = 2,857, then / 500 = 5, so every fifth line; 120 gives 3 and 150 gives 2.
int linkEvery(int bytesPerLine) { return static_cast<int>(kTargetBytes / bytesPerLine / kLinks); }

std::string plainText() {
  unsigned seed = 1;
  const int every = linkEvery(70);
  return generate([&](int i) {
    if (i % every == 0)
      return sentence(4, seed) + " https://harbour.example/log/" + std::to_string(i) + "?p=1 " +
             sentence(3, seed) + "\n";
    return sentence(11, seed) + "\n";
  });
}

std::string gemtext() {
  unsigned seed = 2;
  const int every = linkEvery(120);
  return generate([&](int i) {
    if (i % every == 0)
      return "=> gemini://harbour.example/" + std::to_string(i) + ".gmi " + sentence(4, seed) +
             "\n";
    if (i % 97 == 0) return "## " + sentence(3, seed) + "\n";
    if (i % 13 == 0) return "* " + sentence(12, seed) + "\n";
    if (i % 29 == 0) return "> " + sentence(20, seed) + "\n";
    if (i % 211 == 0) return "```\n" + sentence(8, seed) + "\n```\n";
    return sentence(30, seed) + "\n";  // wraps over two or three lines
  });
}

std::string gopherMenu() {
  unsigned seed = 3;
  const int every = linkEvery(70);
  return generate([&](int i) {
    if (i % every == 0)
      return "1" + sentence(5, seed) + "\t/logs/" + std::to_string(i) + "\tharbour.example\t70\r\n";
    return "i" + sentence(8, seed) + "\t\tharbour.example\t70\r\n";
  });
}

std::string markdown() {
  unsigned seed = 4;
  const int every = linkEvery(150);
  return generate([&](int i) {
    if (i % every == 0)
      return sentence(6, seed) + " [" + sentence(3, seed) + "](https://harbour.example/" +
             std::to_string(i) + ") " + sentence(12, seed) + "\n";
    if (i % 97 == 0) return "## " + sentence(3, seed) + "\n";
    if (i % 13 == 0) return "* " + sentence(14, seed) + "\n";
    if (i % 29 == 0) return "> " + sentence(20, seed) + "\n";
    if (i % 31 == 0) return "    " + sentence(8, seed) + "\n";
    return sentence(30, seed) + "\n";
  });
}

// One long line of nested brackets, unmatched brackets and links that never
// close their parenthesis: bracket matching must stay linear in the line.
std::string markdownBrackets() {
  // 50,000 openers then 50,000 closers, then 12,500 four-byte unclosed links up to 150,000 bytes,
  // then 50,000 more openers: one 200,000-byte line with no newline.
  std::string line = std::string(kTargetBytes / 4, '[') + std::string(kTargetBytes / 4, ']');
  while (line.size() < kTargetBytes * 3 / 4) line += "[a](";
  return line + std::string(kTargetBytes / 4, '[');
}

// Plain text with the user's hard wrap on.
void layoutTextWrapped(std::string_view content, RectT<int> area, FlatDocument& doc) {
  layoutText(content, area, doc, PlainTextWrap::Hard);
}

void runLayout(benchmark::State& state, LayoutEntry layout, const std::string& content,
               uint64_t minLinks) {
  // Read after the caller's static content has been built, so generating the page is not counted,
  // only what the layouts allocate.
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    document.reset();
    layout(content, kArea, document);
    benchmark::DoNotOptimize(document.text.items);
    // Makes the document's writes count as observed, so the optimizer cannot drop layout work
    // whose results are never read.
    benchmark::ClobberMemory();
  }
  const uint64_t allocations = bench::allocationCount() - before;
  // Checked after the timed loop, on the last iteration's document; on a skip the counters below
  // are never set.
  if (document.links.count < minLinks || document.bounds.h == kArea.h) {
    state.SkipWithError("the layout failed or found too few links");
    return;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
  state.counters["allocs/layout"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["lines"] = document.bounds.h;
  state.counters["links"] = static_cast<double>(document.links.count);
  state.counters["code points"] = static_cast<double>(document.text.count);
}

void BM_PlainText(benchmark::State& state) {
  static const std::string content = plainText();
  // Each benchmark keeps its own static content, built on first use and reused across repetitions;
  // 400 is the fewest links accepted.
  runLayout(state, layoutText, content, 400);
}
void BM_PlainTextWrapped(benchmark::State& state) {
  static const std::string content = plainText();
  runLayout(state, layoutTextWrapped, content, 400);
}
void BM_Gemtext(benchmark::State& state) {
  static const std::string content = gemtext();
  runLayout(state, layoutGemini, content, 400);
}
void BM_GopherMenu(benchmark::State& state) {
  static const std::string content = gopherMenu();
  runLayout(state, layoutGopher, content, 400);
}
void BM_Markdown(benchmark::State& state) {
  static const std::string content = markdown();
  runLayout(state, layoutMarkdown, content, 400);
}
void BM_MarkdownBracketLine(benchmark::State& state) {
  static const std::string content = markdownBrackets();
  // No links are required, as the unclosed links in this line are not expected to form any.
  runLayout(state, layoutMarkdown, content, 0);
}

BENCHMARK(BM_PlainText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTextWrapped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gemtext)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GopherMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Markdown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkdownBracketLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velloran
