--  The Ada binding's tests, over the module the dynamic linker finds
--  (LD_LIBRARY_PATH: the asan build's makes an overrun fail the run).
--  Cases that read run this program again as a child, told by its first
--  argument what to call, with standard input and output on files, so
--  that no test waits on a terminal. Ends with "N passed, N failed".
with Ada.Command_Line; use Ada.Command_Line;
with Ada.Directories;
with Ada.Exceptions; use Ada.Exceptions;
with Ada.Streams.Stream_IO;
with Ada.Strings.Fixed; use Ada.Strings.Fixed;
with Ada.Strings.Unbounded; use Ada.Strings.Unbounded;
with Ada.Text_IO; use Ada.Text_IO;
with GNAT.OS_Lib;
with Interfaces.C; use type Interfaces.C.int;
with Plorn; use Plorn;

procedure Plorn_Tests is

   Passed, Failed : Natural := 0;
   LF : constant Character := ASCII.LF;

   procedure Check (OK : Boolean; What : String) is
   begin
      if OK then
         Passed := Passed + 1;
      else
         Failed := Failed + 1;
         Put_Line (Standard_Error, "FAILED: " & What);
      end if;
   end Check;

   --  Each case would make the library write or read past the memory it is
   --  given (on the heap, where AddressSanitizer sees its end): a count
   --  larger than the array or the slice at its end, a table whose last
   --  two rows are equal and hold no NUL, which strcmp reads past.
   --  (Table_Of cannot make such a table: these are laid out by hand.)
   type Overrun is
     (Max_Above_Length, Max_Above_The_Last_Slice, Last_Rows_Without_Nul_Inc,
      Last_Rows_Without_Nul_Dec);
   --  Refused as well: C would sort other rows than those given.
   type Wrong_Table is (Not_Whole_Rows, Width_Above_Table, First_Row_Without_Nul);

   procedure Refused (E : Exception_Occurrence; Part, What : String) is
   begin
      Check (Index (Exception_Message (E), Part) > 0, What & ": " & Exception_Message (E));
   end Refused;

   procedure Misuse_Is_Refused is
      Values : constant access Int_Array := new Int_Array'(5, 4, 3, 2, 1);
      Table : constant access String := new String (1 .. 8);
      Messages : constant array (Overrun) of Unbounded_String :=
        (Max_Above_Length => To_Unbounded_String ("Max 6 is above Values'Length 5"),
         Max_Above_The_Last_Slice => To_Unbounded_String ("Max 4 is above Values'Length 3"),
         Last_Rows_Without_Nul_Inc | Last_Rows_Without_Nul_Dec =>
           To_Unbounded_String ("row 2 of the table holds no NUL"));
      Wrong_Messages : constant array (Wrong_Table) of Unbounded_String :=
        (Not_Whole_Rows => To_Unbounded_String ("table of 8 characters is not whole rows of 3"),
         Width_Above_Table => To_Unbounded_String ("table of 8 characters is not whole rows of 16"),
         First_Row_Without_Nul => To_Unbounded_String ("row 1 of the table holds no NUL"));
      Rows : constant access String := new String'("ab" & ASCII.NUL & ASCII.NUL & "cxyzcxyz");
   begin
      for Case_Of in Overrun loop
         begin
            case Case_Of is
               when Max_Above_Length =>
                  Put_Line (Get_Array_Of_Ints (Values.all, 6)'Image);
               when Max_Above_The_Last_Slice =>
                  Put_Line (Get_Array_Of_Ints (Values (3 .. 5), 4)'Image);
               when Last_Rows_Without_Nul_Inc =>
                  Sort_String_Array_Inc (Rows.all, 4);
               when Last_Rows_Without_Nul_Dec =>
                  Sort_String_Array_Dec (Rows.all, 4);
            end case;
            Check (False, Case_Of'Image & " was not refused");
         exception
            when E : Constraint_Error =>
               Refused (E, To_String (Messages (Case_Of)), Case_Of'Image);
         end;
      end loop;
      for Case_Of in Wrong_Table loop
         begin
            Table.all := "ab" & ASCII.NUL & "zcd" & ASCII.NUL & "f";
            case Case_Of is
               when Not_Whole_Rows => Sort_String_Array_Inc (Table.all, 3);
               when Width_Above_Table => Sort_String_Array_Dec (Table.all, 16);
               when First_Row_Without_Nul =>
                  Table.all := "abcd" & ASCII.NUL & "xyz";
                  Sort_String_Array_Inc (Table.all, 4);
            end case;
            Check (False, Case_Of'Image & " was not refused");
         exception
            when E : Constraint_Error =>
               Refused (E, To_String (Wrong_Messages (Case_Of)), Case_Of'Image);
         end;
      end loop;
      Check (Values.all = (5, 4, 3, 2, 1), "the refused calls left the values");
   end Misuse_Is_Refused;

   function Read_File (Name : String) return String is
      File : File_Type;
      Text : Unbounded_String;
   begin
      Open (File, In_File, Name);
      while not End_Of_File (File) loop
         Append (Text, Get_Line (File) & LF);
      end loop;
      Close (File);
      return To_String (Text);
   end Read_File;

   --  Runs this program as a child with Input, and returns what it printed.
   function Run_Child (Mode, Input : String) return String is
      File : Ada.Streams.Stream_IO.File_Type;
      Status : Integer;
      Arguments : GNAT.OS_Lib.Argument_List :=
        (new String'("-c"),
         new String'("""$0"" """ & Mode & """ < child.input > child.output"),
         new String'(Command_Name));
   begin
      --  Stream_IO writes the bytes alone (Text_IO would end the file with
      --  a line terminator).
      Ada.Streams.Stream_IO.Create (File, Ada.Streams.Stream_IO.Out_File, "child.input");
      String'Write (Ada.Streams.Stream_IO.Stream (File), Input);
      Ada.Streams.Stream_IO.Close (File);
      Status := GNAT.OS_Lib.Spawn ("/bin/sh", Arguments);
      for A of Arguments loop
         GNAT.OS_Lib.Free (A);
      end loop;
      return Read_File ("child.output") & (if Status = 0 then "" else "[failed]");
   end Run_Child;

   procedure Expect (Mode, Input, Want : String) is
      Got : constant String := Run_Child (Mode, Input);
   begin
      Check (Got = Want, Mode & ": got '" & Got & "', want '" & Want & "'");
   end Expect;

   procedure Comparators_And_Sorts is
      Lowest : constant C_Int := C_Int'First;
      Values : Int_Array := (3, Lowest, 0, C_Int'Last, -1);
      Rows : String := Table_Of ((To_Unbounded_String ("pear"), Null_Unbounded_String,
                                  To_Unbounded_String ("fig"), To_Unbounded_String ("pea")), 5);
      Joined : Unbounded_String;
   begin
      Check (Comp_Int_Inc (Lowest, C_Int'Last) = -1 and Comp_Int_Inc (C_Int'Last, Lowest) = 1
             and Comp_Int_Inc (-7, -7) = 0 and Comp_Int_Dec (Lowest, C_Int'Last) = 1,
             "Comp_Int_Inc and Comp_Int_Dec at the extremes");
      Check (Compare4_Inc ("apple", "apricot") < 0 and Compare4_Dec ("apple", "apricot") > 0,
             "Compare4 order and negation");
      Check (Compare4_Inc ("ab" & ASCII.NUL & "z", "ab" & ASCII.NUL & "a") = 0,
             "Compare4_Inc stops at a NUL, as C reads the strings");
      Check (Compare4_Inc ((1 => Character'Val (233)), "z") > 0,
             "Compare4_Inc compares bytes unsigned");
      Sort_Int_Array_Inc (Values (1 .. 4));
      Check (Values = (Lowest, 0, 3, C_Int'Last, -1), "Sort_Int_Array_Inc of a slice");
      Sort_Int_Array_Dec (Values);
      Check (Values = (C_Int'Last, 3, 0, -1, Lowest), "Sort_Int_Array_Dec");
      Sort_Int_Array_Inc (Values (1 .. 0));
      Expect ("rows", "", "incremental_sort completed" & LF & "[|fig|pea|pear]" & LF
              & "decremental_sort completed " & LF & "[pear|pea|fig|]" & LF
              & "incremental_sort completed" & LF);
      for I in 1 .. 4 loop
         Append (Joined, Row (Rows, 5, I) & ",");
      end loop;
      Check (To_String (Joined) = "pear,,fig,pea,", "Table_Of and Row: " & To_String (Joined));
      begin
         Rows := Table_Of ((1 => To_Unbounded_String ("apple")), 5);
         Check (False, "Table_Of took a row without room for its NUL");
      exception
         when E : Constraint_Error =>
            Check (Index (Exception_Message (E), "does not fit in 5") > 0, Exception_Message (E));
      end;
   end Comparators_And_Sorts;

   procedure Readers is
      Long : constant String := 600 * 'x';
      Word : constant String := 300 * 'w';
      Sizes : constant array (1 .. 6) of Natural := (0, 1, 2, 5, 601, 4096);
   begin
      for Size of Sizes loop
         Expect ("line" & Size'Image, Long & LF,
                 "[" & Long (1 .. Integer'Max (0, Integer'Min (Size - 1, 600))) & "]" & LF);
      end loop;
      Expect ("word", "  " & Word & " rest" & LF, "[" & Word (1 .. Word_Capacity - 1) & "]" & LF);
      Expect ("expression", "+ 3/x" & LF,
              "Enter the expression (e.g. + 1/4 2/4) or q (for termination): [1 + 3/6 7/8]" & LF);
      Expect ("char", "", "? [255]" & LF);
      Expect ("order", "12" & LF, "before > 12 after" & LF);
   end Readers;

   procedure Child (Mode : String) is
      function Image (Value : C_Int) return String is (Trim (Value'Image, Ada.Strings.Left));
      E : Expression := (Op => 'x', Num1 => 5, Den1 => 6, Num2 => 7, Den2 => 8);
      Status : C_Int;
      Table : String := Table_Of ((To_Unbounded_String ("pear"), Null_Unbounded_String,
                                   To_Unbounded_String ("fig"), To_Unbounded_String ("pea")), 5);
      None : String (1 .. 0);
      procedure Put_Rows is
      begin
         Put_Line ("[" & Row (Table, 5, 1) & "|" & Row (Table, 5, 2) & "|"
                   & Row (Table, 5, 3) & "|" & Row (Table, 5, 4) & "]");
      end Put_Rows;
   begin
      if Mode'Length > 4 and then Mode (Mode'First .. Mode'First + 3) = "line" then
         Put_Line ("[" & Get_String_V2 ("", Natural'Value (Mode (Mode'First + 4 .. Mode'Last))) & "]");
      elsif Mode = "word" then
         Put_Line ("[" & Get_String_V1 ("") & "]");
      elsif Mode = "expression" then
         Status := Get_Expression_V1 (E);
         Put_Line ("[" & Image (Status) & " " & E.Op & " " & Image (E.Num1) & "/" & Image (E.Den1)
                   & " " & Image (E.Num2) & "/" & Image (E.Den2) & "]");
      elsif Mode = "char" then
         Put_Line ("[" & Trim (Character'Pos (Get_Char ("? "))'Image, Ada.Strings.Left) & "]");
      elsif Mode = "order" then
         Put ("before ");
         Put_Line (Image (Get_Int ("> ")) & " after");
      elsif Mode = "rows" then
         Sort_String_Array_Inc (Table, 5);
         Put_Rows;
         Sort_String_Array_Dec (Table, 5);
         Put_Rows;
         Sort_String_Array_Inc (None, 5);
      end if;
   end Child;

begin
   if Argument_Count > 0 then
      Child (Argument (1));
      return;
   end if;
   Misuse_Is_Refused;
   Comparators_And_Sorts;
   Readers;
   if Ada.Directories.Exists ("child.input") then
      Ada.Directories.Delete_File ("child.input");
   end if;
   Put_Line (Trim (Passed'Image, Ada.Strings.Left) & " passed," & Failed'Image & " failed");
   if Failed > 0 then
      Set_Exit_Status (Ada.Command_Line.Failure);
   end if;
end Plorn_Tests;
