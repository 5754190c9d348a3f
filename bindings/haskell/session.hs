-- The session host: calls each of libplorn's functions once, in a fixed
-- order, and prints what each returned. The module Plorn flushes
-- Haskell's stdout before each call that prints and C's after it, so the
-- program's lines follow the library's prompts in order.
module Main (main) where

import Data.Array.Storable (getElems, newArray)
import Data.Char (chr)
import Foreign.C.Types (CInt)
import qualified Plorn
import Text.Printf (printf)

sign :: Int -> String
sign v
  | v < 0 = "<"
  | v > 0 = ">"
  | otherwise = "="

showExpression :: Plorn.Expression -> String
showExpression e =
  chr (fromIntegral (Plorn.op e) `mod` 256)
    : concat [" ", show (Plorn.num1 e), "/", show (Plorn.den1 e), " ", show (Plorn.num2 e), "/", show (Plorn.den2 e)]

main :: IO ()
main = do
  values <- newArray (1, 5) 0
  count <- max 0 <$> Plorn.getArrayOfInts values 5
  Plorn.sortIntArrayInc values count
  Plorn.sortIntArrayDec values count
  sorted <- take count <$> getElems values
  putStrLn ("sorted:" ++ concatMap (\v -> ' ' : show (v :: CInt)) sorted)

  e <- Plorn.getExpressionV2
  putStrLn ("expression: " ++ showExpression e)
  (status, e1) <- Plorn.getExpressionV1 (Plorn.Expression 0 0 0 0 0)
  putStrLn ("expression1: " ++ show status ++ " " ++ showExpression e1)

  name <- Plorn.getStringV2 "Name: " 12
  putStrLn ("name: [" ++ name ++ "]")
  word <- Plorn.getStringV1 "Word: "
  putStrLn ("word: [" ++ word ++ "]")
  ratio <- Plorn.getFloat "Ratio: "
  printf "ratio: %.2f\n" (realToFrac ratio :: Double)
  number <- Plorn.getInt "Number: "
  putStrLn ("number: " ++ show number)
  answer <- Plorn.getChar "Continue? "
  putStrLn ("char: " ++ [answer])

  fruits <- Plorn.table 8 ["pear", "apple", "fig", "banana"]
  ascending <- Plorn.sortStringArrayInc 8 fruits
  Plorn.rows 8 ascending >>= putStrLn . ("rows:" ++) . concatMap (' ' :)
  descending <- Plorn.sortStringArrayDec 8 ascending
  Plorn.rows 8 descending >>= putStrLn . ("rows:" ++) . concatMap (' ' :)

  putStrLn
    ( "compare: " ++ unwords
        [ sign (Plorn.compIntInc 1 2),
          sign (Plorn.compIntDec 1 2),
          sign (Plorn.compare4inc "apple" "apricot"),
          sign (Plorn.compare4dec "apple" "apricot")
        ]
    )
  (quit, _) <- Plorn.getExpressionV1 e1
  putStrLn ("quit: " ++ show quit)
