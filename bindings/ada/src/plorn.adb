with Ada.Strings.Fixed;
with Ada.Unchecked_Deallocation;
with Interfaces.C; use Interfaces.C;
with Plorn.Raw;
with System;

package body Plorn is

   use Ada.Strings.Unbounded;

   --  In out: the library writes the values through this address.
   function Start (Values : in out Int_Array) return System.Address is
     (if Values'Length = 0 then System.Null_Address
      else Values (Values'First)'Address);

   function Get_Int (Prompt : String) return C_Int is
     (Raw.getInt (To_C (Prompt)));

   function Get_Float (Prompt : String) return C_Float is
     (Raw.getFloat (To_C (Prompt)));

   function Get_Char (Prompt : String) return Character is
     (To_Ada (Raw.getChar (To_C (Prompt))));

   function Get_String_V1 (Prompt : String) return String is
      Buffer : aliased char_array (1 .. Word_Capacity) := (others => nul);
   begin
      Raw.getStringV1 (To_C (Prompt), Buffer'Address);
      return To_Ada (Buffer);
   end Get_String_V1;

   type Buffer_Access is access char_array;
   procedure Free is new Ada.Unchecked_Deallocation (char_array, Buffer_Access);

   function Get_String_V2 (Prompt : String; Size : Natural) return String is
      --  With Size 0 the library writes nothing; the one byte reads as "".
      Buffer : Buffer_Access := new char_array'(0 .. size_t (Size) => nul);
   begin
      Raw.getStringV2 (To_C (Prompt), Buffer.all'Address, int (Size));
      return Line : constant String := To_Ada (Buffer.all) do
         Free (Buffer);
      end return;
   end Get_String_V2;

   function Get_Array_Of_Ints
     (Values : in out Int_Array; Max : Natural) return C_Int is
   begin
      if Max > Values'Length then
         raise Constraint_Error with "libplorn: Get_Array_Of_Ints Max"
           & Max'Image & " is above Values'Length" & Values'Length'Image;
      end if;
      return Raw.getArrayOfInts (Start (Values), int (Max));
   end Get_Array_Of_Ints;

   function Get_Array_Of_Ints (Values : in out Int_Array) return C_Int is
     (Get_Array_Of_Ints (Values, Values'Length));

   function Get_Expression_V1 (E : in out Expression) return C_Int is
     (Raw.getExpressionV1
        (E.Op'Address, E.Num1'Address, E.Den1'Address, E.Num2'Address,
         E.Den2'Address));

   function Get_Expression_V2 return Expression is (Raw.getExpressionV2);

   function Comp_Int_Inc (A, B : C_Int) return C_Int is
      Left : aliased constant C_Int := A;
      Right : aliased constant C_Int := B;
   begin
      return Raw.compIntInc (Left'Address, Right'Address);
   end Comp_Int_Inc;

   function Comp_Int_Dec (A, B : C_Int) return C_Int is
      Left : aliased constant C_Int := A;
      Right : aliased constant C_Int := B;
   begin
      return Raw.compIntDec (Left'Address, Right'Address);
   end Comp_Int_Dec;

   function Compare4_Inc (A, B : String) return C_Int is
      Left : aliased constant char_array := To_C (A);
      Right : aliased constant char_array := To_C (B);
   begin
      return Raw.compare4inc (Left'Address, Right'Address);
   end Compare4_Inc;

   function Compare4_Dec (A, B : String) return C_Int is
      Left : aliased constant char_array := To_C (A);
      Right : aliased constant char_array := To_C (B);
   begin
      return Raw.compare4dec (Left'Address, Right'Address);
   end Compare4_Dec;

   procedure Sort_Int_Array_Inc (Values : in out Int_Array) is
   begin
      Raw.sortIntArrayInc (Start (Values), Values'Length);
   end Sort_Int_Array_Inc;

   procedure Sort_Int_Array_Dec (Values : in out Int_Array) is
   begin
      Raw.sortIntArrayDec (Start (Values), Values'Length);
   end Sort_Int_Array_Dec;

   --  The number of rows of Table, once it is whole rows each holding a
   --  NUL.
   function Rows_Of (Table : String; Width : Positive) return int is
   begin
      if Table'Length mod Width /= 0 then
         raise Constraint_Error with "libplorn: a table of" & Table'Length'Image
           & " characters is not whole rows of" & Width'Image;
      end if;
      for I in 0 .. Table'Length / Width - 1 loop
         if Ada.Strings.Fixed.Index
             (Table (Table'First + I * Width .. Table'First + (I + 1) * Width - 1),
              (1 => ASCII.NUL)) = 0
         then
            raise Constraint_Error with "libplorn: row" & Natural'Image (I + 1)
              & " of the table holds no NUL";
         end if;
      end loop;
      return int (Table'Length / Width);
   end Rows_Of;

   procedure Sort_String_Array_Inc (Table : in out String; Width : Positive) is
      Count : constant int := Rows_Of (Table, Width);
   begin
      Raw.sortStringArrayInc
        ((if Count = 0 then System.Null_Address else Table'Address), Count,
         int (Width));
   end Sort_String_Array_Inc;

   procedure Sort_String_Array_Dec (Table : in out String; Width : Positive) is
      Count : constant int := Rows_Of (Table, Width);
   begin
      Raw.sortStringArrayDec
        ((if Count = 0 then System.Null_Address else Table'Address), Count,
         int (Width));
   end Sort_String_Array_Dec;

   function Table_Of (Rows : Row_List; Width : Positive) return String is
      Table : String (1 .. Rows'Length * Width) := (others => ASCII.NUL);
      At_Row : Natural := 0;
   begin
      for Text of Rows loop
         if Length (Text) >= Width then
            raise Constraint_Error with "libplorn: the row """ & To_String (Text)
              & """ does not fit in" & Width'Image & " characters with its NUL";
         end if;
         Table (At_Row * Width + 1 .. At_Row * Width + Length (Text)) :=
           To_String (Text);
         At_Row := At_Row + 1;
      end loop;
      return Table;
   end Table_Of;

   function Row (Table : String; Width, Index : Positive) return String is
      First : constant Positive := Table'First + (Index - 1) * Width;
      Cells : String renames Table (First .. First + Width - 1);
      Nul : constant Natural := Ada.Strings.Fixed.Index (Cells, (1 => ASCII.NUL));
   begin
      return (if Nul = 0 then Cells else Cells (First .. Nul - 1));
   end Row;

end Plorn;
