/*
 * Publishes the page's scripting context to scripts as an object with read-only Server, Request,
 * Response, Session and Application properties. Each getter reads the context field at the time of
 * the call, so it reflects the context's current objects. The object holds the context by
 * reference, so the context must outlive it.
 */
#include "member/page_context_object.h"

#include "host/page/request.h"
#include "host/page/response.h"
#include "host/page/server.h"
#include "host/page/values.h"

namespace vaxor::member {

const MemberDirectory& PageContextObject::members() const {
  using Table = MemberTable<PageContextObject>;
  static const Table table = [] {
    Table t;
    // A null setter makes each of these properties read-only.
    t.property(
        u"Server", [](PageContextObject& o, Args&) { return Variant(ObjectPtr(o.context_.server)); },
        nullptr);
    t.property(
        u"Request",
        [](PageContextObject& o, Args&) { return Variant(ObjectPtr(o.context_.request)); }, nullptr);
    t.property(
        u"Response",
        [](PageContextObject& o, Args&) { return Variant(ObjectPtr(o.context_.response)); },
        nullptr);
    t.property(
        u"Session",
        [](PageContextObject& o, Args&) { return Variant(ObjectPtr(o.context_.session)); }, nullptr);
    t.property(
        u"Application",
        [](PageContextObject& o, Args&) { return Variant(ObjectPtr(o.context_.application)); },
        nullptr);
    return t;
  }();
  return table;
}

}  // namespace vaxor::member
