#pragma once
// Synthetic content for benchmarks: a site database filled with many articles spread over 50
// classes, published with the plain templates of sites/generated.

#include <cstdint>
#include <filesystem>

namespace vaxor::cli {

// Replaces the articles of the site database `file` by `count` generated ones and adds classes
// up to 50 in all, every class on "/Templets/list.html" with all its list pages published.
// Deterministic for a given count.
void generateArticles(const std::filesystem::path& file, int64_t count);

}  // namespace vaxor::cli
