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
// The files of one conversion are made whole in memory and reach the disk
// together or not at all, so that no failure leaves a source half-written.

enum class Staged_Kind {
    Rewritten_Source,  // replaces a source, which is kept as its backup
    New_File,          // created, or replacing a file of that name without backup
};

// Makes a new, empty in-memory file the current output.
void Stage_File(const std::string& path, Staged_Kind kind);

// The path at which a source is backed up and rewritten: its own, with every
// symbolic link resolved, so that a link stays a link.
std::string Resolved_Source(const std::string& path);

// Whether the source's backup exists already (at its resolved path).
bool Has_Backup(const std::string& source);

// Writes the staged files: each to a temporary file beside its target; then
// each rewritten source is backed up (a hard link, or a copy where links are
// refused; an existing backup is never replaced); then every temporary is
// renamed over its target. At every instant each source's bytes are at its
// path or at its backup. On any failure what was done is undone, the staged
// files are dropped and an error naming the file and the system's reason is
// raised. The writer's output goes back to standard output.
void Commit_Staged_Files();

// Drops the staged files, writing nothing.
void Discard_Staged_Files();

// The text without its leading and trailing blanks (only the blank, byte 32).
std::string Trim(std::string_view text);

}  // namespace Vuro_IO
