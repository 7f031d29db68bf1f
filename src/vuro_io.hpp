// Vuro_IO: the one process-wide writer of generated Ada text, with the file
// operations around it (backup by rename, creation, closing).
//
// Every generated line goes through Write_Line or New_Line: one line per call,
// three blanks per indentation level (the level count taken modulo 40), blank
// lines never indented, trailing blanks removed, and each finished line handed
// to the platform in a single write. A line is written whole or not at all:
// one longer than GNAT reads (32,765 characters) raises PROGRAM_ERROR naming
// the source line it comes from. A write that does not complete ends the
// process with "fatal error: disk full" on standard error and exit status 2.
#pragma once

#include <string>
#include <string_view>

namespace Vuro_IO {

using File_Descriptor = int;

inline constexpr File_Descriptor Invalid_File = -1;

// Creates or truncates the file for writing (0666 less the umask) and makes it
// the current output; returns its descriptor, or Invalid_File (the writer is
// pointed at Invalid_File all the same, so the next line fails).
File_Descriptor Create_File(const std::string& name);

// Closes the descriptor; the outcome is ignored and the current output is
// left as it is.
void Close_File(File_Descriptor fd);

// Renames the file to its name followed by ".orig"; false when that fails,
// and when a backup of that name exists already, which is never replaced.
bool Backup_File(const std::string& name);

// Makes the descriptor the current output, after flushing any unfinished line
// to the previous one.
void Set_Output(File_Descriptor fd);

// One level deeper / one level back; the blank count stays in 0 .. 39.
void Write_Indentation();
void Remove_Indentation();

// Where the texts written next come from, for the report of a line too long:
// the first line of each text is line Line (0: not known) of File, named by
// its simple name, and each line feed in it starts the next line. Making a
// staged file names that file, its lines unknown.
void Set_Origin(const std::string& file, int line);

// Writes the text as one line; each line feed in it ends a line of its own.
// A line too long for GNAT raises PROGRAM_ERROR; nothing of it is written.
void Write_Line(std::string_view text);
void New_Line();

// ---- Staged output ----------------------------------------------------------
// The files of a whole run reach the disk together or not at all, so that no
// failure leaves the program half-converted. Each staged file is made in
// memory, then written to a temporary file beside its target (a hidden
// ".<name>.pravik-<pid>-<n>") as soon as the next one is staged; nothing
// replaces a file of the program before the commit.

enum class Staged_Kind {
    Rewritten_Source,  // replaces a source, which is kept as its backup
    New_File,          // created where no file stands, or left as it is when the
                       // file there holds exactly its bytes
};

// Makes a new, empty in-memory file the current output; the file staged
// before it goes to its temporary file. A new file whose target exists and
// holds other bytes raises an error naming it.
void Stage_File(const std::string& path, Staged_Kind kind);

// The path at which a source is backed up and rewritten: its own, with every
// symbolic link resolved, so that a link stays a link. Each directory is
// resolved and read once per run; a file that is itself a link is resolved
// on its own.
std::string Resolved_Source(const std::string& path);

// The name of the source's backup (at its resolved path), and whether it
// exists already.
std::string Backup_Of(const std::string& source);
bool Has_Backup(const std::string& source);

// Whether the source's backup exists and holds exactly the source's bytes, as
// a run killed between making the backup and replacing the source leaves it.
bool Backup_Holds_Source(const std::string& source);

// Writes the run's files: first every temporary file that a run killed
// before its end left in the directories this run read or writes (its
// process gone) is removed; then each rewritten source is backed up (a hard
// link, or a copy where links are refused; an existing backup is kept only
// when it holds the source's bytes); then every temporary is renamed over its
// target, new files first (never over a file that appeared meanwhile). A
// rewritten file keeps its permission bits and, where the process may set
// them, its owner and group. At every instant each source's bytes are at its
// path or at its backup. On any failure what was done is undone, the
// temporaries are removed and an error naming the file and the system's
// reason is raised. The writer's output goes back to standard output.
void Commit_Staged_Files();

// Puts back every file of the last commit as it was before it: for a run
// that fails once its files are written.
void Undo_Commit();

// Drops the staged files and their temporaries, writing nothing.
void Discard_Staged_Files();

// The text without its leading and trailing blanks (only the blank, byte 32).
std::string Trim(std::string_view text);

}  // namespace Vuro_IO
