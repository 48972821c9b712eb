#pragma once
// What the articles of one batch share, read once per batch instead of once per article: the
// search box, the link words, the names of classes and of their top-level classes, and the
// location paths of the classes. The class tree and the words do not change while a batch runs;
// within a publishing run of the command line they are read once for the whole run (each thread
// keeps its own).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "frame/frame.h"
#include "publish/link_words.h"

namespace vaxor::fragments {
struct Fragments;
}  // namespace vaxor::fragments

namespace vaxor::publish {

class BatchLookups {
 public:
  BatchLookups(frame::Frame& frame, fragments::Fragments& fragments);

  // The advanced search box of "[Strsearch]".
  const std::u16string& searchBox();
  // Table LinkWord, longest words first ("order by LinkWord Desc").
  const std::vector<LinkWord>& linkWords();
  // The class's name; "" when there is no such class.
  const std::u16string& className(const Variant& classid);
  // The name of the class's top-level class; "" when the group has none. A missing class is
  // ScriptError 3021.
  const std::u16string& rootClassName(const Variant& classid);
  // The location path of "[Strpath," separator "," link type "]" for the class; `folder` becomes
  // the class's folder and the class the frame's current class, as the location path sets them.
  std::u16string locationPath(const Variant& classid, const std::u16string& separator,
                              const std::u16string& linkType, Variant& folder);

 private:
  struct ClassRow {
    bool found = false;
    Variant rootId;
    std::u16string name;
  };
  struct Path {
    Variant text, folder;
    frame::CurrentClass current;
  };
  struct Cache {
    std::optional<std::u16string> searchBox;
    std::optional<std::vector<LinkWord>> linkWords;
    std::unordered_map<int64_t, ClassRow> classes;
    std::unordered_map<int64_t, std::u16string> rootNames;
    std::map<std::tuple<int64_t, std::u16string, std::u16string>, Path> paths;
  };
  const ClassRow& classRow(const Variant& classid);

  frame::Frame& frame_;
  fragments::Fragments& fragments_;
  Cache own_;
  Cache& cache_;
};

}  // namespace vaxor::publish
