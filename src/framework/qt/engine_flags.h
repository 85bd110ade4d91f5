#pragma once
// Switches for the web engine that the program always wants, merged into the ones the environment
// may already give it (QTWEBENGINE_CHROMIUM_FLAGS).

#include <string>
#include <string_view>

namespace vorna::qt {

// A hidden page's engine compresses its large strings, the scripts' sources among them, and
// unpacks them again whenever a function of theirs is compiled: on every state refresh, for the
// bundle and the bridge script (about 250 KB), 1-8 ms each time. Kept whole, they cost only that memory.
inline constexpr std::string_view disabled_engine_features = "CompressParkableStrings";

// `flags` with the program's disabled features added: to an existing --disable-features list when
// there is one (the engine reads only one), else as a switch of its own.
std::string with_engine_flags(std::string_view flags);

// Sets QTWEBENGINE_CHROMIUM_FLAGS to with_engine_flags of its value; before the engine starts.
void apply_engine_flags();

}  // namespace vorna::qt
