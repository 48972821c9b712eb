/*
 * Compares local files with what a server holds by walking both in path order at once, and
 * rebuilds the held state from a remote listing.
 */
#include "mirroring/mirror_plan.h"

#include <algorithm>

namespace vaxor::mirroring {

MirrorPlan planMirror(const std::vector<LocalFile>& local, const HeldFiles& held) {
  MirrorPlan plan;
  auto next = held.begin();
  for (const LocalFile& file : local) {
    // Both sides are in path order: what the server holds before this file is gone here.
    for (; next != held.end() && next->first < file.path; ++next) plan.removed.push_back(next->first);
    if (next == held.end() || next->first != file.path) {
      plan.added.push_back(&file);
      continue;
    }
    const HeldFile& there = next->second;
    // An empty hash never counts as the same, so content whose digest is unknown is sent again.
    if (there.hash == file.hash && there.size == file.size && !there.hash.empty()) {
      ++plan.skipped;
    } else {
      plan.changed.push_back(&file);
    }
    ++next;
  }
  for (; next != held.end(); ++next) plan.removed.push_back(next->first);
  return plan;
}

HeldFiles reconcileListing(const std::vector<ListedFile>& listed, const HeldFiles& manifest,
                           const std::vector<LocalFile>& local) {
  HeldFiles held;
  for (const ListedFile& file : listed) {
    auto known = manifest.find(file.path);
    if (known != manifest.end()) {
      // A listing without a size (-1) never matches, so the digest is dropped.
      const bool sameSize = file.size >= 0 && file.size == known->second.size;
      held[file.path] = sameSize ? known->second : HeldFile{{}, file.size};
      continue;
    }
    // Binary search: `local` must be sorted by path.
    auto at = std::lower_bound(
        local.begin(), local.end(), file.path,
        [](const LocalFile& a, const std::string& path) { return a.path < path; });
    const bool ours = at != local.end() && at->path == file.path;
    if (ours) held[file.path] = HeldFile{{}, file.size};
  }
  return held;
}

}  // namespace vaxor::mirroring
