#include "vuro_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ada_exception.hpp"
#include "vuro_utils.hpp"

namespace Vuro_IO {

namespace {

using Vuro_Utils::Simple_Name;

constexpr int Indentation_Modulus = 40;
constexpr int Indentation_Step = 3;
// The longest line GNAT reads, its line end included.
constexpr size_t Max_Line_Length = 32'766;

constexpr File_Descriptor Standard_Error = 2;

File_Descriptor Current_Output = Standard_Output;
std::string* Text_Output = nullptr;  // when set, the output, in place of Current_Output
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
    if (Text_Output != nullptr) {
        Text_Output->append(bytes, count);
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

}  // namespace

File_Descriptor Create_File(const std::string& name) {
    File_Descriptor fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    Set_Output(fd < 0 ? Invalid_File : fd);
    return fd < 0 ? Invalid_File : fd;
}

void Close_File(File_Descriptor fd) {
    (void)::close(fd);
}

void Set_Output(File_Descriptor fd) {
    Flush_Line();
    Text_Output = nullptr;
    Current_Output = fd;
}

void Set_Output(std::string& text) {
    Flush_Line();
    Text_Output = &text;
}

void Reset_Writer() {
    Line.clear();
    Text_Output = nullptr;
    Current_Output = Standard_Output;
    Indentation = 0;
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

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace Vuro_IO
