#pragma once
// The public class-tree queries: a class and its children as a list of IDs.

#include "host/variant.h"

namespace vaxor::frame {

class Frame;

class ClassTree {
 public:
  explicit ClassTree(Frame& frame) : frame_(frame) {}

  // `sunid` receives CurrentID followed by the IDs of its children; for a list of IDs, the groups
  // in reverse order. Every element must be a whole number (or empty).
  void Zolt_SunClassID(Variant& sunid, const Variant& CurrentID);
  // The same for one ID (or list) used as given, without splitting or stripping.
  void Zolt_ecSunClassid(Variant& sunid, const Variant& CurrentID);
  // Looks up the class's parent path and changes nothing.
  void Zolt_PrevClassID(const Variant& CurrentID);

 private:
  // Appends "," and the ID of every class whose parent path is `id`, begins with it and a comma,
  // or ends with a comma and it.
  void appendChildren(Variant& sunid, std::u16string_view id, std::u16string_view table);

  Frame& frame_;
};

}  // namespace vaxor::frame
