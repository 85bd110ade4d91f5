#include "platform/shortcut_target.h"

namespace vorna {
namespace {

// Stand-in until the Unicode case tables are available.
std::string lower_case(std::string text) {
  for (auto& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::string normalize_shortcut_target(std::string_view path) {
  std::string text(path);
  for (auto& c : text) {
    if (c == '/') c = '\\';
  }
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return lower_case(std::move(text));
}

}  // namespace vorna
