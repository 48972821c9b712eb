#include "host/db/provider_errors.h"

#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

class ProviderErrorObject : public Dispatch {
 public:
  explicit ProviderErrorObject(ProviderError error) : error_(std::move(error)) {}
  std::u16string_view progId() const override { return u"ADODB.Error"; }
  Variant invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) override {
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
                u"SQLState", [](ProviderErrorObject&, Args&) { return Variant(u""); }, nullptr);
    return table.invoke(*this, name.empty() ? u"Description" : name, kind, args);
  }

 private:
  ProviderError error_;
};

}  // namespace

Variant ProviderErrors::item(const Variant& index) const {
  const int32_t i = rt::CLng(index);
  const auto& errors = session_->errors();
  if (i < 0 || i >= static_cast<int32_t>(errors.size())) throw ScriptError(err::ItemNotFound);
  return Variant(ObjectPtr(std::make_shared<ProviderErrorObject>(errors[i])));
}

Variant ProviderErrors::invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) {
  static const MemberTable<ProviderErrors> table =
      MemberTable<ProviderErrors>()
          .property(
              u"Count",
              [](ProviderErrors& e, Args&) {
                return Variant(static_cast<int32_t>(e.session_->errors().size()));
              },
              nullptr)
          .method(u"Item",
                  [](ProviderErrors& e, Args& a) {
                    a.require(1);
                    return e.item(a[0]);
                  })
          .method(u"Clear", [](ProviderErrors& e, Args&) {
            e.session_->clearErrors();
            return Variant();
          });
  return table.invoke(*this, name.empty() ? u"Item" : name, kind, args);
}

}  // namespace vaxor::db
