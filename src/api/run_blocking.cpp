/*
 * Both overloads share one coroutine template that hands the request to the runtime's blocking
 * pool. It folds a runtime failure into the request's own error string, so callers handle one kind
 * of failure.
 */
#include "api/run_blocking.h"

#include <utility>

namespace vorna {
namespace {

template <class Result, class Work>
runtime::Task<Result> run_on_pool(runtime::Runtime& runtime, Work task) {
    auto awaiter = runtime.blocking(std::move(task));
    auto outcome = co_await awaiter;
    // The runtime's failure becomes the same std::expected error string that a failed request
    // gives, prefixed "worker failed: ".
    if (!outcome) co_return Result(std::unexpected("worker failed: " + outcome.error().description));
    co_return std::move(*outcome);
}

}  // namespace

runtime::Task<ApiResult> run_blocking(runtime::Runtime& runtime, RequestTask task) {
    return run_on_pool<ApiResult>(runtime, std::move(task));
}

runtime::Task<ApiTextResult> run_blocking(runtime::Runtime& runtime, TextRequestTask task) {
    return run_on_pool<ApiTextResult>(runtime, std::move(task));
}

}  // namespace vorna
