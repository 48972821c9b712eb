#pragma once
// The page writer: every static file of the published site goes through here. Before writing it
// creates the missing folders, points class links at a sub-site's domain and puts the
// publication stamp first; after writing it reports the file in the response, notes an empty
// template in the session list "PublishError" and adds the file to the session list "fpath" that
// FTP mirroring uploads. Files are replaced atomically (output/atomic_file.h).
//
// Publishers call the C++ forms (writeToHtml, writeToHtml2): they take the page text by
// reference, encode it once and write it with one system call; the folders already made in this
// page are remembered.

#include <optional>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::output {

class PublishedFolders;
class SubSite;

// "<!--published at YYYY-MM-DD HH:MM:SS : vaxor-->" and CR LF.
std::u16string publicationStamp(Date at);

class PageWriter {
 public:
  PageWriter(frame::Frame& frame, PublishedFolders& folders, SubSite& subSite)
      : frame_(frame), folders_(folders), subSite_(subSite) {}

  // Writes `templet` as the file `fpath` (a web path) in code page 936. `fpath` comes back with
  // "//" made "/" and `templet` with the sub-site's links. A path containing ".asp" in any
  // letter case is skipped without a word. Failures are reported under "zolcode.zolt_writetohtml"
  // and the call returns normally; a browser that has gone ends the page.
  void writeToHtml(std::u16string& fpath, std::u16string& templet, bool isGoDirect = false);
  // The frames that the site's dynamic pages include ("Top.asp" and the like): every rule of
  // writeToHtml (web root, folders, sub-site links, stamp, atomic replacement, progress line and
  // session lists) except that a server script page is written, and without redirection.
  void writeServerFrame(std::u16string& fpath, std::u16string& templet);
  // The same in the named character set; `templet` gains the stamp in front.
  void writeToHtml2(std::u16string& fpath, std::u16string& templet, std::u16string_view charset);

  void Zolt_WriteToHtml(Variant& fpath, Variant& Templet, const Variant& isGoDirect);
  void Zolt_WriteToHtml2(Variant& fpath, Variant& Templet, const Variant& CodeEncoding);

 private:
  // A long publishing run stops when its administrator has left the page.
  void endIfClientGone();
  // A page built while the site database failed is never written over the published one.
  void refusePageOfFailedDatabase(std::u16string_view fpath) const;
  // Everything after the path checks, under the writer's failure label.
  void writePage(std::u16string& fpath, std::u16string& templet);
  // The file, its folders, the retry when a remembered folder has gone.
  void writeFile(std::u16string_view fpath, std::string_view first, std::string_view second);
  // The progress line and the two session lists.
  void noteWritten(std::u16string_view fpath, bool emptyTemplate);
  std::string_view encodedStamp();

  frame::Frame& frame_;
  PublishedFolders& folders_;
  SubSite& subSite_;
  std::optional<Date> stampTime_;
  std::string stampBytes_;
};

}  // namespace vaxor::output
