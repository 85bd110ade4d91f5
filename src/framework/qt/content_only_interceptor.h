#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace vorna::qt {

// Refuses every request of the profile, of any resource type and from any frame, that is not for
// the embedded content (or, from the embedded content, for the bridge's own answers), before it
// reaches the network. data: and blob: URLs never leave the
// process and pass; DevTools pages pass only while remote debugging is switched on (under test).
class ContentOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    ContentOnlyInterceptor(bool remote_debugging, QObject* parent);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    bool remote_debugging_;
};

// True when the engine's remote debugging is switched on for this process.
bool remote_debugging_enabled();

}  // namespace vorna::qt
