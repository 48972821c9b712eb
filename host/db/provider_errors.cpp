/*
 * Exposes a session's provider errors to scripts as an Errors collection of Error objects.
 * ProviderErrors asks the shared Session on each call, so Count and Item always show the session's
 * current list, and Clear empties that list. Item hands back a new ProviderErrorObject that holds
 * its own copy of one error, so it keeps its values after the list is cleared.
 */
#include "host/db/provider_errors.h"

#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

// A read-only Error object: every property has a null setter. NativeError repeats Number, Source
// is fixed text, SQLState is empty, and Description is the default member.
class ProviderErrorObject : public Dispatch {
 public:
  explicit ProviderErrorObject(ProviderError error) : error_(std::move(error)) {}
  std::u16string_view progId() const override { return u"ADODB.Error"; }
  const MemberDirectory& members() const override {
    static const MemberTable<ProviderErrorObject> table =
        MemberTable<ProviderErrorObject>()
            .property(
                u"Number", [](ProviderErrorObject& e, Args&) { return Variant(e.error_.number); },
                nullptr)
            .property(
                u"Description",
                [](ProviderErrorObject& e, Args&) { return Variant(e.error_.description); },
                nullptr)
            .property(
                u"Source", [](ProviderErrorObject&, Args&) { return Variant(u"vaxor.sqlite"); },
                nullptr)
            .property(
                u"NativeError",
                [](ProviderErrorObject& e, Args&) { return Variant(e.error_.number); }, nullptr)
            .property(
                u"SQLState", [](ProviderErrorObject&, Args&) { return Variant(u""); }, nullptr)
            .defaultMember(u"Description");
    return table;
  }

 private:
  ProviderError error_;
};

}  // namespace

// The index goes through rt::CLng and counts from 0. With two errors, Item(1) is the last one and
// Item(2) throws ItemNotFound.
Variant ProviderErrors::item(const Variant& index) const {
  const int32_t i = rt::CLng(index);
  const auto& errors = session_->errors();
  if (i < 0 || i >= static_cast<int32_t>(errors.size())) throw ScriptError(err::ItemNotFound);
  return Variant(ObjectPtr(std::make_shared<ProviderErrorObject>(errors[i])));
}

const MemberDirectory& ProviderErrors::members() const {
  static const MemberTable<ProviderErrors> table =
      MemberTable<ProviderErrors>()
          .property(
              u"Count",
              [](ProviderErrors& e, Args&) {
                // Read from the session on each call, so a later failure changes the count.
                return Variant(static_cast<int32_t>(e.session_->errors().size()));
              },
              nullptr)
          .method(u"Item", 1, [](ProviderErrors& e, Args& a) { return e.item(a[0]); })
          .method(u"Clear", 0,
                  [](ProviderErrors& e, Args&) {
                    // Empties the session's own list, which every Errors object over that session
                    // shares.
                    e.session_->clearErrors();
                    return Variant();
                  })
          .defaultMember(u"Item");
  return table;
}

}  // namespace vaxor::db
