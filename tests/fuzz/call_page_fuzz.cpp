// Page descriptions of `vaxor call`: any JSON (or not), its values of every kind ($empty, $date,
// $ref, arrays of any depth), request collections and keyed cookies, and calls on the host
// objects. The page may create only objects that touch neither files nor the network.

#include <sstream>

#include "cli/call_command.h"
#include "host/objects/dictionary.h"
#include "host/page/factory.h"
#include "host/regexp/regexp_object.h"
#include "tests/fuzz/harness.h"
#include "tests/support/temp_dir.h"

using namespace vaxor;

namespace {

const ObjectFactory& harmlessObjects() {
  static const ObjectFactory factory = [] {
    ObjectFactory f;
    f.add(u"Scripting.Dictionary", [](ScriptingContext&) { return std::make_shared<Dictionary>(); });
    registerRegExp(f);
    return f;
  }();
  return factory;
}

}  // namespace

VAXOR_FUZZ_HARNESS(call_page) {
  static const test::TempDir folder;
  std::ostringstream out, err;
  (void)cli::runPageDescription(input, "fuzz.json", folder.path(), harmlessObjects(), out, err);
}
