/*
 * Exposes the page fragments as named methods: path bars, previous, next and related articles,
 * search, option lists, messages, editor checks, friend links and class menus. It also adds
 * read-only properties for the last built menu text, and read-write FoundErr and ErrMsg. Each
 * method reaches one member of the Fragments part; those that write to the response return an
 * empty Variant, while the purview check, article links and class bars return their result.
 * FoundErr and ErrMsg live on the Frame rather than on Fragments, so every subsystem holding that
 * Frame sees the same values.
 */
#include "component/members.h"
#include "component/parts.h"
#include "host/runtime.h"

namespace vaxor::component {
namespace {

// Every method in this file goes through here, so the first such call on a component object builds
// all of its subsystem parts.
fragments::Fragments& of(Zolcode4& z) {
  return z.parts().fragments;
}

}  // namespace

void addFragmentMembers(ComponentMembers& table) {
  table
      .method(u"Zolt_ShowPath", 6,
              [](Zolcode4& z, Args& a) {
                // The first two path arguments are writable slots; the last four are read as
                // values.
                of(z).path.Zolt_ShowPath(a.ref(0), a.ref(1), a[2], a[3], a[4], a[5]);
                return Variant();
              })
      .method(u"Zolt_ShowPath2", 3,
              [](Zolcode4& z, Args& a) {
                of(z).path.Zolt_ShowPath2(a[0], a[1], a[2]);
                return Variant();
              })
      .method(u"Zolt_Admin_ShowPath", 9,
              [](Zolcode4& z, Args& a) {
                of(z).path.Zolt_Admin_ShowPath(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7],
                                               a[8]);
                return Variant();
              })
      .method(u"Zolt_ShowPrevArticle", 3,
              [](Zolcode4& z, Args& a) {
                return of(z).articles.Zolt_ShowPrevArticle(a[0], a[1], a[2]);
              })
      .method(u"Zolt_ShowNextArticle", 3,
              [](Zolcode4& z, Args& a) {
                return of(z).articles.Zolt_ShowNextArticle(a[0], a[1], a[2]);
              })
      .method(u"Zolt_Relation", 4,
              [](Zolcode4& z, Args& a) {
                // Only the first argument of Zolt_Relation is a writable slot; the other three are
                // read as values.
                of(z).articles.Zolt_Relation(a.ref(0), a[1], a[2], a[3]);
                return Variant();
              })
      .method(u"Zolt_ShowSearch", 3,
              [](Zolcode4& z, Args& a) {
                // The first and third search arguments are writable slots and the second is a
                // value.
                of(z).search.Zolt_ShowSearch(a.ref(0), a[1], a.ref(2));
                return Variant();
              })
      .method(u"Zolt_ShowSearchForm", 2,
              [](Zolcode4& z, Args& a) {
                of(z).search.Zolt_ShowSearchForm(a[0], a.ref(1));
                return Variant();
              })
      .method(u"Zolt_ShowClass_Option", 2,
              [](Zolcode4& z, Args& a) {
                of(z).options.Zolt_ShowClass_Option(a[0], a[1]);
                return Variant();
              })
      .method(u"Zolt_ShowSpecial_Option", 2,
              [](Zolcode4& z, Args& a) {
                of(z).options.Zolt_ShowSpecial_Option(a[0], a[1]);
                return Variant();
              })
      .method(u"Zolt_ShowLayout_Option", 2,
              [](Zolcode4& z, Args& a) {
                of(z).options.Zolt_ShowLayout_Option(a[0], a[1]);
                return Variant();
              })
      .method(u"Zolt_ShowLayout_Select", 1,
              [](Zolcode4& z, Args& a) {
                of(z).options.Zolt_ShowLayout_Select(a[0]);
                return Variant();
              })
      .method(u"Zolt_WriteErrMsg", 1,
              [](Zolcode4& z, Args& a) {
                of(z).messages.Zolt_WriteErrMsg(a[0]);
                return Variant();
              })
      .method(u"Zolt_WriteSuccessMsg", 1,
              [](Zolcode4& z, Args& a) {
                of(z).messages.Zolt_WriteSuccessMsg(a[0]);
                return Variant();
              })
      .method(u"Zolf_CheckClassPurview", 2,
              [](Zolcode4& z, Args& a) { return of(z).editors.Zolf_CheckClassPurview(a[0], a[1]); })
      .method(u"Zolt_AddMaster", 1,
              [](Zolcode4& z, Args& a) {
                of(z).editors.Zolt_AddMaster(a.ref(0));
                return Variant();
              })
      .method(u"Zolt_ShowFriendSite", 5,
              [](Zolcode4& z, Args& a) {
                // The four leading friend-site arguments are writable slots and the fifth is read
                // as a value.
                of(z).friendLinks.Zolt_ShowFriendSite(a.ref(0), a.ref(1), a.ref(2), a.ref(3), a[4]);
                return Variant();
              })
      .method(u"Zolt_Admin_ShowRootClass", 0,
              [](Zolcode4& z, Args&) {
                // Both admin menu methods run on the one adminMenus object, so the fields they
                // record persist across calls on the same component object.
                of(z).adminMenus.Zolt_Admin_ShowRootClass();
                return Variant();
              })
      .method(u"Zolt_ShowChild", 1,
              [](Zolcode4& z, Args& a) {
                of(z).adminMenus.Zolt_ShowChild(a[0]);
                return Variant();
              })
      .method(u"Zolt_ShowRootClass", 0,
              [](Zolcode4& z, Args&) { return of(z).classBars.Zolt_ShowRootClass(); })
      .method(u"Zolt_ShowRootClass_Menu", 1,
              [](Zolcode4& z, Args& a) { return of(z).classBars.Zolt_ShowRootClass_Menu(a[0]); })
      .method(u"Zolt_MenuJS", 1,
              [](Zolcode4& z, Args& a) { return of(z).menuScript.Zolt_MenuJS(a[0]); });

  // The menus return their text; it also stays readable until the next call builds it again.
  table.property(
      u"strRootClass", [](Zolcode4& z, Args&) { return Variant(of(z).classBars.rootClassBar()); },
      nullptr);
  // With nullptr in place of a setter, the page has no way to write these menu properties.
  table.property(
      u"strRootClassMenu",
      [](Zolcode4& z, Args&) { return Variant(of(z).classBars.rootClassMenu()); }, nullptr);
  table.property(
      u"strMenuJS", [](Zolcode4& z, Args&) { return Variant(of(z).menuScript.script()); }, nullptr);

  // The pending error state that Zolt_AddMaster leaves for its page.
  table.property(
      u"FoundErr", [](Zolcode4& z, Args&) { return Variant(z.frame().FoundErr); },
      [](Zolcode4& z, Args& a) {
        // rt::CBool converts whatever the page assigns, so a number or string is stored as a
        // boolean.
        z.frame().FoundErr = rt::CBool(a.newValue());
        return Variant();
      });
  table.property(
      u"ErrMsg", [](Zolcode4& z, Args&) { return Variant(z.frame().ErrMsg); },
      [](Zolcode4& z, Args& a) {
        // The assigned value is stored as text by rt::text, so a number written here reads back as
        // its text form.
        z.frame().ErrMsg = rt::text(a.newValue());
        return Variant();
      });
}

}  // namespace vaxor::component
