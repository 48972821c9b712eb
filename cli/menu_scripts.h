#pragma once
// The class bar with its drop-down menus, published as two script files that the site's pages
// include: the menus (one variable per top-level class) and the bar, which writes itself into
// the page and opens a class's menu when the mouse comes over it.

#include "cli/progress.h"
#include "cli/publish_run.h"

namespace vaxor::cli {

// Writes the files that the settings name (menu_script, class_bar_script) below the site path.
void publishMenuScripts(PublishRun& run, PublishProgress& progress);

}  // namespace vaxor::cli
