#pragma once

#include <chrono>

class QWebEngineProfile;

namespace vorna::qt {

class QtApp;

// How long the engine may take to close before the process ends without it.
inline constexpr std::chrono::milliseconds engine_close_limit{3000};

// Closes the web engine in order once the event loop has ended: the windows and their pages, then
// their profile, then the engine's own shutdown, which waits for its pending disk writes (the
// pages' local storage among them) and ends its processes. Should that take longer than `limit`,
// the process ends there with `status`. The application object and Qt's stay for the detached
// threads, which may still be inside them.
void close_engine(QtApp& app, QWebEngineProfile* profile, int status, std::chrono::milliseconds limit);

}  // namespace vorna::qt
