{ The Free Pascal binding's benchmark: the unit plorn's checked functions
  (friendly) against plornraw's (raw) and a C loop (c), in one process,
  interleaved with the order rotated each round. See bench/README.md,
  "The bindings".

    plornbench --out FILE --platform NAME [--instructions] --calls N
               --reads N --rounds N

  Standard input holds the getInt input; standard output takes the
  prompts. }
program plornbench;

{$mode objfpc}{$H+}

uses ctypes, sysutils, plornraw, plorn;

procedure plornBenchStart; cdecl; external 'plorn_bench_c';
procedure plornBenchStop; cdecl; external 'plorn_bench_c';
function plornBenchCompare(calls: clong): cint; cdecl; external 'plorn_bench_c';
function plornBenchSort(calls: clong): cint; cdecl; external 'plorn_bench_c';
function plornBenchGetInt(prompt: PAnsiChar; first, count: clong): cint; cdecl;
  external 'plorn_bench_c';

type
  TTimespec = record
    Seconds, Nanoseconds: clong;
  end;
  TWork = function(Calls: Int64): Boolean;
  TSide = record
    Name: string;
    Work: TWork;
  end;

function clock_gettime(Clock: cint; Time: Pointer): cint; cdecl; external 'c';

const
  Left: array[0..15] of cint = (3, -5, 7, 7, 0, -1, 100, -100, High(cint),
    Low(cint), 42, 8, 8, -9, 1, 0);
  Right: array[0..15] of cint = (5, -5, 2, 7, 0, -2, -100, 100, Low(cint),
    High(cint), 41, 9, 8, -9, 0, 1);
  Order: array[0..15] of cint = (-1, 0, 1, 0, 0, 1, 1, -1, 1, -1, 1, -1, 0,
    0, 1, -1);
  Unsorted: array[0..9] of cint = (5, -3, 9, 0, High(cint), Low(cint), 7, 7,
    -1, 4);
  Sorted: array[0..9] of cint = (Low(cint), -3, -1, 0, 4, 5, 7, 7, 9,
    High(cint));
  Prompt: PAnsiChar = '> ';

var
  Results: Text;
  Platform: string = 'linux';
  Instructions: Boolean = False;
  Rounds: Integer = 9;
  Calls: Int64 = 100000;
  Reads: Int64 = 100000;
  Dumps: Integer = 0;
  Next: Int64 = 0;
  Values: array[0..9] of cint;

function Value(K: Int64): cint;
begin
  Result := cint(K mod 9973) * 211 - 1000000;
end;

function Now: Int64;
var
  T: TTimespec;
begin
  clock_gettime(1, @T); { CLOCK_MONOTONIC }
  Result := Int64(T.Seconds) * 1000000000 + T.Nanoseconds;
end;

{ Runs the sides of one family for the rounds (after one round that is not
  recorded, in time) and writes their measures, per call. }
procedure Bench(const Family, Item: string; Limit: Double; N: Int64;
  const Sides: array of TSide);
var
  Round, First, I: Integer;
  Side: TSide;
  Start, Elapsed: Int64;
  Ok: Boolean;
  Unit_, V: string;
begin
  if Instructions then Unit_ := 'Ir' else Unit_ := 'ns';
  WriteLn(Results, 'limit'#9, Family, #9'friendly'#9'raw'#9, Unit_, #9,
    FloatToStr(Limit));
  if Instructions then First := 0 else First := -1;
  for Round := First to Rounds - 1 do
    for I := 0 to High(Sides) do
    begin
      if Round < 0 then Side := Sides[I]
      else Side := Sides[(I + Round) mod Length(Sides)];
      plornBenchStart;
      Start := Now;
      Ok := Side.Work(N);
      Elapsed := Now - Start;
      plornBenchStop;
      if not Ok then
      begin
        WriteLn(StdErr, 'plornbench: ', Family, ' ', Side.Name,
          ': a wrong result');
        Halt(1);
      end;
      if Round < 0 then Continue;
      if Instructions then
      begin
        Inc(Dumps);
        V := Format('@%d/%d', [Dumps, N]);
      end
      else
        V := FormatFloat('0.000', Elapsed / N);
      WriteLn(Results, 'measure'#9, Platform, #9, Family, #9, Item, #9,
        Side.Name, #9'file'#9, Round, #9, Unit_, #9, V);
    end;
end;

function Side(const Name: string; Work: TWork): TSide;
begin
  Result.Name := Name;
  Result.Work := Work;
end;

function CompareFriendly(N: Int64): Boolean;
var
  I: Int64;
begin
  Result := True;
  for I := 0 to N - 1 do
    Result := Result and (plorn.compIntInc(Left[I and 15], Right[I and 15])
      = Order[I and 15]);
end;

function CompareRaw(N: Int64): Boolean;
var
  I: Int64;
begin
  Result := True;
  for I := 0 to N - 1 do
    Result := Result and (plornraw.compIntInc(@Left[I and 15],
      @Right[I and 15]) = Order[I and 15]);
end;

function CompareC(N: Int64): Boolean;
begin
  Result := plornBenchCompare(N) = 0;
end;

function SortFriendly(N: Int64): Boolean;
var
  I: Int64;
begin
  Result := True;
  for I := 0 to N - 1 do
  begin
    Values := Unsorted;
    plorn.sortIntArrayInc(Values);
    Result := Result and CompareMem(@Values, @Sorted, SizeOf(Values));
  end;
end;

function SortRaw(N: Int64): Boolean;
var
  I: Int64;
begin
  Result := True;
  for I := 0 to N - 1 do
  begin
    Values := Unsorted;
    plornraw.sortIntArrayInc(@Values[0], 10);
    Result := Result and CompareMem(@Values, @Sorted, SizeOf(Values));
  end;
end;

function SortC(N: Int64): Boolean;
begin
  Result := plornBenchSort(N) = 0;
end;

function ReadFriendly(N: Int64): Boolean;
var
  I: Int64;
begin
  Result := True;
  for I := 0 to N - 1 do
  begin
    Result := Result and (plorn.getInt('> ') = Value(Next));
    Inc(Next);
  end;
end;

function ReadRaw(N: Int64): Boolean;
var
  I: Int64;
begin
  Result := True;
  for I := 0 to N - 1 do
  begin
    Result := Result and (plornraw.getInt(Prompt) = Value(Next));
    Inc(Next);
  end;
end;

function ReadC(N: Int64): Boolean;
begin
  Result := plornBenchGetInt(Prompt, Next, N) = 0;
  Inc(Next, N);
end;

var
  I: Integer;
  OutPath: string = '';
begin
  I := 1;
  while I <= ParamCount do
  begin
    if ParamStr(I) = '--instructions' then Instructions := True
    else if I < ParamCount then
    begin
      if ParamStr(I) = '--out' then OutPath := ParamStr(I + 1)
      else if ParamStr(I) = '--platform' then Platform := ParamStr(I + 1)
      else if ParamStr(I) = '--calls' then Calls := StrToInt64(ParamStr(I + 1))
      else if ParamStr(I) = '--reads' then Reads := StrToInt64(ParamStr(I + 1))
      else if ParamStr(I) = '--rounds' then Rounds := StrToInt(ParamStr(I + 1));
      Inc(I);
    end;
    Inc(I);
  end;
  Assign(Results, OutPath);
  if FileExists(OutPath) then Append(Results) else Rewrite(Results);
  PlornLoad;
  Bench('pascal compIntInc', '16 pairs', 2, Calls, [Side('friendly',
    @CompareFriendly), Side('raw', @CompareRaw), Side('c', @CompareC)]);
  Bench('pascal sortIntArrayInc', '10 ints', 1.5, Calls, [Side('friendly',
    @SortFriendly), Side('raw', @SortRaw), Side('c', @SortC)]);
  Bench('pascal getInt', IntToStr(Reads) + ' ints', 1.5, Reads,
    [Side('friendly', @ReadFriendly), Side('raw', @ReadRaw),
    Side('c', @ReadC)]);
  Close(Results);
end.
