#pragma once
// The static-publishing objects of one component object: the page writer and its helpers.

#include "publish/file_names.h"
#include "publish/page_writer.h"
#include "publish/published_folders.h"
#include "publish/site_files.h"
#include "publish/sub_site.h"

namespace vaxor {

class FtpMirror;

struct Publishing {
  Publishing(Frame& frame, FtpMirror& mirror)
      : folders(frame),
        subSite(frame),
        writer(frame, folders, subSite),
        siteFiles(frame, folders, mirror),
        fileNames(frame) {}
  PublishedFolders folders;
  SubSite subSite;
  PageWriter writer;
  SiteFiles siteFiles;
  FileNames fileNames;
};

}  // namespace vaxor
