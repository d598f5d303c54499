/*
 * Checks where the global buffers (response, document, searchText, promptText) lie in the static
 * arena, and how the bounded containers behave at their limits: fixed strings, the string pool,
 * fixed arrays, and the exceptions they throw. All tests share those global objects, so each test
 * that fills one clears it, or gives back the arena bytes it took, before it ends.
 */
#include "core/arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "document/flat_document.h"
#include "net/response.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

TEST(Arena, CarvingPlanFollowsTheInitialiserOrder) {
  const unsigned char* base = staticArena().storage;
  const auto offset = [&](const void* p) { return static_cast<const unsigned char*>(p) - base; };
  // The offsets follow from the buffer sizes: response data takes 1,000,000 bytes and response
  // strings 4,096, so document text starts at 1,004,096. The text items span 1,000,000 bytes, and
  // the links start after 1000 headings.
  EXPECT_EQ(offset(response.data.buffer), 0);
  EXPECT_EQ(offset(response.strings.buffer), 1'000'000);
  EXPECT_EQ(offset(document.text.items), 1'004'096);
  EXPECT_EQ(offset(document.headings.items), 2'004'096);
  EXPECT_EQ(offset(document.links.items),
            2'004'096 + static_cast<long>(1000 * sizeof(Heading)));
  // searchText's 100-byte buffer is followed directly by promptText's.
  EXPECT_EQ(offset(searchText.buffer) + 100, offset(promptText.buffer));
  EXPECT_EQ(offset(document.text.items) % 8, 0);
  EXPECT_EQ(offset(document.links.items) % 8, 0);
  EXPECT_LE(staticArena().used, StaticArena::kCapacity);
}

TEST(Arena, AllocateFillsExactlyThenThrows) {
  StaticArena& arena = staticArena();
  const uint64_t saved = arena.used;
  const uint64_t rest = StaticArena::kCapacity - arena.used;
  // Taking exactly the bytes left must succeed and bring used to the capacity; a single further
  // byte throws std::bad_alloc.
  EXPECT_NO_THROW(arena.allocate(rest));
  EXPECT_EQ(arena.used, StaticArena::kCapacity);
  EXPECT_THROW(arena.allocate(1), std::bad_alloc);
  arena.used = saved;  // give the test's carving back
}

TEST(FixedStringTest, KeepsCapacityMinusOneCharacters) {
  FixedString& s = searchText;  // capacity 100
  s.clear();
  // 99 characters fill a 100-byte buffer, whose last byte holds the terminator. The append that
  // fails leaves the length and the terminator as they were.
  for (int i = 0; i < 99; ++i) s.append('x');
  EXPECT_THROW(s.append('y'), OutOfMemoryException);
  EXPECT_EQ(s.length, 99u);
  EXPECT_EQ(s.buffer[99], '\0');
  EXPECT_THROW(s.append(std::string_view("z")), OutOfMemoryException);
  s.clear();
  EXPECT_NO_THROW(s.append(std::string(99, 'a')));
  EXPECT_EQ(s.view(), std::string(99, 'a'));
  s.clear();
  // A 100-character append fails as a whole rather than in part, so the length stays 0.
  EXPECT_THROW(s.append(std::string(100, 'a')), OutOfMemoryException);
  EXPECT_EQ(s.length, 0u);
  EXPECT_EQ(s.buffer[0], '\0');
}

TEST(StringPoolTest, StoresBackToBackWithTerminators) {
  StringPool& pool = document.strings;
  pool.clear();
  // An empty string stores nothing and comes back with a null data pointer.
  EXPECT_EQ(pool.store("").data(), nullptr);
  EXPECT_EQ(pool.length, 0u);
  const auto ab = pool.store("ab");
  const auto cd = pool.store("cd");
  // Each string is followed by its terminator, so "cd" starts at offset 3 and the length counts
  // both terminators.
  EXPECT_EQ(std::memcmp(pool.buffer, "ab\0cd\0", 6), 0);
  EXPECT_EQ(pool.length, 6u);
  EXPECT_EQ(ab.data(), pool.buffer);
  EXPECT_EQ(cd.data(), pool.buffer + 3);
  EXPECT_EQ(cd.size(), 2u);
  pool.clear();
}

TEST(StringPoolTest, FullBoundaryIsExact) {
  StringPool& pool = document.strings;
  pool.clear();
  const std::string big(pool.capacity - 10, 'x');
  // 9 more characters need 10 bytes with their terminator and throw; 8 need exactly the 9 left and
  // fill the pool.
  pool.store(big);  // length = capacity - 9
  EXPECT_THROW(pool.store(std::string(9, 'y')), OutOfMemoryException);
  EXPECT_EQ(pool.length, pool.capacity - 9);
  EXPECT_NO_THROW(pool.store(std::string(8, 'y')));
  EXPECT_EQ(pool.length, pool.capacity);
  pool.clear();
}

TEST(FixedArrayTest, PushOnFullAndCheckedAccess) {
  FixedArray<char32_t>& text = document.text;
  text.clear();
  EXPECT_THROW(text.at(0), IndexOutOfBoundsException);
  // Setting count by hand makes the array full without pushing every element.
  text.count = text.capacity;
  EXPECT_THROW(text.push(U'a'), OutOfMemoryException);
  EXPECT_EQ(text.count, text.capacity);
  text.clear();
  text.push(U'a');
  EXPECT_EQ(text.at(0), U'a');
  text.clear();
}

TEST(Errors, TextsAndCatchSites) {
  EXPECT_STREQ(OutOfMemoryException().what(), "Out of memory.");
  EXPECT_EQ(std::strlen(OutOfMemoryException().what()), 14u);
  try {
    throw OutOfMemoryException("Heading limit reached (1000)");
  } catch (const RuntimeException& e) {
    EXPECT_STREQ(e.what(), "Heading limit reached (1000)");
  }
  try {
    throw OutOfMemoryException("Link limit reached (1000)");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Link limit reached (1000)");
  }
  OutOfMemoryException original("abc");
  OutOfMemoryException copy(original);
  // The copy owns its message, so changing the original's message leaves copy.what() unchanged.
  original.message = "changed";
  EXPECT_STREQ(copy.what(), "abc");

  bool caughtAsRuntime = false;
  try {
    try {
      // IndexOutOfBoundsException is no RuntimeException, so only the outer std::exception handler
      // catches it.
      throw IndexOutOfBoundsException();
    } catch (const RuntimeException&) {
      caughtAsRuntime = true;
    }
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Index out of bounds.");
  }
  EXPECT_FALSE(caughtAsRuntime);
}

}  // namespace
}  // namespace velloran
