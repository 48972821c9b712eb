#pragma once
// The article-publishing objects of one component object: content pagination, gallery pages and
// the batch publisher.

#include "publish/article_batch.h"
#include "publish/content_pages.h"
#include "publish/gallery_pages.h"
#include "publish/publishing.h"

namespace vaxor {

struct LabelParts;
class ClassTree;
class FtpMirror;

namespace fragments {
struct Fragments;
}

struct ArticleParts {
  ArticleParts(Frame& frame, Publishing& publishing, LabelParts& labels,
               fragments::Fragments& fragments, ClassTree& classTree, FtpMirror& mirror);
  ContentPages content;
  GalleryPages galleries;
  ArticleBatch batch;
};

}  // namespace vaxor
