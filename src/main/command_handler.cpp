/*
 * Adapts the framework's command callback to the dispatcher by wrapping the one-time InvokeAnswer
 * in a reply function.
 */
#include "main/command_handler.h"

#include <memory>

#include "api/dispatch.h"

namespace vorna {

bool handle_command(std::string command, nlohmann::json payload, InvokeAnswer answer) {
    // CommandAnswer is copyable; the one-time answer behind it is shared by the copies
    auto shared = std::make_shared<InvokeAnswer>(std::move(answer));
    CommandCall call{std::move(command), std::move(payload),
                     [shared](CommandReply reply) {
                         // A held reply wins over success; otherwise success resolves with the
                         // JSON, and failure rejects with the same field as text.
                         if (reply.held) {
                             shared->resolve_held();
                         } else if (reply.success) {
                             shared->resolve(std::move(reply.json));
                         } else {
                             shared->reject_text(std::move(reply.json));
                         }
                     },
                     shared->held()};
    return dispatch_command(std::move(call));
}

}  // namespace vorna
