#pragma once
// Calls by name: every object a page can create answers methods and properties by name, ignoring
// ASCII case, with its arguments passed by reference so that written-back values reach the caller.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/script_error.h"
#include "host/variant.h"

namespace vaxor {

enum class CallKind { Method, PropertyGet, PropertyPut };

class Dispatch : public std::enable_shared_from_this<Dispatch> {
 public:
  virtual ~Dispatch() = default;
  // The programmatic identifier of the object's class, as pages name it ("Scripting.Dictionary").
  virtual std::u16string_view progId() const = 0;
  // Invoke a member. As in the legacy runtime, a method without arguments and a property read are
  // the same call. For PropertyPut, `args` holds any index arguments followed by the new value.
  // An unknown name is ScriptError 438.
  virtual Variant invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) = 0;
};

// The arguments of one call. Missing trailing arguments read as their defaults; a written-back
// argument that the caller did not pass is written into a scratch value and dropped.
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
  // ScriptError 450 unless at least `n` arguments were passed.
  void require(std::size_t n) const;
  std::span<Variant> all() const { return args_; }

 private:
  std::span<Variant> args_;
  Variant scratch_;
  static inline const Variant empty_{};
};

// Lower-cases ASCII letters only, the way member and key names are compared.
std::u16string asciiLower(std::u16string_view s);

// A table of members for a class T, built once and shared by all objects of the class.
//   static const MemberTable<Dictionary> table = MemberTable<Dictionary>()
//       .method(u"Add", [](Dictionary& d, Args& a) { ... return Variant(); })
//       .property(u"Count", [](Dictionary& d, Args&) { ... }, nullptr);
template <class T>
class MemberTable {
 public:
  using Fn = std::function<Variant(T&, Args&)>;

  MemberTable&& method(std::u16string_view name, Fn fn) && {
    members_[asciiLower(name)].call = std::move(fn);
    return std::move(*this);
  }
  // A property read (also reachable as a method call) and an optional write; the write receives
  // the new value as the last argument.
  MemberTable&& property(std::u16string_view name, Fn get, Fn put) && {
    auto& m = members_[asciiLower(name)];
    m.call = std::move(get);
    m.put = std::move(put);
    return std::move(*this);
  }
  MemberTable& method(std::u16string_view name, Fn fn) & {
    members_[asciiLower(name)].call = std::move(fn);
    return *this;
  }
  MemberTable& property(std::u16string_view name, Fn get, Fn put) & {
    auto& m = members_[asciiLower(name)];
    m.call = std::move(get);
    m.put = std::move(put);
    return *this;
  }

  bool has(std::u16string_view name) const { return members_.contains(asciiLower(name)); }

  Variant invoke(T& self, std::u16string_view name, CallKind kind,
                 std::span<Variant> args) const {
    auto it = members_.find(asciiLower(name));
    if (it == members_.end()) throw ScriptError(err::NoSuchMember);
    Args a(args);
    if (kind == CallKind::PropertyPut) {
      if (!it->second.put) throw ScriptError(err::WrongArgCount);
      it->second.put(self, a);
      return Variant();
    }
    if (!it->second.call) throw ScriptError(err::NoSuchMember);
    return it->second.call(self, a);
  }

 private:
  struct Member {
    Fn call;
    Fn put;
  };
  std::unordered_map<std::u16string, Member> members_;
};

// Convenience: invoke a member of any value, failing with 424 when it holds no object.
Variant invokeMember(const Variant& target, std::u16string_view name, CallKind kind,
                     std::span<Variant> args);

}  // namespace vaxor
