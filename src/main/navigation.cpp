#include "main/navigation.h"

namespace vorna {
namespace {

constexpr char kContentScheme[] = "app";
constexpr char kContentHost[] = "localhost";
constexpr char kContentHttpHost[] = "app.localhost";

}  // namespace

bool allow_navigation(const NavigationTarget& target) {
    if (target.scheme == "http" || target.scheme == "https") return target.host == kContentHttpHost;
    return target.scheme == kContentScheme && target.host == kContentHost;
}

}  // namespace vorna
