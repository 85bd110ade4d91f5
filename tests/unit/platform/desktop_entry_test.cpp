/*
 * Tests, on POSIX only, the code that puts the program's desktop entry and icons in place.
 * write_desktop_entry creates the folder and writes the file without leaving a temporary behind.
 * It keeps an entry whose Exec target already matches, refuses paths no reader would accept, and
 * reports failures with their step. Further helpers read the Exec target back, find the running
 * executable, and choose the folder from XDG_DATA_HOME or HOME. Others remove the entry and
 * install icons only when they are missing or different. Each test works in a fresh temporary
 * root.
 */
#ifndef _WIN32

#include "platform/posix/desktop_entry.h"
#include "platform/posix/desktop_icon.h"

#include "main/start_menu.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace vorna {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes, with no newline translation.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file's contents with text, creating the file if needed.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Restores an environment variable on the way out.
class ScopedEnv {
public:
    // Saves the old value before changing it; a null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back the saved value, or unsets the variable when it was not set before.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Points at the caller's string, which must outlive this object.
    const char* name_;
    std::optional<std::string> old_;
};

class DesktopEntry : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vorna-entry-XXXXXX").string();
        // mkdtemp creates the folder and fills in the XXXXXX in place, so pattern then holds the
        // root's path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = (root_ / "applications").string();
        // The applications folder is not created here; the tests leave that to
        // write_desktop_entry.
        entry_ = root_ / "applications" / "VORNA-1.desktop";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    std::string folder_;
    fs::path entry_;
};

TEST_F(DesktopEntry, FirstWriteCreatesTheFolderAndTheEntry) {
    ASSERT_TRUE(write_desktop_entry(folder_, "/opt/vorna/vorna-desktop", "local.vorna.desktop"));
    EXPECT_EQ(read(entry_),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=VORNA-1\n"
              "Comment=VORNA-1 security monitor (window, tray and notifications)\n"
              "Exec=\"/opt/vorna/vorna-desktop\"\n"
              "Path=/opt/vorna\n"
              "Icon=VORNA-1\n"
              "StartupWMClass=local.vorna.desktop\n");
    // Permissions must be exactly 0644: owner read and write, group and others read only.
    EXPECT_EQ(fs::status(entry_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(DesktopEntry, ACurrentEntryIsNotTouched) {
    ASSERT_TRUE(write_desktop_entry(folder_, "/opt/vorna/vorna-desktop", "local.vorna.desktop"));
    // The same target with other contents beside it: still current.
    write(entry_, "[Desktop Entry]\nName=Old\nExec=/opt/vorna/vorna-desktop --hidden\n");
    // Moving the mtime far into the past lets the test see whether the file was rewritten.
    const utimbuf old_times{1'000'000, 1'000'000};
    ASSERT_EQ(utime(entry_.c_str(), &old_times), 0);

    ASSERT_TRUE(write_desktop_entry(folder_, "/opt/vorna/vorna-desktop", "local.vorna.desktop"));
    struct stat after {};
    ASSERT_EQ(stat(entry_.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, 1'000'000);
    EXPECT_EQ(read(entry_), "[Desktop Entry]\nName=Old\nExec=/opt/vorna/vorna-desktop --hidden\n");
}

TEST_F(DesktopEntry, TargetsAreComparedByteForByte) {
    // Linux file systems tell these apart: each is another folder or file, so the entry is rewritten.
    const std::string expected = desktop_entry_text("/opt/vd/vorna-desktop", "local.vorna.desktop");
    // Changed case, a trailing slash and backslashes each give another target, so each old entry
    // is replaced.
    for (const std::string old :
         {"/opt/VD/vorna-desktop", "/opt/vd/Vorna-Desktop", "/opt/vd/vorna-desktop/", "\\opt\\vd\\vorna-desktop"}) {
        fs::create_directories(folder_);
        write(entry_, "[Desktop Entry]\nExec=\"" + old + "\"\n");
        ASSERT_TRUE(write_desktop_entry(folder_, "/opt/vd/vorna-desktop", "local.vorna.desktop"));
        EXPECT_EQ(read(entry_), expected) << old;
    }
}

TEST_F(DesktopEntry, AnEntryForAnotherTargetOrNoEntryAtAllIsWrittenAnew) {
    const std::string expected = desktop_entry_text("/opt/vorna/vorna-desktop", "local.vorna.desktop");
    // Another Exec target, an empty one, Exec outside the [Desktop Entry] group, unreadable bytes
    // and an empty file are all rewritten.
    for (const std::string old : {
             "[Desktop Entry]\nExec=/usr/bin/other\n",
             "[Desktop Entry]\nExec=\n",
             "[Other Group]\nExec=/opt/vorna/vorna-desktop\n",
             "not a desktop entry at all \xff\xfe",
             "",
         }) {
        fs::create_directories(folder_);
        write(entry_, old);
        ASSERT_TRUE(write_desktop_entry(folder_, "/opt/vorna/vorna-desktop", "local.vorna.desktop"));
        EXPECT_EQ(read(entry_), expected) << old;
    }
}

TEST_F(DesktopEntry, ExecTargetSurvivesAwkwardPaths) {
    for (const std::string path : {"/opt/vorna 1/vorna-desktop", "/opt/\"q\"/$HOME/`x`/a\\b", "/opt/100%/%f/x",
                                   "/opt/line\nbreak/tab\tx", "relative-name"}) {
        // Each awkward path written into an entry must come back unchanged when its Exec line is
        // read.
        EXPECT_EQ(desktop_entry_exec_target(desktop_entry_text(path, "local.vorna.desktop")), path) << path;
    }
    // The reader accepts CRLF line ends and blanks around the equals sign, and keeps only the
    // first word of an unquoted value, dropping %U.
    EXPECT_EQ(desktop_entry_exec_target("[Desktop Entry]\r\nExec = /a/b %U\r\n"), "/a/b");
    // A key that merely begins with Exec does not count.
    EXPECT_EQ(desktop_entry_exec_target("[Desktop Entry]\nExecutable=/a\nName=x\n"), std::nullopt);
}

TEST_F(DesktopEntry, ExecQuotesThePathAsDesktopEntryReadersUndoIt) {
    // Inside the quotes `"`, `` ` ``, `$` and `\` take a backslash and `%` is doubled; then the
    // string escapes double every backslash again. Blanks need nothing inside the quotes.
    const auto exec_line = [](std::string_view path) {
        const std::string text = desktop_entry_text(path, "local.vorna.desktop");
        // The +1 skips the newline in front of Exec, so the line starts at Exec=.
        const auto at = text.find("\nExec=") + 1;
        return text.substr(at, text.find('\n', at) - at);
    };
    EXPECT_EQ(exec_line("/opt/a b/\"q\"/$HOME/`x`/a\\b/100%/%f"),
              "Exec=\"/opt/a b/\\\\\"q\\\\\"/\\\\$HOME/\\\\`x\\\\`/a\\\\\\\\b/100%%/%%f\"");
    // A leading blank needs no escape inside the quotes.
    EXPECT_EQ(exec_line(" /lead"), "Exec=\" /lead\"");
}

// desktop-file-validate's path, or nothing when it is not installed.
std::optional<std::string> find_validator() {
    // Tries each colon-separated PATH entry in turn and returns the first executable
    // desktop-file-validate; an unset PATH finds nothing.
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto end = rest.find(':');
        const std::string candidate = std::string(rest.substr(0, end)) + "/desktop-file-validate";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        // When no colon is left, the last entry has just been tried and the loop ends.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return std::nullopt;
}

// The validator's verdict and output on one file.
std::pair<int, std::string> validate(const std::string& validator, const fs::path& file) {
    // Both paths go inside single quotes for the shell, and stderr is merged into the output that
    // is read.
    const std::string command = "'" + validator + "' '" + file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string output;
    char buffer[512];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // pclose gives the command's wait status, which is 0 only when the validator exited with 0.
    return {pclose(pipe), output};
}

TEST_F(DesktopEntry, WrittenEntriesPassTheValidator) {
    const auto validator = find_validator();
    if (!validator) GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    // Paths with blanks, shell characters, percent signs, non-ASCII letters and a (deleted) suffix
    // must all give entries the validator accepts silently and that read back unchanged.
    for (const std::string path :
         {"/opt/vorna/vorna-desktop", "/opt/vorna 1/vorna-desktop", "/opt/\"q\"/$HOME/`x`/a\\b/c'd/<e>|&;*?#(f)~",
          "/opt/100%/%f/%%u", "/home/zo\xc3\xab/\xe6\x9d\xb1\xe4\xba\xac/vorna-desktop",
          "/opt/vorna/vorna-desktop (deleted)", "/vorna-desktop"}) {
        // Each path starts with no folder, so every entry is a first write.
        fs::remove_all(folder_);
        ASSERT_TRUE(write_desktop_entry(folder_, path, "local.vorna.desktop")) << path;
        const auto [status, output] = validate(*validator, entry_);
        EXPECT_EQ(status, 0) << path << "\n" << output << read(entry_);
        EXPECT_EQ(output, "") << path;
        EXPECT_EQ(desktop_entry_exec_target(read(entry_)), path);
    }
}

TEST_F(DesktopEntry, APathNoReaderWouldAcceptWritesNoEntry) {
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {"/opt/line\nbreak/vorna-desktop", "own path: holds a control character"},
        {"/opt/tab\tx/vorna-desktop", "own path: holds a control character"},
        {"/opt/\x01/vorna-desktop", "own path: holds a control character"},
        {"/opt/\x7f/vorna-desktop", "own path: holds a control character"},
        {"/opt/\r/vorna-desktop", "own path: holds a control character"},
        {"/opt/latin1-\xe9/vorna-desktop", "own path: is not UTF-8 text"},
        {"/opt/overlong-\xc0\xaf/vorna-desktop", "own path: is not UTF-8 text"},
        {"/opt/surrogate-\xed\xa0\x80/vorna-desktop", "own path: is not UTF-8 text"},
        {"/opt/cut-\xe6\x9d/vorna-desktop", "own path: is not UTF-8 text"},
    };
    // Control characters, including tab, CR and DEL, and bytes that are not well-formed UTF-8 are
    // refused before the folder is even created.
    for (const auto& c : cases) {
        fs::remove_all(folder_);
        const auto written = write_desktop_entry(folder_, c.path, "local.vorna.desktop");
        EXPECT_EQ(written, std::unexpected(c.error)) << c.path;
        EXPECT_FALSE(fs::exists(folder_)) << c.path;
    }
    // An entry already there is left as it is.
    ASSERT_TRUE(write_desktop_entry(folder_, "/opt/vorna/vorna-desktop", "local.vorna.desktop"));
    const std::string before = read(entry_);
    // A refused path leaves the current entry untouched.
    EXPECT_FALSE(write_desktop_entry(folder_, "/opt/\xff/vorna-desktop", "local.vorna.desktop"));
    EXPECT_EQ(read(entry_), before);
}

// A copy of sleep, started from `folder` under `name`, running until the fixture ends.
class RunningCopy {
public:
    // Copies /bin/sleep into folder under name and runs it for 30 seconds in a child, so the
    // child's /proc exe link names that copy.
    RunningCopy(const fs::path& folder, const std::string& name) : path_(folder / name) {
        fs::copy_file("/bin/sleep", path_);
        pid_ = fork();
        if (pid_ == 0) {
            // The child runs the copy; if exec fails, it exits with 127 at once.
            execl(path_.c_str(), name.c_str(), "30", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The link names the copy once exec has happened.
        for (int i = 0; i < 2000 && link_target() != path_.string(); ++i) usleep(1000);
    }
    ~RunningCopy() {
        // SIGKILL ends the sleep early, and waitpid reaps the child.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::string link() const { return "/proc/" + std::to_string(pid_) + "/exe"; }
    const fs::path& path() const { return path_; }

private:
    std::string link_target() const {
        std::error_code error;
        // Uses the error_code overload, so a failure gives an empty path instead of throwing.
        return fs::read_symlink(link(), error).string();
    }
    fs::path path_;
    pid_t pid_ = -1;
};

TEST_F(DesktopEntry, TheRunningExecutableMustStillBeThere) {
    {
        const RunningCopy running(root_, "vorna-desktop (deleted)");
        // The name ends in (deleted), like the mark Linux puts on a removed executable's link. The
        // file is there, though, so its path is returned.
        EXPECT_EQ(running_executable_path(running.link()), running.path().string()) << "only a name";
    }
    const RunningCopy running(root_, "vorna-desktop");
    EXPECT_EQ(running_executable_path(running.link()), running.path().string());
    // Once the file is removed, the link no longer names a live file and the path is refused.
    fs::remove(running.path());
    EXPECT_EQ(running_executable_path(running.link()),
              std::unexpected(std::string("own path: the running executable was deleted")));
    // Another file in its place is not the program that runs.
    write(running.path(), "new");
    // A new file at the same path is refused as well.
    EXPECT_EQ(running_executable_path(running.link()),
              std::unexpected(std::string("own path: the running executable was deleted")));
    // A link that does not exist reports the system's own error text.
    EXPECT_EQ(running_executable_path((root_ / "no-such-link").string()),
              std::unexpected(std::string("own path: No such file or directory")));
}

TEST_F(DesktopEntry, SaveFailuresAreReportedWithTheirStep) {
    fs::create_directories(entry_);  // a folder where the file should be
    const auto written = write_desktop_entry(folder_, "/opt/vorna/vorna-desktop", "local.vorna.desktop");
    ASSERT_FALSE(written);
    // The step name, save, comes before the system error.
    EXPECT_EQ(written.error(), "save: Is a directory");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no temporary left";

    write(root_ / "file", "");
    // A regular file where a parent folder should be makes creating the folder fail.
    const auto no_folder = write_desktop_entry((root_ / "file" / "applications").string(), "/a/b", "x");
    ASSERT_FALSE(no_folder);
    EXPECT_EQ(no_folder.error(), "Start menu folder: Not a directory");
}

TEST_F(DesktopEntry, RemovalLines) {
    ASSERT_TRUE(write_desktop_entry(folder_, "/opt/vorna/vorna-desktop", "local.vorna.desktop"));
    // The first removal deletes the entry and reports it on stdout.
    const auto first = remove_desktop_entry(folder_);
    EXPECT_FALSE(first.to_stderr);
    EXPECT_EQ(first.text, "removed the Start menu entry");
    EXPECT_FALSE(fs::exists(entry_));

    // Removing again, or from a folder that does not exist, reports that there was no entry and is
    // not an error.
    for (const auto& folder : {folder_, (root_ / "missing").string()}) {
        const auto again = remove_desktop_entry(folder);
        EXPECT_FALSE(again.to_stderr);
        EXPECT_EQ(again.text, "there was no Start menu entry");
    }

    fs::create_directories(entry_);
    const auto failed = remove_desktop_entry(folder_);
    EXPECT_TRUE(failed.to_stderr);
    // A folder in the entry's place fails, on stderr, with the path and the system error.
    EXPECT_EQ(failed.text, "could not remove the Start menu entry: " + entry_.string() + ": Is a directory");
}

TEST_F(DesktopEntry, IconsAreWrittenWhenMissingOrDifferent) {
    const unsigned char first[] = {1, 2, 3};
    const unsigned char second[] = {4, 5};
    // Two short byte strings stand for the 16 px and 32 px pictures; they only need to differ.
    const DesktopIconPng pngs[] = {{16, first}, {32, second}};
    const std::string home = root_.string();
    const fs::path small = desktop_icon_path(home, 16);
    // Icons go under the hicolor theme, at icons/hicolor/<size>x<size>/apps.
    EXPECT_EQ(small, root_ / "icons/hicolor/16x16/apps/VORNA-1.png");

    ASSERT_TRUE(install_desktop_icons(home, pngs));
    EXPECT_EQ(read(small), "\x01\x02\x03");
    EXPECT_EQ(read(desktop_icon_path(home, 32)), "\x04\x05");

    const utimbuf old_times{1'000'000, 1'000'000};
    ASSERT_EQ(utime(small.c_str(), &old_times), 0);
    // Only the 32 px icon now differs, so only that one is rewritten.
    write(desktop_icon_path(home, 32), "old");
    ASSERT_TRUE(install_desktop_icons(home, pngs));
    struct stat after {};
    ASSERT_EQ(stat(small.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, 1'000'000) << "a current icon is left alone";
    EXPECT_EQ(read(desktop_icon_path(home, 32)), "\x04\x05");

    fs::remove(small);
    // A folder in place of the 16 px icon makes installing fail at the icon step.
    fs::create_directories(small);
    const auto failed = install_desktop_icons(home, pngs);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "icon: Is a directory");
}

// XDG_DATA_HOME counts only when it is set to an absolute path; otherwise HOME/.local/share is
// used, and without HOME there is no folder.
TEST_F(DesktopEntry, FolderComesFromTheEnvironment) {
    {
        const ScopedEnv data("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(desktop_entry_dir(), "/data/home/applications");
    }
    const ScopedEnv home("HOME", "/home/u");
    for (const char* ignored : {"", "relative/data"}) {
        const ScopedEnv data("XDG_DATA_HOME", ignored);
        EXPECT_EQ(desktop_entry_dir(), "/home/u/.local/share/applications");
    }
    const ScopedEnv data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(desktop_entry_dir(), "/home/u/.local/share/applications");
    const ScopedEnv no_home("HOME", nullptr);
    EXPECT_EQ(desktop_entry_dir(), std::unexpected(std::string("Start menu folder: HOME is not set")));
}

TEST_F(DesktopEntry, WorkerAndRemovalSwitchPrintTheirLines) {
    // Points the data folder at the test root, so the worker writes inside it.
    const ScopedEnv data("XDG_DATA_HOME", root_.c_str());

    testing::internal::CaptureStderr();
    run_start_menu_worker();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The worker writes an entry for the test binary itself, as /proc/self/exe names it.
    EXPECT_EQ(desktop_entry_exec_target(read(entry_)), fs::read_symlink("/proc/self/exe").string());
    ASSERT_FALSE(desktop_icon_pngs().empty());
    for (const auto& png : desktop_icon_pngs()) {
        const fs::path icon =
            root_ / "icons/hicolor" / (std::to_string(png.size) + "x" + std::to_string(png.size)) / "apps/VORNA-1.png";
        const std::string bytes = read(icon);
        ASSERT_EQ(bytes.size(), png.bytes.size()) << icon;
        EXPECT_TRUE(bytes.starts_with("\x89PNG\r\n\x1a\n")) << icon;
        const auto byte = [&](int at) { return static_cast<int>(static_cast<unsigned char>(bytes[at])); };
        // Bytes 16 to 19 hold the big-endian width from the PNG's IHDR chunk, which must match the
        // size folder.
        EXPECT_EQ(byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19), png.size) << "width as the folder says";
    }

    // The first run removes the entry and the second finds none; both return 0.
    for (const char* line : {"removed the Start menu entry\n", "there was no Start menu entry\n"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(run_remove_shortcut(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    }
    // Removing the shortcut also deletes every icon.
    for (const auto& png : desktop_icon_pngs()) EXPECT_FALSE(fs::exists(desktop_icon_path(root_.string(), png.size)));

    fs::create_directories(entry_);
    testing::internal::CaptureStderr();
    run_start_menu_worker();
    // With a folder in the entry's place, the worker reports a single line on stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Start menu entry not written: save: Is a directory\n");

    testing::internal::CaptureStderr();
    // A failed removal still returns 0 and reports only on stderr.
    EXPECT_EQ(run_remove_shortcut(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "could not remove the Start menu entry: " + entry_.string() + ": Is a directory\n");
}

}  // namespace
}  // namespace vorna

#endif
