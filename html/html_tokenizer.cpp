#include "html/html_tokenizer.h"

#include <cstring>

#include "core/errors.h"

namespace velloran {

namespace {

// isalnum in the "C" locale, without the locale lookup.
inline bool isAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isNameChar(char c) { return isAsciiAlnum(c) || c == '-' || c == ':' || c == '_'; }

inline bool isTagSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

const char* HtmlParserException::what() const noexcept {
  if (formatted_.empty()) formatted_ = message + " at index " + std::to_string(position);
  return formatted_.c_str();
}

bool HtmlTokenizer::run() {
  try {
    runLoop();
    return true;
  } catch (HtmlParserException& e) {
    // Errors raised by the sink carry no position of their own: they belong
    // where the tokenizer stood when it delivered the message.
    if (e.position == 0) e.position = position_;
    errorMessage_ = e.what();
  } catch (OutOfMemoryException& e) {
    errorMessage_ = e.what();
  }
  return false;
}

void HtmlTokenizer::runLoop() {
  const uint64_t size = input_.size();
  while (position_ < size) {
    if (inScript_) {
      skipRawText("</script>");
      inScript_ = false;
    } else if (inStyle_) {
      skipRawText("</style>");
      inStyle_ = false;
    } else if (input_[position_] == '<') {
      if (startsWith("<!--")) {
        readComment();
      } else if (position_ + 1 < size) {
        switch (input_[position_ + 1]) {
          case '?':
            readProcessingInstruction();
            break;
          case '!':
            readDeclaration();
            break;
          case '/':
            readEndTag();
            break;
          default:
            readStartTag();
            break;
        }
      } else {
        readStartTag();  // a lone "<" at the end: fails on the missing name
      }
    } else {
      readText();
    }
  }
}

void HtmlTokenizer::deliver(MessageKind kind, std::string_view data, std::string_view value) {
  sink_(Message{kind, data, value});
}

void HtmlTokenizer::fail(const char* text) const { throw HtmlParserException(text, position_); }

bool HtmlTokenizer::startsWith(std::string_view s) const {
  return input_.size() - position_ >= s.size() &&
         std::memcmp(input_.data() + position_, s.data(), s.size()) == 0;
}

// Raw text runs up to its exact, case-sensitive end tag, which is left for
// the next pass to read as an ordinary end tag.
void HtmlTokenizer::skipRawText(std::string_view endTag) {
  const size_t found = input_.find(endTag, position_);
  position_ = found == std::string_view::npos ? input_.size() : found;
}

void HtmlTokenizer::readText() {
  const char* start = input_.data() + position_;
  const size_t remaining = input_.size() - position_;
  const void* lt = std::memchr(start, '<', remaining);
  const size_t length = lt ? static_cast<const char*>(lt) - start : remaining;
  position_ += length;
  deliver(MessageKind::Text, {start, length});
}

std::string_view HtmlTokenizer::readName(const char* errorText) {
  const uint64_t start = position_;
  if (position_ >= input_.size() || !isAsciiAlnum(input_[position_])) fail(errorText);
  ++position_;
  while (position_ < input_.size() && isNameChar(input_[position_])) ++position_;
  return input_.substr(start, position_ - start);
}

// No escapes: the other quote character and ">" may stand inside the value.
std::string_view HtmlTokenizer::readAttributeValue() {
  if (position_ >= input_.size() || (input_[position_] != '"' && input_[position_] != '\''))
    fail("attribute value must be quoted");
  const char quote = input_[position_++];
  const size_t close = input_.find(quote, position_);
  if (close == std::string_view::npos) {
    position_ = input_.size();
    fail("wrong string end");
  }
  const std::string_view value = input_.substr(position_, close - position_);
  position_ = close + 1;
  return value;
}

void HtmlTokenizer::readStartTag() {
  if (!startsWith("<")) fail("bad start tag");
  ++position_;
  const std::string_view name = readName("invalid tag name");
  deliver(MessageKind::StartTag, name);
  const uint64_t size = input_.size();
  while (position_ < size && input_[position_] != '>') {
    const char c = input_[position_];
    if (isTagSpace(c)) {
      ++position_;
    } else if (isAsciiAlnum(c)) {
      const std::string_view attribute = readName("invalid attibute name");
      std::string_view value;
      if (position_ < size && input_[position_] == '=') {
        ++position_;
        value = readAttributeValue();
      }
      deliver(MessageKind::Attribute, attribute, value);
    } else if (c == '/' && position_ + 1 < size && input_[position_ + 1] == '>') {
      deliver(MessageKind::SelfClosingTag, name);
      ++position_;
      break;
    } else {
      fail("unexpected character");
    }
  }
  if (position_ >= size || input_[position_] != '>') fail("bad start tag");
  ++position_;
  deliver(MessageKind::StartTagEnd, name);
  if (name == "script") inScript_ = true;
  if (name == "style") inStyle_ = true;
}

// Whatever stands between the name and ">" is accepted and ignored.
void HtmlTokenizer::readEndTag() {
  if (!startsWith("</")) fail("bad end tag");
  position_ += 2;
  const std::string_view name = readName("invalid tag name");
  const size_t close = input_.find('>', position_);
  if (close == std::string_view::npos) {
    position_ = input_.size();
    fail("bad end tag");
  }
  position_ = close + 1;
  deliver(MessageKind::EndTag, name);
}

// Doctypes, CDATA sections and the like end at their first ">".
void HtmlTokenizer::readDeclaration() {
  if (!startsWith("<!")) fail("bad tag");
  position_ += 2;
  const size_t close = input_.find('>', position_);
  if (close == std::string_view::npos) {
    position_ = input_.size();
    fail("bad tag");
  }
  position_ = close + 1;
}

// An unterminated processing instruction quietly runs to the end.
void HtmlTokenizer::readProcessingInstruction() {
  if (!startsWith("<?")) fail("bad tag");
  position_ += 2;
  const size_t close = input_.find("?>", position_);
  position_ = close == std::string_view::npos ? input_.size() : close + 2;
}

// The search starts after "<!--", so "<!-->" does not close the comment;
// an unterminated comment quietly runs to the end.
void HtmlTokenizer::readComment() {
  if (!startsWith("<!--")) fail("bad comment start");
  position_ += 4;
  const size_t close = input_.find("-->", position_);
  position_ = close == std::string_view::npos ? input_.size() : close + 3;
}

}  // namespace velloran
