#pragma once

#include <QByteArray>
#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <optional>
#include <string>

#include "framework/content_origin.h"

namespace vorna::qt {

struct ServedAsset {
    QByteArray mime_type;
    QByteArray bytes;
};

// The asset served for exactly this path (HTML pages with their policy in place), or nothing.
using ContentSource = std::function<std::optional<ServedAsset>(const std::string& path)>;

// Registers the scheme with the engine; must run before the application object exists.
void register_content_scheme();

// Serves GET requests for app://localhost/PATH from the content source.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    SchemeHandler(ContentSource source, QObject* parent);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    ContentSource source_;
};

}  // namespace vorna::qt
