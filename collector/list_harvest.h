#pragma once
// The list phase of a harvest: one call handles one list page of one collection project, stores
// the new article addresses it finds in the address queue (GetUrl) and answers with the refresh
// tag of the next step, as the administration page's chain of requests expects. Two test modes
// show a project's links, or harvest the first of them at once, without storing addresses.

#include <cstdint>
#include <string>
#include <vector>

#include "collector/markers.h"
#include "host/variant.h"

namespace vaxor::db {
class Recordset;
}  // namespace vaxor::db

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::collector {

class RemoteFetch;
class DetailHarvest;
struct FoundLink;

class ListHarvest {
 public:
  ListHarvest(frame::Frame& frame, RemoteFetch& fetch, DetailHarvest& detail)
      : frame_(frame), fetch_(fetch), detail_(detail) {}

  // `CinfoNo` (1-based position among the selected projects) and `ArrUrlNo` (item of the page
  // number placeholder) come back moved on to the next step. Failures are reported under
  // "zolcode. Zolt_GetList".
  void Zolt_GetList(Variant& CinfoNo, Variant& CinfoID, Variant& ArrUrlNo, Variant& ShowType);

 private:
  struct Step;
  void run(Step& step);
  void harvestProject(Step& step, db::Recordset& project);
  // Fetches and cuts one list page, then finds and handles its links; false after a failure.
  bool harvestListPage(Step& step, db::Recordset& project, const std::u16string& address);
  // Handles the new links of one page as the step's mode says.
  void takeLinks(Step& step, const std::vector<FoundLink>& links);
  void handToDetail(Step& step, const FoundLink& link);
  void storeAddress(const Step& step, const FoundLink& link);
  std::u16string fetchPage(const Step& step, const std::u16string& address);
  void logFailure(const Step& step, db::Recordset& project);
  void answerNextStep(Step& step);
  void endListPhase(Step& step);

  frame::Frame& frame_;
  RemoteFetch& fetch_;
  DetailHarvest& detail_;
};

}  // namespace vaxor::collector
