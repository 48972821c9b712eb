#pragma once
// Whether a published file already holds the bytes a writer is about to write, the publication
// stamp aside: every page starts with "<!--published at ... : vaxor-->" and CR LF (after the
// byte-order mark of a file in UTF-16), and only that line may differ.

#include <filesystem>
#include <span>
#include <string_view>

namespace vaxor::incremental {

// `pieces` are the bytes to write, in order. False when the file is missing or unreadable.
bool holdsSameBytes(const std::filesystem::path& file, std::span<const std::string_view> pieces);

}  // namespace vaxor::incremental
