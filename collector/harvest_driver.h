#pragma once
// The detail phase of a harvest as a chain of steps: each call takes the oldest unharvested
// address of the queue, hands it to the detail harvest, marks it done when its article is
// complete and answers with the refresh tag of the next step.

#include <optional>
#include <string>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::collector {

class DetailHarvest;

class HarvestDriver {
 public:
  HarvestDriver(frame::Frame& frame, DetailHarvest& detail) : frame_(frame), detail_(detail) {}

  // `ID` (addresses completed), `ArticleID` and `PageNum` come back for the next step's
  // address; `CinfoID` empty or "0" takes every project. Failures are reported under
  // "zolcode. Zolt_SaveInfo".
  void Zolt_SaveInfo(Variant& ID, Variant& ArticleID, Variant& PageNum, Variant& CinfoID);

 private:
  // The title of the article already stored from `address`, if there is one.
  std::optional<std::u16string> storedTitle(const std::u16string& address);

  frame::Frame& frame_;
  DetailHarvest& detail_;
};

}  // namespace vaxor::collector
