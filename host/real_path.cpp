/*
 * staysInside resolves both root and target with weakly_canonical, which follows links in the
 * existing part and normalises the rest. atOrBelow then compares the two component by component.
 * Any resolution failure counts as outside.
 */
#include "host/real_path.h"

#include <system_error>

namespace vaxor {
namespace {

// The path with the links of its existing part resolved; empty when that fails.
std::filesystem::path resolved(const std::filesystem::path& path) {
  // The error_code overload reports failure through an empty path instead of throwing.
  std::error_code failure;
  std::filesystem::path out = std::filesystem::weakly_canonical(path, failure);
  return failure ? std::filesystem::path() : out;
}

bool atOrBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  // Components are compared, not characters: /srv/www/a is inside /srv/www, while /srv/wwwx is
  // not.
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the trailing separator of "www/"
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

bool staysInside(const std::filesystem::path& path, const std::filesystem::path& root,
                 LinkUse use) {
  const std::filesystem::path realRoot = resolved(root);
  // A root that cannot be resolved makes every path count as outside.
  if (realRoot.empty()) return false;
  std::filesystem::path target = path.lexically_normal();
  if (use == LinkUse::FoldersOnly) {
    if (target.has_filename() && target.filename() != "..") target = target.parent_path();
  }
  const std::filesystem::path realTarget = resolved(target);
  return !realTarget.empty() && atOrBelow(realTarget, realRoot);
}

}  // namespace vaxor
