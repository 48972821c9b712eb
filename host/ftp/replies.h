#pragma once
// The values that some replies of the server carry: the port of a passive data connection and the
// directory of a PWD or MKD reply. Each throws FtpError (BadReply) for a reply it cannot read.

#include <cstdint>
#include <string>

namespace vaxor::ftp {

// "229 Entering Extended Passive Mode (|||6446|)"
uint16_t parseEpsvPort(const std::string& text);
// "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)": only the port is used; the address the
// server announces is ignored so that no server can point our data connection elsewhere.
uint16_t parsePasvPort(const std::string& text);
// `257 "/a ""quoted"" name" is current` -> /a "quoted" name
std::string parseDirectoryReply(const std::string& text);

}  // namespace vaxor::ftp
