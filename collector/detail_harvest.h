#pragma once
// The detail phase of a harvest: one call fetches one article page of a collection project, cuts
// the title, author, source, body and extra fields out of it by the project's markers, cleans
// them, copies the pictures and stores the article, or appends a later page to it. A test mode
// shows the fields instead. The object keeps the outcome of its last call for the driver.

#include <cstdint>
#include <string>

#include "host/variant.h"

namespace vaxor::db {
class Recordset;
}  // namespace vaxor::db

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::publish {
class ArticleBatch;
}  // namespace vaxor::publish

namespace vaxor::collector {

class RemoteFetch;
class PictureCopies;
class CleaningFilters;
class ArticleStore;
struct DetailFailure;

class DetailHarvest {
 public:
  DetailHarvest(frame::Frame& frame, RemoteFetch& fetch, PictureCopies& pictures,
                CleaningFilters& filters, ArticleStore& store, publish::ArticleBatch& publisher)
      : frame_(frame),
        fetch_(fetch),
        pictures_(pictures),
        filters_(filters),
        store_(store),
        publisher_(publisher) {}

  // Failures are reported under "zolcode. Zolt_GetDetail".
  void Zolt_GetDetail(Variant& GName, Variant& CinfoID, Variant& ShowInfoType,
                      Variant& ArticleID, Variant& PageNum, Variant& ArticleTitle,
                      Variant& PublishDate, Variant& ArticleLinkPic);

  // The outcome of the last call: whether an article was harvested, and its title.
  bool succeeded() const { return succeeded_; }
  const std::u16string& harvestedTitle() const { return harvestedTitle_; }

 private:
  struct Step;
  // One attempt; true when it is to be tried again.
  bool attempt(Step& step);
  void cutFields(Step& step, db::Recordset& project);
  void findNextPage(Step& step, db::Recordset& project);
  void removeLinks(Step& step, db::Recordset& project);
  void applyFilters(Step& step, db::Recordset& project);
  void output(Step& step, db::Recordset& project);
  void report(Step& step);
  void fail(Step& step, const DetailFailure& failure);

  frame::Frame& frame_;
  RemoteFetch& fetch_;
  PictureCopies& pictures_;
  CleaningFilters& filters_;
  ArticleStore& store_;
  publish::ArticleBatch& publisher_;
  bool succeeded_ = false;
  std::u16string harvestedTitle_;
};

}  // namespace vaxor::collector
