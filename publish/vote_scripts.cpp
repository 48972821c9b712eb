/*
 * Writes one poll script file per row of the Vote table. Zolt_ShowVote walks the polls in ID order
 * inside frame_.guard and looks up the column indexes once through VoteColumns. For each poll,
 * pollScript builds the script text, writer_ stores it under SitePath, and a progress row goes to
 * the response. The script assembles the form's markup in a string and emits it with
 * document.write. Each stored value is therefore escaped for the markup and then for the script
 * string.
 */
#include "publish/vote_scripts.h"

#include <array>

#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"
#include "output/page_writer.h"

namespace vaxor::publish {
namespace {

constexpr int kAnswerColumns = 8;

// The columns of a poll, looked up once per walk.
struct VoteColumns {
  explicit VoteColumns(db::Recordset& rs)
      : id(rs.requireColumn(u"ID")),
        title(rs.requireColumn(u"Title")),
        voteType(rs.requireColumn(u"VoteType")) {
    for (int i = 0; i < kAnswerColumns; ++i) {
      // Builds the names "Select1" to "Select8" from the 1-based position; a missing column fails
      // in requireColumn.
      answers[i] = rs.requireColumn(u"Select" + rt::CStr(Variant(i + 1)));
    }
  }
  int id, title, voteType;
  std::array<int, kAnswerColumns> answers{};
};

std::u16string pollScript(db::Recordset& rs, const VoteColumns& columns,
                          const std::u16string& cgiPath) {
  // The ID sits in a hidden input's value and in a link's query, both inside single-quoted script
  // strings. It is therefore escaped for an attribute first and then for the script string.
  const std::u16string id = scriptStringText(attributeText(rt::text(rs.field(columns.id))));
  const std::u16string voteType = rt::text(rs.field(columns.voteType));
  // Only the exact text "Single" gives radio buttons; any other type, empty included, gives
  // checkboxes.
  const std::u16string answerHead =
      voteType == u"Single"
          ? u"VoteHtml+='<input type=\\'radio\\' name=\\'VoteOption\\' value=\\'"
          : u"VoteHtml+='<input type=\\'checkbox\\' name=\\'VoteOption\\' value=\\'";
  // Each piece of markup is its own VoteHtml+= statement, and quotes inside it are written as \'
  // because every script string is single-quoted.
  std::u16string script = u"var VoteHtml='';\r\n";
  script += u"VoteHtml+='<form name=\\'VoteForm\\' method=\\'post\\' action=\\'" + cgiPath +
            u"vote.asp\\' target=\\'_blank\\'>';\r\n";
  script += u"VoteHtml+='&nbsp;&nbsp;&nbsp;&nbsp;" +
            scriptStringText(plainText(rt::text(rs.field(columns.title)))) + u"<br>';\r\n";
  for (int i = 0; i < kAnswerColumns; ++i) {
    const std::u16string answer = rt::text(rs.field(columns.answers[i]));
    // The first blank answer ends the list. With Select1 and Select2 filled, Select3 blank and
    // Select4 filled, only two options appear.
    if (rt::Trim(answer).empty()) break;
    // Option values are the 1-based answer positions, "1" to "8".
    script += answerHead + rt::CStr(Variant(i + 1)) + u"\\' style=\\'border:0\\'>" +
              scriptStringText(plainText(answer)) + u"<br>';\r\n";
  }
  script += u"VoteHtml+='<br><input name=\\'VoteType\\' type=\\'hidden\\' value=\\'" +
            scriptStringText(attributeText(voteType)) + u"\\'>';\r\n";
  script += u"VoteHtml+='<input name=\\'Action\\' type=\\'hidden\\' value=\\'Vote\\'>';\r\n";
  script += u"VoteHtml+='<input name=\\'ID\\' type=\\'hidden\\' value=\\'" + id + u"\\'>';\r\n";
  script += u"VoteHtml+='<div align=\\'center\\'>';\r\n";
  script += u"VoteHtml+='<a href=\\'javascript:VoteForm.submit();\\'><img src=\\'" + cgiPath +
            u"images/voteSubmit.gif\\' width=\\'52\\' height=\\'18\\' "
            u"border=\\'0\\'></a>&nbsp;&nbsp;';\r\n";
  script += u"VoteHtml+='<a href=\\'" + cgiPath + u"vote.asp?ID=" + id +
            u"&Action=Show\\' target=\\'_blank\\'><img src=\\'" + cgiPath +
            u"images/voteView.gif\\' width=\\'52\\' height=\\'18\\' border=\\'0\\'></a>';\r\n";
  script += u"VoteHtml+='</div></form>';\r\n";
  script += u"document.write (VoteHtml);\r\n";
  return script;
}

}  // namespace

void VoteScripts::Zolt_ShowVote() {
  frame_.guard(u"zolcode.zolt_showvote", [&] {
    db::Recordset rs;
    rs.open(u"select * from Vote  order by ID", frame_.site(), db::kCursorKeyset,
            db::kLockReadOnly);
    // An empty table writes no files and skips the column lookup.
    if (rs.eof()) {
      rs.close();
      return;
    }
    const VoteColumns columns(rs);
    // CgiPath is escaped once here and reused in every poll's script.
    const std::u16string cgiPath = scriptStringText(attributeText(rt::text(frame_.config.CgiPath)));
    Response& response = frame_.response();
    for (; !rs.eof(); rs.moveNext()) {
      frame_.startPage();
      std::u16string script = pollScript(rs, columns, cgiPath);
      response.Write(u"<tr><td colspan=2 class='tdbg' height=23>调查插件文件：");
      // The file name uses the ID text as stored, while the script itself carries the escaped ID.
      std::u16string file = rt::text(frame_.config.SitePath) + u"js/showvote" +
                            rt::text(rs.field(columns.id)) + u".js";
      writer_.writeToHtml(file, script);
      response.Write(u"</td></tr>");
      // Flushing after each poll sends its progress row before the next file is written.
      response.Flush();
    }
    rs.close();
  });
}

}  // namespace vaxor::publish
