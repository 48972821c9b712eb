/*
 * Collects, per owner key, the files a publishing thread writes and the list windows its pages
 * show. beginOwner pushes a key and makes its record, endOwner pops it, and each report goes to
 * the innermost open owner. merge and tidy combine those records and put them in order.
 */
#include "incremental/run_recorder.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "incremental/same_bytes.h"

namespace vaxor::incremental {
namespace {

// Compares the same fields tidy orders by, so unique drops exactly the windows the sort made
// adjacent.
bool sameWindow(const frame::ListWindow& a, const frame::ListWindow& b) {
  return a.keyQuery == b.keyQuery && a.offset == b.offset && a.pageNumber == b.pageNumber &&
         a.keys == b.keys && a.total == b.total;
}

// Files written outside every owner (none of the publishers does).
const OwnerKey kUnowned{u"run", 0};

}  // namespace

void OwnerRecord::merge(OwnerRecord&& other) {
  pages.insert(pages.end(), std::make_move_iterator(other.pages.begin()),
               std::make_move_iterator(other.pages.end()));
  windows.insert(windows.end(), std::make_move_iterator(other.windows.begin()),
                 std::make_move_iterator(other.windows.end()));
  everyArticle = everyArticle || other.everyArticle;
}

void OwnerRecord::tidy() {
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  auto order = [](const frame::ListWindow& a, const frame::ListWindow& b) {
    return std::tie(a.pageNumber, a.keyQuery, a.offset, a.keys, a.total) <
           std::tie(b.pageNumber, b.keyQuery, b.offset, b.keys, b.total);
  };
  std::sort(windows.begin(), windows.end(), order);
  windows.erase(std::unique(windows.begin(), windows.end(), sameWindow), windows.end());
}

OwnerRecord& RunRecorder::current() {
  // With no owner open, reports go to the kUnowned record.
  return owners_[stack_.empty() ? kUnowned : stack_.back()];
}

void RunRecorder::beginOwner(std::u16string_view kind, int64_t id) {
  stack_.push_back(OwnerKey{std::u16string(kind), id});
  // try_emplace keeps an owner that writes nothing in owners_, with an empty record.
  owners_.try_emplace(stack_.back());
}

void RunRecorder::endOwner() {
  stack_.pop_back();
}

bool RunRecorder::shouldWrite(std::u16string_view, const std::filesystem::path& disk,
                              std::span<const std::string_view> pieces) {
  // Beneath the web root, so that the record stays true when the site folder moves.
  std::filesystem::path below = disk.lexically_relative(webRoot_);
  // For web root /w, /w/a/b.htm is kept as a/b.htm, while /x/c.htm gives ../x/c.htm and is kept as
  // the full disk path.
  if (below.empty() || *below.begin() == "..") below = disk;
  // Recorded before the byte check, so a file left unchanged still counts as the owner's page.
  current().pages.push_back(below.generic_u16string());
  if (keepSameBytes_ && holdsSameBytes(disk, pieces)) {
    ++unchanged_;
    return false;
  }
  return true;
}

void RunRecorder::showsList(frame::ListWindow window) {
  current().windows.push_back(std::move(window));
}

void RunRecorder::readsEveryArticle() {
  current().everyArticle = true;
}

}  // namespace vaxor::incremental
