#pragma once
// The small site of the fragment tests: a news tree three levels deep with an outside link, and
// helpers to call a method and read what it wrote or reported.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor::test {

// 1 新闻 (news/, .htm)
//   2 国内 (news/china/, .shtml; a sibling follows)
//     4 北京 (news/china/bj/, .htm)
//       6 朝阳 (news/china/bj/cy/, template without extension)
//   3 国际 (news/world/, no template; closed to adding below the strongest level)
// 5 外链 (an outside link)
inline void addClassTree(SiteFixture& site) {
  site.sql(
      "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID, OrderID,"
      " NextID, Child, LinkUrl, filepath, LayoutID, LayoutPath, AddPurview) VALUES"
      " (1,'新闻',0,'0',0,1,0,0,2,'','news',11,'/Templets/class.htm',0),"
      " (2,'国内',1,'0,1',1,1,1,3,1,'','news/china',12,'/Templets/class.shtml',0),"
      " (4,'北京',2,'0,1,2',2,1,2,0,1,'','news/china/bj',13,'/Templets/class.htm',0),"
      " (6,'朝阳',4,'0,1,2,4',3,1,3,0,0,'','news/china/bj/cy',14,'/Templets/class',0),"
      " (3,'国际',1,'0,1',1,1,4,0,0,'','news/world',15,NULL,-1),"
      " (5,'外链',0,'0',0,2,0,0,0,'http://example.org/','out',0,NULL,0)");
}

// The end of a failure report, as the response shows it.
inline std::u16string reportedAs(std::u16string_view label) {
  return u" Routine : " + std::u16string(label);
}

}  // namespace vaxor::test
