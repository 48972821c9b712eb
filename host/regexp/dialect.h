#pragma once
// Rewrites a pattern of the legacy dialect into PCRE2 syntax with the same meaning. PCRE2 is
// compiled without UTF (one code unit is one character) and with Unicode case folding when case
// is ignored, which would make its own \d \w \s \b Unicode-aware; so these become explicit ASCII
// sets here, and the escapes whose meaning differs between the two dialects are spelled out.

#include <string>
#include <string_view>

namespace vaxor::regex {

// The pattern for pcre2_compile. ScriptError 5017 for constructs that the legacy dialect rejects
// and PCRE2 would accept with another meaning; everything else malformed is left for the PCRE2
// compiler to reject.
std::u16string translatePattern(std::u16string_view pattern, bool multiLine);

// The ScriptError for a malformed pattern.
[[noreturn]] void throwSyntaxError(std::u16string_view pattern);

}  // namespace vaxor::regex
