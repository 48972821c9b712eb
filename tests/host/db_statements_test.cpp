// Every statement the system runs on the site and collector databases, as it builds them (with
// sample values), runs in its dialect against the schema scripts.

#include <gtest/gtest.h>

#include "tests/host/db_fixture.h"

namespace vaxor::db::testing {
namespace {

// One statement the system runs, with the dialect it was written in.
struct Statement {
  const char16_t* sql;
  SqlDialect dialect;
};

constexpr SqlDialect S = SqlDialect::Server;
constexpr SqlDialect F = SqlDialect::FileDatabase;

// The column list shared by the two article list statements, joined to the rest of each statement
// by adjacent string literals.
#define LIST_COLUMNS                                                                            \
  u"select A.ArticleID,A.SubTitle,A.Classid,A.InfoType,A.Title,A.KeyVAX,A.Author,A.CopyFrom,"   \
  u"A.UpdateTime,A.Editor,A.TitleFontColor,A.TitleFontType,A.Summary, A.Hits,A.OnTop,A.Hot,"    \
  u"A.Elite,A.Passed,A.IncludePic,A.Stars,A.PaginationType,A.InfoLevel,A.Summary,A.Content,"    \
  u"A.DefaultPicUrl,A.InfoPicUrl,A.UploadFiles,A.filename,A.filepath,A.othertext,A.LayoutPath " \
  u"from Article A"
// The filters shared by both list statements; they follow the Deleted and Passed tests in each.
#define LIST_FILTERS                                                                           \
  u" and A.Classid in (3,5,6) and A.SpecialID=1 and A.InfoType=1 and A.DefaultPicUrl<>'' and " \
  u"A.UploadFiles IS NOT NULL and A.Hits>=100 and A.Elite<>0 and A.InfoLevel LIKE '%0%'"

// Server statements test flags with 0 and <>0 and use getDate(). File-database statements use
// True, False and Now(), and need the rewriter's boolean and date handling. Split literals such as
// u"Tru" u"e" join at compile time into plain True.
const Statement kStatements[] = {
    {u"select * from Config", S},
    {u"Select * From ArticleClass order by RootID,OrderID", S},
    {u"select parentpath from articleclass where Classid=3", S},
    {u"select Classid,ParentPath,Child,filepath,LayoutPath,PublishPageNumber From ArticleClass "
     u"where Classid=3",
     S},
    {LIST_COLUMNS u" where A.Deleted=0 and "
                  u"A.Passed<>"
                  u"0" LIST_FILTERS u" and DATEDIFF(d,UpdateTime,getDate())<=7 order by A.OnTop "
                  u"desc , A.Hits desc",
     S},
    {LIST_COLUMNS u" where A.Deleted=False and "
                  u"A.Passed="
                  u"Tru"
                  u"e" LIST_FILTERS u" and DATEDIFF('d',UpdateTime,Now())<=7 order by A.OnTop asc "
                  u", A.UpdateTime asc",
     F},
    {u"select ClassName,LayoutPath,LayoutID,filepath from ArticleClass where Classid=3", S},
    {u"select A.* from ec_product A where A.Passed<>0 and A.ProductClassID in (3,5) and "
     u"A.ProductImgUrl<>'' and A.Hits>=100 order by A.OnTop desc asc",
     S},
    {u"select A.* from ec_product A where A.Passed=True and A.ProductClassID=3 order by "
     u"A.OnTop asc , A.Hits desc",
     F},
    {u"select * from EC_Price where productid = 1", S},
    {u"select * from ArticleClass where ParentID=0 and IsElite<>0 order by RootID asc", S},
    {u"Select * from site where id=1", S},
    {u"SELECT site.*, ArticleClass.filepath FROM (site RIGHT OUTER JOIN ArticleClass ON "
     u"site.classid = ArticleClass.ClassID) WHERE (ArticleClass.ParentID = 0)",
     F},
    {u"select FileNameFormat From ArticleClass where ClassID=3", S},
    {u"select layoutid,layoutname,TempletContent from layout where LayoutType=9 and "
     u"IsDefault<>0",
     S},
    {u"select * from Vote  order by ID", S},
    {u"select * from articleclass where filepath<>''", S},
    {u"select * from articleclass where Classid in (3,5)", S},
    {u"select LinkWord,WordUrl from LinkWord order by LinkWord Desc", S},
    {u"select ID,SoftName from Info_Soft where SoftID=1 order by SoftNo", S},
    {u"select * from Info_Music where MusicID=1 order by MusicNo", S},
    {u"select * from Info_Mov where MovID=1 order by MovNo", S},
    {u"select * from Info_Pic where GalleryID=1 order by ImageNo", S},
    {u"select * from article where Deleted=0 and Tohtml=0 and Classid in (5) order by "
     u"articleid asc",
     S},
    {u"select * from Article where ArticleID in (1,2)", S},
    {u"select * from article where Deleted=0 and Tohtml=0", F},
    {u"select RootID,ClassName From ArticleClass where Classid=5", S},
    {u"select ClassName,RootID,ParentID,Depth,ParentPath,Child,LayoutID,filepath,LayoutPath "
     u"From ArticleClass where Classid=5",
     S},
    {u"select Classid,ClassName,filepath From ArticleClass where Classid in (0,3) order by "
     u"Depth",
     S},
    {u"Select Top 1 A.ArticleID,A.Title,A.Author,A.UpdateTime,A.Hits,a.layoutPath,a.filepath,"
     u"a.filename From Article A  Where Deleted=0 and Passed<>0 and Classid=5 and ArticleID<2 "
     u"order by ArticleID DESC",
     F},
    {u"select top 5 A.ArticleID,A.Title,A.Author,A.UpdateTime,A.Hits,A.filename,A.filepath,"
     u"a.LayoutPath  From Article A Where A.Deleted=0 and A.Passed<>0 and ((A.KeyVAX like "
     u"'%,足球,%') or (A.KeyVAX like '%,比赛,%')) and A.ArticleID<>2 Order by A.ArticleID desc",
     S},
    {u"select S.SpecialID,S.SpecialName,S.LayoutID,L.LayoutName,S.BrowsePurview from Special S "
     u"inner join Layout L on L.LayoutID=S.LayoutID where S.SpecialID=1",
     S},
    {u"select Classid,ClassName,RootID,Child From ArticleClass where ParentID=0 and LinkUrl='' "
     u"order by RootID",
     S},
    {u"select C.Classid,C.ClassName,C.RootID,c.filepath,C.LinkUrl,C.Child,C.Depth,C.NextID From "
     u"ArticleClass C inner join Layout L on C.LayoutID=L.LayoutID where C.Depth>=1 order by "
     u"C.RootID,C.OrderID",
     S},
    {u"Select * From SpecialClass order by RootID,OrderID", S},
    {u"select * from Layout where LayoutType=9 order by LayoutID,LayoutName asc", S},
    {u"select top 10 * from FriendSite where IsOK<>0 and LinkType=1 order by IsGood,id desc", F},
    {u"Select * From Admin Where UserName='anna'", S},
    {u"Select * From Cinfo Where CinfoEnable<>0", S},
    {u"Select * From Cinfo Where CinfoID in (1,2)", S},
    {u"Select Top 5  GName From GetUrl Where CinfoID = 1 order by ID desc", S},
    {u"Select  GName From GetUrl Where CinfoID = 1 order by ID desc", F},
    {u"Insert Into GetUrl (GName,GDate,CinfoID,IsRead,GStatus,CinfoLogin,GTitle,LinkDate,"
     u"LinkPic) Values('http://x/1',GetDate() ,'1',0,0,1,'t','2008-5-3','p')",
     S},
    {u"Insert Into GetUrl (GName,GDate,CinfoID,IsRead,GStatus,CinfoLogin,GTitle,LinkDate,"
     u"LinkPic) Values('http://x/2','2008-5-3 7:04:09','1',0,0,0,'','','')",
     F},
    {u"select top 1 * from CinfoLog", S},
    {u"Select * From CinfoFilter Where id=1", S},
    {u"Select Top 1 * From GetUrl Where IsRead = 0 and CInfoID in (1) Order By ID ASC", S},
    {u"Select count(id) From GetUrl Where IsRead = False   and CInfoID in (1) ", F},
    {u"Select * From KeyWord", S},
    {u"select top 1 * from article", F},
    {u"SELECT @@IDENTITY AS ArticleID", S},
    {u"select * from article where articleid=1", S},
    {u"Update article set IncludePic=1,PaginationType=2,UploadFiles='a.jpg|b.jpg',Content='"
     u"it''s [NextPage] more' where articleid=1",
     S},
    {u"update ArticleClass Set ToHtml=0 where Classid=5", F},
    {u"select Phoneticize,KeyWord from KeyWordLibrary", S},
    {u"select Character,Phoneticize from KeyWordPhoneticize", S},
};

class SystemStatements
    : public DbTest,
      public ::testing::WithParamInterface<std::tuple<SqlEngine, Statement>> {
 protected:
  // The engine half of each parameter builds the fixture database, and the statement half is read
  // in the test body.
  SystemStatements() : DbTest(std::get<0>(GetParam())) {}
};

TEST_P(SystemStatements, Run) {
  const Statement& s = std::get<1>(GetParam());
  // The dialect must be set before execute, because it decides how the statement is rewritten.
  conn_->setDialect(s.dialect);
  const std::u16string sql = s.sql;
  // The list blocks' statement with two directions after its first key must fail (the order
  // field left empty); every other statement runs.
  if (sql.find(u"desc asc") != std::u16string::npos) {
    EXPECT_THROW(conn_->execute(sql), ScriptError);
    return;
  }
  // Every field of every row is read, so a value that cannot be converted fails here and not only
  // at execute.
  try {
    auto rs = conn_->execute(sql);
    // Statements that return no rows leave the set closed, so there is nothing to walk.
    if (rs->isOpen()) {
      for (; !rs->eof(); rs->moveNext()) {
        for (int i = 0; i < rs->fieldCount(); ++i) rs->field(i);
      }
    }
  } catch (const ScriptError& e) {
    // A ScriptError becomes a test failure carrying its description.
    ADD_FAILURE() << show(e.description());
  }
}

// Combine runs every statement on both engines. Test names are built from the engine and the
// statement's index, because gtest names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AsBuilt, SystemStatements,
    ::testing::Combine(::testing::Values(SqlEngine::SQLite, SqlEngine::PostgreSQL),
                       ::testing::ValuesIn(kStatements)),
    [](const auto& info) {
      return std::string(engineName(std::get<0>(info.param))) + "_" + std::to_string(info.index);
    });

}  // namespace
}  // namespace vaxor::db::testing
