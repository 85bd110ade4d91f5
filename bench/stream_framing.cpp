// read_stream_line over an in-memory stream of 256 KiB lines, against a plain memchr scan of the
// same bytes. The ratio of the two byte rates is the framing's overhead.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "api/stream.h"
#include "platform/buffered_reader.h"
#include "platform/byte_reader.h"

namespace {

constexpr std::size_t line_count = 64;

// Lines of exactly the stream's limit, their LF included.
const std::string& stream_bytes() {
    static const std::string bytes = [] {
        std::string line = "data: " + std::string(vorna::max_stream_line_bytes - 7, 'x') + "\n";
        std::string all;
        for (std::size_t i = 0; i < line_count; ++i) all += line;
        return all;
    }();
    return bytes;
}

// Serves a borrowed text without copying it, so only the reading is measured.
class ViewReader final : public vorna::ByteReader {
public:
    explicit ViewReader(std::string_view bytes) : bytes_(bytes) {}
    std::expected<std::size_t, vorna::IoError> read(char* buffer, std::size_t size) override {
        auto n = std::min(size, bytes_.size());
        std::memcpy(buffer, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return n;
    }

private:
    std::string_view bytes_;
};

void BM_ReadStreamLine(benchmark::State& state) {
    const auto& bytes = stream_bytes();
    std::string line;
    line.reserve(vorna::max_stream_line_bytes);
    for (auto _ : state) {
        vorna::BufferedReader reader(std::make_unique<ViewReader>(bytes));
        std::size_t lines = 0;
        for (;;) {
            line.clear();
            auto read = vorna::read_stream_line(reader, line);
            if (!read || *read == 0) break;
            ++lines;
        }
        if (lines != line_count) state.SkipWithError("wrong line count");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadStreamLine);

void BM_MemchrScan(benchmark::State& state) {
    const auto& bytes = stream_bytes();
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* at = bytes.data();
        const char* end = at + bytes.size();
        while (at < end) {
            const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            if (!lf) break;
            at = static_cast<const char*>(lf) + 1;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemchrScan);

}  // namespace
