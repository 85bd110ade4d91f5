#pragma once

#include <cstdint>
#include <vector>

namespace vorna {

// A picture as the framework takes it for tray and window icons: `height` rows of `width`
// pixels, top row first, each pixel four bytes R, G, B, A with straight (not premultiplied)
// alpha, so `rgba` holds width * height * 4 bytes.
struct RgbaPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace vorna
