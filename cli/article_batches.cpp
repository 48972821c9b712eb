#include "cli/article_batches.h"

#include <algorithm>
#include <thread>

#include "host/db/connection_string.h"
#include "host/runtime.h"

namespace vaxor::cli {
namespace {

bool answersWithNextBatch(const std::u16string& answer) {
  return answer.find(u"http-equiv=\"refresh\"") != std::u16string::npos;
}

// Whether batch k selects the same articles however many batches ran before it: true unless the
// run takes the articles not yet published (those move up as the batches publish them).
bool batchesAreFixed(const std::u16string& action, const std::u16string& classes) {
  if (action == u"toAddhtml" || action == u"MakeAllIncludeChildAdd") return false;
  return !(action == u"toclass" && classes == u"000000");
}

std::vector<Variant> batchArguments(const Variant& infoNo, const std::u16string& action,
                                    const std::u16string& ids, const std::u16string& classes) {
  return {infoNo, Variant(action), Variant(ids), Variant(classes), Variant(u"")};
}

void publishOneAtATime(PublishRun& run, const std::u16string& action, const std::u16string& ids,
                       const std::u16string& classes) {
  Variant infoNo(1);
  int32_t lastBatch = 0;
  while (!run.stopped()) {
    std::vector<Variant> args = batchArguments(infoNo, action, ids, classes);
    const std::u16string answer = run.request(u"Zolt_Makeinfo", args);
    infoNo = args[0];
    const int32_t batch = rt::IsNumeric(infoNo) ? rt::CLng(infoNo) : 0;
    if (!answersWithNextBatch(answer) || batch <= lastBatch) break;
    lastBatch = batch;
  }
}

// Whether a page left a session value as it found it. Objects and arrays count as changed.
bool unchanged(const Variant& now, const Variant& before) {
  if (now.type() != before.type() || now.isObject() || now.isArray()) return false;
  if (now.isEmpty() || now.isNull()) return true;
  return rt::CStr(now) == rt::CStr(before);
}

// The session after pages that each started from `start` and ran side by side: what each added
// to a text value is kept, in the order of `sessions`; a value that only one of them changed
// takes that change.
KeyedValues mergeSessions(const KeyedValues& start, const std::vector<KeyedValues>& sessions) {
  if (sessions.empty()) return start;
  KeyedValues merged = sessions.front();
  for (std::size_t i = 1; i < sessions.size(); ++i) {
    for (const auto& [key, value] : sessions[i].items()) {
      const Variant* before = start.find(key);
      const Variant* sofar = merged.find(key);
      if (value.isString() && sofar && sofar->isString() && (!before || before->isString())) {
        // A text that did not exist before counts as empty: the publishers append to it.
        const std::u16string base = before ? before->str() : std::u16string();
        if (value.str() == base) continue;
        if (value.str().starts_with(base) && sofar->str().starts_with(base)) {
          merged.set(key, Variant(sofar->str() + value.str().substr(base.size())));
          continue;
        }
      }
      if (!before || !unchanged(value, *before)) merged.set(key, value);
    }
  }
  return merged;
}

// Worker w of n publishes batches w + 1, w + 1 + n, ... until one answers that the run is
// complete: the last batch does, and so does any batch past the end.
void publishSideBySide(PublishRun& run, unsigned workers, const std::u16string& action,
                       const std::u16string& ids, const std::u16string& classes) {
  const KeyedValues start = run.session();
  std::vector<KeyedValues> sessions(workers, start);
  std::vector<std::jthread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      for (int32_t batch = static_cast<int32_t>(w) + 1; !run.stopped();
           batch += static_cast<int32_t>(workers)) {
        std::vector<Variant> args = batchArguments(Variant(batch), action, ids, classes);
        if (!answersWithNextBatch(run.request(u"Zolt_Makeinfo", args, sessions[w]))) break;
      }
    });
  }
  threads.clear();  // joins
  run.setSession(mergeSessions(start, sessions));
}

}  // namespace

void publishArticles(PublishRun& run, PublishProgress& progress, const std::u16string& action,
                     const std::u16string& ids, const std::u16string& classes) {
  progress.stage("articles");
  // A page from a database server mostly waits for its answers: more pages at once keep the
  // processors busy meanwhile.
  const unsigned perProcessor = db::namesPostgres(run.settings().connstr) ? 4 : 1;
  const unsigned workers =
      std::clamp(std::thread::hardware_concurrency(), 1u, 4u) * perProcessor;
  if (workers > 1 && batchesAreFixed(action, classes)) {
    publishSideBySide(run, workers, action, ids, classes);
  } else {
    publishOneAtATime(run, action, ids, classes);
  }
}

}  // namespace vaxor::cli
