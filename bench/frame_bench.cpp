// The cost of a frame and of the keys that move through a page, on pages up
// to the document's capacities: 250,000 code points, 1,000 links and 1,000
// headings. Each runs at a quarter, half and all of that, to show how the
// cost grows with the page.
#include <benchmark/benchmark.h>

#include <string>

#include "document/flat_document.h"
#include "ui/find.h"
#include "ui/link_cycling.h"
#include "ui/render.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

constexpr int kLineWidth = 78;
constexpr int kFrameRows = 24;

// Wrapped lines of words, one link every 250 code points and one heading
// every 250 code points (so 1,000 each at full size), and the word "needle"
// only on the first and the last line.
void buildPage(uint64_t codePoints) {
  document.reset();
  const uint64_t links = codePoints / 250;
  const char32_t* words[] = {U"lorem ", U"ipsum ", U"dolor ", U"sit ", U"amet, ", U"été "};
  uint64_t column = 0;
  uint64_t word = 0;
  while (document.text.count < codePoints) {
    const uint64_t i = document.text.count;
    if (i % 250 == 0 && document.links.count < links) {
      document.addLink(i, i + 10, "gemini://example.org/page.gmi", {});
    }
    if (i % 250 == 125 && document.headings.count < links && column == 0) {
      document.addHeading(i, i + 20, 2);
    }
    if (column >= kLineWidth) {
      document.text.push(U'\n');
      column = 0;
      continue;
    }
    const bool edge = i < 100 || codePoints - i < 100;
    for (const char32_t* w = edge && column == 0 ? U"needle " : words[word++ % 6];
         *w != 0 && document.text.count < codePoints; ++w) {
      document.text.push(*w);
      ++column;
    }
  }
  // Headings at the start of a line fall where the lines allow; top up the
  // table so that every size has its full share.
  for (uint64_t i = 0; document.headings.count < links; i += 97)
    document.addHeading(i % codePoints, i % codePoints + 5, 3);
  document.bounds = {0, 0, kLineWidth, static_cast<int>(document.lineOf(codePoints))};
}

void resetView(int32_t y) {
  viewport = {0, y, kLineWidth + 1, kFrameRows};
  selectedLink = -1;
  findMark = {};
}

int32_t lastFrameTop() { return document.bounds.h - kFrameRows; }

// The frame at the end of the page walks the whole text.
void BM_FrameAtEnd(benchmark::State& state) {
  buildPage(state.range(0));
  resetView(lastFrameTop());
  selectedLink = static_cast<int32_t>(document.links.count - 1);
  std::string out;
  out.reserve(1 << 16);
  for (auto _ : state) {
    out.clear();
    composeFrame(out);
    benchmark::DoNotOptimize(out.data());
  }
}

// j: the scroll step and the frame it asks for.
void BM_ScrollKeyAndFrame(benchmark::State& state) {
  buildPage(state.range(0));
  resetView(lastFrameTop() - 1);
  std::string out;
  for (auto _ : state) {
    resetView(lastFrameTop() - 1);
    viewport.y += 1;
    out.clear();
    composeFrame(out);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_TabFromEnd(benchmark::State& state) {
  buildPage(state.range(0));
  for (auto _ : state) {
    resetView(lastFrameTop());
    selectNextLink();
    benchmark::DoNotOptimize(selectedLink);
  }
}

void BM_ShiftNFromEnd(benchmark::State& state) {
  buildPage(state.range(0));
  for (auto _ : state) {
    resetView(lastFrameTop());
    selectPreviousLink();
    benchmark::DoNotOptimize(selectedLink);
  }
}

// f from the last frame: no match below, so the search wraps to the top.
void BM_FindForwardWrapping(benchmark::State& state) {
  buildPage(state.range(0));
  searchText.clear();
  searchText.append("needle");
  for (auto _ : state) {
    resetView(lastFrameTop() - 200);
    findNext("needle", false);
    benchmark::DoNotOptimize(findMark);
  }
}

// F from the top: no match above, so the search wraps to the end.
void BM_FindBackwardWrapping(benchmark::State& state) {
  buildPage(state.range(0));
  searchText.clear();
  searchText.append("needle");
  for (auto _ : state) {
    resetView(200);
    findNext("needle", true);
    benchmark::DoNotOptimize(findMark);
  }
}

void BM_NextHeadingFromEnd(benchmark::State& state) {
  buildPage(state.range(0));
  for (auto _ : state) {
    resetView(lastFrameTop() - 3);
    jumpToHeading(false);
    benchmark::DoNotOptimize(viewport.y);
  }
}

void BM_PreviousHeadingFromEnd(benchmark::State& state) {
  buildPage(state.range(0));
  for (auto _ : state) {
    resetView(lastFrameTop());
    jumpToHeading(true);
    benchmark::DoNotOptimize(viewport.y);
  }
}

#define PAGE_SIZES ->Arg(62'500)->Arg(125'000)->Arg(250'000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_FrameAtEnd) PAGE_SIZES;
BENCHMARK(BM_ScrollKeyAndFrame) PAGE_SIZES;
BENCHMARK(BM_TabFromEnd) PAGE_SIZES;
BENCHMARK(BM_ShiftNFromEnd) PAGE_SIZES;
BENCHMARK(BM_FindForwardWrapping) PAGE_SIZES;
BENCHMARK(BM_FindBackwardWrapping) PAGE_SIZES;
BENCHMARK(BM_NextHeadingFromEnd) PAGE_SIZES;
BENCHMARK(BM_PreviousHeadingFromEnd) PAGE_SIZES;

}  // namespace
}  // namespace velloran
