#pragma once
// The rows one batch of the article publisher reads. A batch reads the whole selection again and
// skips to its place, which makes a run of n batches read the selection n times. Within a
// publishing run of the command line the keys of the selection are read once for the run instead
// (they stay in the run's context), and each batch reads only its own rows, by key, in the same
// order.

#include <cstdint>
#include <optional>
#include <string>

#include "publish/article_selection.h"

namespace vaxor::db {
class Connection;
}  // namespace vaxor::db

namespace vaxor::publish {

struct BatchRows {
  std::u16string sql;
  std::optional<int64_t> total;  // what the answer counts; nullopt: the rows of `sql`
  int64_t skip = 0;              // rows of `sql` before the batch's first
};

// Batch `batch` (from 1) of `size` rows. In "Add" mode every batch starts from the first article
// not yet published, which the batches before it have just published.
BatchRows batchRows(db::Connection& site, const SelectionSql& selection, bool addMode,
                    int64_t batch, int64_t size);

}  // namespace vaxor::publish
