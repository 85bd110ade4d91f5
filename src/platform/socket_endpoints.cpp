/*
 * Reads the local and remote addresses of a connected Socket with getsockname and getpeername, and
 * converts the system's address record into a TcpEndpoint. Both go through endpoint_of, which
 * gives IPv4 addresses in IPv4-mapped form and IPv6 addresses as their 16 bytes. A failed call or
 * any other address family gives nothing.
 */
#include "platform/socket_endpoints.h"

// The address records are the same on both systems; only their headers and length type differ.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using AddressLength = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
using AddressLength = socklen_t;
#endif

#include <array>
#include <cstdint>
#include <cstring>

namespace vorna {
namespace {

// The storage is copied into the family's own record rather than cast, and ports are turned from
// network to host order.
std::optional<TcpEndpoint> endpoint_of(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        sockaddr_in v4{};
        std::memcpy(&v4, &address, sizeof v4);
        std::array<std::uint8_t, 4> bytes{};
        std::memcpy(bytes.data(), &v4.sin_addr, 4);
        return ipv4_endpoint(bytes, ntohs(v4.sin_port));
    }
    if (address.ss_family == AF_INET6) {
        sockaddr_in6 v6{};
        std::memcpy(&v6, &address, sizeof v6);
        TcpEndpoint endpoint;
        std::memcpy(endpoint.address.data(), &v6.sin6_addr, 16);
        endpoint.port = ntohs(v6.sin6_port);
        return endpoint;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TcpEndpoint> local_endpoint(const Socket& socket) {
    sockaddr_storage address{};
    // The length passed in is the full storage size, so an address of either family fits.
    AddressLength length = sizeof address;
    if (::getsockname(socket.native(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    return endpoint_of(address);
}

std::optional<TcpEndpoint> remote_endpoint(const Socket& socket) {
    sockaddr_storage address{};
    AddressLength length = sizeof address;
    if (::getpeername(socket.native(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    return endpoint_of(address);
}

}  // namespace vorna
