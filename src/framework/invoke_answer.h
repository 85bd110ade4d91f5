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

    explicit InvokeAnswer(Deliver deliver);
    InvokeAnswer(InvokeAnswer&&) noexcept = default;
    InvokeAnswer& operator=(InvokeAnswer&&) noexcept = default;
    InvokeAnswer(const InvokeAnswer&) = delete;
    InvokeAnswer& operator=(const InvokeAnswer&) = delete;
    ~InvokeAnswer();

    // Resolves the page's promise with the value parsed from `json_text`.
    void resolve(std::string json_text);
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
