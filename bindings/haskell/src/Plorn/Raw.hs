-- Written by bindings/haskell/raw.py from tests/exports.py: edit
-- those, not this file.

-- | libplorn's functions as C declares them, nothing checked:
-- prompts must end with a NUL, pointers must point to as much
-- memory as the C function writes or reads. A record returned by
-- value comes through a C function of cbits/plorn-shim.c.
module Plorn.Raw where

import Foreign.C.String (CString)
import Foreign.C.Types (CChar (..), CFloat (..), CInt (..))
import Foreign.Ptr (Ptr)
import Plorn.Expression (Expression)

-- | 1 compIntDec int(const void *, const void *)
foreign import ccall "compIntDec"
  compIntDec :: Ptr () -> Ptr () -> IO CInt

-- | 2 compIntInc int(const void *, const void *)
foreign import ccall "compIntInc"
  compIntInc :: Ptr () -> Ptr () -> IO CInt

-- | 3 compare4dec int(const void *, const void *)
foreign import ccall "compare4dec"
  compare4dec :: Ptr () -> Ptr () -> IO CInt

-- | 4 compare4inc int(const void *, const void *)
foreign import ccall "compare4inc"
  compare4inc :: Ptr () -> Ptr () -> IO CInt

-- | 5 getArrayOfInts int(int *, int)
foreign import ccall "getArrayOfInts"
  getArrayOfInts :: Ptr CInt -> CInt -> IO CInt

-- | 6 getChar char(const char *)
foreign import ccall "getChar"
  getChar :: CString -> IO CChar

-- | 7 getExpressionV1 int(char *, int *, int *, int *, int *)
foreign import ccall "getExpressionV1"
  getExpressionV1 :: CString -> Ptr CInt -> Ptr CInt -> Ptr CInt -> Ptr CInt -> IO CInt

-- | 8 getExpressionV2 Expression(), through the shim
foreign import ccall "plorn_hs_getExpressionV2"
  getExpressionV2 :: Ptr Expression -> IO ()

-- | 9 getFloat float(const char *)
foreign import ccall "getFloat"
  getFloat :: CString -> IO CFloat

-- | 10 getInt int(const char *)
foreign import ccall "getInt"
  getInt :: CString -> IO CInt

-- | 11 getStringV1 void(const char *, char *)
foreign import ccall "getStringV1"
  getStringV1 :: CString -> CString -> IO ()

-- | 12 getStringV2 void(const char *, char *, int)
foreign import ccall "getStringV2"
  getStringV2 :: CString -> CString -> CInt -> IO ()

-- | 13 sortIntArrayDec void(int *, int)
foreign import ccall "sortIntArrayDec"
  sortIntArrayDec :: Ptr CInt -> CInt -> IO ()

-- | 14 sortIntArrayInc void(int *, int)
foreign import ccall "sortIntArrayInc"
  sortIntArrayInc :: Ptr CInt -> CInt -> IO ()

-- | 15 sortStringArrayDec void(char *, int, int)
foreign import ccall "sortStringArrayDec"
  sortStringArrayDec :: CString -> CInt -> CInt -> IO ()

-- | 16 sortStringArrayInc void(char *, int, int)
foreign import ccall "sortStringArrayInc"
  sortStringArrayInc :: CString -> CInt -> CInt -> IO ()
