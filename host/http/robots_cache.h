#pragma once
// The robots.txt rules of each origin ("http://host:port"), kept by the process for at most 24
// hours.

#include <functional>
#include <optional>
#include <string>

#include "host/http/robots_rules.h"

namespace vaxor::http {

struct RobotsLoad {
  RobotsRules rules;
  bool keep;  // false: used once and asked again next time (a server failing for now)
};

// The cached rules of `origin`, or those that `load` gives (nullopt: the file could not be
// fetched at all, and nothing is cached).
std::optional<RobotsRules> robotsFor(const std::string& origin,
                                     const std::function<std::optional<RobotsLoad>()>& load);

// Forgets every origin (tests that serve a new robots.txt on a reused port).
void forgetRobots();

}  // namespace vaxor::http
