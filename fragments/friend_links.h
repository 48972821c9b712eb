#pragma once
// The friend-link block: logo or text links of the approved friend sites, scrolling, in a table
// or in a drop-down, built for use inside a single-quoted script string.

#include <string>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::fragments {

class FriendLinks {
 public:
  explicit FriendLinks(frame::Frame& frame) : frame_(frame) {}

  // Appends the block to `strLink`. LinkType (1 logo, 2 text), SiteNum (1 to 100, else 10) and
  // Cols (1 to 20, else 10) are repaired for the caller. ShowType 1 scrolls a table, 2 is the
  // table alone, 3 a drop-down; any other gives bare options.
  void Zolt_ShowFriendSite(Variant& strLink, Variant& LinkType, Variant& SiteNum, Variant& Cols,
                           const Variant& ShowType);

 private:
  frame::Frame& frame_;
};

}  // namespace vaxor::fragments
