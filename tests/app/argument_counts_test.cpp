// Calls by name with a wrong number of arguments: every member of every object a page can reach
// answers one argument too few and one too many with error 450, before any of it runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dispatch.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "tests/support/site_fixture.h"

namespace vaxor {
namespace {

using test::SiteFixture;

// Invokes `name` as a method; any exception from the object reaches the caller, which is why the
// setup below wraps only the query that is meant to fail.
Variant call(const ObjectPtr& object, std::u16string_view name, std::vector<Variant> args = {}) {
  return object->invoke(name, CallKind::Method, args);
}

// A non-object value is recorded as a non-fatal failure, and the code still goes on to
// `value.object()`.
ObjectPtr objectOf(const Variant& value) {
  EXPECT_TRUE(value.isObject());
  return value.object();
}

// Every creatable class, the page's own objects and the objects that members hand out.
std::vector<ObjectPtr> reachableObjects(SiteFixture& site) {
  std::vector<ObjectPtr> objects;
  ScriptingContext& context = site.page().context();
  // Starts with one instance of every prog id the factory can create, then adds the page's five
  // intrinsic objects.
  for (const std::u16string& id : site.factory().progIds()) {
    objects.push_back(site.factory().create(id, context));
  }
  objects.insert(objects.end(), {context.server, context.request, context.response, context.session,
                                 context.application});

  // Opens `site.db` and queries Config, so that the recordset's Fields collection and its first
  // Field can be collected.
  ObjectPtr connection = site.factory().create(u"ADODB.Connection", context);
  call(connection, u"Open", {Variant(u"Driver=SQLite;Database=site.db")});
  ObjectPtr recordset = objectOf(call(connection, u"Execute", {Variant(u"select * from Config")}));
  ObjectPtr fields = objectOf(call(recordset, u"Fields"));
  objects.insert(objects.end(), {fields, objectOf(call(fields, u"Item", {Variant(0)}))});
  // The query on a missing table is expected to throw; catching it leaves an entry in
  // `connection.Errors`, so `Errors.Item(0)` has an object to return.
  try {
    call(connection, u"Execute", {Variant(u"select * from NoSuchTable")});
  } catch (const ScriptError&) {
  }
  ObjectPtr errors = objectOf(call(connection, u"Errors"));
  objects.insert(objects.end(), {errors, objectOf(call(errors, u"Item", {Variant(0)}))});

  ObjectPtr regexp = site.factory().create(u"VBScript.RegExp", context);
  std::vector<Variant> pattern{Variant(u"(a)")};
  // Pattern is set through a property put, so Execute on "a" gives one match with one group; that
  // is how Matches, Match and SubMatches are reached.
  regexp->invoke(u"Pattern", CallKind::PropertyPut, pattern);
  ObjectPtr matches = objectOf(call(regexp, u"Execute", {Variant(u"a")}));
  ObjectPtr match = objectOf(call(matches, u"Item", {Variant(0)}));
  objects.insert(objects.end(), {matches, match, objectOf(call(match, u"SubMatches"))});
  return objects;
}

// The error number of a call with `count` arguments; 0 when it did not fail.
int32_t failureOf(const ObjectPtr& object, const std::u16string& name, CallKind kind,
                  std::size_t count) {
  // Every argument is the string "1"; only the count matters.
  std::vector<Variant> args(count, Variant(u"1"));
  try {
    object->invoke(name, kind, args);
  } catch (const ScriptError& e) {
    return e.number();
  } catch (const PageEnded&) {
  }
  return 0;
}

// A method member is tried with one argument fewer than required (only if some are required) and
// one more than `most()`, both as a call and as a read. For example, required 1 and most 2 gives
// counts of 0 and 3. A writable member is checked against `putArity()`, and any other member must
// refuse a write.
TEST(ArgumentCounts, EveryMemberRefusesOneTooFewAndOneTooMany) {
  SiteFixture site;
  std::size_t checked = 0;
  for (const ObjectPtr& object : reachableObjects(site)) {
    const std::string cls = toUtf8(object->progId());
    for (const MemberDirectory::Member* m : object->members().all()) {
      const std::string where = cls + "." + toUtf8(m->name);
      if (m->call) {
        if (m->arity.required > 0) {
          EXPECT_EQ(failureOf(object, m->name, CallKind::Method, m->arity.required - 1), 450)
              << where << " with one argument too few";
        }
        EXPECT_EQ(failureOf(object, m->name, CallKind::Method, m->arity.most() + 1), 450)
            << where << " with one argument too many";
        EXPECT_EQ(failureOf(object, m->name, CallKind::PropertyGet, m->arity.most() + 1), 450)
            << where << " read with one argument too many";
      }
      if (m->put) {
        EXPECT_EQ(failureOf(object, m->name, CallKind::PropertyPut, m->putArity().required - 1),
                  450)
            << where << " written without its value";
        EXPECT_EQ(failureOf(object, m->name, CallKind::PropertyPut, m->putArity().most() + 1), 450)
            << where << " written with one argument too many";
      } else {
        EXPECT_EQ(failureOf(object, m->name, CallKind::PropertyPut, m->arity.most() + 1), 450)
            << where << " cannot be written";
      }
      ++checked;
    }
  }
  // Guards against the loops passing with nothing to check if fewer objects or members came back.
  EXPECT_GT(checked, 200u);
}

TEST(ArgumentCounts, TheComponentsCallsByName) {
  SiteFixture site;
  // Optional arguments may be left out; the required ones may not, nor may more be added.
  site.dir().write("www/manage/log.txt", "");
  EXPECT_NO_THROW(site.call(u"Log"));
  EXPECT_NO_THROW(site.call(u"Zolf_makefilename", {Variant(u"2008-5-3 7:04:09")}));
  // Throws away the output of the two good calls, so the final check sees only what the refused
  // calls wrote.
  site.takeResponse();
  // Counts 1 and 4 must both be refused with 450 and the standard description.
  for (std::size_t count : {std::size_t{1}, std::size_t{4}}) {
    std::vector<Variant> args(count, Variant(u"abc"));
    try {
      site.call(u"Zolf_gotTopic", args);
      ADD_FAILURE() << "Zolf_gotTopic ran with " << count << " arguments";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.number(), 450);
      EXPECT_EQ(toUtf8(e.description()),
                "Wrong number of arguments or invalid property assignment");
    }
  }
  // An empty response shows that the refused calls wrote nothing before failing.
  EXPECT_TRUE(site.takeResponse().empty());
}

}  // namespace
}  // namespace vaxor
