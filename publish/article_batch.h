#pragma once
// Zolt_Makeinfo: publishes articles as static pages, MakeArticleNum of them per call. The
// administration page passes what to publish (chosen articles, a class, a class with its
// children, everything, or only what is not yet published) and the batch number; each batch
// marks its articles published, hands the written pages and the articles' pictures to FTP
// mirroring, and answers with a page that refreshes to the next batch, or with the completion
// message.
//
// What a batch reads for every article alike (templates, the search box, class names and paths,
// link words) is read once (publish/batch_lookups.h, publish/template_cache.h).

#include <cstdint>
#include <optional>
#include <string>

#include "host/script_error.h"
#include "host/variant.h"
#include "publish/article_selection.h"

namespace vaxor::aspftp {
class FtpMirror;
}  // namespace vaxor::aspftp

namespace vaxor::fragments {
struct Fragments;
}  // namespace vaxor::fragments

namespace vaxor::frame {
class Frame;
class ClassTree;
}  // namespace vaxor::frame

namespace vaxor::labels {
class LabelExpander;
}  // namespace vaxor::labels

namespace vaxor::output {
class SubSite;
}  // namespace vaxor::output

namespace vaxor::publish {

class ContentPages;
class GalleryPages;

class ArticleBatch {
 public:
  ArticleBatch(frame::Frame& frame, output::SubSite& subSite, frame::ClassTree& classTree,
               labels::LabelExpander& expander, fragments::Fragments& fragments,
               ContentPages& content, GalleryPages& galleries, aspftp::FtpMirror& mirror)
      : frame_(frame),
        subSite_(subSite),
        classTree_(classTree),
        expander_(expander),
        fragments_(fragments),
        content_(content),
        galleries_(galleries),
        mirror_(mirror) {}

  // `InfoNo` (from 1) is raised by one after a batch. Article and class IDs must be whole
  // numbers or lists of them. Failures are reported under "zolcode.zolt_Makeinfo", with the
  // event-log text in the response.
  void Zolt_Makeinfo(Variant& InfoNo, const Variant& Action, const Variant& ArticleIDk,
                     const Variant& classidk, const Variant& ComeUrl);

 private:
  struct Request {
    std::u16string action, articleIds, classIds, comeUrl;
    bool addMode = false;
  };
  void run(Variant& InfoNo, const Request& request);
  // The selection; nullopt after the page was told to choose something first.
  std::optional<SelectionSql> selection(const Request& request);
  std::u16string withChildren(const std::u16string& classIds);
  // MakeArticleNum, made 1 for this object when it is 0 or less.
  int64_t batchSize();
  void answer(const Request& request, int64_t batch, int64_t done, int64_t total);
  void reportFailure(const ScriptError& e);

  frame::Frame& frame_;
  output::SubSite& subSite_;
  frame::ClassTree& classTree_;
  labels::LabelExpander& expander_;
  fragments::Fragments& fragments_;
  ContentPages& content_;
  GalleryPages& galleries_;
  aspftp::FtpMirror& mirror_;
};

}  // namespace vaxor::publish
