#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "framework/invoke_answer.h"

namespace vorna {

// The handler of the page's commands as the framework calls it: hands the call to the command
// dispatcher.
bool handle_command(std::string command, nlohmann::json payload, InvokeAnswer answer);

}  // namespace vorna
