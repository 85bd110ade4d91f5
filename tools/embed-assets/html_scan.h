#pragma once
#include <string>
#include <string_view>
#include <vector>

// The texts of the page's inline scripts (script elements without a src attribute).
std::vector<std::string> inline_scripts(std::string_view html);
// The src attributes of the page's script elements, in order.
std::vector<std::string> script_references(std::string_view html);
