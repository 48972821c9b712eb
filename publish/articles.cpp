/*
 * Builds the article publishing objects of one component object and wires the page writers into
 * the batch publisher.
 */
#include "publish/articles.h"

#include "labels/labels.h"

namespace vaxor::publish {

// content and galleries are declared before batch, so they exist before batch receives references
// to them.
ArticleParts::ArticleParts(frame::Frame& frame, Publishing& publishing, labels::LabelParts& labels,
                           fragments::Fragments& fragments, frame::ClassTree& classTree,
                           aspftp::FtpMirror& mirror)
    : content(frame, publishing.writer, publishing.folders),
      galleries(frame, publishing.writer, publishing.folders),
      batch(frame, publishing.subSite, classTree, labels.expander, fragments, content, galleries,
            mirror) {}

}  // namespace vaxor::publish
