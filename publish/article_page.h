#pragma once
// One article page of a batch, built from the article's own template file: the common and the
// kind placeholders, the location paths and related-article lists, the labels, the links to the
// neighbouring articles, and last the body, paged as the article says (or the gallery's pages).

#include <cstdint>
#include <string>

#include "host/variant.h"

namespace vaxor::fragments {
struct Fragments;
}  // namespace vaxor::fragments

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::labels {
class LabelExpander;
}  // namespace vaxor::labels

namespace vaxor::publish {

class ContentPages;
class GalleryPages;
class BatchLookups;
class TemplateCache;
struct ArticleValues;

class ArticlePage {
 public:
  ArticlePage(frame::Frame& frame, labels::LabelExpander& expander, fragments::Fragments& fragments,
              ContentPages& content, GalleryPages& galleries, BatchLookups& lookups,
              TemplateCache& templates)
      : frame_(frame),
        expander_(expander),
        fragments_(fragments),
        content_(content),
        galleries_(galleries),
        lookups_(lookups),
        templates_(templates) {}

  // Publishes the article. `position` counts the articles of this batch from 0; `sequence` is
  // the article's number in the whole run, shown in the progress lines. An article without a
  // usable template is only reported.
  void publish(ArticleValues& article, int64_t position, int64_t sequence);

 private:
  // The template's text, or nullptr after the article was reported as having none.
  std::shared_ptr<const std::u16string> templateOf(const ArticleValues& article,
                                                   const std::u16string& sequence);
  void fillLocationPaths(std::u16string& page, const ArticleValues& article, Variant& folder);
  void fillRelatedLists(std::u16string& page, const ArticleValues& article);
  void fillCommonPlaceholders(std::u16string& page, const ArticleValues& article);
  void fillNeighbours(std::u16string& page, const ArticleValues& article);

  frame::Frame& frame_;
  labels::LabelExpander& expander_;
  fragments::Fragments& fragments_;
  ContentPages& content_;
  GalleryPages& galleries_;
  BatchLookups& lookups_;
  TemplateCache& templates_;
};

}  // namespace vaxor::publish
