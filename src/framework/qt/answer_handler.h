#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QWebEngineUrlSchemeHandler>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace vorna::qt {

// The bridge's own scheme: large answers wait at ipc://localhost/answer/TOKEN for the page to
// read them once, so their bytes reach the page as they are and are parsed there once.
inline constexpr char bridge_scheme[] = "ipc";
inline constexpr char bridge_host[] = "localhost";

// How long an answer waits for its page to read it; a page reads it as soon as it hears of it.
inline constexpr std::chrono::seconds answer_wait{60};

// The most bytes that wait at once. The largest answer is a state of 8 MiB from the daemon, at most
// three times that in its ASCII form (a two-byte character as a six-byte escape); this holds two of
// those with room for the small answers beside them, and keeps answers that no page reads from
// holding more. The newest answer waits even when it alone is larger.
inline constexpr std::size_t max_waiting_bytes = 64 * 1024 * 1024;

struct AnswerLimits {
    std::chrono::milliseconds wait = answer_wait;
    std::size_t bytes = max_waiting_bytes;
};

// Registers the scheme with the engine; must run before the application object exists.
void register_bridge_scheme();

// Holds answers until their page reads them. Main thread only.
class AnswerHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `content_origin`: the only origin whose pages may read answers (app://localhost).
    AnswerHandler(QString content_origin, QObject* parent, Clock now = std::chrono::steady_clock::now,
                  AnswerLimits limits = {});

    // Keeps `json_text` for the document that `page` shows and gives the token under which it
    // reads it. The text may be shared with whoever else holds it; nobody changes it. The oldest
    // answers go when the bytes waiting would pass the limit.
    QString keep(std::shared_ptr<const std::string> json_text, const void* page);

    // `page` shows a new document or none: what waited for the one before is never read.
    void forget(const void* page);

    // The answer waiting under `token`, given once; nothing when none waits (read, forgotten or
    // past its wait).
    std::shared_ptr<const std::string> take(const QString& token);

    // Serves GET ipc://localhost/answer/TOKEN once, to a page of the content origin.
    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The bytes of the answers waiting now.
    std::size_t waiting_bytes() const { return waiting_bytes_; }

private:
    struct Waiting {
        QString token;
        std::shared_ptr<const std::string> text;
        const void* page;
        std::chrono::steady_clock::time_point since;
    };

    void drop_overdue();
    void drop_front();
    // Sets the timer for when the oldest answer's wait is over; stopped while nothing waits.
    void schedule_drop();

    QString content_origin_;
    Clock now_;
    AnswerLimits limits_;
    std::deque<Waiting> waiting_;  // oldest first
    std::size_t waiting_bytes_ = 0;
    QTimer overdue_timer_;  // an answer is dropped in time even when nothing else happens
};

}  // namespace vorna::qt
