// Throughput of the reply reader and of the JSON path on the largest reply the client accepts.
// Run it with GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072 to give large blocks pages of their
// own as the program does (platform/heap_policy); without it glibc soon serves them from the heap.
// Large pages for those blocks (prefer_large_pages), against a build where it does nothing, eight
// runs interleaved (December 2026, median and range): ReadDaemonResponse8MiB 7.6 ms (7.0-9.5)
// against 28.4 ms (24.5-32.6); AsciiForm8MiB 8.1 ms (7.2-10.1) against 27.5 ms (25.6-34.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "api/http.h"
#include "api/json.h"
#include "api/json_text.h"
#include "api/outcome.h"
#include "framework/ascii_form.h"
#include "platform/byte_reader.h"

namespace {

using vorna::BufferedReader;

// Serves bytes the benchmark owns, so that no copy of the reply is timed.
class ViewReader final : public vorna::ByteReader {
public:
    ViewReader(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::expected<std::size_t, vorna::IoError> read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, piece_, bytes_.size()});
        std::memcpy(buffer, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return n;
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
};

// An 8 MiB JSON state: findings with text, numbers and nesting, members in key order as the daemon writes them.
std::string make_state_json(std::size_t target) {
    std::string text = "{\"findings\":[";
    for (int i = 0; text.size() < target - 200; ++i) {
        if (i) text += ',';
        text += "{\"acknowledged\":false,\"detail\":{\"path\":\"C:\\\\Program Files\\\\x\"},\"id\":\"f-" +
                std::to_string(i) + "\",\"score\":" + std::to_string(i % 100) +
                ".5,\"severity\":\"high\",\"tags\":[\"net\",\"svc\"],\"title\":\"Open port on service \\u00e9 " +
                std::to_string(i) + "\"}";
    }
    text += "],\"security\":{\"grade\":\"B\",\"score\":87}}";
    return text;
}

void BM_ReadDaemonResponse8MiB(benchmark::State& state) {
    const std::string body(vorna::max_body_bytes, 'x');
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    for (auto _ : state) {
        BufferedReader reader(std::make_unique<ViewReader>(reply, reply.size()));
        auto response = vorna::read_daemon_response(reader);
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ReadDaemonResponse8MiB)->Unit(benchmark::kMillisecond);

void BM_ReadDaemonResponse8MiBUnannounced(benchmark::State& state) {
    const std::string reply = "HTTP/1.1 200 OK\r\n\r\n" + std::string(vorna::max_body_bytes, 'x');
    for (auto _ : state) {
        // Pieces of 64 KiB, as a socket would hand them over.
        BufferedReader reader(std::make_unique<ViewReader>(reply, 65536));
        auto response = vorna::read_daemon_response(reader);
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ReadDaemonResponse8MiBUnannounced)->Unit(benchmark::kMillisecond);

void BM_ParseJsonBodyAndWriteCompact8MiB(benchmark::State& state) {
    vorna::DaemonResponse response{200, {}, make_state_json(vorna::max_body_bytes)};
    for (auto _ : state) {
        auto value = vorna::parse_json_body(response);
        std::string text = vorna::write_compact_json(*value);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * response.body.size()));
}
BENCHMARK(BM_ParseJsonBodyAndWriteCompact8MiB)->Unit(benchmark::kMillisecond);

void BM_ParseJsonBody8MiB(benchmark::State& state) {
    vorna::DaemonResponse response{200, {}, make_state_json(vorna::max_body_bytes)};
    for (auto _ : state) {
        auto value = vorna::parse_json_body(response);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * response.body.size()));
}
BENCHMARK(BM_ParseJsonBody8MiB)->Unit(benchmark::kMillisecond);

void BM_WriteCompact8MiB(benchmark::State& state) {
    const vorna::Json value = *vorna::parse_json(make_state_json(vorna::max_body_bytes));
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text = vorna::write_compact_json(value);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_WriteCompact8MiB)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The state's body as the page path checks it: passed through as text when it reads as written.
void BM_JsonValueText8MiB(benchmark::State& state) {
    const std::string body = make_state_json(vorna::max_body_bytes);
    for (auto _ : state) {
        state.PauseTiming();
        std::string taken = body;  // the reader hands its body over
        state.ResumeTiming();
        auto text = vorna::json_value_text(std::move(taken));
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_JsonValueText8MiB)->Unit(benchmark::kMillisecond);

// A large answer made ASCII for the page, with a few characters beyond ASCII as real states have.
void BM_AsciiForm8MiB(benchmark::State& state) {
    std::string body = make_state_json(vorna::max_body_bytes);
    for (std::size_t at = body.find("service"); at != std::string::npos; at = body.find("service", at + 4096))
        body.replace(at, 7, "servic\xc3\xa9");
    for (auto _ : state) {
        auto form = vorna::ascii_form(body);
        benchmark::DoNotOptimize(form);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_AsciiForm8MiB)->Unit(benchmark::kMillisecond);

}  // namespace
