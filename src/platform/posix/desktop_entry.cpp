/*
 * Writes, reads back and deletes the user's desktop entry and icons for the running program.
 * write_start_menu_entry resolves the executable through /proc/self/exe and finds the data home.
 * It then writes the entry, unless the existing Exec line already names that executable, and
 * installs the icons. remove_start_menu_entry deletes the icons and then the entry. Values are
 * written through exec_argument and escape_value, and reading an existing entry reverses both
 * through unescape_value and first_exec_argument, so the comparison is made on the plain path.
 */
#include "platform/posix/desktop_entry.h"

#include "platform/posix/desktop_icon.h"
#include "platform/posix/file_replace.h"
#include "text/utf8.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vorna {
namespace {

constexpr char file_name[] = "VORNA-1.desktop";
constexpr char comment[] = "VORNA-1 security monitor (window, tray and notifications)";

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Escapes of the file's string values.
std::string escape_value(std::string_view value) {
    // Only a leading space becomes the escape for a space; spaces later in the value pass through
    // as they are. A backslash is doubled, and newline, tab and carriage return become their
    // two-character escapes.
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else
            out += c;
    }
    return out;
}

std::string unescape_value(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept as it stands.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            // Any other escaped character is kept without its backslash, so a doubled backslash
            // gives one backslash.
            default:
                out += value[i];
                break;
        }
    }
    return out;
}

// The program as one quoted Exec argument, with "%" doubled so it is no field code.
std::string exec_argument(std::string_view program) {
    std::string out = "\"";
    for (const char c : program) {
        // A double quote, backquote, dollar sign or backslash gets a backslash in front, and a
        // percent sign is doubled. Example: /opt/a$b%c becomes /opt/a\$b%%c in double quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    out += '"';
    return out;
}

std::string first_exec_argument(std::string_view command) {
    std::string out;
    std::size_t i = 0;
    // A quoted first argument runs to the next quote that has no backslash before it; each
    // backslash is dropped and the character after it kept. An unquoted argument runs to the first
    // space, or to the end when there is none.
    if (!command.empty() && command[0] == '"') {
        for (i = 1; i < command.size() && command[i] != '"'; ++i) {
            if (command[i] == '\\' && i + 1 < command.size()) ++i;
            out += command[i];
        }
    } else {
        out = command.substr(0, command.find(' '));
    }
    std::string program;
    // Undoes the doubling of percent signs: 50%% gives 50%, while a lone % stays as it is.
    for (std::size_t j = 0; j < out.size(); ++j) {
        program += out[j];
        if (out[j] == '%' && j + 1 < out.size() && out[j + 1] == '%') ++j;
    }
    return program;
}

// /usr/bin/x gives /usr/bin, and /x gives /. A name without a slash gives an empty string, which
// leaves the Path line out of the entry.
std::string parent_folder(const std::string& path) {
    const auto at = path.find_last_of('/');
    if (at == std::string::npos) return {};
    if (at == 0) return "/";
    return path.substr(0, at);
}

// Desktop-entry readers refuse a file with control characters or bytes that are not UTF-8.
std::expected<void, std::string> check_entry_path(std::string_view path) {
    if (!is_valid_utf8(path)) return std::unexpected(std::string("own path: is not UTF-8 text"));
    for (const char c : path) {
        // Bytes below 0x20 and DEL count as control characters. The bytes of multi-byte UTF-8
        // sequences are all 0x80 or above, so they pass.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return std::unexpected(std::string("own path: holds a control character"));
        }
    }
    return {};
}

}  // namespace

std::expected<std::string, std::string> running_executable_path(const std::string& link) {
    // Starts at 4096 bytes and doubles while readlink fills the whole buffer, since a full buffer
    // may hold a cut-off path. readlink adds no terminating NUL, so the length it returns sets the
    // final size.
    std::string path(4096, '\0');
    while (true) {
        const ssize_t length = readlink(link.c_str(), path.data(), path.size());
        if (length < 0) return std::unexpected(errno_text("own path", errno));
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    // A deleted executable's link reads "… (deleted)"; only the same file under that name counts.
    struct stat running {};
    struct stat named {};
    // stat on the link follows it to the file actually running. The path that was read must reach
    // the same device and inode, which also refuses a different file put in place under the same
    // name.
    if (stat(link.c_str(), &running) != 0) return std::unexpected(errno_text("own path", errno));
    if (stat(path.c_str(), &named) != 0 || named.st_dev != running.st_dev || named.st_ino != running.st_ino) {
        return std::unexpected(std::string("own path: the running executable was deleted"));
    }
    return path;
}

std::expected<std::string, std::string> data_home_dir() {
    // A relative XDG_DATA_HOME is invalid and ignored.
    const std::string data_home = env("XDG_DATA_HOME");
    // An empty XDG_DATA_HOME falls through to HOME as well.
    if (!data_home.empty() && data_home[0] == '/') return data_home;
    const std::string home = env("HOME");
    if (home.empty()) return std::unexpected(std::string("Start menu folder: HOME is not set"));
    return home + "/.local/share";
}

std::expected<std::string, std::string> desktop_entry_dir() {
    auto data_home = data_home_dir();
    // The error text is passed on unchanged.
    if (!data_home) return data_home;
    return *data_home + "/applications";
}

std::string desktop_entry_text(std::string_view executable, std::string_view identifier) {
    const std::string program(executable);
    std::string text = "[Desktop Entry]\nType=Application\nName=VORNA-1\n";
    text += "Comment=" + escape_value(comment) + "\n";
    // The Exec value is escaped twice: first as a quoted argument, then as a string value. So each
    // backslash that exec_argument adds appears doubled in the file; for example, $ in a path is
    // written as two backslashes and then $.
    text += "Exec=" + escape_value(exec_argument(program)) + "\n";
    const std::string folder = parent_folder(program);
    if (!folder.empty()) text += "Path=" + escape_value(folder) + "\n";
    text += std::string("Icon=") + desktop_icon_name + "\n";
    text += "StartupWMClass=" + escape_value(identifier) + "\n";
    return text;
}

std::optional<std::string> desktop_entry_exec_target(std::string_view text) {
    bool in_main_group = false;
    // Walks the text line by line, dropping a trailing carriage return, and tracks whether the
    // current group is [Desktop Entry]. Keys in any other group are skipped.
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with('[')) {
            in_main_group = line == "[Desktop Entry]";
            continue;
        }
        // TryExec does not start with Exec. ExecX or Exec[de] start with Exec, but they fail the
        // "=" test below and are skipped.
        if (!in_main_group || !line.starts_with("Exec")) continue;
        std::string_view rest = line.substr(4);
        while (rest.starts_with(' ')) rest.remove_prefix(1);
        if (!rest.starts_with('=')) continue;
        rest.remove_prefix(1);
        while (rest.starts_with(' ')) rest.remove_prefix(1);
        // The first Exec key in the main group decides. Its value is unescaped, then its first
        // argument unquoted: the reverse of desktop_entry_text.
        return first_exec_argument(unescape_value(rest));
    }
    return std::nullopt;
}

std::expected<void, std::string> write_desktop_entry(const std::string& folder, const std::string& executable,
                                                     std::string_view identifier) {
    // The path is checked before anything is read or written, so a refused path leaves the folder
    // untouched.
    if (auto usable = check_entry_path(executable); !usable) return usable;
    const std::string path = folder + "/" + file_name;
    // Byte for byte: these file systems tell letter case and "\" apart, so any other spelling is
    // another file.
    if (const auto existing = read_whole_file(path)) {
        // Only the Exec target is compared; a changed identifier alone does not cause a rewrite. A
        // missing or unreadable file, or a different target, leads to a full rewrite.
        if (desktop_entry_exec_target(*existing) == executable) return {};
    }
    if (auto made = make_folders(folder, "Start menu folder"); !made) return made;
    return replace_file(path, desktop_entry_text(executable, identifier), "save");
}

RemovalLine remove_desktop_entry(const std::string& folder) {
    const std::string path = folder + "/" + file_name;
    // A missing file, or a path that runs through something that is not a folder, counts as
    // already absent. Only the failure case gives true together with the system's error text.
    if (unlink(path.c_str()) == 0) return {false, removed_line};
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {false, absent_line};
    return {true, removal_failed_prefix + path + ": " + std::strerror(error)};
}

std::expected<void, std::string> write_start_menu_entry(const std::string& identifier) {
    // Called for this process, so the link is /proc/self/exe.
    const auto executable = running_executable_path("/proc/self/exe");
    if (!executable) return std::unexpected(executable.error());
    const auto data_home = data_home_dir();
    if (!data_home) return std::unexpected(data_home.error());
    // The entry is written before the icons, and an entry error returns without touching the
    // icons.
    if (auto written = write_desktop_entry(*data_home + "/applications", *executable, identifier); !written) {
        return written;
    }
    return install_desktop_icons(*data_home, desktop_icon_pngs());
}

RemovalLine remove_start_menu_entry() {
    const auto data_home = data_home_dir();
    if (!data_home) return {true, removal_failed_prefix + data_home.error()};
    // Icon removal reports nothing; the line to print comes from the entry's removal alone.
    remove_desktop_icons(*data_home);
    return remove_desktop_entry(*data_home + "/applications");
}

}  // namespace vorna
