#pragma once
// The class pages: each class's index page in its folder below SitePath, from the class's
// template file, for one class, a list of classes or every class with a folder. Each class
// published is marked (ToHtml 1) and its folder, name and picture are handed to FTP mirroring
// with the pages written.
//
// The same method serves the on-demand page of paged class lists: with a page number it lets the
// paged list write that page only and sends the browser to it.

#include <string>
#include <unordered_map>

#include "host/variant.h"

namespace vaxor::aspftp {
class FtpMirror;
}  // namespace vaxor::aspftp

namespace vaxor::db {
class Recordset;
}  // namespace vaxor::db

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::labels {
class LabelExpander;
}  // namespace vaxor::labels

namespace vaxor::output {
class PageWriter;
class SubSite;
}  // namespace vaxor::output

namespace vaxor::publish {

class PageSupport;
class ClassPageTags;
struct ClassPageFacts;

class ClassPages {
 public:
  ClassPages(frame::Frame& frame, PageSupport& support, ClassPageTags& tags,
             output::SubSite& subSite, labels::LabelExpander& expander, output::PageWriter& writer,
             aspftp::FtpMirror& mirror)
      : frame_(frame),
        support_(support),
        tags_(tags),
        subSite_(subSite),
        expander_(expander),
        writer_(writer),
        mirror_(mirror) {}

  // `classidcc`: one class ID or several separated by commas (a list of whole numbers); `Action`
  // "all": every class that has a folder. `cPageNum` 0 writes every page, 1 the first page and
  // redirects to it, n > 1 only page n of the paged list (redirecting to it).
  void Zolt_Makeclass(const Variant& classidcc, const Variant& Action, const Variant& cPageNum);

  class Run;

 private:
  // The SQL that chooses the classes; ends the page when none is chosen.
  std::u16string classQuery(const Variant& classidcc, const Variant& Action);
  // The name of the top-level class of `rootId`, read once per run.
  const std::u16string& rootClassName(Run& run, const Variant& rootId);
  // Answers false when the class has a template path but no file is there: it is then neither
  // marked nor mirrored.
  bool publishClass(Run& run, db::Recordset& rs);
  void publishPage(Run& run, const ClassPageFacts& facts, const std::u16string& layoutPath,
                   const std::u16string& templet);
  void noteProblem(const std::u16string& className, std::u16string_view problem);

  frame::Frame& frame_;
  PageSupport& support_;
  ClassPageTags& tags_;
  output::SubSite& subSite_;
  labels::LabelExpander& expander_;
  output::PageWriter& writer_;
  aspftp::FtpMirror& mirror_;
};

}  // namespace vaxor::publish
