// Vuro_Staging: the run's transaction. The files of a whole run reach the
// disk together or not at all, so that no failure leaves the program
// half-converted: each conversion stages its files, the commit writes them
// once every source has gone through, and a run that fails is rolled back.
// It also tells the state of each source's backup.
//
// Each staged file is made in memory (the line writer's output, Vuro_IO),
// then written to a temporary file beside its target (a hidden
// ".<name>.pravik-<pid>-<n>") as soon as the next one is staged; nothing
// replaces a file of the program before the commit.
#pragma once

#include <string>
#include <vector>

namespace Vuro_Staging {

enum class Staged_Kind {
    Rewritten_Source,  // replaces a source, which is kept as its backup
    New_File,          // created where no file stands, or left as it is when the
                       // file there holds exactly its bytes
};

// Makes a new, empty in-memory file the writer's output; the file staged
// before it goes to its temporary file. A rewritten source keeps its own
// permission bits, owner and group; a new file takes those of Model (none:
// the process's, less the umask). A new file whose target exists and holds
// other bytes raises an error naming it.
void Stage_File(const std::string& path, Staged_Kind kind, const std::string& model = {});

// The path at which a source is backed up and rewritten: its own, with every
// symbolic link resolved, so that a link stays a link. Each directory is
// resolved and read once per run; a file that is itself a link is resolved
// on its own.
std::string Resolved_Source(const std::string& path);

// What stands at a source's backup path, <source>.orig beside its resolved
// path, looked at without following a link. Only a regular file is a backup;
// nothing else there is ever opened.
enum class Backup_State {
    None,
    Holds_Source,  // a regular file holding exactly the source's bytes (the
                   // hard link the tool makes among them): a run stopped
                   // before it replaced the source
    Other_Text,    // a regular file holding other bytes: an earlier run's
                   // backup, or a file of the user's
    Not_Regular,   // a symbolic link, FIFO, directory, socket or device
};

struct Source_State {
    std::string Path;    // resolved
    std::string Backup;  // Path followed by ".orig"
    Backup_State State = Backup_State::None;
};

Source_State State_Of(const std::string& source);

// The source's backup when it is a regular file, "" otherwise; it is not
// opened, so this costs no read.
std::string Regular_Backup(const std::string& source);

// Raises the error that stops a run which would replace the source while its
// backup path holds something else than its bytes (Other_Text, Not_Regular).
[[noreturn]] void Refuse_Backup(const Source_State& state);

// The whole content of a regular file: 0, or the errno of the failure
// (EINVAL for anything but a regular file). A FIFO does not block the
// opening, whatever stands at the path by then; a link at the path is
// followed only when asked.
int Read_Regular(const std::string& path, std::string& content, bool follow_link = false);

// Renames the file to its name followed by ".orig"; false when that fails,
// and when a backup of that name exists already, which is never replaced.
bool Backup_File(const std::string& name);

// Writes the run's files: first every temporary file that a run killed
// before its end left in the directories this run read or writes (its
// process gone) is removed; then each rewritten source is backed up (a hard
// link, or where links are refused a copy, renamed into place once whole;
// an existing backup is kept only when it holds the source's bytes); then
// every temporary is renamed over its target, new files first (never over a
// file that appeared meanwhile). At every instant each source's bytes are at
// its path or at its backup. On failure an error naming the file and the
// system's reason is raised, and what was done waits for Roll_Back. The
// writer's output goes back to standard output.
void Commit_Staged_Files();

// A file that the undo could not put back: with a Backup, Path is a
// converted source whose original is that backup; without, Path is a file
// that the run made, to be removed. (A backup left beside a source that was
// not replaced holds its bytes, which the next run keeps: it is no failure.)
struct Not_Undone {
    std::string Path;
    std::string Backup;
};

// Puts every file of this run back as it was, whether its files were only
// staged, partly committed or committed: a placed source goes back by
// renames (a rename needs no space), new files and temporaries go. Returns
// the steps that failed, in the order of the commit; the writer is reset.
std::vector<Not_Undone> Roll_Back();

}  // namespace Vuro_Staging
