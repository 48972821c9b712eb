/*
 * Checks that HTML is balanced the way a browser would parse it. Checker scans the text once from
 * left to right, skipping comments, declarations and the bodies of raw-text elements, and keeps a
 * stack of open elements with the line each was opened on. A start tag first closes whatever it
 * implicitly ends, such as a p before a block, an li before the next li, or table cells and rows
 * before new ones, and reports any element that needs an end tag and is closed that way. An end
 * tag closes back to its nearest match. Whatever is still open at the end and needs an end tag is
 * reported, and describe formats the problems one per line.
 */
#include "tests/support/html_balance.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

namespace vaxor::test {
namespace {

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Void elements are never pushed on the stack, and their end tags are ignored.
bool isVoid(std::string_view name) {
  return oneOf(name,
               {"area", "base", "basefont", "br", "col", "embed", "frame", "hr", "img", "input",
                "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose end tag a page may leave out: a browser closes them silently.
bool endTagOptional(std::string_view name) {
  return oneOf(name, {"html", "head", "body", "p", "li", "dt", "dd", "option", "optgroup", "td",
                      "th", "tr", "thead", "tbody", "tfoot", "colgroup", "caption"});
}

bool closesParagraph(std::string_view name) {
  return oneOf(name, {"address",  "article", "aside",   "blockquote", "center", "dir",  "div", "dl",
                      "fieldset", "figure",  "footer",  "form",       "h1",     "h2",   "h3",  "h4",
                      "h5",       "h6",      "header",  "hr",         "main",   "menu", "nav", "ol",
                      "p",        "pre",     "section", "table",      "ul"});
}

// The content of these elements is skipped up to their end tag, so a "<" inside a script or a
// textarea never reads as a tag.
bool isRawText(std::string_view name) {
  return oneOf(name, {"script", "style", "textarea", "title", "xmp"});
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// ":" and "-" are accepted so that namespaced names such as o:p, and names with hyphens, are read
// whole.
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == ':';
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

struct OpenElement {
  std::string name;
  std::size_t line;
};

class Checker {
 public:
  explicit Checker(std::string_view html) : html_(html) {}

  // Each branch moves pos_ past what it consumed. The last branch steps over a "<" that starts
  // nothing, as in "a < b", so the loop always moves forward.
  std::vector<HtmlProblem> run() {
    while (pos_ < html_.size()) {
      std::size_t lt = html_.find('<', pos_);
      if (lt == std::string_view::npos) break;
      advanceTo(lt);
      if (html_.substr(pos_, 4) == "<!--") {
        skipPast("-->");
      } else if (pos_ + 1 < html_.size() && (html_[pos_ + 1] == '!' || html_[pos_ + 1] == '?')) {
        skipPast(">");
      } else if (pos_ + 2 < html_.size() && html_[pos_ + 1] == '/' && isLetter(html_[pos_ + 2])) {
        endTag(readTag(pos_ + 2));
      } else if (pos_ + 1 < html_.size() && isLetter(html_[pos_ + 1])) {
        std::string name = readTag(pos_ + 1);
        startTag(name);
        // The start tag has already been pushed, so after the skip the element's own end tag pops
        // it in the usual way.
        if (isRawText(name)) skipRawText(name);
      } else {
        advanceTo(pos_ + 1);
      }
    }
    // Each element still open here is reported only if its end tag is required, so an unclosed
    // body or li is accepted.
    for (const OpenElement& e : stack_) {
      if (!endTagOptional(e.name)) {
        problems_.push_back({e.line, "<" + e.name + "> is never closed"});
      }
    }
    return std::move(problems_);
  }

 private:
  // Reads a tag name starting at `from` and moves past the tag's closing ">", skipping quoted
  // attribute values (they may hold ">").
  std::string readTag(std::size_t from) {
    std::size_t end = from;
    while (end < html_.size() && isNameChar(html_[end])) ++end;
    std::string name = lower(html_.substr(from, end - from));
    // A quote opens a value only after "=", optionally followed by whitespace. In <a title="x>y">,
    // the "=" sets afterEquals, the quote opens, and the ">" inside it is passed over.
    char quote = 0;
    bool afterEquals = false;
    for (; end < html_.size(); ++end) {
      char c = html_[end];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '>') {
        break;
      } else if (afterEquals && (c == '"' || c == '\'')) {
        quote = c;
      }
      if (c == '=') {
        afterEquals = true;
      } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        afterEquals = false;
      }
    }
    // For a tag with no closing ">", end equals the text size, and min keeps pos_ from running
    // past the end.
    advanceTo(std::min(end + 1, html_.size()));
    return name;
  }

  void skipRawText(const std::string& name) {
    const std::string closing = "</" + name;
    std::size_t at = pos_;
    while (at < html_.size()) {
      at = html_.find("</", at);
      if (at == std::string_view::npos) break;
      // The match ignores case. pos_ is left at the start of the end tag, so run reads it next and
      // pops the element.
      if (lower(html_.substr(at, closing.size())) == closing) {
        advanceTo(at);
        return;
      }
      at += 2;
    }
    // With no end tag, the rest of the text belongs to the element.
    advanceTo(html_.size());
  }

  void skipPast(std::string_view marker) {
    std::size_t at = html_.find(marker, pos_);
    advanceTo(at == std::string_view::npos ? html_.size() : at + marker.size());
  }

  // Counts the newlines it passes over so that line_ stays right. It is called only with positions
  // at or after pos_.
  void advanceTo(std::size_t to) {
    line_ += static_cast<std::size_t>(std::count(html_.begin() + pos_, html_.begin() + to, '\n'));
    pos_ = to;
  }

  // The index of the innermost open `name` above the first boundary element, if any.
  std::optional<std::size_t> findOpen(std::string_view name,
                                      std::initializer_list<std::string_view> boundaries) const {
    // Walks from the top of the stack downwards. A boundary met before any match stops the search,
    // so a p outside a table is not closed by a div inside one of its cells.
    for (std::size_t i = stack_.size(); i-- > 0;) {
      if (stack_[i].name == name) return i;
      if (oneOf(stack_[i].name, boundaries)) return std::nullopt;
    }
    return std::nullopt;
  }

  // Closes the element at `index` and everything inside it, as `cause` does in a browser.
  void closeFrom(std::size_t index, const std::string& cause) {
    // Reports only the elements inside the one at index. The resize then drops all of them
    // together with that element. For example, with a stack of div, span, li and index 0, span is
    // reported and li is not.
    for (std::size_t i = stack_.size(); i-- > index + 1;) {
      if (!endTagOptional(stack_[i].name)) {
        problems_.push_back({line_, "<" + stack_[i].name + "> opened on line " +
                                        std::to_string(stack_[i].line) + " is still open at " +
                                        cause});
      }
    }
    stack_.resize(index);
  }

  void closeImplied(std::string_view name, std::initializer_list<std::string_view> boundaries,
                    const std::string& cause) {
    if (auto at = findOpen(name, boundaries)) closeFrom(*at, cause);
  }

  void startTag(const std::string& name) {
    const std::string cause = "<" + name + ">";
    // The boundaries keep a block inside a cell or a button from closing a paragraph that is open
    // outside it.
    if (closesParagraph(name)) {
      closeImplied("p", {"table", "td", "th", "caption", "html", "object", "applet", "button"},
                   cause);
    }
    if (name == "li") closeImplied("li", {"ul", "ol", "table", "td", "th"}, cause);
    if (name == "dt" || name == "dd") {
      closeImplied("dt", {"dl", "table"}, cause);
      closeImplied("dd", {"dl", "table"}, cause);
    }
    if (name == "option" || name == "optgroup") closeImplied("option", {"select"}, cause);
    if (name == "optgroup") closeImplied("optgroup", {"select"}, cause);
    if (name == "td" || name == "th" || name == "tr" || name == "tbody" || name == "thead" ||
        name == "tfoot") {
      closeImplied("td", {"tr", "table"}, cause);
      closeImplied("th", {"tr", "table"}, cause);
    }
    if (name == "tr" || name == "tbody" || name == "thead" || name == "tfoot") {
      closeImplied("tr", {"table"}, cause);
    }
    if (name == "tbody" || name == "thead" || name == "tfoot") {
      for (std::string_view group : {"tbody", "thead", "tfoot"}) {
        closeImplied(group, {"table"}, cause);
      }
    }
    // An empty boundary list means head is found at any depth.
    if (name == "body") closeImplied("head", {}, cause);
    // A link or form inside another is closed by the browser before the inner one opens.
    if ((name == "a" || name == "form") && findOpen(name, {})) {
      problems_.push_back({line_, cause + " inside another <" + name + ">"});
    }
    if (!isVoid(name)) stack_.push_back({name, line_});
  }

  void endTag(const std::string& name) {
    if (isVoid(name)) return;
    for (std::size_t i = stack_.size(); i-- > 0;) {
      if (stack_[i].name == name) {
        closeFrom(i, "</" + name + ">");
        return;
      }
    }
    // An end tag with no matching open element anywhere on the stack is reported and changes
    // nothing.
    problems_.push_back({line_, "</" + name + "> closes no open element"});
  }

  std::string_view html_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::vector<OpenElement> stack_;
  std::vector<HtmlProblem> problems_;
};

}  // namespace

std::vector<HtmlProblem> checkHtmlBalance(std::string_view html) {
  return Checker(html).run();
}

// One line per problem, each ending in a newline; an empty list gives an empty string.
std::string describe(const std::vector<HtmlProblem>& problems) {
  std::string text;
  for (const HtmlProblem& p : problems) {
    text += "line " + std::to_string(p.line) + ": " + p.message + "\n";
  }
  return text;
}

}  // namespace vaxor::test
