--  Written by bindings/ada/raw.py from tests/exports.py: edit those,
--  not this file.
--
--  libplorn's functions as C declares them, nothing checked: prompts
--  must end with NUL (Interfaces.C.To_C), addresses must point to as
--  much memory as the C function writes or reads.
with Interfaces.C; use Interfaces.C;
with System;

--  The record Expression is Plorn's, of the C convention.
package Plorn.Raw is

   --  1 compIntDec int(const void *, const void *)
   function compIntDec (A1 : System.Address; A2 : System.Address) return int
     with Import, Convention => C, External_Name => "compIntDec";

   --  2 compIntInc int(const void *, const void *)
   function compIntInc (A1 : System.Address; A2 : System.Address) return int
     with Import, Convention => C, External_Name => "compIntInc";

   --  3 compare4dec int(const void *, const void *)
   function compare4dec (A1 : System.Address; A2 : System.Address) return int
     with Import, Convention => C, External_Name => "compare4dec";

   --  4 compare4inc int(const void *, const void *)
   function compare4inc (A1 : System.Address; A2 : System.Address) return int
     with Import, Convention => C, External_Name => "compare4inc";

   --  5 getArrayOfInts int(int *, int)
   function getArrayOfInts (A1 : System.Address; A2 : int) return int
     with Import, Convention => C, External_Name => "getArrayOfInts";

   --  6 getChar char(const char *)
   function getChar (A1 : char_array) return char
     with Import, Convention => C, External_Name => "getChar";

   --  7 getExpressionV1 int(char *, int *, int *, int *, int *)
   function getExpressionV1 (A1 : System.Address; A2 : System.Address; A3 : System.Address; A4 : System.Address; A5 : System.Address) return int
     with Import, Convention => C, External_Name => "getExpressionV1";

   --  8 getExpressionV2 Expression()
   function getExpressionV2 return Expression
     with Import, Convention => C, External_Name => "getExpressionV2";

   --  9 getFloat float(const char *)
   function getFloat (A1 : char_array) return C_float
     with Import, Convention => C, External_Name => "getFloat";

   --  10 getInt int(const char *)
   function getInt (A1 : char_array) return int
     with Import, Convention => C, External_Name => "getInt";

   --  11 getStringV1 void(const char *, char *)
   procedure getStringV1 (A1 : char_array; A2 : System.Address)
     with Import, Convention => C, External_Name => "getStringV1";

   --  12 getStringV2 void(const char *, char *, int)
   procedure getStringV2 (A1 : char_array; A2 : System.Address; A3 : int)
     with Import, Convention => C, External_Name => "getStringV2";

   --  13 sortIntArrayDec void(int *, int)
   procedure sortIntArrayDec (A1 : System.Address; A2 : int)
     with Import, Convention => C, External_Name => "sortIntArrayDec";

   --  14 sortIntArrayInc void(int *, int)
   procedure sortIntArrayInc (A1 : System.Address; A2 : int)
     with Import, Convention => C, External_Name => "sortIntArrayInc";

   --  15 sortStringArrayDec void(char *, int, int)
   procedure sortStringArrayDec (A1 : System.Address; A2 : int; A3 : int)
     with Import, Convention => C, External_Name => "sortStringArrayDec";

   --  16 sortStringArrayInc void(char *, int, int)
   procedure sortStringArrayInc (A1 : System.Address; A2 : int; A3 : int)
     with Import, Convention => C, External_Name => "sortStringArrayInc";

end Plorn.Raw;
