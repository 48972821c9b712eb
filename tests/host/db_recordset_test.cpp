// Record sets on the fixture database, on every engine: values as the pages read them,
// positioning, bulk reads, and changes through AddNew/Update.

#include <gtest/gtest.h>

#include "host/db/sql_error.h"
#include "tests/host/db_fixture.h"

namespace vaxor::db::testing {
namespace {

// Every set opens as a keyset cursor. The default lock is read-only, so setField and addNew on
// such a set fail with kNotUpdatable; callers that change rows pass kLockOptimistic.
std::shared_ptr<Recordset> openSet(Connection& conn, std::u16string_view sql,
                                   int32_t lock = kLockReadOnly) {
  auto rs = std::make_shared<Recordset>();
  rs->open(sql, conn, kCursorKeyset, lock);
  return rs;
}

// Runs f and returns the number of the ScriptError it throws, or 0 when nothing is thrown.
// Expectations against a nonzero code therefore fail if the call succeeds. Exceptions of any other
// type pass through to the test.
template <class F>
int32_t errorOf(F&& f) {
  try {
    f();
  } catch (const ScriptError& e) {
    return e.number();
  }
  return 0;
}

// DbTest is built with the engine from GetParam, so each test below runs once per engine on its
// own fixture database.
class Records : public DbTest, public ::testing::WithParamInterface<SqlEngine> {
 protected:
  Records() : DbTest(GetParam()) {}
};

// engineName names each instance, so a failure reports the engine instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Engines, Records,
                         ::testing::Values(SqlEngine::SQLite, SqlEngine::PostgreSQL),
                         [](const auto& info) { return std::string(engineName(info.param)); });

TEST_P(Records, FieldsReadAsTheLegacyProvidersGaveThem) {
  conn_->execute(u"update Article set Hits=3000000000 where ArticleID=2");
  auto rs = openSet(*conn_, u"select * from Article where ArticleID<=2 order by ArticleID");
  EXPECT_TRUE(rs->field(u"SubTitle").isNull());             // null stays null
  // The field is looked up as "summary" against a column spelled Summary, so name lookup ignores
  // case.
  EXPECT_TRUE(rs->field(u"summary").sameAs(Variant(u"")));  // "" stays "", name in any case
  EXPECT_TRUE(rs->field(u"Hits").sameAs(Variant(10)));
  EXPECT_TRUE(rs->field(u"OnTop").sameAs(Variant(false)));
  EXPECT_TRUE(rs->field(u"UpdateTime").sameAs(Variant(rt::makeDate(2008, 5, 3, 7, 4, 9))));
  EXPECT_TRUE(rs->field(u"Title").sameAs(Variant(u"足球新闻")));
  rs->moveNext();
  EXPECT_TRUE(rs->field(u"Hits").sameAs(Variant(3000000000.0)));  // beyond 32 bits
  EXPECT_TRUE(rs->field(u"OnTop").sameAs(Variant(true)));
  // Execute hands back a record set as well, and its fields can be read by index.
  auto price = conn_->execute(u"select ProductCurrentPrice from ec_product");
  EXPECT_TRUE(price->field(0).sameAs(Variant(12.5)));
}

// The five rows with Deleted=0 put ID 2 at position 2, ID 4 at 3, ID 5 at 4 and ID 6 last. From
// row 1, move(3) therefore lands on ID 5.
TEST_P(Records, KeysetKnowsItsCountAndMovesAnywhere) {
  auto rs = openSet(*conn_,
                    u"select ArticleID from Article A where A.Deleted=0 order by "
                    u"A.ArticleID");
  EXPECT_EQ(rs->recordCount(), 5);
  EXPECT_FALSE(rs->bof());
  EXPECT_EQ(rs->absolutePosition(), 1);
  rs->move(3);
  EXPECT_EQ(rt::CLng(rs->field(0)), 5);
  Variant mark = rs->bookmark();
  rs->moveLast();
  EXPECT_EQ(rt::CLng(rs->field(0)), 6);
  rs->moveNext();
  EXPECT_TRUE(rs->eof());
  // At EOF the position reads -3, not a row number.
  EXPECT_EQ(rs->absolutePosition(), -3);
  EXPECT_EQ(errorOf([&] { rs->field(0); }), err::NoCurrentRecord);
  EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);
  // A bookmark taken before walking off the end still returns to its row.
  rs->setBookmark(mark);
  EXPECT_EQ(rt::CLng(rs->field(0)), 5);
  rs->moveFirst();
  rs->movePrevious();
  EXPECT_TRUE(rs->bof());
  EXPECT_EQ(errorOf([&] { rs->movePrevious(); }), err::NoCurrentRecord);
  // From BOF, move(2) counts BOF as position 0 and lands on the second row, ID 2.
  rs->move(2);
  EXPECT_EQ(rt::CLng(rs->field(0)), 2);
  rs->setAbsolutePosition(3);
  EXPECT_EQ(rt::CLng(rs->field(0)), 4);
  // Moving past the end stops at EOF without raising an error.
  rs->move(10);
  EXPECT_TRUE(rs->eof());
  // The cursor is at EOF here, yet the error is ItemNotFound, so the name is checked before the
  // current record.
  EXPECT_EQ(errorOf([&] { rs->field(u"Nowhere"); }), err::ItemNotFound);

  // An empty set is at BOF and EOF at once. moveFirst on it does not raise, but reading a field
  // still does.
  auto empty = openSet(*conn_, u"select * from Article where 1=0");
  EXPECT_TRUE(empty->eof() && empty->bof());
  EXPECT_EQ(empty->recordCount(), 0);
  empty->moveFirst();
  EXPECT_EQ(errorOf([&] { empty->field(0); }), err::NoCurrentRecord);
}

// The keyset holds the keys read at opening. Moving onto a row deleted afterwards succeeds, but
// reading it raises NoCurrentRecord, and the next row (ID 3, titled "Deleted") reads normally.
TEST_P(Records, ARowDeletedAfterOpeningIsNoCurrentRecord) {
  auto rs = openSet(*conn_, u"select Title from Article order by ArticleID");
  conn_->execute(u"delete from Article where ArticleID=2");
  rs->moveNext();
  EXPECT_EQ(errorOf([&] { rs->field(0); }), err::NoCurrentRecord);
  rs->moveNext();
  EXPECT_EQ(show(rt::CStr(rs->field(0))), "Deleted");
}

TEST_P(Records, GetRowsAndGetString) {
  auto rs = openSet(*conn_, u"select ArticleID, SubTitle from Article where ArticleID<=3");
  // Skipping row 1 makes getRows start at ID 2, so it returns the two remaining rows and leaves
  // the set at EOF.
  rs->moveNext();
  Array rows = rs->getRows();
  ASSERT_EQ(rows.dims, (std::vector<std::size_t>{2, 2}));  // fields x rows
  EXPECT_TRUE(rows.at(0, 0).sameAs(Variant(2)));
  EXPECT_TRUE(rows.at(1, 0).sameAs(Variant(u"sub")));
  EXPECT_TRUE(rows.at(0, 1).sameAs(Variant(3)));
  EXPECT_TRUE(rows.at(1, 1).isNull());
  EXPECT_TRUE(rs->eof());

  rs->moveFirst();
  // getRows(1) reads a single row and leaves the cursor on the next one, ID 2.
  EXPECT_EQ(rs->getRows(1).dims, (std::vector<std::size_t>{2, 1}));
  EXPECT_EQ(rt::CLng(rs->field(0)), 2);
  rs->moveFirst();
  // By default a tab ends each column except the last, a CR ends each row and a null gives empty
  // text. Having reached EOF, a second call raises NoCurrentRecord.
  EXPECT_EQ(show(rs->getString()), "1\t\r2\tsub\r3\t\r");
  EXPECT_EQ(errorOf([&] { rs->getString(); }), err::NoCurrentRecord);
  rs->moveFirst();
  // The arguments are the row count, the column and row delimiters, and the text used for null, so
  // only IDs 1 and 2 appear.
  EXPECT_EQ(show(rs->getString(2, u"|", u";", u"-")), "1|-;2|sub;");
}

TEST_P(Records, AddNewInsertsOneRowAndIdentityAnswersItsKey) {
  // Before any insert, @@IDENTITY reads null.
  EXPECT_TRUE(conn_->execute(u"SELECT @@IDENTITY AS ArticleID")->field(0).isNull());
  // "top 1" gives a set of one row, so the record count after the insert is 2.
  auto rs = openSet(*conn_, u"select top 1 * from article", kLockOptimistic);
  rs->addNew();
  EXPECT_TRUE(rs->field(u"Title").isNull());
  rs->setField(u"Title", Variant(u"New"));
  rs->setField(u"OnTop", Variant(-1));  // true as the file database wrote it
  rs->setField(u"Passed", Variant(true));
  rs->setField(u"UpdateTime", Variant(u"2008-5-4 10:00:00"));
  // A value of another type is converted to the column's type on assignment: -1 becomes true, and
  // the date text and "7" become a date and a number.
  rs->setField(u"Hits", Variant(u"7"));
  rs->setField(u"Summary", Variant(u""));
  // The converted date can be read before update, so conversion happens in setField.
  EXPECT_TRUE(rs->field(u"UpdateTime").sameAs(Variant(rt::makeDate(2008, 5, 4, 10, 0, 0))));
  rs->update();
  EXPECT_EQ(rs->recordCount(), 2);
  EXPECT_EQ(rt::CLng(rs->field(u"ArticleID")), 7);
  // Elite was never set, so after update the row reads back the defaults the database filled in.
  EXPECT_TRUE(rs->field(u"Elite").sameAs(Variant(false)));  // the column's default
  rs->close();

  auto identity = conn_->execute(u"SELECT @@IDENTITY AS ArticleID");
  // The server folds the names it is not given in quotes.
  EXPECT_EQ(show(identity->fieldName(0)),
            engine_ == SqlEngine::SQLite ? "ArticleID" : "articleid");
  EXPECT_TRUE(identity->field(u"ArticleID").sameAs(Variant(7)));
  const std::u16string typeOf = engine_ == SqlEngine::SQLite ? u"typeof" : u"pg_typeof";
  // If Summary were null the whole concatenation would be null, so the trailing "," shows that ""
  // was stored. typeof shows that Hits went in as a number, not as the text "7".
  EXPECT_EQ(show(column(u"select OnTop || ',' || Passed || ',' || UpdateTime || ',' || " + typeOf +
                        u"(Hits) || ',' || Summary from Article where ArticleID=7")),
            engine_ == SqlEngine::SQLite ? "1,1,2008-05-04 10:00:00,integer,"
                                         : "1,1,2008-05-04 10:00:00,bigint,");
}

TEST_P(Records, UpdateChangesTheCurrentRowByKey) {
  auto rs = openSet(*conn_,
                    u"select ArticleID, Hits, Title from Article A where "
                    u"A.Classid=5 order by A.ArticleID",
                    kLockOptimistic);
  // The set opens on its first Classid=5 row, so this update changes that row.
  rs->setField(u"Hits", Variant(99));
  rs->update();
  rs->moveNext();
  rs->setField(1, Variant(100));
  // The change made by index (column 1 is Hits) is written by the move, not by an update call,
  // which is why the stored values read "99,100".
  rs->moveNext();  // moving saves the pending change, as the legacy providers did
  rs->moveFirst();
  rs->setField(u"Title", Variant(Null{}));
  // cancelUpdate drops the pending null, so Title keeps its stored value.
  rs->cancelUpdate();
  EXPECT_EQ(show(column(u"select Hits from Article where Classid=5 order by ArticleID")), "99,100");
  EXPECT_EQ(show(column(u"select Title from Article where ArticleID=1")), "足球新闻");

  rs->setField(u"Title", Variant(u"pending"));
  // close is refused while a change is pending. After cancelUpdate, close succeeds.
  EXPECT_EQ(errorOf([&] { rs->close(); }), kNotAllowedInContext);
  // "many" cannot become a number for Hits, so setField raises TypeMismatch.
  EXPECT_EQ(errorOf([&] { rs->setField(u"Hits", Variant(u"many")); }), err::TypeMismatch);
  rs->cancelUpdate();
  rs->close();

  auto readOnly = openSet(*conn_, u"select * from Article");
  EXPECT_EQ(errorOf([&] { readOnly->setField(u"Hits", Variant(1)); }), kNotUpdatable);
  EXPECT_EQ(errorOf([&] { readOnly->addNew(); }), kNotUpdatable);
  // With an optimistic lock, a count over the table still has no single row to write back, so it
  // is not updatable.
  auto joined = openSet(*conn_, u"select count(*) as n from Article", kLockOptimistic);
  EXPECT_EQ(errorOf([&] { joined->setField(0, Variant(1)); }), kNotUpdatable);
}

// Each row is updated and then read back. hits collects the values before the change, and read
// collects titles asked for only after the update.
TEST_P(Records, AWalkThatChangesEveryRowReadsBackEachChange) {
  const std::string titles = show(column(u"select Title from Article order by ArticleID"));
  auto rs = openSet(*conn_, u"select ArticleID, Hits, Title from Article order by ArticleID",
                    kLockOptimistic);
  std::string hits, read;
  for (; !rs->eof(); rs->moveNext()) {
    const int32_t before = rt::CLng(rs->field(1));
    rs->setField(1, Variant(before + 1000));
    rs->update();
    // Reading Hits after update and subtracting 1000 gives the original value, so hits should
    // equal the stored Hits-1000 column if every update was kept.
    hits += (hits.empty() ? "" : ",") + std::to_string(rt::CLng(rs->field(1)) - 1000);
    // A column first asked for after the change comes from the same row.
    read += (read.empty() ? "" : ",") + toUtf8(rt::text(rs->field(2)));
  }
  EXPECT_EQ(read, titles);
  rs->close();
  EXPECT_EQ(hits, show(column(u"select Hits-1000 from Article order by ArticleID")));
}

// Closing the connection closes sets opened through it, both open and execute. Calls on the
// connection then raise ObjectClosed.
TEST_P(Records, ClosingTheConnectionClosesItsRecordSets) {
  auto rs = openSet(*conn_, u"select * from Article");
  auto other = conn_->execute(u"select count(*) from Article");
  conn_->close();
  EXPECT_FALSE(rs->isOpen());
  EXPECT_EQ(errorOf([&] { rs->moveNext(); }), err::ObjectClosed);
  EXPECT_EQ(errorOf([&] { other->field(0); }), err::ObjectClosed);
  EXPECT_EQ(errorOf([&] { conn_->close(); }), err::ObjectClosed);
  EXPECT_EQ(errorOf([&] { conn_->execute(u"select 1"); }), err::ObjectClosed);
  // Reopening the connection does not reopen the sets closed with it.
  conn_->open(connectionString_);
  EXPECT_EQ(errorOf([&] { rs->eof(); }), err::ObjectClosed);
}

TEST_P(Records, StatementsWithoutRowsLeaveTheRecordSetClosed) {
  int32_t affected = 0;
  // The update touches both Classid=5 rows, reports 2 through the out-parameter and returns a
  // closed record set.
  auto result = conn_->execute(u"update Article set Hits=Hits+1 where Classid=5", &affected);
  EXPECT_EQ(affected, 2);
  EXPECT_FALSE(result->isOpen());
  Recordset rs;
  // Opening a set on a delete runs the statement but leaves the set closed; the count drops from 6
  // to 5.
  rs.open(u"delete from Article where ArticleID=4", *conn_);
  EXPECT_FALSE(rs.isOpen());
  EXPECT_EQ(show(column(u"select count(*) from Article")), "5");
}

}  // namespace
}  // namespace vaxor::db::testing
