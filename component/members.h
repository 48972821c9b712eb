/*
 * Declares the twelve registration functions that buildTable in zolcode4.cpp calls one after
 * another on a single table. Each takes that table by reference and adds its group's methods and
 * properties.
 */
#pragma once
// Each subsystem adds its public methods to the component's member table.

#include "component/zolcode4.h"

namespace vaxor::component {

void addFrameMembers(ComponentMembers& table);
void addTextHelperMembers(ComponentMembers& table);
void addCleaningFilterMembers(ComponentMembers& table);
void addFragmentMembers(ComponentMembers& table);
void addPublishMembers(ComponentMembers& table);
void addPagePublishMembers(ComponentMembers& table);
void addRenderMembers(ComponentMembers& table);
void addLabelMembers(ComponentMembers& table);
void addFtpMirrorMembers(ComponentMembers& table);
void addArticleMembers(ComponentMembers& table);
void addAdsMembers(ComponentMembers& table);
void addCollectorMembers(ComponentMembers& table);

}  // namespace vaxor::component
