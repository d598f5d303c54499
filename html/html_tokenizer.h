#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace velloran {

enum class MessageKind : int32_t {
  StartTag = 0,
  StartTagEnd = 1,
  SelfClosingTag = 2,
  EndTag = 3,
  Attribute = 4,
  Text = 5,
};

// One token of the HTML input; both views point into the caller's input.
struct Message {
  MessageKind kind;
  std::string_view data;   // tag name, attribute name or text
  std::string_view value;  // attribute value; empty for every other kind
};

// A syntax or structure error. A position of 0 means "not given yet": the
// tokenizer's run fills in its own position before reporting it.
class HtmlParserException : public std::exception {
 public:
  std::string message;
  uint64_t position = 0;

  explicit HtmlParserException(std::string text) : message(std::move(text)) {}
  HtmlParserException(std::string text, uint64_t at) : message(std::move(text)), position(at) {}

  // message + " at index " + position, built on the first call and cached.
  const char* what() const noexcept override;

 private:
  mutable std::string formatted_;
};

// A strict, allocation-free HTML tokenizer: it hands one Message at a time
// to its sink and stops at the first thing it cannot read.
class HtmlTokenizer {
 public:
  using Sink = std::function<void(Message)>;

  // `input` must outlive the run; nothing is read until run().
  HtmlTokenizer(std::string_view input, Sink sink) : input_(input), sink_(std::move(sink)) {}

  // True when the whole input was read; false when an error stopped the run,
  // with the text to show in errorMessage().
  bool run();
  const std::string& errorMessage() const { return errorMessage_; }

 private:
  void runLoop();
  void deliver(MessageKind kind, std::string_view data, std::string_view value = {});
  [[noreturn]] void fail(const char* text) const;
  bool startsWith(std::string_view s) const;
  void skipRawText(std::string_view endTag);
  void readText();
  std::string_view readName(const char* errorText);
  std::string_view readAttributeValue();
  void readStartTag();
  void readEndTag();
  void readDeclaration();
  void readProcessingInstruction();
  void readComment();

  std::string_view input_;
  uint64_t position_ = 0;
  bool inScript_ = false;
  bool inStyle_ = false;
  std::string errorMessage_;
  Sink sink_;
};

}  // namespace velloran
