#pragma once
// The page publishers of one component object: home pages, function frames, poll scripts and
// class pages, over the page writer, the label expander, the fragments and FTP mirroring.

#include "fragments/fragments.h"
#include "publish/class_page_tags.h"
#include "publish/class_pages.h"
#include "publish/function_frames.h"
#include "publish/home_pages.h"
#include "publish/page_support.h"
#include "publish/publishing.h"
#include "publish/vote_scripts.h"

namespace vaxor::publish {

struct PagePublishing {
  PagePublishing(frame::Frame& frame, Publishing& publishing, labels::LabelExpander& expander,
                 fragments::Fragments& fragments, aspftp::FtpMirror& mirror)
      : support(frame, fragments.search),
        classTags(frame, support, fragments.path),
        home(frame, support, publishing.subSite, expander, publishing.writer, mirror),
        functionFrames(frame, support, expander, publishing.writer),
        votes(frame, publishing.writer),
        classes(frame, support, classTags, publishing.subSite, expander, publishing.writer,
                mirror) {}
  PageSupport support;
  ClassPageTags classTags;
  HomePages home;
  FunctionFrames functionFrames;
  VoteScripts votes;
  ClassPages classes;
};

}  // namespace vaxor::publish
