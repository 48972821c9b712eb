#include "publish/articles.h"

#include "labels/labels.h"

namespace vaxor {

ArticleParts::ArticleParts(Frame& frame, Publishing& publishing, LabelParts& labels,
                           fragments::Fragments& fragments, ClassTree& classTree, FtpMirror& mirror)
    : content(frame, publishing.writer, publishing.folders),
      galleries(frame, publishing.writer, publishing.folders),
      batch(frame, publishing.subSite, classTree, labels.expander, fragments, content, galleries,
            mirror) {}

}  // namespace vaxor
