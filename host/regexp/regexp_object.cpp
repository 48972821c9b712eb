/*
 * Holds the Pattern text and three flags. Every setter drops the compiled pattern, and pattern()
 * compiles again through the process-wide cache on the next Test, Replace or Execute. A malformed
 * pattern therefore fails when it is first used, not when it is assigned.
 */
#include "host/regexp/regexp_object.h"

#include "host/regexp/argument.h"
#include "host/regexp/match_objects.h"
#include "host/regexp/regexp.h"

namespace vaxor {
namespace {

class RegExpObject : public Dispatch {
 public:
  std::u16string_view progId() const override { return u"VBScript.RegExp"; }

  const MemberDirectory& members() const override {
    static const MemberTable<RegExpObject> table = [] {
      MemberTable<RegExpObject> t;
      t.property(
          u"Pattern", [](RegExpObject& self, Args&) { return Variant(self.source_); },
          [](RegExpObject& self, Args& a) {
            self.source_ = regex::textArgument(a.newValue());
            // Dropping the compiled pattern makes the next method call compile the new text.
            self.compiled_.reset();
            return Variant();
          });
      flag(t, u"IgnoreCase", &regex::Flags::ignoreCase);
      flag(t, u"Global", &regex::Flags::global);
      flag(t, u"MultiLine", &regex::Flags::multiLine);
      t.method(u"Test", 1, [](RegExpObject& self, Args& a) {
        return Variant(self.pattern().test(regex::textArgument(a[0])));
      });
      t.method(u"Replace", 2, [](RegExpObject& self, Args& a) {
        return Variant(
            self.pattern().replace(regex::textArgument(a[0]), regex::textArgument(a[1])));
      });
      t.method(u"Execute", 1, [](RegExpObject& self, Args& a) {
        return Variant(makeMatchCollection(self.pattern().execute(regex::textArgument(a[0]))));
      });
      return t;
    }();
    return table;
  }

 private:
  // Builds the getter and setter of one flag through a pointer to the Flags member, so the three
  // flags share one definition.
  static void flag(MemberTable<RegExpObject>& t, std::u16string_view name,
                   bool regex::Flags::*member) {
    t.property(
        name, [member](RegExpObject& self, Args&) { return Variant(self.flags_.*member); },
        [member](RegExpObject& self, Args& a) {
          self.flags_.*member = regex::boolArgument(a.newValue());
          self.compiled_.reset();
          return Variant();
        });
  }

  const regex::Pattern& pattern() {
    // Objects with equal text and flags get the same cached Pattern; the shared_ptr keeps it alive
    // even if the cache evicts it.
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
  // Each creation gives a new object with an empty pattern and all flags false.
  factory.add(u"VBScript.RegExp", [](ScriptingContext&) { return makeRegExp(); });
}

}  // namespace vaxor
