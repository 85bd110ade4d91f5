#include "text/ascii_run.h"

#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define VORNA_ASCII_RUN_X86 1
#endif

namespace vorna {
namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

// Eight bytes at a time, then byte by byte: the tail of the wide loops, and the whole walk where
// no vector unit is known.
std::size_t ascii_run_by_words(const char* data, std::size_t size, std::size_t i) {
    while (i + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        if ((word & high_bits) != 0) break;
        i += 8;
    }
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80) ++i;
    return i;
}

#if defined(VORNA_ASCII_RUN_X86)

// 64 bytes per step with the SSE2 every x86-64 processor has.
std::size_t ascii_run_sse2(const char* data, std::size_t size) {
    std::size_t i = 0;
    while (i + 64 <= size) {
        const auto* at = reinterpret_cast<const __m128i*>(data + i);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                         _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
        if (_mm_movemask_epi8(any) != 0) break;
        i += 64;
    }
    return ascii_run_by_words(data, size, i);
}

// 128 bytes per step where the processor has AVX2.
__attribute__((target("avx2"))) std::size_t ascii_run_avx2(const char* data, std::size_t size) {
    std::size_t i = 0;
    while (i + 128 <= size) {
        const auto* at = reinterpret_cast<const __m256i*>(data + i);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)),
                                            _mm256_or_si256(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3)));
        if (_mm256_movemask_epi8(any) != 0) break;
        i += 128;
    }
    return ascii_run_by_words(data, size, i);
}

using AsciiRun = std::size_t (*)(const char*, std::size_t);

AsciiRun pick_ascii_run() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? ascii_run_avx2 : ascii_run_sse2;
}

#endif

}  // namespace

std::size_t ascii_run_length(const char* data, std::size_t size) {
#if defined(VORNA_ASCII_RUN_X86)
    static const AsciiRun run = pick_ascii_run();
    return run(data, size);
#else
    return ascii_run_by_words(data, size, 0);
#endif
}

}  // namespace vorna
