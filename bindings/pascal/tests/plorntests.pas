{ The unit plorn's tests over a built module, found through PLORN_LIBRARY
  as by programs, under fpcunit's console runner:

    plorntests --all --format=plain

  Cases that read run in a child process (this program again, with an
  environment variable naming what to do) with standard input and output
  on pipes, so that no test waits on a terminal. }
program plorntests;

{$mode objfpc}{$H+}

uses
  { The C heap, so that the sanitizers see every block of the tests. }
  cmem, Classes, SysUtils, Process, ctypes, fpcunit, testregistry,
  consoletestrunner, plorn;

const
  HelperVariable = 'PLORN_PASCAL_TEST_HELPER';

{ ---- Helpers, run in the child ------------------------------------------ }

procedure RunHelper(const Name: string);
var
  E: Expression;
  Status, N: cint;
  EmptyInts: array of cint;
  EmptyTable: TPlornTable;
begin
  EmptyInts := nil;
  EmptyTable := nil;
  if Name = 'getStringV2' then
    WriteLn('[', getStringV2('', StrToInt64(GetEnvironmentVariable('PLORN_PASCAL_TEST_SIZE'))), ']')
  else if Name = 'prompts' then
  begin
    N := getInt(StringOfChar('p', 3 * 256) + ':');
    WriteLn('[', N, ']');
    N := getInt('short:');
    WriteLn('[', N, ']');
  end
  else if Name = 'word' then
    WriteLn('[', getStringV1(''), ']')
  else if Name = 'empty' then
  begin
    { Empty arrays and tables, never handed to C as nil: "3 4 7 8" gives
      "[0 4]" and the completion lines. }
    Status := getArrayOfInts(EmptyInts);
    N := getInt('');
    WriteLn('[', Status, ' ', N, ']');
    sortIntArrayInc(EmptyInts);
    sortIntArrayDec(EmptyInts, 0);
    sortStringArrayInc(EmptyTable, 4);
    sortStringArrayDec(PlornTable([], 4), 4);
  end
  else if Name = 'expression' then
  begin
    E.op := 'x'; E.num1 := 5; E.den1 := 6; E.num2 := 7; E.den2 := 8;
    Status := getExpressionV1(E);
    WriteLn('[', Status, ' ', E.op, ' ', E.num1, '/', E.den1, ' ', E.num2,
      '/', E.den2, ']');
  end
  else if Name = 'order' then
  begin
    { Output's text and the prompts keep their order on pipes, though no
      call writes C's buffer out by itself. }
    Write('first ');
    N := getInt('a> ');
    WriteLn('got ', N);
    N := getInt('b> ');
    WriteLn('got ', N);
    N := getInt('c> ');
  end
  else
    Halt(3);
end;

function RunChild(const Name, Input: string; const Size: string = '';
  StdinClosed: Boolean = False): string;
var
  Child: TProcess;
  Output: TStringStream;
  Buffer: array[0..4095] of Byte;
  Got, I: Integer;
begin
  Child := TProcess.Create(nil);
  Output := TStringStream.Create('');
  try
    Child.Executable := ParamStr(0);
    if StdinClosed then
    begin
      Child.Executable := '/bin/sh';
      Child.Parameters.Add('-c');
      Child.Parameters.Add('exec "$0" 0<&-');
      Child.Parameters.Add(ParamStr(0));
    end;
    { GetEnvironmentString counts from 1. }
    for I := 1 to GetEnvironmentVariableCount do
      Child.Environment.Add(GetEnvironmentString(I));
    Child.Environment.Add(HelperVariable + '=' + Name);
    Child.Environment.Add('PLORN_PASCAL_TEST_SIZE=' + Size);
    Child.Options := [poUsePipes];
    Child.Execute;
    if Input <> '' then
      Child.Input.Write(Input[1], Length(Input));
    Child.CloseInput;
    repeat
      Got := Child.Output.Read(Buffer, SizeOf(Buffer));
      if Got > 0 then
        Output.Write(Buffer, Got);
    until Got <= 0;
    Child.WaitOnExit;
    if Child.ExitStatus <> 0 then
      raise Exception.CreateFmt('helper %s exited with %d', [Name, Child.ExitStatus]);
    Result := Output.DataString;
  finally
    Output.Free;
    Child.Free;
  end;
end;

{ ---- Tests --------------------------------------------------------------- }

type
  TMisuse = class(TTestCase)
  published
    procedure RaisesBeforeTheLibraryIsCalled;
  end;

  TReaders = class(TTestCase)
  published
    procedure GetStringV2KeepsWithinItsBuffer;
    procedure PromptsAreCopiedWhole;
    procedure EmptyOnesAreNeverHandedAsNil;
    procedure ClosedStandardInputMeetsEndOfInput;
    procedure GetExpressionV1KeepsFieldsInputDoesNotReach;
    procedure OutputAndPromptsKeepTheirOrderOnPipes;
  end;

  TSorting = class(TTestCase)
  published
    procedure ComparatorsAndSorts;
  end;

const
  AboveInt = Int64(High(cint)) + 1;
  MisuseCount = 22;

{ Makes misuse case Index; returns the exception class it must raise and
  a part of its message. }
procedure Misuse(Index: Integer; out Expected: ExceptClass; out Part: string);
var
  Values: array[0..1] of cint;
  Empty: array of cint;
  Table: TPlornTable;
begin
  Values[0] := 0; Values[1] := 0;
  Empty := nil;
  Expected := EArgumentOutOfRangeException;
  Part := 'outside';
  case Index of
    0: getStringV2('p> ', -(Int64(1) shl 32) + 200);
    1: getStringV2('p> ', -1);
    2: getStringV2('p> ', AboveInt);
    3: getArrayOfInts(Values, 3);
    4: getArrayOfInts(Values, -1);
    5: getArrayOfInts(Empty, 60);
    6: compIntInc(AboveInt, 1);
    7: compIntDec(1, Low(cint) - Int64(1));
    8: sortIntArrayInc(Values, 1000);
    9: sortIntArrayDec(Values, -(Int64(1) shl 32) + 2);
    10: begin Table := PlornTable(['ab'], 4); sortStringArrayInc(Table, 0); end;
    11: begin Table := PlornTable(['ab'], 4); sortStringArrayDec(Table, AboveInt); end;
    12: begin
          Expected := EArgumentException; Part := 'whole rows';
          Table := PlornTable(['ab', 'c'], 4); sortStringArrayInc(Table, 3);
        end;
    13: begin
          Expected := EArgumentException; Part := 'row 0 holds no #0';
          Table := PlornTable(['ab'], 4);
          Table[2] := 'x'; Table[3] := 'y';
          sortStringArrayInc(Table, 4);
        end;
    14: begin
          Expected := EArgumentException; Part := 'row 1 holds no #0';
          { Two equal rows without a #0 at the end: compared, the last
            would be read past the table. }
          Table := PlornTable(['ab', 'cd', 'cd'], 4);
          Table[6] := 'x'; Table[7] := 'y'; Table[10] := 'x'; Table[11] := 'y';
          sortStringArrayDec(Table, 4);
        end;
    15: begin
          Expected := EArgumentException; Part := 'does not fit';
          PlornTable(['abcd'], 4);
        end;
    16: begin
          Table := PlornTable(['ab'], 4);
          PlornRow(Table, 4, 1);
        end;
    17: begin
          Expected := EArgumentException; Part := 'prompt holds a #0 at 3';
          getInt('cut'#0'hidden:');
        end;
    18: begin
          Expected := EArgumentException; Part := 'prompt holds a #0 at 0';
          getStringV2(#0, 8);
        end;
    19: begin
          Expected := EArgumentException; Part := 'compare4inc b holds a #0';
          compare4inc('ab', 'ab'#0'z');
        end;
    20: begin
          Expected := EArgumentException; Part := 'compare4dec a holds a #0';
          compare4dec(#0, 'a');
        end;
    21: begin
          Expected := EArgumentException; Part := 'row 1 holds a #0';
          PlornTable(['a', 'b'#0'c'], 8);
        end;
  end;
end;

procedure TMisuse.RaisesBeforeTheLibraryIsCalled;
var
  I: Integer;
  Expected: ExceptClass;
  Part, Failures: string;
begin
  Failures := '';
  for I := 0 to MisuseCount - 1 do
  begin
    Expected := nil;
    try
      Misuse(I, Expected, Part);
      Failures := Failures + Format('case %d raised nothing; ', [I]);
    except
      on Raised: Exception do
        if (Raised.ClassType <> Expected) or (Pos(Part, Raised.Message) = 0) then
          Failures := Failures + Format('case %d raised %s "%s", want %s saying "%s"; ',
            [I, Raised.ClassName, Raised.Message, Expected.ClassName, Part]);
    end;
  end;
  AssertEquals('', Failures);
end;

procedure TReaders.GetStringV2KeepsWithinItsBuffer;
const
  Sizes: array[0..5] of Integer = (0, 1, 2, 5, 601, 4096);
  Kept: array[0..5] of Integer = (0, 0, 1, 4, 600, 600);
var
  I: Integer;
  Line: string;
begin
  Line := StringOfChar('x', 600) + LineEnding;
  for I := 0 to High(Sizes) do
    AssertEquals(Format('size %d', [Sizes[I]]),
      '[' + StringOfChar('x', Kept[I]) + ']' + LineEnding,
      RunChild('getStringV2', Line, IntToStr(Sizes[I])));
end;

procedure TReaders.PromptsAreCopiedWhole;
begin
  AssertEquals(StringOfChar('p', 3 * 256) + ':[12]' + LineEnding + 'short:[-3]' + LineEnding,
    RunChild('prompts', '12' + LineEnding + '-3' + LineEnding));
end;

{ Started with standard input closed, SysUtils leaves /etc/timezone on
  descriptor 0; the unit puts /dev/null there, so the first read meets end
  of input instead of the zone's name. }
procedure TReaders.ClosedStandardInputMeetsEndOfInput;
begin
  AssertEquals('[]' + LineEnding, RunChild('word', '', '', True));
end;

{ The pascal_never_null test runs this with PLORN_LIBRARY naming the
  stand-in of tests/null_guard.cpp, which aborts on a null pointer. }
procedure TReaders.EmptyOnesAreNeverHandedAsNil;
begin
  AssertEquals('Dose plithos stoixeiwn (max=0):[0 4]' + LineEnding
    + 'incremental_sort completed' + LineEnding + 'decremental_sort completed ' + LineEnding,
    RunChild('empty', '3 4 7 8' + LineEnding));
end;

procedure TReaders.GetExpressionV1KeepsFieldsInputDoesNotReach;
begin
  AssertEquals('Enter the expression (e.g. + 1/4 2/4) or q (for termination): [1 + 3/6 7/8]' + LineEnding,
    RunChild('expression', '+ 3/x' + LineEnding));
end;

procedure TReaders.OutputAndPromptsKeepTheirOrderOnPipes;
begin
  AssertEquals('first a> got 4' + LineEnding + 'b> got 5' + LineEnding + 'c> ',
    RunChild('order', '4' + LineEnding + '5' + LineEnding + '6' + LineEnding));
end;

function Joined(const Table: TPlornTable; Width: Integer): string;
var
  I: Integer;
begin
  Result := '';
  for I := 0 to Length(Table) div Width - 1 do
    Result := Result + PlornRow(Table, Width, I) + ',';
end;

procedure TSorting.ComparatorsAndSorts;
var
  Values: array[0..4] of cint = (3, Low(cint), 0, High(cint), -1);
  Table: TPlornTable;
begin
  AssertEquals(-1, compIntInc(Low(cint), High(cint)));
  AssertEquals(1, compIntInc(High(cint), Low(cint)));
  AssertEquals(-1, compIntDec(High(cint), Low(cint)));
  AssertEquals(0, compIntDec(-7, -7));
  AssertTrue(compare4inc('apple', 'apricot') < 0);
  AssertTrue(compare4dec('apple', 'apricot') > 0);
  AssertTrue(compare4inc(#233, 'z') > 0);
  sortIntArrayInc(Values, 4);
  AssertEquals(Low(cint), Values[0]);
  AssertEquals(High(cint), Values[3]);
  AssertEquals(-1, Values[4]);
  sortIntArrayDec(Values);
  AssertEquals(High(cint), Values[0]);
  AssertEquals(Low(cint), Values[4]);
  Table := PlornTable(['pear', '', 'fig', 'pea'], 5);
  sortStringArrayInc(Table, 5);
  AssertEquals(',fig,pea,pear,', Joined(Table, 5));
  sortStringArrayDec(Table, 5);
  AssertEquals('pear,pea,fig,,', Joined(Table, 5));
end;

var
  Runner: TTestRunner;
  Helper: string;

begin
  Helper := GetEnvironmentVariable(HelperVariable);
  if Helper <> '' then
  begin
    RunHelper(Helper);
    Exit;
  end;
  RegisterTests([TMisuse, TReaders, TSorting]);
  Runner := TTestRunner.Create(nil);
  try
    Runner.Initialize;
    Runner.Run;
  finally
    Runner.Free;
  end;
end.
