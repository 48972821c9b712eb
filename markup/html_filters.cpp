#include "markup/html_filters.h"

#include <span>

#include "host/regexp/regexp.h"
#include "host/runtime.h"
#include "markup/html_scan.h"

namespace vaxor::markup {
namespace {

using html_scan::Scan;

constexpr regex::Flags kCleaning{.ignoreCase = true, .global = true};

// One replacement of a filter. Patterns that a backtracking engine runs in linear time (those
// that begin with a fixed text) go to the regular-expression engine as they are; the tag
// patterns go to the equivalent hand-written scans (markup/html_scan.h).
struct Step {
  enum class By { Scan, Engine };
  By by;
  Scan scan;
  std::u16string_view text;  // the tag name of a scan, or the pattern
  std::u16string_view with;
};

constexpr Step tag(std::u16string_view name) {
  return {Step::By::Scan, Scan::Tag, name, u""};
}
constexpr Step scan(Scan kind, std::u16string_view name = u"", std::u16string_view with = u"") {
  return {Step::By::Scan, kind, name, with};
}
constexpr Step engine(std::u16string_view pattern, std::u16string_view with) {
  return {Step::By::Engine, Scan::Tag, pattern, with};
}

// CONTENT keeps line breaks and paragraphs through these marks while it removes other tags.
constexpr std::u16string_view kLineBreakMark = u"〈〈〈〈〈〈〈〈〈〈ＢＲ〉〉〉〉〉〉〉〉〉〉";
constexpr std::u16string_view kParagraphMark = u"〈〈〈〈〈〈〈〈〈〈Ｐ〉〉〉〉〉〉〉〉〉〉";
constexpr std::u16string_view kParagraphEndMark = u"〈〈〈〈〈〈〈〈〈〈／Ｐ〉〉〉〉〉〉〉〉〉〉";

// `\\s+` is a backslash followed by letters s: stored content was cleaned with it as it stands.
constexpr Step kSpace[] = {engine(u"\\\\s+", u""), engine(u"\u3000", u"\u3000\u3000")};
constexpr Step kEnter[] = {engine(u"\\\\s+", u" "), engine(u"\u3000", u" ")};
constexpr Step kAnchor[] = {tag(u"a")};
constexpr Step kRemark[] = {scan(Scan::Comment)};
constexpr Step kSpan[] = {tag(u"span")};
constexpr Step kScript[] = {scan(Scan::Element, u"script"), scan(Scan::Element, u"noscript")};
constexpr Step kIframe[] = {tag(u"iframe")};
constexpr Step kTable[] = {tag(u"table"), tag(u"tr"), tag(u"th"), tag(u"td")};
constexpr Step kClass[] = {scan(Scan::ClassAttribute, u"", u" ")};
constexpr Step kStyle[] = {scan(Scan::StyleAttribute, u"", u" ")};
constexpr Step kXml[] = {scan(Scan::XmlTag, u"xml")};
constexpr Step kNamespace[] = {scan(Scan::NamespaceTag)};
constexpr Step kFont[] = {tag(u"font")};
constexpr Step kDiv[] = {tag(u"div")};
constexpr Step kMarquee[] = {tag(u"marquee")};
constexpr Step kParagraph[] = {tag(u"p")};
constexpr Step kTbody[] = {tag(u"tbody")};
constexpr Step kBr[] = {tag(u"br")};
constexpr Step kSup[] = {tag(u"sup")};
constexpr Step kSub[] = {tag(u"sub")};
constexpr Step kBold[] = {tag(u"b")};
constexpr Step kItalic[] = {tag(u"i")};
constexpr Step kUnderline[] = {tag(u"u")};
constexpr Step kNbsp[] = {engine(u"&nbsp", u"")};
constexpr Step kEnglish[] = {scan(Scan::LettersBeforeGt)};
constexpr Step kNumber[] = {scan(Scan::DigitsBeforeGt)};
constexpr Step kObject[] = {tag(u"object"), tag(u"param"), tag(u"embed")};
constexpr Step kAll[] = {scan(Scan::AnyTagOrQuery)};
constexpr Step kEscapeRemainingLessThan[] = {engine(u"[<]", u"&lt;")};
constexpr Step kContent[] = {scan(Scan::OpeningTag, u"br", kLineBreakMark),
                             scan(Scan::OpeningTag, u"p", kParagraphMark),
                             scan(Scan::ClosingTag, u"p", kParagraphEndMark),
                             scan(Scan::AnyTag),
                             engine(kLineBreakMark, u"<br>"),
                             engine(kParagraphMark, u"<p>"),
                             engine(kParagraphEndMark, u"</p>")};

struct Entry {
  std::u16string_view name;
  HtmlFilter filter;
  std::span<const Step> steps;
};

constexpr Entry kFilters[] = {
    {u"SPACE", HtmlFilter::Space, kSpace},
    {u"ENTER", HtmlFilter::Enter, kEnter},
    {u"ONC", HtmlFilter::Anchor, kAnchor},
    {u"A", HtmlFilter::Anchor, kAnchor},
    {u"REMARK", HtmlFilter::Remark, kRemark},
    {u"SPAN", HtmlFilter::Span, kSpan},
    {u"SCRIPT", HtmlFilter::Script, kScript},
    {u"IFRAME", HtmlFilter::Iframe, kIframe},
    {u"TABLE", HtmlFilter::Table, kTable},
    {u"CLASS", HtmlFilter::Class, kClass},
    {u"STYLE", HtmlFilter::Style, kStyle},
    {u"XML", HtmlFilter::Xml, kXml},
    {u"NAMESPACE", HtmlFilter::Namespace, kNamespace},
    {u"FONT", HtmlFilter::Font, kFont},
    {u"DIV", HtmlFilter::Div, kDiv},
    {u"MARQUEE", HtmlFilter::Marquee, kMarquee},
    {u"P", HtmlFilter::Paragraph, kParagraph},
    {u"TBODY", HtmlFilter::Tbody, kTbody},
    {u"BR", HtmlFilter::Br, kBr},
    {u"SUP", HtmlFilter::Sup, kSup},
    {u"SUB", HtmlFilter::Sub, kSub},
    {u"B", HtmlFilter::Bold, kBold},
    {u"I", HtmlFilter::Italic, kItalic},
    {u"U", HtmlFilter::Underline, kUnderline},
    {u"NBSP", HtmlFilter::Nbsp, kNbsp},
    {u"ENGLISH", HtmlFilter::English, kEnglish},
    {u"NUMBER", HtmlFilter::Number, kNumber},
    {u"OBJECT", HtmlFilter::Object, kObject},
    {u"ALL", HtmlFilter::All, kAll},
    {u"CONTENT", HtmlFilter::Content, kContent},
};

std::span<const Step> stepsOf(HtmlFilter filter) {
  for (const Entry& entry : kFilters) {
    if (entry.filter == filter) return entry.steps;
  }
  return {};
}

// Appends the text with every match of a step's pattern replaced, or returns false and appends
// nothing when nothing matches. No step's replacement has a "$" form, so it is appended as it
// stands.
bool appendStep(std::u16string& out, std::u16string_view text, const Step& step) {
  if (step.by == Step::By::Scan) {
    return html_scan::appendScanned(out, text, step.scan, step.text, step.with);
  }
  std::size_t copied = 0;
  bool found = false;
  regex::compile(step.text, kCleaning)->scan(text, [&](const regex::MatchView& match) {
    out.append(text.substr(copied, match.firstIndex() - copied));
    out.append(step.with);
    copied = match.firstIndex() + match.length();
    found = true;
    return true;
  });
  if (found) out.append(text.substr(copied));
  return found;
}

// The text of a filter run: a step that matches reads one buffer and writes the other, so that
// a list of filters needs two buffers however many steps it has, and a step that matches
// nothing copies nothing; both matter for pages of megabytes.
class Buffers {
 public:
  explicit Buffers(std::u16string_view html) : text_(html) {}

  void run(std::span<const Step> steps) {
    for (const Step& step : steps) {
      spare_.clear();
      spare_.reserve(text_.size());
      if (appendStep(spare_, text_, step)) text_.swap(spare_);
    }
  }
  void run(HtmlFilter filter, const FilterOptions& options) {
    run(stepsOf(filter));
    if (filter == HtmlFilter::All && options.escapeRemainingLessThan) {
      run(kEscapeRemainingLessThan);
    }
  }
  std::u16string take() { return std::move(text_); }

 private:
  std::u16string text_;
  std::u16string spare_;
};

}  // namespace

std::optional<HtmlFilter> htmlFilterNamed(std::u16string_view upperCaseName) {
  for (const Entry& entry : kFilters) {
    if (entry.name == upperCaseName) return entry.filter;
  }
  return std::nullopt;
}

const std::vector<std::u16string_view>& htmlFilterNames() {
  static const std::vector<std::u16string_view> names = [] {
    std::vector<std::u16string_view> out;
    for (const Entry& entry : kFilters) out.push_back(entry.name);
    return out;
  }();
  return names;
}

std::u16string applyHtmlFilter(std::u16string_view html, HtmlFilter filter,
                               const FilterOptions& options) {
  Buffers buffers(html);
  buffers.run(filter, options);
  return buffers.take();
}

std::vector<HtmlFilter> htmlFiltersInList(std::u16string_view list) {
  std::vector<HtmlFilter> filters;
  for (const std::u16string& entry : rt::Split(list, u",")) {
    if (auto filter = htmlFilterNamed(rt::UCase(rt::Trim(entry)))) filters.push_back(*filter);
  }
  return filters;
}

std::u16string applyHtmlFilterList(std::u16string_view html, std::u16string_view list,
                                   const FilterOptions& options) {
  Buffers buffers(html);
  for (HtmlFilter filter : htmlFiltersInList(list)) buffers.run(filter, options);
  return buffers.take();
}

std::u16string replaceIgnoringCase(std::u16string_view content, std::u16string_view pattern,
                                   std::u16string_view replacement) {
  return regex::compile(pattern, kCleaning)->replace(content, replacement);
}

std::u16string replaceShortTags(std::u16string_view content, std::u16string_view replacement) {
  // The scan knows no "$" forms; a replacement that uses them is expanded by the engine.
  if (replacement.find(u'$') != std::u16string_view::npos) {
    return replaceIgnoringCase(content, u"<.*?>", replacement);
  }
  std::u16string out;
  out.reserve(content.size());
  if (!html_scan::appendScanned(out, content, Scan::ShortTag, u"", replacement)) {
    out = content;
  }
  return out;
}

}  // namespace vaxor::markup
