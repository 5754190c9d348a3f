/* Written by bindings/haskell/raw.py from tests/exports.py: edit those, not
   this file. The results that a foreign import cannot take, stored through
   a pointer. */
#include <plorn.h>

void plorn_hs_getExpressionV2(Expression *result) {
    *result = getExpressionV2();
}
