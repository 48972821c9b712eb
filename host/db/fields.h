#pragma once
// Recordset.Fields and its Field objects for pages: Fields.Count, Fields(i) or Fields("name"),
// Field.Name, Field.Value (the default member) and Field.Type. A Field reads the record set's
// current row whenever it is asked, as the legacy objects did.

#include <memory>

#include "host/db/recordset.h"
#include "host/dispatch.h"

namespace vaxor::db {

// The field index a page names by position or by name; ScriptError 3265 when there is none.
int fieldIndexOf(Recordset& recordset, const Variant& key);

class Fields : public Dispatch {
 public:
  explicit Fields(std::shared_ptr<Recordset> recordset) : recordset_(std::move(recordset)) {}
  std::u16string_view progId() const override { return u"ADODB.Fields"; }
  const MemberDirectory& members() const override;

 private:
  std::shared_ptr<Recordset> recordset_;
};

class Field : public Dispatch {
 public:
  Field(std::shared_ptr<Recordset> recordset, int index)
      : recordset_(std::move(recordset)), index_(index) {}
  std::u16string_view progId() const override { return u"ADODB.Field"; }
  const MemberDirectory& members() const override;

 private:
  std::shared_ptr<Recordset> recordset_;
  int index_;
};

}  // namespace vaxor::db
