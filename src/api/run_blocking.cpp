#include "api/run_blocking.h"

#include <utility>

namespace vorna {

runtime::Task<ApiResult> run_blocking(runtime::Runtime& runtime, RequestTask task) {
    auto awaiter = runtime.blocking(std::move(task));
    auto outcome = co_await awaiter;
    if (!outcome) co_return ApiResult(std::unexpected("worker failed: " + outcome.error().description));
    co_return std::move(*outcome);
}

}  // namespace vorna
