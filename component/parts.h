/*
 * Defines Zolcode4::Parts, which holds every subsystem by value. It wires them together by passing
 * references to the Frame, and to members declared earlier, into the constructors of later
 * members. Members are initialised in declaration order, so a member may only be given references
 * to those declared above it. Moving a member above one it takes would hand it a reference to an
 * object not yet constructed.
 */
#pragma once
// The subsystem objects of one component object, made in the order of their dependencies. Only
// the facade and the member tables include this.

#include "collector/article_store.h"
#include "collector/cleaning_filters.h"
#include "collector/detail_harvest.h"
#include "collector/extraction.h"
#include "collector/harvest_driver.h"
#include "collector/keywords.h"
#include "collector/list_harvest.h"
#include "collector/picture_copies.h"
#include "collector/remote_fetch.h"
#include "collector/remote_pictures.h"
#include "component/zolcode4.h"
#include "fragments/fragments.h"
#include "frame/class_tree.h"
#include "frame/text_helpers_methods.h"
#include "ftp/mirror.h"
#include "labels/labels.h"
#include "publish/articles.h"
#include "publish/page_publishing.h"
#include "publish/publishing.h"
#include "render/list_blocks.h"

namespace vaxor::component {

struct Zolcode4::Parts {
  // frame is declared first, so every default member initialiser below can take it; classTree is
  // set up in the initialiser list but still follows declaration order.
  explicit Parts(frame::Frame& frame) : frame(frame), classTree(frame) {}
  frame::Frame& frame;
  frame::ClassTree classTree;
  frame::TextHelpers textHelpers{frame};
  collector::CleaningFilters cleaningFilters{frame};
  collector::RemoteFetch remoteFetch{frame};
  collector::Extraction extraction{frame};
  fragments::Fragments fragments{frame};
  aspftp::FtpMirror ftpMirror{frame};
  // publishing.writer, listBlocks and labels.expander reach later members as references to
  // sub-objects; these stay valid as long as this Parts object lives.
  publish::Publishing publishing{frame, ftpMirror};
  render::ListBlocks listBlocks{frame, publishing.writer};
  labels::LabelParts labels{frame, publishing.writer, listBlocks};
  publish::PagePublishing pages{frame, publishing, labels.expander, fragments, ftpMirror};
  publish::ArticleParts articles{frame, publishing, labels, fragments, classTree, ftpMirror};
  collector::PictureCopies pictureCopies{frame, remoteFetch};
  collector::RemotePictures remotePictures{frame, pictureCopies, textHelpers};
  collector::Keywords keywords{frame};
  collector::ArticleStore articleStore{frame, publishing.fileNames, keywords};
  collector::DetailHarvest detailHarvest{frame,        remoteFetch,  pictureCopies,
                                         cleaningFilters, articleStore, articles.batch};
  collector::ListHarvest listHarvest{frame, remoteFetch, detailHarvest};
  collector::HarvestDriver harvestDriver{frame, detailHarvest};
};

}  // namespace vaxor::component
