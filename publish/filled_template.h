#pragma once
// A page template with one placeholder, split once so that the many pages made from it (the
// pages of a long article, the pictures of a gallery) are each assembled in one pass.

#include <string>
#include <string_view>
#include <vector>

namespace vaxor::publish {

class FilledTemplate {
 public:
  // `page` must outlive the object.
  FilledTemplate(std::u16string_view page, std::u16string_view placeholder);
  // The page with every occurrence of the placeholder replaced by `value`.
  std::u16string with(std::u16string_view value) const;

 private:
  std::vector<std::u16string_view> pieces_;  // the text around the occurrences
  std::size_t fixedSize_ = 0;
};

}  // namespace vaxor::publish
