#pragma once
// Calls by name: every object a page can create answers methods and properties by name, ignoring
// ASCII case, with its arguments passed by reference so that written-back values reach the caller.
// Every call goes through Dispatch::invoke, which checks the member and the number of arguments
// before anything of the member runs; each class only lists its members (MemberTable).

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/script_error.h"
#include "host/variant.h"

namespace vaxor {

enum class CallKind { Method, PropertyGet, PropertyPut };

// How many arguments a member takes: the first `required` must be passed and up to `optional`
// more may follow. A plain number is a member that takes exactly that many.
struct Arity {
  constexpr Arity(unsigned required, unsigned optional = 0)  // NOLINT: a count reads as an Arity
      : required(required), optional(optional) {}
  unsigned required;
  unsigned optional;
  constexpr unsigned most() const { return required + optional; }
  constexpr bool accepts(std::size_t count) const { return count >= required && count <= most(); }
};

class Args;
class Dispatch;

// The members of one class, as calls by name see them.
class MemberDirectory {
 public:
  using Call = std::function<Variant(Dispatch&, Args&)>;
  struct Member {
    std::u16string name;  // as the class spells it
    Arity arity{0};       // of a call or a read
    Call call;            // empty for a member that can only be written
    // A write takes the same (index) arguments as a read, then the new value.
    Call put;  // empty for a member that cannot be written
    Arity putArity() const { return {arity.required + 1, arity.optional}; }
  };

  MemberDirectory() = default;
  MemberDirectory(const MemberDirectory&) = delete;
  MemberDirectory& operator=(const MemberDirectory&) = delete;
  MemberDirectory(MemberDirectory&&) = default;
  MemberDirectory& operator=(MemberDirectory&&) = default;

  // An unknown name is ScriptError 438; a call with fewer arguments than the member requires or
  // more than it takes, or a write to a member that cannot be written, is 450. An empty name is
  // the class's default member, when it has one.
  Variant invoke(Dispatch& self, std::u16string_view name, CallKind kind,
                 std::span<Variant> args) const;
  bool has(std::u16string_view name) const;
  // Every member, in no particular order.
  std::vector<const Member*> all() const;

 protected:
  Member& add(std::u16string_view name);
  void setDefault(std::u16string_view name);

 private:
  const Member* find(std::u16string_view name) const;

  std::unordered_map<std::u16string, Member> members_;  // by lower-cased name
  std::u16string default_;                              // lower-cased; empty for none
};

class Dispatch : public std::enable_shared_from_this<Dispatch> {
 public:
  virtual ~Dispatch() = default;
  // The programmatic identifier of the object's class, as pages name it ("Scripting.Dictionary").
  virtual std::u16string_view progId() const = 0;
  // The class's members; one table per class, built once.
  virtual const MemberDirectory& members() const = 0;

  // Invokes a member. As in the legacy runtime, a method without arguments and a property read
  // are the same call. For PropertyPut, `args` holds any index arguments followed by the new
  // value. Failures as MemberDirectory::invoke.
  Variant invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) {
    return members().invoke(*this, name, kind, args);
  }
};

// The arguments of one call, whose count the dispatch has checked against the member's Arity.
// Optional arguments that were not passed read as their defaults; a written-back argument that
// the caller did not pass is written into a scratch value and dropped.
class Args {
 public:
  explicit Args(std::span<Variant> args) : args_(args) {}

  std::size_t size() const { return args_.size(); }
  bool has(std::size_t i) const { return i < args_.size(); }
  // The argument, or Empty when not passed.
  const Variant& operator[](std::size_t i) const { return has(i) ? args_[i] : empty_; }
  // The argument, or `fallback` when not passed.
  Variant get(std::size_t i, Variant fallback) const {
    return has(i) ? args_[i] : std::move(fallback);
  }
  // The caller's variable, for in/out arguments.
  Variant& ref(std::size_t i) { return has(i) ? args_[i] : scratch_; }
  // The value of a property write: the last argument.
  const Variant& newValue() const { return args_.back(); }
  std::span<Variant> all() const { return args_; }

 private:
  std::span<Variant> args_;
  Variant scratch_;
  static inline const Variant empty_{};
};

// Lower-cases ASCII letters only, the way member and key names are compared.
std::u16string asciiLower(std::u16string_view s);

// The members of a class T, built once and shared by all objects of the class:
//   static const MemberTable<Dictionary> table = MemberTable<Dictionary>()
//       .method(u"Add", 2, [](Dictionary& d, Args& a) { ... return Variant(); })
//       .property(u"Count", [](Dictionary& d, Args&) { ... }, nullptr);
// A property without index arguments is read with none and written with one; an indexed
// property names the Arity of its index.
template <class T>
class MemberTable : public MemberDirectory {
 public:
  using Fn = std::function<Variant(T&, Args&)>;

  MemberTable& method(std::u16string_view name, Arity arity, Fn fn) & {
    Member& m = add(name);
    m.arity = arity;
    m.call = wrap(std::move(fn));
    return *this;
  }
  MemberTable& property(std::u16string_view name, Arity index, Fn get, Fn put) & {
    Member& m = add(name);
    m.arity = index;
    m.call = wrap(std::move(get));
    m.put = wrap(std::move(put));
    return *this;
  }
  MemberTable& property(std::u16string_view name, Fn get, Fn put) & {
    return property(name, 0, std::move(get), std::move(put));
  }
  // The member that a call without a name reaches (Session("key"), rs("Title")).
  MemberTable& defaultMember(std::u16string_view name) & {
    setDefault(name);
    return *this;
  }

  MemberTable&& method(std::u16string_view name, Arity arity, Fn fn) && {
    return std::move(method(name, arity, std::move(fn)));
  }
  MemberTable&& property(std::u16string_view name, Arity index, Fn get, Fn put) && {
    return std::move(property(name, index, std::move(get), std::move(put)));
  }
  MemberTable&& property(std::u16string_view name, Fn get, Fn put) && {
    return std::move(property(name, 0, std::move(get), std::move(put)));
  }
  MemberTable&& defaultMember(std::u16string_view name) && {
    return std::move(defaultMember(name));
  }

 private:
  static Call wrap(Fn fn) {
    if (!fn) return {};
    return [fn = std::move(fn)](Dispatch& self, Args& a) { return fn(static_cast<T&>(self), a); };
  }
};

// Convenience: invoke a member of any value, failing with 424 when it holds no object.
Variant invokeMember(const Variant& target, std::u16string_view name, CallKind kind,
                     std::span<Variant> args);

}  // namespace vaxor
