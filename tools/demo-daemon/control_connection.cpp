/*
 * Serves the test control port: one request per connection is read, routed by method and path, and
 * answered with JSON. Routing reads and changes the shared DaemonContext: the fault flags and slow
 * delay, the pulse interval, the World's evolution steps, and the Traffic board's counters and
 * stream drops. Query values come from query_param, so a missing parameter reads as absent and a
 * bare one as an empty string.
 */
#include "control_connection.h"

#include <charconv>

#include "listener.h"

namespace vorna::demo {
namespace {

// The whole text must be a base-10 int. Empty text, trailing characters as in "12a", or a value
// past int's range give nullopt. A leading minus is accepted and left to the callers' range
// checks.
std::optional<int> parse_int(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Lists every fault by its control-port name with its on/off state, plus the current delay, e.g.
// {"refuse":false,...,"slow_seconds":5}.
HttpReply fault_list(const FaultSet& faults) {
    nlohmann::json list = nlohmann::json::object();
    for (std::size_t i = 0; i < fault_count; ++i) {
        auto fault = static_cast<Fault>(i);
        list[std::string(fault_name(fault))] = faults.on(fault);
    }
    list["slow_seconds"] = faults.slow_seconds();
    return json_reply(200, list);
}

}  // namespace

// The flag alone does not stop connections, so for refuse the API listener is told as well. With
// no listener set, only the flag changes.
void switch_fault(DaemonContext& context, Fault fault, bool on) {
    context.faults.set(fault, on);
    if (fault == Fault::refuse && context.api_listener) context.api_listener->set_refusing(on);
}

HttpReply route_control_request(const HttpRequest& request, DaemonContext& context) {
    if (request.method == "GET" && request.path == "/faults") return fault_list(context.faults);
    if (request.method == "GET" && request.path == "/traffic" && context.traffic) {
        const Traffic& t = *context.traffic;
        return json_reply(200, nlohmann::json{{"open", t.open_streams()},
                                              {"opened", t.streams()},
                                              {"requests", t.requests()},
                                              {"watcher_requests", t.watcher_requests()},
                                              {"pulses", t.pulses()},
                                              {"requests_by_path", t.requests_by_path()}});
    }
    // GET is valid only for the two paths above. GET /traffic without a Traffic board also ends
    // here with 405.
    if (request.method != "POST") return message_reply(405, "use POST");
    if (request.path == "/drop-streams" && context.traffic) {
        context.traffic->drop_streams();
        return json_reply(200, nlohmann::json{{"dropped", true}});
    }
    std::string name = query_param(request.query, "name").value_or("");
    if (request.path == "/fault") {
        auto fault = fault_by_name(name);
        if (!fault) return message_reply(404, "unknown fault: " + name);
        std::string on = query_param(request.query, "on").value_or("1");
        if (on != "0" && on != "1") return message_reply(400, "on must be 0 or 1");
        // The delay is stored before the switch and whatever fault is named. So
        // name=slow&on=0&seconds=30 still changes the delay used at a later switch-on.
        if (auto seconds = query_param(request.query, "seconds")) {
            auto value = parse_int(*seconds);
            if (!value || *value < 0 || *value > 600) return message_reply(400, "seconds must be 0 to 600");
            context.faults.set_slow_seconds(*value);
        }
        switch_fault(context, *fault, on == "1");
        return json_reply(200, nlohmann::json{{"fault", name}, {"on", on == "1"}});
    }
    if (request.path == "/pulse") {
        auto ms = parse_int(query_param(request.query, "ms").value_or(""));
        if (!ms || *ms < 1 || *ms > 600000) return message_reply(400, "ms must be 1 to 600000");
        context.pulse_ms.store(*ms);
        return json_reply(200, nlohmann::json{{"pulse_ms", *ms}});
    }
    if (request.path == "/event") {
        if (!context.world.trigger(name)) return message_reply(404, "unknown event: " + name);
        return json_reply(200, nlohmann::json{{"event", name}, {"version", context.world.version()}});
    }
    return message_reply(404, "no such control endpoint");
}

void serve_control_connection(Socket socket, DaemonContext& context) {
    set_timeouts(socket.fd(), 10000, 10000);
    auto request = read_request(socket.fd(), 10000);
    HttpReply reply =
        request ? route_control_request(*request, context)
                : message_reply(request.error().status ? request.error().status : 400, request.error().message);
    // A RequestError with status 0 (the peer closed or time ran out before a full head) gets no
    // reply at all. Other read errors are answered with their own status and message.
    if (!request && request.error().status == 0) return;
    send_all(socket.fd(), reply_head(reply), reply.text());
    finish_connection(socket);
}

}  // namespace vorna::demo
