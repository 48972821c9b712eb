#include "host/db/fields.h"

#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

// The legacy providers' type numbers, for pages that branch on Field.Type.
int32_t adoType(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Boolean:
      return 11;  // adBoolean
    case ColumnKind::Date:
      return 7;  // adDate
    case ColumnKind::Integer:
      return 3;  // adInteger
    case ColumnKind::Real:
      return 5;  // adDouble
    case ColumnKind::Text:
      return 203;  // adLongVarWChar
    default:
      return 12;  // adVariant
  }
}

}  // namespace

int fieldIndexOf(Recordset& recordset, const Variant& key) {
  if (key.isNumeric()) {
    const int32_t i = rt::CLng(key);
    if (i < 0 || i >= recordset.fieldCount()) throw ScriptError(err::ItemNotFound);
    return i;
  }
  return recordset.requireColumn(rt::CStr(key));
}

Variant Fields::invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) {
  static const MemberTable<Fields> table =
      MemberTable<Fields>()
          .property(
              u"Count", [](Fields& f, Args&) { return Variant(f.recordset_->fieldCount()); },
              nullptr)
          .method(u"Item", [](Fields& f, Args& a) {
            a.require(1);
            const int i = fieldIndexOf(*f.recordset_, a[0]);
            return Variant(ObjectPtr(std::make_shared<Field>(f.recordset_, i)));
          });
  return table.invoke(*this, name.empty() ? u"Item" : name, kind, args);
}

Variant Field::invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) {
  static const MemberTable<Field> table =
      MemberTable<Field>()
          .property(
              u"Name", [](Field& f, Args&) { return Variant(f.recordset_->fieldName(f.index_)); },
              nullptr)
          .property(
              u"Value", [](Field& f, Args&) { return f.recordset_->field(f.index_); },
              [](Field& f, Args& a) {
                a.require(1);
                f.recordset_->setField(f.index_, a[a.size() - 1]);
                return Variant();
              })
          .property(
              u"Type",
              [](Field& f, Args&) { return Variant(adoType(f.recordset_->fieldKind(f.index_))); },
              nullptr);
  return table.invoke(*this, name.empty() ? u"Value" : name, kind, args);
}

}  // namespace vaxor::db
