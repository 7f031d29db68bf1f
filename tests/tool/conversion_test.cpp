// The conversions end to end: the built pravik runs in a scratch copy of a
// fixture, and its output files are compared with the expected texts and
// compile-checked with GNAT against the stand-in of the kernel's package.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ada_exception.hpp"
#include "scratch.hpp"
#include "vuro_processing.hpp"

namespace fs = std::filesystem;

namespace {

const std::string Fixtures = std::string(TESTS_DIR) + "/fixtures/conversions";

// The fixture's files, "expected/" left out.
std::vector<Scratch::Entry> Fixture_Entries(const std::string& name) {
    std::vector<Scratch::Entry> entries;
    const fs::path root = fs::path(Fixtures) / name;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const fs::path relative = fs::relative(item.path(), root);
        if (*relative.begin() == "expected" || !item.is_regular_file()) continue;
        entries.push_back(Scratch::File(relative.string(), Scratch::Read_File(item.path())));
    }
    return entries;
}

std::string Expected(const std::string& fixture, const std::string& file) {
    return Scratch::Read_File(fs::path(Fixtures) / fixture / "expected" / file);
}

// Every Ada source of the directory that is not a backup, compiled for
// checking only (Ada 2012) with the kernel's stand-in and the fixtures'
// support packages on the search path; the compiler's report on failure.
std::string Compile_Errors(const Scratch::Directory& dir) {
    std::string errors;
    for (const std::string& path : dir.List()) {
        const bool ada = path.ends_with(".adb") || path.ends_with(".ads");
        if (!ada) continue;
        Scratch::Result run = Scratch::Run(
            "/usr/bin/gcc", {"-c", "-gnatc", "-gnat2012", "-I" + dir.Path(), "-I" + Fixtures + "/support", path},
            dir.Path());
        if (run.Status != 0) errors += path + ":\n" + run.Out + run.Err;
    }
    return errors;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has_Line(const std::string& text, const std::string& line) {
    for (const std::string& candidate : Lines(text)) {
        if (candidate == line) return true;
    }
    return false;
}

}  // namespace

// ---- Priority literals ---------------------------------------------------

TEST(Priority_Value, Reads_Ada_Integer_Literals) {
    const struct {
        const char* text;
        int32_t value;
    } good[] = {
        {"7", 7},           {" 10 ", 10},       {"1_0", 10},       {"16#1F#", 31},
        {"2#1010#", 10},    {"16:ff:", 255},    {"1E2", 100},      {"1e+2", 100},
        {"+5", 5},          {"-0", 0},          {"0E99", 0},       {"2147483647", 2147483647},
        {"8#7_7#", 63},     {"2#1#E3", 8},      {"16#1#e+1", 16},  {"0E99999999999", 0},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Vuro_Processing::Priority_Value(c.text), c.value);
    }
}

TEST(Priority_Value, Rejects_What_Value_Rejects) {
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
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        try {
            Vuro_Processing::Priority_Value(c.text);
            ADD_FAILURE() << "no error";
        } catch (const Ada::Exception& e) {
            EXPECT_EQ(e.Exception_Name(), "CONSTRAINT_ERROR");
            EXPECT_EQ(e.Exception_Message(), c.message);
        }
    }
}

// ---- Task and package body conversion --------------------------------------

TEST(Package_Body_Conversion, Worked_Example_Byte_For_Byte) {
    Scratch::Directory dir(Fixture_Entries("sensors"));
    const std::string original_body = dir.Read("sensors.adb");
    const std::string original_spec = dir.Read("sensors.ads");

    Scratch::Result run = Scratch::Run_Pravik(dir);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, Expected("sensors", "stdout"));
    EXPECT_EQ(dir.Read("sensors.adb"), Expected("sensors", "sensors.adb"));
    EXPECT_EQ(dir.Read("sensors.ads"), Expected("sensors", "sensors.ads"));
    EXPECT_EQ(dir.Read("sensors.adb.orig"), original_body);
    EXPECT_EQ(dir.Read("sensors.ads.orig"), original_spec);
}

// Each fixture's converted files compile, and the generated lines that show a
// behaviour of the conversion are there.
TEST(Package_Body_Conversion, Converted_Fixtures_Compile) {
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
             "      (Inner_Init'Access, Inner_Body'Access,  2);",
             "      (Hidden_Init'Access, Hidden_Body'Access,  3);",
             "      (Local_Init'Access, Local_Body'Access,  4);",
             // The outer task takes the inner one's objects too.
             "   Outer_Depth : Natural := 0;",
             "   Outer_Level : Natural := 0;",
             "   Inner_Level : Natural := 0;",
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
             // A renaming of the task's objects is repeated after their
             // renamings; it has no package-level copy.
             "      First : Integer renames Table (1);",
             "      Step : Integer renames Keeper_Step;",
             "   W\xe4" "chter_Z\xe4" "hler : Natural := 0;",
             "      Z\xe4" "hler : Natural renames W\xe4" "chter_Z\xe4" "hler;",
             "   W\xe4" "chter : Kivo_Dispatching_Stack_Sharing.One_Shot_Task",
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        Scratch::Directory dir(Fixture_Entries(c.fixture));
        Scratch::Result run = Scratch::Run_Pravik(dir);
        EXPECT_EQ(run.Status, 0);
        EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
        const std::string converted = dir.Read(c.file);
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(Has_Line(converted, line)) << line << "\nin:\n" << converted;
        }
        EXPECT_EQ(Compile_Errors(dir), "");
    }
}

TEST(Package_Body_Conversion, Loop_Forms_Split_The_Task) {
    Scratch::Directory dir(Fixture_Entries("tasks"));
    ASSERT_EQ(Scratch::Run_Pravik(dir).Status, 0);
    const std::string text = dir.Read("controller.adb");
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
    EXPECT_EQ(text.find("Log.Stop"), std::string::npos);
}

TEST(Package_Body_Conversion, Faulty_Priorities_Stop_The_Run) {
    const struct {
        const char* aspect;
        const char* report;
    } cases[] = {
        {"with Priority => Default_Prio", "raised CONSTRAINT_ERROR : bad input for 'Value: \"Default_Prio\""},
        {"with Priority => -1", "raised CONSTRAINT_ERROR : range check failed"},
        {"with Priority => 5 + 1", "raised CONSTRAINT_ERROR : bad input for 'Value: \"5 + 1\""},
        {"with Priority", "raised CONSTRAINT_ERROR : bad input for 'Value: \"\""},
        // A faulty association raises even when a later one is correct.
        {"with Priority => X, Priority => 3", "raised CONSTRAINT_ERROR : bad input for 'Value: \"X\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        Scratch::Directory dir({
            Scratch::File("p.ads", std::string("package P is\n   task W ") + c.aspect + ";\nend P;\n"),
            Scratch::File("p.adb",
                          "package body P is\n   task body W is\n   begin\n      loop\n         null;\n"
                          "      end loop;\n   end W;\nend P;\n"),
        });
        Scratch::Result run = Scratch::Run_Pravik(dir);
        EXPECT_EQ(run.Out, "Processing file: p.adb\n  - Processing task W\n" + std::string(c.report) +
                               "\n\n");
        // Both procedures are written, the object is not.
        EXPECT_NE(dir.Read("p.adb").find("end W_Body;"), std::string::npos);
        EXPECT_EQ(dir.Read("p.adb").find("One_Shot_Task"), std::string::npos);
    }
}

TEST(Package_Body_Conversion, Unit_Without_Package_Body_Is_Refused_Untouched) {
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"p-w.adb", "separate (P)\ntask body W is\nbegin\n   loop\n      null;\n   end loop;\nend W;\n"},
        {"main.adb",
         "procedure Main is\n   task W;\n   task body W is\n   begin\n      null;\n   end W;\n"
         "begin\n   null;\nend Main;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Scratch::Directory dir({Scratch::File(c.file, c.text)});
        Scratch::Result run = Scratch::Run_Pravik(dir);
        EXPECT_EQ(run.Out, "Processing file: " + std::string(c.file) +
                               "\nraised PROGRAM_ERROR : File " + c.file +
                               " holds no package body to convert its tasks into\n\n");
        EXPECT_EQ(dir.List(), std::vector<std::string>{c.file});
        EXPECT_EQ(dir.Read(c.file), c.text);
    }
}

// A directory in the way of the backup makes the rename fail, also for root.
TEST(Conversions, Refused_Backup_Leaves_The_Source_Untouched) {
    const std::string gpr = "project M is\n   for Main use (\"m.adb\");\nend M;\n";
    const std::string body = "package body P is\n   task body W is\n   begin\n      null;\n   end W;\nend P;\n";
    const std::string spec = "package P is\n   task W;\nend P;\n";
    const std::string main = "procedure M is\nbegin\n   null;\nend M;\n";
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
         "Processing file: p.ads\n  - Processing task W\n"},
        {"main procedure",
         {Scratch::File("m.gpr", gpr), Scratch::File("m.adb", main), Scratch::Dir("m.adb.orig")},
         {"m.gpr"}, "m.adb", main.c_str(),
         "Processing file: m.adb\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch::Directory dir(c.entries);
        const std::vector<std::string> before = dir.List();
        Scratch::Result run = Scratch::Run_Pravik(dir, c.arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, std::string(c.output) + "raised STORAGE_ERROR : File cannot be backed up\n\n");
        EXPECT_EQ(dir.Read(c.file), c.content);
        EXPECT_EQ(dir.List(), before);
    }
}

// The body comes first in the source list, so the lookup parses the spec from
// disk and prints its diagnostics while the task is being converted; the
// spec's own rewriting then fails on the same syntax error.
TEST(Package_Body_Conversion, Priority_Lookup_Reads_The_Spec_Through_The_Context) {
    Scratch::Directory dir(Fixture_Entries("spec_error"));
    const std::string spec = dir.Read("radio.ads");
    Scratch::Result run = Scratch::Run_Pravik(dir);
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 6u) << run.Out;
    EXPECT_EQ(lines[0], "Processing file: radio.adb");
    EXPECT_EQ(lines[1], "  - Processing task Receiver");
    EXPECT_EQ(lines[2], "   ...   but we got diagnostics:");
    EXPECT_EQ(lines[3], "   4:4: Missing ';'");  // at the token where the ';' was expected
    const std::string tail = run.Out.substr(run.Out.find("Processing file: radio.ads"));
    EXPECT_TRUE(tail.ends_with("  - Processing task Receiver\n"
                               "raised PROGRAM_ERROR : Error during rewriting context...\n\n"))
        << tail;
    // The priority still came from the declaration the parser recovered.
    EXPECT_TRUE(Has_Line(dir.Read("radio.adb"), "      (Receiver_Init'Access, Receiver_Body'Access,  6);"));
    // The faulty spec and its backup path stay untouched.
    EXPECT_EQ(dir.Read("radio.ads"), spec);
    EXPECT_FALSE(dir.Exists("radio.ads.orig"));
}

// ---- Specification rewriting -------------------------------------------------

TEST(Package_Spec_Rewriting, Removes_Only_Single_Task_Declarations) {
    const struct {
        const char* name;
        const char* file;
        std::string input;
        std::string output;
        const char* announced;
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
        {"body with a separate task body", "p.adb",
         "package body P is\n   task T;\n   task body T is separate;\nend P;\n",
         "package body P is\n   task body T is separate;\nend P;\n\n", "T"},
        {"trailing blanks and no final line end", "p.ads",
         "package P is   \n   task A;\n   X : Integer;   \nend P;",
         "package P is\n   X : Integer;\nend P;\n", "A"},
        // The new text keeps the syntax error, so the rewriting cannot be
        // applied: the file and its backup path stay untouched.
        {"syntax error beside the task", "p.ads",
         "package P is\n   task A;\n   X : Integer\nend P;\n", "", "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch::Directory dir({Scratch::File(c.file, c.input)});
        Scratch::Result run = Scratch::Run_Pravik(dir);
        std::string expected_out = "Processing file: " + std::string(c.file) + "\n";
        std::istringstream names(c.announced);
        for (std::string name; names >> name;) expected_out += "  - Processing task " + name + "\n";
        if (c.output.empty()) {
            EXPECT_EQ(run.Out.substr(run.Out.find("  - Processing")),
                      expected_out.substr(expected_out.find("  - Processing")) +
                          "raised PROGRAM_ERROR : Error during rewriting context...\n\n");
            EXPECT_EQ(dir.Read(c.file), c.input);
            EXPECT_FALSE(dir.Exists(std::string(c.file) + ".orig"));
            continue;
        }
        EXPECT_EQ(run.Out, expected_out + "\nDone.\n");
        EXPECT_EQ(dir.Read(c.file), c.output);
        EXPECT_EQ(dir.Read(std::string(c.file) + ".orig"), c.input);
    }
}

// ---- Main procedure ------------------------------------------------------------

TEST(Main_Procedure_Conversion, Worked_Example_Byte_For_Byte) {
    Scratch::Directory dir(Fixture_Entries("blink"));
    const std::string original = dir.Read("blink.adb");
    Scratch::Result run = Scratch::Run_Pravik(dir, {"blink.gpr"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, Expected("blink", "stdout"));
    for (const char* file : {"blink.adb", "main_task_blink.adb", "main_task_blink.ads"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(dir.Read(file), Expected("blink", file));
    }
    EXPECT_EQ(dir.Read("blink.adb.orig"), original);
    EXPECT_EQ(Compile_Errors(dir), "");
}

TEST(Main_Procedure_Conversion, Whole_Program_In_One_Run) {
    const std::vector<Scratch::Entry> entries = Fixture_Entries("program");
    Scratch::Directory dir(entries);
    Scratch::Result run = Scratch::Run_Pravik(dir, {"app.gpr"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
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
    for (const Scratch::Entry& entry : entries) {
        SCOPED_TRACE(entry.Path);
        const bool rewritten = entry.Path != "app.gpr" && !entry.Path.starts_with("util.");
        EXPECT_EQ(dir.Exists(entry.Path + ".orig"), rewritten);
        if (rewritten) {
            EXPECT_EQ(dir.Read(entry.Path + ".orig"), entry.Content);
        }
    }
    EXPECT_TRUE(Has_Line(dir.Read("pumps.adb"), "      (Intake_Init'Access, Intake_Body'Access,  12);"));
    EXPECT_TRUE(Has_Line(dir.Read("main_task_app.adb"), "      (App_Init'Access, App_Body'Access,  1);"));
    EXPECT_EQ(Compile_Errors(dir), "");
}

TEST(Main_Procedure_Conversion, Main_Forms) {
    const std::string project = "project M is\n   for Main use (\"blink.adb\");\nend M;\n";
    const struct {
        const char* name;
        std::vector<Scratch::Entry> entries;
        const char* main;        // the main source, relative
        const char* package;     // the new package's body file
        std::vector<std::string> main_lines;     // expected in the reduced main
        std::vector<std::string> package_lines;  // expected in the package body
        std::vector<std::string> absent;         // in neither
        bool compiles;
    } cases[] = {
        {"kept and dropped pragmas",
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
          "pragma Ravenscar;\npragma Profile (Ravenscar);\n\nwith Main_Task_Blink;\n\n"
          "procedure Blink is\nbegin\n   null;\nend Blink;\n"},
         {"pragma profile (Ravenscar);", "pragma Ada_2012;", "with Leds;",
          "   procedure Blink_Init is\n   begin\n      null;\n   end Blink_Init;",
          // A pragma of the main loop is copied like its statements.
          "   procedure Blink_Body is\n   begin\n      pragma Assert (True);\n      Leds.Toggle;\n   end Blink_Body;"},
         {},
         true},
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
         {},
         true},
        {"statements after the loop and a task inside",
         {Scratch::File("m.gpr", project),
          Scratch::File("blink.adb",
                        "with Leds;\nprocedure Blink is\n   task Helper;\n   task body Helper is\n   begin\n"
                        "      null;\n   end Helper;\nbegin\n   loop\n      Leds.Toggle;\n   end loop;\n"
                        "   Leds.Init;\nexception\n   when others => Leds.Init;\nend Blink;\n")},
         "blink.adb", "main_task_blink.adb",
         {},
         {"   task Helper;", "   task body Helper is\n      begin\n         null;\n      end Helper;"},
         {"Leds.Init"},
         true},
        {"main in a subdirectory",
         {Scratch::File("m.gpr", "project M is\n   for Source_Dirs use (\"src\");\n"
                                 "   for Main use (\"blink.adb\");\nend M;\n"),
          Scratch::File("src/blink.adb", "procedure Blink is\nbegin\n   null;\nend Blink;\n")},
         "src/blink.adb", "main_task_blink.adb",
         {"with Main_Task_Blink;"},
         {"package body Main_Task_Blink is"},
         {},
         true},
        {"package files overwritten",
         {Scratch::File("m.gpr", project),
          Scratch::File("blink.adb", "procedure Blink is\nbegin\n   null;\nend Blink;\n"),
          Scratch::File("main_task_blink.adb", "old body\n"), Scratch::File("main_task_blink.ads", "old spec\n")},
         "blink.adb", "main_task_blink.adb",
         {},
         {"package body Main_Task_Blink is"},
         {"old body", "old spec"},
         true},
        {"x.adb.adb naming",
         {Scratch::File("m.gpr", "project M is\n   for Main use (\"x.adb.adb\");\n   package Naming is\n"
                                 "      for Body (\"X\") use \"x.adb.adb\";\n   end Naming;\nend M;\n"),
          Scratch::File("x.adb.adb", "procedure X is\nbegin\n   null;\nend X;\n")},
         "x.adb.adb", "main_task_x.adb.adb",
         {"with Main_Task_X;"},
         {"package body Main_Task_X is"},
         {},
         false},
        {"bare end takes the specification's name, a dotted one",
         {Scratch::File("m.gpr", "project M is\n   for Main use (\"p-run.adb\");\nend M;\n"),
          Scratch::File("p.ads", "package P is\nend P;\n"),
          Scratch::File("p-run.adb", "procedure P.Run is\nbegin\n   loop\n      null;\n   end loop;\nend;\n")},
         "p-run.adb", "main_task_p-run.adb",
         {"with Main_Task_P_Run;", "procedure P.Run is", "end P.Run;"},
         {"package body Main_Task_P_Run is", "   procedure P_Run_Init;",
          "   Task_P_Run : Kivo_Dispatching_Stack_Sharing.One_Shot_Task"},
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch::Directory dir(c.entries);
        const std::string gpr = c.entries.front().Path;
        Scratch::Result run = Scratch::Run_Pravik(dir, {gpr});
        EXPECT_EQ(run.Status, 0);
        EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
        EXPECT_TRUE(dir.Exists(std::string(c.main) + ".orig"));
        const std::string main_text = dir.Read(c.main);
        const std::string package_text = dir.Read(c.package);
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
        for (const std::string& text : c.absent) {
            EXPECT_EQ(main_text.find(text), std::string::npos) << text;
            EXPECT_EQ(package_text.find(text), std::string::npos) << text;
            EXPECT_EQ(dir.Read(spec_file).find(text), std::string::npos) << text;
        }
        if (c.compiles) {
            EXPECT_EQ(Compile_Errors(dir), "");
        }
    }
}

TEST(Main_Procedure_Conversion, Main_Without_Body_Is_Refused_Untouched) {
    const std::string text = "procedure Blink;\n";
    Scratch::Directory dir({Scratch::File("m.gpr", "project M is\n   for Main use (\"blink.ads\");\nend M;\n"),
                            Scratch::File("blink.ads", text)});
    Scratch::Result run = Scratch::Run_Pravik(dir, {"m.gpr"});
    EXPECT_EQ(run.Out, "Processing file: blink.ads\n"
                       "raised PROGRAM_ERROR : File blink.ads holds no subprogram body to convert\n\n");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"blink.ads", "m.gpr"}));
}
