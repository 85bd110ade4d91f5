/*
 * Registers the content scheme and answers its requests from a ContentSource. Each GET for the
 * content host looks up the decoded path and replies with the asset's bytes and MIME type. Any
 * other method, host or unknown path fails the job.
 */
#include "framework/qt/scheme_handler.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace vorna::qt {
void register_content_scheme() {
    QWebEngineUrlScheme scheme(content_scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // SecureScheme makes pages on this scheme secure contexts, and CorsEnabled lets them take part
    // in CORS requests.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

SchemeHandler::SchemeHandler(ContentSource source, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), source_(std::move(source)) {}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (url.host() != QLatin1String(content_host)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The path is decoded before lookup, so a request for "/a%20b.html" asks the source for "/a
    // b.html".
    const std::string path = url.path(QUrl::FullyDecoded).toStdString();
    // An empty ContentSource serves nothing and every path is answered as not found.
    auto asset = source_ ? source_(path) : std::nullopt;
    if (!asset) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Parented to the job, the buffer is destroyed together with it.
    auto* buffer = new QBuffer(job);
    buffer->setData(asset->bytes);
    buffer->open(QIODevice::ReadOnly);
    job->reply(asset->mime_type, buffer);
}

}  // namespace vorna::qt
