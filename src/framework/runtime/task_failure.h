#pragma once

#include <string>

namespace vorna::runtime {

// Why a task handed to the runtime did not end normally (it was cancelled before it ran,
// or no thread could be started for it). The description is the runtime's own wording.
struct TaskFailure {
    std::string description;
};

}  // namespace vorna::runtime
