#pragma once

#include <string_view>

namespace vorna::qt {

// The scripts the program puts into its pages, from ui/page-scripts (embedded by the build).

// Puts window.__VORNA_BRIDGE__ on the page; it stands beside the channel library and is given the
// native side's names in place of its one placeholder, bridge_names_placeholder.
extern const std::string_view bridge_page_script;
inline constexpr std::string_view bridge_names_placeholder = "VORNA_BRIDGE_NAMES";
// Removes WebRTC's peer connections from every frame.
extern const std::string_view no_webrtc_page_script;
// Opens the page's local storage while the document still loads.
extern const std::string_view storage_warm_up_page_script;

}  // namespace vorna::qt
