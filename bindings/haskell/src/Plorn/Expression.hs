-- | The record getExpressionV1 and getExpressionV2 read, laid out as C's
-- Expression: the operator, then four C ints.
module Plorn.Expression (Expression (..)) where

import Foreign.C.Types (CChar, CInt)
import Foreign.Storable (Storable (..))

-- | An operator character and two fractions. 'op' is -1 (the byte 0xFF)
-- at end of input.
data Expression = Expression
  { op :: CChar,
    num1 :: CInt,
    den1 :: CInt,
    num2 :: CInt,
    den2 :: CInt
  }
  deriving (Eq, Show)

instance Storable Expression where
  sizeOf _ = 20
  alignment _ = alignment (0 :: CInt)
  peek p =
    Expression
      <$> peekByteOff p 0
      <*> peekByteOff p 4
      <*> peekByteOff p 8
      <*> peekByteOff p 12
      <*> peekByteOff p 16
  poke p e = do
    pokeByteOff p 0 (op e)
    pokeByteOff p 4 (num1 e)
    pokeByteOff p 8 (den1 e)
    pokeByteOff p 12 (num2 e)
    pokeByteOff p 16 (den2 e)
