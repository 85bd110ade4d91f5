/*
 * Paints the tray icon as a 32 by 32 RGBA buffer in which every pixel carries the level's colour
 * and only alpha varies, giving an anti-aliased disc centred in the square.
 */
#include "watcher/status_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorna {

namespace {

constexpr std::uint32_t icon_size = 32;
constexpr float centre = 16.0f;
constexpr float radius = 13.5f;

struct Rgb {
    std::uint8_t r, g, b;
};

Rgb colour_of(StatusLevel level) {
    switch (level) {
        case StatusLevel::green:
            return {34, 197, 94};
        case StatusLevel::amber:
            return {245, 158, 11};
        case StatusLevel::red:
            return {239, 68, 68};
        case StatusLevel::grey:
            break;
    }
    // grey breaks out of the switch to this colour, as any value not named in the switch would.
    return {100, 116, 139};
}

// Single precision and truncation on purpose: the rim's alpha values depend on both.
std::uint8_t alpha_at(std::uint32_t row, std::uint32_t column) {
    // Each pixel is sampled at its centre, hence the 0.5 offsets. Coverage is the radius minus the
    // distance, clamped to 0..1. Pixel (15,15) lies about 0.71 from the centre, so it gets alpha
    // 255, while a pixel 14 away gets 0.
    float dx = static_cast<float>(column) + 0.5f - centre;
    float dy = static_cast<float>(row) + 0.5f - centre;
    float d = std::sqrt(dx * dx + dy * dy);
    float coverage = std::clamp(radius - d, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(coverage * 255.0f);
}

}  // namespace

RgbaPicture render_status_icon(StatusLevel level) {
    Rgb colour = colour_of(level);
    RgbaPicture icon{
        .width = icon_size, .height = icon_size, .rgba = std::vector<std::uint8_t>(icon_size * icon_size * 4)};
    auto* pixel = icon.rgba.data();
    for (std::uint32_t row = 0; row < icon_size; ++row) {
        for (std::uint32_t column = 0; column < icon_size; ++column) {
            *pixel++ = colour.r;
            *pixel++ = colour.g;
            *pixel++ = colour.b;
            *pixel++ = alpha_at(row, column);
        }
    }
    return icon;
}

}  // namespace vorna
