#include "framework/qt/engine_flags.h"

#include <QByteArray>
#include <QtGlobal>

namespace vorna::qt {

namespace {

constexpr std::string_view disable_switch = "--disable-features=";

// The position of the --disable-features switch as a word of `flags`, or npos.
std::size_t disable_switch_at(std::string_view flags) {
    for (auto at = flags.find(disable_switch); at != std::string_view::npos; at = flags.find(disable_switch, at + 1)) {
        if (at == 0 || flags[at - 1] == ' ') return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::string with_engine_flags(std::string_view flags) {
    std::string out(flags);
    if (auto at = disable_switch_at(flags); at != std::string_view::npos) {
        out.insert(at + disable_switch.size(), std::string(disabled_engine_features) + ",");
        return out;
    }
    if (!out.empty()) out += ' ';
    out += disable_switch;
    out += disabled_engine_features;
    return out;
}

void apply_engine_flags() {
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const std::string merged =
        with_engine_flags(std::string_view(flags.constData(), static_cast<std::size_t>(flags.size())));
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArray(merged.data(), static_cast<qsizetype>(merged.size())));
}

}  // namespace vorna::qt
