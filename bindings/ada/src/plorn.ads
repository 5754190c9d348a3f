--  libplorn from Ada: every function of the library, checked, with Ada's
--  strings, arrays and integer types. Plorn.Raw holds the C functions
--  themselves, unchecked.
--
--  An argument the C function cannot be given as it is raises
--  Constraint_Error before the library is called: a count larger than the
--  array it describes, a table that is not whole rows each holding a NUL.
--  Sizes and counts outside the range of a C int cannot be passed at all:
--  their subtypes (Natural, Positive) are that range, and Ada checks them
--  at the call.
--
--  Output: a GNAT program shares C's standard output with the library
--  (Ada.Text_IO writes through it, unbuffered), so prompts and the
--  program's own lines keep their order with no flush.
with Ada.Strings.Unbounded;
with Interfaces.C;

package Plorn is

   subtype C_Int is Interfaces.C.int;
   subtype C_Float is Interfaces.C.C_float;

   --  The bytes of getStringV1's buffer: a word is at most 255 characters.
   Word_Capacity : constant := 256;

   --  What Get_Expression_V1 and Get_Expression_V2 read: an operator and
   --  two fractions; Op is Character'Val (255) at end of input.
   type Expression is record
      Op : Character := ' ';
      Num1, Den1, Num2, Den2 : C_Int := 0;
   end record
     with Convention => C;

   type Int_Array is array (Positive range <>) of aliased C_Int
     with Convention => C;

   --  Reading operations. A prompt is printed up to its first NUL.
   function Get_Int (Prompt : String) return C_Int;
   function Get_Float (Prompt : String) return C_Float;
   function Get_Char (Prompt : String) return Character;
   --  One word of at most Word_Capacity - 1 characters; "" at end of input.
   function Get_String_V1 (Prompt : String) return String;
   --  The line, at most Size - 1 characters of it, as a C buffer of Size
   --  bytes keeps ("" with Size 0).
   function Get_String_V2 (Prompt : String; Size : Natural) return String;
   --  Asks for a count capped at Max (Values'Length without it), then for
   --  that many ints, stored from Values (Values'First) on; Max above
   --  Values'Length raises Constraint_Error. Returns the count, which may
   --  be zero or negative.
   function Get_Array_Of_Ints (Values : in out Int_Array) return C_Int;
   function Get_Array_Of_Ints
     (Values : in out Int_Array; Max : Natural) return C_Int;
   --  Reads an operator and two fractions into E; the fields the input
   --  does not reach keep their values. 0 on 'q', 'Q' or end of input,
   --  else 1.
   function Get_Expression_V1 (E : in out Expression) return C_Int;
   --  The same, as a record; the fields not read are 0.
   function Get_Expression_V2 return Expression;

   --  -1, 0 or 1 as A is less than, equal to or greater than B, and the
   --  negation; the sign of strcmp of A and B (bytes unsigned, each up to a
   --  first NUL), and its negation.
   function Comp_Int_Inc (A, B : C_Int) return C_Int;
   function Comp_Int_Dec (A, B : C_Int) return C_Int;
   function Compare4_Inc (A, B : String) return C_Int;
   function Compare4_Dec (A, B : String) return C_Int;

   --  Sort Values in place (pass a slice to sort part of an array).
   procedure Sort_Int_Array_Inc (Values : in out Int_Array);
   procedure Sort_Int_Array_Dec (Values : in out Int_Array);

   --  Sort the rows of Table, Width characters each, each holding a NUL;
   --  then print "incremental_sort completed" or "decremental_sort
   --  completed ". A table that is not whole rows, or a row without a NUL,
   --  raises Constraint_Error.
   procedure Sort_String_Array_Inc (Table : in out String; Width : Positive);
   procedure Sort_String_Array_Dec (Table : in out String; Width : Positive);

   type Row_List is
     array (Positive range <>) of Ada.Strings.Unbounded.Unbounded_String;

   --  Rows laid out as the string sorts expect, Width characters each, NUL
   --  padded; a row that does not fit with its NUL raises Constraint_Error.
   function Table_Of (Rows : Row_List; Width : Positive) return String;
   --  Row Index (from 1) of Table, up to its first NUL.
   function Row (Table : String; Width, Index : Positive) return String;

end Plorn;
