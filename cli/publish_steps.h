#pragma once
// The steps of a publishing run of the command line, each one page (or several, for the
// articles) of the run: polls, label scripts, function frames, classes, the home page, and all
// of them in the order the administration pages use.

#include <string>

#include "cli/progress.h"
#include "cli/publish_run.h"

namespace vaxor::cli {

void publishPolls(PublishRun& run, PublishProgress& progress);
void publishLabels(PublishRun& run, PublishProgress& progress, const SiteSettings& settings);
void publishFrames(PublishRun& run, PublishProgress& progress, const SiteSettings& settings);
void publishClasses(PublishRun& run, PublishProgress& progress, std::u16string ids,
                    std::u16string action);
void publishIndex(PublishRun& run, PublishProgress& progress, const SiteSettings& settings);
// Every step; a stopped run starts no further step.
void publishEverything(PublishRun& run, PublishProgress& progress);

}  // namespace vaxor::cli
