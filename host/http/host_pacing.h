#pragma once
// The least time between two requests to one host, kept for the whole process so that parallel
// pages and a chain of harvest steps share it.

#include <chrono>
#include <string>

namespace vaxor::http {

// Waits until `host` may be asked again and books the next slot `delay` later. Returns at once
// when `delay` is zero.
void awaitTurn(const std::string& host, std::chrono::milliseconds delay);

}  // namespace vaxor::http
