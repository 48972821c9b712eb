/*
 * Keeps the lent context in a thread-local pointer. Lend saves the previous pointer and restores
 * it when destroyed, so nested lends must end in reverse order. Owner keeps the context current at
 * its construction and ends the owner on that same context.
 */
#include "frame/publish_context.h"

namespace vaxor::frame {
namespace {

thread_local PublishContext* lent = nullptr;

}  // namespace

PublishContext* PublishContext::current() {
  return lent;
}

PublishContext::Lend::Lend(PublishContext& context) : previous_(lent) {
  lent = &context;
}

PublishContext::Lend::~Lend() {
  lent = previous_;
}

PublishContext::Owner::Owner(std::u16string_view kind, int64_t id) : context_(lent) {
  if (context_) context_->beginOwner(kind, id);
}

PublishContext::Owner::~Owner() {
  if (context_) context_->endOwner();
}

}  // namespace vaxor::frame
