#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace vorna {

// The one-time answer to a command call from a page. Move-only; the first answer counts and
// later ones are dropped. May be answered from any thread.
class InvokeAnswer {
public:
    // ok: `json_text` is the success value as JSON text; otherwise the failure value as JSON text.
    using Deliver = std::function<void(bool ok, std::string json_text)>;
    // A success with the very text the page said it holds.
    using DeliverHeld = std::function<void()>;

    explicit InvokeAnswer(Deliver deliver);
    // `held`: the text of this command's last answer that the page holds; a success with exactly
    // that text goes to `deliver_held` instead, without the text (resolve_held).
    InvokeAnswer(Deliver deliver, std::shared_ptr<const std::string> held, DeliverHeld deliver_held);
    InvokeAnswer(InvokeAnswer&&) noexcept = default;
    InvokeAnswer& operator=(InvokeAnswer&&) noexcept = default;
    InvokeAnswer(const InvokeAnswer&) = delete;
    InvokeAnswer& operator=(const InvokeAnswer&) = delete;
    ~InvokeAnswer();

    // Resolves the page's promise with the value parsed from `json_text`.
    void resolve(std::string json_text);
    // Resolves it with the held text (through `deliver_held`); the failure of a dropped answer
    // for a call that holds none.
    void resolve_held();
    // What the page holds, or none.
    std::shared_ptr<const std::string> held() const;
    // Rejects the page's promise with `value`.
    void reject(const nlohmann::json& value);
    // Rejects it with the value parsed from `json_text`.
    void reject_text(std::string json_text);

    // The bridge's side: after a handler has taken the call (`taken`), an answer dropped without
    // a reply rejects the call; after it refused the call, `refuse` rejects it with `value`.
    struct State;
    static void settle_after_handler(const std::shared_ptr<State>& state, bool taken, const nlohmann::json& refusal);
    std::shared_ptr<State> state() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

}  // namespace vorna
