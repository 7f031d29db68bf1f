// The conversions end to end: the built pravik runs in a scratch copy of a
// fixture, and its output files are compared with the expected texts and
// compile-checked with GNAT against the stand-in of the kernel's package.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "gnat_check.hpp"
#include "scratch.hpp"
#include "vuro_processing.hpp"

namespace fs = std::filesystem;

namespace {

// Runs the built tool as a subprocess in scratch directories and checks five things: its exit
// status, its standard output, the files it rewrites or creates, the .orig backups it leaves, and,
// through Gnat_Check, whether the results compile. Each test builds a Scratch::Directory from
// fixture files or inline texts, runs the tool there, then reads files back. Refusals are checked
// to leave the listing and contents as they were. Priority_Value is also called directly for the
// literals it accepts and the Ada::Exception it raises. Fixtures is the root that every fixture
// name below is joined to, built from the TESTS_DIR macro.
const std::string Fixtures = std::string(TESTS_DIR) + "/fixtures/conversions";

// The fixture's files, "expected/" left out.
std::vector<Scratch::Entry> Fixture_Entries(const std::string& name) {
    // The entries feed a Scratch::Directory directly, so each test starts from the fixture's
    // inputs only. The expected texts are read separately, through Expected, from the real fixture
    // tree rather than the scratch copy.
    return Scratch::Fixture_Files(Fixtures + "/" + name);
}

// Builds the path with fs::path so separators are inserted: Expected("sensors", "stdout") reads
// the file stdout under conversions/sensors/expected.
std::string Expected(const std::string& fixture, const std::string& file) {
    return Scratch::Read_File(fs::path(Fixtures) / fixture / "expected" / file);
}

using Gnat_Check::Compile_Errors;
using Gnat_Check::On_Path;

// Splits on '\n' with std::getline, so line ends are dropped and a last line without a newline is
// still kept. An empty text gives no lines, and a text ending in "\n" gives no empty last element.
// A '\r' before the newline would stay in the line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Matches whole lines exactly, so indentation and trailing blanks count: "   X" does not match
// "X", and the text inside a longer line does not count. Used where the converted file's full
// layout is not pinned down byte for byte.
bool Has_Line(const std::string& text, const std::string& line) {
    for (const std::string& candidate : Lines(text)) {
        if (candidate == line) return true;
    }
    return false;
}

}  // namespace

// ---- Priority literals ---------------------------------------------------

TEST(Priority_Value, Reads_Ada_Integer_Literals) {
    // Each entry pairs a text with the int32_t that Priority_Value must return. The texts cover
    // surrounding blanks, underscores between digits, based literals with '#' or ':', exponents, a
    // sign and the int32_t maximum. For example, "2#1#E3" is 1 in base 2 times 2**3, giving 8, and
    // "8#7_7#" is 7*8+7, giving 63. "0E99999999999" gives 0 despite its huge exponent.
    const struct {
        const char* text;
        int32_t value;
    } good[] = {
        {"7", 7},           {" 10 ", 10},       {"1_0", 10},       {"16#1F#", 31},
        {"2#1010#", 10},    {"16:ff:", 255},    {"1E2", 100},      {"1e+2", 100},
        {"+5", 5},          {"-0", 0},          {"0E99", 0},       {"2147483647", 2147483647},
        {"8#7_7#", 63},     {"2#1#E3", 8},      {"16#1#e+1", 16},  {"0E99999999999", 0},
    };
    // The table runs inside one test, so SCOPED_TRACE tags any failure with the input text to show
    // which entry failed.
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Vuro_Processing::Priority_Value(c.text), c.value);
    }
}

TEST(Priority_Value, Rejects_What_Value_Rejects) {
    // Each entry pairs a rejected text with the exact message expected. Every entry but the last
    // is malformed or overflows int32_t and quotes the text after "bad input for 'Value". "1E10"
    // is 10**10, above 2147483647, and "2#1#E31" is 2**31, one past it. "-1" is well formed but
    // below zero, so it fails with "range check failed" instead.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"Default_Prio", "bad input for 'Value: \"Default_Prio\""},
        {"5 + 1", "bad input for 'Value: \"5 + 1\""},
        {"", "bad input for 'Value: \"\""},
        {"1__0", "bad input for 'Value: \"1__0\""},
        {"1_", "bad input for 'Value: \"1_\""},
        {"- 1", "bad input for 'Value: \"- 1\""},
        {"1E-1", "bad input for 'Value: \"1E-1\""},
        {"17#1#", "bad input for 'Value: \"17#1#\""},
        {"16#1G#", "bad input for 'Value: \"16#1G#\""},
        {"16#1F", "bad input for 'Value: \"16#1F\""},
        {"2147483648", "bad input for 'Value: \"2147483648\""},
        {"1E10", "bad input for 'Value: \"1E10\""},
        {"2#1#E31", "bad input for 'Value: \"2#1#E31\""},
        {"-1", "range check failed"},
    };
    // The try block fails the case if Priority_Value returns at all. An exception that is not an
    // Ada::Exception escapes the loop and fails the whole test, not just this entry.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        try {
            Vuro_Processing::Priority_Value(c.text);
            ADD_FAILURE() << "no error";
        } catch (const Ada::Exception& e) {
            // Both the name and the message are compared, so rewording the message breaks the test
            // as surely as raising a different exception.
            EXPECT_EQ(e.Exception_Name(), "CONSTRAINT_ERROR");
            EXPECT_EQ(e.Exception_Message(), c.message);
        }
    }
}

// ---- Task and package body conversion --------------------------------------

TEST(Package_Body_Conversion, Worked_Example_Byte_For_Byte) {
    // The originals are read before the run because the run overwrites sensors.adb and
    // sensors.ads, and their .orig copies must equal these texts afterwards.
    Scratch::Directory dir(Fixture_Entries("sensors"));
    const std::string original_body = dir.Read("sensors.adb");
    const std::string original_spec = dir.Read("sensors.ads");

    // Run_Pravik with no arguments runs the tool in the scratch directory. The Result carries the
    // exit status, stdout and stderr separately, and all three are pinned below.
    Scratch::Result run = Scratch::Run_Pravik(dir);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, Expected("sensors", "stdout"));
    EXPECT_EQ(dir.Read("sensors.adb"), Expected("sensors", "sensors.adb"));
    EXPECT_EQ(dir.Read("sensors.ads"), Expected("sensors", "sensors.ads"));
    // The backups must hold the inputs byte for byte, so renaming them back restores the sources
    // exactly.
    EXPECT_EQ(dir.Read("sensors.adb.orig"), original_body);
    EXPECT_EQ(dir.Read("sensors.ads.orig"), original_spec);
}

// The canonical periodic task, and a task with a priority pragma in its
// definition, in a package body.
TEST(Package_Body_Conversion, Periodic_Task_Byte_For_Byte) {
    // The periodic fixture is compared byte for byte like sensors, and then also compiled.
    Scratch::Directory dir(Fixture_Entries("periodic"));
    Scratch::Result run = Scratch::Run_Pravik(dir);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, Expected("periodic", "stdout"));
    EXPECT_EQ(dir.Read("sampling.adb"), Expected("periodic", "sampling.adb"));
    // An empty string from Compile_Errors is the pass condition here and in every later test that
    // compiles the scratch directory.
    EXPECT_EQ(Compile_Errors(dir), "");
}

// GNAT's own run-time units, compiled as GNAT compiles them (-gnatg) but
// without its style checks and its warnings as errors: the converted code
// keeps neither GNAT's layout nor every renaming in use.
TEST(Package_Body_Conversion, Gnat_Run_Time_Units) {
    // The GNAT run-time fixture is converted with default arguments. Only selected lines are
    // checked, because the units are too large to pin down whole.
    Scratch::Directory dir(Fixture_Entries("gnat_runtime"));
    Scratch::Result run = Scratch::Run_Pravik(dir);
    EXPECT_EQ(run.Status, 0);
    // Within each unit the body is processed before its spec, the task being announced once, in
    // the body. The run ends with a blank line and "Done.".
    EXPECT_EQ(run.Out,
              "Processing file: a-rttiev.adb\n  - Processing task Timer\nProcessing file: a-rttiev.ads\n"
              "Processing file: s-taasde.adb\n  - Processing task Timer_Server\nProcessing file: s-taasde.ads\n"
              "\nDone.\n");
    // The priority is carried as the expression System.Priority'Last, so it gets no leading blank,
    // unlike the image of an integer literal.
    EXPECT_TRUE(Has_Line(dir.Read("a-rttiev.adb"),
                         "      (Timer_Init'Access, Timer_Body'Access, System.Priority'Last);"));
    // The text must appear contiguously: Timer_Server_Init begins with "null;" and then holds the
    // statements that came before the task's loop, at the indentation shown.
    EXPECT_NE(dir.Read("s-taasde.adb")
                  .find("   begin\n      null;\n      pragma Assert (Timer_Server_ID = STPO.Self);\n"
                        "      Interrupt_Management.Operations.Setup_Interrupt_Mask;\n   end Timer_Server_Init;\n"),
              std::string::npos);
    // Not s-taasde.adb: a package-level constant there is initialised with
    // Timer_Server'Identity, which names the task that the conversion replaces.
    EXPECT_EQ(Compile_Errors(dir, {"-gnatg", "-gnatyN", "-gnatwn"}, "a-rttiev"), "");
}

// Each fixture's converted files compile, and the generated lines that show a
// behaviour of the conversion are there.
TEST(Package_Body_Conversion, Converted_Fixtures_Compile) {
    // Each case names a fixture, the converted file to inspect and lines that must appear in it
    // whole. An empty list, as for sensors, only checks that the run succeeds and the result
    // compiles. In the tasks fixture the priority 1_0 becomes " 10", 16#1F# becomes " 31", and a
    // task with no priority gets " 0", each with the blank of an integer image.
    const struct {
        const char* fixture;
        const char* file;
        std::vector<std::string> lines;
    } cases[] = {
        {"sensors", "sensors.adb", {}},
        {"tasks",
         "controller.adb",
         {
             // Priority from the spec as 1_0 and 16#1F#, from the private
             // part, absent, and from declarations in the body itself.
             "      (First_Loop_Init'Access, First_Loop_Body'Access,  10);",
             "      (No_Loop_Init'Access, No_Loop_Body'Access,  31);",
             "      (After_Loop_Init'Access, After_Loop_Body'Access,  0);",
             "      (Outer_Init'Access, Outer_Body'Access,  0);",
             "      (Hidden_Init'Access, Hidden_Body'Access,  3);",
             "      (Local_Init'Access, Local_Body'Access,  4);",
             "   Outer_Depth : Natural := 0;",
             // The declaration after the task bodies comes before them.
             "   procedure Reset is",
         }},
        {"child", "parent-child.adb", {"package body Parent.Child is", "end Parent.Child;"}},
        {"objects",
         "store.adb",
         {
             "   Keeper_A, Keeper_B : Integer := 0;",
             "      A : Integer renames Keeper_A;",
             "      B : Integer renames Keeper_B;",
             "      Limit : Natural renames Keeper_Limit;",
             "      Name : String renames Keeper_Name;",
             "      Small : Integer renames Keeper_Small;",
             "      Ptr : access Integer renames Keeper_Ptr;",
             "      Safe : not null Buffer_Access renames Keeper_Safe;",
             "   type Keeper_Table_Type is array (1 .. 3) of Integer;",
             "   Keeper_Table : Keeper_Table_Type := (others => 0);",
             "      Table : Keeper_Table_Type renames Keeper_Table;",
             // A renaming is copied once at package level, where it is
             // elaborated once, and renamed in each procedure like an object.
             "   Keeper_First : Integer renames Keeper_Table (1);",
             "      First : Integer renames Keeper_First;",
             // The nested Step is copied, but not renamed in the procedures,
             // whose statements cannot name it.
             "   Keeper_Step : constant Integer := 1;",
             // References to the task's earlier objects are prefixed, in the
             // named array type too; the nested Step is not visible there.
             "   type Keeper_Steps_Type is array (1 .. Keeper_Limit) of Integer;",
             "   Keeper_Steps : Keeper_Steps_Type := (others => Keeper_Limit);",
             "   Keeper_Stride : Integer := Step;",
             "   W\xe4" "chter_Anfang : Natural := W\xe4" "chter_Z\xc4" "HLER;",
             "   W\xe4" "chter_Z\xe4" "hler : Natural := 0;",
             "      Z\xe4" "hler : Natural renames W\xe4" "chter_Z\xe4" "hler;",
             "   W\xe4" "chter : Kivo_Dispatching_Stack_Sharing.One_Shot_Task",
         }},
        // Sources in UTF-8 behind a byte-order mark, as GNAT takes them; a
        // converted body is written in Latin-1, without the mark, and a
        // rewritten specification as it was read, mark first.
        {"bom", "beacon.adb", {"   W\xe4" "chter_Z\xe4" "hler : Natural := 0;"}},
        {"bom", "beacon.ads",
         {"\xef\xbb\xbf--  Saved in UTF-8 behind a byte-order mark, as some editors do.", "   procedure Reset;"}},
    };
    // The cases share one loop, so every fixture gets the same checks on status, output and
    // compilation besides its own line list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Each case builds a fresh directory, so files converted for one fixture cannot reach the
        // next.
        Scratch::Directory dir(Fixture_Entries(c.fixture));
        Scratch::Result run = Scratch::Run_Pravik(dir);
        EXPECT_EQ(run.Status, 0);
        // The output is streamed on failure, so a run that stopped early shows the point where it
        // stopped.
        EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
        // Any "diagnostics" text in stdout fails the case. The spec_error test below shows the
        // tool printing such a header when a parse reports problems.
        EXPECT_EQ(run.Out.find("diagnostics"), std::string::npos) << run.Out;
        const std::string converted = dir.Read(c.file);
        for (const std::string& line : c.lines) {
            // On failure the whole converted text is printed after the missing line, since
            // Has_Line gives no hint of what stood there instead.
            EXPECT_TRUE(Has_Line(converted, line)) << line << "\nin:\n" << converted;
        }
        EXPECT_EQ(Compile_Errors(dir), "");
    }
}

// The tasks fixture holds several loop forms. Its converted controller.adb is cut into sections to
// check how each task was split into its Init and Body procedures.
TEST(Package_Body_Conversion, Loop_Forms_Split_The_Task) {
    Scratch::Directory dir(Fixture_Entries("tasks"));
    // ASSERT stops the test if the run fails, since every section below would then be missing.
    ASSERT_EQ(Scratch::Run_Pravik(dir).Status, 0);
    const std::string text = dir.Read("controller.adb");
    // section returns the text from the first occurrence of from through the end of the first
    // occurrence of to at or after it. When either is missing it returns "<missing>", so a failed
    // lookup shows in the EXPECT_EQ diff. Otherwise substr would be called with npos and throw.
    auto section = [&](const std::string& from, const std::string& to) {
        const size_t first = text.find(from);
        const size_t last = text.find(to, first);
        return first == std::string::npos || last == std::string::npos
                   ? std::string("<missing>")
                   : text.substr(first, last + to.size() - first);
    };
    // The plain loop first: the initialisation is "null;" alone.
    EXPECT_EQ(section("   procedure First_Loop_Init is", "end First_Loop_Init;"),
              "   procedure First_Loop_Init is\n"
              "      Count : Natural renames First_Loop_Count;\n"
              "   begin\n"
              "      null;\n"
              "   end First_Loop_Init;");
    // No plain loop of its own: everything goes into the initialisation.
    EXPECT_EQ(section("   procedure No_Loop_Body is", "end No_Loop_Body;"),
              "   procedure No_Loop_Body is\n"
              "      Total : Integer renames No_Loop_Total;\n"
              "   begin\n"
              "      null;\n"
              "   end No_Loop_Body;");
    // Only the named loop's header line is looked for, so the indentation of its body is not
    // pinned down in this case.
    EXPECT_NE(section("   procedure No_Loop_Init is", "end No_Loop_Init;").find("      Named : loop\n"),
              std::string::npos);
    // Statements after the loop, a second loop among them, are dropped.
    EXPECT_EQ(section("   procedure After_Loop_Body is", "end After_Loop_Body;"),
              "   procedure After_Loop_Body is\n"
              "   begin\n"
              "      Log.Put (Ticks);\n"
              "   end After_Loop_Body;");
    // A named loop is an ordinary statement; the plain loop after it is the
    // main loop. The exception handler is dropped (its Log.Stop above).
    EXPECT_EQ(section("   procedure Named_First_Init is", "end Named_First_Body;"),
              "   procedure Named_First_Init is\n"
              "   begin\n"
              "      null;\n"
              "      Warm_Up : loop\n"
              "               exit Warm_Up when Ticks > 3;\n"
              "               Ticks := Ticks + 1;\n"
              "            end loop Warm_Up;\n"
              "   end Named_First_Init;\n"
              "\n"
              "\n"
              "   procedure Named_First_Body;\n"
              "\n"
              "   procedure Named_First_Body is\n"
              "   begin\n"
              "      Ticks := Ticks + 2;\n"
              "   end Named_First_Body;");
    // The search covers the whole file, so the handler's statement must be absent from every
    // generated procedure, not only the one shown.
    EXPECT_EQ(text.find("Log.Stop"), std::string::npos);
}

namespace {

// A package whose specification declares the single task W as Declaration
// gives it, beside a constant and System for its priority expressions.
std::vector<Scratch::Entry> Task_W(const std::string& declaration) {
    // The spec reads "task W" plus declaration plus ";", so a declaration such as " is\n ... end
    // W" forms a full task definition. The body's single plain loop makes W convertible. Go keeps
    // a subprogram in the spec, which still needs the body once W is gone.
    return {
        Scratch::File("p.ads", "with System;\npackage P is\n   Default_Prio : constant := 5;\n   task W" +
                                   declaration + ";\n   procedure Go;\nend P;\n"),
        Scratch::File("p.adb",
                      "package body P is\n   procedure Go is null;\n   task body W is\n   begin\n      loop\n"
                      "         null;\n      end loop;\n   end W;\nend P;\n"),
    };
}

}  // namespace

TEST(Package_Body_Conversion, Priorities_As_Ada_Writes_Them) {
    // Each case is the text after "task W" and the object line expected in p.adb. An integer
    // literal becomes its value's image with the leading blank, so "1_0" gives " 10" and "+4"
    // gives " 4". Other expressions are copied without the surrounding blanks and line breaks, as
    // the System.Priority'Last - 2 case shows. With two associations the line shows the last one,
    // " 3", not X.
    const struct {
        const char* declaration;
        const char* object_line;
    } cases[] = {
        // An integer literal keeps the image with its leading blank.
        {" with Priority => 1_0", "      (W_Init'Access, W_Body'Access,  10);"},
        {" with Priority => +4", "      (W_Init'Access, W_Body'Access,  4);"},
        // Any other expression is carried as written.
        {" with Priority => Default_Prio", "      (W_Init'Access, W_Body'Access, Default_Prio);"},
        {" with Priority => 5 + 1", "      (W_Init'Access, W_Body'Access, 5 + 1);"},
        {" with Priority =>\n     System.Priority'Last - 2  ",
         "      (W_Init'Access, W_Body'Access, System.Priority'Last - 2);"},
        {" with Priority => X, Priority => 3", "      (W_Init'Access, W_Body'Access,  3);"},
        // A pragma in the task's definition counts like the aspect.
        {" is\n      pragma Priority (Default_Prio);\n   end W", "      (W_Init'Access, W_Body'Access, Default_Prio);"},
        {" is\n      pragma priority (6);\n   end W", "      (W_Init'Access, W_Body'Access,  6);"},
        {" is\n   private\n      pragma Priority (2);\n   end W",
         "      (W_Init'Access, W_Body'Access,  2);"},
        {" with Priority => 0", "      (W_Init'Access, W_Body'Access,  0);"},
    };
    // Every case shares one expected stdout: W is announced in p.adb and again in p.ads, body
    // first, then a blank line and "Done.".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declaration);
        Scratch::Directory dir(Task_W(c.declaration));
        Scratch::Result run = Scratch::Run_Pravik(dir);
        EXPECT_EQ(run.Out, "Processing file: p.adb\n  - Processing task W\nProcessing file: p.ads\n"
                           "  - Processing task W\n\nDone.\n");
        // The converted body is printed on failure, to show which priority text was actually
        // written.
        EXPECT_TRUE(Has_Line(dir.Read("p.adb"), c.object_line)) << dir.Read("p.adb");
        // Each case is also compiled, so an expression copied as written must still be legal where
        // it lands in the object declaration.
        EXPECT_EQ(Compile_Errors(dir), "");
    }
}

TEST(Package_Body_Conversion, Faulty_Priorities_Stop_The_Run) {
    const struct {
        const char* declaration;
        const char* report;
    } cases[] = {
        {" with Priority => -1", "raised CONSTRAINT_ERROR : range check failed"},
        {" with Priority => 2147483648", "raised CONSTRAINT_ERROR : bad input for 'Value: \"2147483648\""},
        {" with Priority", "raised CONSTRAINT_ERROR : bad input for 'Value: \"\""},
        {" is\n      pragma Priority;\n   end W", "raised CONSTRAINT_ERROR : bad input for 'Value: \"\""},
        // A faulty association raises even when a later one is correct.
        {" with Priority => -2, Priority => 3", "raised CONSTRAINT_ERROR : range check failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declaration);
        Scratch::Directory dir(Task_W(c.declaration));
        Scratch::Result run = Scratch::Run_Pravik(dir);
        // The output stops after the body's task line with the report and a blank line. The spec's
        // Processing line and "Done." never appear.
        EXPECT_EQ(run.Out, "Processing file: p.adb\n  - Processing task W\n" + std::string(c.report) +
                               "\n\n");
        // Nothing is written: the source stays as it was, without backup.
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"p.adb", "p.ads"}));
        // W_Body would only appear in a converted body, so its absence shows that p.adb was not
        // rewritten.
        EXPECT_EQ(dir.Read("p.adb").find("W_Body"), std::string::npos);
    }
}

// The spec of a body in another source directory is found through the
// project, and read as it was even when this run has already rewritten it.
// A body whose tasks are declared in its specification is converted only
// with that file in the run: else the task's declaration would stay.
TEST(Package_Body_Conversion, Priority_Lookup_Finds_The_Spec_Through_The_Project) {
    // Receiver is declared in the spec with priority 9, and the body completes it with a
    // convertible plain loop.
    const std::string spec = "package Radio is\n   task Receiver with Priority => 9;\n   procedure Tune;\nend Radio;\n";
    const std::string body =
        "package body Radio is\n   procedure Tune is null;\n   task body Receiver is\n   begin\n      loop\n"
        "         Tune;\n      end loop;\n   end Receiver;\nend Radio;\n";
    // substr from the first "   procedure Tune" drops the body's opening line. The new prefix puts
    // that line back together with a task declaration of priority 3.
    const std::string declaring_body = "package body Radio is\n   task Receiver with Priority => 3;\n" +
                                       body.substr(body.find("   procedure Tune"));
    // Builds radio.gpr with the given Source_Dirs list. The optional naming text is spliced in
    // just before "end Radio;".
    auto project = [](const char* dirs, const char* naming = "") {
        return Scratch::File("radio.gpr", std::string("project Radio is\n   for Source_Dirs use (") + dirs +
                                              ");\n" + naming + "end Radio;\n");
    };
    // Every refusal message starts with this prefix. not_in_run adds the reason used when the spec
    // is not found among the run's sources, and the path looked for follows it.
    const std::string refusal = "Package Radio's specification, looked up for its tasks, ";
    const std::string not_in_run = refusal + "is not among the run's sources: ";
    // The fields are the sources, the tool's arguments, the body to inspect, the expected priority
    // image, whether to compile, the expected refusal (empty for success) and the start directory
    // below the scratch root. Default member initialisers let the success cases leave out refusal
    // and start.
    const struct {
        const char* name;
        std::vector<Scratch::Entry> entries;
        std::vector<std::string> arguments;
        const char* body;
        const char* priority;
        bool compiles;  // false where GNAT would not find the spec
        std::string refusal = {};
        const char* start = "";  // the directory the run starts in
    } cases[] = {
        {"spec in a later directory",
         {project("\"src\", \"units\""), Scratch::File("src/radio.adb", body), Scratch::File("units/radio.ads", spec)},
         {"radio.gpr"}, "src/radio.adb", " 9", true},
        {"spec in an earlier directory, rewritten first",
         {project("\"include\", \"src\""), Scratch::File("src/radio.adb", body),
          Scratch::File("include/radio.ads", spec)},
         {"radio.gpr"}, "src/radio.adb", " 9", true},
        {"without a project file, rewritten first",
         {Scratch::File("src/radio.adb", body), Scratch::File("include/radio.ads", spec)},
         {}, "src/radio.adb", " 9", true},
        {"spec named by the project",
         {project("\".\"", "   package Naming is\n      for Spec (\"Radio\") use \"radio_s.ads\";\n   end Naming;\n"),
          Scratch::File("radio.adb", body), Scratch::File("radio_s.ads", spec)},
         {"radio.gpr"}, "radio.adb", " 9", false},
        // Refused, naming the file looked for: the provider knows no spec,
        // and none stands beside the body.
        {"no spec",
         {project("\"src\""), Scratch::File("src/radio.adb", body)},
         {"radio.gpr"}, "src/radio.adb", "", false, not_in_run + "src/radio.ads"},
        {"spec in a source directory that is missing",
         {project("\"include\", \"src\""), Scratch::File("src/radio.adb", body)},
         {"radio.gpr"}, "src/radio.adb", "", false, not_in_run + "src/radio.ads"},
        {"a walk started beside the body, the spec in ../include",
         {Scratch::File("src/radio.adb", body), Scratch::File("include/radio.ads", spec)},
         {}, "src/radio.adb", "", false, not_in_run + "radio.ads", "src"},
        {"spec that cannot be decoded",
         {Scratch::File("radio.adb", body), Scratch::File("radio.ads", "\xEF\xBB\xBF\xFF" + spec)},
         {}, "radio.adb", "", false, refusal + "cannot be read: radio.ads"},
        // A task declared in the body needs no specification.
        {"spec outside the run, the task declared in the body",
         {project("\"src\""), Scratch::File("src/radio.adb", declaring_body),
          Scratch::File("include/radio.ads", "package Radio is\n   procedure Tune;\nend Radio;\n")},
         {"radio.gpr"}, "src/radio.adb", " 3", true},
    };
    // Success and refusal cases share the loop. The refusal field alone decides which set of
    // checks a case gets.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch::Directory dir(c.entries);
        // The snapshot is taken before the run, so a refusal can be checked to leave every file
        // and directory unchanged, in subdirectories too.
        const Scratch::Tree before = Scratch::Snapshot(dir);
        // Run is called instead of Run_Pravik in order to choose the working directory. c.start is
        // "" except in the walk case, where the run starts in src and so does not reach
        // ../include.
        Scratch::Result run = Scratch::Run(Scratch::Pravik_Path(), c.arguments, dir.Path() + "/" + c.start);
        // A refusal exits with status 1 and ends stdout with the PROGRAM_ERROR line and a blank
        // line. The continue skips the success checks.
        if (!c.refusal.empty()) {
            EXPECT_EQ(run.Status, 1);
            EXPECT_TRUE(run.Out.ends_with("raised PROGRAM_ERROR : " + c.refusal + "\n\n")) << run.Out;
            EXPECT_EQ(Scratch::Snapshot(dir), before);
            continue;
        }
        EXPECT_EQ(run.Status, 0);
        EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
        // The priority field already holds the leading blank of an integer image, so " 9" yields
        // "Receiver_Body'Access,  9);" with two blanks.
        EXPECT_TRUE(Has_Line(dir.Read(c.body), "      (Receiver_Init'Access, Receiver_Body'Access, " +
                                                   std::string(c.priority) + ");"))
            << dir.Read(c.body);
        // No case should print a diagnostics header, even where the spec is parsed from another
        // directory.
        EXPECT_EQ(run.Out.find("but we got diagnostics"), std::string::npos) << run.Out;
        // Skipped where GNAT's default naming would not find the spec, as with radio_s.ads, or
        // where no spec exists.
        if (c.compiles) {
            EXPECT_EQ(Compile_Errors(dir), "");
        }
    }
}

TEST(Package_Body_Conversion, Unit_Without_Package_Body_Is_Refused_Untouched) {
    // Leading blank because the reason is appended directly after the file name in the report.
    const char* no_package_body = " holds no package body to convert its tasks into";
    // Each case is a single source the tool must refuse: a subunit, a procedure with a local task,
    // a procedure with a nested package body, and one file holding both spec and body. The
    // expected output is the Processing line, then PROGRAM_ERROR naming the file with its reason,
    // then a blank line.
    const struct {
        const char* file;
        const char* text;
        const char* refusal;
    } cases[] = {
        {"p-w.adb", "separate (P)\ntask body W is\nbegin\n   loop\n      null;\n   end loop;\nend W;\n",
         no_package_body},
        {"main.adb",
         "procedure Main is\n   task W;\n   task body W is\n   begin\n      null;\n   end W;\n"
         "begin\n   null;\nend Main;\n",
         no_package_body},
        // Rewritten, it would have become the nested package.
        {"demo.adb",
         "procedure Demo is\n   package Counter is\n      procedure Up;\n   end Counter;\n"
         "   package body Counter is\n      procedure Up is null;\n   end Counter;\n"
         "   task T;\n   task body T is\n   begin\n      Counter.Up;\n   end T;\nbegin\n   null;\nend Demo;\n",
         no_package_body},
        {"p.adb",
         "package P is\n   task T;\nend P;\npackage body P is\n   task body T is\n   begin\n      loop\n"
         "         null;\n      end loop;\n   end T;\nend P;\n",
         " holds several compilation units; its tasks are not converted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Only the refused file is placed in the directory, so there is no project and no other
        // unit for the tool to find.
        Scratch::Directory dir({Scratch::File(c.file, c.text)});
        Scratch::Result run = Scratch::Run_Pravik(dir);
        EXPECT_EQ(run.Out, "Processing file: " + std::string(c.file) + "\nraised PROGRAM_ERROR : File " +
                               c.file + c.refusal + "\n\n");
        // Status 1 is the refusal exit code here, as in the other refusal tests.
        EXPECT_EQ(run.Status, 1);
        // A listing with only the source shows that no .orig backup and no new file was created.
        EXPECT_EQ(dir.List(), std::vector<std::string>{c.file});
        // Along with the listing, this confirms the refused file itself was not rewritten in
        // place.
        EXPECT_EQ(dir.Read(c.file), c.text);
    }
}

// Whatever stands at the backup path of a source that still needs converting,
// even a directory, was not made by this tool: the run stops, naming it, and
// nothing is touched. A directory is not a regular file, so no backup.
TEST(Conversions, Foreign_Backup_Stops_The_Run_Untouched) {
    // The project names m.adb as Main, so the third case takes the main procedure path instead of
    // the package body path.
    const std::string gpr = "project M is\n   for Main use (\"m.adb\");\nend M;\n";
    // The body converts a task without a loop; the refusal comes before any conversion, so its
    // form does not matter.
    const std::string body = "package body P is\n   task body W is\n   begin\n      null;\n   end W;\nend P;\n";
    const std::string spec = "package P is\n   task W;\nend P;\n";
    const std::string main = "procedure M is\nbegin\n   null;\nend M;\n";
    // Each case puts a directory at the .orig path of the file the run would rewrite. content
    // points into body, spec or main, which outlive the array, so the pointers stay valid for the
    // loop.
    const struct {
        const char* name;
        std::vector<Scratch::Entry> entries;
        std::vector<std::string> arguments;
        const char* file;
        const char* content;
        const char* output;
    } cases[] = {
        {"package body",
         {Scratch::File("p.adb", body), Scratch::Dir("p.adb.orig")},
         {}, "p.adb", body.c_str(),
         "Processing file: p.adb\n"},
        {"specification",
         {Scratch::File("p.ads", spec), Scratch::Dir("p.ads.orig")},
         {}, "p.ads", spec.c_str(),
         "Processing file: p.ads\n"},
        {"main procedure",
         {Scratch::File("m.gpr", gpr), Scratch::File("m.adb", main), Scratch::Dir("m.adb.orig")},
         {"m.gpr"}, "m.adb", main.c_str(),
         "Processing file: m.adb\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch::Directory dir(c.entries);
        // The listing is taken before the run, so the directory at the .orig path is shown to
        // survive unchanged along with the source.
        const std::vector<std::string> before = dir.List();
        Scratch::Result run = Scratch::Run_Pravik(dir, c.arguments);
        EXPECT_EQ(run.Status, 1);
        // The report is a STORAGE_ERROR naming the source and then its backup path, directly after
        // that file's Processing line.
        EXPECT_EQ(run.Out, std::string(c.output) + "raised STORAGE_ERROR : File " + c.file +
                               " cannot be backed up: " + c.file + ".orig is not a regular file\n\n");
        EXPECT_EQ(dir.Read(c.file), c.content);
        EXPECT_EQ(dir.List(), before);
    }
}

// The body comes first in the source list, so the lookup parses the spec from
// disk and prints its diagnostics while the task is being converted; the
// spec itself, with its syntax error, is then refused, and the run with it.
TEST(Package_Body_Conversion, Priority_Lookup_Reads_The_Spec_Through_The_Context) {
    // The spec_error fixture holds radio.adb and a radio.ads with a syntax error.
    Scratch::Directory dir(Fixture_Entries("spec_error"));
    const std::string spec = dir.Read("radio.ads");
    const std::string body = dir.Read("radio.adb");
    Scratch::Result run = Scratch::Run_Pravik(dir);
    // Lines splits stdout so the first four lines can be compared one by one. ASSERT_GE guards the
    // indexing below against a shorter output.
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 6u) << run.Out;
    EXPECT_EQ(lines[0], "Processing file: radio.adb");
    EXPECT_EQ(lines[1], "  - Processing task Receiver");
    EXPECT_EQ(lines[2], "   ...   but we got diagnostics:");
    // The diagnostic is given as line:column of the spec, indented under the diagnostics header.
    EXPECT_EQ(lines[3], "   4:4: Missing ';'");  // at the token where the ';' was expected
    // tail begins at the spec's Processing line. If that line were missing, find would return npos
    // and substr would throw std::out_of_range, failing the test.
    const std::string tail = run.Out.substr(run.Out.find("Processing file: radio.ads"));
    EXPECT_TRUE(tail.ends_with("raised PROGRAM_ERROR : File radio.ads has syntax errors and is not "
                               "converted\n\n"))
        << tail;
    // The whole program stays as it was.
    EXPECT_EQ(dir.Read("radio.ads"), spec);
    // The body is unchanged too, although its task was being converted when the spec was parsed:
    // nothing is written once the spec is refused.
    EXPECT_EQ(dir.Read("radio.adb"), body);
    // The listing confirms that neither file got a backup.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"radio.adb", "radio.ads"}));
}

// ---- Specification rewriting -------------------------------------------------

TEST(Package_Spec_Rewriting, Removes_Only_Single_Task_Declarations) {
    // Each case gives a file, its input, the expected result, the task names announced (blank
    // separated) and a refusal message defaulting to the syntax one. An empty output means
    // refusal. Removed declarations take their own lines with them, and trailing blanks are
    // dropped. One line end is added: "end P;\n" becomes "end P;\n\n", and "end P;" becomes "end
    // P;\n". A task sharing a line leaves the rest, so "X : Integer; task A; -- a" becomes "X :
    // Integer;  -- a".
    const struct {
        const char* name;
        const char* file;
        std::string input;
        std::string output;
        const char* announced;
        std::string refusal = "File p.ads has syntax errors and is not converted";
    } cases[] = {
        {"two tasks in one list", "p.ads",
         "package P is\n   X : Integer;\n   task A with Priority => 3;\n   task B;\n   Y : Integer;\nend P;\n",
         "package P is\n   X : Integer;\n   Y : Integer;\nend P;\n\n", "A B"},
        {"public, private and nested parts", "p.ads",
         "package P is\n   task A;\n   package N is\n      task C;\n   end N;\nprivate\n   task B;\nend P;\n",
         "package P is\n   package N is\n   end N;\nprivate\nend P;\n\n", "A C B"},
        {"task with entries over several lines", "p.ads",
         "package P is\n   task A is\n      entry Go;\n   end A;\n   Z : Integer;\nend P;\n",
         "package P is\n   Z : Integer;\nend P;\n\n", "A"},
        {"comments and blank lines kept", "p.ads",
         "package P is\n\n   --  The worker.\n   task A;   \n\n   --  After.\n   X : Integer;  -- x\nend P;\n",
         "package P is\n\n   --  The worker.\n\n   --  After.\n   X : Integer;  -- x\nend P;\n\n", "A"},
        {"task sharing its line", "p.ads",
         "package P is\n   X : Integer; task A; -- a\n   task B; task C;\nend P;\n",
         "package P is\n   X : Integer;  -- a\nend P;\n\n", "A B C"},
        // Its subunit would keep the task.
        {"body with a separate task body", "p.adb",
         "package body P is\n   task T;\n   task body T is separate;\nend P;\n", "", "",
         "Task body T is separate (p.adb:3): task bodies in subunits are not converted"},
        {"trailing blanks and no final line end", "p.ads",
         "package P is   \n   task A;\n   X : Integer;   \nend P;",
         "package P is\n   X : Integer;\nend P;\n", "A"},
        // A unit with a syntax error is refused before its tasks are looked
        // at: the file and its backup path stay untouched, as for any refusal.
        {"syntax error beside the task", "p.ads",
         "package P is\n   task A;\n   X : Integer\nend P;\n", "", ""},
    };
    // Every case runs on a directory holding only its one file, so no other unit is found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch::Directory dir({Scratch::File(c.file, c.input)});
        Scratch::Result run = Scratch::Run_Pravik(dir);
        std::string expected_out = "Processing file: " + std::string(c.file) + "\n";
        // announced is split on blanks to build one "Processing task" line per name, in the order
        // given, which is source order, nested tasks included.
        std::istringstream names(c.announced);
        for (std::string name; names >> name;) expected_out += "  - Processing task " + name + "\n";
        // In refused cases only the end of stdout is checked. The input must remain as it was,
        // with no backup created.
        if (c.output.empty()) {
            EXPECT_TRUE(run.Out.ends_with("raised PROGRAM_ERROR : " + c.refusal + "\n\n")) << run.Out;
            EXPECT_EQ(dir.Read(c.file), c.input);
            EXPECT_FALSE(dir.Exists(std::string(c.file) + ".orig"));
            continue;
        }
        EXPECT_EQ(run.Out, expected_out + "\nDone.\n");
        EXPECT_EQ(dir.Read(c.file), c.output);
        // The backup of a rewritten file holds the input exactly, including its trailing blanks
        // and a missing final line end.
        EXPECT_EQ(dir.Read(std::string(c.file) + ".orig"), c.input);
    }
}

// A task body that the package body conversion takes, at an indentation.
std::string Task_Body_Text(const std::string& name, const std::string& indent = "   ") {
    // Builds a task body of one plain loop around null, every line prefixed by indent.
    // Task_Body_Text("A") begins "   task body A is\n   begin\n      loop\n", which suits a task
    // at library package level.
    return indent + "task body " + name + " is\n" + indent + "begin\n" + indent + "   loop\n" + indent +
           "      null;\n" + indent + "   end loop;\n" + indent + "end " + name + ";\n";
}

// When the specification would no longer require the body it has, it is
// given "pragma Elaborate_Body;" in its visible part; the rewritten
// specification compiles with its converted body.
TEST(Package_Spec_Rewriting, Keeps_The_Body_Allowed) {
    // These bodies convert tasks A and B, or A alone. They are used where the spec keeps nothing
    // that needs completing in the body.
    const std::string tasks_a_b = "package body P is\n" + Task_Body_Text("A") + Task_Body_Text("B") + "end P;\n";
    const std::string task_a = "package body P is\n" + Task_Body_Text("A") + "end P;\n";
    const std::string needing_no_body =
        "   type Shape is abstract tagged null record;\n"
        "   procedure Draw (S : Shape) is abstract;\n"
        "   procedure Nothing is null;\n"
        "   function Twice (X : Integer) return Integer is (2 * X);\n"
        "   procedure Beep;\n"
        "   pragma Import (C, Beep, \"beep\");\n"
        "   procedure Flash with Import, Convention => C;\n"
        "   function Later return Integer;\n"
        "   procedure Stop;\n"
        "   type Cell;\n"
        "   type Cell_Access is access Cell;\n"
        "   type Cell is null record;\n";
    // Completions go in the private part, so Later and Stop need nothing from the body.
    const std::string completions =
        "   function Later return Integer is (1);\n"
        "   procedure Stop renames Nothing;\n";
    // Places extra completions before task A's body, for specs whose other declarations still need
    // a body.
    auto body_with = [](const std::string& other) {
        return "package body P is\n" + other + Task_Body_Text("A") + "end P;\n";
    };
    const struct {
        const char* name;
        std::string spec;
        std::string body;  // none when empty
        std::string output;
    } cases[] = {
        // In place of the first task removed from the visible part.
        {"tasks only",
         "package P is\n   --  Workers.\n   task A with Priority => 3;\n   task B;\n   X : Integer := 0;\nend P;\n",
         tasks_a_b,
         "package P is\n   --  Workers.\n   pragma Elaborate_Body;\n   X : Integer := 0;\nend P;\n\n"},
        {"a task over several lines, deeper",
         "package P is\n      task A is\n         entry Go;\n      end A;\nend P;\n",
         task_a,
         "package P is\n      pragma Elaborate_Body;\nend P;\n\n"},
        // Otherwise before the first declaration: GNAT wants only pragmas before it.
        {"a declaration before the task",
         "package P is\n   pragma Suppress (Range_Check);\n\n   X : Integer := 0;\n   task A;\nend P;\n",
         task_a,
         "package P is\n   pragma Suppress (Range_Check);\n\n   pragma Elaborate_Body;\n   X : Integer := 0;\nend P;\n\n"},
        {"a task of the private part",
         "package P is\n   X : Integer := 0;\nprivate\n   task A;\nend P;\n",
         task_a,
         "package P is\n   pragma Elaborate_Body;\n   X : Integer := 0;\nprivate\nend P;\n\n"},
        {"an empty visible part",
         "package P is\nprivate\n   task A;\nend P;\n",
         task_a,
         "package P is\n   pragma Elaborate_Body;\nprivate\nend P;\n\n"},
        // Declarations that need no body.
        {"subprograms completed, imported, abstract, null or expressions; a completed incomplete type",
         "package P is\n" + needing_no_body + "   task A;\nprivate\n" + completions + "end P;\n",
         task_a,
         "package P is\n   pragma Elaborate_Body;\n" + needing_no_body + "private\n" + completions + "end P;\n\n"},
        // Declarations that still require the body: nothing is added.
        {"a subprogram", "package P is\n   task A;\n   procedure Run;\nend P;\n",
         body_with("   procedure Run is null;\n"),
         "package P is\n   procedure Run;\nend P;\n\n"},
        {"a subprogram whose import is off", "package P is\n   task A;\n   procedure Run with Import => False;\nend P;\n",
         body_with("   procedure Run is null;\n"),
         "package P is\n   procedure Run with Import => False;\nend P;\n\n"},
        {"a generic subprogram", "package P is\n   task A;\n   generic\n   procedure Run;\nend P;\n",
         body_with("   procedure Run is null;\n"),
         "package P is\n   generic\n   procedure Run;\nend P;\n\n"},
        {"a protected object",
         "package P is\n   task A;\n   protected Lock is\n      procedure Seize;\n   end Lock;\nend P;\n",
         body_with("   protected body Lock is\n      procedure Seize is null;\n   end Lock;\n"),
         "package P is\n   protected Lock is\n      procedure Seize;\n   end Lock;\nend P;\n\n"},
        {"an incomplete type completed in the body",
         "package P is\n   task A;\nprivate\n   type Hidden;\n   type Hidden_Access is access Hidden;\nend P;\n",
         body_with("   type Hidden is null record;\n"),
         "package P is\nprivate\n   type Hidden;\n   type Hidden_Access is access Hidden;\nend P;\n\n"},
        {"a nested package with a subprogram",
         "package P is\n   task A;\n   package N is\n      procedure Run;\n   end N;\nend P;\n",
         body_with("   package body N is\n      procedure Run is null;\n   end N;\n"),
         "package P is\n   package N is\n      procedure Run;\n   end N;\nend P;\n\n"},
        // Already there, or no body to keep.
        {"pragma already there", "package P is\n   task A;\n   pragma ELABORATE_BODY (P);\nend P;\n", task_a,
         "package P is\n   pragma ELABORATE_BODY (P);\nend P;\n\n"},
        {"aspect already there", "package P with Elaborate_Body is\n   task A;\nend P;\n", task_a,
         "package P with Elaborate_Body is\nend P;\n\n"},
        {"no body among the sources", "package P is\n   task A;\n   X : Integer;\nend P;\n", "",
         "package P is\n   X : Integer;\nend P;\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Scratch::Entry> entries = {Scratch::File("p.ads", c.spec)};
        if (!c.body.empty()) entries.push_back(Scratch::File("p.adb", c.body));
        Scratch::Directory dir(entries);
        Scratch::Result run = Scratch::Run_Pravik(dir);
        EXPECT_EQ(run.Status, 0);
        EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
        EXPECT_EQ(dir.Read("p.ads"), c.output);
        EXPECT_EQ(Compile_Errors(dir), "");
    }
}

// A specification sorted before its body, which lies in another source
// directory: the project's unit provider tells that the body exists.
TEST(Package_Spec_Rewriting, Finds_The_Body_Through_The_Project) {
    Scratch::Directory dir({
        Scratch::File("p.gpr", "project P is\n   for Source_Dirs use (\"include\", \"src\");\nend P;\n"),
        Scratch::File("include/station.ads", "package Station is\n   task Sampler;\nend Station;\n"),
        Scratch::File("src/station.adb",
                      "package body Station is\n" + Task_Body_Text("Sampler") + "end Station;\n"),
    });
    // The project file is the only argument; the tool finds both sources through its Source_Dirs.
    Scratch::Result run = Scratch::Run_Pravik(dir, {"p.gpr"});
    EXPECT_EQ(run.Status, 0);
    // The spec and the body each announce Sampler, spec first here, the reverse of the order in
    // the single-directory tests.
    EXPECT_EQ(run.Out,
              "Processing file: station.ads\n  - Processing task Sampler\n"
              "Processing file: station.adb\n  - Processing task Sampler\n\nDone.\n");
    EXPECT_EQ(dir.Read("include/station.ads"), "package Station is\n   pragma Elaborate_Body;\nend Station;\n\n");
    EXPECT_EQ(Compile_Errors(dir), "");
}

// ---- Main procedure ------------------------------------------------------------

TEST(Main_Procedure_Conversion, Worked_Example_Byte_For_Byte) {
    // The blink fixture is the worked example for the main procedure path, checked byte for byte.
    Scratch::Directory dir(Fixture_Entries("blink"));
    const std::string original = dir.Read("blink.adb");
    // The project file is the only argument, as in every main procedure test.
    Scratch::Result run = Scratch::Run_Pravik(dir, {"blink.gpr"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, Expected("blink", "stdout"));
    // Three files are pinned: the reduced main, and the package body and spec created beside it,
    // named main_task_ followed by the main's file name.
    for (const char* file : {"blink.adb", "main_task_blink.adb", "main_task_blink.ads"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(dir.Read(file), Expected("blink", file));
    }
    // Only the main gets a backup. The main_task_ files did not exist before the run.
    EXPECT_EQ(dir.Read("blink.adb.orig"), original);
    EXPECT_EQ(Compile_Errors(dir), "");
}

TEST(Main_Procedure_Conversion, Whole_Program_In_One_Run) {
    // entries is kept beyond the directory's construction so each original content can be compared
    // with its backup afterwards.
    const std::vector<Scratch::Entry> entries = Fixture_Entries("program");
    Scratch::Directory dir(entries);
    Scratch::Result run = Scratch::Run_Pravik(dir, {"app.gpr"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    // Each created main_task_ file is announced with "Creating", the body before the main
    // procedure line and the spec after it. util.adb and util.ads are processed but report no
    // task.
    EXPECT_EQ(run.Out,
              "Processing file: app.adb\n"
              "  Creating main_task_app.adb\n"
              "  - Processing main procedure App\n"
              "  Creating main_task_app.ads\n"
              "Processing file: pumps.adb\n"
              "  - Processing task Intake\n"
              "  - Processing task Outlet\n"
              "Processing file: pumps.ads\n"
              "  - Processing task Intake\n"
              "  - Processing task Outlet\n"
              "Processing file: util.adb\n"
              "Processing file: util.ads\n"
              "Processing file: valves.adb\n"
              "  - Processing task Controller\n"
              "Processing file: valves.ads\n"
              "  - Processing task Controller\n"
              "\nDone.\n");
    // A file has a backup exactly when it was rewritten, which is every source except the project
    // file and the util files. Each backup must equal the fixture's original content.
    for (const Scratch::Entry& entry : entries) {
        SCOPED_TRACE(entry.Path);
        const bool rewritten = entry.Path != "app.gpr" && !entry.Path.starts_with("util.");
        EXPECT_EQ(dir.Exists(entry.Path + ".orig"), rewritten);
        if (rewritten) {
            EXPECT_EQ(dir.Read(entry.Path + ".orig"), entry.Content);
        }
    }
    // The two priorities show an integer image for a package task, " 12", and for the main task, "
    // 1".
    EXPECT_TRUE(Has_Line(dir.Read("pumps.adb"), "      (Intake_Init'Access, Intake_Body'Access,  12);"));
    EXPECT_TRUE(Has_Line(dir.Read("main_task_app.adb"), "      (App_Init'Access, App_Body'Access,  1);"));
    EXPECT_EQ(Compile_Errors(dir), "");
}

// Projects whose sources lie under src/ (and include/), with their main
// there, convert into programs that build (compile only) with gprbuild:
// - station: a child unit as main named without extension, a specification
//   that declares only tasks;
// - ravenscar: periodic tasks with use clauses, named numbers and objects
//   that name each other, priorities as constants, expressions and pragmas
//   (in a task definition and in the main's declarative part), a pragma
//   before a main loop, a child package, specifications sorted before their
//   bodies.
// The bundled example that `make run` converts: it converts with its project
// file and compiles against the kernel's stand-in shipped beside it, which is
// the tests' own.
TEST(Main_Procedure_Conversion, Bundled_Example_Converts_And_Compiles) {
    // The examples directory is found relative to TESTS_DIR, and all of its files are copied into
    // the scratch directory.
    const std::string examples = std::string(TESTS_DIR) + "/../examples";
    Scratch::Directory dir(Scratch::Fixture_Files(examples));
    const Scratch::Result run = Scratch::Run_Pravik(dir, {"example.gpr"});
    // The output is printed on failure, so a run that stopped early shows where.
    EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
    EXPECT_EQ(run.Status, 0);
    // Sampler_Body must end with the delay until Next statement, immediately before its end line.
    EXPECT_NE(dir.Read("sensors.adb").find("      delay until Next;\n   end Sampler_Body;\n"), std::string::npos)
        << dir.Read("sensors.adb");
    EXPECT_EQ(Compile_Errors(dir), "");
}

TEST(Main_Procedure_Conversion, Projects_Under_Src_Build) {
    // On_Path returns an empty string when gprbuild is not found, and the test is then skipped
    // rather than failed.
    const std::string gprbuild = On_Path("gprbuild");
    if (gprbuild.empty()) GTEST_SKIP() << "gprbuild is not installed";
    for (const char* fixture : {"station", "ravenscar"}) {
        SCOPED_TRACE(fixture);
        std::vector<Scratch::Entry> entries = Fixture_Entries(fixture);
        // The kernel package spec from Gnat_Check::Kernel_Stand_In_Directory is copied into src,
        // among the project's sources, so gprbuild can compile the converted units against it.
        entries.push_back(Scratch::File("src/kivo_dispatching_stack_sharing.ads",
                                        Scratch::Read_File(Gnat_Check::Kernel_Stand_In_Directory +
                                                           "/kivo_dispatching_stack_sharing.ads")));
        Scratch::Directory dir(entries);
        // Both fixtures use a project file named station.gpr at the scratch root.
        Scratch::Result run = Scratch::Run_Pravik(dir, {"station.gpr"});
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out, Expected(fixture, "stdout"));
        const fs::path expected = fs::path(Fixtures) / fixture / "expected";
        // Every regular file at any depth under expected/, except stdout, must match the same
        // relative path in the scratch directory. Files created by the conversion are covered too.
        for (const auto& item : fs::recursive_directory_iterator(expected)) {
            const std::string file = item.path().lexically_relative(expected).string();
            if (!item.is_regular_file() || file == "stdout") continue;
            SCOPED_TRACE(file);
            EXPECT_EQ(dir.Read(file), Expected(fixture, file));
        }
        // A source with a backup must have an expected version and a backup equal to its input. A
        // source without one, such as the copied kernel spec, must be untouched.
        for (const Scratch::Entry& entry : entries) {
            SCOPED_TRACE(entry.Path);
            if (dir.Exists(entry.Path + ".orig")) {
                EXPECT_EQ(dir.Read(entry.Path + ".orig"), entry.Content);
                EXPECT_TRUE(fs::exists(expected / entry.Path));
            } else {
                EXPECT_EQ(dir.Read(entry.Path), entry.Content);
            }
        }
        EXPECT_EQ(Compile_Errors(dir), "");
        // -c compiles without binding or linking, -p creates missing object directories, -q quiets
        // the output. The build output is shown on failure.
        Scratch::Result build = Scratch::Run(gprbuild, {"-c", "-p", "-q", "-P", "station.gpr"}, dir.Path());
        EXPECT_EQ(build.Status, 0) << build.Out << build.Err;
    }
}

TEST(Main_Procedure_Conversion, Main_Forms) {
    // This default project names blink.adb as Main, for the cases that keep that file name at the
    // root.
    const std::string project = "project M is\n   for Main use (\"blink.adb\");\nend M;\n";
    const struct {
        const char* name;
        std::vector<Scratch::Entry> entries;
        const char* main;        // the main source, relative
        const char* package;     // the new package's body file
        std::vector<std::string> main_lines;     // expected in the reduced main
        std::vector<std::string> package_lines;  // expected in the package body
        std::vector<std::string> absent;         // in neither
    } cases[] = {
        {"kept pragmas in any letter case, and dropped ones",
         {Scratch::File("m.gpr", project),
          Scratch::File("blink.adb",
                        "pragma Task_Dispatching_Policy (FIFO_Within_Priorities);\n"
                        "pragma Locking_Policy (Ceiling_Locking);\npragma Queuing_Policy (Priority_Queuing);\n"
                        "pragma Ravenscar;\npragma Profile (Ravenscar);\n"
                        "pragma profile (Ravenscar);\npragma Ada_2012;\nwith Leds;\n"
                        "procedure Blink is\nbegin\n   loop\n      pragma Assert (True);\n      Leds.Toggle;\n"
                        "   end loop;\nend Blink;\n")},
         "blink.adb", "main_task_blink.adb",
         {"pragma Task_Dispatching_Policy (FIFO_Within_Priorities);\n"
          "pragma Locking_Policy (Ceiling_Locking);\npragma Queuing_Policy (Priority_Queuing);\n"
          "pragma Ravenscar;\npragma Profile (Ravenscar);\npragma profile (Ravenscar);\n\nwith Main_Task_Blink;\n\n"
          "procedure Blink is\nbegin\n   null;\nend Blink;\n"},
         {"pragma profile (Ravenscar);", "pragma Ada_2012;", "with Leds;",
          "   procedure Blink_Init is\n   begin\n      null;\n   end Blink_Init;",
          // A pragma of the main loop is copied like its statements.
          "   procedure Blink_Body is\n   begin\n      pragma Assert (True);\n      Leds.Toggle;\n   end Blink_Body;"},
         {}},
        {"no declarations, no plain loop, no priority",
         {Scratch::File("m.gpr", project),
          Scratch::File("blink.adb",
                        "with Leds;\nprocedure Blink is\nbegin\n   for I in 1 .. 3 loop\n      Leds.Toggle;\n"
                        "   end loop;\n   Outer : loop\n      exit Outer;\n   end loop Outer;\nend Blink;\n")},
         "blink.adb", "main_task_blink.adb",
         {"\nwith Main_Task_Blink;\n\nprocedure Blink is\nbegin\n   null;\nend Blink;\n"},
         {"package body Main_Task_Blink is\n\n   procedure Blink_Init;",
          "   procedure Blink_Body is\n   begin\n      null;\n   end Blink_Body;",
          "(Blink_Init'Access, Blink_Body'Access,  0);", "      Outer : loop\n"},
         {}},
        {"statements after the loop and a task inside",
         {Scratch::File("m.gpr", project),
          Scratch::File("blink.adb",
                        "with Leds;\nprocedure Blink is\n   task Helper;\n   task body Helper is\n   begin\n"
                        "      null;\n   end Helper;\nbegin\n   loop\n      Leds.Toggle;\n   end loop;\n"
                        "   Leds.Init;\nexception\n   when others => Leds.Init;\nend Blink;\n")},
         "blink.adb", "main_task_blink.adb",
         {},
         {"   task Helper;", "   task body Helper is\n      begin\n         null;\n      end Helper;"},
         {"Leds.Init"}},
        {"priority pragma in the declarative part, a pragma before the loop",
         {Scratch::File("m.gpr", project),
          Scratch::File("blink.adb",
                        "with System;\nwith Leds;\nprocedure Blink is\n   Count : Natural := 0;\n"
                        "   pragma Priority (System.Default_Priority);\nbegin\n   pragma Assert (Count = 0);\n"
                        "   Leds.Init;\n   loop\n      Leds.Toggle;\n   end loop;\nend Blink;\n")},
         "blink.adb", "main_task_blink.adb",
         {},
         {"   Count : Natural := 0;\n\n\n   procedure Blink_Init;",
          "   procedure Blink_Init is\n   begin\n      pragma Assert (Count = 0);\n      Leds.Init;\n"
          "   end Blink_Init;",
          "      (Blink_Init'Access, Blink_Body'Access, System.Default_Priority);"},
         {"pragma Priority"}},
        {"priority pragma with a literal",
         {Scratch::File("m.gpr", project),
          Scratch::File("blink.adb", "procedure Blink is\n   pragma Priority (7);\nbegin\n   null;\nend Blink;\n")},
         "blink.adb", "main_task_blink.adb",
         {},
         {"package body Main_Task_Blink is\n\n   procedure Blink_Init;",
          "      (Blink_Init'Access, Blink_Body'Access,  7);"},
         {"pragma Priority"}},
        {"main in a subdirectory",
         {Scratch::File("m.gpr", "project M is\n   for Source_Dirs use (\"src\");\n"
                                 "   for Main use (\"blink.adb\");\nend M;\n"),
          Scratch::File("src/blink.adb", "procedure Blink is\nbegin\n   null;\nend Blink;\n")},
         "src/blink.adb", "src/main_task_blink.adb",
         {"with Main_Task_Blink;"},
         {"package body Main_Task_Blink is"},
         {}},
        {"x.adb.adb naming",
         {Scratch::File("m.gpr", "project M is\n   for Main use (\"x.adb.adb\");\n   package Naming is\n"
                                 "      for Body (\"X\") use \"x.adb.adb\";\n   end Naming;\nend M;\n"),
          Scratch::File("x.adb.adb", "procedure X is\nbegin\n   null;\nend X;\n")},
         "x.adb.adb", "main_task_x.adb",
         {"with Main_Task_X;"},
         {"package body Main_Task_X is"},
         {}},
        {"named without its extension, with a capital Latin-1 letter",
         {Scratch::File("m.gpr", "project M is\n   for Main use (\"gr\xfc\xdf" "e\");\nend M;\n"),
          Scratch::File("gr\xfc\xdf" "e.adb", "procedure Gr\xdc\xdf" "e is\nbegin\n   null;\nend Gr\xdc\xdf" "e;\n")},
         "gr\xfc\xdf" "e.adb", "main_task_gr\xfc\xdf" "e.adb",
         {"with Main_Task_Gr\xdc\xdf" "e;"},
         {"package body Main_Task_Gr\xdc\xdf" "e is"},
         {}},
        {"bare end takes the specification's name, a dotted one",
         {Scratch::File("m.gpr", "project M is\n   for Main use (\"p-run.adb\");\nend M;\n"),
          Scratch::File("p.ads", "package P is\nend P;\n"),
          Scratch::File("p-run.adb", "procedure P.Run is\nbegin\n   loop\n      null;\n   end loop;\nend;\n")},
         "p-run.adb", "main_task_p_run.adb",
         {"with Main_Task_P_Run;", "procedure P.Run is", "end P.Run;"},
         {"package body Main_Task_P_Run is", "   procedure P_Run_Init;",
          "   Task_P_Run : Kivo_Dispatching_Stack_Sharing.One_Shot_Task"},
         {}},
    };
    // Each case gets the same checks on backups, created files, expected and absent texts, and
    // compilation, driven by its table entry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch::Directory dir(c.entries);
        // The project file is always the first entry and the tool's only argument.
        const std::string gpr = c.entries.front().Path;
        Scratch::Result run = Scratch::Run_Pravik(dir, {gpr});
        EXPECT_EQ(run.Status, 0);
        EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
        // Every case must leave a backup of the main. The new package body must have none, since
        // it did not exist before the run.
        EXPECT_TRUE(dir.Exists(std::string(c.main) + ".orig"));
        const std::string main_text = dir.Read(c.main);
        const std::string package_text = dir.Read(c.package);
        // The spec's name is the body's with each ".adb" replaced by ".ads", so "main_task_x.adb"
        // gives "main_task_x.ads". After a replacement the search resumes at the same position,
        // which now holds ".ads", so it moves on.
        std::string spec_file = c.package;
        for (size_t at = spec_file.find(".adb"); at != std::string::npos; at = spec_file.find(".adb", at)) {
            spec_file.replace(at, 4, ".ads");
        }
        EXPECT_TRUE(dir.Exists(spec_file));
        EXPECT_FALSE(dir.Exists(std::string(c.package) + ".orig"));
        for (const std::string& text : c.main_lines) {
            EXPECT_NE(main_text.find(text), std::string::npos) << text << "\nin:\n" << main_text;
        }
        for (const std::string& text : c.package_lines) {
            EXPECT_NE(package_text.find(text), std::string::npos) << text << "\nin:\n" << package_text;
        }
        // absent texts are checked in all three files, so a dropped statement cannot have moved
        // into the package instead.
        for (const std::string& text : c.absent) {
            EXPECT_EQ(main_text.find(text), std::string::npos) << text;
            EXPECT_EQ(package_text.find(text), std::string::npos) << text;
            EXPECT_EQ(dir.Read(spec_file).find(text), std::string::npos) << text;
        }
        EXPECT_EQ(Compile_Errors(dir), "");
    }
}

TEST(Main_Procedure_Conversion, Main_Without_Body_Is_Refused_Untouched) {
    // A subprogram declaration with no body, named as the main by the project file.
    const std::string text = "procedure Blink;\n";
    Scratch::Directory dir({Scratch::File("m.gpr", "project M is\n   for Main use (\"blink.ads\");\nend M;\n"),
                            Scratch::File("blink.ads", text)});
    Scratch::Result run = Scratch::Run_Pravik(dir, {"m.gpr"});
    EXPECT_EQ(run.Out, "Processing file: blink.ads\n"
                       "raised PROGRAM_ERROR : File blink.ads holds no subprogram body to convert\n\n");
    // The listing shows that no backup and no main_task_ file was created by the refusal.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"blink.ads", "m.gpr"}));
}
