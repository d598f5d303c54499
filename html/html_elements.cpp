/*
 * Answers three questions about an element name from constant tables built at compile time:
 * whether it is void, whether it is a block, and which ElementKind it gets. Each table groups its
 * names into buckets by length, so a lookup compares only names of the same length, exactly and
 * byte by byte. classifyElement tries the action table before the block table, and a name in
 * neither becomes Other.
 */
#include "html/html_elements.h"

#include <array>
#include <cstddef>

namespace velloran {

namespace {

struct NamedKind {
  std::string_view name;
  ElementKind kind;
};

// Sets the number of length buckets; find rejects longer names before indexing.
constexpr size_t kLongestName = 10;  // "blockquote", "figcaption"

// A name table bucketed by length, so a lookup compares only the names of
// the right length: every start tag and end tag is looked up.
template <size_t N>
struct NameTable {
  std::array<NamedKind, N> entries{};
  // Names of length L occupy entries[firstOfLength[L], firstOfLength[L + 1]). The extra slot holds
  // the end bound for the longest length.
  std::array<size_t, kLongestName + 2> firstOfLength{};

  // One pass per length keeps the table order within each bucket. In the void table, lengths 0 and
  // 1 are empty, so firstOfLength[0] to [2] are all 0; "br" and "hr" fill entries 0 and 1, and
  // firstOfLength[3] is 2.
  constexpr explicit NameTable(const std::array<NamedKind, N>& unsorted) {
    size_t out = 0;
    for (size_t length = 0; length <= kLongestName; ++length) {
      firstOfLength[length] = out;
      for (const NamedKind& e : unsorted)
        if (e.name.size() == length) entries[out++] = e;
    }
    // The sentinel end bound for names of length kLongestName.
    firstOfLength[kLongestName + 1] = out;
    // Not a constant expression, so a name longer than kLongestName fails
    // the build instead of silently dropping out of the table.
    if (out != N) throw "a name is longer than kLongestName";
  }

  const NamedKind* find(std::string_view name) const {
    // This guard keeps name.size() + 1 within firstOfLength; an empty name falls in the empty
    // length-0 bucket and is not found.
    if (name.size() > kLongestName) return nullptr;
    for (size_t i = firstOfLength[name.size()]; i < firstOfLength[name.size() + 1]; ++i)
      if (entries[i].name == name) return &entries[i];
    return nullptr;
  }
};

using K = ElementKind;

// Only membership matters here; the kind is a placeholder.
constexpr NameTable<13> kVoidElements{std::array<NamedKind, 13>{{
    {"area", K::Other},
    {"base", K::Other},
    {"br", K::Other},
    {"col", K::Other},
    {"embed", K::Other},
    {"hr", K::Other},
    {"img", K::Other},
    {"input", K::Other},
    {"link", K::Other},
    {"meta", K::Other},
    {"source", K::Other},
    {"track", K::Other},
    {"wbr", K::Other},
}}};

// Names that also have an action are listed here too: isBlockElement reports them, while
// classifyElement gives them their action kind first.
constexpr NameTable<34> kBlockElements{std::array<NamedKind, 34>{{
    {"address", K::Block},    {"article", K::Block},    {"aside", K::Block},
    {"blockquote", K::Block}, {"canvas", K::Block},     {"dd", K::Block},
    {"div", K::Block},        {"dl", K::Block},         {"dt", K::Block},
    {"fieldset", K::Block},   {"figcaption", K::Block}, {"figure", K::Block},
    {"footer", K::Block},     {"form", K::Block},       {"h1", K::Block},
    {"h2", K::Block},         {"h3", K::Block},         {"h4", K::Block},
    {"h5", K::Block},         {"h6", K::Block},         {"header", K::Block},
    {"hr", K::Block},         {"li", K::Block},         {"main", K::Block},
    {"nav", K::Block},        {"noscript", K::Block},   {"ol", K::Block},
    {"p", K::Block},          {"pre", K::Block},        {"section", K::Block},
    {"table", K::Block},      {"tfoot", K::Block},      {"ul", K::Block},
    {"video", K::Block},
}}};

// Elements with an action of their own; they take precedence over the
// block table.
constexpr NameTable<24> kActionElements{std::array<NamedKind, 24>{{
    {"a", K::A},         {"blockquote", K::Blockquote},
    {"body", K::Body},   {"br", K::Br},
    {"dd", K::Dd},       {"dl", K::Dl},
    {"dt", K::Dt},       {"h1", K::Heading},
    {"h2", K::Heading},  {"h3", K::Heading},
    {"h4", K::Heading},  {"h5", K::Heading},
    {"h6", K::Heading},  {"head", K::Head},
    {"html", K::Html},   {"hr", K::Hr},
    {"img", K::Img},     {"li", K::Li},
    {"ol", K::Ol},       {"ul", K::Ul},
    {"p", K::P},         {"pre", K::Pre},
    {"title", K::Title}, {"svg", K::Svg},
}}};

}  // namespace

bool isVoidElement(std::string_view name) { return kVoidElements.find(name) != nullptr; }

bool isBlockElement(std::string_view name) { return kBlockElements.find(name) != nullptr; }

ElementKind classifyElement(std::string_view name) {
  // "blockquote" is in both tables and becomes Blockquote; "div" is only a block and becomes
  // Block; "span" becomes Other.
  if (const NamedKind* e = kActionElements.find(name)) return e->kind;
  return isBlockElement(name) ? ElementKind::Block : ElementKind::Other;
}

}  // namespace velloran
