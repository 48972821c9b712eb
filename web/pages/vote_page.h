#pragma once
// vote.asp: the form of a poll script posts a vote here (Action=Vote, ID, VoteOption, one value
// or several as the poll allows), which is counted in the poll's row; Action=Show (or a vote
// that cannot be counted) shows the results with counts, percentages and bars.
//
// A visitor votes once per poll: the cookie "VotedPolls" remembers the polls voted in, and one
// address counts at most the application value "VotesPerAddress" votes per poll within
// "VoteAddressHours" hours (0: for ever).

#include <string_view>

#include "host/local/local_page.h"

namespace vaxor::web {

inline constexpr std::u16string_view kVotesPerAddress = u"VotesPerAddress";
inline constexpr std::u16string_view kVoteAddressHours = u"VoteAddressHours";
inline constexpr std::u16string_view kVotedCookie = u"VotedPolls";

void votePage(LocalPage& page);

}  // namespace vaxor::web
