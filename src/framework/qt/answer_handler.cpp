/*
 * Keeps large answers as shared JSON texts in a deque, oldest first, and serves each one once over
 * the bridge scheme. keep adds an answer under a fresh random token, after dropping overdue
 * answers and then the oldest ones while the bytes would pass the limit. take removes an answer by
 * its token, and forget removes every answer for one page. Each of these calls ends in
 * schedule_drop, which sets a single-shot timer for the oldest answer's deadline, so answers
 * expire even when no call comes. requestStarted checks the request, then hands the taken text to
 * the engine through TextDevice.
 */
#include "framework/qt/answer_handler.h"

#include <QIODevice>
#include <QRandomGenerator>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <algorithm>
#include <cstring>
#include <limits>

namespace vorna::qt {
namespace {

// The token is everything in the decoded path after this prefix.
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
    // The device's position gives the offset. For a 10-byte text at position 8 with max_size 4,
    // two bytes are copied; a read at or past the end returns -1.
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

AnswerHandler::AnswerHandler(QString content_origin, QObject* parent, Clock now, AnswerLimits limits)
    : QWebEngineUrlSchemeHandler(parent),
      content_origin_(std::move(content_origin)),
      now_(std::move(now)),
      limits_(limits) {
    // The timeout drops what is due and then sets the timer again for the next oldest answer.
    overdue_timer_.setSingleShot(true);
    connect(&overdue_timer_, &QTimer::timeout, this, [this] {
        drop_overdue();
        schedule_drop();
    });
}

QString AnswerHandler::keep(std::shared_ptr<const std::string> json_text, const void* page) {
    drop_overdue();
    const std::size_t size = json_text->size();
    while (!waiting_.empty() && waiting_bytes_ + size > limits_.bytes) drop_front();
    auto* random = QRandomGenerator::system();
    // Two 64-bit random values written in hex make a token of at most 32 characters.
    const QString token = QString::number(random->generate64(), 16) + QString::number(random->generate64(), 16);
    waiting_.push_back({token, std::move(json_text), page, now_()});
    waiting_bytes_ += size;
    schedule_drop();
    return token;
}

void AnswerHandler::forget(const void* page) {
    // The bytes of each removed entry are subtracted, so waiting_bytes_ stays the sum of the
    // waiting texts.
    std::erase_if(waiting_, [this, page](const Waiting& entry) {
        if (entry.page != page) return false;
        waiting_bytes_ -= entry.text->size();
        return true;
    });
    schedule_drop();
}

std::shared_ptr<const std::string> AnswerHandler::take(const QString& token) {
    drop_overdue();
    auto found =
        std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& entry) { return entry.token == token; });
    std::shared_ptr<const std::string> text;
    if (found != waiting_.end()) {
        text = std::move(found->text);
        waiting_bytes_ -= text->size();
        waiting_.erase(found);
    }
    schedule_drop();
    return text;
}

void AnswerHandler::drop_front() {
    waiting_bytes_ -= waiting_.front().text->size();
    waiting_.pop_front();
}

void AnswerHandler::drop_overdue() {
    const auto now = now_();
    while (!waiting_.empty() && now - waiting_.front().since >= limits_.wait) drop_front();
}

void AnswerHandler::schedule_drop() {
    if (waiting_.empty()) {
        overdue_timer_.stop();
        return;
    }
    const auto left = waiting_.front().since + limits_.wait - now_();
    // Rounding up keeps the timer from firing before the deadline. A past deadline gives 0, and
    // the value is capped to fit QTimer's int.
    const auto ms =
        std::max<std::chrono::milliseconds::rep>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count());
    overdue_timer_.start(
        static_cast<int>(std::min<std::chrono::milliseconds::rep>(ms, std::numeric_limits<int>::max())));
}

void AnswerHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    const QString path = url.path(QUrl::FullyDecoded);
    // A wrong method, host, path or initiator origin gets a denial.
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
    // The job parents the device, and the device's shared pointer keeps the text alive while the
    // engine reads it.
    job->reply("application/json", new TextDevice(std::move(text), job));
}

}  // namespace vorna::qt
