/*
 * Holds one instance of each subsystem, all built on the same frame. Members are initialized in
 * declaration order, so a member that receives another member by reference must be declared after
 * it. For example, publishing takes ftpMirror, and listBlocks takes publishing.writer. Moving a
 * field above one it depends on would hand out a reference to a member not yet constructed.
 */
#pragma once
// The subsystem objects of one component object, made in the order of their dependencies. Only
// the facade and the member tables include this.

#include "collector/cleaning_filters.h"
#include "collector/article_store.h"
#include "collector/extraction.h"
#include "collector/keywords.h"
#include "collector/picture_copies.h"
#include "collector/remote_pictures.h"
#include "collector/remote_fetch.h"
#include "fragments/fragments.h"
#include "frame/class_tree.h"
#include "frame/text_helpers_methods.h"
#include "frame/zolcode4.h"
#include "ftp/mirror.h"
#include "labels/labels.h"
#include "publish/articles.h"
#include "publish/publishing.h"
#include "publish/page_publishing.h"
#include "render/list_blocks.h"

namespace vaxor {

struct Zolcode4::Parts {
  // Apart from the frame reference, only classTree is set in this list; every other member uses
  // its default initializer.
  explicit Parts(Frame& frame) : frame(frame), classTree(frame) {}
  Frame& frame;
  ClassTree classTree;
  TextHelpers textHelpers{frame};
  CleaningFilters cleaningFilters{frame};
  collector::RemoteFetch remoteFetch{frame};
  collector::Extraction extraction{frame};
  fragments::Fragments fragments{frame};
  FtpMirror ftpMirror{frame};
  Publishing publishing{frame, ftpMirror};
  ListBlocks listBlocks{frame, publishing.writer};
  LabelParts labels{frame, publishing.writer, listBlocks};
  // pages and articles borrow parts of publishing, labels and fragments, so they must stay below
  // those members.
  PagePublishing pages{frame, publishing, labels.expander, fragments, ftpMirror};
  ArticleParts articles{frame, publishing, labels, fragments, classTree, ftpMirror};
  collector::PictureCopies pictureCopies{frame, remoteFetch};
  collector::RemotePictures remotePictures{frame, pictureCopies, textHelpers};
  collector::Keywords keywords{frame};
  collector::ArticleStore articleStore{frame, publishing.fileNames, keywords};
};

}  // namespace vaxor
