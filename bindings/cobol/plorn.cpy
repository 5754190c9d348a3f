      *> libplorn for COBOL: what a program that calls the module
      *> plorncob needs, copied into its WORKING-STORAGE SECTION:
      *>
      *>     COPY "plorn.cpy".
      *>
      *> The record that PLORN-GET-EXPRESSION-V1 and -V2 fill, laid out
      *> as C's Expression (the operator, three bytes of padding, four C
      *> ints), and the values RETURN-CODE takes after each CALL of the
      *> module. (COPY "plorn.cpy" REPLACING ==PLORN-EXPRESSION== BY
      *> ==OTHER-NAME== for a second record.)
       01 PLORN-EXPRESSION.
          05 PLORN-OP           PIC X.
          05 FILLER             PIC X(3).
          05 PLORN-NUM1         USAGE BINARY-LONG SIGNED.
          05 PLORN-DEN1         USAGE BINARY-LONG SIGNED.
          05 PLORN-NUM2         USAGE BINARY-LONG SIGNED.
          05 PLORN-DEN2         USAGE BINARY-LONG SIGNED.
      *> The bytes of getStringV1's buffer: a word is at most 255.
       78 PLORN-WORD-CAPACITY   VALUE 256.
      *> RETURN-CODE after a CALL: done, or refused before the library
      *> was called, for
       78 PLORN-OK              VALUE 0.
      *> a count or size larger than the item it describes,
       78 PLORN-TOO-LARGE       VALUE 1.
      *> a count or size that is negative (or a width below 1),
       78 PLORN-OUT-OF-RANGE    VALUE 2.
      *> a row of a table whose last byte is not a space (no room for
      *> the NUL that C needs),
       78 PLORN-NO-ROOM-FOR-NUL VALUE 3.
      *> an expression item of another length than PLORN-EXPRESSION's.
       78 PLORN-WRONG-ITEM      VALUE 4.
