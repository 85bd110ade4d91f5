/*
 * Sends events at once while fewer than window are unread and nothing waits. Each push made when
 * no slot is free keeps only the newest event of its name, and read frees slots and releases
 * waiting events in order.
 */
#include "framework/event_outbox.h"

#include <algorithm>

namespace vorna {

std::optional<PageEvent> EventOutbox::push(PageEvent event) {
    // An event goes at once only when nothing waits, so it never overtakes older waiting events.
    if (unread_ < window_ && waiting_.empty()) {
        ++unread_;
        return event;
    }
    std::erase_if(waiting_, [&](const PageEvent& held) { return held.name == event.name; });
    waiting_.push_back(std::move(event));
    return std::nullopt;
}

std::vector<PageEvent> EventOutbox::read(std::size_t count) {
    unread_ -= std::min(count, unread_);  // a late count from a page since replaced
    std::vector<PageEvent> ready;
    // With window 2, after A and B go, C waits; read(1) leaves 1 unread and releases C, making 2
    // again.
    while (unread_ < window_ && !waiting_.empty()) {
        ready.push_back(std::move(waiting_.front()));
        waiting_.erase(waiting_.begin());
        ++unread_;
    }
    return ready;
}

void EventOutbox::reset() {
    unread_ = 0;
    waiting_.clear();
}

}  // namespace vorna
