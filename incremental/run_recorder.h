#pragma once
// What one thread of a publishing run learns while it builds pages: for every owner (an article,
// a class, the home page ...) the files it wrote and the article list rows its pages showed.
// With `keepSameBytes`, a file that would get the bytes it already holds (stamp aside) is left
// untouched and counted as unchanged.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frame/publish_context.h"

namespace vaxor::incremental {

struct OwnerKey {
  std::u16string kind;  // "article", "class", "index", "labels", ...
  int64_t id = 0;
  auto operator<=>(const OwnerKey&) const = default;
};

struct OwnerRecord {
  std::vector<std::u16string> pages;  // files written, beneath the web root
  std::vector<frame::ListWindow> windows;
  bool everyArticle = false;  // counts articles beyond its windows (class blocks)

  // Adds what `other` learned about the same owner.
  void merge(OwnerRecord&& other);
  // Each page and window once, in a fixed order.
  void tidy();
};

using OwnerRecords = std::map<OwnerKey, OwnerRecord>;

class RunRecorder final : public frame::PublishContext {
 public:
  RunRecorder(std::filesystem::path webRoot, bool keepSameBytes)
      : webRoot_(std::move(webRoot)), keepSameBytes_(keepSameBytes) {}

  bool shouldWrite(std::u16string_view webPath, const std::filesystem::path& disk,
                   std::span<const std::string_view> pieces) override;
  void showsList(frame::ListWindow window) override;
  void readsEveryArticle() override;

  OwnerRecords& owners() { return owners_; }
  int64_t unchanged() const { return unchanged_; }

 protected:
  void beginOwner(std::u16string_view kind, int64_t id) override;
  void endOwner() override;

 private:
  OwnerRecord& current();

  std::filesystem::path webRoot_;
  bool keepSameBytes_;
  std::vector<OwnerKey> stack_;
  OwnerRecords owners_;
  int64_t unchanged_ = 0;
};

}  // namespace vaxor::incremental
