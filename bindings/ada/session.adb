--  The session host: calls each of libplorn's functions once, in a fixed
--  order, and prints what each returned. Ada.Text_IO writes through the C
--  standard output the library prints to, so the order holds as is.
with Ada.Strings.Fixed;
with Ada.Strings.Unbounded; use Ada.Strings.Unbounded;
with Ada.Text_IO; use Ada.Text_IO;
with Plorn; use Plorn;
with Interfaces.C; use type Interfaces.C.int;

procedure Session is

   function Image (Value : C_Int) return String is
     (Ada.Strings.Fixed.Trim (Value'Image, Ada.Strings.Left));

   function Sign (Value : C_Int) return Character is
     (if Value < 0 then '<' elsif Value > 0 then '>' else '=');

   procedure Put_Rows (Table : String; Width : Positive) is
   begin
      Put ("rows:");
      for I in 1 .. Table'Length / Width loop
         Put (" " & Row (Table, Width, I));
      end loop;
      New_Line;
   end Put_Rows;

   package Float_Text is new Ada.Text_IO.Float_IO (C_Float);

   Values : Int_Array (1 .. 5) := (others => 0);
   Count : C_Int;
   E, E1 : Expression;
   Status : C_Int;
   Ratio : C_Float;
   Width : constant := 8;
   Table : String :=
     Table_Of
       ((To_Unbounded_String ("pear"), To_Unbounded_String ("apple"),
         To_Unbounded_String ("fig"), To_Unbounded_String ("banana")), Width);
begin
   Count := C_Int'Max (Get_Array_Of_Ints (Values), 0);
   Sort_Int_Array_Inc (Values (1 .. Integer (Count)));
   Sort_Int_Array_Dec (Values (1 .. Integer (Count)));
   Put ("sorted:");
   for V of Values (1 .. Integer (Count)) loop
      Put (" " & Image (V));
   end loop;
   New_Line;

   E := Get_Expression_V2;
   Put_Line ("expression: " & E.Op & " " & Image (E.Num1) & "/" & Image (E.Den1)
             & " " & Image (E.Num2) & "/" & Image (E.Den2));

   Status := Get_Expression_V1 (E1);
   Put_Line ("expression1: " & Image (Status) & " " & E1.Op & " " & Image (E1.Num1)
             & "/" & Image (E1.Den1) & " " & Image (E1.Num2) & "/" & Image (E1.Den2));

   Put_Line ("name: [" & Get_String_V2 ("Name: ", 12) & "]");
   Put_Line ("word: [" & Get_String_V1 ("Word: ") & "]");
   --  The value is taken before "ratio: " is printed: the prompt comes
   --  first.
   Ratio := Get_Float ("Ratio: ");
   Put ("ratio: ");
   Float_Text.Put (Ratio, Fore => 1, Aft => 2, Exp => 0);
   New_Line;
   Put_Line ("number: " & Image (Get_Int ("Number: ")));
   Put_Line ("char: " & Get_Char ("Continue? "));

   Sort_String_Array_Inc (Table, Width);
   Put_Rows (Table, Width);
   Sort_String_Array_Dec (Table, Width);
   Put_Rows (Table, Width);

   Put_Line ("compare: " & Sign (Comp_Int_Inc (1, 2)) & " " & Sign (Comp_Int_Dec (1, 2))
             & " " & Sign (Compare4_Inc ("apple", "apricot")) & " "
             & Sign (Compare4_Dec ("apple", "apricot")));

   Put_Line ("quit: " & Image (Get_Expression_V1 (E1)));
end Session;
