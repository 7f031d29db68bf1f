#include "vuro_io.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ada_exception.hpp"
#include "gnatcoll/vfs.hpp"
#include "vuro_utils.hpp"

namespace Vuro_IO {

namespace {

using Vuro_Utils::Simple_Name;

constexpr int Indentation_Modulus = 40;
constexpr int Indentation_Step = 3;
// The longest line GNAT reads, its line end included.
constexpr size_t Max_Line_Length = 32'766;

constexpr File_Descriptor Standard_Output = 1;
constexpr File_Descriptor Standard_Error = 2;
// The writer's output while a staged file is being made.
constexpr File_Descriptor Staged_Output = -2;
// In the name of a temporary file, between the target's name and the process id.
constexpr const char* Temporary_Marker = ".pravik-";
constexpr const char* Backup_Suffix = ".orig";

// The staged file being made; each one is written to its temporary file as
// soon as the next one starts, so that one file at a time is held in memory.
struct Staged_File {
    std::string Path;
    Staged_Kind Kind;
    std::string Text;
};

Staged_File Staging;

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
        Staging.Text.append(bytes, count);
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
    const std::string file = Simple_Name(Origin_File);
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

// Renames From to To unless something stands at To: 0, or the errno of the
// failure (EEXIST when To exists). A file system without the no-replace flag
// gets a link, which never replaces, and one without links a rename right
// after a last look.
int Rename_Without_Replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) == 0) {
        (void)::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    if (struct stat st; ::lstat(to.c_str(), &st) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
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
    return Rename_Without_Replacing(name, name + Backup_Suffix) == 0;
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

// The name of a temporary file beside Target: it never looks like an Ada
// source, so that a run killed before its rename leaves nothing that a later
// walk would take, and it carries the process's id, so that a later run knows
// when it is a leftover. Cut, so that it stays within the system's limit of a
// file name.
std::string Temporary_Name(const std::string& target, unsigned number) {
    static const std::string process = std::to_string(::getpid());
    return Directory_Of(target) + "/." + Simple_Name(target).substr(0, 200) + Temporary_Marker + process + "-" +
           std::to_string(number);
}

// A new temporary file of a name not in use beside Target; its number.
unsigned Create_Temporary(const std::string& target, File_Descriptor& fd) {
    static unsigned counter = 0;
    for (;;) {
        const unsigned number = counter++;
        fd = ::open(Temporary_Name(target, number).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return number;
        if (errno != EEXIST) Fail(Ada::Use_Error, "Cannot create", target, errno);
    }
}

// Whether Name is a temporary of a process that no longer runs: one that
// still runs, another run or this one, is never touched.
bool Is_Dead_Temporary(const std::string& name) {
    if (!name.starts_with('.')) return false;
    const size_t marker = name.rfind(Temporary_Marker);
    if (marker == std::string::npos || marker == 0) return false;
    const std::string_view rest = std::string_view(name).substr(marker + std::strlen(Temporary_Marker));
    const size_t dash = rest.find('-');
    auto all_digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 18 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dash == std::string_view::npos || !all_digits(rest.substr(0, dash)) || !all_digits(rest.substr(dash + 1))) {
        return false;
    }
    const long long pid = std::stoll(std::string(rest.substr(0, dash)));
    if (pid <= 0 || pid > INT_MAX || pid == ::getpid()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A new file stands for Model: it takes its permission bits and, where the
// process may give them, its owner and group (EPERM leaves them the process's).
void Take_Attributes(File_Descriptor fd, const std::string& model) {
    struct stat st;
    if (::stat(model.c_str(), &st) != 0) return;
    (void)::fchown(fd, st.st_uid, st.st_gid);
    (void)::fchmod(fd, st.st_mode & 07777);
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

// The whole content of a file.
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

bool Holds_Same_Bytes(const std::string& first, const std::string& second) {
    std::string first_content, second_content;
    return Read_Whole(first, first_content) && Read_Whole(second, second_content) &&
           first_content == second_content;
}

// ---- Directories, each resolved and read once per run ----

// What a run needs of a directory: the entries that are not plain files or
// directories known as such (links, and entries of a type the file system
// does not give), the backups and the temporary files. Any other name is a
// plain entry, or none at all.
struct Directory_Listing {
    bool Readable = false;
    std::unordered_map<std::string, unsigned char> Kept;  // name -> its d_type
};

GNATCOLL::VFS::Name_Resolver Directories;
std::unordered_map<std::string, Directory_Listing> Listings;  // by resolved path

// The directory with every link resolved, or as met when it cannot be.
std::string Resolved_Directory(const std::string& directory) {
    const std::string& resolved = Directories.Resolved_Directory(directory);
    return resolved.empty() ? directory : resolved;
}

bool Is_Kept(const dirent& entry) {
    const std::string_view name = entry.d_name;
    return entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN || name.ends_with(Backup_Suffix) ||
           name.find(Temporary_Marker) != std::string_view::npos;
}

const Directory_Listing& Listing(const std::string& resolved_directory) {
    const auto [it, inserted] = Listings.try_emplace(resolved_directory);
    if (!inserted) return it->second;
    Directory_Listing& listing = it->second;
    DIR* directory = ::opendir(resolved_directory.c_str());
    if (directory == nullptr) return listing;
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        if (Is_Kept(*entry)) listing.Kept.emplace(entry->d_name, entry->d_type);
    }
    listing.Readable = errno == 0;
    ::closedir(directory);
    if (!listing.Readable) listing.Kept.clear();
    return listing;
}

// Whether anything stands at the backup path (a link is not followed), from
// its directory's listing where it could be read.
bool Backup_Exists(const std::string& backup) {
    const Directory_Listing& listing = Listing(Resolved_Directory(Directory_Of(backup)));
    if (listing.Readable) return listing.Kept.contains(Simple_Name(backup));
    struct stat st;
    return ::lstat(backup.c_str(), &st) == 0;
}

// The directories are read again by the next run.
void Forget_Directories() {
    Directories = {};
    Listings.clear();
}

void Remove_Dead_Temporaries() {
    for (const auto& [directory, listing] : Listings) {
        for (const auto& [name, type] : listing.Kept) {
            if (Is_Dead_Temporary(name)) (void)::unlink(GNATCOLL::VFS::Join(directory, name).c_str());
        }
    }
}

// ---- The commit ----

// Where each staged file stands in the commit, so that a failure can undo it.
struct Placement {
    enum class Backup_State : uint8_t {
        None,
        Made,  // by this commit
        Kept,  // found holding the source's bytes: not this commit's to remove
    };

    std::string Target;
    Staged_Kind Kind = Staged_Kind::New_File;
    Backup_State Backup = Backup_State::None;
    bool Placed = false;
    unsigned Temporary = 0;  // its number; the file stands until placed

    std::string Temporary_Path() const { return Temporary_Name(Target, Temporary); }
    std::string Backup_Path() const { return Target + Backup_Suffix; }
};

// A deque, which grows without copying what it holds.
using Placements = std::deque<Placement>;

Placements Last_Commit;

// Writes Text to a new temporary file beside Target, which takes the
// attributes of Model when there is one; its number.
unsigned Write_Temporary(const std::string& target, std::string_view text, const std::string& model) {
    File_Descriptor fd;
    const unsigned number = Create_Temporary(target, fd);
    if (!model.empty()) Take_Attributes(fd, model);
    Write_New_File(Temporary_Name(target, number), fd, text, Ada::Device_Error, "Cannot write", target);
    return number;
}

// The source's bytes under its backup as well: a hard link, or a copy where
// the file system refuses links. An existing backup is kept when it holds
// those bytes and stops the commit otherwise.
void Make_Backup(Placement& place) {
    const std::string& source = place.Target;
    const std::string backup = place.Backup_Path();
    if (::link(source.c_str(), backup.c_str()) == 0) {
        place.Backup = Placement::Backup_State::Made;
        return;
    }
    if (errno == EEXIST) {
        if (!Holds_Same_Bytes(source, backup)) {
            Ada::Raise(Ada::Storage_Error, "File " + Simple_Name(source) + " cannot be backed up: " +
                                               Simple_Name(backup) + " already exists and differs from it");
        }
        place.Backup = Placement::Backup_State::Kept;
        return;
    }
    std::string content;
    if (!Read_Whole(source, content)) Fail(Ada::Storage_Error, "Cannot back up", source, errno);
    const File_Descriptor fd = ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) Fail(Ada::Storage_Error, "Cannot back up", source, errno);
    Take_Attributes(fd, source);
    Write_New_File(backup, fd, content, Ada::Storage_Error, "Cannot back up", source);
    place.Backup = Placement::Backup_State::Made;
}

// A source replaced while its backup was kept gets a copy of the backup back.
void Restore_From_Backup(const Placement& place) {
    try {
        std::string content;
        if (!Read_Whole(place.Backup_Path(), content)) return;
        const std::string temporary = Temporary_Name(place.Target, Write_Temporary(place.Target, content,
                                                                                   place.Backup_Path()));
        if (std::rename(temporary.c_str(), place.Target.c_str()) != 0) (void)::unlink(temporary.c_str());
    } catch (const Ada::Exception&) {
        // The backup still holds the source's bytes.
    }
}

void Undo(Placements& places) {
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        if (it->Placed) {
            if (it->Kind == Staged_Kind::New_File) {
                (void)::unlink(it->Target.c_str());
            } else if (it->Backup == Placement::Backup_State::Made) {
                // The backup holds the original's bytes: it goes back to its path.
                (void)std::rename(it->Backup_Path().c_str(), it->Target.c_str());
            } else {
                Restore_From_Backup(*it);
            }
            continue;
        }
        (void)::unlink(it->Temporary_Path().c_str());
        if (it->Backup == Placement::Backup_State::Made) (void)::unlink(it->Backup_Path().c_str());
    }
}

// A new file is made where nothing stands, or left as it is where a file
// holds exactly its bytes (a run that stopped half-way made it): then the
// answer is false. Any other file there is the user's and is never replaced.
bool Needs_Writing(const std::string& target, const std::string& text) {
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) return true;  // missing: created
    if (S_ISDIR(st.st_mode)) Fail(Ada::Use_Error, "Cannot create", target, EISDIR);
    if (!S_ISREG(st.st_mode)) Ada::Raise(Ada::Use_Error, "Cannot create " + Simple_Name(target) + ": not a regular file");
    std::string content;
    if (Read_Whole(target, content) && content == text) return false;
    Ada::Raise(Ada::Use_Error, "File " + Simple_Name(target) + " already exists and was not written by this tool");
}

void Place(Placement& place) {
    const std::string temporary = place.Temporary_Path();
    if (place.Kind == Staged_Kind::Rewritten_Source) {
        if (std::rename(temporary.c_str(), place.Target.c_str()) != 0) {
            Fail(Ada::Use_Error, "Cannot rewrite", place.Target, errno);
        }
    } else if (const int error = Rename_Without_Replacing(temporary, place.Target)) {
        // A file that appeared since the check is not replaced either.
        Fail(Ada::Use_Error, "Cannot create", place.Target, error);
    }
    place.Placed = true;
}

// The files of the run whose temporaries are written, in the order staged.
Placements Prepared;

// Writes the staged file being made to a temporary file beside its target.
void Prepare_Staged_File() {
    if (Staging.Path.empty()) return;
    const Staged_File file = std::exchange(Staging, {});
    Placement place;
    place.Kind = file.Kind;
    const bool rewritten = place.Kind == Staged_Kind::Rewritten_Source;
    place.Target = rewritten ? Resolved_Source(file.Path) : file.Path;
    if (!rewritten && !Needs_Writing(place.Target, file.Text)) return;
    // Leftovers beside every file written are removed too.
    (void)Listing(Resolved_Directory(Directory_Of(place.Target)));
    place.Temporary = Write_Temporary(place.Target, file.Text, rewritten ? place.Target : std::string());
    Prepared.push_back(std::move(place));
}

// One file written twice by a run would lose the first text.
void Check_Targets_Differ(const Placements& places) {
    std::vector<const std::string*> targets;
    targets.reserve(places.size());
    for (const Placement& place : places) targets.push_back(&place.Target);
    std::sort(targets.begin(), targets.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    const auto twice = std::adjacent_find(targets.begin(), targets.end(),
                                          [](const std::string* a, const std::string* b) { return *a == *b; });
    if (twice != targets.end()) Ada::Raise(Ada::Use_Error, "File " + Simple_Name(**twice) + " would be written twice");
}

void Commit(Placements& places) {
    Check_Targets_Differ(places);
    Remove_Dead_Temporaries();
    for (Placement& place : places)
        if (place.Kind == Staged_Kind::Rewritten_Source) Make_Backup(place);
    // New files first: a source is replaced only once everything else stands.
    for (Placement& place : places)
        if (place.Kind == Staged_Kind::New_File) Place(place);
    for (Placement& place : places)
        if (place.Kind == Staged_Kind::Rewritten_Source) Place(place);
}

// The run's staged files, their temporaries and its view of the directories are gone.
void Forget_Run() {
    Staging = {};
    Prepared.clear();
    Forget_Directories();
}

}  // namespace

void Stage_File(const std::string& path, Staged_Kind kind) {
    Flush_Line();
    Prepare_Staged_File();
    Set_Origin(path, 0);
    Staging = {path, kind, {}};
    Current_Output = Staged_Output;
}

std::string Resolved_Source(const std::string& path) {
    const std::string directory = Resolved_Directory(Directory_Of(path));
    const std::string name = Simple_Name(path);
    const Directory_Listing& listing = Listing(directory);
    const auto entry = listing.Kept.find(name);
    // A plain entry of a resolved directory is resolved already.
    if (listing.Readable && (entry == listing.Kept.end() || (entry->second != DT_LNK && entry->second != DT_UNKNOWN))) {
        return GNATCOLL::VFS::Join(directory, name);
    }
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string Backup_Of(const std::string& source) {
    return Resolved_Source(source) + Backup_Suffix;
}

bool Has_Backup(const std::string& source) {
    return Backup_Exists(Backup_Of(source));
}

bool Backup_Holds_Source(const std::string& source) {
    const std::string resolved = Resolved_Source(source);
    const std::string backup = resolved + Backup_Suffix;
    return Backup_Exists(backup) && Holds_Same_Bytes(resolved, backup);
}

void Commit_Staged_Files() {
    Set_Output(Standard_Output);
    Last_Commit.clear();
    try {
        Prepare_Staged_File();
        Commit(Prepared);
    } catch (...) {
        Undo(Prepared);
        Forget_Run();
        throw;
    }
    Last_Commit = std::move(Prepared);
    Forget_Run();
}

void Undo_Commit() {
    Undo(Last_Commit);
    Last_Commit.clear();
}

void Discard_Staged_Files() {
    if (Current_Output == Staged_Output) {
        Line.clear();
        Current_Output = Standard_Output;
    }
    Undo(Prepared);  // nothing is placed yet: only temporaries go
    Forget_Run();
    Indentation = 0;  // a conversion stopped half-way left its own
}

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace Vuro_IO
