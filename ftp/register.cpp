/*
 * Registers "vaxor.ASPFTP" so that every creation yields a fresh ASPFTP and ignores the scripting
 * context.
 */
#include "ftp/register.h"

#include <memory>

#include "ftp/aspftp.h"
#include "host/page/factory.h"

namespace vaxor::aspftp {

void registerFtpObjects(ObjectFactory& factory) {
  factory.add(u"vaxor.ASPFTP", [](ScriptingContext&) { return std::make_shared<ASPFTP>(); });
}

}  // namespace vaxor::aspftp
