// Converted code means what the original meant, or the unit is refused: the
// built pravik runs on small programs; what it converts compiles with GNAT,
// and what it refuses is left byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gnat_check.hpp"
#include "scratch.hpp"

namespace {

using Gnat_Check::Compile_Errors;
using Scratch::Snapshot;

// A package Sensors whose task Sampler declares Next (line 5 of the body),
// with one more declaration in the specification (line 3), in the body
// (line 2) and in the task (line 4).
std::vector<Scratch::Entry> Sensors(const std::string& spec_decl, const std::string& body_decl,
                                    const std::string& task_decl = "Step : constant := 1;") {
    return {
        Scratch::File("sensors.ads", "package Sensors is\n   task Sampler;\n   " + spec_decl +
                                         "\n   procedure Reset;\nend Sensors;\n"),
        Scratch::File("sensors.adb", "package body Sensors is\n   " + body_decl +
                                         "\n   task body Sampler is\n      " + task_decl +
                                         "\n      Next : Natural := 0;\n   begin\n      loop\n"
                                         "         Next := Next + 1;\n      end loop;\n   end Sampler;\n"
                                         "   procedure Reset is null;\nend Sensors;\n"),
    };
}

// A package P whose task W is declared as Declaration gives it.
std::vector<Scratch::Entry> Task_W(const std::string& declaration, const std::string& context = "") {
    return {
        Scratch::File("p.ads", context + "package P is\n   task W" + declaration + ";\nend P;\n"),
        Scratch::File("p.adb", "package body P is\n   task body W is\n   begin\n      loop\n         null;\n"
                               "      end loop;\n   end W;\nend P;\n"),
    };
}

// A main procedure Blink declaring Declaration, named by the project.
std::vector<Scratch::Entry> Blink(const std::string& declaration) {
    return {
        Scratch::File("m.gpr", "project M is\n   for Main use (\"blink.adb\");\nend M;\n"),
        Scratch::File("blink.adb", "procedure Blink is\n   " + declaration +
                                       "\nbegin\n   loop\n      null;\n   end loop;\nend Blink;\n"),
    };
}

// A main procedure Blink named by the project, its statements as given.
std::vector<Scratch::Entry> Blink_Doing(const std::string& statements, const std::string& declarations = "") {
    return {
        Scratch::File("m.gpr", "project M is\n   for Main use (\"blink.adb\");\nend M;\n"),
        Scratch::File("blink.adb", "procedure Blink is\n   Count : Natural := 0;\n" + declarations + "begin\n" +
                                       statements + "end Blink;\n"),
    };
}

// The statements of a main that stops after three passes of its loop: the
// return at line 4 of them.
const std::string Three_Passes =
    "   loop\n      Count := Count + 1;\n      if Count = 3 then\n         return;\n      end if;\n"
    "   end loop;\n";

// A specification that an earlier run rewrote, its backup beside it: the
// backup holds W's declaration with priority 7.
std::vector<Scratch::Entry> Rewritten_Spec_Of_W(const std::string& spec) {
    // P.ads holds Spec as it is now; p.ads.orig plays the part of the original that an earlier run
    // left behind, and the body is Task_W's, so W's priority 7 can come only from the backup. The
    // cases expect 7 when Spec is exactly the conversion of that backup, and 0 when it differs,
    // even by a single line end or one added declaration.
    return {Scratch::File("p.ads", spec),
            Scratch::File("p.ads.orig", "package P is\n   task W with Priority => 7;\nend P;\n"),
            Task_W("").back()};
}

// A task declaration of Sampler (line 4 of the body) whose first line, as
// written at its indentation of 6, is Length characters long.
std::string Long_Line(const std::string& start, size_t length, const std::string& end) {
    // The filler of 'c' is as long as it takes for six blanks, Start, filler and End to add up to
    // Length, so Length must be at least 6 plus both sizes. With the string literal's Start (27
    // characters up to its opening quote), an End of 2 and Length 32,765, the filler holds 32,730.
    // Converted, the line loses its six blanks and gains "Sampler_", eight characters: 32,765
    // becomes 32,767, past GNAT's 32,765, while 32,763 becomes exactly 32,765.
    return start + std::string(length - 6 - start.size() - end.size(), 'c') + end;
}

// The tail shared by the refusals of tasks not declared directly in a package body; each such case
// puts the task and what holds it in front, as in "Task Driver stands in package Servo".
const std::string Nested = ": only tasks declared directly in a package body are converted";

// Lines joined, each after Indent blanks.
std::string Indented(const std::vector<std::string>& lines, int indent) {
    // Each element becomes one file line, Indent blanks ahead and a line end after, so an empty
    // list adds nothing and every list shifts the lines after it by its size.
    std::string text;
    for (const std::string& line : lines) text += std::string(indent, ' ') + line + "\n";
    return text;
}

// A package P whose task T (line 4 of the body, after one line of
// Body_Decls) declares Task_Decls and runs Init before its main loop and
// Loop inside it.
std::vector<Scratch::Entry> Task_T(const std::vector<std::string>& task_decls, const std::vector<std::string>& loop,
                                   const std::vector<std::string>& body_decls = {"Word : Integer := 8;"},
                                   const std::vector<std::string>& init = {}) {
    return {
        Scratch::File("p.ads", "package P is\n   task T;\nend P;\n"),
        Scratch::File("p.adb", "with Ada.Text_IO;\npackage body P is\n" + Indented(body_decls, 3) + "   task body T is\n" +
                                   Indented(task_decls, 6) + "   begin\n" + Indented(init, 6) + "      loop\n" +
                                   Indented(loop, 9) + "      end loop;\n   end T;\nend P;\n"),
    };
}

std::string Not_Converted(const std::string& declaration, int line, int named_at) {
    return declaration + ", line " + std::to_string(line) + ") is not converted: line " + std::to_string(named_at) +
           " names it; move it out of the task, into the package body";
}

}  // namespace

// Each case builds its own scratch tree and runs the built pravik over it. A refused case must end
// the run with status 1 and the expected report and leave the tree as it was; a converted one must
// hold every expected line and none of the absent texts, compile with GNAT, and come through a
// second run unchanged.
TEST(Conversions, Mean_What_The_Original_Meant_Or_Refuse_The_Unit) {
    // Members after refusal have defaults, so a case gives only what it tests: a converted one its
    // name, entries, an empty refusal and its lines; a refused one its report and, in every
    // refused case here, true for original_compiles, with raised given only when the exception is
    // not PROGRAM_ERROR.
    const struct {
        // Attached by SCOPED_TRACE to every failure of the case.
        const char* name;
        // The tree's files and links, paths relative to the scratch root; a case with m.gpr among
        // them is run on that project.
        std::vector<Scratch::Entry> entries;
        // The report that ends the run; empty when the program converts.
        std::string refusal;
        // Converted: lines of a file that must be there, and texts that must not.
        std::vector<std::pair<std::string, std::string>> lines = {};
        // Absent texts are sought anywhere in the file, not as whole lines, so a text can pin down
        // indentation by starting with a line end, as a line end, six blanks and "return;" does
        // for a return written at six blanks and no deeper.
        std::vector<std::pair<std::string, std::string>> absent = {};
        // Refused: the original compiles, so only the conversion would break it.
        bool original_compiles = false;
        // The exception in the report's last line, written before " : " and the refusal; the task
        // type declared in the specification is the one case here that gives
        // PRAVIK.FEATURE_NOT_IMPLEMENTED, and it is compared as a plain string, dot included.
        const char* raised = "PROGRAM_ERROR";
    } cases[] = {
        // ---- Tasks whose container would be dropped
        {"a task in a nested package",
         {Scratch::File("probe.ads", "package Probe is\n   procedure Start;\nend Probe;\n"),
          Scratch::File("probe.adb",
                        "package body Probe is\n   package Servo is\n      procedure Go;\n   end Servo;\n"
                        "   package body Servo is\n      task Driver;\n      task body Driver is\n      begin\n"
                        "         loop\n            null;\n         end loop;\n      end Driver;\n"
                        "      procedure Go is null;\n   end Servo;\n   task Sampler;\n   task body Sampler is\n"
                        "   begin\n      loop\n         Servo.Go;\n      end loop;\n   end Sampler;\n"
                        "   procedure Start is null;\nend Probe;\n")},
         "Task Driver stands in package Servo" + Nested, {}, {}, true},
        {"a task in a procedure",
         {Scratch::File("pump.ads", "package Pump is\n   task Motor;\n   procedure Run;\nend Pump;\n"),
          Scratch::File("pump.adb",
                        "package body Pump is\n   procedure Run is\n      task Helper;\n      task body Helper is\n"
                        "      begin\n         null;\n      end Helper;\n   begin\n      null;\n   end Run;\n"
                        "   task body Motor is\n   begin\n      loop\n         Run;\n      end loop;\n"
                        "   end Motor;\nend Pump;\n")},
         "Task Helper stands in procedure Run" + Nested, {}, {}, true},
        {"a task in a block of the package's statements",
         {Scratch::File("pump.ads", "package Pump is\n   task Motor;\nend Pump;\n"),
          Scratch::File("pump.adb",
                        "package body Pump is\n   task body Motor is\n   begin\n      loop\n         null;\n"
                        "      end loop;\n   end Motor;\nbegin\n   declare\n      task Helper;\n"
                        "      task body Helper is\n      begin\n         null;\n      end Helper;\n   begin\n"
                        "      null;\n   end;\nend Pump;\n")},
         "Task Helper stands in a block at line 9" + Nested, {}, {}, true},
        {"a task in another task",
         {Scratch::File("pump.ads", "package Pump is\n   task Outer;\nend Pump;\n"),
          Scratch::File("pump.adb",
                        "package body Pump is\n   task body Outer is\n      task Inner;\n      task body Inner is\n"
                        "      begin\n         null;\n      end Inner;\n   begin\n      loop\n         null;\n"
                        "      end loop;\n   end Outer;\nend Pump;\n")},
         "Task Inner stands in task Outer" + Nested, {}, {}, true},
        {"a task of a nested package declared in the specification",
         {Scratch::File("p.ads", "package P is\n   package N is\n      task A;\n   end N;\n   task B;\nend P;\n"),
          Scratch::File("p.adb",
                        "package body P is\n   package body N is\n      task body A is\n      begin\n"
                        "         null;\n      end A;\n   end N;\n   task body B is\n   begin\n      null;\n"
                        "   end B;\nend P;\n")},
         "Task A stands in package N" + Nested, {}, {}, true},

        // ---- Generated names that the program declares already
        {"a copied declaration against the body", Sensors("X : Natural;", "Sampler_Next : Natural := 0;"),
         "Sampler_Next (task Sampler's Next, line 5) conflicts with the declaration at sensors.adb:2", {}, {}, true},
        {"a copied declaration against the specification", Sensors("Sampler_Next : Natural;", "X : Natural := 0;"),
         "Sampler_Next (task Sampler's Next, line 5) conflicts with the declaration at sensors.ads:3", {}, {}, true},
        {"the initialisation procedure against the specification, in another letter case",
         Sensors("SAMPLER_INIT : Boolean := False;", "X : Natural := 0;"),
         "Sampler_Init (the initialisation procedure of task Sampler, line 3) conflicts with the declaration at "
         "sensors.ads:3", {}, {}, true},
        {"the initialisation procedure against an enumeration literal",
         Sensors("type Mode is (Idle, Sampler_Init);", "X : Natural := 0;"),
         "Sampler_Init (the initialisation procedure of task Sampler, line 3) conflicts with the declaration at "
         "sensors.ads:3", {}, {}, true},
        {"the body procedure against the body", Sensors("X : Natural;", "procedure Sampler_Body is null;"),
         "Sampler_Body (the body procedure of task Sampler, line 3) conflicts with the declaration at sensors.adb:2",
         {}, {}, true},
        {"the body procedure against another task's object",
         Sensors("task Sampler_Body;", "task body Sampler_Body is begin null; end Sampler_Body;"),
         "Sampler_Body (the body procedure of task Sampler, line 3) conflicts with Sampler_Body (the object of "
         "task Sampler_Body, line 2)", {}, {}, true},
        {"the task object against a copied declaration of another task",
         Sensors("task Sampler_Step;", "task body Sampler_Step is begin null; end Sampler_Step;"),
         "Sampler_Step (task Sampler's Step, line 4) conflicts with Sampler_Step (the object of task Sampler_Step, "
         "line 2)", {}, {}, true},
        {"two copies of one name from nested scopes",
         Sensors("X : Natural;", "Y : Natural := 0;",
                 "procedure Count is Next : Natural := 0; begin Next := 1; end Count;"),
         "Sampler_Next (task Sampler's Next, line 5) conflicts with Sampler_Next (task Sampler's Next, line 4)",
         {}, {}, true},
        // Inside the procedures, the task's own Sampler_Next would be the
        // one that the renaming of Next names.
        {"a copy's name that the task declares before it",
         Sensors("X : Natural;", "Y : Natural := 0;", "Sampler_Next : Natural := 5;"),
         "Sampler_Next (task Sampler's Next, line 5) conflicts with the declaration at sensors.adb:4", {}, {}, true},
        {"the main's initialisation procedure", Blink("Blink_Init : Boolean := False;"),
         "Blink_Init (the initialisation procedure of main procedure Blink, line 1) conflicts with the declaration "
         "at blink.adb:2", {}, {}, true},
        {"the main's task object", Blink("Task_Blink : Integer := 0;"),
         "Task_Blink (the object of main procedure Blink, line 1) conflicts with the declaration at blink.adb:2",
         {}, {}, true},
        {"no collision", Sensors("Limit : constant := 3;", "Sampler_Count : Natural := 0;"), "",
         {{"sensors.adb", "   Sampler_Next : Natural := 0;"}, {"sensors.adb", "   Sampler_Count : Natural := 0;"}}},

        // ---- Priorities as GNAT reads them
        {"priority in lower case", Task_W(" with priority => 5"), "",
         {{"p.adb", "      (W_Init'Access, W_Body'Access,  5);"}}},
        {"PRIORITY in upper case", Task_W(" with PRIORITY => 5"), "",
         {{"p.adb", "      (W_Init'Access, W_Body'Access,  5);"}}},
        {"task named in another letter case",
         {Scratch::File("p.ads", "package P is\n   task w with Priority => 3;\nend P;\n"),
          Task_W("").back()},
         "", {{"p.adb", "      (W_Init'Access, W_Body'Access,  3);"}}},
        {"Interrupt_Priority aspect",
         Task_W(" with Interrupt_Priority => System.Interrupt_Priority'Last", "with System;\n"), "",
         {{"p.adb", "      (W_Init'Access, W_Body'Access, System.Interrupt_Priority'Last);"}}},
        {"Interrupt_Priority pragma",
         Task_W(" is\n      pragma Interrupt_Priority (System.Interrupt_Priority'First);\n   end W", "with System;\n"),
         "", {{"p.adb", "      (W_Init'Access, W_Body'Access, System.Interrupt_Priority'First);"}}},
        // Without argument: the highest, written with System's name, which
        // the body then withs unless the unit does already.
        {"Interrupt_Priority pragma without argument", Task_W(" is\n      pragma INTERRUPT_PRIORITY;\n   end W"), "",
         {{"p.adb", "with System;"},
          {"p.adb", "      (W_Init'Access, W_Body'Access, System.Interrupt_Priority'Last);"}}},
        {"Interrupt_Priority pragma without argument, System withed",
         Task_W(" is\n      pragma Interrupt_Priority;\n   end W", "with System;\n"), "",
         {{"p.adb", "      (W_Init'Access, W_Body'Access, System.Interrupt_Priority'Last);"}},
         {{"p.adb", "with System;"}}},
        {"Interrupt_Priority pragma in the main", Blink("pragma Interrupt_Priority;"), "",
         {{"main_task_blink.adb", "with System;"},
          {"main_task_blink.adb", "      (Blink_Init'Access, Blink_Body'Access, System.Interrupt_Priority'Last);"}},
         {{"main_task_blink.adb", "pragma Interrupt_Priority"}}},

        // The main's separate declaration is where Ada puts its aspect.
        {"the main's priority on its separate declaration",
         {Blink("X : Integer := 0;").front(), Scratch::File("blink.ads", "procedure Blink with Priority => 5;\n"),
          Blink("X : Integer := 0;").back()},
         "", {{"main_task_blink.adb", "      (Blink_Init'Access, Blink_Body'Access,  5);"}}},
        {"the main's separate declaration in another source directory",
         {Scratch::File("m.gpr", "project M is\n   for Source_Dirs use (\"src\", \"include\");\n"
                                 "   for Main use (\"blink.adb\");\nend M;\n"),
          Scratch::File("include/blink.ads", "procedure Blink with Priority => 4;\n"),
          Scratch::File("src/blink.adb", Blink("X : Integer := 0;").back().Content)},
         "", {{"src/main_task_blink.adb", "      (Blink_Init'Access, Blink_Body'Access,  4);"}}},

        // ---- Backups that the priority lookup reads
        // The specification is what converting its backup gives, pragma
        // Elaborate_Body and the writer's last line included.
        {"a specification rewritten by an earlier run",
         Rewritten_Spec_Of_W("package P is\n   pragma Elaborate_Body;\nend P;\n\n"), "",
         {{"p.adb", "      (W_Init'Access, W_Body'Access,  7);"}}},
        // Any other backup (an editor's, "patch -b") is not the program's.
        {"a specification that differs from its backup's conversion by a line end",
         Rewritten_Spec_Of_W("package P is\n   pragma Elaborate_Body;\nend P;\n"), "",
         {{"p.adb", "      (W_Init'Access, W_Body'Access,  0);"}}},
        {"a specification edited since its backup",
         Rewritten_Spec_Of_W("package P is\n   pragma Elaborate_Body;\n   Limit : Integer := 3;\nend P;\n\n"), "",
         {{"p.adb", "      (W_Init'Access, W_Body'Access,  0);"}}},

        // ---- Tasks that would be left half converted
        {"a task type declared in the specification, its body in the body file",
         {Scratch::File("p.ads", "package P is\n   task type Worker;\n   W : Worker;\nend P;\n"),
          Scratch::File("p.adb", "package body P is\n   task body Worker is\n   begin\n      null;\n"
                                 "   end Worker;\nend P;\n")},
         "Task types not supported in this tool version", {}, {}, true, "PRAVIK.FEATURE_NOT_IMPLEMENTED"},
        // The subunit lies outside the project's sources.
        {"a task body stub",
         {Scratch::File("m.gpr", "project M is\n   for Source_Dirs use (\".\");\nend M;\n"),
          Scratch::File("p.ads", "package P is\n   task Tone;\nend P;\n"),
          Scratch::File("p.adb", "package body P is\n   Level : Integer := 0;\n   task body Tone is separate;\n"
                                 "end P;\n"),
          Scratch::File("subunits/p-tone.adb", "separate (P)\ntask body Tone is\nbegin\n   loop\n"
                                               "      Level := Level + 1;\n   end loop;\nend Tone;\n")},
         "Task body Tone is separate (p.adb:3): task bodies in subunits are not converted", {}, {}, true},
        // Converted, the return would end one pass of the body procedure,
        // which the kernel runs again: the main would never stop.
        {"the main's return in its loop", Blink_Doing(Three_Passes),
         "Main procedure Blink returns at blink.adb:7: converted, the return would end one pass, and the kernel "
         "would run the next", {}, {}, true},
        {"the main's return in a block before its loop",
         Blink_Doing("   begin\n      if Count > 0 then\n         return;\n      end if;\n   end;\n" + Three_Passes),
         "Main procedure Blink returns at blink.adb:6: converted, the return would end one pass, and the kernel "
         "would run the next", {}, {}, true},
        {"the main's extended return",
         {Blink("X : Integer := 0;").front(),
          Scratch::File("blink.adb", "function Blink return Integer is\nbegin\n   case 1 is\n      when others =>\n"
                                     "         return Status : Integer := 0 do\n            Status := 1;\n"
                                     "         end return;\n   end case;\nend Blink;\n")},
         "Main procedure Blink returns at blink.adb:5: converted, the return would end one pass, and the kernel "
         "would run the next", {}, {}, true},
        // The returns of nested subprograms, and one after the main loop,
        // which no procedure takes, stay as they are.
        {"returns that are not the main's",
         Blink_Doing("   declare\n      procedure Reset is\n      begin\n         return;\n      end Reset;\n"
                     "   begin\n      Reset;\n   end;\n   loop\n      Step;\n   end loop;\n   return;\n",
                     "   function Next return Natural is (Count + 1);\n   procedure Step is\n   begin\n"
                     "      if Count > 9 then\n         return;\n      end if;\n      Count := Next;\n"
                     "   end Step;\n"),
         "", {{"main_task_blink.adb", "            return;"}, {"main_task_blink.adb", "               return;"}},
         {{"main_task_blink.adb", "\n      return;"}}},
        {"the main's kept pragmas in any letter case",
         {Blink("X : Integer := 0;").front(),
          Scratch::File("blink.adb", "pragma profile (Ravenscar);\npragma LOCKING_POLICY (Ceiling_Locking);\n"
                                     "pragma Ada_2012;\n" + Blink("X : Integer := 0;").back().Content)},
         "",
         {{"blink.adb", "pragma profile (Ravenscar);"}, {"blink.adb", "pragma LOCKING_POLICY (Ceiling_Locking);"}},
         {{"blink.adb", "Ada_2012"}}},

        // ---- A task's renamings: elaborated once, at package level
        {"a renaming of an element that the task's object selects",
         Task_T({"I : Positive := 1;", "Cell : Integer renames Table (I);"}, {"Cell := Cell + 1;", "I := I mod 3 + 1;"},
                {"Table : array (1 .. 3) of Integer := (10, 20, 30);"}),
         "",
         {{"p.adb", "   T_Cell : Integer renames Table (T_I);"}, {"p.adb", "      Cell : Integer renames T_Cell;"}},
         {{"p.adb", "Cell : Integer renames Table (I);"}}},
        {"a renaming of a function's result",
         Task_T({"Seed : Integer renames Next_Seed;"}, {"Word := Seed;"},
                {"Word : Integer := 0; function Next_Seed return Integer is (7);"}),
         "", {{"p.adb", "   T_Seed : Integer renames Next_Seed;"}, {"p.adb", "      Seed : Integer renames T_Seed;"}}},
        {"a renaming named by a later object",
         Task_T({"First : Integer renames Table (1);", "Sum : Integer := First;"}, {"Sum := Sum + First;"},
                {"Table : array (1 .. 3) of Integer := (10, 20, 30);"}),
         "", {{"p.adb", "   T_Sum : Integer := T_First;"}}},
        {"a renaming of an access object",
         Task_T({"Target : aliased Integer := 0;", "Ref : access Integer := Target'Access;",
                 "Alias : access Integer renames Ref;"},
                {"Alias.all := Alias.all + 1;"}),
         "", {{"p.adb", "   T_Alias : access Integer renames T_Ref;"}, {"p.adb", "      Alias : access Integer renames T_Alias;"}}},

        // ---- Representation items of a task's objects go with them
        {"an address clause and pragma Import",
         Task_T({"Copy : Integer;", "for Copy'Address use Word'Address;", "pragma Import (Ada, Copy);"},
                {"Word := Copy + 1;"}),
         "", {{"p.adb", "   T_Copy : Integer;"}, {"p.adb", "   for T_Copy'Address use Word'Address;"},
              {"p.adb", "   pragma Import (Ada, T_Copy);"}}},
        {"pragmas of sharing, in letter case of their own",
         Task_T({"Flag : Boolean := False;", "pragma VOLATILE (Flag);", "Counts : array (1 .. 4) of Integer;",
                 "pragma Atomic_Components (Counts);", "Shared : Integer := 0;", "pragma Atomic (Shared);",
                 "Alone : Character := ' ';", "pragma Independent (Alone);"},
                {"Flag := not Flag;", "Shared := Shared + Counts (1);", "Alone := 'x';"}),
         "", {{"p.adb", "   pragma VOLATILE (T_Flag);"}, {"p.adb", "   pragma Atomic_Components (T_Counts_Type);"},
              {"p.adb", "   pragma Atomic (T_Shared);"}, {"p.adb", "   pragma Independent (T_Alone);"}}},
        {"attribute definition clauses naming the task's number and an earlier object",
         Task_T({"Bits : constant := 32;", "Raw : Integer := 0;", "for Raw'Size use Bits;", "for Raw'Alignment use 4;",
                 "Mirror : Integer;", "for Mirror'Address use Raw'Address;", "pragma Import (Ada, Mirror);"},
                {"Raw := Mirror + 1;"}),
         "", {{"p.adb", "   for T_Raw'Size use T_Bits;"}, {"p.adb", "   for T_Raw'Alignment use 4;"},
              {"p.adb", "   for T_Mirror'Address use T_Raw'Address;"}}},
        {"pragmas of interfacing",
         Task_T({"Level : Integer := 0;", "pragma Export (C, Level, \"t_level\");", "Mode : Integer := 0;",
                 "pragma Convention (C, Mode);"},
                {"Level := Level + Mode;"}),
         "", {{"p.adb", "   pragma Export (C, T_Level, \"t_level\");"}, {"p.adb", "   pragma Convention (C, T_Mode);"}}},
        // Without an initial value, the tree gives the aspects to the array's
        // anonymous type, which the copy names.
        {"aspects of objects of anonymous array types",
         Task_T({"Flags : array (1 .. 2) of Boolean with Atomic_Components;",
                 "Over : array (1 .. 1) of Integer with Address => Word'Address, Import;",
                 "Counts : array (1 .. 4) of Integer := (others => 0) with Volatile_Components, Alignment => 8;"},
                {"Flags (1) := Flags (2);", "Over (1) := Counts (1);"}),
         "", {{"p.adb", "   type T_Flags_Type is array (1 .. 2) of Boolean with Atomic_Components;"},
              {"p.adb", "   T_Over : T_Over_Type with Address => Word'Address, Import;"},
              {"p.adb", "   type T_Counts_Type is array (1 .. 4) of Integer with Volatile_Components;"},
              {"p.adb", "   T_Counts : T_Counts_Type := (others => 0) with Alignment => 8;"}}},
        {"an address clause of Ada 83", Task_T({"Copy : Integer;", "for Copy use at Word'Address;"}, {"Word := Copy;"}),
         "", {{"p.adb", "   for T_Copy use at Word'Address;"}}},

        // ---- Declarations of a task that the conversion writes nowhere
        // The package's Step would be called in place of the task's.
        {"a procedure of the task with a homograph in the package",
         Task_T({"procedure Step (X : in out Integer) is", "begin", "   X := X + 1;", "end Step;", "V : Integer := 0;"},
                {"Step (V);"}, {"procedure Step (X : in out Integer) is begin X := X + 100; end Step;"}),
         Not_Converted("Step (procedure of task T", 5, 12), {}, {}, true},
        {"an exception of the task raised before its loop",
         Task_T({"Bad : exception;"}, {"null;"}, {"Word : Integer := 8;"}, {"if Word > 9 then", "   raise Bad;", "end if;"}),
         Not_Converted("Bad (exception of task T", 5, 8), {}, {}, true},
        {"a type of the task named by its object",
         Task_T({"type Mode is (Idle, Busy);", "M : Mode := Idle;"}, {"M := Busy;"}),
         Not_Converted("Mode (type of task T", 5, 6), {}, {}, true},
        {"a package instance of the task",
         Task_T({"package Int_IO is new Ada.Text_IO.Integer_IO (Integer);"}, {"Int_IO.Put (Word);"}),
         Not_Converted("Int_IO (package instance of task T", 5, 8), {}, {}, true},
        {"a package of the task in a use clause",
         Task_T({"package Inner is", "   Limit : constant Integer := 3;", "end Inner;", "use Inner;"},
                {"Word := Limit;"}),
         Not_Converted("Inner (package of task T", 5, 8), {}, {}, true},
        {"a function of the task named in another letter case",
         Task_T({"function Next return Integer is (1);"}, {"Word := NEXT;"}),
         Not_Converted("Next (function of task T", 5, 8), {}, {}, true},
        {"a procedure of the task named through the task's name",
         Task_T({"procedure Step is null;"}, {"T.Step;"}), Not_Converted("Step (procedure of task T", 5, 8), {}, {}, true},
        // Copied to package level, the renaming would name no parameter.
        {"a parameter renamed in a subprogram of the task",
         Task_T({"procedure Bump (X : in out Integer) is", "   Y : Integer renames X;", "begin", "   Y := Y + 1;",
                 "end Bump;"},
                {"Bump (Word);"}),
         Not_Converted("X (parameter of task T", 5, 6), {}, {}, true},
        // A parameter's name means nothing outside its subprogram, nor does
        // what the dropped statements after the loop name.
        {"declarations of the task that only dropped code names",
         {Scratch::File("p.ads", "package P is\n   task T;\nend P;\n"),
          Scratch::File("p.adb", "package body P is\n   Value : Integer := 0;\n   task body T is\n"
                                 "      procedure Show (Value : Integer) is null;\n"
                                 "      procedure Finish is null;\n   begin\n      loop\n"
                                 "         Value := Value + 1;\n      end loop;\n"
                                 "      Finish;\n   end T;\nend P;\n")},
         "", {{"p.adb", "      Value := Value + 1;"}}, {{"p.adb", "Finish"}}},
        // Renamed in the procedures, the subprogram's Tmp would hide the
        // package's, which the loop names.
        {"an object of a subprogram of the task, homograph of the package's",
         Task_T({"procedure Helper is", "   Tmp : Integer := 0;", "begin", "   Tmp := Tmp + 1;", "end Helper;"},
                {"Word := Tmp;"}, {"Word, Tmp : Integer := 5;"}),
         "", {{"p.adb", "   T_Tmp : Integer := 0;"}}, {{"p.adb", "renames T_Tmp;"}}},
        {"the task's objects named through the task's name",
         Task_T({"Count : Integer := 0;", "Limit : constant Integer := T.Count + 3;"},
                {"T.Count := P.T.Count + Limit;", "Word := T.Count'Size;"}),
         "", {{"p.adb", "   T_Limit : constant Integer := T_Count + 3;"},
              {"p.adb", "      T_Count := T_Count + Limit;"}, {"p.adb", "      Word := T_Count'Size;"}}},

        // ---- Long lines: never split, refused past GNAT's limit
        // GNAT reads the original's line of 32,765 characters; the prefix of
        // the copy takes it past. Split, the comment's tail would be code.
        {"a comment pushed past the limit",
         Sensors("X : Natural;", "Y : Natural := 0;",
                 Long_Line("Limit : Integer :=  --", 32'765, " 5 +") + "\n      10;"),
         "Line 4 of sensors.adb would be 32767 characters long once converted, longer than GNAT accepts (32765)",
         {}, {}, true},
        {"a string literal pushed past the limit",
         Sensors("X : Natural;", "Y : Natural := 0;", Long_Line("Text : constant String := \"", 32'765, "\";")),
         "Line 4 of sensors.adb would be 32767 characters long once converted, longer than GNAT accepts (32765)",
         {}, {}, true},
        {"a long line within the limit",
         Sensors("X : Natural;", "Y : Natural := 0;", Long_Line("Text : constant String := \"", 32'763, "\";")),
         // Written whole, without the indentation that would take it past.
         "", {{"sensors.adb", "Sampler_" + Long_Line("Text : constant String := \"", 32'763, "\";")}}},
    };
    for (const auto& c : cases) {
        // Every expectation below fails with the case's name attached, since all cases share this
        // one test and each goes on after a failed EXPECT.
        SCOPED_TRACE(c.name);
        // A fresh root for each case, removed with all it holds at the end of the iteration, so
        // backups and converted files from one case never reach the next.
        Scratch::Directory dir(c.entries);
        // With m.gpr pravik gets the project; without it, pravik gets no arguments and works on
        // the tree from its root, where Run_Pravik starts it.
        const std::vector<std::string> arguments =
            dir.Exists("m.gpr") ? std::vector<std::string>{"m.gpr"} : std::vector<std::string>{};
        // A clean compile of the original shows that the refusal stands between a valid program
        // and a conversion that would break it, not in front of code GNAT rejects already.
        if (c.original_compiles) {
            EXPECT_EQ(Compile_Errors(dir), "");
        }
        // Taken before the run, with each file's bytes and each link's target, so a refusal can be
        // shown to have written, renamed or added nothing, no backup either.
        const Scratch::Tree before = Snapshot(dir);
        const Scratch::Result run = Scratch::Run_Pravik(dir, arguments);
        // A refused case ends its checks here: none of the conversion's apply to it.
        if (!c.refusal.empty()) {
            EXPECT_EQ(run.Status, 1);
            // The report must close standard output: a whole line, after a line end, of "raised",
            // the exception, " : " and the refusal, then one empty line. The refusal is compared
            // exactly, not as a pattern as in the behaviour rows.
            EXPECT_TRUE(run.Out.ends_with("\nraised " + std::string(c.raised) + " : " + c.refusal + "\n\n"))
                << run.Out;
            // The tree must match its snapshot entry for entry and byte for byte.
            EXPECT_EQ(Snapshot(dir), before);
            continue;
        }
        // A converted run exits with 0, and its output ends on the line "Done.".
        EXPECT_EQ(run.Status, 0);
        EXPECT_TRUE(run.Out.ends_with("\nDone.\n")) << run.Out;
        // Each expected line is sought as a whole line: a line end goes before the file and around
        // the line, so the file's first line can match, part of a longer line cannot, and the last
        // line matches only when it ends with a line end. A file that cannot be read matches no
        // line. The message keeps at most 80 characters, since the long-line case expects a line
        // of more than 32,000.
        for (const auto& [file, line] : c.lines) {
            EXPECT_NE(("\n" + dir.Read(file)).find("\n" + line + "\n"), std::string::npos)
                << file << ": " << line.substr(0, 80);
        }
        // A plain search of the whole file: the text must appear nowhere, inside longer lines too,
        // so a short text such as "Finish" rules out every use of the name.
        for (const auto& [file, text] : c.absent) {
            EXPECT_EQ(dir.Read(file).find(text), std::string::npos) << file << ": " << text;
        }
        // The converted tree, rewritten units and added files together, must compile with GNAT.
        EXPECT_EQ(Compile_Errors(dir), "");
        // A second run over the converted tree, backups and all, must succeed and leave every
        // entry as the first run left it, so a run over its own output neither converts again nor
        // writes a second backup.
        const Scratch::Tree converted = Snapshot(dir);
        EXPECT_EQ(Scratch::Run_Pravik(dir, arguments).Status, 0);
        EXPECT_EQ(Snapshot(dir), converted);
    }
}
