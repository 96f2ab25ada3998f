#pragma once

#include <cstddef>
#include <functional>

namespace content {

// Runs job(0) … job(count - 1) on `threads` threads, the caller's among them (one when 0); the
// first failure stops the jobs not yet begun and is rethrown once every thread has stopped.
void parallel(size_t count, unsigned threads, const std::function<void(size_t)>& job);

}  // namespace content
