// The dump path of a 200 KB plain-text page: the file into the Response,
// then the laid-out document into the output text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "document/flat_document.h"
#include "ui/relayout.h"
#include "net/response.h"
#include "ui/dump.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

constexpr size_t kTargetBytes = 200'000;

// Builds at least kTargetBytes of numbered lines, each holding multi-byte UTF-8 sequences, so the
// load and dump paths decode more than ASCII; the last line may carry the size a little past the
// target.
std::string page() {
  std::string out;
  for (int i = 0; out.size() < kTargetBytes; ++i) {
    out += "Line ";
    out += std::to_string(i);
    out += " of a plain page, with caf\xC3\xA9 and an em dash \xE2\x80\x94 here.\n";
  }
  return out;
}

const std::string& pagePath() {
  // The page is written to the temporary directory once per process, on the first call, and both
  // benchmarks then read that same file.
  static const std::string path = [] {
    const auto file = std::filesystem::temp_directory_path() / "velloran_dump_bench.txt";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    const std::string text = page();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return file.string();
  }();
  return path;
}

void BM_LoadLocalFile(benchmark::State& state) {
  const std::string& path = pagePath();
  for (auto _ : state) {
    benchmark::DoNotOptimize(loadLocalFile(path));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * response.body.size()));
}

void BM_FormatDump(benchmark::State& state) {
  // Loading and laying out happen once, before the timed loop, so only formatDump of the already
  // laid-out document is measured; the viewport set here fixes the width the text is laid out to.
  loadLocalFile(pagePath());
  viewport = {0, 0, 79, 24};
  relayoutPending = true;
  relayout();
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatDump(document));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * document.text.count));
}

BENCHMARK(BM_LoadLocalFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatDump)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velloran
