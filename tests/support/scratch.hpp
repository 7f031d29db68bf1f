// Scratch directory trees for tests, and running a program (the built pravik
// above all) as a process in one of them.
//
//   Scratch::Directory dir({
//       {"p.gpr", "project P is end P;"},
//       {"src/a.adb", "package body A is end A;"},
//       Scratch::Link("src/b.adb", "a.adb"),
//       Scratch::Dir(".cache"),
//   });
//   Scratch::Result run = Scratch::Run_Pravik(dir, {"p.gpr"});
//   EXPECT_EQ(run.Status, 0);
//   EXPECT_EQ(run.Out, "...");
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace Scratch {

// One entry of a tree, its path relative to the tree's root. Missing parent
// directories are made on the way.
struct Entry {
    enum class Kind { File, Directory, Link, Fifo, Socket };

    Entry(std::string path, std::string content = {}, Kind kind = Kind::File, int mode = -1)
        : Path(std::move(path)), Content(std::move(content)), Type(kind), Mode(mode) {}

    std::string Path;
    std::string Content;  // a file's bytes, or a link's target as written
    Kind Type;
    int Mode;             // permission bits set after creation; -1 keeps the default
};

inline Entry File(std::string path, std::string content, int mode = -1) {
    return Entry(std::move(path), std::move(content), Entry::Kind::File, mode);
}
inline Entry Dir(std::string path, int mode = -1) {
    return Entry(std::move(path), {}, Entry::Kind::Directory, mode);
}
inline Entry Link(std::string path, std::string target) {
    return Entry(std::move(path), std::move(target), Entry::Kind::Link);
}
inline Entry Fifo(std::string path) { return Entry(std::move(path), {}, Entry::Kind::Fifo); }
// A Unix domain socket's file, nothing listening on it.
inline Entry Socket(std::string path) { return Entry(std::move(path), {}, Entry::Kind::Socket); }

// A fresh directory under the system's temporary directory, filled from a
// table of entries; removed with everything in it (permissions restored
// first) when the object goes.
class Directory {
public:
    Directory() : Directory(std::vector<Entry>{}) {}
    Directory(std::initializer_list<Entry> entries) : Directory(std::vector<Entry>(entries)) {}
    explicit Directory(const std::vector<Entry>& entries);
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // The root's absolute path, links resolved, without a trailing "/".
    const std::string& Path() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

    void Add(const Entry& entry);
    bool Exists(const std::string& relative) const;
    // A file's whole content; an empty string when it cannot be read.
    std::string Read(const std::string& relative) const;
    // The relative paths of every entry under the root, sorted, directories
    // with a trailing "/"; links are listed, not followed.
    std::vector<std::string> List() const;

private:
    std::string root_;
};

// Every entry under a root with its content (empty for a directory), to
// compare a tree before and after a run. A link is told by its target, then
// the content of the regular file it leads to; any other special file (a
// FIFO, a socket) by its kind alone, and it is never opened.
using Tree = std::map<std::string, std::string>;
Tree Snapshot(const Directory& dir);

struct Result {
    std::string Out;
    std::string Err;
    int Status = -1;      // the exit status, or 128 + the signal that ended the process
    bool Timed_Out = false;  // killed after the time limit
};

// Runs Program (looked up in PATH when it holds no "/") with Arguments in
// Working_Directory, standard input empty, and collects both output streams.
// The process is killed after Timeout_Seconds.
Result Run(const std::string& program, const std::vector<std::string>& arguments,
           const std::string& working_directory, int timeout_seconds = 120);

// A file's whole content, bytes as they are; an empty string when it cannot
// be read.
std::string Read_File(const std::string& path);

// The regular files under Root, as entries with their contents; a directory
// "expected" right under Root (a fixture's expected outputs) is left out.
std::vector<Entry> Fixture_Files(const std::string& root);

// The names on pravik's "Processing file: " lines, in order.
std::vector<std::string> Processed(const std::string& out);

// The built pravik of this build tree.
std::string Pravik_Path();

// Runs the built pravik in Dir's root.
Result Run_Pravik(const Directory& dir, const std::vector<std::string>& arguments = {},
                  int timeout_seconds = 120);

}  // namespace Scratch
