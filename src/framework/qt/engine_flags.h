#pragma once
// Switches for the web engine that the program always wants, merged into the ones the environment
// may already give it (QTWEBENGINE_CHROMIUM_FLAGS), and the way its window's scene is drawn.

#include <optional>
#include <string>
#include <string_view>

namespace vorna::qt {

// A hidden page's engine compresses its large strings, the scripts' sources among them, and
// unpacks them again whenever a function of theirs is compiled, that is on every state refresh.
// Kept whole, they cost only their memory.
inline constexpr std::string_view disabled_engine_features = "CompressParkableStrings";

// `flags` with the program's disabled features added: to an existing --disable-features list when
// there is one (the engine reads only one), else as a switch of its own.
std::string with_engine_flags(std::string_view flags);

// True when the environment names the scene graph's backend or graphics API itself
// (QT_QUICK_BACKEND, QSG_RHI_BACKEND): that choice stands.
bool scene_graph_chosen_by_environment(std::string_view quick_backend, std::string_view rhi_backend);

// True when the engine's switches (`flags`, from QTWEBENGINE_CHROMIUM_FLAGS) turn its sandbox off
// (no-sandbox) or run it in one process (single-process, where nothing checks the user).
bool engine_flags_allow_root(std::string_view flags);

// What is missing for the engine to start as this user, or nothing: as root it ends the whole
// process with a line of its own unless its sandbox is off (QTWEBENGINE_DISABLE_SANDBOX set, even
// empty, or a switch of engine_flags_allow_root).
std::optional<std::string> engine_start_blocker(bool root, bool sandbox_disabled, std::string_view flags);

// engine_start_blocker for this process and its environment.
std::optional<std::string> engine_start_blocker();

// What apply_engine_flags set only for the building of the application object.
struct EngineStartEnvironment {
    bool gl_integration_off = false;  // QT_XCB_GL_INTEGRATION=none
};

// Sets QTWEBENGINE_CHROMIUM_FLAGS to with_engine_flags of its value and, unless the environment
// chose otherwise, has the window's scene drawn by Qt Quick's software renderer. The page is one
// picture, small and mostly still; the GL path loads a GL driver into the browser process (with no
// GPU, Mesa's llvmpipe and LLVM) and compiles its shaders before the first frame. With the software
// scene the engine still makes a GL context at start-up, which loads the same driver: so Qt's X11
// platform gets no GL while the application object is built.
// Before the application object exists.
EngineStartEnvironment apply_engine_flags();

// Once the application object exists: takes back what only its building needed, so the processes
// started later (the engine's among them) get the environment as it was.
void restore_start_environment(const EngineStartEnvironment& set);

}  // namespace vorna::qt
