// Build-time tool: turns the web build's output folder and the configuration files into one C++
// source holding the brotli-compressed asset table, the script digest, the per-page digests of
// inline scripts, the configuration texts and the default window icon's pixels.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "html_scan.h"
#include "mime.h"
#include "brotli_encode.h"
#include "digest.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    fs::path output;
    fs::path dist;
    fs::path config;
    std::vector<fs::path> capabilities;
    std::vector<fs::path> permissions;
    fs::path icon;
    unsigned icon_size = 0;
};

struct Page {
    std::string path;
    std::vector<std::string> digests;
};

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return buffer.str();
}

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        std::string value = argv[++i];
        if (flag == "--output")
            options.output = value;
        else if (flag == "--dist")
            options.dist = value;
        else if (flag == "--config")
            options.config = value;
        else if (flag == "--capability")
            options.capabilities.emplace_back(value);
        else if (flag == "--permission")
            options.permissions.emplace_back(value);
        else if (flag == "--icon")
            options.icon = value;
        else if (flag == "--icon-size") {
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.icon_size);
            if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
        } else
            return std::nullopt;
    }
    if (options.output.empty() || options.dist.empty() || options.config.empty()) return std::nullopt;
    return options;
}

// Asset key of a file: its path below the folder, with a leading slash.
std::string asset_key(const fs::path& dist, const fs::path& file) {
    return "/" + fs::relative(file, dist).generic_string();
}

// "./assets/x.js" or "assets/x.js" or "/assets/x.js" -> "/assets/x.js"; external URLs give "".
std::string key_of_reference(const std::string& reference) {
    if (reference.find("://") != std::string::npos || reference.starts_with("//")) return {};
    std::string key = reference.substr(0, reference.find_first_of("?#"));
    if (key.starts_with("./")) key.erase(0, 1);
    if (!key.starts_with("/")) key.insert(0, "/");
    return key;
}

void write_bytes(std::ostream& out, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) out << "\n ";
        out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
    }
    out << '\n';
}

// A C++ string literal, split so no single piece gets long.
void write_literal(std::ostream& out, const std::string& text) {
    out << '"';
    std::size_t column = 0;
    for (unsigned char c : text) {
        if (column >= 160) {
            out << "\"\n    \"";
            column = 0;
        }
        switch (c) {
            case '"':
                out << "\\\"";
                column += 2;
                break;
            case '\\':
                out << "\\\\";
                column += 2;
                break;
            case '\n':
                out << "\\n";
                column += 2;
                break;
            case '\t':
                out << "\\t";
                column += 2;
                break;
            case '\r':
                out << "\\r";
                column += 2;
                break;
            case '?':
                out << "\\?";
                column += 2;
                break;  // no trigraphs
            default:
                if (c < 0x20 || c >= 0x7f) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\%03o", c);
                    out << escaped;
                    column += 4;
                } else {
                    out << c;
                    ++column;
                }
        }
    }
    out << '"';
}

void write_view(std::ostream& out, const std::string& text) {
    out << "std::string_view{";
    write_literal(out, text);
    out << ", " << text.size() << "}";
}

bool write_texts(std::ostream& out, const char* name, const std::vector<fs::path>& files) {
    if (files.empty()) return true;
    out << "const EmbeddedText " << name << "[] = {\n";
    for (const auto& file : files) {
        auto text = read_file(file);
        if (!text) {
            std::cerr << "embed-assets: cannot read " << file << '\n';
            return false;
        }
        out << "  {";
        write_view(out, file.filename().string());
        out << ",\n   ";
        write_view(out, *text);
        out << "},\n";
    }
    out << "};\n\n";
    return true;
}

int run(const Options& options) {
    std::vector<fs::path> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(options.dist, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) files.push_back(it->path());
    }
    if (error) {
        std::cerr << "embed-assets: cannot list " << options.dist << ": " << error.message() << '\n';
        return 1;
    }
    std::sort(files.begin(), files.end());

    std::ostringstream out;
    out << "// Generated by tools/embed-assets from " << options.dist.filename().generic_string() << "; do not edit.\n"
        << "#include \"config/embedded_content.h\"\n\n"
        << "namespace vorna {\nnamespace {\n\n";

    struct Entry {
        std::string key;
        std::string mime;
        std::size_t content_size;
        std::size_t stored_size;
    };
    std::vector<Entry> entries;
    std::vector<Page> pages;
    std::string script_key;
    std::vector<std::pair<std::string, std::string>> contents;

    for (std::size_t i = 0; i < files.size(); ++i) {
        auto content = read_file(files[i]);
        if (!content) {
            std::cerr << "embed-assets: cannot read " << files[i] << '\n';
            return 1;
        }
        std::string key = asset_key(options.dist, files[i]);
        std::string mime{mime_type_for(key)};
        if (mime == "text/html") {
            Page page{key, {}};
            for (const auto& script : inline_scripts(*content)) page.digests.push_back(hash_source(script));
            pages.push_back(page);
            if (key == "/index.html") {
                for (const auto& reference : script_references(*content)) {
                    script_key = key_of_reference(reference);
                    if (!script_key.empty()) break;
                }
            }
        }
        std::string stored = brotli_compress(*content);
        if (stored.empty()) {
            std::cerr << "embed-assets: cannot compress " << files[i] << '\n';
            return 1;
        }
        out << "const unsigned char asset_" << i << "[] = {";
        write_bytes(out, stored);
        out << "};\n\n";
        entries.push_back({key, mime, content->size(), stored.size()});
        contents.emplace_back(key, std::move(*content));
    }

    std::string script_digest;
    if (!script_key.empty()) {
        auto found =
            std::find_if(contents.begin(), contents.end(), [&](const auto& c) { return c.first == script_key; });
        if (found == contents.end()) {
            std::cerr << "embed-assets: the index page's script " << script_key << " is not in " << options.dist
                      << '\n';
            return 1;
        }
        script_digest = hash_source(found->second);
    }

    if (!entries.empty()) {
        out << "const EmbeddedAsset assets[] = {\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            out << "  {";
            write_view(out, entries[i].key);
            out << ", ";
            write_view(out, entries[i].mime);
            out << ", {asset_" << i << ", " << entries[i].stored_size << "}, " << entries[i].content_size << "},\n";
        }
        out << "};\n\n";
    }

    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].digests.empty()) continue;
        out << "const std::string_view page_" << i << "_digests[] = {\n";
        for (const auto& digest : pages[i].digests) {
            out << "  ";
            write_view(out, digest);
            out << ",\n";
        }
        out << "};\n\n";
    }
    if (!pages.empty()) {
        out << "const EmbeddedPageDigests page_digests[] = {\n";
        for (std::size_t i = 0; i < pages.size(); ++i) {
            out << "  {";
            write_view(out, pages[i].path);
            if (pages[i].digests.empty())
                out << ", {}},\n";
            else
                out << ", {page_" << i << "_digests}},\n";
        }
        out << "};\n\n";
    }

    if (!write_texts(out, "capabilities", options.capabilities) ||
        !write_texts(out, "permissions", options.permissions))
        return 1;

    auto config = read_file(options.config);
    if (!config) {
        std::cerr << "embed-assets: cannot read " << options.config << '\n';
        return 1;
    }

    std::string icon;
    if (!options.icon.empty()) {
        auto pixels = read_file(options.icon);
        if (!pixels || pixels->size() != std::size_t{options.icon_size} * options.icon_size * 4) {
            std::cerr << "embed-assets: " << options.icon << " is not " << options.icon_size << "x" << options.icon_size
                      << " RGBA pixels\n";
            return 1;
        }
        icon = *pixels;
        out << "const unsigned char window_icon[] = {";
        write_bytes(out, icon);
        out << "};\n\n";
    }

    out << "}  // namespace\n\n"
        << "const EmbeddedContent& embedded_content() {\n"
        << "  static const EmbeddedContent content{\n"
        << "      " << (entries.empty() ? "{}" : "assets") << ",\n      ";
    write_view(out, script_digest);
    out << ",\n      " << (pages.empty() ? "{}" : "page_digests") << ",\n      ";
    write_view(out, *config);
    out << ",\n      " << (options.capabilities.empty() ? "{}" : "capabilities") << ",\n      "
        << (options.permissions.empty() ? "{}" : "permissions") << ",\n      ";
    if (icon.empty())
        out << "{0, 0, {}}";
    else
        out << "{" << options.icon_size << ", " << options.icon_size << ", window_icon}";
    out << "};\n  return content;\n}\n\n}  // namespace vorna\n";

    fs::path temporary = options.output;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file) {
            std::cerr << "embed-assets: cannot write " << temporary << '\n';
            return 1;
        }
    }
    fs::rename(temporary, options.output, error);
    if (error) {
        std::cerr << "embed-assets: cannot write " << options.output << ": " << error.message() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto options = parse_options(argc, argv);
    if (!options) {
        std::cerr << "usage: embed-assets --output FILE --dist DIR --config FILE [--capability FILE]... "
                     "[--permission FILE]... [--icon RGBA --icon-size N]\n";
        return 2;
    }
    return run(*options);
}
