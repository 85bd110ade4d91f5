#include "api/command_args.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "text/json_nesting.h"

namespace vorna {

namespace {

using Json = nlohmann::json;

// Reads a command's arguments one after the other from the payload text. The payload is
// parsed when the first argument is read, so its faults are reported under that argument.
class ArgumentReader {
public:
    ArgumentReader(std::string_view command, std::string_view payload) : command_(command), payload_text_(payload) {}

    std::expected<std::string, std::string> required(std::string_view key) {
        auto member = find(key);
        if (!member) return std::unexpected(std::move(member.error()));
        if (*member == nullptr) return std::unexpected(fault(key, "missing required key " + std::string(key)));
        if (!(*member)->is_string()) return std::unexpected(fault(key, wrong_type(**member)));
        return (*member)->get<std::string>();
    }

    std::expected<std::optional<std::string>, std::string> optional(std::string_view key) {
        auto member = find(key);
        if (!member) return std::unexpected(std::move(member.error()));
        if (*member == nullptr || (*member)->is_null()) return std::optional<std::string>();
        if (!(*member)->is_string()) return std::unexpected(fault(key, wrong_type(**member)));
        return std::optional<std::string>((*member)->get<std::string>());
    }

private:
    // The member under `key`, nullptr when absent, or the rejection text.
    std::expected<const Json*, std::string> find(std::string_view key) {
        if (!parsed_) {
            parsed_ = true;
            parse();
        }
        if (!parse_error_.empty()) return std::unexpected(fault(key, parse_error_));
        if (!payload_.is_object()) {
            return std::unexpected(
                fault(key, std::string("invalid type: ") + payload_.type_name() + ", expected an object of arguments"));
        }
        auto found = payload_.find(std::string(key));
        if (found == payload_.end()) return nullptr;
        return &*found;
    }

    void parse() {
        if (json_too_deep(payload_text_)) {
            parse_error_ = "the arguments are nested more than " + std::to_string(max_json_depth) + " levels deep";
            return;
        }
        try {
            payload_ = Json::parse(payload_text_.begin(), payload_text_.end());
        } catch (const Json::exception& error) {
            parse_error_ = error.what();
        }
    }

    std::string fault(std::string_view key, const std::string& reason) const {
        return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + reason;
    }

    static std::string wrong_type(const Json& value) {
        return std::string("invalid type: ") + value.type_name() + ", expected a string";
    }

    std::string_view command_;
    std::string_view payload_text_;
    bool parsed_ = false;
    Json payload_;
    std::string parse_error_;
};

}  // namespace

std::expected<NoArgs, std::string> decode_no_args(std::string_view) { return NoArgs{}; }

std::expected<RunCollectorArgs, std::string> decode_run_collector_args(std::string_view payload) {
    ArgumentReader reader("run_collector", payload);
    auto job = reader.required("job");
    if (!job) return std::unexpected(std::move(job.error()));
    return RunCollectorArgs{std::move(*job)};
}

std::expected<AnswerQuestionArgs, std::string> decode_answer_question_args(std::string_view payload) {
    ArgumentReader reader("answer_question", payload);
    auto id = reader.required("id");
    if (!id) return std::unexpected(std::move(id.error()));
    auto choice = reader.required("choice");
    if (!choice) return std::unexpected(std::move(choice.error()));
    return AnswerQuestionArgs{std::move(*id), std::move(*choice)};
}

std::expected<AskArgs, std::string> decode_ask_args(std::string_view payload) {
    ArgumentReader reader("ask_vorna", payload);
    auto question = reader.required("question");
    if (!question) return std::unexpected(std::move(question.error()));
    return AskArgs{std::move(*question)};
}

std::expected<DecideFixArgs, std::string> decode_decide_fix_args(std::string_view payload) {
    ArgumentReader reader("decide_fix", payload);
    auto id = reader.required("id");
    if (!id) return std::unexpected(std::move(id.error()));
    auto decision = reader.required("decision");
    if (!decision) return std::unexpected(std::move(decision.error()));
    auto reason = reader.optional("reason");
    if (!reason) return std::unexpected(std::move(reason.error()));
    return DecideFixArgs{std::move(*id), std::move(*decision), std::move(*reason)};
}

}  // namespace vorna
