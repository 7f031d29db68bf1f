#include "vuro_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ada_exception.hpp"

namespace Vuro_IO {

namespace {

constexpr int Indentation_Modulus = 40;
constexpr int Indentation_Step = 3;
// The longest line GNAT reads, its line end included.
constexpr size_t Max_Line_Length = 32'766;

constexpr File_Descriptor Standard_Output = 1;
constexpr File_Descriptor Standard_Error = 2;
// The writer's output while a staged file is being made.
constexpr File_Descriptor Staged_Output = -2;

struct Staged_File {
    std::string Path;
    Staged_Kind Kind;
    std::string Text;
};

std::vector<Staged_File> Staged;

File_Descriptor Current_Output = 1;
int Indentation = 0;
std::string Line;  // the current, unfinished line, its line end once appended

// Where the text being written comes from: its first line is Origin_Line
// (0: not known) of Origin_File, and Text_Line counts its line feeds so far.
std::string Origin_File;
int Origin_Line = 0;
int Text_Line = 0;

void End_Line();

[[noreturn]] void Fail_Write() {
    // The failed line is gone; the message goes out through the writer so that
    // it follows the same rules as any other line.
    Line.clear();
    if (Current_Output != Standard_Error) {
        Current_Output = Standard_Error;
        Line = "fatal error: disk full";
        End_Line();  // a failure here comes back through Fail_Write with output already stderr
    }
    std::exit(2);
}

void Write_Bytes(const char* bytes, size_t count) {
    if (Current_Output == Staged_Output) {
        Staged.back().Text.append(bytes, count);
        return;
    }
    ssize_t written = ::write(Current_Output, bytes, count);
    if (written < 0 || static_cast<size_t>(written) != count) Fail_Write();
}

void Flush_Line() {
    if (Line.empty()) return;
    const bool empty_line = Line == "\n";
    // A line that the indentation would push past GNAT's limit goes without it.
    if (Indentation == 0 || static_cast<size_t>(Indentation) + Line.size() > Max_Line_Length || empty_line) {
        Write_Bytes(Line.data(), Line.size());
    } else {
        std::string indented(static_cast<size_t>(Indentation), ' ');
        indented += Line;
        Write_Bytes(indented.data(), indented.size());
    }
    Line.clear();
}

// A line is never split: cut anywhere, a comment's tail would become code
// and a string literal would no longer parse.
[[noreturn]] void Refuse_Long_Line(size_t length) {
    Line.clear();
    const std::string file = Origin_File.substr(Origin_File.rfind('/') + 1);
    const std::string where = file.empty()       ? std::string("A line")
                              : Origin_Line == 0 ? "A line of " + file
                                                 : "Line " + std::to_string(Origin_Line + Text_Line) + " of " + file;
    Ada::Raise(Ada::Program_Error, where + " would be " + std::to_string(length) +
                                       " characters long once converted, longer than GNAT accepts (" +
                                       std::to_string(Max_Line_Length - 1) + ")");
}

void End_Line() {
    while (!Line.empty() && Line.back() == ' ') Line.pop_back();
    if (Line.size() >= Max_Line_Length) Refuse_Long_Line(Line.size());
    Line += '\n';
    Flush_Line();
}

}  // namespace

File_Descriptor Create_File(const std::string& name) {
    File_Descriptor fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    Set_Output(fd < 0 ? Invalid_File : fd);
    return fd < 0 ? Invalid_File : fd;
}

void Close_File(File_Descriptor fd) {
    (void)::close(fd);
}

bool Backup_File(const std::string& name) {
    const std::string backup = name + ".orig";
    if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace flag: the check and the rename are
    // two steps there.
    struct stat st;
    if (::lstat(backup.c_str(), &st) == 0) return false;
    return std::rename(name.c_str(), backup.c_str()) == 0;
}

void Set_Output(File_Descriptor fd) {
    Flush_Line();
    Current_Output = fd;
}

void Write_Indentation() {
    Indentation = (Indentation + Indentation_Step) % Indentation_Modulus;
}

void Remove_Indentation() {
    Indentation = ((Indentation - Indentation_Step) % Indentation_Modulus + Indentation_Modulus) %
                  Indentation_Modulus;
}

void Set_Origin(const std::string& file, int line) {
    if (file != Origin_File) Origin_File = file;
    Origin_Line = line;
}

void Write_Line(std::string_view text) {
    Text_Line = 0;
    size_t start = 0;
    for (size_t feed = text.find('\n'); feed != std::string_view::npos; feed = text.find('\n', start)) {
        Line.append(text.substr(start, feed - start));
        End_Line();
        ++Text_Line;
        start = feed + 1;
    }
    Line.append(text.substr(start));
    End_Line();
}

void New_Line() {
    Write_Line({});
}

// ---- Staged output ----------------------------------------------------------

namespace {

std::string Simple_Name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Directory_Of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

[[noreturn]] void Fail(const char* exception, const std::string& what, const std::string& path,
                       int error) {
    Ada::Raise(exception, what + " " + Simple_Name(path) + ": " + std::strerror(error));
}

// 0 or the errno of the failed write.
int Write_All(File_Descriptor fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;  // no progress and no reason: never loop on it
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

// A new file of a name not in use, beside Target; its name never looks like
// an Ada source, so that a run killed before its rename leaves nothing that a
// later walk would take.
std::string Create_Temporary(const std::string& target, File_Descriptor& fd) {
    static unsigned counter = 0;
    // Cut, so that the name stays within the system's limit of a file name.
    const std::string prefix = Directory_Of(target) + "/." + Simple_Name(target).substr(0, 200) + ".pravik-" +
                               std::to_string(::getpid()) + "-";
    for (;;) {
        std::string name = prefix + std::to_string(counter++);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return name;
        if (errno != EEXIST) Fail(Ada::Use_Error, "Cannot create", target, errno);
    }
}

// Writes Text to the new file Name and closes it; on failure the file goes
// and the error names Target with the reason.
void Write_New_File(const std::string& name, File_Descriptor fd, std::string_view text, const char* exception,
                    const std::string& what, const std::string& target) {
    const int error = Write_All(fd, text);
    const int close_error = ::close(fd) == 0 ? 0 : errno;
    if (error != 0 || close_error != 0) {
        ::unlink(name.c_str());
        Fail(exception, what, target, error != 0 ? error : close_error);
    }
}

// The whole content of a file, for the copy made where a link is refused.
bool Read_Whole(const std::string& path, std::string& content) {
    const File_Descriptor fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

// The source's bytes under Backup as well: a hard link, or a copy where the
// file system refuses links. An existing backup makes it fail, atomically.
void Make_Backup(const std::string& source, const std::string& backup) {
    if (::link(source.c_str(), backup.c_str()) == 0) return;
    if (errno == EEXIST) {
        Ada::Raise(Ada::Storage_Error, "File " + Simple_Name(source) + " cannot be backed up: " +
                                           Simple_Name(backup) + " already exists");
    }
    std::string content;
    if (!Read_Whole(source, content)) Fail(Ada::Storage_Error, "Cannot back up", source, errno);
    const File_Descriptor fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) Fail(Ada::Storage_Error, "Cannot back up", source, errno);
    if (struct stat st; ::stat(source.c_str(), &st) == 0) (void)::fchmod(fd, st.st_mode & 07777);
    Write_New_File(backup, fd, content, Ada::Storage_Error, "Cannot back up", source);
}

// Where each staged file stands in the commit, so that a failure can undo it.
struct Placement {
    std::string Target;
    Staged_Kind Kind = Staged_Kind::New_File;
    std::string Temporary;  // until renamed over the target
    std::string Backup;     // a rewritten source's, once made
    std::string Aside;      // the file a new file replaces, kept until the end
    bool Aside_Moved = false;  // the aside is that file itself, not a link to it
    bool Placed = false;
};

void Undo(std::vector<Placement>& places) {
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        if (it->Placed && it->Kind == Staged_Kind::Rewritten_Source) {
            // The backup holds the original's bytes: it goes back to its path.
            (void)std::rename(it->Backup.c_str(), it->Target.c_str());
            continue;
        }
        if (it->Placed) {
            if (it->Aside.empty()) {
                (void)::unlink(it->Target.c_str());
            } else {
                (void)std::rename(it->Aside.c_str(), it->Target.c_str());
            }
            continue;
        }
        if (!it->Temporary.empty()) (void)::unlink(it->Temporary.c_str());
        if (!it->Backup.empty()) (void)::unlink(it->Backup.c_str());
        if (it->Aside_Moved) {
            (void)std::rename(it->Aside.c_str(), it->Target.c_str());
        } else if (!it->Aside.empty()) {
            (void)::unlink(it->Aside.c_str());
        }
    }
}

void Check_New_File_Target(const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) return;  // missing: created
    if (S_ISDIR(st.st_mode)) Fail(Ada::Use_Error, "Cannot create", target, EISDIR);
    if (!S_ISREG(st.st_mode)) {
        Ada::Raise(Ada::Use_Error, "Cannot create " + Simple_Name(target) + ": not a regular file");
    }
}

void Place(Placement& place) {
    if (std::rename(place.Temporary.c_str(), place.Target.c_str()) != 0) {
        Fail(Ada::Use_Error, place.Kind == Staged_Kind::New_File ? "Cannot create" : "Cannot rewrite",
             place.Target, errno);
    }
    place.Temporary.clear();
    place.Placed = true;
}

}  // namespace

void Stage_File(const std::string& path, Staged_Kind kind) {
    Flush_Line();
    Set_Origin(path, 0);
    Staged.push_back({path, kind, {}});
    Current_Output = Staged_Output;
}

std::string Resolved_Source(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

bool Has_Backup(const std::string& source) {
    struct stat st;
    return ::lstat((Resolved_Source(source) + ".orig").c_str(), &st) == 0;
}

void Commit_Staged_Files() {
    Set_Output(Standard_Output);
    std::vector<Staged_File> files = std::move(Staged);
    Staged.clear();

    std::vector<Placement> places(files.size());
    try {
        for (size_t i = 0; i < files.size(); ++i) {
            Placement& place = places[i];
            place.Kind = files[i].Kind;
            if (place.Kind == Staged_Kind::Rewritten_Source) {
                place.Target = Resolved_Source(files[i].Path);
            } else {
                place.Target = files[i].Path;
                Check_New_File_Target(place.Target);
            }
        }
        for (size_t i = 0; i < files.size(); ++i) {
            File_Descriptor fd;
            const std::string temporary = Create_Temporary(places[i].Target, fd);
            // A rewritten source keeps who may read it.
            struct stat st;
            if (places[i].Kind == Staged_Kind::Rewritten_Source && ::stat(places[i].Target.c_str(), &st) == 0) {
                (void)::fchmod(fd, st.st_mode & 07777);
            }
            Write_New_File(temporary, fd, files[i].Text, Ada::Device_Error, "Cannot write", places[i].Target);
            places[i].Temporary = temporary;
        }
        for (Placement& place : places) {
            if (place.Kind == Staged_Kind::Rewritten_Source) {
                Make_Backup(place.Target, place.Target + ".orig");
                place.Backup = place.Target + ".orig";
            } else if (struct stat st; ::lstat(place.Target.c_str(), &st) == 0) {
                // The file replaced is kept under another name until the commit holds.
                const std::string aside = place.Temporary + "-replaced";
                if (::link(place.Target.c_str(), aside.c_str()) != 0) {
                    if (std::rename(place.Target.c_str(), aside.c_str()) != 0) {
                        Fail(Ada::Use_Error, "Cannot replace", place.Target, errno);
                    }
                    place.Aside_Moved = true;
                }
                place.Aside = aside;
            }
        }
        // New files first: a source is replaced only once everything else stands.
        for (Placement& place : places)
            if (place.Kind == Staged_Kind::New_File) Place(place);
        for (Placement& place : places)
            if (place.Kind == Staged_Kind::Rewritten_Source) Place(place);
    } catch (...) {
        Undo(places);
        throw;
    }
    for (const Placement& place : places)
        if (!place.Aside.empty()) (void)::unlink(place.Aside.c_str());
}

void Discard_Staged_Files() {
    if (Current_Output == Staged_Output) {
        Line.clear();
        Current_Output = Standard_Output;
    }
    Staged.clear();
    Indentation = 0;  // a conversion stopped half-way left its own
}

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace Vuro_IO
