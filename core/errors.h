#pragma once

#include <exception>
#include <string>

namespace velloran {

// Base of the exceptions that carry a message of their own.
struct RuntimeException : std::exception {
  std::string message;

  RuntimeException() = default;
  explicit RuntimeException(const char* text) : message(text) {}
  const char* what() const noexcept override { return message.c_str(); }
};

// A fixed capacity would be exceeded; the message may name the limit.
struct OutOfMemoryException : RuntimeException {
  OutOfMemoryException() : RuntimeException("Out of memory.") {}
  explicit OutOfMemoryException(const char* text) : RuntimeException(text) {}
};

struct IndexOutOfBoundsException : std::exception {
  const char* what() const noexcept override { return "Index out of bounds."; }
};

}  // namespace velloran
