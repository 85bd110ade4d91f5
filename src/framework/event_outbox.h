#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vorna {

// One event on its way to a page: its name and its payload as JSON text.
struct PageEvent {
    std::string name;
    std::string payload_json;
};

// Flow control of the events toward one page. Up to `window` events may be sent and not yet read
// by the page; while it is that far behind, further events wait, at most one per name: a newer
// event replaces the waiting one of its name and goes behind the others, as the page acts on the
// latest. A page that keeps up sees every event; one that falls behind (busy, or flooded) holds up
// at most `window` events plus one per name, instead of a queue that grows with the flood.
class EventOutbox {
public:
    explicit EventOutbox(std::size_t window) : window_(window) {}

    // The event when it may go now; otherwise it waits.
    std::optional<PageEvent> push(PageEvent event);
    // The page has read `count` events: the waiting ones that may go now, oldest first.
    std::vector<PageEvent> read(std::size_t count);
    // A fresh document: nothing unread, nothing waiting (it has not subscribed yet).
    void reset();

    std::size_t unread() const { return unread_; }
    std::size_t waiting() const { return waiting_.size(); }

private:
    std::size_t window_;
    std::size_t unread_ = 0;
    std::vector<PageEvent> waiting_;
};

}  // namespace vorna
