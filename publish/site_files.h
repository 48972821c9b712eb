#pragma once
// The file-system helpers that the administration pages call directly: make a folder, delete a
// page with its numbered continuation pages, delete a folder, delete uploaded files. Every path
// is a web path mapped by the host; nothing outside the web root is touched and the web root
// itself is never deleted.

#include "host/variant.h"

namespace vaxor::aspftp {
class FtpMirror;
}  // namespace vaxor::aspftp

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::output {
class PublishedFolders;
}  // namespace vaxor::output

namespace vaxor::publish {

class SiteFiles {
 public:
  SiteFiles(frame::Frame& frame, output::PublishedFolders& folders, aspftp::FtpMirror& mirror)
      : frame_(frame), folders_(folders), mirror_(mirror) {}

  // Creates the last level of the folder, or says "该目录已存在！".
  void Zolt_WriteToFolder(const Variant& fpath);
  // Deletes fpath.FileExt and fpath-2.FileExt ... up to the first missing number (20 at most),
  // with a line per page, and removes the deleted pages from the FTP servers.
  void Zolt_DelHtml(const Variant& fpath, const Variant& FileExt);
  // Deletes the folder with everything in it.
  void Zolt_DelFolder(const Variant& fpath);
  // Deletes each existing file of a "|"-separated list, silently.
  void Zolt_DelFiles(const Variant& strUploadFiles);

 private:
  frame::Frame& frame_;
  output::PublishedFolders& folders_;
  aspftp::FtpMirror& mirror_;
};

}  // namespace vaxor::publish
