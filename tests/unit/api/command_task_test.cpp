/*
 * Checks how command results become replies and how start_command handles calls. Success must be
 * compact JSON with sorted keys; failure must be the error text encoded as a JSON string. Unknown
 * names must be refused without any reply. Decoding or check failures, and requests the runtime
 * cannot run, must each be answered exactly once. CallRecorder builds a CommandCall whose callback
 * hands the first reply to a promise that the test then waits on.
 */
#include "api/command_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "api/json.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;

// Two worker threads, with a cap on the blocking pool that one test lowers to 1 to make it fill
// up.
runtime::RuntimeOptions small_runtime(std::size_t max_blocking = 512) {
    runtime::RuntimeOptions options;
    options.worker_threads = 2;
    options.blocking.max_threads = max_blocking;
    return options;
}

// Starts a call and waits (bounded) for its one answer.
class CallRecorder {
public:
    CommandCall call(std::string name, std::string_view payload) {
        // The callback captures this, so the recorder must outlive the call. Only the first answer
        // reaches the promise, because a second set_value would throw; later answers are only
        // counted.
        return CommandCall{std::move(name), Json::parse(payload), [this](CommandReply reply) {
                               ++answers_;
                               if (answers_ == 1) reply_.set_value(std::move(reply));
                           }};
    }
    CommandReply reply() {
        // get_future may be called only once per promise, so each recorder serves one call.
        auto future = reply_.get_future();
        EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
        return future.get();
    }
    int answers() const { return answers_; }

private:
    std::promise<CommandReply> reply_;
    // Atomic because the callback may run on a runtime thread while the test reads the count.
    std::atomic<int> answers_{0};
};

TEST(CommandReply, SuccessIsCompactSortedJsonAndFailureAJsonString) {
    // Keys are sorted at every depth and the output has no spaces. U+00E9 and U+007F are written
    // as raw bytes, "/" is not escaped, and only the newline becomes \n.
    const Json value = Json::parse(R"({"z":[1,{"b":null,"a":"x"}],"a":"\u00e9/\u007f\n"})");
    const CommandReply success = command_reply(ApiResult(value));
    EXPECT_TRUE(success.success);
    EXPECT_EQ(success.json, "{\"a\":\"\xc3\xa9/\x7f\\n\",\"z\":[1,{\"a\":\"x\",\"b\":null}]}");

    const CommandReply null_success = command_reply(ApiResult(Json(nullptr)));
    EXPECT_TRUE(null_success.success);
    EXPECT_EQ(null_success.json, "null");

    // The error text is quoted, with its inner quotes and tab escaped.
    const CommandReply failure = command_reply(ApiResult(std::unexpected(std::string("say \"hi\"\t"))));
    EXPECT_FALSE(failure.success);
    EXPECT_EQ(failure.json, R"("say \"hi\"\t")");
}

TEST(StartCommand, UnknownNamesAreNotStartedNorAnswered) {
    runtime::Runtime runtime(small_runtime());
    // start_command returns false for names not in the table and never calls the callback.
    for (const char* name : {"Daemon_state", "daemon_state ", "", "listen"}) {
        int answers = 0;
        EXPECT_FALSE(start_command(runtime, CommandCall{name, Json::object(), [&](CommandReply) { ++answers; }}))
            << name;
        EXPECT_EQ(answers, 0) << name;
    }
}

// These all fail before any request, so no daemon (and no token) is involved.
TEST(StartCommand, FailedDecodingOrCheckIsAnsweredOnceWithItsText) {
    struct Case {
        const char* name;
        const char* payload;
        std::string expected;  // the failure value, or its start for decoding texts
        bool prefix_only;
    };
    const std::string long_job(33, 'a');
    // Check failures give fixed texts. Decoding failures are matched only on the "invalid args"
    // prefix, because their details are covered by the decoder tests. A question made only of
    // white space, including U+3000, trims to empty and gives "ask a question first". A string
    // payload is blamed on id.
    const Case cases[] = {
        {"run_collector", R"({"job":""})", R"("unknown collector name")", false},
        {"run_collector", R"({"job":"Process_scan"})", R"("unknown collector name")", false},
        {"run_collector", R"({"job":" scan"})", R"("unknown collector name")", false},
        {"run_collector", R"({"job":7})", R"("invalid args `job` for command `run_collector`: )", true},
        {"run_collector", R"({"jobs":"scan"})", R"("invalid args `job` for command `run_collector`: )", true},
        {"answer_question", R"({"id":"q.1","choice":"yes"})", R"("invalid answer")", false},
        {"answer_question", R"({"id":"q1","choice":"Yes"})", R"("invalid answer")", false},
        {"answer_question", R"({"id":"q1","choice":"yes "})", R"("invalid answer")", false},
        {"answer_question", R"({"id":5,"choice":5})", R"("invalid args `id` for command `answer_question`: )", true},
        {"ask_vorna", R"({"question":" \n\t\u3000 "})", R"("ask a question first")", false},
        {"ask_vorna", R"({"question":null})", R"("invalid args `question` for command `ask_vorna`: )", true},
        {"decide_fix", R"({"id":"fx-0123ABCD","decision":"approve"})", R"("invalid fix decision")", false},
        {"decide_fix", R"({"id":"fx-0123abcd","decision":"Approve"})", R"("invalid fix decision")", false},
        {"decide_fix", R"({"id":"fx-0123abcd","decision":"approve","reason":false})",
         R"("invalid args `reason` for command `decide_fix`: )", true},
        {"decide_fix", R"("not an object")", R"("invalid args `id` for command `decide_fix`: )", true},
    };
    runtime::Runtime runtime(small_runtime());
    for (const auto& c : cases) {
        CallRecorder recorder;
        // start_command returns true for any known name, even when the reply is a failure.
        ASSERT_TRUE(start_command(runtime, recorder.call(c.name, c.payload))) << c.name;
        const CommandReply reply = recorder.reply();
        EXPECT_FALSE(reply.success) << c.name << ' ' << c.payload;
        if (c.prefix_only) {
            EXPECT_TRUE(reply.json.starts_with(c.expected)) << reply.json;
        } else {
            EXPECT_EQ(reply.json, c.expected) << c.name << ' ' << c.payload;
        }
    }
    runtime.shutdown();
}

TEST(StartCommand, RequestTheRuntimeCannotRunAnswersWorkerFailed) {
    // The blocking pool holds one thread, and the task below keeps it busy until release is set.
    runtime::Runtime runtime(small_runtime(1));
    std::promise<void> started, release;
    runtime.spawn_blocking({.run =
                                [&] {
                                    started.set_value();
                                    release.get_future().wait();
                                },
                            .cancel = {}});
    ASSERT_EQ(started.get_future().wait_for(5s), std::future_status::ready);

    CallRecorder recorder;
    ASSERT_TRUE(start_command(runtime, recorder.call("daemon_state", "{}")));
    // shutdown runs on its own thread, so this thread can wait for the reply. release is set only
    // after the reply, so the reply comes while the only blocking thread is still taken.
    std::thread stopper([&] { runtime.shutdown(); });
    const CommandReply reply = recorder.reply();
    release.set_value();
    stopper.join();

    EXPECT_FALSE(reply.success);
    // The failure text must carry some detail after the prefix, and the callback must run exactly
    // once.
    EXPECT_TRUE(reply.json.starts_with("\"worker failed: ")) << reply.json;
    EXPECT_GT(reply.json.size(), std::string("\"worker failed: \"").size());
    EXPECT_EQ(recorder.answers(), 1);
}

}  // namespace
}  // namespace vorna
