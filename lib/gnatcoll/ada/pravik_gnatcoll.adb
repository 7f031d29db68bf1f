with Ada.Exceptions;
with Ada.Strings.Fixed;
with Ada.Strings.Unbounded;
with Ada.Unchecked_Deallocation;
with GNAT.Directory_Operations;
with GNAT.OS_Lib;
with GNAT.Strings;
with System.Address_To_Access_Conversions;

with GNATCOLL.Projects;
with GNATCOLL.VFS;

package body Pravik_GNATCOLL is

   use Ada.Strings.Unbounded;
   use type System.Address;
   use type GNAT.Strings.String_List_Access;
   use GNATCOLL.Projects;
   use GNATCOLL.VFS;

   package Env_Handles is new System.Address_To_Access_Conversions
     (Project_Environment'Class);
   package Tree_Handles is new System.Address_To_Access_Conversions
     (Project_Tree'Class);
   package Project_Handles is new System.Address_To_Access_Conversions
     (Project_Type);

   procedure Free_Project is new Ada.Unchecked_Deallocation
     (Project_Type, Project_Handles.Object_Pointer);

   Error_Name    : Unbounded_String;
   Error_Message : Unbounded_String;

   procedure Keep (E : Ada.Exceptions.Exception_Occurrence) is
   begin
      Error_Name := To_Unbounded_String (Ada.Exceptions.Exception_Name (E));
      Error_Message :=
        To_Unbounded_String (Ada.Exceptions.Exception_Message (E));
   end Keep;

   procedure Send (Sink : Text_Sink; Context : System.Address; Text : String)
   is
   begin
      if Text'Length = 0 then
         Sink (Context, System.Null_Address, 0);
      else
         Sink (Context, Text (Text'First)'Address, size_t (Text'Length));
      end if;
   end Send;

   function Tree_Of (Tree : System.Address) return Project_Tree_Access is
     (Project_Tree_Access (Tree_Handles.To_Pointer (Tree)));

   function Project_Of (Project : System.Address) return Project_Type is
     (if Project = System.Null_Address then No_Project
      else Project_Handles.To_Pointer (Project).all);

   --  Path as the user wrote it, when it lies below the current directory.
   function Shown_Name (Path : String) return String is
      Current : constant String := GNAT.Directory_Operations.Get_Current_Dir;
   begin
      if Path'Length > Current'Length
        and then Path (Path'First .. Path'First + Current'Length - 1) = Current
      then
         return Path (Path'First + Current'Length .. Path'Last);
      end if;
      return Path;
   end Shown_Name;

   ----------------
   -- Last_Error --
   ----------------

   procedure Last_Error (Sink : Text_Sink; Context : System.Address) is
   begin
      Send (Sink, Context, To_String (Error_Name));
      Send (Sink, Context, To_String (Error_Message));
      Error_Name := Null_Unbounded_String;
      Error_Message := Null_Unbounded_String;
   end Last_Error;

   ----------------------------
   -- Environment_Initialize --
   ----------------------------

   function Environment_Initialize
     (IDE_Mode : int; Env : out System.Address) return int
   is
      Result : Project_Environment_Access;
   begin
      Env := System.Null_Address;
      Initialize (Result, IDE_Mode => IDE_Mode /= 0);
      Env := Env_Handles.To_Address (Env_Handles.Object_Pointer (Result));
      return 0;
   exception
      when E : others =>
         Keep (E);
         return 1;
   end Environment_Initialize;

   ----------------------
   -- Environment_Free --
   ----------------------

   procedure Environment_Free (Env : System.Address) is
      Self : Project_Environment_Access :=
        Project_Environment_Access (Env_Handles.To_Pointer (Env));
   begin
      Free (Self);
   exception
      when E : others =>
         Keep (E);
   end Environment_Free;

   --------------
   -- Tree_New --
   --------------

   function Tree_New (Tree : out System.Address) return int is
      Result : Project_Tree_Access;
   begin
      Tree := System.Null_Address;
      Result := new Project_Tree;
      Tree := Tree_Handles.To_Address (Tree_Handles.Object_Pointer (Result));
      return 0;
   exception
      when E : others =>
         Keep (E);
         return 1;
   end Tree_New;

   ---------------
   -- Tree_Free --
   ---------------

   procedure Tree_Free (Tree : System.Address) is
      Self : Project_Tree_Access := Tree_Of (Tree);
   begin
      if Self /= null then
         Self.Unload;
         Free (Self);
      end if;
   exception
      when E : others =>
         Keep (E);
   end Tree_Free;

   --  The first error line of the last load, for its report.
   First_Load_Error : Unbounded_String;

   --  The library's lines about a faulty project file go to standard error,
   --  as the library writes them when it is given no callback; the first
   --  that is neither a warning nor an information is kept.
   procedure Report_Load_Error (Msg : String) is
      Line_End : Natural := Msg'Last;
      Written  : Integer with Unreferenced;
   begin
      while Line_End >= Msg'First
        and then Msg (Line_End) in ASCII.LF | ASCII.CR
      loop
         Line_End := Line_End - 1;
      end loop;
      if Line_End < Msg'First then
         return;
      end if;
      declare
         Line : constant String := Msg (Msg'First .. Line_End) & ASCII.LF;
      begin
         Written := GNAT.OS_Lib.Write
           (GNAT.OS_Lib.Standerr, Line'Address, Line'Length);
      end;
      if Length (First_Load_Error) = 0
        and then Ada.Strings.Fixed.Index (Msg, ": warning: ") = 0
        and then Ada.Strings.Fixed.Index (Msg, ": info: ") = 0
      then
         First_Load_Error := To_Unbounded_String (Msg (Msg'First .. Line_End));
      end if;
   end Report_Load_Error;

   ---------------
   -- Tree_Load --
   ---------------

   function Tree_Load
     (Tree : System.Address;
      Path : Interfaces.C.Strings.chars_ptr;
      Env  : System.Address) return int
   is
   begin
      declare
         Name : constant String := Interfaces.C.Strings.Value (Path);
         Root : constant Virtual_File := Create (+Name, Normalize => False);
      begin
         --  The library tries Name, then Name & ".gpr"; when neither is
         --  there its exception names only a line of its own source.
         if not Root.Is_Regular_File
           and then not Create (+(Name & ".gpr"), Normalize => False)
                          .Is_Regular_File
         then
            raise Invalid_Project with Shown_Name (Name)
              & (if Root.Is_Directory
                 then ": is a directory, not a project file"
                 else ": project file not found");
         end if;
         First_Load_Error := Null_Unbounded_String;
         begin
            Tree_Of (Tree).Load
              (Root_Project_Path => Root,
               Env => Project_Environment_Access (Env_Handles.To_Pointer (Env)),
               Errors => Report_Load_Error'Access);
         exception
            --  The library's own message names only a line of its source.
            when Invalid_Project =>
               raise Invalid_Project with
                 (if Length (First_Load_Error) > 0
                  then To_String (First_Load_Error)
                  else Shown_Name (Name)
                       & ": project file could not be loaded");
         end;
         --  The library goes on with some projects it reported errors for
         --  (a suffix given to two languages, an undefined external), which
         --  gprbuild refuses.
         if Length (First_Load_Error) > 0 then
            raise Invalid_Project with To_String (First_Load_Error);
         end if;
      end;
      return 0;
   exception
      when E : others =>
         Keep (E);
         return 1;
   end Tree_Load;

   -----------------------
   -- Tree_Root_Project --
   -----------------------

   function Tree_Root_Project
     (Tree : System.Address; Project : out System.Address) return int
   is
      Result : Project_Handles.Object_Pointer;
   begin
      Project := System.Null_Address;
      Result := new Project_Type'(Tree_Of (Tree).Root_Project);
      Project := Project_Handles.To_Address (Result);
      return 0;
   exception
      when E : others =>
         Keep (E);
         return 1;
   end Tree_Root_Project;

   -----------------
   -- Tree_Create --
   -----------------

   function Tree_Create
     (Tree            : System.Address;
      Name            : Interfaces.C.Strings.chars_ptr;
      Project         : System.Address;
      Use_Source_Path : int;
      Use_Object_Path : int;
      Sink            : Text_Sink;
      Context         : System.Address) return int
   is
   begin
      declare
         File : constant Virtual_File :=
           Tree_Of (Tree).Create
             (Name            => +Interfaces.C.Strings.Value (Name),
              Project         => Project_Of (Project),
              Use_Source_Path => Use_Source_Path /= 0,
              Use_Object_Path => Use_Object_Path /= 0);
      begin
         if File = No_File then
            Send (Sink, Context, "");
         else
            Send (Sink, Context, +File.Full_Name.all);
         end if;
      end;
      return 0;
   exception
      when E : others =>
         Keep (E);
         return 1;
   end Tree_Create;

   ------------------------
   -- Tree_File_Language --
   ------------------------

   function Tree_File_Language
     (Tree    : System.Address;
      File    : Interfaces.C.Strings.chars_ptr;
      Sink    : Text_Sink;
      Context : System.Address) return int
   is
   begin
      Send
        (Sink, Context,
         Info (Tree_Of (Tree).all,
               Create (+Interfaces.C.Strings.Value (File))).Language);
      return 0;
   exception
      when E : others =>
         Keep (E);
         return 1;
   end Tree_File_Language;

   ------------------
   -- Project_Free --
   ------------------

   procedure Project_Free (Project : System.Address) is
      Self : Project_Handles.Object_Pointer :=
        Project_Handles.To_Pointer (Project);
   begin
      Free_Project (Self);
   exception
      when E : others =>
         Keep (E);
   end Project_Free;

   ------------------
   -- Project_Name --
   ------------------

   function Project_Name
     (Project : System.Address;
      Sink    : Text_Sink;
      Context : System.Address) return int
   is
   begin
      Send (Sink, Context, Project_Of (Project).Name);
      return 0;
   exception
      when E : others =>
         Keep (E);
         return 1;
   end Project_Name;

   --------------------------
   -- Project_Source_Files --
   --------------------------

   function Project_Source_Files
     (Project   : System.Address;
      Recursive : int;
      Sink      : Text_Sink;
      Context   : System.Address) return int
   is
      Files : File_Array_Access;
   begin
      Files := Project_Of (Project).Source_Files (Recursive => Recursive /= 0);
      if Files /= null then
         for F of Files.all loop
            Send (Sink, Context, +F.Full_Name.all);
         end loop;
         Unchecked_Free (Files);
      end if;
      return 0;
   exception
      when E : others =>
         Keep (E);
         Unchecked_Free (Files);
         return 1;
   end Project_Source_Files;

   --------------------------
   -- Project_Is_Main_File --
   --------------------------

   function Project_Is_Main_File
     (Project        : System.Address;
      File           : Interfaces.C.Strings.chars_ptr;
      Case_Sensitive : int;
      Result         : out int) return int
   is
      Self  : constant Project_Type := Project_Of (Project);
      Mains : GNAT.Strings.String_List_Access;

      --  Whether the base name of Name is one of the Main values. Is_Main_File
      --  lists every source of the project before it looks at the names, so
      --  this test, which it implies, spares that list for all other files.
      function Named_As_Main (Name : String) return Boolean is
         Base_First : Positive := Name'First;
      begin
         for J in Name'Range loop
            if Name (J) = '/' then
               Base_First := J + 1;
            end if;
         end loop;
         if Mains = null then
            return False;
         end if;
         for Main of Mains.all loop
            if Case_Sensitive = 0
              or else Main.all = Name (Base_First .. Name'Last)
            then
               return True;
            end if;
         end loop;
         return False;
      end Named_As_Main;

   begin
      Result := 0;
      declare
         Name : constant String := Interfaces.C.Strings.Value (File);
      begin
         Mains := Self.Attribute_Value (Main_Attribute, Use_Extended => True);
         if Named_As_Main (Name)
           and then Self.Is_Main_File
             (File           => +Name,
              Case_Sensitive => Case_Sensitive /= 0)
         then
            Result := 1;
         end if;
         GNAT.Strings.Free (Mains);
      end;
      return 0;
   exception
      when E : others =>
         Keep (E);
         GNAT.Strings.Free (Mains);
         return 1;
   end Project_Is_Main_File;

   --  The package and the attribute of a "package#name" reference.
   function Package_Part (Attribute : String) return String is
     (if Ada.Strings.Fixed.Index (Attribute, "#") = 0 then ""
      else Attribute
        (Attribute'First .. Ada.Strings.Fixed.Index (Attribute, "#") - 1));

   function Name_Part (Attribute : String) return String is
     (Attribute
        (Ada.Strings.Fixed.Index (Attribute, "#") + 1 .. Attribute'Last));

   ----------------------------
   -- Project_Attribute_List --
   ----------------------------

   function Project_Attribute_List
     (Project      : System.Address;
      Attribute    : Interfaces.C.Strings.chars_ptr;
      Index        : Interfaces.C.Strings.chars_ptr;
      Use_Extended : int;
      Sink         : Text_Sink;
      Context      : System.Address) return int
   is
      Values : GNAT.Strings.String_List_Access;
   begin
      declare
         Name : constant String := Interfaces.C.Strings.Value (Attribute);
      begin
         Values := Project_Of (Project).Attribute_Value
           (Attribute    => Attribute_Pkg_List'
              (Build (Package_Part (Name), Name_Part (Name))),
            Index        => Interfaces.C.Strings.Value (Index),
            Use_Extended => Use_Extended /= 0);
      end;
      if Values /= null then
         for Value of Values.all loop
            Send (Sink, Context, Value.all);
         end loop;
         GNAT.Strings.Free (Values);
      end if;
      return 0;
   exception
      when E : others =>
         Keep (E);
         GNAT.Strings.Free (Values);
         return 1;
   end Project_Attribute_List;

   ------------------------------
   -- Project_Attribute_String --
   ------------------------------

   function Project_Attribute_String
     (Project      : System.Address;
      Attribute    : Interfaces.C.Strings.chars_ptr;
      Index        : Interfaces.C.Strings.chars_ptr;
      Default      : Interfaces.C.Strings.chars_ptr;
      Use_Extended : int;
      Sink         : Text_Sink;
      Context      : System.Address) return int
   is
   begin
      declare
         Name : constant String := Interfaces.C.Strings.Value (Attribute);
      begin
         Send
           (Sink, Context,
            Project_Of (Project).Attribute_Value
              (Attribute    => Attribute_Pkg_String'
                 (Build (Package_Part (Name), Name_Part (Name))),
               Index        => Interfaces.C.Strings.Value (Index),
               Default      => Interfaces.C.Strings.Value (Default),
               Use_Extended => Use_Extended /= 0));
      end;
      return 0;
   exception
      when E : others =>
         Keep (E);
         return 1;
   end Project_Attribute_String;

   ----------------------------
   -- Project_File_From_Unit --
   ----------------------------

   function Project_File_From_Unit
     (Project   : System.Address;
      Unit_Name : Interfaces.C.Strings.chars_ptr;
      Part      : int;
      Language  : Interfaces.C.Strings.chars_ptr;
      Sink      : Text_Sink;
      Context   : System.Address) return int
   is
      Parts : constant array (int range 0 .. 2) of Unit_Parts :=
        (Unit_Body, Unit_Spec, Unit_Separate);
   begin
      Send
        (Sink, Context,
         +File_From_Unit
            (Project   => Project_Of (Project),
             Unit_Name => Interfaces.C.Strings.Value (Unit_Name),
             Part      => Parts (Part),
             Language  => Interfaces.C.Strings.Value (Language)));
      return 0;
   exception
      when E : others =>
         Keep (E);
         return 1;
   end Project_File_From_Unit;

end Pravik_GNATCOLL;
