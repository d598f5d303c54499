/*
 * Drives HtmlTokenizer over small inputs and turns every message the sink gets into a short label
 * such as "attr(href=x)", so a whole token stream compares as one string. The tables cover several
 * things: message order for valid markup, the error text and byte index for each syntax error, and
 * stopping at the first error. They also check how exceptions thrown from the sink become run()
 * failures. A parser exception without a position takes the tokenizer's current index, a capacity
 * error keeps its bare text, and other exceptions leave run(). The last test checks that
 * HtmlParserException formats its text once.
 */
#include "html/html_tokenizer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"

namespace velloran {
namespace {

// StartTagEnd is labelled "close". In the tables it follows the tag's attributes and any self
// message. The final "?" only covers a kind value outside the switch.
std::string describe(const Message& m) {
  const std::string data(m.data);
  switch (m.kind) {
    case MessageKind::StartTag:
      return "start(" + data + ")";
    case MessageKind::StartTagEnd:
      return "close(" + data + ")";
    case MessageKind::SelfClosingTag:
      return "self(" + data + ")";
    case MessageKind::EndTag:
      return "end(" + data + ")";
    case MessageKind::Text:
      return "text(" + data + ")";
    case MessageKind::Attribute:
      // A null value pointer marks an attribute written without "=".
      if (m.value.data() == nullptr) return "attr(" + data + ")";
      return "attr(" + data + "=" + std::string(m.value) + ")";
  }
  return "?";
}

struct TokenRun {
  bool ok;
  // Holds one label per message, in the order the sink received them, so messages delivered before
  // a failure stay visible.
  std::string messages;  // described messages joined by blanks
  std::string error;
};

// The sink lambda appends to result by reference. ok and errorMessage() are read after run()
// returns, so one TokenRun holds the messages, the success flag and the error text of a single
// run.
TokenRun tokenize(std::string_view input) {
  TokenRun result{false, "", ""};
  HtmlTokenizer tokenizer(input, [&result](Message m) {
    if (!result.messages.empty()) result.messages += ' ';
    result.messages += describe(m);
  });
  result.ok = tokenizer.run();
  result.error = tokenizer.errorMessage();
  return result;
}

struct TokenCase {
  const char* name;
  std::string input;
  std::string messages;
};

// Script and style contents give no messages until a lower-case end tag of the same name, and an
// unclosed script swallows the rest. The search for "-->" starts after "<!--", so "<!-->" does not
// close a comment. CDATA and "<!-" are handled as declarations that end at their first ">".
TEST(HtmlTokenizer, DeliversMessagesInDocumentOrder) {
  const std::vector<TokenCase> cases = {
      {"empty input", "", ""},
      {"text only", "hello\n world", "text(hello\n world)"},
      {"quoted attributes in source order", "<a href=\"x\" title='y \"q\"'>t</a>",
       "start(a) attr(href=x) attr(title=y \"q\") close(a) text(t) end(a)"},
      {"attribute without equals", "<input disabled>", "start(input) attr(disabled) close(input)"},
      {"empty quoted value", "<x a=\"\">", "start(x) attr(a=) close(x)"},
      {"no blank between attributes", "<a x=\"1\"y='2'>", "start(a) attr(x=1) attr(y=2) close(a)"},
      {"value holds the other quote and >", "<x a=\"1>'2\">", "start(x) attr(a=1>'2) close(x)"},
      {"whitespace kinds inside a tag", "<x\n\ta=\"1\"\r\n>", "start(x) attr(a=1) close(x)"},
      {"self-closing", "<br/>", "start(br) self(br) close(br)"},
      {"self-closing after a blank", "<br />", "start(br) self(br) close(br)"},
      {"self-closing after an attribute", "<img src=\"i\"/>",
       "start(img) attr(src=i) self(img) close(img)"},
      {"declaration, instruction and comment say nothing",
       "<!DOCTYPE html><?xml version=\"1.0\"?><!-- c -->", ""},
      {"script content is skipped", "<script>if (a<b) x();</script>",
       "start(script) close(script) end(script)"},
      {"unclosed script swallows the rest", "<script>x <p>y</p>", "start(script) close(script)"},
      {"style content is skipped", "<style>p<b{}</style>x",
       "start(style) close(style) end(style) text(x)"},
      {"upper-case SCRIPT is not raw text", "<SCRIPT><b></b></SCRIPT>",
       "start(SCRIPT) close(SCRIPT) start(b) close(b) end(b) end(SCRIPT)"},
      {"upper-case end tag does not end raw text", "<script></SCRIPT>x</script>",
       "start(script) close(script) end(script)"},
      {"script written with />", "<script/>a<b>", "start(script) self(script) close(script)"},
      {"end tag with extra bytes", "</p foo=\"1\" >", "end(p)"},
      {"name characters", "<a-b:c_d1>", "start(a-b:c_d1) close(a-b:c_d1)"},
      {"name may start with a digit", "<1x>", "start(1x) close(1x)"},
      {"> in text is text", "a>b", "text(a>b)"},
      {"comment search starts after <!--", "a<!-->b-->c", "text(a) text(c)"},
      {"comment closed right away", "a<!---->b", "text(a) text(b)"},
      {"unterminated comment", "a<!-- never", "text(a)"},
      {"CDATA ends at its first >", "<![CDATA[x>y]]>z", "text(y]]>z)"},
      {"unterminated instruction", "a<?php echo 1", "text(a)"},
      {"<!- is a declaration", "<!->x", "text(x)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TokenRun run = tokenize(c.input);
    // Streaming run.error shows the tokenizer's reason when a valid input unexpectedly fails.
    EXPECT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.messages, c.messages);
    EXPECT_EQ(run.error, "");
  }
}

struct ErrorCase {
  const char* name;
  std::string input;
  std::string error;
};

// The index is the offending byte, or the input length when the input is cut short. In "1 < 2",
// index 3 is the blank after "<". In "<a href=x>", index 8 is the unquoted x. For "ab<", index 3
// is one past the end.
TEST(HtmlTokenizer, ReportsEachSyntaxErrorWithItsPosition) {
  const std::vector<ErrorCase> cases = {
      {"< before a blank", "1 < 2", "invalid tag name at index 3"},
      {"< at the end", "ab<", "invalid tag name at index 3"},
      {"</ at the end", "</", "invalid tag name at index 2"},
      {"blank after </", "</ p>", "invalid tag name at index 2"},
      {"name starting with -", "<-x>", "invalid tag name at index 1"},
      {"unquoted value", "<a href=x>", "attribute value must be quoted at index 8"},
      {"input ends after =", "<a href=", "attribute value must be quoted at index 8"},
      {"blank after =", "<a href= \"x\">", "attribute value must be quoted at index 8"},
      {"blank before =", "<a href =\"x\">", "unexpected character at index 8"},
      {"unclosed value", "<a href=\"x>", "wrong string end at index 11"},
      {"unclosed apostrophe value", "<a b='x\">", "wrong string end at index 9"},
      {"blank between / and >", "<br / >", "unexpected character at index 4"},
      {"/ at the end of the input", "<br /", "unexpected character at index 4"},
      {"punctuation in a tag", "<a $>", "unexpected character at index 3"},
      {"attribute name starting with -", "<a -x>", "unexpected character at index 3"},
      {"start tag cut after its name", "<a", "bad start tag at index 2"},
      {"start tag cut after an attribute", "<a b", "bad start tag at index 4"},
      {"end tag without >", "</a", "bad end tag at index 3"},
      {"end tag without > after a blank", "<p>x</p ", "bad end tag at index 8"},
      {"declaration without >", "<!DOCTYPE html", "bad tag at index 14"},
      {"<! at the end", "<!", "bad tag at index 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TokenRun run = tokenize(c.input);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, c.error);
  }
}

TEST(HtmlTokenizer, StopsAtTheFirstError) {
  // start(a) is already delivered when the unquoted value "c" fails, so earlier messages stay
  // while the attribute and everything after never reach the sink.
  const TokenRun run = tokenize("<p>a</p><a b=c><i>never</i>");
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.messages, "start(p) close(p) text(a) end(p) start(a)");
}

// The sink throws at message number `throwAt`; a positionless error gets
// the tokenizer's position at that message.
struct SinkErrorCase {
  const char* name;
  std::string input;
  int throwAt;
  std::string error;
};

// The index is where the tokenizer stands when it calls the sink. In "<a href=\"x\">t</a>", the
// start tag is reported at 2 after "a" and the attribute at 11 after its closing quote. The tag
// end comes at 12 after ">", the text at 13 on the "<" of "</a>", and the end tag at 17 after its
// ">".
TEST(HtmlTokenizer, SinkErrorsTakeThePositionOfTheirMessage) {
  const std::vector<SinkErrorCase> cases = {
      {"start tag: after the name", "<a href=\"x\">t</a>", 0, "boom at index 2"},
      {"attribute: after the closing quote", "<a href=\"x\">t</a>", 1, "boom at index 11"},
      {"start tag end: after >", "<a href=\"x\">t</a>", 2, "boom at index 12"},
      {"text: at the next <", "<a href=\"x\">t</a>", 3, "boom at index 13"},
      {"end tag: after >", "<a href=\"x\">t</a>", 4, "boom at index 17"},
      {"attribute without =: after the name", "<input disabled>", 1, "boom at index 15"},
      {"self-closing: at the slash", "<br />", 1, "boom at index 4"},
      {"text at the end of the input", "abc", 0, "boom at index 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int seen = 0;
    HtmlTokenizer tokenizer(c.input, [&](Message) {
      if (seen++ == c.throwAt) throw HtmlParserException("boom");
    });
    EXPECT_FALSE(tokenizer.run());
    EXPECT_EQ(tokenizer.errorMessage(), c.error);
    // Exactly throwAt + 1 sink calls show that no message is delivered after the throw.
    EXPECT_EQ(seen, c.throwAt + 1);
  }
}

TEST(HtmlTokenizer, SinkErrorWithItsOwnPositionKeepsIt) {
  // An explicit position is kept even though 7 lies past the end of "abc"; the tokenizer does not
  // replace it.
  HtmlTokenizer tokenizer("abc", [](Message) { throw HtmlParserException("x", 7); });
  EXPECT_FALSE(tokenizer.run());
  EXPECT_EQ(tokenizer.errorMessage(), "x at index 7");
}

TEST(HtmlTokenizer, CapacityErrorHasNoPosition) {
  HtmlTokenizer tokenizer("<a>",
                          [](Message) { throw OutOfMemoryException("Link limit reached (1000)"); });
  EXPECT_FALSE(tokenizer.run());
  // The capacity message comes back unchanged, with no " at index" suffix.
  EXPECT_EQ(tokenizer.errorMessage(), "Link limit reached (1000)");
}

TEST(HtmlTokenizer, OtherExceptionsPassThrough) {
  HtmlTokenizer tokenizer("<a>", [](Message) { throw std::runtime_error("not ours"); });
  // A std::runtime_error is not turned into a false return; it propagates out of run().
  EXPECT_THROW(tokenizer.run(), std::runtime_error);
}

// what() formats "message at index position" once. After position changes, it returns the same
// pointer with the text built from 42. A copy carries the new position field but the old text. An
// empty message with the default position reads " at index 0".
TEST(HtmlParserException, FormatsOnceAndCachesTheText) {
  HtmlParserException e("bad thing", 42);
  const char* first = e.what();
  EXPECT_STREQ(first, "bad thing at index 42");
  e.position = 7;
  EXPECT_EQ(e.what(), first);
  const HtmlParserException copy = e;
  EXPECT_EQ(copy.message, "bad thing");
  EXPECT_EQ(copy.position, 7u);
  EXPECT_STREQ(copy.what(), "bad thing at index 42");
  EXPECT_STREQ(HtmlParserException("").what(), " at index 0");
}

}  // namespace
}  // namespace velloran
