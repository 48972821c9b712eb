/*
 * Carries out the file-system requests of the administration pages, each inside a frame guard.
 * Each maps a web path through the host, checks what is there with stat, creates or deletes it,
 * and writes a message to the response. Deleting pages also removes them from the FTP mirror, and
 * deleting a folder calls forget on the published folders.
 */
#include "publish/site_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "frame/frame.h"
#include "ftp/mirror.h"
#include "host/page/server.h"
#include "host/runtime.h"
#include "output/file_errors.h"
#include "output/published_folders.h"

namespace vaxor::publish {
namespace {

constexpr int32_t kLastContinuationPage = 20;

bool isFile(const std::filesystem::path& path) {
  // stat follows links; a missing path or a failed call counts as neither a file nor a folder.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void deleteFile(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) output::throwFileError(errno, path);
}

}  // namespace

void SiteFiles::Zolt_WriteToFolder(const Variant& fpath) {
  frame_.guard(u"zolcode.zolt_writetofolder", [&] {
    std::filesystem::path folder = folders_.mapFile(rt::text(fpath));
    // An existing folder only produces the message; mkdir makes just the last level, so a missing
    // parent ends in a file error.
    if (isFolder(folder)) {
      frame_.response().Write(u"该目录已存在！");
    } else if (::mkdir(folder.c_str(), 0777) != 0) {
      output::throwFileError(errno, folder);
    }
  });
}

void SiteFiles::Zolt_DelHtml(const Variant& fpath, const Variant& FileExt) {
  frame_.guard(u"zolcode.zolt_delhtml", [&] {
    std::u16string stem = rt::text(fpath);
    std::u16string extension = u"." + rt::text(FileExt);
    std::u16string first = stem + extension;
    Response& response = frame_.response();
    std::u16string deleted;
    std::filesystem::path disk = frame_.server().mapInside(first, LinkUse::FoldersOnly);
    if (isFile(disk)) {
      deleteFile(disk);
      // Deleted names are collected as "|$name" entries, and that list is handed to the FTP mirror
      // at the end.
      deleted += u"|$" + first;
      // Continuation pages are stem-2, stem-3 and so on; the first gap stops the loop, so stem-4
      // stays when stem-3 is missing.
      for (int32_t n = 2; n <= kLastContinuationPage; ++n) {
        std::u16string page = stem + u"-" + rt::CStr(Variant(n)) + extension;
        std::filesystem::path pageDisk = frame_.server().mapInside(page, LinkUse::FoldersOnly);
        if (!isFile(pageDisk)) break;
        deleteFile(pageDisk);
        deleted += u"|$" + page;
        response.Write(u"<li>已删除文件：" + page + u"<br>");
      }
      response.Write(u"<li>已删除文件：" + first + u"请重新生成目录页！<br>");
    } else {
      response.Write(u"<li><font color=red>" + first + u"该文件不存在,或已被删除！</font><br>");
    }
    // The mirror is called even when nothing was deleted, with an empty list then.
    Variant list(deleted);
    mirror_.RemoveFTPFile(list, list);
    mirror_.ClearFTPSession();
  });
}

void SiteFiles::Zolt_DelFolder(const Variant& fpath) {
  frame_.guard(u"zolcode.zolt_delfolder", [&] {
    std::u16string path = rt::text(fpath);
    std::filesystem::path folder = frame_.server().MapPath(path);
    Response& response = frame_.response();
    // The plain MapPath is checked first: a blank path or one not below the web root is refused
    // before the guarded mapping runs.
    if (rt::Trim(path).empty() || !output::isBelow(folder, folders_.webRoot())) {
      response.Write(u"<font color=red>不能删除网站根目录！</font><br>");
      return;
    }
    folder = frame_.server().mapInside(path, LinkUse::FoldersOnly);
    if (!isFolder(folder)) {
      response.Write(path + u"文件夹不存在！或已被删除<br>");
      return;
    }
    std::error_code failure;
    std::filesystem::remove_all(folder, failure);
    // forget runs before any failure is raised, since remove_all may already have removed part of
    // the tree.
    folders_.forget();
    if (failure) output::throwFileError(failure.value(), folder);
    response.Write(u"成功删除<font color=red>" + path + u"</font>目录！<br>");
  });
}

void SiteFiles::Zolt_DelFiles(const Variant& strUploadFiles) {
  frame_.guard(u"zolcode.zolt_delfiles", [&] {
    std::u16string list = rt::text(strUploadFiles);
    if (list.empty()) return;
    // A list without "|" is a single entry; empty entries from doubled or trailing bars are
    // skipped.
    std::vector<std::u16string> entries{list};
    if (list.find(u'|') != std::u16string::npos) entries = rt::Split(list, u"|");
    for (const auto& entry : entries) {
      if (entry.empty()) continue;
      std::filesystem::path file = frame_.server().mapInside(entry, LinkUse::FoldersOnly);
      if (isFile(file)) deleteFile(file);
    }
  });
}

}  // namespace vaxor::publish
