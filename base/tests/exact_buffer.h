#pragma once

#include <cstring>
#include <memory>
#include <string_view>

namespace kelvra::testing {

// A copy of a text in a heap block of exactly its size, with no terminating
// NUL, so that AddressSanitizer catches a read one byte past the end.
class ExactBuffer {
 public:
  explicit ExactBuffer(std::string_view text) : bytes_(new char[text.size()]), size_(text.size()) {
    if (size_ != 0) std::memcpy(bytes_.get(), text.data(), size_);
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

}  // namespace kelvra::testing
