#pragma once
// The search box of the published pages and the search form of the administration pages.

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::fragments {

class OptionLists;

class SearchForms {
 public:
  SearchForms(frame::Frame& frame, OptionLists& options) : frame_(frame), options_(options) {}

  // The search box for "[Strsearch]" in `strsearch`: 1 quick search, 2 advanced search with the
  // field and class choosers, 3 the bare form. Another ShowType becomes 1, also for the caller.
  void Zolt_ShowSearch(Variant& strsearch, const Variant& Action, Variant& ShowType);
  // Writes the administration search form; the editor field only for administrators of level 4
  // or stronger (session "purview").
  void Zolt_ShowSearchForm(const Variant& Action, Variant& ShowType);

 private:
  bool mayChooseEditor() const;

  frame::Frame& frame_;
  OptionLists& options_;
};

}  // namespace vaxor::fragments
