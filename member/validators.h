#pragma once
// The member pages' checks and text filters: the characters a name may hold, domain names,
// telephone numbers, widths in code page 936, and the text form that stored member fields take.

#include <span>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::member {

// Every apostrophe doubled.
std::u16string Checkstr(std::u16string_view str);
// Non-empty, and only digits, ASCII letters (either case) and "-".
bool chkdomain(std::u16string_view domain);
// Every occurrence of each masked word replaced by as many "*" as it has characters.
std::u16string ChkBadWords(std::u16string_view text, std::span<const std::u16string> words);
// Not blank, and every character held in two bytes by code page 936.
bool isChinese(const Variant& para);
// Characters, counting 2 for those that code page 936 holds in two bytes.
int32_t strLength(std::u16string_view str);
// ">" and "<" to entities, CR and apostrophes dropped, paragraphs and line breaks to markup,
// then the masked words. Null and "" come back as they are.
Variant HTMLEncode(const Variant& text, std::span<const std::u16string> badWords);
// Entities back to "<" and ">", and the upper-case paragraph and line-break tags to line feeds.
std::u16string HTMLDecode(std::u16string_view text);
// Not blank, and nothing but the digits 0 to 9.
bool isInteger(const Variant& para);
// At least 7 characters after trimming, and nothing but digits and "-".
bool IsValidTel(const Variant& para);
// The first character that names and passwords may not hold, or "" (also for a blank text).
std::u16string isValidstring(const Variant& para);
bool IsValidEmail(std::u16string_view email);

// The characters that isValidstring refuses.
inline constexpr std::u16string_view kForbiddenNameCharacters =
    u"\t\" =%?#&;,'+<>()-:\\*!/|";

}  // namespace vaxor::member
