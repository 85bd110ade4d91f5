#pragma once

#include <expected>
#include <string>

namespace vorna {

// Why a framework call could not be carried out, in the framework's own words.
struct FrameworkError {
    std::string message;
};

// The result of a framework call that gives nothing back but may fail.
using FrameworkStatus = std::expected<void, FrameworkError>;

}  // namespace vorna
