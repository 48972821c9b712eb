/*
 * Runs a harvest from the command line by driving the collector's list and detail requests through
 * a PublishRun, one request per step, and reads each answer's refresh address to build the next
 * request. The list phase repeats Zolt_GetList until no GetList refresh comes back. Only when it
 * ends that way does the detail phase repeat Zolt_SaveInfo over the unread GetUrl rows. A Tally
 * reads both databases before and after the run, and the summary and exit status come from those
 * tables and the run's session. A SIGINT handler only sets stopRequested, which the loops check
 * before each step.
 */
#include "cli/harvest_command.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>

#include "cli/command_line.h"
#include "cli/harvest_progress.h"
#include "cli/publish_run.h"
#include "cli/site_mirror.h"
#include "cli/site_rows.h"
#include "cli/site_settings.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::cli {
namespace {

// Help footer for the positional words that projectIds accepts.
constexpr const char* kWhat =
    "  all          every enabled collection project (the default)\n"
    "  PROJECT-ID   these projects, enabled or not";

// No chain of refresh answers may run away: a step bound far above any real harvest.
constexpr int kMaxSteps = 1'000'000;

// Set by the SIGINT handler and cleared at the start of runHarvest. It is atomic because a signal
// handler writes it while the step loops, PublishProgress and mirrorSite read it.
std::atomic<bool> stopRequested{false};

// Stores the flag and nothing more, which keeps the handler to work allowed in a signal context;
// the loops notice it before their next step.
extern "C" void onHarvestInterrupt(int) { stopRequested.store(true); }

// The value of `name` in the query of the refresh address in `answer`, when the answer asks for
// `action`.
std::optional<std::map<std::u16string, std::u16string>> refreshTo(std::u16string_view answer,
                                                                 std::u16string_view action) {
  // Takes the last refresh address in the answer, from the script name to the first quote after it
  // (or the answer's end). It splits that on '&' and keys each name=value pair by its lowercased
  // name. For ...Catch_Info_GetData.asp?Action=GetList&CinfoNo=2&ArrUrlNo=5' the map holds
  // cinfono=2 and arrurlno=5, beside a first key that carries the script name and action. No
  // marker gives nullopt, which the callers read as the end of a phase.
  const std::u16string marker = u"Catch_Info_GetData.asp?Action=" + std::u16string(action);
  const std::size_t at = answer.rfind(marker);
  if (at == std::u16string_view::npos) return std::nullopt;
  std::size_t end = answer.find_first_of(u"'\"", at);
  if (end == std::u16string_view::npos) end = answer.size();
  std::map<std::u16string, std::u16string> values;
  for (const std::u16string& pair : rt::Split(answer.substr(at, end - at), u"&")) {
    const std::size_t eq = pair.find(u'=');
    if (eq != std::u16string::npos) values[rt::LCase(pair.substr(0, eq))] = pair.substr(eq + 1);
  }
  return values;
}

// An empty string becomes Empty instead of a number. An empty string is also what operator[]
// yields for a key the refresh address lacks, so a missing value is passed on as Empty.
Variant numberOrEmpty(const std::u16string& text) {
  return text.empty() ? Variant() : Variant(rt::CLng(Variant(text)));
}

// Turns an HTML answer into text for the dry run: <br> and <BR> become line breaks, then
// everything from a '<' to the next '>' is dropped. For "a<br><b>x</b>" the result is "a", a
// newline, then "x".
std::string plainLines(std::u16string_view html) {
  std::u16string text = rt::Replace(rt::Replace(html, u"<br>", u"\n"), u"<BR>", u"\n");
  std::u16string out;
  bool inTag = false;
  for (char16_t c : text) {
    if (c == u'<') inTag = true;
    else if (c == u'>') inTag = false;
    else if (!inTag) out.push_back(c);
  }
  return toUtf8(out);
}

// Numbers read from the two databases around the run, for its summary.
class Tally {
 public:
  // Holds a reference, so the SiteSettings must outlive the Tally. Each query opens its own
  // connection on the site folder: the collector database when collectorDb is set, the site
  // database otherwise.
  explicit Tally(const SiteSettings& settings) : settings_(settings) {}

  int64_t scalar(bool collectorDb, const std::u16string& sql) const {
    db::Connection c;
    c.setSiteFolder(settings_.folder);
    c.open(collectorDb ? settings_.cinfoconnstr : settings_.connstr);
    const Variant v = c.execute(sql)->field(0);
    // A NULL or other non-numeric result, such as max(id) over an empty table, reads as 0.
    return rt::IsNumeric(v) ? rt::CLng(v) : 0;
  }
  std::set<int64_t> column(bool collectorDb, const std::u16string& sql) const {
    std::set<int64_t> values;
    eachRow(collectorDb, sql, [&](db::Recordset& row) { values.insert(rt::CLng(row.field(0))); });
    return values;
  }
  void eachRow(bool collectorDb, const std::u16string& sql,
               const std::function<void(db::Recordset&)>& take) const {
    db::Connection c;
    c.setSiteFolder(settings_.folder);
    c.open(collectorDb ? settings_.cinfoconnstr : settings_.connstr);
    for (auto rows = c.execute(sql); !rows->eof(); rows->moveNext()) take(*rows);
  }

 private:
  const SiteSettings& settings_;
};

struct Options {
  std::filesystem::path site = std::filesystem::current_path();
  // Unset means runHarvest chooses the mode from whether stdout is a terminal.
  std::optional<ProgressMode> mode;
  bool publish = false;
  bool dryRun = false;
  std::vector<std::string> ids;  // empty: every enabled project
};

// Owned jointly by the CLI callbacks; words holds the raw positional arguments until projectIds
// checks them.
struct HarvestArgs {
  Options options;
  std::vector<std::string> words;
};

// The project numbers of the command's words: "all" (or nothing) for every enabled project.
std::vector<std::string> projectIds(const std::vector<std::string>& words) {
  std::vector<std::string> ids;
  for (const std::string& a : words) {
    // "all" alone yields no ids, which means every enabled project; beside any other word it is a
    // usage error. A number must be digits only and not all zeros, so "0" and "00" are refused
    // while "007" is kept as written.
    if (a == "all") {
      if (words.size() > 1) throw UsageError{"\"all\" takes no project numbers"};
    } else if (a.find_first_not_of("0123456789") != std::string::npos || a.empty() ||
               a.find_first_not_of('0') == std::string::npos) {
      throw UsageError{"\"" + a + "\" is not a project number"};
    } else {
      ids.push_back(a);
    }
  }
  return ids;
}

// Comma list used both in SQL in (...) and as a request parameter: {"3","7"} gives "3,7".
std::u16string joined(const std::vector<std::string>& ids) {
  std::u16string list;
  for (const auto& id : ids) list += (list.empty() ? u"" : u",") + fromUtf8(id);
  return list;
}

// Test mode: the links each project finds, then the fields of the first of them.
void dryRun(PublishRun& run, const std::vector<std::string>& ids, std::ostream& out) {
  for (const std::string& id : ids) {
    out << "project " << id << ":\n";
    Variant arr(0);
    for (int step = 0; step < kMaxSteps && !run.stopped(); ++step) {
      std::vector<Variant> args{Variant(1), Variant(fromUtf8(id)), arr, Variant(1)};
      out << plainLines(run.request(u"Zolt_GetList", args));
      // request may write back into args. The third slot's new value is carried into the next
      // step, and 0 there ends this project's listing, as do kMaxSteps and a stop.
      arr = args[2];
      if (rt::CLng(arr) == 0) break;
    }
    out << "first article:\n";
    std::vector<Variant> args{Variant(1), Variant(fromUtf8(id)), Variant(0), Variant(2)};
    out << plainLines(run.request(u"Zolt_GetList", args)) << '\n';
  }
}

int runHarvest(HarvestArgs& args, std::ostream& out, std::ostream& err) {
  Options& options = args.options;
  // Runs before the try, so a UsageError from bad words reaches the caller rather than the catch
  // blocks below.
  options.ids = projectIds(args.words);
  try {
    SiteSettings settings = loadSiteSettings(options.site);
    // A harvest needs the collector database; without one, the SettingsError catch ends the run
    // with status 2.
    if (settings.cinfoconnstr.empty()) {
      throw SettingsError{"site.json names no collector database (cinfoconnstr)"};
    }
    // Each named project must exist in Cinfo, enabled or not; only the first missing one is
    // reported.
    const std::vector<std::string> missing = missingRows(settings, u"Cinfo", u"CinfoID", options.ids);
    if (!missing.empty()) {
      throw UsageError{"there is no collection project " + missing.front()};
    }
    const ProgressMode mode =
        options.mode.value_or(isatty(STDOUT_FILENO) ? ProgressMode::Bar : ProgressMode::Lines);

    // Cleared before the handler is installed, so a stop left from an earlier run in this process
    // does not end this one. The previous handler is saved so it can be restored before returning.
    stopRequested.store(false);
    struct sigaction action {};
    action.sa_handler = onHarvestInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(SIGINT, &action, &previous);

    // Pages published during the harvest print nothing of their own, but they still see
    // stopRequested.
    PublishProgress pages(ProgressMode::Quiet, out, stopRequested);
    PublishRun run(settings, pages);
    HarvestProgress progress(mode, out);
    int64_t refused = 0;
    // Counts the fetches that the run's event log reports as refused by robots.txt, for the
    // summary.
    run.watchEvents([&](const EventEntry& event) {
      if (event.text.starts_with(u"Fetch refused:") &&
          event.text.find(u"robots.txt") != std::u16string::npos) {
        ++refused;
      }
    });
    // datacount and knowncount start at zero, so the values read back after the run count this run
    // only. Publish is set only with --publish.
    KeyedValues session = run.session();
    session.set(u"Admin", Variant(u"vaxor harvest"));
    session.set(u"ReTry", Variant(u"nothing"));
    session.set(u"datacount", Variant(0));
    session.set(u"knowncount", Variant(0));
    session.set(u"infolist", Variant(u""));
    if (options.publish) session.set(u"Publish", Variant(u"Publish"));
    run.setSession(session);

    if (options.dryRun) {
      // With no ids given, the dry run lists the enabled projects itself, in CinfoID order.
      std::vector<std::string> ids = options.ids;
      if (ids.empty()) {
        for (int64_t id : Tally(settings).column(
                 false, u"select CinfoID from Cinfo where CinfoEnable<>0 order by CinfoID")) {
          ids.push_back(std::to_string(id));
        }
      }
      dryRun(run, ids, out);
      sigaction(SIGINT, &previous, nullptr);
      return run.stopped() ? 130 : 0;
    }

    const Tally tally(settings);
    // With no ids, the requests get "0" and the SQL filter stays empty, so every project counts.
    // With ids 3 and 7 the filter is " and CinfoID in (3,7)".
    const std::u16string ids = options.ids.empty() ? u"0" : joined(options.ids);
    const std::u16string inProjects =
        options.ids.empty() ? u"" : u" and CinfoID in (" + ids + u")";
    // The newest log row before the run; rows above it are counted as this run's failed projects
    // in the summary.
    const int64_t lastLog = tally.scalar(false, u"select max(id) from CinfoLog");
    // The total that the progress bar measures projects against.
    const int32_t projects = static_cast<int32_t>(tally.scalar(
        false, options.ids.empty() ? u"select count(*) from Cinfo where CinfoEnable<>0"
                                   : u"select count(*) from Cinfo where CinfoID in (" + ids + u")"));

    // The list phase, one list page per step.
    Variant cinfoNo(1), arrUrlNo(0);
    bool listDone = false;
    // Each answer that refreshes to GetList carries the next CinfoNo and ArrUrlNo, and any other
    // answer ends the list phase. After a stop or kMaxSteps, listDone stays false and the detail
    // phase does not run.
    for (int step = 0; step < kMaxSteps && !run.stopped() && !stopRequested; ++step) {
      std::vector<Variant> args{cinfoNo, Variant(ids), arrUrlNo, Variant(0)};
      const std::u16string answer = run.request(u"Zolt_GetList", args);
      if (auto next = refreshTo(answer, u"GetList")) {
        progress.listPage(rt::CLng(cinfoNo), projects);
        cinfoNo = numberOrEmpty((*next)[u"cinfono"]);
        arrUrlNo = numberOrEmpty((*next)[u"arrurlno"]);
        continue;
      }
      listDone = true;
      break;
    }

    // The detail phase, one article page per step, from the queue as the list phase left it
    // or as an earlier run that was stopped left it.
    const std::u16string unreadSql =
        u"select ID from GetUrl where IsRead=0" + inProjects + u" order by ID";
    // Taken before the detail phase, so the summary counts only rows that were unread at this
    // point.
    const std::set<int64_t> queued = tally.column(true, unreadSql);
    Variant id, articleId, pageNum;
    // All three values start Empty. Each SaveInfo refresh names the next row id, article id and
    // page number, and an answer without one ends the phase.
    for (int step = 0; listDone && step < kMaxSteps && !run.stopped() && !stopRequested; ++step) {
      std::vector<Variant> args{id, articleId, pageNum, Variant(ids)};
      const std::u16string answer = run.request(u"Zolt_SaveInfo", args);
      auto next = refreshTo(answer, u"SaveInfo");
      if (!next) break;
      const Variant before = id;
      id = numberOrEmpty((*next)[u"id"]);
      pageNum = numberOrEmpty((*next)[u"pagenum"]);
      articleId = numberOrEmpty((*next)[u"articleid"]);
      progress.article(rt::CStr(pageNum) == u"0" ? "done" : "page " + toUtf8(rt::CStr(pageNum)));
      // A refresh that repeats the same id with page 0 would repeat the same request forever, so
      // it ends the phase.
      if (rt::CStr(before) == rt::CStr(id) && rt::CStr(pageNum) == u"0") break;  // no progress
    }
    progress.finish();
    sigaction(SIGINT, &previous, nullptr);

    // The summary, from what the databases now hold.
    std::set<int64_t> failedProjects =
        tally.column(false, u"select CinfoID from CinfoLog where id>" +
                                rt::CStr(Variant(static_cast<double>(lastLog))));
    int64_t harvested = 0, failed = 0;
    if (!queued.empty()) {
      // Reads rows from the smallest queued ID up, and the lambda keeps only those in queued.
      // GStatus 1 counts as harvested, and 0 as failed, which also marks its project. Any other
      // status is counted in neither.
      tally.eachRow(true,
                    u"select ID, GStatus, CinfoID from GetUrl where IsRead<>0 and ID>=" +
                        rt::CStr(Variant(static_cast<double>(*queued.begin()))) + inProjects,
                    [&](db::Recordset& row) {
                      if (!queued.contains(rt::CLng(row.field(0)))) return;
                      const int64_t status = rt::CLng(row.field(1));
                      if (status == 1) ++harvested;
                      if (status == 0) {
                        ++failed;
                        failedProjects.insert(rt::CLng(row.field(2)));
                      }
                    });
    }
    const KeyedValues& after = run.session();
    const int64_t found = rt::CLng(after.get(u"datacount"));
    // knowncount may come back non-numeric, and then reads as 0.
    const int64_t known = rt::IsNumeric(after.get(u"knowncount")) ? rt::CLng(after.get(u"knowncount")) : 0;
    if (mode != ProgressMode::Quiet) {
      char line[240];
      const double s = progress.seconds();
      // The rate is harvested articles over elapsed seconds, or 0 when no time has passed.
      std::snprintf(line, sizeof line,
                    "harvested %lld articles in %.2f s (%.1f/s): %lld new addresses, %lld already "
                    "known, %lld failed, %lld refused by robots.txt\n",
                    static_cast<long long>(harvested), s, s > 0 ? harvested / s : 0.0,
                    static_cast<long long>(found), static_cast<long long>(known),
                    static_cast<long long>(failed), static_cast<long long>(refused));
      out << line;
    }
    // A stop returns before mirroring, leaving the unread GetUrl rows for the next run.
    if (run.stopped() || stopRequested) {
      err << "vaxor harvest: stopped; the next run goes on from the address queue\n";
      return 130;
    }
    // The pages published on the way reach the site's FTP servers once the harvest is done.
    bool mirrorFailed = false;
    // Mirroring runs only with --publish and when the site names mirrors. Its failures make the
    // status 1 but do not hide the failed-project report below.
    if (options.publish && siteMirrors(settings)) {
      SiteMirrorOptions mirror;
      mirror.mode = mode;
      const SiteMirrorResult mirrored = mirrorSite(settings, mirror, stopRequested, out, err);
      mirrorFailed = mirrored.tally.failed > 0 || mirrored.serverFailures > 0;
      if (mirrorFailed) {
        err << "vaxor harvest: some files were not mirrored (see the lines marked error above); "
               "vaxor mirror sends them\n";
      }
    }
    // Failed projects or run errors give status 1 whatever the mirror result was.
    if (!failedProjects.empty() || run.errors()) {
      err << "vaxor harvest: " << failedProjects.size()
          << " project(s) failed:";
      for (int64_t p : failedProjects) err << ' ' << p;
      err << " (see the CinfoLog table and the lines above)\n";
      return 1;
    }
    return mirrorFailed ? 1 : 0;
  } catch (const SettingsError& e) {
    err << "vaxor harvest: " << e.message << '\n';
    return 2;
  } catch (const ScriptError& e) {
    err << "vaxor harvest: " << toUtf8(e.description()) << '\n';
    return 1;
  }
}

}  // namespace

// args is shared with the callbacks and the option bindings, so the bound fields outlive this
// function and are filled before runHarvest reads them.
void addHarvestCommand(CommandLine& commands, std::ostream& out, std::ostream& err) {
  auto args = std::make_shared<HarvestArgs>();
  CLI::App& command = commands.add(
      "harvest", "harvest articles from the collection projects' sites",
      [args, &out, &err] { return runHarvest(*args, out, err); });
  Options& o = args->options;
  command.add_option("--site", o.site, "the site folder (default: the current folder)")
      ->type_name("DIR");
  // -q and --lines choose the mode explicitly. Without either, runHarvest uses the bar on a
  // terminal and lines otherwise.
  command.add_flag_callback("-q,--quiet", [args] { args->options.mode = ProgressMode::Quiet; },
                            "print nothing but errors");
  command.add_flag_callback("--lines", [args] { args->options.mode = ProgressMode::Lines; },
                            "one line for every list page or article, in place of the bar");
  command.add_flag("--publish", o.publish, "publish each harvested article at once");
  command.add_flag("--dry-run", o.dryRun, "show what each project's rules find, storing nothing");
  command.add_option("what", args->words, "all, or project numbers");
  command.footer(kWhat);
}

}  // namespace vaxor::cli
