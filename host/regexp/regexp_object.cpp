#include "host/regexp/regexp_object.h"

#include "host/regexp/argument.h"
#include "host/regexp/match_objects.h"
#include "host/regexp/regexp.h"

namespace vaxor {
namespace {

class RegExpObject : public Dispatch {
 public:
  std::u16string_view progId() const override { return u"VBScript.RegExp"; }

  Variant invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) override {
    static const MemberTable<RegExpObject> table = [] {
      MemberTable<RegExpObject> t;
      t.property(
          u"Pattern", [](RegExpObject& self, Args&) { return Variant(self.source_); },
          [](RegExpObject& self, Args& a) {
            self.source_ = regex::textArgument(newValue(a));
            self.compiled_.reset();
            return Variant();
          });
      flag(t, u"IgnoreCase", &regex::Flags::ignoreCase);
      flag(t, u"Global", &regex::Flags::global);
      flag(t, u"MultiLine", &regex::Flags::multiLine);
      t.method(u"Test", [](RegExpObject& self, Args& a) {
        a.require(1);
        return Variant(self.pattern().test(regex::textArgument(a[0])));
      });
      t.method(u"Replace", [](RegExpObject& self, Args& a) {
        a.require(2);
        return Variant(
            self.pattern().replace(regex::textArgument(a[0]), regex::textArgument(a[1])));
      });
      t.method(u"Execute", [](RegExpObject& self, Args& a) {
        a.require(1);
        return Variant(makeMatchCollection(self.pattern().execute(regex::textArgument(a[0]))));
      });
      return t;
    }();
    return table.invoke(*this, name, kind, args);
  }

 private:
  static const Variant& newValue(Args& a) {
    a.require(1);
    return a[a.size() - 1];
  }

  static void flag(MemberTable<RegExpObject>& t, std::u16string_view name,
                   bool regex::Flags::*member) {
    t.property(
        name, [member](RegExpObject& self, Args&) { return Variant(self.flags_.*member); },
        [member](RegExpObject& self, Args& a) {
          self.flags_.*member = regex::boolArgument(newValue(a));
          self.compiled_.reset();
          return Variant();
        });
  }

  const regex::Pattern& pattern() {
    if (!compiled_) compiled_ = regex::compile(source_, flags_);
    return *compiled_;
  }

  std::u16string source_;
  regex::Flags flags_;
  std::shared_ptr<const regex::Pattern> compiled_;
};

}  // namespace

ObjectPtr makeRegExp() {
  return std::make_shared<RegExpObject>();
}

void registerRegExp(ObjectFactory& factory) {
  factory.add(u"VBScript.RegExp", [](ScriptingContext&) { return makeRegExp(); });
}

}  // namespace vaxor
