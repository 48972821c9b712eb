#pragma once
// Makes the FTP client object creatable by pages ("vaxor.ASPFTP").

namespace vaxor {

class ObjectFactory;

void registerFtpObjects(ObjectFactory& factory);

}  // namespace vaxor
