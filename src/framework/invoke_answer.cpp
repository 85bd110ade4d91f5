/*
 * Shares one State between the answer object and the bridge, so exactly one answer reaches the
 * page. The first resolve or reject wins. A taken call whose answer object dies unanswered is
 * rejected by whichever runs last, the destructor or settle_after_handler, as both check the flags
 * under the mutex.
 */
#include "framework/invoke_answer.h"

#include <mutex>

namespace vorna {

struct InvokeAnswer::State {
    std::mutex mutex;
    Deliver deliver;
    DeliverHeld deliver_held;
    std::shared_ptr<const std::string> held;  // set once, before any other thread sees the state
    bool answered = false;
    bool dropped = false;       // the answer object went away unanswered
    bool handler_done = false;  // the handler has returned
    bool taken = false;         // ... and took the call

    // Sends at most one answer.
    void send(bool ok, std::string text) {
        // The callback is moved out under the lock and called after it is released, so a delivery
        // never runs while the mutex is held.
        Deliver target;
        {
            std::lock_guard lock(mutex);
            if (answered) return;
            answered = true;
            target = std::move(deliver);
        }
        if (target) target(ok, std::move(text));
    }

    // Sends the held text as the one answer; the text itself when nobody takes it otherwise.
    void send_held() {
        DeliverHeld target;
        {
            std::lock_guard lock(mutex);
            if (answered) return;
            // When there is no held-text callback, the held text is sent as an ordinary success;
            // resolve_held reaches this only when held is set.
            if (deliver_held) {
                answered = true;
                target = std::move(deliver_held);
                // Clearing deliver keeps a later send from delivering a second answer.
                deliver = nullptr;
            }
        }
        if (target) {
            target();
        } else {
            send(true, *held);
        }
    }
};

namespace {
// Dumped, this is a JSON string literal, so the page's promise is rejected with that message as a
// string.
const nlohmann::json dropped_call_failure = "the command ended without an answer";
}

InvokeAnswer::InvokeAnswer(Deliver deliver) : state_(std::make_shared<State>()) {
    state_->deliver = std::move(deliver);
}

InvokeAnswer::~InvokeAnswer() {
    if (!state_) return;  // moved from
    bool reject_now = false;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->answered) return;
        state_->dropped = true;
        // Before the handler has returned, the rejection is left to settle_after_handler, which
        // sees dropped and sends it.
        reject_now = state_->handler_done && state_->taken;
    }
    if (reject_now) state_->send(false, dropped_call_failure.dump());
}

InvokeAnswer::InvokeAnswer(Deliver deliver, std::shared_ptr<const std::string> held, DeliverHeld deliver_held)
    : InvokeAnswer(std::move(deliver)) {
    state_->held = std::move(held);
    state_->deliver_held = std::move(deliver_held);
}

std::shared_ptr<const std::string> InvokeAnswer::held() const { return state_ ? state_->held : nullptr; }

void InvokeAnswer::resolve_held() {
    if (!state_) return;
    if (state_->held) {
        state_->send_held();
    } else {
        state_->send(false, dropped_call_failure.dump());
    }
}

void InvokeAnswer::resolve(std::string json_text) {
    if (state_) state_->send(true, std::move(json_text));
}

void InvokeAnswer::reject(const nlohmann::json& value) {
    // The replace handler turns invalid UTF-8 in strings into U+FFFD instead of letting dump
    // throw.
    if (state_) state_->send(false, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void InvokeAnswer::reject_text(std::string json_text) {
    if (state_) state_->send(false, std::move(json_text));
}

void InvokeAnswer::settle_after_handler(const std::shared_ptr<State>& state, bool taken,
                                        const nlohmann::json& refusal) {
    bool dropped = false;
    {
        std::lock_guard lock(state->mutex);
        state->handler_done = true;
        state->taken = taken;
        dropped = state->dropped;
    }
    // An answer already sent by a refusing handler makes this send a no-op.
    if (!taken) {
        state->send(false, refusal.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } else if (dropped) {
        state->send(false, dropped_call_failure.dump());
    }
}

}  // namespace vorna
