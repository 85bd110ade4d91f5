/*
 * Decides for each request of the profile whether it may load. Only the embedded content's scheme
 * and host, bridge answers requested by that content, in-process data and blob URLs, and DevTools
 * pages while debugging pass. Everything else is blocked.
 */
#include "framework/qt/content_only_interceptor.h"

#include <QUrl>

#include "framework/qt/answer_handler.h"
#include "framework/qt/scheme_handler.h"

namespace vorna::qt {

ContentOnlyInterceptor::ContentOnlyInterceptor(bool remote_debugging, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), remote_debugging_(remote_debugging) {}

void ContentOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    if (scheme == QLatin1String(content_scheme) && url.host() == QLatin1String(content_host)) return;
    // the bridge's own answers, read by the embedded content only
    if (scheme == QLatin1String(bridge_scheme) && url.host() == QLatin1String(bridge_host) &&
        info.initiator().scheme() == QLatin1String(content_scheme) &&
        info.initiator().host() == QLatin1String(content_host))
        return;
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob")) return;
    if (remote_debugging_ && (scheme == QLatin1String("devtools") || scheme == QLatin1String("chrome-devtools")))
        return;
    info.block(true);
}

// A variable that is set but empty counts as off, the same as an unset one.
bool remote_debugging_enabled() { return !qEnvironmentVariableIsEmpty("QTWEBENGINE_REMOTE_DEBUGGING"); }

}  // namespace vorna::qt
