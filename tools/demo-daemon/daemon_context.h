#pragma once
// What every connection handler of a serving daemon shares.
#include <filesystem>

#include "faults.h"
#include "world.h"

namespace vorna::demo {

class Listener;

struct DaemonContext {
    World& world;
    FaultSet& faults;
    std::filesystem::path state_dir;
    Listener* api_listener = nullptr;  // for the refuse fault
};

}  // namespace vorna::demo
