/*
 * Fills one ObjectFactory with a creator for each programmatic identifier, partly here and partly
 * through each module's register function. The two creators added here ignore the ScriptingContext
 * and return a new shared object on every call.
 */
#include "app/objects.h"

#include "component/zolcode4.h"
#include "ftp/register.h"
#include "host/db/register.h"
#include "host/http/xmlhttp_object.h"
#include "host/objects/dictionary.h"
#include "host/regexp/regexp_object.h"
#include "host/xml/dom_object.h"
#include "portal/register.h"
#include "segment/register.h"

namespace vaxor::app {

void registerAllObjects(ObjectFactory& factory) {
  factory.add(u"Scripting.Dictionary",
              [](ScriptingContext&) { return std::make_shared<Dictionary>(); });
  registerRegExp(factory);
  aspftp::registerFtpObjects(factory);
  registerHttpObjects(factory);
  xml::registerXmlObjects(factory);
  segment::registerSegmentObjects(factory);
  db::registerDatabaseObjects(factory);
  factory.add(u"vaxor.zolcode4",
              [](ScriptingContext&) { return std::make_shared<component::Zolcode4>(); });
  portal::registerPortalObjects(factory);
}

}  // namespace vaxor::app
