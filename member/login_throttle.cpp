/*
 * Keeps one LoginThrottle row per subject, "user:" plus the lower-cased name or "addr:" plus the
 * address, holding its failure count, window start and last failure. waitSeconds reads both rows
 * and returns the longer wait; recordFailure prunes rows whose window began over an hour ago and
 * counts against both subjects; recordSuccess deletes only the account row, so an address keeps
 * its count. `now` is read once, at construction.
 */
#include "member/login_throttle.h"

#include <algorithm>
#include <cmath>

#include "host/db/connection.h"
#include "host/db/iso_date.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/page/request.h"
#include "host/runtime.h"

namespace vaxor::member {
namespace {

// Date serials count days, so these turn seconds and hours into serial units.
constexpr double kSecond = 1.0 / 86400;
constexpr double kHour = 1.0 / 24;

std::shared_ptr<db::Recordset> openSubject(db::Connection& conn, const std::u16string& subject,
                                           bool forUpdate) {
  auto rs = std::make_shared<db::Recordset>();
  rs->open(u"Select * From LoginThrottle Where Subject = " + db::sqlTextLiteral(subject), conn,
           db::kCursorKeyset, forUpdate ? db::kLockOptimistic : db::kLockReadOnly);
  return rs;
}

double serial(const Variant& v) {
  // A missing or non-date value reads as serial 0, far in the past, so its window counts as
  // lapsed.
  return v.type() == VarType::Date ? v.date().serial : 0;
}

int32_t delaySeconds(int32_t failures, const ThrottlePolicy& policy) {
  if (failures < policy.free) return 0;
  // With the account policy (3 free, 30 at most): 3 failures wait 1 second, 4 wait 2, 5 wait 4, 8
  // would wait 32 and are cut to 30. The step is capped at 16 so the shift stays well inside
  // int32.
  int32_t steps = std::min(failures - policy.free, 16);
  return std::min(1 << steps, policy.maxDelay);
}

int32_t secondsUntil(double moment, double now) {
  double left = (moment - now) / kSecond;
  // Any positive remainder rounds up, so a due wait never shows as 0; the tiny subtraction keeps
  // rounding noise from turning an exact 2 seconds into 3.
  return left > 0 ? static_cast<int32_t>(std::ceil(left - 1e-6)) : 0;
}

bool isLoopback(std::u16string_view address) {
  return address.starts_with(u"127.") || address == u"::1" || address == u"::ffff:127.0.0.1";
}

}  // namespace

LoginThrottle::LoginThrottle(db::Connection& conn, Date now, std::u16string_view account,
                             std::u16string_view address)
    : conn_(conn),
      now_(now),
      accountSubject_(u"user:" + rt::LCase(rt::Left(account, 64))),
      addressSubject_(u"addr:" + std::u16string(rt::Left(address, 64))) {}

int32_t LoginThrottle::waitFor(const std::u16string& subject, const ThrottlePolicy& policy) {
  auto rs = openSubject(conn_, subject, false);
  int32_t wait = 0;
  if (!rs->eof()) {
    double start = serial(rs->field(u"WindowStart"));
    double last = serial(rs->field(u"LastFailure"));
    int32_t failures = rt::CLng(rs->field(u"Failures"));
    // Only a window begun less than an hour ago counts; an older row is ignored here and restarted
    // by fail.
    if (now_.serial - start < kHour) {
      if (failures >= policy.perHour) {
        // At the hourly ceiling the wait runs to the end of the window, not from the last failure.
        wait = secondsUntil(start + kHour, now_.serial);
      } else {
        wait = secondsUntil(last + delaySeconds(failures, policy) * kSecond, now_.serial);
      }
    }
  }
  rs->close();
  return wait;
}

int32_t LoginThrottle::waitSeconds() {
  return std::max(waitFor(accountSubject_, kAccountPolicy),
                  waitFor(addressSubject_, kAddressPolicy));
}

void LoginThrottle::fail(const std::u16string& subject) {
  auto rs = openSubject(conn_, subject, true);
  if (rs->eof()) {
    rs->addNew();
    rs->setField(u"Subject", Variant(subject));
    rs->setField(u"Failures", Variant(1));
    rs->setField(u"WindowStart", Variant(now_));
  } else if (now_.serial - serial(rs->field(u"WindowStart")) >= kHour) {
    rs->setField(u"Failures", Variant(1));
    rs->setField(u"WindowStart", Variant(now_));
  } else {
    rs->setField(u"Failures", Variant(rt::CLng(rs->field(u"Failures")) + 1));
  }
  rs->setField(u"LastFailure", Variant(now_));
  rs->update();
  rs->close();
}

void LoginThrottle::recordFailure() {
  // Counts whose hour is over are of no use any more: the table keeps only the last hour's.
  conn_.execute(u"Delete From LoginThrottle Where WindowStart < " +
                db::sqlTextLiteral(fromUtf8(db::isoDateText(Date{now_.serial - kHour}))));
  fail(accountSubject_);
  fail(addressSubject_);
}

void LoginThrottle::recordSuccess() {
  conn_.execute(u"Delete From LoginThrottle Where Subject = " +
                db::sqlTextLiteral(accountSubject_));
}

std::u16string throttleMessage(int32_t seconds) {
  return u"对不起，密码错误次数过多，请" + rt::CStr(Variant(seconds)) + u"秒后再试！";
}

std::u16string throttleAddress(const Request& request) {
  std::u16string peer = request.serverVariable(u"REMOTE_ADDR");
  if (!isLoopback(peer)) return peer;
  std::u16string forwarded = request.serverVariable(u"HTTP_X_FORWARDED_FOR");
  // Only the first comma-separated entry counts, trimmed; when it is empty the peer address is
  // used.
  std::u16string first = rt::Trim(forwarded.substr(0, forwarded.find(u',')));
  return first.empty() ? peer : first;
}

}  // namespace vaxor::member
