#pragma once
#include <string>
#include <string_view>

// Standard brotli at the highest quality; empty on failure (a valid stream is never empty).
std::string brotli_compress(std::string_view content);
