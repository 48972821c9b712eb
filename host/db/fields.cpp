/*
 * Serves the Fields collection and Field objects to pages through member tables that are built on
 * first use and shared by every object. A Field holds only its record set and a column index. Each
 * read of Name, Value or Type therefore asks the record set at that moment, and a write to Value
 * goes through Recordset::setField. Fields.Item resolves its key with fieldIndexOf and makes a new
 * Field on each call.
 */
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
    // Other and undeclared kinds report as a variant.
    default:
      return 12;  // adVariant
  }
}

}  // namespace

int fieldIndexOf(Recordset& recordset, const Variant& key) {
  // Numeric keys count from 0: Fields(0) is the first column, and a position equal to fieldCount
  // is not found. Any other key is converted to a string and looked up by name.
  if (key.isNumeric()) {
    const int32_t i = rt::CLng(key);
    if (i < 0 || i >= recordset.fieldCount()) throw ScriptError(err::ItemNotFound);
    return i;
  }
  return recordset.requireColumn(rt::CStr(key));
}

const MemberDirectory& Fields::members() const {
  static const MemberTable<Fields> table =
      MemberTable<Fields>()
          .property(
              u"Count", [](Fields& f, Args&) { return Variant(f.recordset_->fieldCount()); },
              nullptr)
          .method(u"Item", 1,
                  [](Fields& f, Args& a) {
                    // Each call makes a new Field that shares the record set, so two lookups give
                    // separate objects over the same column.
                    const int i = fieldIndexOf(*f.recordset_, a[0]);
                    return Variant(ObjectPtr(std::make_shared<Field>(f.recordset_, i)));
                  })
          .defaultMember(u"Item");
  return table;
}

const MemberDirectory& Field::members() const {
  static const MemberTable<Field> table =
      MemberTable<Field>()
          .property(
              u"Name", [](Field& f, Args&) { return Variant(f.recordset_->fieldName(f.index_)); },
              nullptr)
          .property(
              u"Value", [](Field& f, Args&) { return f.recordset_->field(f.index_); },
              [](Field& f, Args& a) {
                // Assigning Value writes the field of the current row through the record set. The
                // setter itself returns Empty.
                f.recordset_->setField(f.index_, a.newValue());
                return Variant();
              })
          .property(
              u"Type",
              [](Field& f, Args&) { return Variant(adoType(f.recordset_->fieldKind(f.index_))); },
              nullptr)
          .defaultMember(u"Value");
  return table;
}

}  // namespace vaxor::db
