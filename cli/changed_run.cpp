/*
 * Publishes only the pages whose inputs changed since the last recorded run, or every page when
 * the record does not match. A digest of the site database, the template files, site.json and the
 * running program is compared with the one stored in data/publish-state.db; a mismatch goes
 * through everything, which publishes all pages, removes pages no longer written and replaces the
 * whole record. Otherwise the current article states are read, findRebuilds decides which owners
 * to build again, publishOwners builds them, and the record is updated with only what changed. The
 * record is marked incomplete before any page is written and updated only when the run neither
 * stopped nor failed.
 */
#include "cli/changed_run.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <unordered_set>

#include "cli/article_batches.h"
#include "cli/menu_scripts.h"
#include "cli/publish_steps.h"
#include "component/zolcode4.h"
#include "frame/class_tree.h"
#include "frame/frame.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "incremental/affected_pages.h"
#include "incremental/list_keys.h"
#include "incremental/publish_state.h"
#include "incremental/site_inputs.h"
#include "publish/article_selection.h"

namespace vaxor::cli {
namespace {

using incremental::OwnerKey;

std::filesystem::path stateFile(const SiteSettings& settings) {
  return settings.folder / "data" / "publish-state.db";
}

// A file that cannot be opened reads as empty text, so a missing site.json still gives a digest.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program itself: another build may build other pages from the same rows.
std::string programIdentity() {
  // The size and modification time, to the nanosecond, of the running executable; when stat fails
  // the identity is empty, and a change of program then no longer shows in the digest.
  struct stat info {};
  if (stat("/proc/self/exe", &info) != 0) return {};
  return std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

// The template files: everything in the folder of the home page's template, and every template
// a class or an article names.
std::vector<std::filesystem::path> templateFiles(const SiteSettings& settings,
                                                 db::Connection& site) {
  std::vector<std::filesystem::path> files;
  // Leading slashes are stripped because joining an absolute path would replace webRoot:
  // "/tpl/a.htm" becomes webRoot/tpl/a.htm.
  auto onDisk = [&](std::u16string_view webPath) {
    std::string relative = toUtf8(webPath);
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    return settings.webRoot / relative;
  };
  if (!settings.homeTemplate.empty()) {
    const std::filesystem::path folder = onDisk(settings.homeTemplate).parent_path();
    std::error_code error;
    // A folder that cannot be read ends the walk quietly with what was found so far; only regular
    // files are taken.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_regular_file()) files.push_back(it->path());
    }
  }
  for (const char16_t* sql : {u"select distinct LayoutPath from ArticleClass",
                              u"select distinct LayoutPath from Article"}) {
    std::shared_ptr<db::Recordset> rows = site.execute(sql);
    for (; !rows->eof(); rows->moveNext()) {
      const std::u16string path = rt::text(rows->field(0));
      // An empty LayoutPath names no file and is skipped.
      if (!path.empty()) files.push_back(onDisk(path));
    }
    rows->close();
  }
  return files;
}

std::string inputsDigest(const SiteSettings& settings, db::Connection& site) {
  // The extra text is site.json's bytes, a newline and the program identity, so editing the
  // settings or replacing the program changes the digest.
  return incremental::siteInputsDigest(
      site, templateFiles(settings, site),
      fileText(settings.folder / "site.json") + "\n" + programIdentity());
}

// The articles whose pages a run publishes. A selection of only the articles not yet published
// counts as the same selection of every article, so that an edited article is published again.
std::unordered_set<int64_t> selectedArticles(PublishRun& run) {
  const SiteSettings& settings = run.settings();
  std::unordered_set<int64_t> ids;
  run.request("the articles to publish", [&](Dispatch& component) {
    frame::Frame& frame = dynamic_cast<component::Zolcode4&>(component).frame();
    frame::ClassTree tree(frame);
    // The selection is the one the site settings name, with the named classes widened to their
    // child classes through SunClassID.
    publish::SelectionSql selection = publish::articleSelectionSql(
        {settings.articleAction, u"", settings.articleClasses}, [&](const std::u16string& classes) {
          Variant children;
          tree.Zolt_SunClassID(children, Variant(classes));
          return db::sqlIntegerList(children);
        });
    // A selection with no from clause selects nothing and leaves the set empty.
    if (selection.from.empty()) return;
    selection.unpublishedOnly = false;
    db::Recordset rs;
    // Runs inside run.request, on the component's frame and its site connection.
    rs.open(selection.sql(u"ArticleID"), frame.site(), db::kCursorKeyset, db::kLockReadOnly);
    for (; !rs.eof(); rs.moveNext()) ids.insert(rt::CLng(rs.field(0)));
    rs.close();
  });
  return ids;
}

class SiteDatabase {
 public:
  // Opens the site database named by the settings, with relative paths starting in the site
  // folder, and closes it when destroyed; copying is deleted so the one connection is closed once.
  explicit SiteDatabase(const SiteSettings& settings) {
    connection_.setSiteFolder(settings.folder);
    connection_.open(settings.connstr);
  }
  ~SiteDatabase() { connection_.close(); }
  SiteDatabase(const SiteDatabase&) = delete;
  SiteDatabase& operator=(const SiteDatabase&) = delete;
  db::Connection& operator*() { return connection_; }

 private:
  db::Connection connection_;
};

// Ascending and comma separated: {12, 3} gives "3,12".
std::u16string joined(const std::set<int64_t>& ids) {
  std::u16string list;
  for (int64_t id : ids) list += (list.empty() ? u"" : u",") + rt::CStr(Variant::number(id));
  return list;
}

// Removes pages an earlier run wrote that this run did not write again: those of articles no
// longer published, and those an owner built again no longer has (an article that moved to
// another class, a class list that got shorter). The number removed.
int64_t removeStalePages(const SiteSettings& settings, incremental::PublishState& state,
                         const incremental::OwnerRecords& built,
                         const std::set<int64_t>& articlesGone) {
  // A page written by any owner in this run is kept, even when the record lists it under another
  // owner.
  std::set<std::u16string> written;
  for (const auto& [owner, record] : built)
    written.insert(record.pages.begin(), record.pages.end());
  int64_t removed = 0;
  auto removeLeftovers = [&](const OwnerKey& owner) {
    for (const auto& page : state.pagesOf(owner)) {
      if (written.contains(page)) continue;
      const std::filesystem::path file =
          std::filesystem::path(page).is_absolute() ? page : settings.webRoot / page;
      std::error_code error;
      // A page already gone or not removable is skipped and not counted.
      if (!std::filesystem::remove(file, error)) continue;
      ++removed;
      // Folders left empty go too, as a fresh run would not make them.
      for (std::filesystem::path folder = file.parent_path();
           folder != settings.webRoot && folder.has_relative_path() &&
           std::filesystem::is_empty(folder, error) && !error;
           folder = folder.parent_path()) {
        // The climb stops at webRoot, at a root path, at a folder that still holds entries, or on
        // an error: removing webRoot/a/b/c.html takes b and then a, each only if left empty.
        std::filesystem::remove(folder, error);
      }
    }
  };
  // Only owners built in this run and articles gone are checked; pages of owners this run did not
  // build stay.
  for (const auto& [owner, record] : built) removeLeftovers(owner);
  for (int64_t id : articlesGone) removeLeftovers({u"article", id});
  return removed;
}

// What would be built and removed, one line each.
void listRebuilds(const incremental::Rebuilds& rebuilds, incremental::PublishState& state,
                  std::ostream& out) {
  auto pagesOf = [&](const OwnerKey& owner) {
    std::string line;
    for (const auto& page : state.pagesOf(owner)) line += " " + toUtf8(page);
    // " (new)" when the record holds no page for that owner yet.
    return line.empty() ? std::string(" (new)") : line;
  };
  for (int64_t id : rebuilds.articles) {
    out << "write article " << id << ":" << pagesOf({u"article", id}) << '\n';
  }
  for (const auto& [owner, numbers] : rebuilds.singlePages) {
    out << "write " << toUtf8(owner.kind) << ' ' << owner.id << ":" << pagesOf(owner) << '\n';
  }
  for (const auto& owner : rebuilds.wholeOwners) {
    out << "write " << toUtf8(owner.kind);
    // Whole owners other than classes print only their kind.
    if (owner.kind == u"class") out << ' ' << owner.id;
    out << ":" << pagesOf(owner) << '\n';
  }
  for (int64_t id : rebuilds.articlesRemoved) {
    out << "remove article " << id << ":" << pagesOf({u"article", id}) << '\n';
  }
}

void publishOwners(PublishRun& run, PublishProgress& progress,
                   const incremental::Rebuilds& rebuilds) {
  const SiteSettings& settings = run.settings();
  std::set<int64_t> classes;
  // A class with single pages to rebuild joins the whole classes, and publishClasses gets both in
  // one id list.
  for (const auto& [owner, numbers] : rebuilds.singlePages) classes.insert(owner.id);
  std::set<std::u16string> others;
  for (const auto& owner : rebuilds.wholeOwners) {
    if (owner.kind == u"class") {
      classes.insert(owner.id);
    } else {
      others.insert(owner.kind);
    }
  }
  // Polls are built only when the settings publish them; articles come before classes, and the
  // index comes last.
  if (others.contains(u"polls") && settings.publishPolls) publishPolls(run, progress);
  if (others.contains(u"labels")) publishLabels(run, progress, settings);
  if (others.contains(u"menus")) publishMenuScripts(run, progress);
  if (others.contains(u"frames")) publishFrames(run, progress, settings);
  if (!rebuilds.articles.empty()) {
    publishArticles(run, progress, u"tohtml", joined(rebuilds.articles), u"");
  }
  if (!classes.empty()) publishClasses(run, progress, joined(classes), u"");
  if (others.contains(u"index")) publishIndex(run, progress, settings);
}

// Records what the pages of a run that built every page were built from.
void recordRun(PublishRun& run, incremental::OwnerRecords& records) {
  const SiteSettings& settings = run.settings();
  // The selected articles are read through the run before the site database here is opened.
  const std::unordered_set<int64_t> selected = selectedArticles(run);
  std::set<std::u16string> listQueries;
  for (const auto& [owner, record] : records) {
    for (const auto& window : record.windows) listQueries.insert(window.keyQuery);
  }
  // replaceAll drops everything recorded before, so it suits only runs that built every page.
  incremental::PublishState state(stateFile(settings));
  SiteDatabase site(settings);
  state.replaceAll(inputsDigest(settings, *site),
                   incremental::readArticleStates(*site, selected, listQueries), records);
}

ChangedSummary everything(PublishRun& run, PublishProgress& progress, bool dryRun,
                          std::ostream& out) {
  out << "no complete run of this site's pages is recorded, or its templates, classes or "
         "settings changed: every page is built again\n";
  // A dry run prints the message and writes nothing.
  if (dryRun) return {};
  publishEverything(run, progress);
  const int64_t unchanged = run.unchangedFiles();
  // Files whose bytes were unchanged are counted apart from those written: 120 files with 20
  // unchanged give 100 written.
  ChangedSummary summary{progress.files() - unchanged, unchanged, 0};
  // A stopped or failed run leaves the old record, whose digest does not match, so the next run
  // builds everything again.
  if (run.stopped() || run.errors()) return summary;
  // The pages an earlier run wrote that this one did not: those of articles deleted since, and
  // the old places of pages that moved.
  incremental::OwnerRecords records = run.takeRecords();
  incremental::PublishState state(stateFile(run.settings()));
  std::set<int64_t> articlesGone;
  // Articles in the old record with no pages built in this run count as gone, and their pages are
  // removed.
  for (const auto& [id, article] : state.articles()) {
    if (!records.contains(OwnerKey{u"article", id})) articlesGone.insert(id);
  }
  summary.removed = removeStalePages(run.settings(), state, records, articlesGone);
  recordRun(run, records);
  return summary;
}

}  // namespace

// Records what the run just built as a complete run, replacing any earlier record.
void recordCompleteRun(PublishRun& run) {
  incremental::OwnerRecords records = run.takeRecords();
  recordRun(run, records);
}


ChangedSummary publishChanged(PublishRun& run, PublishProgress& progress, bool dryRun,
                              std::ostream& out) {
  const SiteSettings& settings = run.settings();
  run.keepSameBytes();
  incremental::PublishState state(stateFile(settings));
  std::optional<incremental::Rebuilds> rebuilds;
  incremental::ArticleStates now;
  std::string inputs;
  std::string listColumns;
  {
    // The block closes the site database when it ends; the listKeys callback uses it, so
    // findRebuilds must run inside the block.
    SiteDatabase site(settings);
    inputs = inputsDigest(settings, *site);
    // A digest that differs from the recorded one sends the whole run through everything.
    if (state.inputs() != inputs) return everything(run, progress, dryRun, out);
    const std::vector<incremental::StoredWindow> windows = state.windows();
    std::set<std::u16string> listQueries;
    for (const auto& stored : windows) listQueries.insert(stored.window.keyQuery);
    incremental::ArticleRead read =
        incremental::readArticleStates(*site, selectedArticles(run), listQueries);
    now = std::move(read.states);
    listColumns = read.listColumns;
    const incremental::ArticleStates before = state.articles();
    const std::set<OwnerKey> everyArticle = state.ownersReadingEveryArticle();
    // Whether the list columns match the recorded ones is passed as a flag.
    rebuilds = incremental::findRebuilds(
        {before, now, windows, everyArticle, listColumns == state.listColumns(),
         [&](const std::u16string& query) { return incremental::listKeys(*site, query); }});
  }
  // A dry run lists and returns before the record is marked, leaving it untouched.
  if (dryRun) {
    listRebuilds(*rebuilds, state, out);
    return {};
  }
  // Marked before any page is written, so a run that stops or fails leaves the record incomplete.
  state.markIncomplete();
  publishOwners(run, progress, *rebuilds);
  ChangedSummary summary;
  incremental::StateUpdate update;
  update.wholeOwners = run.takeRecords();
  summary.unchanged = run.unchangedFiles();
  summary.written = progress.files() - summary.unchanged;
  if (run.stopped() || run.errors()) return summary;  // the next run builds everything
  // Only the articles removed are passed as gone, where everything compares against the whole
  // record.
  summary.removed =
      removeStalePages(settings, state, update.wholeOwners, rebuilds->articlesRemoved);
  for (int64_t id : rebuilds->articlesRemoved) update.ownersGone.push_back({u"article", id});
  update.inputs = inputs;
  update.listColumns = listColumns;
  // Each changed article takes its new state, or leaves the record when it is no longer read.
  for (int64_t id : rebuilds->changed) {
    auto found = now.find(id);
    if (found == now.end()) {
      update.articlesGone.push_back(id);
    } else {
      update.articles.emplace(id, found->second);
    }
  }
  // The update carries the new inputs digest and list columns along with the changed owners and
  // articles.
  state.apply(update);
  return summary;
}

}  // namespace vaxor::cli
