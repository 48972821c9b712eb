#pragma once
// Creates objects by programmatic identifier ("ADODB.Connection", "vaxor.zolcode4"), for pages and
// for questions such as whether an object can be created. Internal code uses the C++ types.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/dispatch.h"

namespace vaxor {

struct ScriptingContext;

class ObjectFactory {
 public:
  // Makes a new object for the page whose context is given (connections take the site folder
  // from it, for instance). Page objects are started by the caller, not by the maker.
  using Maker = std::function<ObjectPtr(ScriptingContext& context)>;

  void add(std::u16string_view progId, Maker make);
  bool has(std::u16string_view progId) const;
  // Every identifier, as it was added.
  std::vector<std::u16string> progIds() const;
  // A new object; ScriptError 429 naming the identifier when it is unknown.
  ObjectPtr create(std::u16string_view progId, ScriptingContext& context) const;

 private:
  struct Entry {
    std::u16string progId;
    Maker make;
  };
  std::unordered_map<std::u16string, Entry> makers_;  // by lower-cased identifier
};

}  // namespace vaxor
