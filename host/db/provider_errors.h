#pragma once
// Connection.Errors: the provider errors of the latest failure on a connection, as the page
// objects "Errors" (Count, Item(i), Clear) and "Error" (Number, Description, Source).

#include <memory>

#include "host/db/session.h"
#include "host/dispatch.h"

namespace vaxor::db {

class ProviderErrors : public Dispatch {
 public:
  explicit ProviderErrors(std::shared_ptr<Session> session) : session_(std::move(session)) {}
  // The Error object at a 0-based index; ScriptError 3265 outside the collection.
  Variant item(const Variant& index) const;

  std::u16string_view progId() const override { return u"ADODB.Errors"; }
  const MemberDirectory& members() const override;

 private:
  std::shared_ptr<Session> session_;
};

}  // namespace vaxor::db
