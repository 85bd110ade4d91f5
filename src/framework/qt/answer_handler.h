#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace vorna::qt {

// The bridge's own scheme: large answers wait at ipc://localhost/answer/TOKEN for the page to
// read them once, so their bytes reach the page as they are and are parsed there once.
inline constexpr char bridge_scheme[] = "ipc";
inline constexpr char bridge_host[] = "localhost";

// Registers the scheme with the engine; must run before the application object exists.
void register_bridge_scheme();

// Holds answers until their page reads them. Main thread only.
class AnswerHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    // `content_origin`: the only origin whose pages may read answers (app://localhost).
    AnswerHandler(QString content_origin, QObject* parent);

    // Keeps `json_text` and gives the token under which the page reads it. The text may be shared
    // with whoever else holds it; nobody changes it.
    QString keep(std::shared_ptr<const std::string> json_text);

    // Serves GET ipc://localhost/answer/TOKEN once, to a page of the content origin.
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QString content_origin_;
    std::deque<std::pair<QString, std::shared_ptr<const std::string>>> waiting_;  // oldest first
};

}  // namespace vorna::qt
