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
    Write(' ', PlornRow(Table, Width, I));
  WriteLn;
end;

const
  RowWidth = 8;
  Fruits: array[0..3] of AnsiString = ('pear', 'apple', 'fig', 'banana');

var
  Values: array[0..4] of cint;
  Count, I: Integer;
  E: Expression;
  E1: Expression;
  Status: cint;
  Name, Word: AnsiString;
  Ratio: cfloat;
  Table: TPlornTable;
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

  Count := getArrayOfInts(Values);
  if Count < 0 then
    Count := 0;
  sortIntArrayInc(Values, Count);
  sortIntArrayDec(Values, Count);
  Write('sorted:');
  for I := 0 to Count - 1 do
    Write(' ', Values[I]);
  WriteLn;

  E := getExpressionV2;
  WriteLn('expression: ', E.op, ' ', E.num1, '/', E.den1, ' ', E.num2, '/',
    E.den2);

  E1 := Default(Expression);
  Status := getExpressionV1(E1);
  WriteLn('expression1: ', Status, ' ', E1.op, ' ', E1.num1, '/', E1.den1,
    ' ', E1.num2, '/', E1.den2);

  Name := getStringV2('Name: ', 12);
  WriteLn('name: [', Name, ']');

  Word := getStringV1('Word: ');
  WriteLn('word: [', Word, ']');

  Ratio := getFloat('Ratio: ');
  WriteLn('ratio: ', Ratio:0:2);

  { Each result is taken before the line that shows it is begun: Write puts
    its text into Output's buffer, which the next library call writes out
    ahead of its prompt. }
  Number := getInt('Number: ');
  WriteLn('number: ', Number);

  C := getChar('Continue? ');
  WriteLn('char: ', C);

  Table := PlornTable(Fruits, RowWidth);
  sortStringArrayInc(Table, RowWidth);
  PrintRows(Table, Length(Fruits), RowWidth);
  sortStringArrayDec(Table, RowWidth);
  PrintRows(Table, Length(Fruits), RowWidth);

  WriteLn('compare: ', Sign(compIntInc(1, 2)), ' ', Sign(compIntDec(1, 2)),
    ' ', Sign(compare4inc('apple', 'apricot')), ' ',
    Sign(compare4dec('apple', 'apricot')));

  Status := getExpressionV1(E1);
  WriteLn('quit: ', Status);
end.
