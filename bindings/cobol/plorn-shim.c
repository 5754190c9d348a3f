/* Written by bindings/cobol/raw.py from tests/exports.py: edit those, not
   this file. The results that GnuCOBOL's CALL ... RETURNING cannot take,
   stored through a pointer. */
#include <plorn.h>

void plorn_cobol_getChar(const char *a1, char *result) {
    *result = getChar(a1);
}

void plorn_cobol_getExpressionV2(Expression *result) {
    *result = getExpressionV2();
}

void plorn_cobol_getFloat(const char *a1, float *result) {
    *result = getFloat(a1);
}
