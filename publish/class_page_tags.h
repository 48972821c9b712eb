#pragma once
// The tags of a class page template that the class publisher fills before the labels are
// expanded: the location paths "[Strpath,separator,link type]", then "[SitePath]", "[Strsearch]",
// "[ClassID]", "[ClassName]", "[RootClassName]", "[SiteUrl]", "[SiteName]", "[CgiPath]" and
// "[Incpath]", each everywhere, in that order.

#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::fragments {
class LocationPath;
}  // namespace vaxor::fragments

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::publish {

class PageSupport;

// The class whose page is built.
struct ClassPageFacts {
  Variant classId;  // as the row holds it
  std::u16string folder;
  std::u16string name;
  std::u16string rootName;
};

class ClassPageTags {
 public:
  ClassPageTags(frame::Frame& frame, PageSupport& support, fragments::LocationPath& path)
      : frame_(frame), support_(support), path_(path) {}

  void fill(std::u16string& text, const ClassPageFacts& facts);

 private:
  // Every "[Strpath," tag through the first "]" after it, replaced by the class's location path
  // when it splits into exactly three parts at commas and removed otherwise. Text that a path
  // puts in is not searched again; a "[Strpath," without a later "]" stays as it is.
  void replaceLocationPaths(std::u16string& text, const Variant& classId);

  frame::Frame& frame_;
  PageSupport& support_;
  fragments::LocationPath& path_;
};

// "[Incpath]" of a class page: "../" for each part of the class folder split at "/", then the
// include folder of CgiPath (a folder news and CgiPath /cgi/ give ../cgi/).
std::u16string classIncludePath(std::u16string_view folder, std::u16string_view cgiPath);

}  // namespace vaxor::publish
