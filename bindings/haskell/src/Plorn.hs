-- | libplorn from Haskell: every function of the library, checked, with
-- Haskell's strings, arrays and integer types, under its C name (import
-- this module qualified, or hiding Prelude's getChar). "Plorn.Raw" holds
-- the C functions themselves, unchecked.
--
-- An argument the C function cannot be given as it is throws a
-- 'PlornError' before the library is called: a count larger than the
-- array it describes, a size outside the range of a C int, a table that
-- is not whole rows each holding a NUL.
--
-- Text goes to C as UTF-8 and comes back as UTF-8, any byte that is not
-- kept as it was (GHC's roundtrip encoding), whatever the locale says.
--
-- Output order: the library prints through C's stdout, which has a buffer
-- of its own beside that of Haskell's 'stdout' handle. Each function that
-- prints first flushes 'stdout', and C's streams after the call, so that
-- prompts and the program's own lines keep their order on a terminal, a
-- pipe or a file.
module Plorn
  ( Expression (..),
    PlornError (..),
    wordCapacity,
    getInt,
    getFloat,
    getChar,
    getStringV1,
    getStringV2,
    getArrayOfInts,
    getExpressionV1,
    getExpressionV2,
    compIntInc,
    compIntDec,
    compare4inc,
    compare4dec,
    sortIntArrayInc,
    sortIntArrayDec,
    sortStringArrayInc,
    sortStringArrayDec,
    table,
    rows,
    flushCStdout,
  )
where

import Control.Exception (Exception, bracket, throwIO)
import Control.Monad (forM_, when)
import qualified Data.ByteString as B
import qualified Data.ByteString.Char8 as BC
import qualified Data.ByteString.Unsafe as BU
import Data.Array.Storable (StorableArray, getBounds, withStorableArray)
import Data.Ix (rangeSize)
import Foreign.C.String (CString, CStringLen)
import Foreign.C.Types (CFloat, CInt (..))
import Foreign.Marshal.Alloc (allocaBytes, free, mallocBytes)
import Foreign.Marshal.Utils (copyBytes, with)
import Foreign.Ptr (Ptr, castPtr, nullPtr, plusPtr)
import Foreign.Storable (peek, poke)
import qualified GHC.Foreign as GHC
import GHC.IO.Encoding (TextEncoding, mkTextEncoding)
import System.IO (hFlush, stdout)
import System.IO.Unsafe (unsafePerformIO)
import Plorn.Expression (Expression (..))
import qualified Plorn.Raw as Raw
import Prelude hiding (getChar)

-- | What was wrong with an argument; thrown before the library is called.
newtype PlornError = PlornError String deriving (Eq, Show)

instance Exception PlornError

-- | The bytes of getStringV1's buffer: a word is at most 255 bytes.
wordCapacity :: Int
wordCapacity = 256

foreign import ccall "fflush" c_fflush :: Ptr () -> IO CInt

-- | Writes out what the C runtime's output streams hold (the library's
-- prompts among them).
flushCStdout :: IO ()
flushCStdout = () <$ c_fflush nullPtr

-- Runs a call that prints: Haskell's output first, C's after it.
printing :: IO a -> IO a
printing call = do
  hFlush stdout
  result <- call
  flushCStdout
  return result

utf8 :: TextEncoding
utf8 = unsafePerformIO (mkTextEncoding "UTF-8//ROUNDTRIP")
{-# NOINLINE utf8 #-}

withText :: String -> (CString -> IO a) -> IO a
withText = GHC.withCString utf8

peekText :: CString -> IO String
peekText = GHC.peekCString utf8

refuse :: String -> IO a
refuse = throwIO . PlornError . ("libplorn: " ++)

-- Refuses value unless it is within low to high.
within :: String -> Int -> Int -> Int -> IO ()
within what value low high =
  when (value < low || value > high) $
    refuse (what ++ " " ++ show value ++ " is outside " ++ show low ++ " to " ++ show high)

cIntMax :: Int
cIntMax = fromIntegral (maxBound :: CInt)

-- | Prints the prompt and reads an int (0 at end of input or on junk).
getInt :: String -> IO CInt
getInt prompt = withText prompt (printing . Raw.getInt)

-- | Prints the prompt and reads a float (0 at end of input or on junk).
getFloat :: String -> IO CFloat
getFloat prompt = withText prompt (printing . Raw.getFloat)

-- | Prints the prompt and reads one byte, as a 'Char' from '\0' to
-- '\255'; '\255' at end of input.
getChar :: String -> IO Char
getChar prompt = do
  c <- withText prompt (printing . Raw.getChar)
  return (toEnum (fromIntegral c `mod` 256))

-- | Prints the prompt and reads one word (at most 'wordCapacity' - 1
-- bytes); "" at end of input.
getStringV1 :: String -> IO String
getStringV1 prompt =
  allocaBytes wordCapacity $ \buffer -> do
    poke buffer 0
    withText prompt $ \p -> printing (Raw.getStringV1 p buffer)
    peekText buffer

-- | Prints the prompt and reads the line, at most size - 1 bytes of it, as
-- a C buffer of size bytes keeps ("" with size 0); size 0 to the largest
-- C int.
getStringV2 :: String -> Int -> IO String
getStringV2 prompt size = do
  within "getStringV2 size" size 0 cIntMax
  -- With size 0 the library writes nothing; the one byte reads as "".
  bracket (mallocBytes (size + 1)) free $ \buffer -> do
    poke buffer 0
    withText prompt $ \p -> printing (Raw.getStringV2 p buffer (fromIntegral size))
    peekText buffer

elements :: StorableArray Int CInt -> IO Int
elements values = rangeSize <$> getBounds values

-- | Asks for a count capped at max (0 to the array's size), then for that
-- many ints, stored from the array's first element on. Returns the count,
-- which may be zero or negative.
getArrayOfInts :: StorableArray Int CInt -> Int -> IO Int
getArrayOfInts values maxCount = do
  n <- elements values
  within "getArrayOfInts max" maxCount 0 (min n cIntMax)
  withStorableArray values $ \p ->
    fromIntegral <$> printing (Raw.getArrayOfInts p (fromIntegral maxCount))

-- | Reads an operator and two fractions over the given record (the fields
-- the input does not reach keep their values); 0 on 'q', 'Q' or end of
-- input, else 1, and the record.
getExpressionV1 :: Expression -> IO (Int, Expression)
getExpressionV1 e =
  with e $ \p -> do
    status <-
      printing $
        Raw.getExpressionV1 (castPtr p) (field p 4) (field p 8) (field p 12) (field p 16)
    e' <- peek p
    return (fromIntegral status, e')
  where
    field :: Ptr Expression -> Int -> Ptr CInt
    field p offset = castPtr (p `plusPtr` offset)

-- | The same, as a new record; the fields not read are 0.
getExpressionV2 :: IO Expression
getExpressionV2 =
  with (Expression 0 0 0 0 0) $ \p -> printing (Raw.getExpressionV2 p) >> peek p

-- | -1, 0 or 1 as a is less than, equal to or greater than b.
compIntInc :: CInt -> CInt -> Int
compIntInc = compareInts Raw.compIntInc

-- | The negation of 'compIntInc'.
compIntDec :: CInt -> CInt -> Int
compIntDec = compareInts Raw.compIntDec

compareInts :: (Ptr () -> Ptr () -> IO CInt) -> CInt -> CInt -> Int
compareInts c a b =
  unsafePerformIO $
    with a $ \pa -> with b $ \pb -> fromIntegral <$> c (castPtr pa) (castPtr pb)

-- | The sign of strcmp of the two strings' UTF-8 bytes (unsigned, each
-- up to a first NUL).
compare4inc :: String -> String -> Int
compare4inc = compareTexts Raw.compare4inc

-- | The negation of 'compare4inc'.
compare4dec :: String -> String -> Int
compare4dec = compareTexts Raw.compare4dec

compareTexts :: (Ptr () -> Ptr () -> IO CInt) -> String -> String -> Int
compareTexts c a b =
  unsafePerformIO $
    withText a $ \pa -> withText b $ \pb -> fromIntegral <$> c (castPtr pa) (castPtr pb)

sortInts :: String -> (Ptr CInt -> CInt -> IO ()) -> StorableArray Int CInt -> Int -> IO ()
sortInts what c values count = do
  n <- elements values
  within (what ++ " count") count 0 (min n cIntMax)
  withStorableArray values $ \p -> c p (fromIntegral count)

-- | Sort the first count ints of the array in place (0 to its size).
sortIntArrayInc :: StorableArray Int CInt -> Int -> IO ()
sortIntArrayInc = sortInts "sortIntArrayInc" Raw.sortIntArrayInc

sortIntArrayDec :: StorableArray Int CInt -> Int -> IO ()
sortIntArrayDec = sortInts "sortIntArrayDec" Raw.sortIntArrayDec

-- Sorts a copy of a table of rows of width bytes, each holding a NUL.
sortRows :: (CString -> CInt -> CInt -> IO ()) -> Int -> B.ByteString -> IO B.ByteString
sortRows c width rowTable = do
  within "table width" width 1 cIntMax
  let size = B.length rowTable
      count = size `div` width
  when (size `mod` width /= 0) $
    refuse ("a table of " ++ show size ++ " bytes is not whole rows of " ++ show width)
  within "table rows" count 0 cIntMax
  forM_ [0 .. count - 1] $ \i ->
    when (B.notElem 0 (B.take width (B.drop (i * width) rowTable))) $
      refuse ("row " ++ show i ++ " of the table holds no NUL")
  -- The copy is the table's exact size, in C's heap.
  bracket (mallocBytes (max 1 size)) free $ \buffer -> do
    BU.unsafeUseAsCString rowTable $ \p -> copyBytes buffer p size
    printing (c buffer (fromIntegral count) (fromIntegral width))
    B.packCStringLen (buffer, size) :: IO B.ByteString

-- | Sorts the rows of a table of rows of width bytes (each a string ended
-- by a NUL, see 'table') and returns them sorted; prints
-- "incremental_sort completed".
sortStringArrayInc :: Int -> B.ByteString -> IO B.ByteString
sortStringArrayInc = sortRows Raw.sortStringArrayInc

-- | The same, descending; prints "decremental_sort completed ".
sortStringArrayDec :: Int -> B.ByteString -> IO B.ByteString
sortStringArrayDec = sortRows Raw.sortStringArrayDec

-- | Lays the strings out (as UTF-8) as the string sorts expect: width
-- bytes each, NUL padded. A row that does not fit with its NUL throws.
table :: Int -> [String] -> IO B.ByteString
table width texts = do
  within "table width" width 1 cIntMax
  encoded <- mapM (\t -> withText t B.packCString) texts
  forM_ encoded $ \e ->
    when (B.length e >= width) $
      refuse ("the row " ++ show (BC.unpack e) ++ " does not fit in " ++ show width ++ " bytes with its NUL")
  return (B.concat [e <> B.replicate (width - B.length e) 0 | e <- encoded])

-- | The rows of a table of rows of width bytes, each up to its first NUL.
rows :: Int -> B.ByteString -> IO [String]
rows width rowTable = do
  within "table width" width 1 cIntMax
  let cut = [B.takeWhile (/= 0) (B.take width (B.drop i rowTable)) | i <- [0, width .. B.length rowTable - 1]]
  mapM (\r -> B.useAsCStringLen r (peekTextLen)) cut
  where
    peekTextLen :: CStringLen -> IO String
    peekTextLen = GHC.peekCStringLen utf8
