// Templates and label files as site administrators write them, through the label expander on a
// small site: simple labels that include each other, block and list tags with their options,
// class blocks, site placeholders and the site map; paged lists write their pages below the
// site's web root.
//
// Input: a byte choosing the class number, the template, and then up to eight label files named
// "a" to "h" ("[zolt]a[/zolt]"), each part separated by a NUL byte.

#include "host/encoding.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/fuzz_site.h"

using namespace vaxor;

VAXOR_FUZZ_HARNESS(label_expander) {
  fuzz::FuzzSite& site = fuzz::FuzzSite::get();
  fuzz::FuzzInput in(input);
  const int32_t classid = in.byte() % 4;
  std::u16string text = fromUtf8(in.part());

  const std::filesystem::path labels = site.webRoot() / "Templets" / "Model";
  std::filesystem::remove_all(labels);
  std::filesystem::create_directories(labels);
  for (char name = 'a'; name <= 'h' && !in.empty(); ++name) {
    fuzz::writeFile(labels / (std::string(1, name) + ".xml"), in.part());
  }

  auto page = site.newPage();
  auto component = fuzz::FuzzSite::component(*page);
  std::vector<Variant> args{Variant(std::move(text)), Variant(u"news"), Variant(u"html"),
                            Variant(classid)};
  component->invoke(u"Zolt_GotList", CallKind::Method, args);
  std::vector<Variant> none;
  component->invoke(u"sysend", CallKind::Method, none);
}
