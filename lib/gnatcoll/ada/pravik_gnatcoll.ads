--  C entry points into GNATCOLL's project support, for the C++ facade in
--  lib/gnatcoll/include/gnatcoll. Handles are heap objects of this package,
--  passed as addresses; each has its own release procedure.
--
--  Every function answers 0 on success and 1 when an exception was raised;
--  the exception's full name and message are then kept until Last_Error
--  hands them over. No exception ever leaves this package.
--
--  Texts come back through a sink: a C callback given a context pointer and
--  the bytes of one text, called once per text.

with Interfaces.C;
with Interfaces.C.Strings;
with System;

package Pravik_GNATCOLL is

   use Interfaces.C;

   type Text_Sink is access procedure
     (Context : System.Address;
      Data    : System.Address;
      Length  : size_t)
     with Convention => C;

   procedure Last_Error (Sink : Text_Sink; Context : System.Address)
     with Export, Convention => C, External_Name => "pravik_gnatcoll_last_error";
   --  Calls Sink twice: the kept exception's full name, then its message.

   function Environment_Initialize
     (IDE_Mode : int; Env : out System.Address) return int
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_environment_initialize";
   procedure Environment_Free (Env : System.Address)
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_environment_free";

   function Tree_New (Tree : out System.Address) return int
     with Export, Convention => C, External_Name => "pravik_gnatcoll_tree_new";
   procedure Tree_Free (Tree : System.Address)
     with Export, Convention => C, External_Name => "pravik_gnatcoll_tree_free";
   --  Unloads the tree, then frees it.

   function Tree_Load
     (Tree : System.Address;
      Path : Interfaces.C.Strings.chars_ptr;
      Env  : System.Address) return int
     with Export, Convention => C, External_Name => "pravik_gnatcoll_tree_load";
   --  The library's lines about a faulty project file go to standard error;
   --  the load then fails with INVALID_PROJECT and the first error line as
   --  message ("app.gpr:3:08: undefined attribute ..."), also when the
   --  library would go on with the project. A project file that is not
   --  there fails with the message "<path>: project file not found", the
   --  path relative to the current directory when it lies below it.

   function Tree_Root_Project
     (Tree : System.Address; Project : out System.Address) return int
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_tree_root_project";

   function Tree_Create
     (Tree            : System.Address;
      Name            : Interfaces.C.Strings.chars_ptr;
      Project         : System.Address;
      Use_Source_Path : int;
      Use_Object_Path : int;
      Sink            : Text_Sink;
      Context         : System.Address) return int
     with Export, Convention => C, External_Name => "pravik_gnatcoll_tree_create";
   --  Sinks the full name of the file that the tree resolves Name to
   --  (empty when none); Project may be null for No_Project.

   function Tree_File_Language
     (Tree    : System.Address;
      File    : Interfaces.C.Strings.chars_ptr;
      Sink    : Text_Sink;
      Context : System.Address) return int
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_tree_file_language";
   --  Sinks the language of File (a full name) as the tree's naming schemes
   --  give it, in lower case ("ada", "c"); empty when none does.

   procedure Project_Free (Project : System.Address)
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_project_free";

   function Project_Name
     (Project : System.Address;
      Sink    : Text_Sink;
      Context : System.Address) return int
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_project_name";
   --  Sinks the project's name as its project file writes it.

   function Project_Source_Files
     (Project   : System.Address;
      Recursive : int;
      Sink      : Text_Sink;
      Context   : System.Address) return int
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_project_source_files";
   --  Sinks the full name of each source file, in the library's order.

   function Project_Is_Main_File
     (Project        : System.Address;
      File           : Interfaces.C.Strings.chars_ptr;
      Case_Sensitive : int;
      Result         : out int) return int
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_project_is_main_file";

   function Project_Attribute_List
     (Project      : System.Address;
      Attribute    : Interfaces.C.Strings.chars_ptr;
      Index        : Interfaces.C.Strings.chars_ptr;
      Use_Extended : int;
      Sink         : Text_Sink;
      Context      : System.Address) return int
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_project_attribute_list";
   --  Attribute: "name" for a top-level attribute, "package#name" for one of
   --  a package, as GNATCOLL writes them. Sinks each value of the list.

   function Project_Attribute_String
     (Project      : System.Address;
      Attribute    : Interfaces.C.Strings.chars_ptr;
      Index        : Interfaces.C.Strings.chars_ptr;
      Default      : Interfaces.C.Strings.chars_ptr;
      Use_Extended : int;
      Sink         : Text_Sink;
      Context      : System.Address) return int
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_project_attribute_string";
   --  As above, for an attribute of one value; sinks it, or Default.

   function Project_File_From_Unit
     (Project   : System.Address;
      Unit_Name : Interfaces.C.Strings.chars_ptr;
      Part      : int;
      Language  : Interfaces.C.Strings.chars_ptr;
      Sink      : Text_Sink;
      Context   : System.Address) return int
     with Export, Convention => C,
          External_Name => "pravik_gnatcoll_project_file_from_unit";
   --  Part: 0 body, 1 spec, 2 separate. Sinks the base name, empty when the
   --  unit is not known.

end Pravik_GNATCOLL;
