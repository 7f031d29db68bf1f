#include "vuro_staging.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ada_exception.hpp"
#include "gnatcoll/vfs.hpp"
#include "vuro_io.hpp"
#include "vuro_utils.hpp"

namespace Vuro_Staging {

namespace {

using Vuro_IO::File_Descriptor;
using Vuro_Utils::Simple_Name;

// In the name of a temporary file, between the target's name and the process id.
constexpr const char* Temporary_Marker = ".pravik-";
constexpr const char* Backup_Suffix = ".orig";

// The staged file being made; each one is written to its temporary file as
// soon as the next one starts, so that one file at a time is held in memory.
struct Staged_File {
    std::string Path;
    Staged_Kind Kind;
    std::string Model;
    std::string Text;
};

Staged_File Staging;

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

// ---- Temporary files ----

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

unsigned Next_Temporary_Number() {
    static unsigned counter = 0;
    return counter++;
}

// A new temporary file of a name not in use beside Target: 0 and its
// descriptor and number, or the errno of the failure.
int Create_Temporary(const std::string& target, File_Descriptor& fd, unsigned& number) {
    for (;;) {
        number = Next_Temporary_Number();
        fd = ::open(Temporary_Name(target, number).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return 0;
        if (errno != EEXIST) return errno;
    }
}

// A new name beside Target for the file From, by a hard link: 0 and the
// temporary's path, or the errno of the failure.
int Link_To_Temporary(const std::string& from, const std::string& target, std::string& temporary) {
    for (;;) {
        temporary = Temporary_Name(target, Next_Temporary_Number());
        if (::link(from.c_str(), temporary.c_str()) == 0) return 0;
        if (errno != EEXIST) return errno;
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
    if (model.empty() || ::stat(model.c_str(), &st) != 0) return;
    (void)::fchown(fd, st.st_uid, st.st_gid);
    (void)::fchmod(fd, st.st_mode & 07777);
}

// Writes Text to the new file Name and closes it: 0, or the errno of the
// failure, and then the file is gone.
int Write_New_File(const std::string& name, File_Descriptor fd, std::string_view text) {
    const int error = Write_All(fd, text);
    const int close_error = ::close(fd) == 0 ? 0 : errno;
    if (error == 0 && close_error == 0) return 0;
    ::unlink(name.c_str());
    return error != 0 ? error : close_error;
}

// Writes Text to a new temporary file beside Target, which takes the
// attributes of Model when there is one; its number.
unsigned Write_Temporary(const std::string& target, std::string_view text, const std::string& model) {
    File_Descriptor fd;
    unsigned number;
    if (const int error = Create_Temporary(target, fd, number)) Fail(Ada::Use_Error, "Cannot create", target, error);
    Take_Attributes(fd, model);
    if (const int error = Write_New_File(Temporary_Name(target, number), fd, text)) {
        Fail(Ada::Device_Error, "Cannot write", target, error);
    }
    return number;
}

}  // namespace

// ---- Reading ----

int Read_Regular(const std::string& path, std::string& content, bool follow_link) {
    const File_Descriptor fd =
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (follow_link ? 0 : O_NOFOLLOW));
    if (fd < 0) return errno;
    struct stat st;
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    char buffer[65536];
    while (error == 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got > 0) {
            content.append(buffer, static_cast<size_t>(got));
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    ::close(fd);
    return error;
}

namespace {

bool Holds_Same_Bytes(const std::string& first, const std::string& second) {
    std::string first_content, second_content;
    return Read_Regular(first, first_content) == 0 && Read_Regular(second, second_content) == 0 &&
           first_content == second_content;
}

// Copies From to a new temporary beside To, which takes From's attributes,
// and renames it to To unless something stands there: 0, or the errno of
// the failure (EEXIST when To exists), and then nothing of the copy stays.
// A copy killed half-way is a temporary that a later run removes, never a
// partial To.
int Copy_Without_Replacing(const std::string& from, const std::string& to) {
    std::string content;
    if (const int error = Read_Regular(from, content)) return error;
    File_Descriptor fd;
    unsigned number;
    if (const int error = Create_Temporary(to, fd, number)) return error;
    Take_Attributes(fd, from);
    const std::string temporary = Temporary_Name(to, number);
    if (const int error = Write_New_File(temporary, fd, content)) return error;
    const int error = Rename_Without_Replacing(temporary, to);
    if (error != 0) (void)::unlink(temporary.c_str());
    return error;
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

enum class Entry_Kind : uint8_t { Missing, Regular, Other };

// What stands at the backup path (a link is not followed), from its
// directory's listing where it tells.
Entry_Kind Backup_Entry(const std::string& backup) {
    const Directory_Listing& listing = Listing(Resolved_Directory(Directory_Of(backup)));
    if (listing.Readable) {
        const auto entry = listing.Kept.find(Simple_Name(backup));
        if (entry == listing.Kept.end()) return Entry_Kind::Missing;
        if (entry->second == DT_REG) return Entry_Kind::Regular;
        if (entry->second != DT_UNKNOWN) return Entry_Kind::Other;
    }
    struct stat st;
    if (::lstat(backup.c_str(), &st) != 0) return Entry_Kind::Missing;
    return S_ISREG(st.st_mode) ? Entry_Kind::Regular : Entry_Kind::Other;
}

// What stands at Backup beside Source, looked at on the disk: only a regular
// file is read, and only when neither its inode nor its size tells.
Backup_State Examine_Backup(const std::string& source, const std::string& backup) {
    struct stat found;
    if (::lstat(backup.c_str(), &found) != 0) return Backup_State::None;
    if (!S_ISREG(found.st_mode)) return Backup_State::Not_Regular;
    if (struct stat st; ::stat(source.c_str(), &st) == 0) {
        if (st.st_dev == found.st_dev && st.st_ino == found.st_ino) return Backup_State::Holds_Source;
        if (st.st_size != found.st_size) return Backup_State::Other_Text;
    }
    return Holds_Same_Bytes(source, backup) ? Backup_State::Holds_Source : Backup_State::Other_Text;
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

// The files of the run whose temporaries are written, in the order staged;
// kept after the commit, for a run that fails once its files are written.
Placements Prepared;
bool Committed = false;  // the next file staged starts another run

// The source's bytes under its backup as well: a hard link, or a copy where
// the file system refuses links. An existing backup is kept when it holds
// those bytes and stops the commit otherwise.
void Make_Backup(Placement& place) {
    const std::string& source = place.Target;
    const std::string backup = place.Backup_Path();
    int error = ::link(source.c_str(), backup.c_str()) == 0 ? 0 : errno;
    if (error != 0 && error != EEXIST) error = Copy_Without_Replacing(source, backup);
    if (error == 0) {
        place.Backup = Placement::Backup_State::Made;
        return;
    }
    if (error != EEXIST) Fail(Ada::Storage_Error, "Cannot back up", source, error);
    const Source_State found{source, backup, Examine_Backup(source, backup)};
    if (found.State != Backup_State::Holds_Source) Refuse_Backup(found);
    place.Backup = Placement::Backup_State::Kept;
}

// A source replaced while its backup was kept gets the backup's bytes back by
// renames, and the backup stays: a link to it is renamed over the source.
// Where links are refused the backup itself goes back, and a copy of it is
// made again as the backup where the disk allows (else only that duplicate
// is gone). False when the source could not be put back.
bool Restore_Kept_Backup(const Placement& place) {
    const std::string backup = place.Backup_Path();
    std::string temporary;
    if (Link_To_Temporary(backup, place.Target, temporary) == 0) {
        if (std::rename(temporary.c_str(), place.Target.c_str()) == 0) return true;
        (void)::unlink(temporary.c_str());
        return false;
    }
    if (std::rename(backup.c_str(), place.Target.c_str()) != 0) return false;
    (void)Copy_Without_Replacing(place.Target, backup);
    return true;
}

// Undoes what the commit did to each file, the last first; the steps that failed.
std::vector<Not_Undone> Undo(const Placements& places) {
    std::vector<Not_Undone> failed;
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        const Placement& place = *it;
        if (!place.Placed) {
            (void)::unlink(place.Temporary_Path().c_str());
            // A backup made of a source that was not replaced holds its
            // bytes: left there, the next run keeps it.
            if (place.Backup == Placement::Backup_State::Made) (void)::unlink(place.Backup_Path().c_str());
        } else if (place.Kind == Staged_Kind::New_File) {
            if (::unlink(place.Target.c_str()) != 0 && errno != ENOENT) failed.push_back({place.Target, {}});
        } else if (place.Backup == Placement::Backup_State::Made
                       ? std::rename(place.Backup_Path().c_str(), place.Target.c_str()) != 0
                       : !Restore_Kept_Backup(place)) {
            failed.push_back({place.Target, place.Backup_Path()});
        }
    }
    std::reverse(failed.begin(), failed.end());
    return failed;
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
    if (Read_Regular(target, content, /*follow_link=*/true) == 0 && content == text) return false;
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

// Writes the staged file being made to a temporary file beside its target;
// the writer goes back to standard output.
void Prepare_Staged_File() {
    Vuro_IO::Set_Output(Vuro_IO::Standard_Output);
    if (Staging.Path.empty()) return;
    const Staged_File file = std::exchange(Staging, {});
    Placement place;
    place.Kind = file.Kind;
    const bool rewritten = place.Kind == Staged_Kind::Rewritten_Source;
    place.Target = rewritten ? Resolved_Source(file.Path) : file.Path;
    if (!rewritten && !Needs_Writing(place.Target, file.Text)) return;
    // Leftovers beside every file written are removed too.
    (void)Listing(Resolved_Directory(Directory_Of(place.Target)));
    place.Temporary = Write_Temporary(place.Target, file.Text, rewritten ? place.Target : file.Model);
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

}  // namespace

void Stage_File(const std::string& path, Staged_Kind kind, const std::string& model) {
    if (std::exchange(Committed, false)) Prepared.clear();
    Prepare_Staged_File();
    Staging = {path, kind, model, {}};
    Vuro_IO::Set_Origin(path, 0);
    Vuro_IO::Set_Output(Staging.Text);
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

Source_State State_Of(const std::string& source) {
    Source_State state{Resolved_Source(source), {}};
    state.Backup = state.Path + Backup_Suffix;
    if (Backup_Entry(state.Backup) != Entry_Kind::Missing) state.State = Examine_Backup(state.Path, state.Backup);
    return state;
}

std::string Regular_Backup(const std::string& source) {
    std::string backup = Resolved_Source(source) + Backup_Suffix;
    return Backup_Entry(backup) == Entry_Kind::Regular ? backup : std::string();
}

void Refuse_Backup(const Source_State& state) {
    Ada::Raise(Ada::Storage_Error, "File " + Simple_Name(state.Path) + " cannot be backed up: " +
                                       Simple_Name(state.Backup) +
                                       (state.State == Backup_State::Not_Regular
                                            ? " is not a regular file"
                                            : " already exists and differs from it"));
}

bool Backup_File(const std::string& name) {
    return Rename_Without_Replacing(name, name + Backup_Suffix) == 0;
}

void Commit_Staged_Files() {
    Prepare_Staged_File();
    Check_Targets_Differ(Prepared);
    Remove_Dead_Temporaries();
    for (Placement& place : Prepared)
        if (place.Kind == Staged_Kind::Rewritten_Source) Make_Backup(place);
    // New files first: a source is replaced only once everything else stands.
    for (Placement& place : Prepared)
        if (place.Kind == Staged_Kind::New_File) Place(place);
    for (Placement& place : Prepared)
        if (place.Kind == Staged_Kind::Rewritten_Source) Place(place);
    Committed = true;
    Forget_Directories();
}

std::vector<Not_Undone> Roll_Back() {
    Vuro_IO::Reset_Writer();
    std::vector<Not_Undone> failed = Undo(Prepared);
    Staging = {};
    Prepared.clear();
    Committed = false;
    Forget_Directories();
    return failed;
}

}  // namespace Vuro_Staging
