// layoutHtml on a generated, strictly well-formed page of about 900 KB whose
// text stays below the document's capacity: mostly markup, attributes and
// comments around short runs of text, as on real pages.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.h"
#include "document/flat_document.h"
#include "document/layouts.h"

namespace velloran {
namespace {

constexpr size_t kTargetBytes = 900'000;

// One card of markup around little text: a comment, attributes in both quote styles, nested inline
// elements, a link on even i, a heading on every tenth, a pre block with an entity and a tab on
// every seventh, a void input and a self-closed br, and a JSON script body; each tag opened in it
// is closed in it.
std::string card(int i) {
  const std::string n = std::to_string(i);
  std::string s;
  s += "<!-- card " + n +
       ": generated; pages carry comments like this one from their templates -->\n";
  s += "<div class=\"card card-" + n + " card--wide\" id=\"card-" + n + "\" data-index=\"" + n +
       "\" data-kind='article' style=\"margin:0 auto;padding:4px 8px\">\n";
  s += "<span class=\"meta\" title=\"entry " + n +
       "\" lang=\"en\" data-x=\"1\" data-y=\"2\" aria-hidden=\"true\">Entry " + n + "</span>\n";
  s += "<p class=\"lead text-muted\" data-track=\"paragraph-" + n +
       "\" aria-label=\"summary\">A short summary of the entry, <em class=\"hl\">with "
       "emphasis</em> and caf\xC3\xA9 text.</p>\n";
  s += "<ul class=\"tags list-inline\" role=\"list\"><li class=\"tag\" data-tag=\"a\">alpha</li>"
       "<li class=\"tag\" data-tag=\"b\">beta</li></ul>\n";
  if (i % 2 == 0) {
    s += "<a href=\"/items/" + n +
         "\" class=\"more btn btn-link\" rel=\"nofollow noopener\" title=\"Read more about entry " +
         n + "\" data-i=\"" + n + "\">more</a>\n";
  }
  if (i % 10 == 0) s += "<h2 class=\"section-title\" id=\"s-" + n + "\">Section " + n + "</h2>\n";
  if (i % 7 == 0) s += "<pre class=\"code\" data-lang=\"c\">int x = a &lt; b;\n\treturn x;</pre>\n";
  s += "<input type=\"checkbox\" name=\"c-" + n + "\" value=\"on\" disabled><br/>\n";
  s += "<script type=\"application/ld+json\">{\"@type\": \"Thing\", \"n\": " + n + "}</script>\n";
  s += "</div>\n";
  return s;
}

std::string generatePage() {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Generated benchmark page</title>\n"
      "<style>.card { display: block; } .meta > span { color: red; }</style>\n"
      "</head>\n<body>\n<main class=\"container\" id=\"main\">\n";
  // Cards are appended until the page reaches kTargetBytes, so the last card carries it somewhat
  // past 900,000 bytes before the closing tags are added.
  for (int i = 0; page.size() < kTargetBytes; ++i) page += card(i);
  page += "</main>\n</body>\n</html>\n";
  return page;
}

void BM_LayoutHtml(benchmark::State& state) {
  const std::string page = generatePage();
  const RectT<int> area{0, 0, 100, 40};
  document.reset();
  layoutHtml(page, area, document);
  // The untimed first layout guards the measurement: a height still equal to the area's is taken
  // as a failed layout, and a code point count at capacity means the text was cut short, so either
  // would time something other than a whole page.
  if (document.bounds.h == area.h || document.text.count >= FlatDocument::kTextCapacity) {
    state.SkipWithError("the generated page did not lay out as a page");
    return;
  }
  const uint64_t textCount = document.text.count;
  // Taken after generating the page and after the first layout, so only allocations made during
  // the timed iterations are counted and then divided per layout below.
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) {
    document.reset();
    layoutHtml(page, area, document);
    benchmark::DoNotOptimize(document.text.count);
  }
  const uint64_t allocations = bench::allocationCount() - before;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  state.counters["html_bytes"] = static_cast<double>(page.size());
  state.counters["code_points"] = static_cast<double>(textCount);
  state.counters["links"] = static_cast<double>(document.links.count);
  state.counters["allocs_per_layout"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LayoutHtml)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velloran
