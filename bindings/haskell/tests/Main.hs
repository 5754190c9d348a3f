-- The Haskell binding's tests (cabal test), over the libplorn the dynamic
-- linker finds (LD_LIBRARY_PATH: the asan build's makes an overrun fail
-- the run). The arrays of the misuse table are in C's heap, of exactly
-- their size, where AddressSanitizer sees their ends. Cases that read run
-- this program again as a child, told by its argument what to call, with
-- standard input and output on pipes. Ends with "N passed, N failed".
module Main (main) where

import Control.Exception (evaluate, try)
import Control.Monad (forM, unless, when)
import qualified Data.ByteString.Char8 as BC
import Data.Array.Storable (StorableArray, getElems, writeArray)
import Data.Array.Unsafe (unsafeForeignPtrToStorableArray)
import Data.IORef (IORef, modifyIORef, newIORef, readIORef)
import Data.List (isInfixOf)
import Foreign.C.Types (CInt)
import Foreign.ForeignPtr (newForeignPtr)
import Foreign.Marshal.Alloc (finalizerFree)
import Foreign.Marshal.Array (mallocArray)
import qualified Plorn
import System.Environment (getArgs, getExecutablePath)
import System.Exit (exitFailure)
import System.Process (readProcess)

-- An array of these ints in C's heap, of exactly their size.
cArray :: [CInt] -> IO (StorableArray Int CInt)
cArray values = do
  let n = length values
  p <- mallocArray n
  fp <- newForeignPtr finalizerFree p
  array <- unsafeForeignPtrToStorableArray fp (1, n)
  mapM_ (uncurry (writeArray array)) (zip [1 ..] values)
  return array

check :: IORef (Int, Int) -> Bool -> String -> IO ()
check counts ok what = do
  modifyIORef counts (\(p, f) -> if ok then (p + 1, f) else (p, f + 1))
  unless ok $ putStrLn ("FAILED: " ++ what)

-- The call must throw a PlornError whose message holds the part given.
refused :: IORef (Int, Int) -> (String, IO (), String) -> IO ()
refused counts (what, call, part) = do
  result <- try call
  case result of
    Left (Plorn.PlornError message) ->
      check counts (part `isInfixOf` message) (what ++ ": " ++ message)
    Right () -> check counts False (what ++ " was not refused")

-- Each case would make the library write or read past the memory it is
-- given: a count larger than the array, or one that becomes so when cut
-- to a C int; a table whose last two rows are equal and hold no NUL,
-- which strcmp reads past.
misuseWouldOverrun :: IORef (Int, Int) -> IO ()
misuseWouldOverrun counts = do
  five <- cArray [5, 4, 3, 2, 1]
  let noNulLast = BC.pack "ab\0\0cxyzcxyz"
      cutTo6 = 2 ^ (32 :: Int) + 6
  mapM_
    (refused counts)
    [ ("getArrayOfInts max above the array", () <$ Plorn.getArrayOfInts five 6, "max 6 is outside 0 to 5"),
      ("getArrayOfInts max cut to 6", () <$ Plorn.getArrayOfInts five cutTo6, "max 4294967302"),
      ("sortIntArrayInc count above the array", Plorn.sortIntArrayInc five 6, "count 6"),
      ("sortIntArrayDec count cut to 6", Plorn.sortIntArrayDec five cutTo6, "count 4294967302"),
      ("sortStringArrayInc last rows without a NUL", () <$ Plorn.sortStringArrayInc 4 noNulLast, "row 1 of the table holds no NUL"),
      ("sortStringArrayDec last rows without a NUL", () <$ Plorn.sortStringArrayDec 4 noNulLast, "row 1 of the table holds no NUL")
    ]
  values <- getElems five
  check counts (values == [5, 4, 3, 2, 1]) "the refused calls left the array"

-- Refused as well, though C would only have done another thing.
refusedOtherwise :: IORef (Int, Int) -> IO ()
refusedOtherwise counts = do
  three <- cArray [1, 2, 3]
  mapM_
    (refused counts)
    [ ("getStringV2 negative size", () <$ Plorn.getStringV2 "" (-1), "size -1"),
      ("getStringV2 size above a C int", () <$ Plorn.getStringV2 "" (2 ^ (31 :: Int)), "size 2147483648"),
      ("getStringV2 size cut to 200", () <$ Plorn.getStringV2 "" (200 - 2 ^ (32 :: Int)), "size -4294967096"),
      ("getArrayOfInts negative max", () <$ Plorn.getArrayOfInts three (-1), "max -1"),
      ("table not whole rows", () <$ Plorn.sortStringArrayInc 4 (BC.pack "ab\0\0c"), "5 bytes is not whole rows of 4"),
      ("table width 0", () <$ Plorn.sortStringArrayDec 0 (BC.pack "ab\0\0"), "width 0"),
      ("first row without a NUL", () <$ Plorn.sortStringArrayInc 4 (BC.pack "abcdef\0\0"), "row 0 of the table holds no NUL"),
      ("a row too long for the table", () <$ Plorn.table 4 ["abcd"], "does not fit in 4 bytes")
    ]

comparatorsAndSorts :: IORef (Int, Int) -> IO ()
comparatorsAndSorts counts = do
  let lowest = minBound :: CInt
      highest = maxBound :: CInt
  check counts (map (uncurry Plorn.compIntInc) [(lowest, highest), (highest, lowest), (-7, -7)] == [-1, 1, 0]) "compIntInc at the extremes"
  check counts (Plorn.compIntDec lowest highest == 1) "compIntDec negates"
  check counts (Plorn.compare4inc "apple" "apricot" < 0 && Plorn.compare4dec "apple" "apricot" > 0) "compare4 order"
  check counts (Plorn.compare4inc "ab\0z" "ab\0a" == 0) "compare4inc stops at a NUL"
  check counts (Plorn.compare4inc "\233" "z" > 0) "compare4inc compares bytes unsigned (UTF-8 of é)"
  values <- cArray [3, lowest, 0, highest, -1]
  Plorn.sortIntArrayInc values 4
  sorted <- getElems values
  check counts (sorted == [lowest, 0, 3, highest, -1]) ("sortIntArrayInc of the first four: " ++ show sorted)
  Plorn.sortIntArrayDec values 5
  sorted' <- getElems values
  check counts (sorted' == [highest, 3, 0, -1, lowest]) ("sortIntArrayDec: " ++ show sorted')
  laid <- Plorn.table 5 ["pear", "", "fig", "pea"]
  back <- Plorn.rows 5 laid
  check counts (back == ["pear", "", "fig", "pea"]) ("table and rows: " ++ show back)

readers :: IORef (Int, Int) -> IO ()
readers counts = do
  self <- getExecutablePath
  let expect mode input want = do
        got <- readProcess self [mode] input
        check counts (got == want) (mode ++ ": got " ++ show got ++ ", want " ++ show want)
      long = replicate 600 'x'
      word = replicate 300 'w'
  _ <- forM [0, 1, 2, 5, 601, 4096 :: Int] $ \size ->
    expect (show size) (long ++ "\n") ("[" ++ take (max 0 (size - 1)) long ++ "]\n")
  expect "word" ("  " ++ word ++ " rest\n") ("[" ++ take (Plorn.wordCapacity - 1) word ++ "]\n")
  expect "expression" "+ 3/x\n" "Enter the expression (e.g. + 1/4 2/4) or q (for termination): [1 Expression {op = 43, num1 = 3, den1 = 6, num2 = 7, den2 = 8}]\n"
  expect "char" "" "? [255]\n"
  expect "order" "12\n" "before > 12 after\n"
  expect "rows" "" "incremental_sort completed\n[\"\",\"fig\",\"pea\",\"pear\"]\ndecremental_sort completed \n[\"pear\",\"pea\",\"fig\",\"\"]\nincremental_sort completed\n"

child :: String -> IO ()
child "word" = Plorn.getStringV1 "" >>= \w -> putStrLn ("[" ++ w ++ "]")
child "expression" = do
  (status, e) <- Plorn.getExpressionV1 (Plorn.Expression 120 5 6 7 8)
  putStrLn ("[" ++ show status ++ " " ++ show e ++ "]")
child "char" = Plorn.getChar "? " >>= \c -> putStrLn ("[" ++ show (fromEnum c) ++ "]")
child "order" = do
  putStr "before "
  n <- Plorn.getInt "> "
  putStrLn (show n ++ " after")
child "rows" = do
  laid <- Plorn.table 5 ["pear", "", "fig", "pea"]
  up <- Plorn.sortStringArrayInc 5 laid
  Plorn.rows 5 up >>= print
  down <- Plorn.sortStringArrayDec 5 up
  Plorn.rows 5 down >>= print
  _ <- Plorn.sortStringArrayInc 5 BC.empty
  return ()
child size = do
  n <- evaluate (read size)
  line <- Plorn.getStringV2 "" n
  putStrLn ("[" ++ line ++ "]")

main :: IO ()
main = do
  arguments <- getArgs
  case arguments of
    [mode] -> child mode
    _ -> do
      counts <- newIORef (0, 0)
      misuseWouldOverrun counts
      refusedOtherwise counts
      comparatorsAndSorts counts
      readers counts
      (passed, failed) <- readIORef counts
      putStrLn (show passed ++ " passed, " ++ show failed ++ " failed")
      when (failed > 0) exitFailure
