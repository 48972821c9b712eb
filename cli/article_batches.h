#pragma once
// Following the article publisher's batches to the end. Each call publishes one batch of
// MakeArticleNum articles and answers with a refresh to the next batch or with the completion
// message. Where the batches select a fixed set of articles, batch k always holds the same
// articles whatever the others did, so the batches are published by several pages at once, one
// per processor (four per processor from a database server, where a page mostly waits); runs
// that take the unpublished articles from the start go one batch at a time.

#include <string>

#include "cli/progress.h"
#include "cli/publish_run.h"

namespace vaxor::cli {

void publishArticles(PublishRun& run, PublishProgress& progress, const std::u16string& action,
                     const std::u16string& ids, const std::u16string& classes);

}  // namespace vaxor::cli
