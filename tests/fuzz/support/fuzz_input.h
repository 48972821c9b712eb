#pragma once
// Reading a fuzzer's input as the few values a harness needs: single bytes for choices, and
// parts separated by NUL bytes for texts. Past the end, a byte is 0 and a part is empty, so every
// input means something.

#include <cstdint>
#include <string_view>

namespace vaxor::fuzz {

class FuzzInput {
 public:
  explicit FuzzInput(std::string_view data) : data_(data) {}

  uint8_t byte() {
    if (data_.empty()) return 0;
    auto b = static_cast<uint8_t>(data_.front());
    data_.remove_prefix(1);
    return b;
  }
  // The bytes up to the next NUL (which is consumed), or all that is left.
  std::string_view part() {
    std::size_t end = data_.find('\0');
    std::string_view taken = data_.substr(0, end);
    data_.remove_prefix(end == std::string_view::npos ? data_.size() : end + 1);
    return taken;
  }
  std::string_view rest() {
    std::string_view taken = data_;
    data_ = {};
    return taken;
  }
  bool empty() const { return data_.empty(); }

 private:
  std::string_view data_;
};

}  // namespace vaxor::fuzz
