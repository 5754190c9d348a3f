{ Free Pascal binding for libplorn: every function, checked, under
  their C names and with the behaviour that include/plorn.h documents.
  Arguments that cannot be given to the C function as they are raise
  before the library is called: EArgumentOutOfRangeException for a value,
  size or count outside the range of a C int or of the array it describes,
  EArgumentException for a table that is not whole rows each holding a
  NUL, or a prompt, string to compare or row holding a #0 (C would end it
  there). A buffer of the size asked for (getStringV2's Size) or a table
  too large for memory raises EOutOfMemory; one that can be had costs
  memory only as far as the read fills it. Empty arrays and tables are
  handed to C as a spare element of this unit's, never as nil. The unit
  plornraw holds the C functions themselves, unchecked.

  The module is loaded on the first call (or by PlornLoad); see plornraw.

  Output order. The library prints through the C runtime's standard output,
  which has its own buffer; a Pascal program prints through Output, which
  has another. Each function here writes out what Output holds before it
  calls the library, and when Output is about to write its buffer, this
  unit first writes out C's: so prompts, the library's lines and the
  program's lines reach the terminal, pipe or file in the order they were
  made, with no write of its own after each call. At the end of the
  program C's buffer is written out before Output's last text. }
unit plorn;

{$mode objfpc}{$H+}

interface

uses
  ctypes, sysutils, plornraw;

const
  PLORN_WORD_CAPACITY = plornraw.PLORN_WORD_CAPACITY;

type
  EPlornError = plornraw.EPlornError;
  Expression = plornraw.Expression;
  PExpression = plornraw.PExpression;
  TPlornWord = plornraw.TPlornWord;
  { A table for the string sorts: rows of a fixed width, each holding a
    NUL-terminated string. }
  TPlornTable = array of AnsiChar;

{ Reading operations. A prompt holding a #0 raises EArgumentException. }
function getInt(const Prompt: AnsiString): cint;
function getFloat(const Prompt: AnsiString): cfloat;
{ #255 at end of input. }
function getChar(const Prompt: AnsiString): AnsiChar;
{ One word of at most PLORN_WORD_CAPACITY - 1 bytes; '' at end of input. }
function getStringV1(const Prompt: AnsiString): AnsiString;
{ The rest of a line, at most Size - 1 bytes of it, as a C buffer of Size
  bytes would keep (nothing with Size 0). Size must be 0 to High(cint); a
  buffer of Size bytes that cannot be had raises EOutOfMemory. }
function getStringV2(const Prompt: AnsiString; Size: Int64): AnsiString;
{ Asks for a count, capped at Max (at Length(Values) without it), then for
  that many ints, stored from Values[0] on. Max must be 0 to
  Length(Values). Returns the count, which may be zero or negative. }
function getArrayOfInts(var Values: array of cint): cint; overload;
function getArrayOfInts(var Values: array of cint; Max: Int64): cint; overload;
{ Reads an operator and two fractions into E (or into the variables); the
  fields the input did not reach keep their values. 0 for 'q' or 'Q' or at
  end of input, else 1. }
function getExpressionV1(var E: Expression): cint; overload;
function getExpressionV1(var Op: AnsiChar; var Num1, Den1, Num2, Den2: cint): cint; overload;
function getExpressionV2: Expression;

{ Comparators: -1, 0 or 1 (compIntInc), the sign of strcmp (compare4inc),
  and their negations. A and B must be C ints; a string holding a #0
  raises EArgumentException. }
function compIntInc(A, B: Int64): cint;
function compIntDec(A, B: Int64): cint;
function compare4inc(const A, B: AnsiString): cint;
function compare4dec(const A, B: AnsiString): cint;

{ Sorts Values (or their first Count, 0 to Length(Values)) in place. }
procedure sortIntArrayInc(var Values: array of cint); overload;
procedure sortIntArrayInc(var Values: array of cint; Count: Int64); overload;
procedure sortIntArrayDec(var Values: array of cint); overload;
procedure sortIntArrayDec(var Values: array of cint; Count: Int64); overload;
{ Sorts the rows of Table, Width bytes each, then prints the completion
  line. Width must be 1 to High(cint), Table whole rows, each holding a
  #0. }
procedure sortStringArrayInc(var Table: array of AnsiChar; Width: Int64);
procedure sortStringArrayDec(var Table: array of AnsiChar; Width: Int64);

{ Lays Rows out as the string sorts expect: Width bytes each, #0 padded;
  raises EArgumentException when a row does not fit with its #0 or holds
  a #0 itself. }
function PlornTable(const Rows: array of AnsiString; Width: Int64): TPlornTable;
{ Row Index of a table of rows of Width bytes, up to its first #0. }
function PlornRow(const Table: array of AnsiChar; Width, Index: Int64): AnsiString;

{ Loads the module now (the functions above do it on first use). }
procedure PlornLoad(const Path: string = '');
{ Writes out what the C runtime's standard output holds. }
procedure PlornFlushCOutput;

implementation

{$ifdef UNIX}
uses
  baseunix;
{$endif}

var
  { Set once the module is loaded, so that a call tests one variable of
    this unit rather than calling into plornraw. }
  Loaded: Boolean = False;

procedure PlornLoad(const Path: string);
begin
  plornraw.PlornLoad(Path);
  Loaded := True;
end;

procedure PlornFlushCOutput;
begin
  plornraw.PlornFlushCOutput;
end;

procedure LoadNow;
begin
  if not PlornLoaded then
    plornraw.PlornLoad('');
  Loaded := True;
end;

procedure EnsureLoaded; inline;
begin
  if not Loaded then
    LoadNow;
end;

{ Before a call that prints: what Output holds goes first. }
procedure Enter; inline;
begin
  EnsureLoaded;
  if TextRec(Output).BufPos > 0 then
    Flush(Output);
end;

procedure OutOfRange(const What: string; Value, Low, High: Int64);
begin
  raise EArgumentOutOfRangeException.CreateFmt(
    'libplorn: %s %d is outside %d to %d', [What, Value, Low, High]);
end;

procedure CheckRange(const What: string; Value, Low, High: Int64); inline;
begin
  if (Value < Low) or (Value > High) then
    OutOfRange(What, Value, Low, High);
end;

{ Text as C reads it: raises when it holds a #0, where C would end it. }
function CText(const Text: AnsiString; const What: string): PAnsiChar;
begin
  if IndexByte(PAnsiChar(Text)^, Length(Text), 0) >= 0 then
    raise EArgumentException.CreateFmt('libplorn: %s holds a #0 at %d',
      [What, IndexByte(PAnsiChar(Text)^, Length(Text), 0)]);
  Result := PAnsiChar(Text);
end;

function getInt(const Prompt: AnsiString): cint;
begin
  Enter;
  Result := plornraw.getInt(CText(Prompt, 'getInt prompt'));
end;

function getFloat(const Prompt: AnsiString): cfloat;
begin
  Enter;
  Result := plornraw.getFloat(CText(Prompt, 'getFloat prompt'));
end;

function getChar(const Prompt: AnsiString): AnsiChar;
begin
  Enter;
  Result := plornraw.getChar(CText(Prompt, 'getChar prompt'));
end;

function getStringV1(const Prompt: AnsiString): AnsiString;
var
  Word: TPlornWord;
begin
  Enter;
  Word[0] := #0;
  plornraw.getStringV1(CText(Prompt, 'getStringV1 prompt'), @Word[0]);
  Result := PAnsiChar(@Word[0]);
end;

function getStringV2(const Prompt: AnsiString; Size: Int64): AnsiString;
begin
  CheckRange('getStringV2 size', Size, 0, High(cint));
  Enter;
  { With Size 0 the library writes nothing; the one byte reads as ''. }
  SetLength(Result, Size + 1);
  Result[1] := #0;
  plornraw.getStringV2(CText(Prompt, 'getStringV2 prompt'), PAnsiChar(Result), cint(Size));
  SetLength(Result, StrLen(PAnsiChar(Result)));
end;

var
  { What an empty array or table is handed to C as: never nil, whatever
    the library does with nil. }
  SpareInt: cint;
  SpareChar: AnsiChar;

function FirstInt(var Values: array of cint): pcint;
begin
  if Length(Values) > 0 then
    Result := @Values[0]
  else
    Result := @SpareInt;
end;

function getArrayOfInts(var Values: array of cint; Max: Int64): cint;
begin
  CheckRange('getArrayOfInts max', Max, 0, Length(Values));
  CheckRange('getArrayOfInts max', Max, 0, High(cint));
  Enter;
  Result := plornraw.getArrayOfInts(FirstInt(Values), cint(Max));
end;

function getArrayOfInts(var Values: array of cint): cint;
begin
  Result := getArrayOfInts(Values, Length(Values));
end;

function getExpressionV1(var Op: AnsiChar; var Num1, Den1, Num2, Den2: cint): cint;
begin
  Enter;
  Result := plornraw.getExpressionV1(@Op, @Num1, @Den1, @Num2, @Den2);
end;

function getExpressionV1(var E: Expression): cint;
begin
  Result := getExpressionV1(E.op, E.num1, E.den1, E.num2, E.den2);
end;

function getExpressionV2: Expression;
begin
  Enter;
  Result := plornraw.getExpressionV2();
end;

{ What a comparator does when an argument is not a cint (raises) or the
  module is not loaded yet (loads it), out of its line, so that the
  comparator tests all three with one branch. }
procedure BeforeCompare(const Name: string; A, B: Int64);
begin
  CheckRange(Name + ' a', A, Low(cint), High(cint));
  CheckRange(Name + ' b', B, Low(cint), High(cint));
  EnsureLoaded;
end;

function compIntInc(A, B: Int64): cint;
var
  C: array[0..1] of cint;
begin
  C[0] := cint(A);
  C[1] := cint(B);
  if (A <> C[0]) or (B <> C[1]) or not Loaded then
    BeforeCompare('compIntInc', A, B);
  Result := plornraw.compIntInc(@C[0], @C[1]);
end;

function compIntDec(A, B: Int64): cint;
var
  C: array[0..1] of cint;
begin
  C[0] := cint(A);
  C[1] := cint(B);
  if (A <> C[0]) or (B <> C[1]) or not Loaded then
    BeforeCompare('compIntDec', A, B);
  Result := plornraw.compIntDec(@C[0], @C[1]);
end;

function compare4inc(const A, B: AnsiString): cint;
begin
  EnsureLoaded;
  Result := plornraw.compare4inc(CText(A, 'compare4inc a'), CText(B, 'compare4inc b'));
end;

function compare4dec(const A, B: AnsiString): cint;
begin
  EnsureLoaded;
  Result := plornraw.compare4dec(CText(A, 'compare4dec a'), CText(B, 'compare4dec b'));
end;

procedure sortIntArrayInc(var Values: array of cint; Count: Int64);
begin
  CheckRange('sortIntArrayInc count', Count, 0, Length(Values));
  CheckRange('sortIntArrayInc count', Count, 0, High(cint));
  EnsureLoaded;
  plornraw.sortIntArrayInc(FirstInt(Values), cint(Count));
end;

procedure sortIntArrayInc(var Values: array of cint);
begin
  sortIntArrayInc(Values, Length(Values));
end;

procedure sortIntArrayDec(var Values: array of cint; Count: Int64);
begin
  CheckRange('sortIntArrayDec count', Count, 0, Length(Values));
  CheckRange('sortIntArrayDec count', Count, 0, High(cint));
  EnsureLoaded;
  plornraw.sortIntArrayDec(FirstInt(Values), cint(Count));
end;

procedure sortIntArrayDec(var Values: array of cint);
begin
  sortIntArrayDec(Values, Length(Values));
end;

{ Checks that Table is whole rows of Width bytes, each holding a #0 (the C
  comparison reads a row up to its #0), and returns the row count. }
function RowsOf(const What: string; const Table: array of AnsiChar; Width: Int64): cint;
var
  Row: Int64;
begin
  if (Width < 1) or (Width > High(cint)) then
    OutOfRange(What + ' width', Width, 1, High(cint));
  if Length(Table) mod Width <> 0 then
    raise EArgumentException.CreateFmt(
      'libplorn: %s table of %d bytes is not whole rows of %d',
      [What, Length(Table), Width]);
  if Length(Table) div Width > High(cint) then
    OutOfRange(What + ' row count', Length(Table) div Width, 0, High(cint));
  Row := 0;
  while Row * Width < Length(Table) do
  begin
    if IndexByte(Table[Row * Width], Width, 0) < 0 then
      raise EArgumentException.CreateFmt('libplorn: %s row %d holds no #0',
        [What, Row]);
    Inc(Row);
  end;
  Result := Length(Table) div Width;
end;

function FirstChar(var Table: array of AnsiChar): PAnsiChar;
begin
  if Length(Table) > 0 then
    Result := @Table[0]
  else
    Result := @SpareChar;
end;

procedure sortStringArrayInc(var Table: array of AnsiChar; Width: Int64);
var
  Count: cint;
begin
  Count := RowsOf('sortStringArrayInc', Table, Width);
  Enter;
  plornraw.sortStringArrayInc(FirstChar(Table), Count, cint(Width));
end;

procedure sortStringArrayDec(var Table: array of AnsiChar; Width: Int64);
var
  Count: cint;
begin
  Count := RowsOf('sortStringArrayDec', Table, Width);
  Enter;
  plornraw.sortStringArrayDec(FirstChar(Table), Count, cint(Width));
end;

function PlornTable(const Rows: array of AnsiString; Width: Int64): TPlornTable;
var
  I: Integer;
begin
  CheckRange('PlornTable width', Width, 1, High(cint));
  CheckRange('PlornTable row count', Length(Rows), 0, High(SizeInt) div Width);
  for I := 0 to High(Rows) do
    CText(Rows[I], Format('PlornTable row %d', [I]));
  Result := nil;
  SetLength(Result, Length(Rows) * Width);
  if Length(Result) > 0 then
    FillChar(Result[0], Length(Result), 0);
  for I := 0 to High(Rows) do
  begin
    if Length(Rows[I]) >= Width then
      raise EArgumentException.CreateFmt(
        'libplorn: row ''%s'' does not fit a width of %d with its #0',
        [Rows[I], Width]);
    if Length(Rows[I]) > 0 then
      Move(Rows[I][1], Result[I * Width], Length(Rows[I]));
  end;
end;

function PlornRow(const Table: array of AnsiChar; Width, Index: Int64): AnsiString;
var
  Len: SizeInt;
begin
  CheckRange('PlornRow width', Width, 1, High(cint));
  CheckRange('PlornRow index', Index, 0, Length(Table) div Width - 1);
  Len := IndexByte(Table[Index * Width], Width, 0);
  if Len < 0 then
    Len := Width;
  SetString(Result, PAnsiChar(@Table[Index * Width]), Len);
end;

{ Output's writes are preceded by C's: what Output holds is always newer
  than what C's buffer holds, since each call above writes Output out
  first. }
type
  TTextFunc = procedure(var T: TextRec);

var
  OutputWrite, OutputFlush: CodePointer;

procedure WriteAfterC(var T: TextRec);
begin
  if T.BufPos > 0 then
    plornraw.PlornFlushCOutput;
  TTextFunc(OutputWrite)(T);
end;

procedure FlushAfterC(var T: TextRec);
begin
  if T.BufPos > 0 then
    plornraw.PlornFlushCOutput;
  TTextFunc(OutputFlush)(T);
end;

{$ifdef UNIX}
{ SysUtils' start-up opens /etc/timezone and, when the descriptor it gets
  is 0 (the program was started with standard input closed, 0<&-), takes
  it for a failure and never closes it: the library would read the zone's
  name as standard input. Found (descriptor 0 is that file when this unit
  starts, which standard input redirected from /etc/timezone itself would
  be too), descriptor 0 is pointed at /dev/null instead, so that the reads
  meet end of input as with standard input closed. }
procedure ReleaseTimezoneFile;
var
  Input0, Zone: Stat;
  Empty: cint;
begin
  if (FpFStat(0, Input0) = 0) and (FpStat('/etc/timezone', Zone) = 0)
    and (Input0.st_dev = Zone.st_dev) and (Input0.st_ino = Zone.st_ino) then
  begin
    Empty := FpOpen('/dev/null', O_RDONLY);
    if Empty > 0 then
    begin
      FpDup2(Empty, 0);
      FpClose(Empty);
    end;
  end;
end;
{$endif}

initialization
{$ifdef UNIX}
  ReleaseTimezoneFile;
{$endif}
  OutputWrite := TextRec(Output).InOutFunc;
  OutputFlush := TextRec(Output).FlushFunc;
  if OutputWrite <> nil then
    TextRec(Output).InOutFunc := @WriteAfterC;
  if OutputFlush <> nil then
    TextRec(Output).FlushFunc := @FlushAfterC;

finalization
  { Output's last text, written out after this, is newer than C's. }
  plornraw.PlornFlushCOutput;
end.
