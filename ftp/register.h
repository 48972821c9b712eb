#pragma once
// Makes the FTP client object creatable by pages ("vaxor.ASPFTP").

namespace vaxor {
class ObjectFactory;
}  // namespace vaxor

namespace vaxor::aspftp {

void registerFtpObjects(ObjectFactory& factory);

}  // namespace vaxor::aspftp
