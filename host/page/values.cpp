#include "host/page/values.h"

#include "host/runtime.h"

namespace vaxor {

// Session("key") and Application("key") read and write through the default member; Lock and
// Unlock are accepted and do nothing: every single read and write is atomic already.
Variant ValueStore::invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) {
  static const MemberTable<ValueStore> table =
      MemberTable<ValueStore>()
          .property(
              u"Item", [](ValueStore& s, Args& a) { return s.get(rt::text(a[0])); },
              [](ValueStore& s, Args& a) {
                a.require(2);
                s.set(rt::text(a[0]), a[1]);
                return Variant();
              })
          .method(u"Lock", [](ValueStore&, Args&) { return Variant(); })
          .method(u"Unlock", [](ValueStore&, Args&) { return Variant(); })
          .method(u"Abandon",
                  [](ValueStore& s, Args&) {
                    s.clear();
                    return Variant();
                  })
          .property(
              u"Count", [](ValueStore& s, Args&) { return Variant::number(s.count()); },
              nullptr);
  return table.invoke(*this, name.empty() ? u"Item" : name, kind, args);
}

}  // namespace vaxor
