/*
 * Turns the parsed argument value of each command into its typed arguments, or into a single
 * rejection text. Each decoder builds an ArgumentReader over the command name and the arguments,
 * then reads its keys in a fixed order. It returns at the first failure, so only the first bad
 * argument is reported. The reader's fault text puts the key and the command name at the front of
 * every rejection.
 */
#include "api/command_args.h"

#include <utility>

namespace vorna {

namespace {

// Reads a command's arguments one after the other from the parsed arguments.
class ArgumentReader {
public:
    // Both the name and the Json are borrowed, so they must outlive the reader; each decoder keeps
    // its reader local to one call.
    ArgumentReader(std::string_view command, const Json& args) : command_(command), args_(args) {}

    // An absent key and a non-string value are both refused; with {} as run_collector's arguments
    // the text is "invalid args `job` for command `run_collector`: missing required key job".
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
        // An explicit JSON null counts as not given, just like an absent key; any other non-string
        // value is refused.
        if (*member == nullptr || (*member)->is_null()) return std::optional<std::string>();
        if (!(*member)->is_string()) return std::unexpected(fault(key, wrong_type(**member)));
        return std::optional<std::string>((*member)->get<std::string>());
    }

private:
    // The member under `key`, nullptr when absent, or the rejection text.
    std::expected<const Json*, std::string> find(std::string_view key) const {
        // This runs on every lookup, so a non-object is reported against whichever key is read
        // first, for example `id` for answer_question.
        if (!args_.is_object()) {
            return std::unexpected(
                fault(key, std::string("invalid type: ") + args_.type_name() + ", expected an object of arguments"));
        }
        auto found = args_.find(key);
        if (found == args_.end()) return nullptr;
        return &*found;
    }

    std::string fault(std::string_view key, const std::string& reason) const {
        return "invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + reason;
    }

    static std::string wrong_type(const Json& value) {
        return std::string("invalid type: ") + value.type_name() + ", expected a string";
    }

    std::string_view command_;
    const Json& args_;
};

}  // namespace

// Accepts any value, object or not, since neither argument is read.
std::expected<NoArgs, std::string> decode_no_args(std::string_view, const Json&) { return NoArgs{}; }

std::expected<RunCollectorArgs, std::string> decode_run_collector_args(std::string_view command, const Json& args) {
    ArgumentReader reader(command, args);
    auto job = reader.required("job");
    if (!job) return std::unexpected(std::move(job.error()));
    return RunCollectorArgs{std::move(*job)};
}

std::expected<AnswerQuestionArgs, std::string> decode_answer_question_args(std::string_view command, const Json& args) {
    ArgumentReader reader(command, args);
    auto id = reader.required("id");
    if (!id) return std::unexpected(std::move(id.error()));
    // id is read before choice, so when both are wrong only id's fault comes back.
    auto choice = reader.required("choice");
    if (!choice) return std::unexpected(std::move(choice.error()));
    return AnswerQuestionArgs{std::move(*id), std::move(*choice)};
}

std::expected<AskArgs, std::string> decode_ask_args(std::string_view command, const Json& args) {
    ArgumentReader reader(command, args);
    auto question = reader.required("question");
    if (!question) return std::unexpected(std::move(question.error()));
    return AskArgs{std::move(*question)};
}

std::expected<DecideFixArgs, std::string> decode_decide_fix_args(std::string_view command, const Json& args) {
    ArgumentReader reader(command, args);
    auto id = reader.required("id");
    if (!id) return std::unexpected(std::move(id.error()));
    auto decision = reader.required("decision");
    if (!decision) return std::unexpected(std::move(decision.error()));
    auto reason = reader.optional("reason");
    if (!reason) return std::unexpected(std::move(reason.error()));
    return DecideFixArgs{std::move(*id), std::move(*decision), std::move(*reason)};
}

}  // namespace vorna
