#pragma once
// The friend-link blocks, published as two script files that the site's pages include: the
// approved logo links and the approved text links, each in one row of places, the places left
// over inviting other sites to apply (FriendSiteReg.asp). Approving an application and
// publishing the home page again (or everything) shows the new link on every page.

#include "cli/progress.h"
#include "cli/publish_run.h"

namespace vaxor::cli {

// Writes the files that the settings name (friend_logo_script, friend_text_script) below the
// site path.
void publishFriendLinkScripts(PublishRun& run, PublishProgress& progress);

}  // namespace vaxor::cli
