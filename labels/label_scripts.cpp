/*
 * Publishes label files as files of their own. Zolt_MakeJS splits the selected paths and calls
 * publish for each one. publish loads the label through the cache, appends its options inside the
 * closing block tag and expands the text at most once. It then writes a .js file through
 * documentWrite and a plain file, each as its fields ask. Every file written is framed in the
 * response by one table row.
 */
#include "labels/label_scripts.h"

#include "frame/frame.h"
#include "host/page/server.h"
#include "host/runtime.h"
#include "labels/label_cache.h"
#include "labels/label_expander.h"
#include "markup/tag_scan.h"
#include "output/page_writer.h"

namespace vaxor::labels {
namespace {

// Written around each file, so that every file shows as one row in the response.
constexpr std::u16string_view kRowStart = u"<tr><td colspan=2 class='tdbg' height=23>";
constexpr std::u16string_view kRowEnd = u"</td></tr>";

}  // namespace

std::u16string documentWrite(std::u16string_view text) {
  std::u16string out = u"document.write ('";
  out.reserve(text.size() + 32);
  for (char16_t c : text) {
    // Line breaks are dropped so the statement stays on one line inside the string literal.
    if (c == u'\r' || c == u'\n') continue;
    // A backslash escapes too, or one before an apostrophe would let the string end there.
    if (c == u'\'' || c == u'\\') out.push_back(u'\\');
    // Older JavaScript ends a string literal at these separators, so they are written as escapes.
    // For example, "it's" becomes document.write ('it\'s');
    if (c == u'\u2028' || c == u'\u2029') {
      out += c == u'\u2028' ? u"\\u2028" : u"\\u2029";
      continue;
    }
    out.push_back(c);
  }
  out += u"');";
  return out;
}

void LabelScripts::Zolt_MakeJS(const Variant& Action, const Variant& CodeIDk) {
  frame_.guard(u"zolcode.zolt_makejs", [&] {
    if (rt::text(Action) != u"ToJS") return;
    std::u16string paths = rt::text(CodeIDk);
    // An empty selection writes a message with a back link, and nothing is published.
    if (paths.empty()) {
      frame_.response().Write(u"<br><li>请先选定信息！</li><br><a href=");
      frame_.response().Write(u"> 返 回 </a>");
      return;
    }
    // A single path is used as given. Only a list has its spaces removed before it is split: "
    // a.xml, b.xml" yields "a.xml" and "b.xml".
    if (paths.find(u',') == std::u16string::npos) {
      publish(paths);
      return;
    }
    markup::replaceAll(paths, u" ", u"");
    for (const std::u16string& path : rt::Split(paths, u",")) publish(path);
  });
}

void LabelScripts::publish(const std::u16string& path) {
  frame_.startPage();
  Response& response = frame_.response();
  LabelLoad load;
  try {
    load = labels_.load(frame_.server().mapInside(path, LinkUse::Whole));
  } catch (const ScriptError& e) {
    // Only a map-path failure becomes a load error reported on the page; any other error
    // propagates.
    if (e.number() != kMapPathError) throw;
    load.error = e.description();
  }
  if (!load) {
    response.Write(u"看来出现了一个错误： " + load.error);
    response.Write(std::u16string(kRowStart) + u"此模块没有JS文件名，不能生成JS文件！" +
                   std::u16string(kRowEnd));
    return;
  }
  const LabelFile& label = *load.label;

  std::u16string text = label.CodeCss;
  // Type 1 appends the options with ┊ before [/vaxor]. Every other type, including a CodeType that
  // is not a number, uses ┆ before [/vaxorc].
  if (label.type() == 1) {
    markup::replaceAll(text, u"[/vaxor]", u"┊" + label.CodeAttr + u"[/vaxor]");
  } else {
    markup::replaceAll(text, u"[/vaxorc]", u"┆" + label.CodeAttr + u"[/vaxorc]");
  }

  // The file names follow the label's path below the site's label folder.
  const std::u16string sitePath = rt::text(frame_.config.SitePath);
  // A path for which InStr gives 0 gets the site path in front.
  std::u16string folder = rt::InStr(path, sitePath) == 0 ? sitePath + path : path;
  folder = rt::Replace(folder, u"//", u"/");
  // The label folder is cut off. With site path "/site/", the path "/site/templets/Model/top.xml"
  // leaves "top.xml", the stem is "top", and the script goes to "/site/js/top.js".
  folder = rt::Replace(folder, sitePath + u"templets/Model/", u"");
  const std::size_t dot = folder.rfind(u'.');
  if (dot == std::u16string::npos) {
    throw ScriptError(err::InvalidCall,
                      u"Invalid procedure call or argument: the label path " + path +
                          u" has no extension");
  }
  const std::u16string stem = folder.substr(0, dot);

  bool expanded = false;
  // Expands lazily, so writing both files expands only once. A label with neither CodeName nor
  // CodeExtFile is never expanded.
  auto expand = [&] {
    if (expanded) return;
    Variant folderArgument(folder), extension(u""), classid;
    expander_.expand(text, folderArgument, extension, classid);
    expanded = true;
  };
  if (!label.CodeName.empty()) {
    expand();
    response.Write(kRowStart);
    std::u16string scriptPath = sitePath + u"js/" + stem + u".js";
    std::u16string script = documentWrite(text);
    writer_.writeToHtml2(scriptPath, script, label.CodeEncoding);
    response.Write(kRowEnd);
  }
  if (!label.CodeExtFile.empty()) {
    expand();
    response.Write(kRowStart);
    // CodeExtFile is the plain file's extension, for example "htm" gives js/top.htm.
    std::u16string plainPath = sitePath + u"js/" + stem + u"." + label.CodeExtFile;
    std::u16string plain = text;
    writer_.writeToHtml2(plainPath, plain, label.CodeEncoding);
    response.Write(kRowEnd);
  }
}

}  // namespace vaxor::labels
