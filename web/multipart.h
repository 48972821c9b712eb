#pragma once
// multipart/form-data bodies: the fields of a form that sends files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::web {

struct FormPart {
  std::string name;      // bytes as sent
  std::string fileName;  // bytes as sent; empty for a plain field
  bool isFile = false;   // the part had a filename parameter (even an empty one)
  std::string contentType;
  std::string data;
};

// The boundary named by a Content-Type of multipart/form-data, or "" when it names none.
std::string multipartBoundary(std::string_view contentType);
// The parts of a body; nullopt when the body does not follow the boundary.
std::optional<std::vector<FormPart>> parseMultipart(std::string_view body,
                                                    std::string_view boundary);

}  // namespace vaxor::web
