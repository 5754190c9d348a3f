      *> Written by bindings/cobol/raw.py from tests/exports.py:
      *> edit those, not this file.
      *>
      *> libplorn's functions as C declares them, nothing checked:
      *> prompts must end with X"00", the items given by reference
      *> must hold as much as the C function writes or reads.

      *> 1 compIntDec int(const void *, const void *)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-COMPINTDEC.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 PIC X.
       01 R USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2 R.
           CALL "compIntDec"
               USING BY REFERENCE A1
                     BY REFERENCE A2
               RETURNING R
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-COMPINTDEC.

      *> 2 compIntInc int(const void *, const void *)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-COMPINTINC.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 PIC X.
       01 R USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2 R.
           CALL "compIntInc"
               USING BY REFERENCE A1
                     BY REFERENCE A2
               RETURNING R
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-COMPINTINC.

      *> 3 compare4dec int(const void *, const void *)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-COMPARE4DEC.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 PIC X.
       01 R USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2 R.
           CALL "compare4dec"
               USING BY REFERENCE A1
                     BY REFERENCE A2
               RETURNING R
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-COMPARE4DEC.

      *> 4 compare4inc int(const void *, const void *)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-COMPARE4INC.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 PIC X.
       01 R USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2 R.
           CALL "compare4inc"
               USING BY REFERENCE A1
                     BY REFERENCE A2
               RETURNING R
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-COMPARE4INC.

      *> 5 getArrayOfInts int(int *, int)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-GETARRAYOFINTS.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 USAGE BINARY-LONG SIGNED.
       01 R USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2 R.
           CALL "getArrayOfInts"
               USING BY REFERENCE A1
                     BY VALUE A2
               RETURNING R
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-GETARRAYOFINTS.

      *> 6 getChar char(const char *)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-GETCHAR.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 R PIC X.
       PROCEDURE DIVISION USING A1 R.
           CALL "plorn_cobol_getChar"
               USING BY REFERENCE A1
                     BY REFERENCE R
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-GETCHAR.

      *> 7 getExpressionV1 int(char *, int *, int *, int *, int *)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-GETEXPRESSIONV1.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 PIC X.
       01 A3 PIC X.
       01 A4 PIC X.
       01 A5 PIC X.
       01 R USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2 A3 A4 A5 R.
           CALL "getExpressionV1"
               USING BY REFERENCE A1
                     BY REFERENCE A2
                     BY REFERENCE A3
                     BY REFERENCE A4
                     BY REFERENCE A5
               RETURNING R
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-GETEXPRESSIONV1.

      *> 8 getExpressionV2 Expression()
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-GETEXPRESSIONV2.
       DATA DIVISION.
       LINKAGE SECTION.
       01 R PIC X(20).
       PROCEDURE DIVISION USING R.
           CALL "plorn_cobol_getExpressionV2"
               USING BY REFERENCE R
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-GETEXPRESSIONV2.

      *> 9 getFloat float(const char *)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-GETFLOAT.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 R USAGE FLOAT-SHORT.
       PROCEDURE DIVISION USING A1 R.
           CALL "plorn_cobol_getFloat"
               USING BY REFERENCE A1
                     BY REFERENCE R
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-GETFLOAT.

      *> 10 getInt int(const char *)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-GETINT.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 R USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 R.
           CALL "getInt"
               USING BY REFERENCE A1
               RETURNING R
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-GETINT.

      *> 11 getStringV1 void(const char *, char *)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-GETSTRINGV1.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 PIC X.
       PROCEDURE DIVISION USING A1 A2.
           CALL "getStringV1"
               USING BY REFERENCE A1
                     BY REFERENCE A2
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-GETSTRINGV1.

      *> 12 getStringV2 void(const char *, char *, int)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-GETSTRINGV2.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 PIC X.
       01 A3 USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2 A3.
           CALL "getStringV2"
               USING BY REFERENCE A1
                     BY REFERENCE A2
                     BY VALUE A3
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-GETSTRINGV2.

      *> 13 sortIntArrayDec void(int *, int)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-SORTINTARRAYDEC.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2.
           CALL "sortIntArrayDec"
               USING BY REFERENCE A1
                     BY VALUE A2
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-SORTINTARRAYDEC.

      *> 14 sortIntArrayInc void(int *, int)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-SORTINTARRAYINC.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2.
           CALL "sortIntArrayInc"
               USING BY REFERENCE A1
                     BY VALUE A2
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-SORTINTARRAYINC.

      *> 15 sortStringArrayDec void(char *, int, int)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-SORTSTRINGARRAYDEC.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 USAGE BINARY-LONG SIGNED.
       01 A3 USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2 A3.
           CALL "sortStringArrayDec"
               USING BY REFERENCE A1
                     BY VALUE A2
                     BY VALUE A3
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-SORTSTRINGARRAYDEC.

      *> 16 sortStringArrayInc void(char *, int, int)
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PLORN-RAW-SORTSTRINGARRAYINC.
       DATA DIVISION.
       LINKAGE SECTION.
       01 A1 PIC X.
       01 A2 USAGE BINARY-LONG SIGNED.
       01 A3 USAGE BINARY-LONG SIGNED.
       PROCEDURE DIVISION USING A1 A2 A3.
           CALL "sortStringArrayInc"
               USING BY REFERENCE A1
                     BY VALUE A2
                     BY VALUE A3
           END-CALL
           GOBACK.
       END PROGRAM PLORN-RAW-SORTSTRINGARRAYINC.
