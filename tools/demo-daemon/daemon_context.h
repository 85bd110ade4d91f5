#pragma once
// What every connection handler of a serving daemon shares.
#include <atomic>
#include <filesystem>

#include "faults.h"
#include "traffic.h"
#include "world.h"

namespace vorna::demo {

class Listener;

struct DaemonContext {
    World& world;
    FaultSet& faults;
    std::filesystem::path state_dir;
    Listener* api_listener = nullptr;  // for the refuse fault
    Traffic* traffic = nullptr;        // what was served, for the control port
    std::atomic<int> pulse_ms{10000};  // longest time between two pulses on a stream
};

}  // namespace vorna::demo
