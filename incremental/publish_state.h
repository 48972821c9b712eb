#pragma once
// What the last publishing run left beside the site (data/publish-state.db, a SQLite file of the
// publisher's own, whatever engine holds the site): a digest of everything every page reads (the
// inputs), the state of each article, the pages each owner wrote, and the article list rows each
// page showed. `vaxor publish changed` reads it to learn which pages to build again.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "incremental/article_states.h"
#include "incremental/run_recorder.h"

namespace vaxor {
class StateFile;
}  // namespace vaxor

namespace vaxor::incremental {

struct StoredWindow {
  OwnerKey owner;
  frame::ListWindow window;
};

// What a run that built some owners again changes in the state.
struct StateUpdate {
  std::string inputs;
  std::string listColumns;            // what the list digests cover
  ArticleStates articles;             // added or changed
  std::vector<int64_t> articlesGone;  // no longer in the table
  OwnerRecords wholeOwners;           // built again with all their pages: replace what was known
  std::vector<OwnerKey> ownersGone;  // their pages were removed
};

class PublishState {
 public:
  // Opens the file, making it when missing. ScriptError when it cannot be opened or read.
  explicit PublishState(const std::filesystem::path& file);
  ~PublishState();
  PublishState(const PublishState&) = delete;
  PublishState& operator=(const PublishState&) = delete;

  // The digest of the inputs of the last complete run; nullopt when there was none (or the last
  // run failed or stopped), so that nothing stored can be trusted.
  std::optional<std::string> inputs();
  // The columns the stored list digests cover (ArticleRead::listColumns).
  std::string listColumns();
  ArticleStates articles();
  std::vector<StoredWindow> windows();
  std::set<OwnerKey> ownersReadingEveryArticle();
  std::vector<OwnerKey> owners();
  std::vector<std::u16string> pagesOf(const OwnerKey& owner);

  // Marks the state incomplete at the start of a run, until replaceAll or apply completes it.
  void markIncomplete();
  // After a run that built every page: the state is exactly this.
  void replaceAll(const std::string& inputs, const ArticleRead& articles, OwnerRecords& owners);
  void apply(StateUpdate& update);

 private:
  void exec(const char* sql);
  void insertArticles(const ArticleStates& articles);
  std::optional<std::string> meta(const char* name);
  void setInputs(const std::string& inputs, const std::string& listColumns);

  std::unique_ptr<StateFile> file_;
};

}  // namespace vaxor::incremental
