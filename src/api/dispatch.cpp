/*
 * Starts a page call's command on the process-wide shared runtime.
 */
#include "api/dispatch.h"

#include <utility>

#include "api/command_task.h"
#include "framework/runtime/runtime.h"

namespace vorna {

bool dispatch_command(CommandCall call) { return start_command(runtime::shared_runtime(), std::move(call)); }

}  // namespace vorna
