#pragma once
// Publishing only what changed. A complete run of every page keeps beside the site
// (data/publish-state.db) what each page was built from; `vaxor publish changed` compares the
// database with it and builds only the pages a change reaches, leaving every file whose bytes
// would stay the same untouched, and removes the pages of articles that are gone. When no
// complete run was recorded, or anything besides the articles changed (templates, classes,
// settings, the program), it builds every page, still leaving unchanged files untouched.

#include <iosfwd>

#include "cli/progress.h"
#include "cli/publish_run.h"

namespace vaxor::cli {

// After a complete run of every page: records what the pages were built from.
void recordCompleteRun(PublishRun& run);

struct ChangedSummary {
  int64_t written = 0, unchanged = 0, removed = 0;
};

// `vaxor publish changed`; with `dryRun`, prints the pages it would build and remove to `out` and
// writes nothing.
ChangedSummary publishChanged(PublishRun& run, PublishProgress& progress, bool dryRun,
                              std::ostream& out);

}  // namespace vaxor::cli
