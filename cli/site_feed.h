#pragma once
// The feed of the site's newest articles: an RSS 2.0 document built from its template like a
// page (labels, site placeholders, list blocks) and written below the site path in the site's
// charset, which its declaration names. The members' portal offers it as a feed of the site.

#include "cli/progress.h"
#include "cli/publish_run.h"

namespace vaxor::cli {

// Writes the file that "site_feed" names from the template "site_feed_template"; nothing when
// either is not set.
void publishSiteFeed(PublishRun& run, PublishProgress& progress);

}  // namespace vaxor::cli
