#include "vuro_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Vuro_IO {

namespace {

constexpr int Indentation_Modulus = 40;
constexpr int Indentation_Step = 3;
// The last position of the buffer is kept for the line feed.
constexpr int Buffer_Size = 32'767;
constexpr int Max_Text_Length = Buffer_Size - 1;

constexpr File_Descriptor Standard_Error = 2;

File_Descriptor Current_Output = 1;
int Indentation = 0;
char Line_Buffer[Buffer_Size];
int Line_Length = 0;  // characters in the buffer, the line feed included once appended

void End_Line();

[[noreturn]] void Fail_Write() {
    // The failed line is gone; the message goes out through the writer so that
    // it follows the same rules as any other line.
    Line_Length = 0;
    if (Current_Output != Standard_Error) {
        Current_Output = Standard_Error;
        static constexpr std::string_view Message = "fatal error: disk full";
        for (char c : Message) Line_Buffer[Line_Length++] = c;
        End_Line();  // a failure here comes back through Fail_Write with output already stderr
    }
    std::exit(2);
}

void Write_Bytes(const char* bytes, size_t count) {
    ssize_t written = ::write(Current_Output, bytes, count);
    if (written < 0 || static_cast<size_t>(written) != count) Fail_Write();
}

void Flush_Line() {
    if (Line_Length == 0) return;
    const int length = Line_Length;
    const bool empty_line = length == 1 && Line_Buffer[0] == '\n';
    if (Indentation == 0 || Indentation + length > Max_Text_Length || empty_line) {
        Write_Bytes(Line_Buffer, static_cast<size_t>(length));
    } else {
        std::string indented(static_cast<size_t>(Indentation), ' ');
        indented.append(Line_Buffer, static_cast<size_t>(length));
        Write_Bytes(indented.data(), indented.size());
    }
    Line_Length = 0;
}

void End_Line() {
    while (Line_Length > 0 && Line_Buffer[Line_Length - 1] == ' ') --Line_Length;
    Line_Buffer[Line_Length++] = '\n';
    Flush_Line();
}

void Put_Char(char c) {
    if (Line_Length == Max_Text_Length) End_Line();
    if (c == '\n') {
        End_Line();
    } else {
        Line_Buffer[Line_Length++] = c;
    }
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

void Write_Line(std::string_view text) {
    for (char c : text) Put_Char(c);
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
