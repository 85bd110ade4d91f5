/*
 * Builds the web engine's start conditions. It merges the program's disabled features into
 * QTWEBENGINE_CHROMIUM_FLAGS, tells whether the engine can start as the current user, and chooses
 * Qt Quick's software scene unless the environment named a backend. apply_engine_flags must run
 * before the application object is built, and restore_start_environment after it, so only that
 * building sees the temporary variables.
 */
#include "framework/qt/engine_flags.h"

#include <algorithm>

#include <QByteArray>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

#include <unistd.h>

namespace vorna::qt {

namespace {

constexpr std::string_view disable_switch = "--disable-features=";

// The position of the --disable-features switch as a word of `flags`, or npos.
std::size_t disable_switch_at(std::string_view flags) {
    // A match counts only at the start or after a space, so the search resumes at at + 1 to skip
    // hits inside other words: in "--foo --disable-features=A" it returns 6.
    for (auto at = flags.find(disable_switch); at != std::string_view::npos; at = flags.find(disable_switch, at + 1)) {
        if (at == 0 || flags[at - 1] == ' ') return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::string with_engine_flags(std::string_view flags) {
    std::string out(flags);
    if (auto at = disable_switch_at(flags); at != std::string_view::npos) {
        // The features go right after "=", ahead of any already listed: "--disable-features=A"
        // becomes "--disable-features=CompressParkableStrings,A".
        out.insert(at + disable_switch.size(), std::string(disabled_engine_features) + ",");
        return out;
    }
    // Empty flags give the bare switch with no leading space.
    if (!out.empty()) out += ' ';
    out += disable_switch;
    out += disabled_engine_features;
    return out;
}

bool scene_graph_chosen_by_environment(std::string_view quick_backend, std::string_view rhi_backend) {
    return !quick_backend.empty() || !rhi_backend.empty();
}

bool engine_flags_allow_root(std::string_view flags) {
    while (!flags.empty()) {
        // Words are split on single spaces. A double space yields an empty word, which the dash
        // check below skips.
        const std::size_t end = std::min(flags.find(' '), flags.size());
        std::string_view word = flags.substr(0, end);
        // Past the last word, end equals size, so the min keeps remove_prefix within the view.
        flags.remove_prefix(std::min(end + 1, flags.size()));
        // the engine takes "--" and "-" alike, and a value after "=" does not change the switch
        if (!word.starts_with('-')) continue;
        word.remove_prefix(word.starts_with("--") ? 2 : 1);
        // A value is dropped before comparing: "--no-sandbox=1" and "-single-process" both match.
        word = word.substr(0, word.find('='));
        if (word == "no-sandbox" || word == "single-process") return true;
    }
    return false;
}

std::optional<std::string> engine_start_blocker(bool root, bool sandbox_disabled, std::string_view flags) {
    // A non-root user, or an engine with its sandbox already off, has nothing blocking it.
    if (!root || sandbox_disabled || engine_flags_allow_root(flags)) return std::nullopt;
    return "running as root needs the web engine's sandbox off, and QTWEBENGINE_DISABLE_SANDBOX is not set";
}

namespace {

std::string_view view_of(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

std::optional<std::string> engine_start_blocker() {
    // the engine looks at the real user, as it is at its start
    return engine_start_blocker(::getuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                                view_of(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}

EngineStartEnvironment apply_engine_flags() {
    const std::string merged = with_engine_flags(view_of(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray(merged.data(), static_cast<qsizetype>(merged.size())));
    EngineStartEnvironment set;
    // An environment-chosen backend leaves the graphics API and GL integration alone, and `set`
    // stays empty, so the restore step does nothing.
    if (scene_graph_chosen_by_environment(view_of(qgetenv("QT_QUICK_BACKEND")), view_of(qgetenv("QSG_RHI_BACKEND"))))
        return set;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The variable is overridden only when it is empty. `set` records that this code set it, so
    // the restore removes only what was put here.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        set.gl_integration_off = true;
    }
    return set;
}

void restore_start_environment(const EngineStartEnvironment& set) {
    if (set.gl_integration_off) qunsetenv("QT_XCB_GL_INTEGRATION");
}

}  // namespace vorna::qt
