/*
 * Resolves calls by name against a member map keyed by ASCII-lower-cased names, then checks the
 * call kind and argument count before running the member. invokeMember is the entry point for a
 * Variant target and delegates to the object's own invoke.
 */
#include "host/dispatch.h"

namespace vaxor {

std::u16string asciiLower(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) {
    // Only A to Z change; every other unit, including non-ASCII letters, stays as it is.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  }
  return out;
}

MemberDirectory::Member& MemberDirectory::add(std::u16string_view name) {
  // A name that differs only in case reaches the same entry, and the stored spelling becomes the
  // latest one given.
  Member& m = members_[asciiLower(name)];
  m.name = name;
  return m;
}

void MemberDirectory::setDefault(std::u16string_view name) {
  default_ = asciiLower(name);
}

const MemberDirectory::Member* MemberDirectory::find(std::u16string_view name) const {
  // An empty name looks up the default; with no default set, that becomes a lookup of the empty
  // key.
  auto it = members_.find(name.empty() ? default_ : asciiLower(name));
  return it == members_.end() ? nullptr : &it->second;
}

bool MemberDirectory::has(std::u16string_view name) const {
  return find(name) != nullptr;
}

std::vector<const MemberDirectory::Member*> MemberDirectory::all() const {
  std::vector<const Member*> out;
  out.reserve(members_.size());
  for (const auto& [key, member] : members_) out.push_back(&member);
  return out;
}

Variant MemberDirectory::invoke(Dispatch& self, std::u16string_view name, CallKind kind,
                                std::span<Variant> args) const {
  const Member* m = find(name);
  if (!m) throw ScriptError(err::NoSuchMember);
  Args a(args);
  if (kind == CallKind::PropertyPut) {
    // A write needs one argument more than a read, so an indexed property with Arity 1 accepts
    // exactly two arguments on PropertyPut.
    if (!m->put || !m->putArity().accepts(args.size())) throw ScriptError(err::WrongArgCount);
    m->put(self, a);
    return Variant();
  }
  if (!m->call) throw ScriptError(err::NoSuchMember);
  if (!m->arity.accepts(args.size())) throw ScriptError(err::WrongArgCount);
  return m->call(self, a);
}

Variant invokeMember(const Variant& target, std::u16string_view name, CallKind kind,
                     std::span<Variant> args) {
  if (!target.isObject() || !target.object()) throw ScriptError(err::ObjectRequired);
  return target.object()->invoke(name, kind, args);
}

}  // namespace vaxor
