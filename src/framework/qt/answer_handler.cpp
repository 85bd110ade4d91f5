#include "framework/qt/answer_handler.h"

#include <QIODevice>
#include <QRandomGenerator>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <algorithm>
#include <cstring>

namespace vorna::qt {
namespace {

const QString answer_path = QStringLiteral("/answer/");

// Reads out a text it shares, so an answer is handed to the engine without a copy.
class TextDevice final : public QIODevice {
public:
    TextDevice(std::shared_ptr<const std::string> text, QObject* parent) : QIODevice(parent), text_(std::move(text)) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(text_->size()); }

protected:
    qint64 readData(char* data, qint64 max_size) override {
        const std::string& text = *text_;
        const auto at = static_cast<std::size_t>(pos());
        if (at >= text.size()) return -1;
        const std::size_t count = std::min(text.size() - at, static_cast<std::size_t>(max_size));
        std::memcpy(data, text.data() + at, count);
        return static_cast<qint64>(count);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<const std::string> text_;
};

}  // namespace

void register_bridge_scheme() {
    QWebEngineUrlScheme scheme(bridge_scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // read from the content origin, so the engine answers its cross-origin checks
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

AnswerHandler::AnswerHandler(QString content_origin, QObject* parent, Clock now)
    : QWebEngineUrlSchemeHandler(parent), content_origin_(std::move(content_origin)), now_(std::move(now)) {}

QString AnswerHandler::keep(std::shared_ptr<const std::string> json_text, const void* page) {
    drop_overdue();
    auto* random = QRandomGenerator::system();
    const QString token = QString::number(random->generate64(), 16) + QString::number(random->generate64(), 16);
    waiting_.push_back({token, std::move(json_text), page, now_()});
    return token;
}

void AnswerHandler::forget(const void* page) {
    std::erase_if(waiting_, [page](const Waiting& entry) { return entry.page == page; });
}

std::shared_ptr<const std::string> AnswerHandler::take(const QString& token) {
    drop_overdue();
    auto found =
        std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& entry) { return entry.token == token; });
    if (found == waiting_.end()) return nullptr;
    auto text = std::move(found->text);
    waiting_.erase(found);
    return text;
}

void AnswerHandler::drop_overdue() {
    const auto now = now_();
    while (!waiting_.empty() && now - waiting_.front().since >= answer_wait) waiting_.pop_front();
}

void AnswerHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    const QString path = url.path(QUrl::FullyDecoded);
    if (job->requestMethod() != "GET" || url.host() != QLatin1String(bridge_host) || !path.startsWith(answer_path) ||
        job->initiator().toString(QUrl::FullyEncoded) != content_origin_) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto text = take(path.mid(answer_path.size()));
    if (!text) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply("application/json", new TextDevice(std::move(text), job));
}

}  // namespace vorna::qt
