#pragma once
// Harvested articles as rows of the site's Article table: a first page becomes a new article,
// a later page is appended to it after the manual page mark, and the article's class is marked
// for publishing again. Each store is one transaction, so a failing database keeps nothing of
// it; every value is bound as a parameter.

#include <array>
#include <string>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::publish {
class FileNames;
}  // namespace vaxor::publish

namespace vaxor::db {
class Recordset;
}  // namespace vaxor::db

namespace vaxor::collector {

class Keywords;

// What a detail harvest took from one page.
struct HarvestedArticle {
  std::u16string title, author, source, body;
  std::array<std::u16string, 8> extra;  // add1 to add8
  std::u16string listPicture;           // the copy of the list picture, or ""
  std::u16string files;                 // the copied pictures, "|"-separated
  Variant publishDate;                  // as the list page gave it
  std::u16string address;               // where it was harvested
};

// The settings a collection project gives its articles (columns of Cinfo).
struct ProjectArticleSettings {
  Variant Classid, LayoutID, LayoutPath, ClassPath, PaginationType, MaxCharPerPage, CinfoCheck,
      KeyVAX, IsLink;
  // From the current row of a record set over Cinfo.
  static ProjectArticleSettings fromRow(db::Recordset& cinfo);
};

class ArticleStore {
 public:
  ArticleStore(frame::Frame& frame, publish::FileNames& fileNames, Keywords& keywords)
      : frame_(frame), fileNames_(fileNames), keywords_(keywords) {}

  // The keywords and the file name, worked out before anything is stored.
  struct Prepared {
    Variant keywords;
    std::u16string fileName;
    Date now;
  };
  Prepared prepare(const HarvestedArticle& article, const ProjectArticleSettings& project);
  // Whether a harvested page is stored: a title and no pending failure, or any body.
  static bool worthStoring(const HarvestedArticle& article, bool failurePending);

  // A new article; its ArticleID.
  Variant storeFirstPage(const HarvestedArticle& article, const ProjectArticleSettings& project,
                         const Prepared& prepared);
  // Appends a later page to article `articleId`; false, storing nothing, when it has gone.
  bool appendPage(const Variant& articleId, const HarvestedArticle& article,
                  const ProjectArticleSettings& project);

 private:
  void markClassForPublishing(const ProjectArticleSettings& project);

  frame::Frame& frame_;
  publish::FileNames& fileNames_;
  Keywords& keywords_;
};

}  // namespace vaxor::collector
