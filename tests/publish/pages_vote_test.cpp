/*
 * Tests Zolt_ShowVote, which writes one script per poll to /js/showvoteID.js. Each script builds a
 * form in a VoteHtml string and writes it into the document. Every answer becomes a radio or
 * checkbox input, chosen by VoteType and numbered from 1, and the listing stops at the first empty
 * answer. The poll's ID and type are sent in hidden fields. Text is escaped for the single-quoted
 * script string and shown as plain HTML text.
 */
#include "tests/publish/pages_fixture.h"

namespace vaxor {
namespace {

using test::kStamp;
using test::PagesTest;

using VoteScriptTest = PagesTest;

TEST_F(VoteScriptTest, EachPollGetsItsOwnScriptListingItsAnswersUpToTheFirstEmptyOne) {
  // Poll 7's second answer is NULL, so only 甲 is listed. Poll 3's third answer holds only blanks
  // and counts as empty, so 体育 after it is dropped as well.
  site.sql(
      "INSERT INTO Vote (ID, Title, VoteType, Select1, Select2, Select3, Select4) VALUES "
      "(7,'可多选','Multi','甲',NULL,'丙',''),"
      "(3,'您最关注哪类新闻？','Single','国内','国际','  ','体育');");
  // The response reports poll 3 before poll 7, although 7 was inserted first.
  site.call(u"Zolt_ShowVote");
  // The submit link is the same for every poll; only the view link carries the poll's ID.
  const std::u16string common =
      u"VoteHtml+='<div align=\\'center\\'>';\r\n"
      u"VoteHtml+='<a href=\\'javascript:VoteForm.submit();\\'><img "
      u"src=\\'/cgi/images/voteSubmit.gif\\' width=\\'52\\' height=\\'18\\' "
      u"border=\\'0\\'></a>&nbsp;&nbsp;';\r\n";
  EXPECT_EQ(
      site.readPage("/js/showvote3.js"),
      std::u16string(kStamp) +
          u"var VoteHtml='';\r\n"
          u"VoteHtml+='<form name=\\'VoteForm\\' method=\\'post\\' action=\\'/cgi/vote.asp\\' "
          u"target=\\'_blank\\'>';\r\n"
          u"VoteHtml+='&nbsp;&nbsp;&nbsp;&nbsp;您最关注哪类新闻？<br>';\r\n"
          u"VoteHtml+='<input type=\\'radio\\' name=\\'VoteOption\\' value=\\'1\\' "
          u"style=\\'border:0\\'>国内<br>';\r\n"
          u"VoteHtml+='<input type=\\'radio\\' name=\\'VoteOption\\' value=\\'2\\' "
          u"style=\\'border:0\\'>国际<br>';\r\n"
          u"VoteHtml+='<br><input name=\\'VoteType\\' type=\\'hidden\\' "
          u"value=\\'Single\\'>';\r\n"
          u"VoteHtml+='<input name=\\'Action\\' type=\\'hidden\\' value=\\'Vote\\'>';\r\n"
          u"VoteHtml+='<input name=\\'ID\\' type=\\'hidden\\' value=\\'3\\'>';\r\n" +
          common +
          u"VoteHtml+='<a href=\\'/cgi/vote.asp?ID=3&Action=Show\\' target=\\'_blank\\'><img "
          u"src=\\'/cgi/images/voteView.gif\\' width=\\'52\\' height=\\'18\\' "
          u"border=\\'0\\'></a>';\r\n"
          u"VoteHtml+='</div></form>';\r\n"
          u"document.write (VoteHtml);\r\n");
  const std::u16string multi = site.readPage("/js/showvote7.js");
  EXPECT_NE(multi.find(u"VoteHtml+='<input type=\\'checkbox\\' name=\\'VoteOption\\' "
                       u"value=\\'1\\' style=\\'border:0\\'>甲<br>';\r\n"
                       u"VoteHtml+='<br><input name=\\'VoteType\\' type=\\'hidden\\' "
                       u"value=\\'Multi\\'>';"),
            std::u16string::npos)
      << test::u8(multi);
  // 丙 comes after the NULL answer, so it never reaches the script.
  EXPECT_EQ(multi.find(u"丙"), std::u16string::npos);
  EXPECT_EQ(site.takeResponse(),
            u"<tr><td colspan=2 class='tdbg' height=23>调查插件文件：" +
                published(u"/js/showvote3.js", u"：已生成！") +
                u"</td></tr><tr><td colspan=2 class='tdbg' height=23>调查插件文件：" +
                published(u"/js/showvote7.js", u"：已生成！") + u"</td></tr>");
}

TEST_F(VoteScriptTest, TextThatWouldBreakTheScriptStringOrBecomeMarkupIsEscaped) {
  // char(13,10) puts CR LF into the title and char(8232) puts U+2028 into an answer; left raw,
  // either would end the script's string literal.
  site.sql(
      "INSERT INTO Vote (ID, Title, VoteType, Select1, Select2) VALUES "
      "(1,'It''s \\ \"ok\"' || char(13,10) || 'next','Single','a''b' || char(8232),"
      "'<img src=x onerror=y()>');");
  site.call(u"Zolt_ShowVote");
  const std::u16string script = site.readPage("/js/showvote1.js");
  // The single quote becomes \', the backslash is doubled and CR LF becomes \r\n. Double quotes
  // stay as they are, because the string is single-quoted.
  EXPECT_NE(
      script.find(u"VoteHtml+='&nbsp;&nbsp;&nbsp;&nbsp;It\\'s \\\\ \"ok\"\\r\\nnext<br>';\r\n"),
      std::u16string::npos)
      << test::u8(script);
  EXPECT_NE(script.find(u"style=\\'border:0\\'>a\\'b\\u2028<br>';\r\n"), std::u16string::npos)
      << test::u8(script);
  // Questions and answers are plain text.
  EXPECT_NE(script.find(u"style=\\'border:0\\'>&lt;img src=x onerror=y()&gt;<br>';\r\n"),
            std::u16string::npos)
      << test::u8(script);
}

TEST_F(VoteScriptTest, WithoutPollsNothingIsWritten) {
  site.call(u"Zolt_ShowVote");
  EXPECT_EQ(site.takeResponse(), u"");
  // With no polls, not even the /js folder is created.
  EXPECT_FALSE(site.exists("/js"));
}

}  // namespace
}  // namespace vaxor
