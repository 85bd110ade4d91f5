#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEnginePage>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/event_outbox.h"
#include "framework/invoke_answer.h"
#include "framework/qt/answer_handler.h"

namespace vorna::qt {

// What the bridges of all windows share: the permission check and the program's command handler.
struct BridgeHost {
    // Allowed, or the framework's rejection text; asked before anything else sees a call.
    std::function<std::expected<void, std::string>(std::string_view label, std::string_view page_url,
                                                   std::string_view command)>
        check;
    // Takes the call (true) or refuses it (false, the answer left unanswered).
    std::function<bool(std::string command, nlohmann::json payload, InvokeAnswer answer)> handle;
    // Where large answers wait for their page; without it every answer goes over the channel.
    AnswerHandler* answers = nullptr;
};

// The one native object on a window's channel. Pages call invoke(); answers and events come back
// as signals. A large answer instead waits as bytes that the page reads once (AnswerHandler): the
// channel would escape it into its own JSON envelope and have the page parse it twice. Lives on
// the main thread.
// Events the page may have unread before further ones wait (one per name, the latest).
inline constexpr std::size_t events_unread_at_most = 8;

class Bridge : public QObject {
    Q_OBJECT
public:
    Bridge(QString label, QWebEnginePage* page, const BridgeHost* host, QObject* parent);

    // Called by the page through the channel: `call` numbers the answer, `args` is JSON text.
    Q_INVOKABLE void invoke(int call, const QString& command, const QString& args);
    // The same for a page that keeps the text of this command's successful answers: `known` is
    // the mark of the one it holds (0: none). An answer with that very text comes back as
    // answerSame, so an unchanged answer costs the page no transfer; a new one carries its mark.
    Q_INVOKABLE void invokeKnowing(int call, const QString& command, const QString& args, int known);

    // Sends `event` to the page when it listens for it, or holds it while the page is behind
    // (EventOutbox); main thread only.
    void send_event(const std::string& event, const std::string& payload_json);

    // Called by the page's bridge script: it has read `count` events.
    Q_INVOKABLE void eventsRead(int count);
    // Called by the page's bridge script once its channel stands: a fresh document, which has read
    // nothing of what went to the one before.
    Q_INVOKABLE void eventsReady();

signals:
    // `mark`: under which the page may name this text later (0: not to be kept)
    void answered(int call, bool ok, const QString& value, int mark);
    // The answer to `call` waits at ipc://localhost/answer/TOKEN.
    void answerWaiting(int call, bool ok, const QString& token, int mark);
    // The answer to `call` has the very text of the answer the page said it holds.
    void answerSame(int call);
    void eventSent(const QString& event, const QString& payload);

private:
    // A successful answer's text as the command gave it, under the mark the page knows it by.
    struct KnownAnswer {
        int mark = 0;
        std::string text;
    };

    // `known`: set for a call whose page keeps texts (invokeKnowing)
    void start(int call, const QString& command, const QString& args, std::optional<int> known);
    void answer(int call, bool ok, std::string json_text);
    // `page_text`: the answer as page_form gives it
    void deliver(int call, bool ok, std::shared_ptr<const std::string> page_text, int mark);
    // Keeps a new successful answer of a call that keeps texts, then delivers it under a new mark.
    void deliver_known(int call, const std::string& command, std::shared_ptr<KnownAnswer> known,
                       std::shared_ptr<const std::string> page_text);
    void listen(int call, const nlohmann::json& args);
    void unlisten(int call, const nlohmann::json& args);

    QString label_;
    QPointer<QWebEnginePage> page_;
    const BridgeHost* host_;
    std::map<int, std::string> listeners_;  // listener id -> event name
    // per command, the last successful answer of a call that keeps texts
    std::map<std::string, std::shared_ptr<const KnownAnswer>> known_;
    int next_mark_ = 1;
    EventOutbox outbox_{events_unread_at_most};
    int next_listener_ = 1;
};

// The user script that puts window.__VORNA_BRIDGE__ on each page before the page's scripts run.
QString bridge_user_script();

// Name of the native object on the channel.
inline constexpr char bridge_object_name[] = "__vorna_native";

}  // namespace vorna::qt
