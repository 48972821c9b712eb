/*
 * Fills a SQLite site database with synthetic articles for benchmarks. generateArticles opens the
 * file through the small Database wrapper and starts one transaction. It deletes every article,
 * tops up the class tree through addClasses, points every class at the list template, then inserts
 * count articles with one prepared statement and commits. Titles, bodies, summaries and hit counts
 * come from a fixed-seed Mersenne Twister over the three phrase tables. Class, dates, file name
 * and the hot and elite flags depend only on the article number.
 */
#include "cli/site_generator.h"

#include <sqlite3.h>

#include <array>
#include <random>
#include <stdexcept>
#include <string>

namespace vaxor::cli {
namespace {

// Class total addClasses aims for, counting the one new top class it adds.
constexpr int kClasses = 50;

const std::array<const char*, 24> kSubjects = {
    "国产大飞机", "高速铁路", "城市地铁", "农村医保", "奥运场馆", "股市行情", "房地产市场",
    "春运返乡",   "抗震救灾", "科技创新", "网络购物", "手机新品", "数码相机", "软件下载",
    "电影票房",   "音乐排行", "高考招生", "就业形势", "环境保护", "节能减排", "文化遗产",
    "旅游黄金周", "食品安全", "体育赛事"};
const std::array<const char*, 12> kActions = {"取得新进展", "引发热议",   "再创新高",
                                              "进入关键阶段", "迎来转折", "成为焦点",
                                              "稳步推进",   "全面启动",   "出台新规",
                                              "备受关注",   "传来好消息", "亮点纷呈"};
const std::array<const char*, 8> kParagraphs = {
    "记者从有关部门获悉，这项工作自年初启动以来进展顺利，各项指标均达到预期目标。",
    "业内人士分析认为，随着政策的逐步落实，相关行业将迎来新的发展机遇，市场前景广阔。",
    "据介绍，下一步将进一步加大投入力度，完善配套措施，确保各项任务按时保质完成。",
    "不少市民表示，这一变化给日常生活带来了实实在在的便利，希望今后能有更多好消息。",
    "专家指出，要保持清醒头脑，既要看到成绩，也要正视存在的问题，稳中求进。",
    "统计数据显示，今年以来相关领域增长势头良好，同比增幅明显高于去年同期水平。",
    "有关负责人强调，要坚持以人为本，切实维护群众利益，把好事办好、实事办实。",
    "据悉，这一做法已在多个城市试点推广，取得了良好的社会效益和经济效益。"};

class Database {
 public:
  explicit Database(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) fail("cannot open " + file.string());
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string why = message ? message : "";
      sqlite3_free(message);
      fail(why + " in: " + sql.substr(0, 200));
    }
  }
  // Returns column 0 of the first row, or 0 when no row comes back; only a prepare failure throws.
  int64_t integer(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail(sql);
    int64_t value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    return value;
  }
  sqlite3* handle() { return db_; }
  [[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error("generating the articles failed: " + why);
  }

 private:
  sqlite3* db_ = nullptr;
};

std::string sqlText(const std::string& s) { return "'" + s + "'"; }

// New leaf classes under one new top class, so that the tree stays in display order: the new
// group comes after every existing one.
void addClasses(Database& db) {
  // Worked example: with 10 classes present, toAdd is 50 - 10 - 1 = 39, and the new top class plus
  // 39 leaves makes 50; with 49 or more present nothing is added.
  int64_t existing = db.integer("SELECT count(*) FROM ArticleClass");
  int64_t toAdd = kClasses - existing - 1;
  if (toAdd <= 0) return;
  int64_t top = db.integer("SELECT coalesce(max(ClassID),0) FROM ArticleClass") + 1;
  int64_t root = db.integer("SELECT coalesce(max(RootID),0) FROM ArticleClass") + 1;
  // Links the existing last root-level class (NextID 0 or below) to the new top class, so a walk
  // along NextID reaches the new group last.
  db.exec("UPDATE ArticleClass SET NextID=" + std::to_string(top) +
          " WHERE ParentID=0 AND NextID<=0");
  db.exec("INSERT INTO ArticleClass (ClassID,ClassName,ParentID,ParentPath,Depth,RootID,OrderID,"
          "NextID,Child,LinkUrl,filepath,LayoutID,LayoutPath,PublishPageNumber,Readme) VALUES (" +
          std::to_string(top) + ",'综合资讯',0,'0',0," + std::to_string(root) + ",0,0," +
          std::to_string(toAdd) + ",'','general',0,'/Templets/channel.html',3,'综合资讯')");
  // Leaves get consecutive ids after the top, OrderID i and a NextID chain ending in 0. Names
  // cycle kSubjects from index 1 plus the number, so i = 25 reuses kSubjects[1] with suffix 25.
  // Each leaf publishes under general/c<i>.
  for (int64_t i = 1; i <= toAdd; ++i) {
    int64_t id = top + i;
    std::string name = std::string(kSubjects[static_cast<std::size_t>(i) % kSubjects.size()]) +
                       std::to_string(i);
    db.exec("INSERT INTO ArticleClass (ClassID,ClassName,ParentID,ParentPath,Depth,RootID,"
            "OrderID,NextID,Child,LinkUrl,filepath,LayoutID,LayoutPath,PublishPageNumber,Readme)"
            " VALUES (" +
            std::to_string(id) + "," + sqlText(name) + "," + std::to_string(top) + ",'0," +
            std::to_string(top) + "',1," + std::to_string(root) + "," + std::to_string(i) + "," +
            (i < toAdd ? std::to_string(id + 1) : "0") + ",0,'','general/c" + std::to_string(i) +
            "',0,'/Templets/list.html',3," + sqlText(name) + ")");
  }
}

}  // namespace

void generateArticles(const std::filesystem::path& file, int64_t count) {
  Database db(file);
  db.exec("BEGIN");
  db.exec("DELETE FROM Article");
  addClasses(db);
  // Every class page on the one list template, and every list page written as a file.
  db.exec("UPDATE ArticleClass SET LayoutPath='/Templets/list.html', PublishPageNumber=0");
  std::vector<int64_t> classes;
  {
    sqlite3_stmt* st = nullptr;
    // Only classes with an empty LinkUrl receive articles, in ClassID order, so the round-robin
    // below assigns the same classes on every run.
    sqlite3_prepare_v2(db.handle(),
                       "SELECT ClassID FROM ArticleClass WHERE LinkUrl='' ORDER BY ClassID", -1,
                       &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) classes.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
  }
  if (classes.empty()) db.fail("the site has no classes");

  sqlite3_stmt* insert = nullptr;
  const char* sql =
      "INSERT INTO Article (ArticleID,Classid,SpecialID,InfoType,Title,SubTitle,TitleFontColor,"
      "TitleFontType,Content,Summary,KeyVAX,Author,CopyFrom,Editor,UpdateTime,PublishDate,Hits,"
      "OnTop,Hot,Elite,Passed,Deleted,Stars,InfoLevel,IncludePic,DefaultPicUrl,InfoPicUrl,"
      "UploadFiles,PaginationType,MaxCharPerPage,filename,filepath,LayoutID,LayoutPath,IsLink,"
      "Language,othertext,Tohtml,ComeURL) VALUES (?1,?2,0,1,?3,'','',0,?4,?5,?6,'本站记者',"
      "'本站原创','编辑部',?7,?7,?8,0,?9,?10,1,0,3,'0',0,'','','',0,0,?11,"
      "(SELECT filepath FROM ArticleClass WHERE ClassID=?2),0,'/Templets/article.html',0,0,'',0,'')";
  if (sqlite3_prepare_v2(db.handle(), sql, -1, &insert, nullptr) != SQLITE_OK) {
    db.fail(sqlite3_errmsg(db.handle()));
  }
  // Fixed seed: the same count gives the same articles only while the number and order of random()
  // calls in the loop stay unchanged; adding or moving one draw shifts every later article.
  std::mt19937 random(20080808);
  for (int64_t i = 1; i <= count; ++i) {
    // Round-robin by article number: with 50 classes, article 1 goes to classes[1] and article 50
    // to classes[0].
    int64_t cls = classes[static_cast<std::size_t>(i) % classes.size()];
    std::string subject = kSubjects[random() % kSubjects.size()];
    std::string title = subject + kActions[random() % kActions.size()];
    std::string content;
    for (int p = 0; p < 6; ++p) {
      content += "<p>" + std::string(kParagraphs[random() % kParagraphs.size()]) + "</p>";
    }
    // One article every twenty minutes back from the end of 2008, so that the ids follow the
    // update times.
    int64_t minutes = (count - i) * 20;
    // Trace with count 100: article 100 has minutes 0, so day 0, minuteOfDay 1439 and stamp
    // 2008-12-28 23:59:00; article 99 falls at 23:39. Days count back from the 28th, and every 28
    // days step back one month.
    int day = static_cast<int>(minutes / 1440);
    int minuteOfDay = 1439 - static_cast<int>(minutes % 1440);
    int month = 12 - (day / 28) % 12, dayOfMonth = 28 - day % 28;
    char stamp[32], name[32];
    std::snprintf(stamp, sizeof stamp, "2008-%02d-%02d %02d:%02d:00", month, dayOfMonth,
                  minuteOfDay / 60, minuteOfDay % 60);
    // Date and time plus the last two digits of the article number, so article 100 above becomes
    // 2008/12/28235900.
    std::snprintf(name, sizeof name, "2008/%02d/%02d%02d%02d%02lld", month, dayOfMonth,
                  minuteOfDay / 60, minuteOfDay % 60, static_cast<long long>(i % 100));
    std::string keys = "," + subject + ",";
    // Parameter 2 also feeds the subquery copying the class's filepath, and parameter 7 fills both
    // UpdateTime and PublishDate.
    sqlite3_bind_int64(insert, 1, i);
    sqlite3_bind_int64(insert, 2, cls);
    sqlite3_bind_text(insert, 3, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, content.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, kParagraphs[random() % kParagraphs.size()], -1,
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 6, keys.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 7, stamp, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 8, static_cast<int64_t>(random() % 5000));
    sqlite3_bind_int(insert, 9, i % 7 == 0);
    sqlite3_bind_int(insert, 10, i % 5 == 0);
    sqlite3_bind_text(insert, 11, name, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) db.fail(sqlite3_errmsg(db.handle()));
    // Reset keeps the statement prepared for the next article. SQLITE_TRANSIENT made SQLite copy
    // each bound buffer, so the locals may change.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  db.exec("COMMIT");
}

}  // namespace vaxor::cli
