#pragma once
// A SplitWord object started on a test page and loaded from a small dictionary in a real site
// database: 中国 and 中国人 under zg, other words under zw, xz, rm, wd and sb, and readings for
// the characters the cases use. 甲 and 乙 have no reading.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/db/connection.h"
#include "segment/split_word.h"
#include "tests/support/site_fixture.h"

namespace vaxor::test {

inline constexpr const char* kFixtureDictionary =
    "INSERT INTO KeyWordLibrary (Phoneticize, KeyWord) VALUES"
    " ('zg','中国'),('zg','中国人'),('zw','中午'),('xz','现在'),('rm','人民'),('wd','无敌'),"
    " ('sb','书本'),('hl','红楼梦');"
    "INSERT INTO KeyWordPhoneticize (Character, Phoneticize) VALUES"
    " ('中','zhong'),('国','guo'),('人','ren'),('民','min'),('文','wen'),('午','wu'),"
    " ('电','dian'),('脑','nao'),('我','wo'),('的','de'),('书','shu'),('本','ben'),"
    " ('现','xian'),('在','zai'),('红','hong'),('楼','lou'),('梦','meng'),('无','wu'),"
    " ('敌','di'),('读','du'),('后','hou'),('中','zhòng');";

class SplitWordSite {
 public:
  explicit SplitWordSite(bool load = true) : site_(SiteOptions{.connect = false}) {
    site_.sql(kFixtureDictionary);
    splitter_ = std::dynamic_pointer_cast<segment::SplitWord>(
        site_.page().createObject(u"vaxor.SplitWord"));
    if (load) call(u"Init", {Variant(ObjectPtr(connection()))});
  }

  std::shared_ptr<db::Connection> connection() {
    if (!connection_) {
      connection_ = std::make_shared<db::Connection>();
      connection_->setSiteFolder(site_.folder());
      connection_->open(u"Driver=SQLite;Database=site.db");
    }
    return connection_;
  }

  Variant call(std::u16string_view method, std::vector<Variant>& args) {
    return splitter_->invoke(method, CallKind::Method, args);
  }
  Variant call(std::u16string_view method, std::vector<Variant>&& args) {
    return call(method, args);
  }

  SiteFixture site_;
  std::shared_ptr<segment::SplitWord> splitter_;
  std::shared_ptr<db::Connection> connection_;
};

class SplitWordFixture : public ::testing::Test, public SplitWordSite {};

}  // namespace vaxor::test
