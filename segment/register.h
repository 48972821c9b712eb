#pragma once
// Makes the segmentation class creatable by pages ("vaxor.SplitWord").

namespace vaxor {
class ObjectFactory;
}

namespace vaxor::segment {

void registerSegmentObjects(ObjectFactory& factory);

}  // namespace vaxor::segment
