/*
 * Builds the two refusal sentences that the peer check puts in its permission_denied errors. Each
 * names the port and says the client token was not sent.
 */
#include "platform/peer_trust.h"

namespace vorna {

std::string foreign_peer_text(std::uint16_t port, std::string_view owner) {
    return "the program on port " + std::to_string(port) + " belongs to " + std::string(owner) +
           "; the client token was not sent";
}

std::string unknown_peer_text(std::uint16_t port) {
    return "the owner of the program on port " + std::to_string(port) +
           " could not be found; the client token was not sent";
}

}  // namespace vorna
