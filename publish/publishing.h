#pragma once
// The static-publishing objects of one component object: the page writer and its helpers.

#include "output/page_writer.h"
#include "output/published_folders.h"
#include "output/sub_site.h"
#include "publish/file_names.h"
#include "publish/site_files.h"

namespace vaxor::aspftp {
class FtpMirror;
}  // namespace vaxor::aspftp

namespace vaxor::publish {

struct Publishing {
  Publishing(frame::Frame& frame, aspftp::FtpMirror& mirror)
      : folders(frame),
        subSite(frame),
        writer(frame, folders, subSite),
        siteFiles(frame, folders, mirror),
        fileNames(frame) {}
  output::PublishedFolders folders;
  output::SubSite subSite;
  output::PageWriter writer;
  SiteFiles siteFiles;
  FileNames fileNames;
};

}  // namespace vaxor::publish
