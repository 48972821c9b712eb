// The expander against a reference that follows the steps literally: every search from the start
// of the text, every replacement over the whole text, the renderers called by name. On a real
// home page both must give the same bytes.

#include <gtest/gtest.h>

#include <variant>

#include "host/db/recordset.h"
#include "host/runtime.h"
#include "labels/label_file.h"
#include "tests/labels/home_page_site.h"
#include "tests/support/site_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using rt::InStr;
using rt::Mid;
using rt::Replace;
using rt::Split;

// Rewrites one copy of the page text step after step, so the order of the calls in expand is the
// order of the steps.
class LiteralExpander {
 public:
  explicit LiteralExpander(test::SiteFixture& site) : site_(site) {}

  std::u16string expand(std::u16string t) {
    if (InStr(t, u"[ShowSiteMap]") > 0) {
      t = Replace(t, u"[ShowSiteMap]", rt::text(site_.call(u"ShowSiteMap")));
    }
    // The closing tag is searched for after the first opening one. A [/zolt] that only precedes
    // [zolt] ends the loop and stays as text.
    while (InStr(t, u"[zolt]") > 0 && InStr(InStr(t, u"[zolt]") + 1, t, u"[/zolt]") > 0) {
      const int32_t s = InStr(t, u"[zolt]");
      // 7 is the length of "[/zolt]", so the piece runs from the opening tag through the first
      // closing tag.
      const int32_t e = InStr(s + 1, t, u"[/zolt]") + 7;
      const std::u16string piece = Mid(t, s, e - s);
      // Stripping every tag from the piece gives the name, so nested openings fold into it.
      const std::u16string name = Replace(Replace(piece, u"[zolt]", u""), u"[/zolt]", u"");
      t = Replace(t, piece, simpleLabel(name));
    }
    const frame::SiteConfig& c = site_.component().frame().config;
    t = Replace(t, u"[ClassID]", u"0");
    t = Replace(t, u"[CgiPath]", rt::text(c.CgiPath));
    t = Replace(t, u"[SitePath]", rt::text(c.SitePath));
    t = Replace(t, u"[SiteName]", rt::text(c.SiteName));
    t = Replace(t, u"[SiteUrl]", rt::text(c.SiteUrl));
    // Class blocks split on "┆" into template and options. Zolt_AutoJC gets an empty string, 0,
    // the template and the first seven options, and writes its result into classBlockOutput.
    blocks(t, u"[vaxorc]", u"[/vaxorc]", u"┆", [&](const std::u16string&, auto& parts, auto& o) {
      std::vector<Variant> args{Variant(u""), Variant(0), Variant(parts[0])};
      for (int i = 0; i < 7; ++i) args.emplace_back(o[i]);
      site_.call(u"Zolt_AutoJC", args);
      return take(site_.component().frame().classBlockOutput);
    });
    while (InStr(t, u"[vaxoru]") > 0 && InStr(t, u"[/vaxoru]") > 0) {
      const std::u16string piece = pieceOf(t, u"[vaxoru]", u"[/vaxoru]");
      t = Replace(t, piece, Replace(Replace(piece, u"[vaxoru]", u""), u"[/vaxoru]", u""));
    }
    // Replacing "vaxor]" with "vaxcu]" renames both the opening and the closing tag, leaving a
    // paged list for the [vaxcu] pass that follows. The two later passes never rename.
    lists(t, u"[vaxor]", u"[/vaxor]", u"vaxor]", u"vaxcu]", u"Zolt_AutoJS");
    lists(t, u"[vaxorec]", u"[/vaxorec]", u"vaxorec]", u"vaxeccu]", u"Zolt_AutoecJS");
    lists(t, u"[vaxcu]", u"[/vaxcu]", u"", u"", u"Zolt_AutoJS");
    lists(t, u"[vaxeccu]", u"[/vaxeccu]", u"", u"", u"Zolt_AutoecJS");
    return t;
  }

 private:
  // Copies the buffer and then clears it, so each render returns only its own output.
  static std::u16string take(std::u16string& buffer) {
    std::u16string out = buffer;
    buffer.clear();
    return out;
  }

  static std::u16string pieceOf(const std::u16string& t, std::u16string_view open,
                                std::u16string_view close) {
    const int32_t s = InStr(t, open);
    // The piece runs from the first opening tag to the end of the first closing tag; the two are
    // found independently.
    const int32_t e = InStr(t, close) + static_cast<int32_t>(close.size());
    return Mid(t, s, e - s);
  }

  template <class Render>
  void blocks(std::u16string& t, std::u16string_view open, std::u16string_view close,
              std::u16string_view separator, Render render) {
    while (InStr(t, open) > 0 && InStr(t, close) > 0) {
      const std::u16string piece = pieceOf(t, open, close);
      const auto parts = Split(Replace(Replace(piece, open, u""), close, u""), separator);
      const auto options = Split(parts[1], u",");
      t = Replace(t, piece, render(piece, parts, options));
    }
  }

  void lists(std::u16string& t, std::u16string_view open, std::u16string_view close,
             std::u16string_view unpaged, std::u16string_view paged, std::u16string_view method) {
    blocks(t, open, close, u"┊", [&](const std::u16string& piece, auto& parts, auto& o) {
      // An option 5 that is nonzero and not empty marks a paged list, which is only renamed here
      // and rendered in a later pass.
      if (!unpaged.empty() && o[5] != u"0" && !o[5].empty()) return Replace(piece, unpaged, paged);
      std::vector<Variant> args{Variant(u"news"), Variant(u"html"), Variant(0),
                                Variant(t),       Variant(piece),   Variant(parts[0])};
      for (int i = 0; i < 19; ++i) args.emplace_back(o[i]);
      // Zolt_AutoJS gets one more trailing argument than Zolt_AutoecJS, passed as 0.
      if (method == u"Zolt_AutoJS") args.emplace_back(0);
      site_.call(method, args);
      t = rt::text(args[3]);
      return take(site_.component().frame().blockOutput);
    });
  }

  std::u16string simpleLabel(const std::u16string& name) {
    const std::string bytes = test::readFile(
        site_.webRoot() / toUtf8(Replace(u"Templets/Model/" + name + u".xml", u"//", u"/")));
    auto parsed = labels::parseLabelFile(bytes);
    // An empty or unparsable file yields the not-found marker.
    if (bytes.empty() || !std::holds_alternative<labels::LabelFile>(parsed)) {
      return u"[无此简单标签：" + name + u"]";
    }
    const labels::LabelFile& label = std::get<labels::LabelFile>(parsed);
    // An empty CodeType counts as 0, which the switch below returns unchanged.
    const int32_t type = label.CodeType.empty() ? 0 : rt::CLng(Variant(label.CodeType));
    std::u16string css = label.CodeCss;
    // Only type 1 labels that use [ClassName] or [ClassMoreLink] look up their class, so
    // [RootClassName] alone is never filled.
    if (type == 1 && (InStr(css, u"[ClassName]") > 0 || InStr(css, u"[ClassMoreLink]") > 0)) {
      const auto first = Split(label.CodeAttr, u",");
      // The class id is the first comma-separated field of CodeAttr, or 0 when that field is
      // absent or empty.
      const int32_t id = first.empty() || first[0].empty() ? 0 : rt::CLng(Variant(first[0]));
      if (id > 0) {
        db::Recordset cls;
        cls.open(u"select ClassName,LayoutPath,filepath,RootID from ArticleClass where Classid=" +
                     rt::CStr(Variant(id)),
                 site_.component().frame().site());
        const std::u16string layout = rt::text(cls.field(u"LayoutPath"));
        const int32_t dot = rt::InStrRev(layout, u".");
        // The link is SitePath, then the class folder, then "/index." plus the extension after the
        // last dot of LayoutPath, or html when there is no dot. An empty LayoutPath gives an empty
        // link. For "/t/class.htm" and folder "news", the link ends in news/index.htm.
        const std::u16string link = layout.empty()
                                        ? u""
                                        : rt::text(site_.component().frame().config.SitePath) +
                                              rt::text(cls.field(u"filepath")) + u"/index." +
                                              (dot > 0 ? Mid(layout, dot + 1) : u"html");
        db::Recordset root;
        // The root name is that of the lowest ClassID sharing this class's RootID.
        root.open(u"select top 1 ClassName from ArticleClass where RootID=" +
                      rt::CStr(cls.field(u"RootID")) + u" Order By ClassID Asc",
                  site_.component().frame().site());
        css = Replace(css, u"[ClassMoreLink]", link);
        css = Replace(css, u"[ClassName]", rt::text(cls.field(u"ClassName")));
        css = Replace(css, u"[RootClassName]", rt::text(root.field(u"ClassName")));
      } else {
        css = Replace(css, u"[ClassMoreLink]", u"");
      }
    }
    // List types then carry CodeAttr into their closing tag, after the separator their block step
    // splits on.
    switch (type) {
      case 1:
        return Replace(css, u"[/vaxor]", u"┊" + label.CodeAttr + u"[/vaxor]");
      case 11:
        return Replace(css, u"[/vaxorec]", u"┊" + label.CodeAttr + u"[/vaxorec]");
      case 2:
        return Replace(css, u"[/vaxorc]", u"┆" + label.CodeAttr + u"[/vaxorc]");
      default:
        return css;
    }
  }

  test::SiteFixture& site_;
};

TEST(HomePage, TheExpanderGivesTheBytesOfTheLiteralSteps) {
  test::SiteFixture site;
  site.sql(test::homePageRows(600));
  for (const auto& [name, content] : test::homePageLabels()) {
    test::writeLabel(site.webRoot(), name, content, "gb2312");
  }
  const std::u16string page = test::homePageTemplate();
  // The template must encode to at least 40 KiB in gb2312.
  ASSERT_GE(encodeText(page, "gb2312").size(), 40u * 1024);

  std::vector<Variant> args{Variant(page), Variant(u"news"), Variant(u"html"), Variant(0)};
  site.call(u"Zolt_GotList", args);
  const std::u16string expanded = args[0].str();
  const std::u16string reference = LiteralExpander(site).expand(page);
  EXPECT_EQ(site.takeResponse(), u"");
  EXPECT_EQ(expanded, reference);
  // Every label was expanded and every list found articles.
  EXPECT_EQ(expanded.find(u"[zolt]"), std::u16string::npos);
  EXPECT_EQ(expanded.find(u"[vax"), std::u16string::npos);
  EXPECT_NE(expanded.find(u"<div class='box'><h3><a href='/news/world/index.html'>国际新闻</a> "
                          u"(新闻中心)</h3><ul><li>国际新闻 "),
            std::u16string::npos);
  EXPECT_NE(expanded.find(u"￥124 114</div>"), std::u16string::npos);
  EXPECT_NE(expanded.find(u"￥123 [ShowProductUserPrice]</div>"), std::u16string::npos);
}

}  // namespace
}  // namespace vaxor
