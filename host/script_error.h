#pragma once
// Failures carry the legacy runtime's error number and description, so that the failure
// convention can report them exactly as the system always did.

#include <cstdint>
#include <source_location>
#include <stdexcept>
#include <string>

namespace vaxor {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// clang 14 (the fuzzing build) has no std::source_location with the standard library of gcc, but
// it has the builtin that std::source_location rests on.
class SourceLocation {
 public:
  static constexpr SourceLocation current(uint_least32_t line = __builtin_LINE()) noexcept {
    SourceLocation where;
    where.line_ = line;
    return where;
  }
  constexpr uint_least32_t line() const noexcept { return line_; }

 private:
  uint_least32_t line_ = 0;
};
#endif

// Error numbers of the runtime and of the platform objects that the system relies on.
namespace err {
inline constexpr int32_t InvalidCall = 5;          // Invalid procedure call or argument
inline constexpr int32_t Overflow = 6;             // Overflow
inline constexpr int32_t OutOfMemory = 7;          // Out of memory
inline constexpr int32_t SubscriptOutOfRange = 9;  // Subscript out of range
inline constexpr int32_t DivisionByZero = 11;      // Division by zero
inline constexpr int32_t TypeMismatch = 13;        // Type mismatch
inline constexpr int32_t OutOfStackSpace = 28;     // Out of stack space
inline constexpr int32_t FileNotFound = 53;        // File not found
inline constexpr int32_t FileAlreadyExists = 58;   // File already exists
inline constexpr int32_t PermissionDenied = 70;    // Permission denied
inline constexpr int32_t PathNotFound = 76;        // Path not found
inline constexpr int32_t InvalidUseOfNull = 94;    // Invalid use of Null
inline constexpr int32_t ObjectRequired = 424;     // Object required
inline constexpr int32_t CannotCreateObject = 429; // ActiveX component can't create object
inline constexpr int32_t NoSuchMember = 438;       // Object doesn't support this property or method
inline constexpr int32_t WrongArgCount = 450;      // Wrong number of arguments or invalid property assignment
inline constexpr int32_t KeyExists = 457;          // This key is already associated with an element of this collection
inline constexpr int32_t RegexSyntax = 5017;       // Syntax error in regular expression
inline constexpr int32_t PassThrough = -19691969;  // raised after a routine showed its own message
inline constexpr int32_t HostFailure = -2147467259;  // the host's unspecified failure (E_FAIL)
inline constexpr int32_t DbError = -2147217900;    // the provider's error for a failing statement
inline constexpr int32_t NoCurrentRecord = 3021;   // Either BOF or EOF is True ...
inline constexpr int32_t ItemNotFound = 3265;      // Item cannot be found in the collection ...
inline constexpr int32_t ObjectClosed = 3704;      // Operation is not allowed when the object is closed.
inline constexpr int32_t ProviderNotFound = 3706;  // Provider cannot be found ...
}  // namespace err

// The runtime's own description of a standard error number ("Type mismatch" for 13), or "" when
// the number has none.
std::u16string standardDescription(int32_t number);

class ScriptError : public std::runtime_error {
 public:
  // A standard error with the runtime's own description.
  explicit ScriptError(int32_t number,
                       SourceLocation where = SourceLocation::current());
  ScriptError(int32_t number, std::u16string description,
              SourceLocation where = SourceLocation::current());

  int32_t number() const { return number_; }
  const std::u16string& description() const { return description_; }
  // Source line of the failing statement, for the " LINE #" part of failure reports.
  uint32_t line() const { return line_; }

  // What only the event log may see besides the description: the statement a failing database
  // call ran, for instance. Pages never show it.
  const std::u16string& detail() const { return detail_; }
  ScriptError&& withDetail(std::u16string detail) && {
    detail_ = std::move(detail);
    return std::move(*this);
  }
  // A failure of the database itself (the engine, the file, the connection): the text built from
  // it is not to be trusted.
  bool fromDatabase() const { return fromDatabase_; }
  ScriptError&& ofDatabase() && {
    fromDatabase_ = true;
    return std::move(*this);
  }

 private:
  int32_t number_;
  std::u16string description_;
  uint32_t line_;
  std::u16string detail_;
  bool fromDatabase_ = false;
};

// Response.End: stops the whole page. No failure handler catches it; the host does, at the page
// boundary. Deliberately not derived from ScriptError or std::exception's failure family.
class PageEnded {};

}  // namespace vaxor
