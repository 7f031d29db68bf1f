// Vuro_IO: the one process-wide writer of generated Ada text, with the file
// operations around it (creation, closing). Its output is a file, or a text
// in memory (the run's staged files, Vuro_Staging).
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
inline constexpr File_Descriptor Standard_Output = 1;

// Creates or truncates the file for writing (0666 less the umask) and makes it
// the current output; returns its descriptor, or Invalid_File (the writer is
// pointed at Invalid_File all the same, so the next line fails).
File_Descriptor Create_File(const std::string& name);

// Closes the descriptor; the outcome is ignored and the current output is
// left as it is.
void Close_File(File_Descriptor fd);

// Makes the descriptor the current output, after flushing any unfinished line
// to the previous one.
void Set_Output(File_Descriptor fd);

// Makes Text the current output, after flushing any unfinished line to the
// previous one: the lines written next are appended to it, until the output
// changes. Text must outlive that.
void Set_Output(std::string& text);

// Drops the unfinished line and points the writer at standard output, at
// indentation 0: after a conversion that stopped half-way.
void Reset_Writer();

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

// The text without its leading and trailing blanks (only the blank, byte 32).
std::string Trim(std::string_view text);

}  // namespace Vuro_IO
