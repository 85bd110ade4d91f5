#pragma once

#include <functional>

#include "api/outcome.h"
#include "framework/runtime/runtime.h"
#include "framework/runtime/task.h"

namespace vorna {

// A command's daemon request, run on the blocking pool.
using RequestTask = std::function<ApiResult()>;

// Runs the request task on the runtime's blocking pool and yields its outcome; the awaiting
// task holds no worker meanwhile. A task the runtime could not run yields
// "worker failed: " and the runtime's description.
runtime::Task<ApiResult> run_blocking(runtime::Runtime& runtime, RequestTask task);

// The same for a request whose value comes as JSON text.
using TextRequestTask = std::function<ApiTextResult()>;
runtime::Task<ApiTextResult> run_blocking(runtime::Runtime& runtime, TextRequestTask task);

}  // namespace vorna
