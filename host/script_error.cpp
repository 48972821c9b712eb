/*
 * Gives standard error numbers their runtime descriptions and builds ScriptError from a number, a
 * description and the calling line. The one-argument constructor looks up the description and
 * hands it to the full constructor. That constructor passes the UTF-8 form to std::runtime_error
 * for what() and keeps the UTF-16 text and the line for failure reports.
 */
#include "host/script_error.h"

#include "host/encoding.h"

namespace vaxor {

std::u16string standardDescription(int32_t number) {
  // Numbers with no case here, such as PassThrough, HostFailure, DbError and ProviderNotFound,
  // fall to the empty default.
  switch (number) {
    case err::InvalidCall: return u"Invalid procedure call or argument";
    case err::Overflow: return u"Overflow";
    case err::OutOfMemory: return u"Out of memory";
    case err::SubscriptOutOfRange: return u"Subscript out of range";
    case err::DivisionByZero: return u"Division by zero";
    case err::TypeMismatch: return u"Type mismatch";
    case err::OutOfStackSpace:
      return u"Out of stack space";
    case err::FileNotFound: return u"File not found";
    case err::FileAlreadyExists: return u"File already exists";
    case err::PermissionDenied: return u"Permission denied";
    case err::PathNotFound: return u"Path not found";
    case err::InvalidUseOfNull: return u"Invalid use of Null";
    case err::ObjectRequired: return u"Object required";
    case err::CannotCreateObject: return u"ActiveX component can't create object";
    case err::NoSuchMember: return u"Object doesn't support this property or method";
    case err::WrongArgCount: return u"Wrong number of arguments or invalid property assignment";
    case err::KeyExists: return u"This key is already associated with an element of this collection";
    case err::RegexSyntax: return u"Syntax error in regular expression";
    case err::NoCurrentRecord:
      return u"Either BOF or EOF is True, or the current record has been deleted. Requested "
             u"operation requires a current record.";
    case err::ItemNotFound:
      return u"Item cannot be found in the collection corresponding to the requested name or "
             u"ordinal.";
    case err::ObjectClosed: return u"Operation is not allowed when the object is closed.";
    // An empty description marks a number without a standard text.
    default: return u"";
  }
}

// where defaults at the call site, so the line recorded is that of the throw expression.
ScriptError::ScriptError(int32_t number, SourceLocation where)
    : ScriptError(number, standardDescription(number), where) {}

// The base is initialized before the members, so toUtf8 reads description before it is moved into
// description_.
ScriptError::ScriptError(int32_t number, std::u16string description, SourceLocation where)
    : std::runtime_error(toUtf8(description)),
      number_(number),
      description_(std::move(description)),
      line_(where.line()) {}

}  // namespace vaxor
