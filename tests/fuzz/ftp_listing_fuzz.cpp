// What an FTP server sends on a data connection: LIST answers of either server style, NLST
// answers, and ASCII transfers whose line ends are converted chunk by chunk.

#include <cstdlib>
#include <string>

#include "host/ftp/line_ends.h"
#include "host/ftp/listing.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/support/fuzz_input.h"

using namespace vaxor;

namespace {

// The data in chunks of the sizes the first bytes choose; the wire form of a file and back gives
// the file again when no CR stood in it.
void convertLineEnds(fuzz::FuzzInput& in, std::string_view data) {
  std::size_t chunk = 1 + in.byte() % 16;
  ftp::ToWireLineEnds toWire;
  ftp::FromWireLineEnds fromWire;
  std::string wire, back;
  for (std::size_t at = 0; at < data.size(); at += chunk) {
    wire += toWire.convert(data.substr(at, chunk));
  }
  for (std::size_t at = 0; at < wire.size(); at += chunk + 1) {
    back += fromWire.convert(std::string_view(wire).substr(at, chunk + 1));
  }
  back += fromWire.flush();
  if (data.find('\r') == std::string_view::npos && back != data) std::abort();
}

}  // namespace

VAXOR_FUZZ_HARNESS(ftp_listing) {
  fuzz::FuzzInput in(input);
  uint8_t what = in.byte();
  std::string_view data = in.rest();
  if (what % 2 == 0) {
    for (const auto& entry : ftp::parseListing(data)) {
      if (entry.name.empty()) std::abort();
    }
    (void)ftp::splitLines(data);
  } else {
    convertLineEnds(in, data);
  }
}
