// The compiled item template against the template language done the slow way: every tag of
// every placeholder replaced one by one in the documented order, on many generated templates and
// articles, including texts that look like tags.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/runtime.h"
#include "render/article_steps.h"
#include "render/item_template.h"
#include "tests/support/text.h"

namespace vaxor::render {
namespace {

// An article whose placeholder values are fixed texts; argument values show their argument.
class FakeArticle final : public ItemValues {
 public:
  // Item type that reference() compares with a typed tag's type; the default 1 matches none of the
  // typed tags, which use 2, 4, 5 and 6.
  int32_t type = 1;
  // Texts by field number; both value methods index with operator[], so a field never set reads as
  // an empty text (and gets inserted into the map).
  std::map<int, std::u16string> texts;

  int32_t itemType() override { return type; }
  // Argument "0" gives the bare text; any other argument is appended in braces, e.g. text "摘要"
  // with argument "T" gives "摘要{T}", so a test can see which argument reached the article.
  std::u16string argumentValue(int field, std::u16string_view argument) override {
    if (argument == u"0") return texts[field];
    return texts[field] + u"{" + std::u16string(argument) + u"}";
  }
  std::u16string simpleValue(int field) override { return texts[field]; }
};

// ---- The reference: the documented order, restated here, done tag by tag.
struct ReferenceTag {
  // Chooses how reference() applies the entry: Argument goes through referenceArgument, Entities
  // turns the bracket entities back into brackets, Simple is a replace-all of the whole pattern.
  enum Kind { Argument, Entities, Simple } kind;
  // For Argument entries the pattern is the opening up to the comma; for Simple entries it is the
  // whole tag. Error is the text a malformed argument tag becomes.
  std::u16string pattern, error;
  int field = 0;
  // Zero applies the tag to every article; any other value applies it only to articles of that
  // item type.
  int32_t type = 0;
};

// The steps run in this order: eleven argument tags, then the entity step, then six untyped simple
// tags, then the typed ones. Each step sees what earlier steps wrote, so a value holding a later
// tag gets expanded while one holding its own or an earlier tag stays as text.
std::vector<ReferenceTag> referenceOrder() {
  using R = ReferenceTag;
  std::vector<R> order = {
      {R::Argument, u"[ShowTitle,", u"无效的ShowTitle标签", kTitleField},
      {R::Argument, u"[ShowSummary,", u"无效的ShowSummary标签", kSummaryField},
      {R::Argument, u"[ShowSubTitle,", u"无效的 ShowSubTitle 标签", kSubTitleField},
      {R::Argument, u"[ShowImg,", u"无效的ShowImg标签", kImageField},
      {R::Argument, u"[ShowAutoThumb,", u"无效的 ShowAutoThumb 标签", kAutoThumbField},
      {R::Argument, u"[ShowIncludePic,", u"无效的ShowIncludePic标签", kIncludePicField},
      {R::Argument, u"[ShowHot,", u"无效的ShowHot标签", kHotField},
      {R::Argument, u"[ShowClassName,", u"无效的ShowClassName标签", kClassNameField},
      {R::Argument, u"[ShowUpdateTime,", u"无效的ShowUpdateTime标签", kUpdateTimeField},
      {R::Argument, u"[ShowContent,", u"无效的ShowContent标签", kContentField},
      {R::Argument, u"[ShowAutoSummary,", u"无效的 ShowAutoSummary 标签", kAutoSummaryField},
      {R::Entities, u"", u""},
      {R::Simple, u"[ShowAuthor]", u"", kAuthorField},
      {R::Simple, u"[ShowHits]", u"", kHitsField},
      {R::Simple, u"[ShowInfoID]", u"", kInfoIdField},
      {R::Simple, u"[ShowInfoLink]", u"", kInfoLinkField},
      {R::Simple, u"[ShowInfoArr]", u"", kInfoArrField},
      {R::Simple, u"[ShowStars]", u"", kStarsField},
  };
  // Appends a Simple entry that applies only to one item type; all of them come after the untyped
  // tags.
  auto typed = [&](int32_t type, std::u16string pattern, int field) {
    order.push_back({R::Simple, std::move(pattern), u"", field, type});
  };
  // Typed fields are counted from kExtraTextField, e.g. [ShowSoftSize] reads field x + 8 and
  // [ShowHouseType] field x + 0.
  const int x = kExtraTextField;
  typed(2, u"[ShowSoftType]", x + 1);
  typed(2, u"[ShowSoftLanguage]", x + 2);
  typed(2, u"[ShowSoftLc]", x + 3);
  typed(2, u"[ShowSoftSize]", x + 8);
  // The music publisher, movie publisher and house contact tags all read kSourceField.
  typed(4, u"[ShowMusicPublishCom]", kSourceField);
  typed(4, u"[ShowMusicPublishDate]", x + 0);
  typed(4, u"[ShowMusicAuthorIntro]", x + 1);
  typed(5, u"[ShowMovPublishCom]", kSourceField);
  typed(5, u"[ShowMovLanguage]", x + 0);
  typed(5, u"[ShowMovSize]", x + 1);
  typed(5, u"[ShowMovTime]", x + 2);
  typed(6, u"[ShowHouseContact]", kSourceField);
  const char16_t* house[] = {u"[ShowHouseType]",     u"[ShowHouseAddress]", u"[ShowHouseSaleLc]",
                             u"[ShowHouseArea]",     u"[ShowHouseModel]",   u"[ShowHousePriceLow]",
                             u"[ShowHousePriceMid]", u"[ShowHouseBdDate]",  u"[ShowHouseCompDate]",
                             u"[HouseSaleAddress]",  u"[HouseSaleTel]",     u"[HouseSaleFax]",
                             u"[HouseSaleMail]"};
  // The 13 house tags read fields x + 0 to x + 12; generateArticle fills every field below x + 13,
  // so each one has a text.
  for (int i = 0; i < 13; ++i) typed(6, house[i], x + i);
  return order;
}

// Every tag of one argument placeholder, first tag first, every occurrence of a tag at once.
// Text this placeholder inserted is not searched for its opening again (else a title holding a
// title tag would expand without end).
void referenceArgument(std::u16string& item, const ReferenceTag& tag, FakeArticle& article) {
  // Marks which characters this placeholder's values inserted; it is rebuilt alongside item on
  // every rewrite, so the two stay the same length.
  std::vector<bool> inserted(item.size(), false);
  // The search for the next opening resumes at the previous match's start instead of the
  // beginning.
  std::size_t from = 0;
  for (;;) {
    std::size_t start = std::u16string::npos;
    // Only an opening that starts on a character not inserted by this placeholder counts, so a
    // title holding "[ShowTitle,0]" is left as text.
    for (std::size_t i = from; i + tag.pattern.size() <= item.size(); ++i) {
      if (!inserted[i] && item.compare(i, tag.pattern.size(), tag.pattern) == 0) {
        start = i;
        break;
      }
    }
    if (start == std::u16string::npos) return;
    // The tag runs to the first ']' after its opening, which may be one a value inserted; with no
    // ']' left, this placeholder stops.
    const std::size_t close = item.find(u']', start);
    if (close == std::u16string::npos) return;
    // Split on commas, a single argument gives exactly two pieces, and the argument is the second
    // piece without its ']'. "[ShowTitle,a,b]" gives three pieces and becomes the error text.
    const std::u16string found = item.substr(start, close - start + 1);
    const std::vector<std::u16string> pieces = rt::Split(found, u",");
    const std::u16string value =
        pieces.size() == 2
            ? article.argumentValue(tag.field, pieces[1].substr(0, pieces[1].size() - 1))
            : tag.error;
    // Every occurrence of the found tag that starts on a template character is replaced in one
    // sweep, so identical tags all get the first one's value; each inserted character is marked.
    std::u16string out;
    std::vector<bool> outInserted;
    for (std::size_t i = 0; i < item.size();) {
      if (!inserted[i] && item.compare(i, found.size(), found) == 0) {
        out += value;
        outInserted.insert(outInserted.end(), value.size(), true);
        i += found.size();
      } else {
        out += item[i];
        outInserted.push_back(inserted[i]);
        ++i;
      }
    }
    item = out;
    inserted = outInserted;
    // Continues from where this match began, since the replacement may have shortened or
    // lengthened the text after it.
    from = start;
  }
}

// Runs every step of referenceOrder() over the whole item, each on the result of the one before.
std::u16string reference(std::u16string item, FakeArticle& article) {
  for (const ReferenceTag& tag : referenceOrder()) {
    switch (tag.kind) {
      case ReferenceTag::Argument:
        referenceArgument(item, tag, article);
        break;
      case ReferenceTag::Entities:
        // The entity step comes after the argument tags and before the simple ones, so
        // "&#91;ShowAuthor&#93;" becomes a live [ShowAuthor] tag, while an escaped argument tag
        // stays literal.
        item = rt::Replace(item, u"&#91;", u"[");
        item = rt::Replace(item, u"&#93;", u"]");
        break;
      case ReferenceTag::Simple:
        // A typed tag for another item type is skipped and stays in the text.
        if (tag.type != 0 && tag.type != article.type) break;
        // simpleValue is called only when the tag is present in the item.
        if (item.find(tag.pattern) != std::u16string::npos) {
          item = rt::Replace(item, tag.pattern, article.simpleValue(tag.field));
        }
        break;
    }
  }
  return item;
}

// Renders into a string that already holds "kept:" and cuts those 5 characters off afterwards. A
// render that overwrote instead of appending would lose them and fail the comparison.
std::u16string compiled(const std::u16string& text, FakeArticle& article) {
  ItemTemplate itemTemplate(text, articleSteps());
  std::u16string out = u"kept:";
  itemTemplate.render(article, out);
  return out.substr(5);
}

// ---- Generated cases.
const std::vector<std::u16string> kCleanTemplatePieces = {u"<li>",
                                                          u"</li>",
                                                          u"标题",
                                                          u" ",
                                                          u"0",
                                                          u"abc",
                                                          u"<a href='[ShowInfoLink]'>",
                                                          u"[ShowTitle,0]",
                                                          u"[ShowTitle,target=_blank]",
                                                          u"[ShowTitle,a,b]",
                                                          u"[ShowTitle]",
                                                          u"[ShowSummary,0]",
                                                          u"[ShowSubTitle,x]",
                                                          u"[ShowImg,0]",
                                                          u"[ShowAutoThumb,0]",
                                                          u"[ShowIncludePic,有图]",
                                                          u"[ShowHot,热]",
                                                          u"[ShowClassName,0]",
                                                          u"[ShowUpdateTime,y-m-d]",
                                                          u"[ShowContent,20]",
                                                          u"[ShowAutoSummary,0]",
                                                          u"[ShowAuthor]",
                                                          u"[ShowHits]",
                                                          u"[ShowInfoID]",
                                                          u"[ShowInfoArr]",
                                                          u"[ShowStars]",
                                                          u"[ShowSoftType]",
                                                          u"[ShowSoftSize]",
                                                          u"[ShowMusicPublishCom]",
                                                          u"[ShowMovTime]",
                                                          u"[ShowHouseType]",
                                                          u"[HouseSaleMail]",
                                                          u"&#91;更多&#93;",
                                                          u"&#91;ShowAuthor&#93;",
                                                          u"&#91;ShowTitle,0&#93;",
                                                          u"[组图]",
                                                          u"&nbsp;"};
// Fragments that can join with their neighbours, or with values, into tags or entities, e.g. "&#9"
// followed by "1;".
const std::vector<std::u16string> kWildTemplatePieces = {
    u"[ShowTitle,", u"[Show", u"Title,0]",   u"Summary,", u"Author]",
    u"]",           u"[",     u",",          u"&#9",      u"1;",
    u"&",           u"#93;",  u"[HouseSale", u"Tel]",     u"[ShowSummary,[ShowTitle,0]]"};
// Values that hold no tag or fragment that the steps react to.
const std::vector<std::u16string> kCleanValues = {u"",         u"标题一", u"a b",    u"x",
                                                  u"<b>t</b>", u"12",     u"&nbsp;", u"[组图]新闻"};
// Values that contain tags, parts of tags or parts of entities, to test how text inserted by one
// step interacts with later ones.
const std::vector<std::u16string> kWildValues = {u"[ShowSummary,0]",
                                                 u"[ShowAuthor]",
                                                 u"[ShowTitle,0]",
                                                 u"[Show",
                                                 u"Title,0]",
                                                 u"&#91;ShowHits&#93;",
                                                 u"&#9",
                                                 u"1;",
                                                 u"]",
                                                 u"a,b",
                                                 u"&",
                                                 u"[ShowHouseType]",
                                                 u"[HouseSale",
                                                 u"[ShowSoftSize]",
                                                 u"[ShowInfoArr]",
                                                 u"&#91;"};

// Picks one element uniformly; the pool must not be empty.
std::u16string pick(std::mt19937& rng, const std::vector<std::u16string>& pool) {
  return pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
}

// Builds 1 to 14 pieces. In wild mode each piece comes from the wild pool with chance 1 in 3;
// otherwise every piece is clean.
std::u16string generateTemplate(std::mt19937& rng, bool wild) {
  std::u16string text;
  const int pieces = std::uniform_int_distribution<int>(1, 14)(rng);
  for (int i = 0; i < pieces; ++i) {
    const bool wildPiece = wild && std::uniform_int_distribution<int>(0, 2)(rng) == 0;
    text += pick(rng, wildPiece ? kWildTemplatePieces : kCleanTemplatePieces);
  }
  return text;
}

// Types 1 and 9 match no typed tag, so those articles leave every typed tag in place.
FakeArticle generateArticle(std::mt19937& rng, bool wild) {
  FakeArticle article;
  const int32_t types[] = {1, 2, 4, 5, 6, 9};
  article.type = types[std::uniform_int_distribution<int>(0, 5)(rng)];
  // Fills every field number below kExtraTextField + 13, covering the last house field.
  for (int field = 0; field < kExtraTextField + 13; ++field) {
    std::u16string text;
    // In wild mode a draw of 1 gives a wild value, 2 gives a clean value followed by a wild one,
    // and 0 or 3 gives a clean value; without wild mode every value is clean.
    switch (wild ? std::uniform_int_distribution<int>(0, 3)(rng) : 0) {
      case 1:
        text = pick(rng, kWildValues);
        break;
      case 2:
        text = pick(rng, kCleanValues) + pick(rng, kWildValues);
        break;
      default:
        text = pick(rng, kCleanValues);
    }
    article.texts[field] = text;
  }
  return article;
}

TEST(ItemTemplate, AgreesWithTheTagByTagOrderOnGeneratedCases) {
  // A fixed seed makes the generated cases the same on every run.
  std::mt19937 rng(20081105);
  int onePassTemplates = 0;
  for (int round = 0; round < 6000; ++round) {
    // Templates are wild on every third round and values on every second, so the six combinations
    // repeat every six rounds.
    const bool wildTemplate = round % 3 == 0;
    const bool wildValues = round % 2 == 0;
    const std::u16string text = generateTemplate(rng, wildTemplate);
    FakeArticle article = generateArticle(rng, wildValues);
    // The two runs get separate copies, because the value methods can add empty entries to the
    // map.
    FakeArticle again = article;
    const std::u16string expected = reference(text, again);
    ASSERT_EQ(test::u8(compiled(text, article)), test::u8(expected))
        << "template: " << test::u8(text) << "\ntype " << article.type;
    // Counts templates that do not need step-by-step rendering.
    if (!ItemTemplate(text, articleSteps()).stepByStepOnly()) ++onePassTemplates;
  }
  // Clean templates are compiled into one pass (the generated wild ones mostly are not).
  EXPECT_GT(onePassTemplates, 3000);
}

// Each case gives one field a value that looks like a tag or an entity piece; both the compiled
// template and the reference must match the expected text written here.
TEST(ItemTemplate, TextsThatLookLikeTagsComeOutAsTheOrderGivesThem) {
  struct Case {
    const char16_t* itemTemplate;
    int field;
    const char16_t* value;
    const char16_t* expected;
  };
  const Case cases[] = {
      // A title that holds a later placeholder's tag shows that placeholder's value.
      {u"<b>[ShowTitle,0]</b>", kTitleField, u"t[ShowSummary,0]", u"<b>t摘要</b>"},
      {u"[ShowTitle,0]", kTitleField, u"by [ShowAuthor]", u"by 作者"},
      {u"[ShowTitle,0]", kTitleField, u"&#91;ShowHits&#93;", u"9"},
      // Its own tag, or an earlier one, stays as it is.
      {u"[ShowTitle,0]|[ShowTitle,0]", kTitleField, u"[ShowTitle,0]",
       u"[ShowTitle,0]|[ShowTitle,0]"},
      {u"[ShowSummary,0]", kSummaryField, u"[ShowTitle,1]", u"[ShowTitle,1]"},
      // A summary that opens a tag the template closes.
      {u"[ShowSummary,0]Author]", kSummaryField, u"[Show", u"作者"},
      {u"[ShowTitle,0]Hits]", kTitleField, u"[Show", u"9"},
      {u"[ShowTitle,0]", kTitleField, u"[ShowHits", u"[ShowHits"},
      // A value after a "[" of the template.
      {u"&#91;[ShowClassName,0]&#93;", kClassNameField, u"ShowHits", u"9"},
      {u"&#91;[ShowClassName,0]&#93;", kClassNameField, u"国内", u"[国内]"},
      // The author after the bracket entities, which the template wrote.
      {u"&#91;ShowAuthor&#93;", kAuthorField, u"A", u"A"},
      {u"&#91;ShowTitle,0&#93;", kTitleField, u"T", u"[ShowTitle,0]"},
      // An entity that a value finishes or keeps apart.
      {u"&#9[ShowTitle,0]1;", kTitleField, u"", u"["},
      {u"&#9[ShowTitle,0]1;", kTitleField, u"x", u"&#9x1;"},
      {u"[ShowTitle,0]#93;", kTitleField, u"&", u"]"},
      // A tag whose argument is another tag's value.
      {u"[ShowSummary,[ShowTitle,0]]", kTitleField, u"T", u"摘要{T}"},
  };
  for (const Case& c : cases) {
    FakeArticle article;
    // Base texts for the fields the cases read; the case's own field is then overwritten.
    article.texts = {{kTitleField, u"标题"},
                     {kSummaryField, u"摘要"},
                     {kAuthorField, u"作者"},
                     {kHitsField, u"9"}};
    article.texts[c.field] = c.value;
    FakeArticle again = article;
    // Each case is checked against both the compiled template and the reference, so a mistake in
    // the reference cannot hide one in the compiled template.
    EXPECT_EQ(test::u8(compiled(c.itemTemplate, article)), test::u8(c.expected))
        << test::u8(c.itemTemplate);
    EXPECT_EQ(test::u8(reference(c.itemTemplate, again)), test::u8(c.expected))
        << test::u8(c.itemTemplate);
  }
}

// The templates in the first loop compile into a single pass; those in the second need
// step-by-step rendering on every item.
TEST(ItemTemplate, OrdinaryTemplatesCompileIntoOnePass) {
  for (const char16_t* text :
       {u"<li>[ShowTitle,target=_blank] [ShowUpdateTime,y-m-d] [ShowHits]</li>",
        u"<a href='[ShowInfoLink]'>[ShowTitle,0]</a>&#91;[ShowClassName,0]&#93;",
        u"[ShowImg,0] [ShowSoftType] [ShowHouseType] [组图]",
        // The value is checked per item: a class named "ShowHits" would make a tag here.
        u"&#91;[ShowClassName,0]&#93; [Show[ShowAuthor]Hits]"}) {
    EXPECT_FALSE(ItemTemplate(text, articleSteps()).stepByStepOnly()) << test::u8(text);
  }
  // Values could complete these tags: every item goes step by step.
  for (const char16_t* text : {u"[ShowSummary,[ShowTitle,0]]", u"[Show[ShowAuthor][ShowStars]Hits]",
                               u"&#9[ShowTitle,0]1;"}) {
    EXPECT_TRUE(ItemTemplate(text, articleSteps()).stepByStepOnly()) << test::u8(text);
  }
}

}  // namespace
}  // namespace vaxor::render
