{ The session host: calls each of libplorn's functions once, in a
  fixed order, and prints what each returned. The plorn unit keeps Output
  and the library's C output in order. }
program session;

{$mode objfpc}{$H+}

uses
  ctypes, sysutils, plorn;

function Sign(Value: cint): Char;
begin
  if Value < 0 then
    Result := '<'
  else if Value > 0 then
    Result := '>'
  else
    Result := '=';
end;

procedure PrintRows(const Table: array of AnsiChar; Count, Width: Integer);
var
  I: Integer;
begin
  Write('rows:');
  for I := 0 to Count - 1 do
    Write(' ', PAnsiChar(@Table[I * Width]));
  WriteLn;
end;

const
  RowWidth = 8;
  Fruits: array[0..3] of string = ('pear', 'apple', 'fig', 'banana');

var
  Values: array[0..4] of cint;
  Count, I: Integer;
  E: Expression;
  Op: AnsiChar;
  Num1, Den1, Num2, Den2: cint;
  Status: cint;
  Name: array[0..11] of AnsiChar;
  Word: TPlornWord;
  Ratio: cfloat;
  Table: array[0..4 * RowWidth - 1] of AnsiChar;
  One, Two: cint;
  Number: cint;
  C: AnsiChar;

begin
  try
    PlornLoad;
  except
    on Failure: EPlornError do
    begin
      WriteLn(StdErr, Failure.Message);
      Halt(1);
    end;
  end;

  Count := getArrayOfInts(@Values[0], Length(Values));
  sortIntArrayInc(@Values[0], Count);
  sortIntArrayDec(@Values[0], Count);
  Write('sorted:');
  for I := 0 to Count - 1 do
    Write(' ', Values[I]);
  WriteLn;

  E := getExpressionV2;
  WriteLn('expression: ', E.op, ' ', E.num1, '/', E.den1, ' ', E.num2, '/',
    E.den2);

  Op := #0;
  Num1 := 0; Den1 := 0; Num2 := 0; Den2 := 0;
  Status := getExpressionV1(@Op, @Num1, @Den1, @Num2, @Den2);
  WriteLn('expression1: ', Status, ' ', Op, ' ', Num1, '/', Den1, ' ', Num2,
    '/', Den2);

  getStringV2('Name: ', @Name[0], SizeOf(Name));
  WriteLn('name: [', PAnsiChar(@Name[0]), ']');

  getStringV1('Word: ', @Word[0]);
  WriteLn('word: [', PAnsiChar(@Word[0]), ']');

  Ratio := getFloat('Ratio: ');
  WriteLn('ratio: ', Ratio:0:2);

  { Each result is taken before the line that shows it is begun: Write puts
    its text into Output's buffer, which the next library call writes out. }
  Number := getInt('Number: ');
  WriteLn('number: ', Number);

  C := getChar('Continue? ');
  WriteLn('char: ', C);

  FillChar(Table, SizeOf(Table), 0);
  for I := 0 to High(Fruits) do
    Move(Fruits[I][1], Table[I * RowWidth], Length(Fruits[I]));
  sortStringArrayInc(@Table[0], Length(Fruits), RowWidth);
  PrintRows(Table, Length(Fruits), RowWidth);
  sortStringArrayDec(@Table[0], Length(Fruits), RowWidth);
  PrintRows(Table, Length(Fruits), RowWidth);

  One := 1;
  Two := 2;
  WriteLn('compare: ', Sign(compIntInc(@One, @Two)), ' ',
    Sign(compIntDec(@One, @Two)), ' ',
    Sign(compare4inc(PAnsiChar('apple'), PAnsiChar('apricot'))), ' ',
    Sign(compare4dec(PAnsiChar('apple'), PAnsiChar('apricot'))));

  Status := getExpressionV1(@Op, @Num1, @Den1, @Num2, @Den2);
  WriteLn('quit: ', Status);
end.
