#pragma once
// The framework's texts are UTF-8; Qt's are UTF-16.

#include <QString>

#include <string_view>

namespace vorna::qt {

inline QString to_q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vorna::qt
