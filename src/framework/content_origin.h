#pragma once

namespace vorna {

// The origin of the embedded content, app://localhost: what the scheme handler serves, the
// request interceptor lets through, the navigation guard admits and the capabilities grant.
inline constexpr char content_scheme[] = "app";
inline constexpr char content_host[] = "localhost";

}  // namespace vorna
