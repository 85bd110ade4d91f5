#pragma once
#include <string_view>

// The MIME type the content server sends for a file, chosen by its extension.
std::string_view mime_type_for(std::string_view path);
