#include "main/navigation.h"

#include "framework/content_origin.h"

namespace vorna {

// The http(s)://app.localhost form of the origin is not admitted: nothing serves it on this shell,
// and the engine resolves every *.localhost name to 127.0.0.1, so it would load whatever listens
// there (the daemon included).
bool allow_navigation(const NavigationTarget& target) {
    return target.scheme == content_scheme && target.host == content_host;
}

}  // namespace vorna
