#pragma once
// The article-publishing objects of one component object: content pagination, gallery pages and
// the batch publisher.

#include "publish/article_batch.h"
#include "publish/content_pages.h"
#include "publish/gallery_pages.h"
#include "publish/publishing.h"

namespace vaxor::aspftp {
class FtpMirror;
}  // namespace vaxor::aspftp

namespace vaxor::fragments {
struct Fragments;
}  // namespace vaxor::fragments

namespace vaxor::frame {
class ClassTree;
}  // namespace vaxor::frame

namespace vaxor::labels {
struct LabelParts;
}  // namespace vaxor::labels

namespace vaxor::publish {

struct ArticleParts {
  ArticleParts(frame::Frame& frame, Publishing& publishing, labels::LabelParts& labels,
               fragments::Fragments& fragments, frame::ClassTree& classTree,
               aspftp::FtpMirror& mirror);
  ContentPages content;
  GalleryPages galleries;
  ArticleBatch batch;
};

}  // namespace vaxor::publish
