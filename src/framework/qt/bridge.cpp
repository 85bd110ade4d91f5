#include "framework/qt/bridge.h"

#include <QFile>

#include "framework/event_commands.h"
#include "framework/bridge_args.h"
#include "framework/ascii_form.h"
#include "framework/qt/main_thread.h"
#include "framework/qt/page_scripts.h"
#include "framework/qt/utf8_qstring.h"

namespace vorna::qt {
namespace {

std::string to_std(const QString& text) { return text.toStdString(); }

std::string json_string(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Event names: letters, digits and - / : _ only.
bool valid_event_name(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
                  c == ':' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

Bridge::Bridge(QString label, QWebEnginePage* page, const BridgeHost* host, QObject* parent)
    : QObject(parent), label_(std::move(label)), page_(page), host_(host) {}

// Answers up to this size go over the channel. The bytes the page reads cost a few more trips
// through the main thread, which the channel's escaping and second parse outweigh beyond one
// step of the engine's data pipe.
constexpr std::size_t channel_answer_bytes = 64 * 1024;

namespace {

using SharedText = std::shared_ptr<const std::string>;

// An answer as it goes to the page: a large one in ASCII, made where it is produced so the main
// thread, which the page's read of it passes through, is not held up by it.
SharedText page_form(SharedText json_text) {
    if (json_text->size() <= channel_answer_bytes) return json_text;
    auto ascii = ascii_form(*json_text);
    return ascii ? std::make_shared<const std::string>(std::move(*ascii)) : json_text;
}

SharedText shared(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

}  // namespace

void Bridge::answer(int call, bool ok, std::string json_text) {
    deliver(call, ok, page_form(shared(std::move(json_text))), 0);
}

void Bridge::deliver(int call, bool ok, SharedText page_text, int mark) {
    if (page_text->size() > channel_answer_bytes && host_->answers) {
        emit answerWaiting(call, ok, host_->answers->keep(std::move(page_text), this), mark);
        return;
    }
    emit answered(call, ok, to_q(*page_text), mark);
}

void Bridge::deliver_known(int call, const std::string& command, std::shared_ptr<KnownAnswer> known,
                           SharedText page_text) {
    known->mark = next_mark_++;
    const int mark = known->mark;
    known_[command] = std::move(known);
    deliver(call, true, std::move(page_text), mark);
}

void Bridge::invoke(int call, const QString& command, const QString& args) { start(call, command, args, {}); }

void Bridge::invokeKnowing(int call, const QString& command, const QString& args, int known) {
    start(call, command, args, known);
}

void Bridge::start(int call, const QString& command_text, const QString& args_text, std::optional<int> known) {
    const std::string command = to_std(command_text);
    const std::string label = to_std(label_);
    const std::string page_url = page_ ? to_std(page_->url().toString(QUrl::FullyEncoded)) : std::string();

    if (auto allowed = host_->check(label, page_url, command); !allowed) {
        answer(call, false, json_string(allowed.error()));
        return;
    }
    auto args = parse_bridge_args(command, to_std(args_text));
    if (!args) {
        answer(call, false, json_string(args.error()));
        return;
    }
    if (command == event_listen_command) {
        listen(call, *args);
        return;
    }
    if (command == event_unlisten_command) {
        unlisten(call, *args);
        return;
    }
    if (command.starts_with(event_command_prefix)) {
        answer(call, false, json_string("command " + command + " not found"));
        return;
    }

    // what the page holds, when that is this command's last answer; compared off the main thread, so
    // that an unchanged answer costs neither the main thread nor the page its bytes
    std::shared_ptr<const KnownAnswer> held;
    if (known && *known != 0) {
        auto last = known_.find(command);
        if (last != known_.end() && last->second->mark == *known) held = last->second;
    }
    QPointer<Bridge> self(this);
    auto same = [self, call] {
        post_to_main_thread([self, call] {
            if (self) emit self->answerSame(call);
        });
    };
    // the command may compare its answer with the held text as it reads it
    auto held_text = held ? std::shared_ptr<const std::string>(held, &held->text) : nullptr;
    InvokeAnswer reply(
        [self, call, command, keeps = known.has_value(), held, same](bool ok, std::string json_text) {
            if (ok && held && held->text == json_text) {
                same();
                return;
            }
            if (ok && keeps) {
                auto kept = std::make_shared<KnownAnswer>(KnownAnswer{0, std::move(json_text)});
                auto text = page_form(SharedText(kept, &kept->text));
                post_to_main_thread([self, call, command, kept = std::move(kept), text = std::move(text)]() mutable {
                    if (self) self->deliver_known(call, command, std::move(kept), std::move(text));
                });
                return;
            }
            post_to_main_thread([self, call, ok, text = page_form(shared(std::move(json_text)))]() mutable {
                if (self) self->deliver(call, ok, std::move(text), 0);
            });
        },
        std::move(held_text), same);
    auto state = reply.state();
    bool taken = host_->handle ? host_->handle(command, std::move(*args), std::move(reply)) : false;
    InvokeAnswer::settle_after_handler(state, taken, nlohmann::json("command " + command + " not found"));
}

void Bridge::listen(int call, const nlohmann::json& args) {
    auto event = args.find("event");
    if (event == args.end() || !event->is_string() || !valid_event_name(event->get<std::string>())) {
        answer(call, false,
               json_string("invalid arguments for command " + std::string(event_listen_command) +
                           ": event must be a valid event name"));
        return;
    }
    const int id = next_listener_++;
    listeners_.emplace(id, event->get<std::string>());
    answer(call, true, std::to_string(id));
}

void Bridge::unlisten(int call, const nlohmann::json& args) {
    auto event = args.find("event");
    auto id = args.find("id");
    if (event == args.end() || !event->is_string() || id == args.end() || !id->is_number_integer()) {
        answer(call, false,
               json_string("invalid arguments for command " + std::string(event_unlisten_command) +
                           ": expected event and id"));
        return;
    }
    auto found = listeners_.find(id->get<int>());
    if (found != listeners_.end() && found->second == event->get<std::string>()) listeners_.erase(found);
    answer(call, true, "null");
}

void Bridge::send_event(const std::string& event, const std::string& payload_json) {
    for (const auto& [id, listened] : listeners_) {
        if (listened == event) {
            if (auto now = outbox_.push({event, payload_json}))
                emit eventSent(to_q(now->name), to_q(now->payload_json));
            return;
        }
    }
}

void Bridge::eventsRead(int count) {
    if (count <= 0) return;
    for (auto& next : outbox_.read(static_cast<std::size_t>(count)))
        emit eventSent(to_q(next.name), to_q(next.payload_json));
}

void Bridge::eventsReady() {
    outbox_.reset();
    // the document before this one will not read its answers
    if (host_->answers) host_->answers->forget(this);
}

namespace {

// The names the page script is given in place of its placeholder.
QString bridge_names() {
    const nlohmann::json names = {{"object", bridge_object_name},
                                  {"listen", std::string(event_listen_command)},
                                  {"unlisten", std::string(event_unlisten_command)}};
    return to_q(names.dump());
}

}  // namespace

QString bridge_user_script() {
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString channel_script;
    if (channel.open(QIODevice::ReadOnly)) channel_script = QString::fromUtf8(channel.readAll());

    QString runtime = to_q(bridge_page_script);
    runtime.replace(to_q(bridge_names_placeholder), bridge_names());
    // The channel library stays private to this function; only the bridge object is published.
    return QStringLiteral("(function () {\n'use strict';\n") + channel_script + QStringLiteral(";\n") + runtime +
           QStringLiteral("\n})();\n");
}

}  // namespace vorna::qt
