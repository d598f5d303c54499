/*
 * Tests the fixed-capacity FlatDocument through the shared global document. Links, headings, the
 * text and a string pool each have a fixed capacity, and running out throws OutOfMemoryException.
 * Each test resets the global first, and tests that fill a table reset it again so later tests
 * start empty. showError is the way out of a full document: it replaces all contents with an error
 * text.
 */
#include "document/flat_document.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/document/layout_test_support.h"

namespace velloran {
namespace {

using testing::textOf;

// An empty URL and name cost no pool bytes, yet the link is still counted.
TEST(FlatDocument, AddLinkStoresNothingForEmptyViews) {
  document.reset();
  document.addLink(0, 0, {}, {});
  EXPECT_EQ(document.links.count, 1u);
  EXPECT_EQ(document.strings.length, 0u);
}

TEST(FlatDocument, LinkWhoseNameDoesNotFitIsNotCounted) {
  document.reset();
  // Five bytes are left. The URL "abcd" and its NUL would use all five, so the name "x" and its
  // NUL no longer fit. The add throws, and the link must not stay counted.
  document.strings.length = document.strings.capacity - 5;  // room for "abcd" and its NUL
  EXPECT_THROW(document.addLink(0, 1, "abcd", "x"), OutOfMemoryException);
  EXPECT_EQ(document.links.count, 0u);
  document.reset();
}

// Fills both tables to capacity, which the messages give as 1000. One more of either must throw
// with that number in the message and leave the count at 1000.
TEST(FlatDocument, TableLimitsNameTheRealCapacity) {
  document.reset();
  for (uint64_t i = 0; i < document.links.capacity; ++i) document.addLink(0, 0, {}, {});
  for (uint64_t i = 0; i < document.headings.capacity; ++i) document.addHeading(0, 0, 1);
  try {
    document.addLink(0, 0, {}, {});
    FAIL();
  } catch (const OutOfMemoryException& e) {
    EXPECT_STREQ(e.what(), "Link limit reached (1000)");
  }
  try {
    document.addHeading(0, 0, 1);
    FAIL();
  } catch (const OutOfMemoryException& e) {
    EXPECT_STREQ(e.what(), "Heading limit reached (1000)");
  }
  EXPECT_EQ(document.links.count, 1000u);
  EXPECT_EQ(document.headings.count, 1000u);
  document.reset();
}

TEST(FlatDocument, LineOfCountsBreaksBefore) {
  document.reset();
  for (char32_t c : std::u32string_view(U"ab\ncd\n")) document.text.push(c);
  EXPECT_EQ(document.lineOf(0), 0u);
  EXPECT_EQ(document.lineOf(2), 0u);
  EXPECT_EQ(document.lineOf(3), 1u);
  EXPECT_EQ(document.lineOf(100), 2u);  // clamped to the text
}

// A full text is the limit a long page meets; the message says so in words.
TEST(FlatDocument, ShowErrorNamesTheTextLimitWhenTheTextIsFull) {
  // With the text at capacity, the generic "Out of memory." passed in is replaced by a message
  // that names the 250,000 character limit.
  document.reset();
  while (document.text.count < document.text.capacity) document.text.push(U'x');
  document.showError(U"Error parsing Text content:\n", "Out of memory.", {0, 0, 40, 24});
  EXPECT_EQ(textOf(document),
            "Error parsing Text content:\nPage too long to lay out (the limit is 250,000 "
            "characters)");
  document.reset();
}

// showError drops the old text, links and headings, and takes the area's width and height, 40 by
// 24, as the bounds.
TEST(FlatDocument, ShowErrorReplacesEverythingAndTakesTheAreaHeight) {
  document.reset();
  document.text.push(U'x');
  document.addLink(0, 1, "u", {});
  document.addHeading(0, 1, 1);
  document.showError(U"Error parsing Text content:\n", "Out of memory.", {0, 0, 40, 24});
  EXPECT_EQ(textOf(document), "Error parsing Text content:\nOut of memory.");
  EXPECT_EQ(document.links.count, 0u);
  EXPECT_EQ(document.headings.count, 0u);
  EXPECT_EQ(document.bounds.w, 40);
  EXPECT_EQ(document.bounds.h, 24);
}

}  // namespace
}  // namespace velloran
