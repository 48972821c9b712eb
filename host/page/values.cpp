#include "host/page/values.h"

#include "host/runtime.h"

namespace vaxor {

// Session("key") and Application("key") read and write through the default member; Lock and
// Unlock are accepted and do nothing: every single read and write is atomic already.
const MemberDirectory& ValueStore::members() const {
  static const MemberTable<ValueStore> table =
      MemberTable<ValueStore>()
          .property(
              u"Item", 1, [](ValueStore& s, Args& a) { return s.get(rt::text(a[0])); },
              [](ValueStore& s, Args& a) {
                s.set(rt::text(a[0]), a[1]);
                return Variant();
              })
          .method(u"Lock", 0, [](ValueStore&, Args&) { return Variant(); })
          .method(u"Unlock", 0, [](ValueStore&, Args&) { return Variant(); })
          .method(u"Abandon", 0,
                  [](ValueStore& s, Args&) {
                    s.clear();
                    return Variant();
                  })
          .property(
              u"Count", [](ValueStore& s, Args&) { return Variant::number(s.count()); },
              nullptr)
          .defaultMember(u"Item");
  return table;
}

}  // namespace vaxor
