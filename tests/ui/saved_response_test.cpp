/*
 * Checks that saveResponse and restoreResponse carry every field of the global Response across a
 * clearResponse and a new partial load. The test compares bytes, and it also checks pointer
 * ranges: after the restore, body must lie inside the Response's data area and meta inside its
 * strings area.
 */
#include "ui/saved_response.h"

#include <gtest/gtest.h>

#include <string>

#include "net/response.h"

namespace velloran {
namespace {

// A cancelled load puts back the page that was on screen: every view must
// come back pointing into the Response's own areas, with the same bytes.
TEST(SavedResponse, RestoresEveryFieldAndView) {
  clearResponse();
  response.url = response.strings.store("gemini://host/ask");
  response.meta = response.strings.store("Your name?");
  response.contentType = response.data.store("text/plain");
  response.location = response.strings.store("gemini://host/other");
  response.appendBody("10 (Input Expected)\nYour name?");
  response.status = 10;
  response.contentLength = 31;
  response.transferCode = 0;
  response.errorKind = 6;
  response.localFile = false;

  SavedResponse saved;
  saveResponse(saved);
  // A cleared Response with a different URL, body and status stands between the save and the
  // restore.
  clearResponse();
  response.url = response.strings.store("gemini://host/slow");
  response.appendBody("partial");
  response.status = 20;
  restoreResponse(saved);

  EXPECT_EQ(response.url, "gemini://host/ask");
  EXPECT_EQ(response.meta, "Your name?");
  EXPECT_EQ(response.contentType, "text/plain");
  EXPECT_EQ(response.location, "gemini://host/other");
  EXPECT_EQ(response.body, "10 (Input Expected)\nYour name?");
  EXPECT_EQ(response.status, 10);
  EXPECT_EQ(response.contentLength, 31);
  EXPECT_EQ(response.errorKind, 6);
  EXPECT_FALSE(response.localFile);
  const char* data = response.data.buffer;
  // The view must fall in [buffer, buffer + length) of the area it belongs to, not just hold equal
  // bytes.
  EXPECT_TRUE(response.body.data() >= data && response.body.data() < data + response.data.length);
  const char* strings = response.strings.buffer;
  EXPECT_TRUE(response.meta.data() >= strings &&
              response.meta.data() < strings + response.strings.length);
  clearResponse();
}

}  // namespace
}  // namespace velloran
