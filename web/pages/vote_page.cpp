/*
 * Serves vote.asp. It reads the poll named by ID and shows its results unless the request is a
 * POST with Action=Vote. A vote passes three checks in order: the posted options, the VotedPolls
 * cookie and the per-address limit in VoteVisitor. Only the last check runs inside a database
 * transaction, together with adding the counts and noting the address. After a counted vote the
 * cookie gains the poll's id, and the poll is read again so the results show the new counts.
 */
#include "web/pages/vote_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

#include "host/db/statement_values.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "web/pages/site_page.h"

namespace vaxor::web {
namespace {

constexpr std::u16string_view kSource = u"vote.asp";
// The Vote row has eight option columns, Select1 to Select8, and eight count columns, Answer1 to
// Answer8.
constexpr int kOptions = 8;

struct Poll {
  int64_t id = 0;
  std::u16string title;
  bool single = true;
  std::vector<std::u16string> options;  // up to the first empty one
  // All eight Answer columns are read. Only the first options.size() counts are summed or shown.
  std::array<int64_t, kOptions> counts{};
};

std::optional<Poll> readPoll(db::Connection& site, int64_t id) {
  db::Statement row = site.session()->prepare(
      "SELECT Title, VoteType, Select1, Select2, Select3, Select4, Select5, Select6, Select7, "
      "Select8, Answer1, Answer2, Answer3, Answer4, Answer5, Answer6, Answer7, Answer8 FROM Vote "
      "WHERE ID = ?1",
      kSource);
  row.bindKey(1, id);
  if (!row.step()) return std::nullopt;
  Poll poll;
  poll.id = id;
  poll.title = fromUtf8(db::columnText(row, 0));
  // Any VoteType other than exactly "Single" allows several options.
  poll.single = db::columnText(row, 1) == "Single";
  for (int i = 0; i < kOptions; ++i) {
    std::u16string option = rt::Trim(fromUtf8(db::columnText(row, 2 + i)));
    // Options stop at the first blank name, so a gap hides every option after it: "A", "", "C"
    // leaves only "A".
    if (option.empty()) break;
    poll.options.push_back(std::move(option));
  }
  for (int i = 0; i < kOptions; ++i) poll.counts[i] = db::columnInt(row, 10 + i);
  return poll;
}

// The options a form chose, numbered from 1: nullopt when one is not an option of the poll, is
// chosen twice, or a single-answer poll got several.
std::optional<std::vector<int>> chosenOptions(const Poll& poll, std::u16string_view posted) {
  std::vector<int> chosen;
  // "1,3" gives {1, 3}, and "1, 3" passes too because wholeNumber trims spaces. An empty piece, as
  // in "1,,3", fails the whole post, and so does any number above options.size().
  for (const std::u16string& part : rt::Split(posted, u",")) {
    std::optional<int64_t> n = wholeNumber(part, 1, static_cast<int64_t>(poll.options.size()));
    if (!n || std::find(chosen.begin(), chosen.end(), *n) != chosen.end()) return std::nullopt;
    chosen.push_back(static_cast<int>(*n));
  }
  if (poll.single && chosen.size() > 1) return std::nullopt;
  return chosen;
}

// Runs engine SQL that takes no parameters.
void run(db::Connection& site, const char* sql) {
  // Each statement is stepped once and then dropped, which suits the transaction commands.
  site.session()->prepare(sql, kSource).step();
}

// Counts the vote unless the address has used up its votes; false then.
bool countVote(db::Connection& site, const Poll& poll, const std::vector<int>& chosen,
               const std::u16string& address, int64_t perAddress, int64_t hours) {
  const int64_t now = std::time(nullptr);
  // BEGIN IMMEDIATE takes the write lock before the count is read, so two requests from one
  // address cannot both find room under the limit and both be counted.
  run(site, "BEGIN IMMEDIATE");
  try {
    db::Statement used = site.session()->prepare(
        "SELECT count(*) FROM VoteVisitor WHERE VoteID = ?1 AND Address = ?2 AND VotedAt > ?3",
        kSource);
    used.bindKey(1, poll.id);
    db::bindText(used, 2, toUtf8(address));
    // With hours 0 the lower bound is INT64_MIN, so every earlier vote from the address counts.
    // With hours 24, only votes newer than now - 86400 seconds count.
    used.bindKey(3, hours > 0 ? now - hours * 3600 : INT64_MIN);
    used.step();
    if (db::columnInt(used, 0) >= perAddress) {
      // The count statement is reset so that no statement is left mid-step when the transaction
      // ends.
      used.reset();
      run(site, "ROLLBACK");
      return false;
    }
    used.reset();
    for (int option : chosen) {
      // The column comes from a number checked against the poll's options, never from the form.
      std::string column = "Answer" + std::to_string(option);
      db::Statement add = site.session()->prepare(
          "UPDATE Vote SET " + column + " = COALESCE(" + column + ", 0) + 1 WHERE ID = ?1",
          kSource);
      add.bindKey(1, poll.id);
      add.step();
    }
    // The address is noted in the same transaction as the counts, so both stay or both go.
    db::Statement note = site.session()->prepare(
        "INSERT INTO VoteVisitor (VoteID, Address, VotedAt) VALUES (?1, ?2, ?3)", kSource);
    note.bindKey(1, poll.id);
    db::bindText(note, 2, toUtf8(address));
    note.bindKey(3, now);
    note.step();
    note.reset();
    run(site, "COMMIT");
    return true;
  } catch (...) {
    run(site, "ROLLBACK");
    throw;
  }
}

std::u16string number(int64_t n) {
  return fromUtf8(std::to_string(n));
}

void showResults(SitePage& site, const Poll& poll, std::u16string_view note) {
  site.writeTop(u"调查结果");
  if (!note.empty()) site.write(u"<p class=\"message\">" + std::u16string(note) + u"</p>\n");
  int64_t total = 0;
  // Only the listed options are summed, so counts in columns past the first blank option do not
  // change the percentages.
  for (std::size_t i = 0; i < poll.options.size(); ++i) total += poll.counts[i];
  site.write(u"<h3 class=\"votetitle\">" + escapeMarkup(poll.title) +
             u"</h3>\n<table class=\"voteresult\" width=\"100%\" cellspacing=\"4\">\n");
  for (std::size_t i = 0; i < poll.options.size(); ++i) {
    const int64_t count = poll.counts[i];
    // With no votes every share is 0. Example: 3 votes of 8 give "37.5%", which is used as the
    // bar's width and as the shown text. The longest text, "100.0%", fits in percent.
    const double share =
        total > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(total) : 0;
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.1f%%", share);
    site.write(u"<tr><td class=\"voteoption\">" + number(static_cast<int64_t>(i + 1)) + u". " +
               escapeMarkup(poll.options[i]) +
               u"</td><td width=\"50%\"><div class=\"votebar\" style=\"width:100%;"
               u"background:#eee\"><div style=\"width:" +
               fromUtf8(percent) +
               u";height:12px;background:#c33\"></div></div></td><td class=\"votecount\">" +
               number(count) + u" 票</td><td class=\"votepercent\">" + fromUtf8(percent) +
               u"</td></tr>\n");
  }
  site.write(u"</table>\n<p class=\"votetotal\">共 <b>" + number(total) + u"</b> 票</p>\n");
  site.writeBottom();
}

}  // namespace

void votePage(LocalPage& page) {
  SitePage site(page);
  Request& request = site.request();
  // An ID that is not a whole number from 1 to INT32_MAX, a missing row and a poll without options
  // all get the same message.
  std::optional<int64_t> id = wholeNumber(request.item(u"ID"), 1, INT32_MAX);
  std::optional<Poll> poll = id ? readPoll(site.site(), *id) : std::nullopt;
  if (!poll || poll->options.empty()) {
    site.showMessage(u"网站调查", u"该调查不存在或已被删除。");
    return;
  }
  // Action is compared ignoring case, and the request must also be a POST. A GET with Action=Vote
  // only shows the results.
  const bool voting = rt::LCase(request.item(u"Action")) == u"vote" &&
                      request.serverVariable(u"REQUEST_METHOD") == u"POST";
  if (!voting) {
    showResults(site, *poll, {});
    return;
  }
  std::u16string posted = request.formValue(u"VoteOption");
  if (rt::Trim(posted).empty()) {
    site.showMessage(u"网站调查", u"请先选择投票选项，再提交。");
    return;
  }
  std::optional<std::vector<int>> chosen = chosenOptions(*poll, posted);
  if (!chosen) {
    site.showMessage(u"网站调查", poll->single ? u"投票选项无效：本调查只能选择一个已有的选项。"
                                               : u"投票选项无效：请只选择本调查已有的选项。");
    return;
  }
  const std::u16string key = number(poll->id);
  // A key for this poll in the cookie means the visitor has already voted, so the results are
  // shown and nothing is counted.
  if (!request.cookie(kVotedCookie, key).empty()) {
    showResults(site, *poll, u"您已经参与过本次调查，每人只能投票一次。");
    return;
  }
  // perAddress is at least 1 and hours at least 0, whatever the application values hold.
  const int64_t perAddress =
      std::max<int64_t>(1, rt::CLng(page.application().get(kVotesPerAddress)));
  const int64_t hours = std::max<int64_t>(0, rt::CLng(page.application().get(kVoteAddressHours)));
  if (!countVote(site.site(), *poll, *chosen, request.serverVariable(u"REMOTE_ADDR"), perAddress,
                 hours)) {
    showResults(site, *poll, u"您所在的网络地址已经参与过本次调查，不能再投票。");
    return;
  }
  ResponseCookie& cookie = page.response().cookie(kVotedCookie);
  // The polls voted in before stay in the cookie.
  if (const RequestCookie* before = request.findCookie(kVotedCookie)) cookie.keys = before->keys;
  cookie.keys.set(key, Variant(u"1"));
  // The cookie lasts 365 days from the host clock's date serial.
  cookie.expires = Date{page.context().clock->now().serial + 365};
  // The poll is read again after the commit to show the new counts. If that read finds nothing,
  // the counts from before the vote are shown.
  std::optional<Poll> counted = readPoll(site.site(), poll->id);
  showResults(site, counted ? *counted : *poll, u"投票成功，感谢您的参与！");
}

}  // namespace vaxor::web
