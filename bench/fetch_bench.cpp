// Fetch-and-layout of a 200 KB page from a local Gemini server and from a
// local web server, 100 pages each. bench/fetch_bench.sh starts the servers
// and passes their URLs; without them these benchmarks are skipped.
//
// Counters: the layout's share of each page (the rest is libcurl, OpenSSL,
// the loopback and the server), and the growth of the peak resident size
// over the 100 pages, which must stay 0: every buffer is fixed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "document/flat_document.h"
#include "document/layouts.h"
#include "net/fetch.h"
#include "net/response.h"
#include "ui/relayout.h"

namespace velloran {
namespace {

using Clock = std::chrono::steady_clock;

long peakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void fetchAndLayout(benchmark::State& state, const char* variable) {
  const char* url = std::getenv(variable);
  if (url == nullptr) {
    state.SkipWithError("run bench/fetch_bench.sh, which starts the servers");
    return;
  }
  // A first page outside the measurement: the peak should not move after it.
  if (!fetchUrl(url)) {
    state.SkipWithError(("fetch failed: " + std::string(response.body)).c_str());
    return;
  }
  relayoutPending = true;
  relayout();
  const long peakBefore = peakResidentKb();
  Clock::duration layoutTime{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(fetchUrl(url));
    const Clock::time_point layoutStart = Clock::now();
    relayoutPending = true;
    relayout();
    layoutTime += Clock::now() - layoutStart;
    benchmark::DoNotOptimize(document.text.count);
  }
  state.counters["page_bytes"] = static_cast<double>(response.body.size());
  state.counters["layout_us"] =
      benchmark::Counter(std::chrono::duration<double, std::micro>(layoutTime).count(),
                         benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_kb"] = static_cast<double>(peakResidentKb());
  state.counters["peak_rss_growth_kb"] = static_cast<double>(peakResidentKb() - peakBefore);
}

void BM_FetchLayoutGemtext(benchmark::State& state) {
  fetchAndLayout(state, "VELLORAN_BENCH_GEMINI_URL");
}
void BM_FetchLayoutHtml(benchmark::State& state) {
  fetchAndLayout(state, "VELLORAN_BENCH_HTTP_URL");
}

BENCHMARK(BM_FetchLayoutGemtext)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchLayoutHtml)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velloran
