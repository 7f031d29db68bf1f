/*
 * Builds throwaway directory trees for tests, runs programs with captured output and snapshots
 * trees for comparison. Directory makes a unique root under TMPDIR or /tmp, fills it through Add
 * and removes it on destruction; List, Exists, Read and Snapshot work on paths relative to that
 * root. Run forks a program with stdin from /dev/null and drains its stdout and stderr until a
 * deadline, and Run_Pravik points it at the built tool inside a Directory.
 */
#include "scratch.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace Scratch {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what) {
    // The reason given is whatever errno the last failing system call left behind.
    throw std::runtime_error("scratch: " + what + ": " + std::strerror(errno));
}

void Make_Parents(const fs::path& path) {
    std::error_code ignored;
    // Errors are ignored here; if a parent cannot be made, the create step in Add fails and
    // reports it.
    fs::create_directories(path.parent_path(), ignored);
}

}  // namespace

Directory::Directory(const std::vector<Entry>& entries) {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X's in place.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/pravik-scratch-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp " + pattern);
    // canonical resolves symlinks in the temporary path, so root_ is absolute and symlink-free.
    root_ = fs::canonical(pattern).string();
    for (const auto& entry : entries) Add(entry);
}

Directory::~Directory() {
    std::error_code ignored;
    // Restore permissions first, so that nothing blocks the removal.
    for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::skip_permission_denied,
                                                    ignored);
         !ignored && it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Symlinks are skipped because permissions follows them and would change their targets.
        if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    ignored.clear();
    // The iterator never visits the root itself, so its permissions are restored separately.
    chmod(root_.c_str(), 0700);
    fs::remove_all(root_, ignored);
}

void Directory::Add(const Entry& entry) {
    const fs::path path = fs::path(root_) / entry.Path;
    Make_Parents(path);
    switch (entry.Type) {
        case Entry::Kind::File: {
            // trunc makes adding an existing file replace its content.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << entry.Content;
            if (!out) Fail("write " + path.string());
            break;
        }
        case Entry::Kind::Directory:
            // EEXIST is tolerated, since Make_Parents or an earlier entry may already have made
            // this directory.
            if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) Fail("mkdir " + path.string());
            break;
        case Entry::Kind::Link:
            // Content is the link target as given, so a relative target resolves from the link's
            // directory.
            if (symlink(entry.Content.c_str(), path.c_str()) != 0) Fail("symlink " + path.string());
            break;
        case Entry::Kind::Fifo:
            if (mkfifo(path.c_str(), 0666) != 0) Fail("mkfifo " + path.string());
            break;
        case Entry::Kind::Socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // A path that fills sun_path exactly is rejected too, leaving room for the terminating
            // NUL.
            if (path.string().size() >= sizeof address.sun_path) Fail("socket path too long " + path.string());
            std::strcpy(address.sun_path, path.c_str());
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            // Only the socket file is wanted, so the descriptor is closed right after bind and
            // nothing listens.
            if (fd >= 0) close(fd);
            if (!bound) Fail("bind " + path.string());
            break;
        }
    }
    // A negative Mode leaves the default permissions; chmod follows symlinks, so a Mode on a Link
    // entry changes its target.
    if (entry.Mode >= 0 && chmod(path.c_str(), static_cast<mode_t>(entry.Mode)) != 0)
        Fail("chmod " + path.string());
}

bool Directory::Exists(const std::string& relative) const {
    struct stat info {};
    // lstat makes a dangling symlink count as existing.
    return lstat(Path(relative).c_str(), &info) == 0;
}

std::string Directory::Read(const std::string& relative) const { return Read_File(Path(relative)); }

std::vector<std::string> Directory::List() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root_, ignored);
         !ignored && it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        std::string name = it->path().lexically_relative(root_).string();
        // Symlinks to directories get no '/' and are not descended into.
        if (it->is_directory() && !it->is_symlink()) name += "/";
        names.push_back(std::move(name));
    }
    // Sorted so the listing does not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

Result Run(const std::string& program, const std::vector<std::string>& arguments,
           const std::string& working_directory, int timeout_seconds) {
    int out_pipe[2];
    int err_pipe[2];
    // O_CLOEXEC keeps the pipe ends out of the exec'd program; dup2 onto 1 and 2 clears the flag
    // there.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) Fail("pipe");
    if (pipe2(err_pipe, O_CLOEXEC) != 0) Fail("pipe");

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv is built before fork so the child only makes system calls.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) Fail("fork");
    if (child == 0) {
        // Nothing here may throw or return: the child ends in exec or _exit.
        const int null_input = open("/dev/null", O_RDONLY);
        if (null_input < 0 || dup2(null_input, 0) < 0 || dup2(out_pipe[1], 1) < 0 ||
            dup2(err_pipe[1], 2) < 0 || chdir(working_directory.c_str()) != 0)
            _exit(126);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    // Closing the write ends lets read return 0 once the child's side is closed.
    close(out_pipe[1]);
    close(err_pipe[1]);

    Result result;
    // One deadline covers the whole run: with a 10 s timeout and 4 s already spent, poll waits at
    // most 6000 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    pollfd streams[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.Out, &result.Err};
    int open_streams = 2;
    while (open_streams > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.Timed_Out = true;
            // Output read so far stays in result; waitpid below reaps the child and Status becomes
            // 128 + 9 = 137.
            kill(child, SIGKILL);
            break;
        }
        const int ready = poll(streams, 2, static_cast<int>(left.count()));
        // EINTR retries through the loop; any other poll error stops reading.
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR are handled by reading, so buffered data drains before EOF
            // closes the stream.
            if (streams[i].fd < 0 || (streams[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            char buffer[65536];
            const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(streams[i].fd);
                streams[i].fd = -1;
                --open_streams;
            }
        }
    }
    for (auto& stream : streams)
        if (stream.fd >= 0) close(stream.fd);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.Status = 128 + WTERMSIG(status);
    return result;
}

std::string Read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // A path that cannot be opened yields an empty string rather than an exception.
    content << in.rdbuf();
    return content.str();
}

std::vector<Entry> Fixture_Files(const std::string& root) {
    std::vector<Entry> entries;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const fs::path relative = fs::relative(item.path(), root);
        // The top-level "expected" subtree and all non-regular files are skipped; Add recreates
        // the directories from the file paths.
        if (*relative.begin() == "expected" || !item.is_regular_file()) continue;
        entries.push_back(File(relative.string(), Read_File(item.path())));
    }
    return entries;
}

std::vector<std::string> Processed(const std::string& out) {
    static const std::regex line("^Processing file: (.*)$", std::regex::multiline);
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

std::string Pravik_Path() { return std::string(BUILD_DIR) + "/src/pravik"; }

Result Run_Pravik(const Directory& dir, const std::vector<std::string>& arguments,
                  int timeout_seconds) {
    return Run(Pravik_Path(), arguments, dir.Path(), timeout_seconds);
}

namespace {

std::string Entry_Content(const std::string& path) {
    struct stat info {};
    // "(gone)" covers entries removed between List and this read.
    if (lstat(path.c_str(), &info) != 0) return "(gone)";
    if (S_ISREG(info.st_mode)) return Read_File(path);
    if (S_ISLNK(info.st_mode)) {
        std::error_code ignored;
        std::string content = "(link to " + fs::read_symlink(path, ignored).string() + ")\n";
        // stat follows the link: a link to a regular file adds the target's content after the
        // marker line, while dangling or other targets show only the marker.
        if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) content += Read_File(path);
        return content;
    }
    return S_ISFIFO(info.st_mode) ? "(FIFO)" : S_ISSOCK(info.st_mode) ? "(socket)" : "(special file)";
}

}  // namespace

Tree Snapshot(const Directory& dir) {
    Tree tree;
    // Directories map to an empty string under their '/'-suffixed key, so a file and a directory
    // of the same name stay distinct.
    for (const std::string& path : dir.List()) tree[path] = path.ends_with("/") ? "" : Entry_Content(dir.Path(path));
    return tree;
}

}  // namespace Scratch
