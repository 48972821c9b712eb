#pragma once
// The class tree of the menu tests, in display order:
//
// 1 新闻 (news, root 1)                  9 生活 (life, root 2)
//   2 国内 (a sibling follows)              10 美食
//     4 北京 (a sibling follows)            11 外站 (an outside link)
//       6 朝阳                            5 外链 (an outside link, root 3)
//     7 上海                              12 关于 (no subclasses, root 4)
//   3 国际                                13 草稿 (its template row is missing, root 5)
//     8 东京

#include "tests/support/site_fixture.h"

namespace vaxor::test {

inline void addMenuTree(SiteFixture& site) {
  site.sql(
      "INSERT INTO Layout (LayoutID, LayoutName, LayoutType) VALUES (1,'栏目',2),(2,'频道',2);"
      "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID, OrderID,"
      " NextID, Child, LinkUrl, filepath, LayoutID) VALUES"
      " (1,'新闻',0,'0',0,1,0,0,2,'','news',1),"
      " (2,'国内',1,'0,1',1,1,1,3,2,'','news/china',1),"
      " (3,'国际',1,'0,1',1,1,5,0,1,'','news/world',1),"
      " (4,'北京',2,'0,1,2',2,1,2,7,1,'','news/china/bj',1),"
      " (5,'外链',0,'0',0,3,0,0,0,'http://example.org/','',1),"
      " (6,'朝阳',4,'0,1,2,4',3,1,3,0,0,'','news/china/bj/cy',1),"
      " (7,'上海',2,'0,1,2',2,1,4,0,0,'','news/china/sh',1),"
      " (8,'东京',3,'0,1,3',2,1,6,0,0,'','news/world/tokyo',1),"
      " (9,'生活',0,'0',0,2,0,0,2,'','life',2),"
      " (10,'美食',9,'0,9',1,2,1,11,0,'','life/food',2),"
      " (11,'外站',9,'0,9',1,2,2,0,0,'http://example.net/','',2),"
      " (12,'关于',0,'0',0,4,0,0,0,'','about',2),"
      " (13,'草稿',0,'0',0,5,0,0,0,'','draft',99)");
}

}  // namespace vaxor::test
