#pragma once

#include <string>
#include <string_view>

#include "document/flat_document.h"

namespace velloran::testing {

constexpr int kAreaHeight = 24;

// UTF-8 of a span of the document text.
std::string utf8Of(const FlatDocument& doc, uint64_t start, uint64_t end);

// Resets the global document, lays `html` out at `width` x kAreaHeight and
// returns the text as UTF-8.
std::string layoutHtmlText(std::string_view html, int width);

// The dump format: the text (plus "\n" when it does not end in one), then,
// when there are links, an empty line and one "[N] URL" line per link.
std::string dumpDocument(const FlatDocument& doc);

// "Error parsing HTML content:\n" followed by `message`.
std::string errorPage(std::string_view message);

}  // namespace velloran::testing
