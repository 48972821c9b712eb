#pragma once
// The text side of fetching remote pages: the query encoding of addresses, the decoding of
// fetched bytes in a project's charset, and the line-break normalisation of fetched pages.

#include <optional>
#include <string>
#include <string_view>

namespace vaxor::collector {

// Each character that code page 936 stores in two bytes written as "%XX%XX" (upper-case hex of
// the lead and trail bytes); every other character, "%", "&", "=" and spaces included, unchanged.
std::u16string queryEncode(std::u16string_view text);
// An address with everything after its first "?" query-encoded; one without "?" unchanged.
std::u16string withEncodedQuery(std::u16string_view url);

// The text that the bytes give in the named charset ("GB2312" and "gbk" read as code page 936);
// bytes the charset cannot read become U+FFFD and a leading byte-order mark is dropped. nullopt
// for a charset name that is not known.
std::optional<std::u16string> bytesToText(std::string_view bytes, std::u16string_view charset);

// Every line break (CR LF, a lone CR, a lone LF) as CR LF. The two marker texts
// "[vaxor<vbCr>vaxor]" and "[vaxor<vbLf>vaxor]" that the normalisation works with count as a
// CR and an LF where they already stand in the text.
std::u16string filtrate(std::u16string_view html);

}  // namespace vaxor::collector
