#pragma once
// The placeholders of each kind of item (Article.InfoType): 1 article, 2 software, 3 picture
// gallery, 4 music, 5 movie, 6 house. Other kinds have none. The kind's extra fields come from
// Article.othertext; software lists its downloads from Info_Soft, music and movies repeat the
// row template between "[Music]" and "[/Music]" ("[Mov]" and "[/Mov]") for each of their rows in
// Info_Music (Info_Mov).

#include <string>

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::publish {

struct ArticleValues;

// ScriptError 9 when the kind needs more extra fields than the article has.
void fillKindPlaceholders(std::u16string& page, const ArticleValues& article, frame::Frame& frame);

// The item kind, 0 when the value is no number.
int kindOf(const ArticleValues& article);

}  // namespace vaxor::publish
