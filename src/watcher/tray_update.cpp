/*
 * Carries a TrayUpdate to the desktop. The status text, cut to its first characters, goes to the
 * tooltip and the status item on every update. The icon is repainted only when the level differs
 * from the caller's remembered one. Each notice then goes through brand_text to a notification,
 * whether or not tray handles exist.
 */
#include "watcher/tray_update.h"

#include "brand/brand.h"
#include "framework/tray_handles.h"
#include "watcher/status_icon.h"
#include "text/char_prefix.h"

namespace vorna {

namespace {

constexpr std::size_t status_text_chars = 120;

void update_tray(const TrayHandles& handles, const TrayUpdate& update, std::uint8_t& last_level) {
    auto text = char_prefix(update.text, status_text_chars);
    if (handles.tray) (void)handles.tray->set_tooltip(text);
    if (handles.status_item) (void)handles.status_item->set_text(text);

    auto level = static_cast<std::uint8_t>(update.level);
    // Repeated updates at one level skip render_status_icon, so a steady stream of pulses costs
    // only text writes.
    if (level == last_level) return;
    if (handles.tray) {
        (void)handles.tray->set_icon(render_status_icon(update.level));
    }
    // kept even when painting failed: the next change of level paints again
    last_level = level;
}

}  // namespace

void apply_tray_update(AppHandle& app, TrayUpdate update, std::uint8_t& last_level) {
    if (auto handles = app.try_state<TrayHandles>()) update_tray(*handles, update, last_level);
    for (const auto& notice : update.notices) {
        (void)app.show_notification(brand_text(notice.title), brand_text(notice.body));
    }
}

}  // namespace vorna
