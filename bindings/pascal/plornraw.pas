{ Free Pascal binding for libplorn, the C contract: see the unit plorn for
  the checked functions, and include/plorn.h for what each function reads,
  discards and leaves pending.

  The module is loaded at run time with the dynlibs unit, by PlornLoad (the
  unit plorn calls it on first use): from the full path in the environment
  variable PLORN_LIBRARY when it is set, else by its standard name through
  the platform's own search (libplorn.so.1, then libplorn.so on Linux;
  libplorn.dll on Windows, where the folder of the .exe is searched first).
  A module that cannot be loaded, or lacks a function, raises EPlornError. }
unit plornraw;

{ every function of libplorn as the C contract states it, under its
  C names: procedural variables of cdecl types, set by PlornLoad. Nothing
  is checked and nothing is flushed; a buffer too short or a nil pointer
  is an overrun or a crash, as in C, and calling one before PlornLoad
  calls nil. The unit plorn offers the same functions checked. }

{$mode objfpc}{$H+}
{ The C compiler lays out and returns Expression by the platform's C rules;
  this makes Free Pascal do the same. }
{$PACKRECORDS C}

interface

uses
  ctypes, dynlibs, sysutils;

const
  { The standard name of the module on this platform. }
{$IFDEF WINDOWS}
  PlornLibraryName = 'libplorn.dll';
{$ELSE}
  PlornLibraryName = 'libplorn.so.1';
  PlornLibraryDevName = 'libplorn.so';
{$ENDIF}
  { getStringV1's buffer must have at least this many bytes. }
  PLORN_WORD_CAPACITY = 256;

type
  EPlornError = class(Exception);

  { What getExpressionV2 returns. op is a one-byte C char: #255 (-1 narrowed
    to a char) at end of input; 'q' or 'Q' asks to stop. }
  Expression = record
    op: AnsiChar;
    num1, den1: cint;
    num2, den2: cint;
  end;
  PExpression = ^Expression;

  { A buffer for getStringV1. }
  TPlornWord = array[0..PLORN_WORD_CAPACITY - 1] of AnsiChar;

{ C lays the record out as a byte, three bytes of padding and four ints. }
{$IF SizeOf(Expression) <> 20}
{$ERROR Expression must have C's layout}
{$ENDIF}

{ The functions' types, as include/plorn.h declares them (T and the C
  name): cdecl is the C calling convention (on Win64 the one calling
  convention). Prompts are NUL-terminated byte strings. }
type
  TgetInt = function(prompt: PAnsiChar): cint; cdecl;
  TgetFloat = function(prompt: PAnsiChar): cfloat; cdecl;
  TgetChar = function(prompt: PAnsiChar): AnsiChar; cdecl;
  TgetStringV1 = procedure(prompt: PAnsiChar; buffer: PAnsiChar); cdecl;
  TgetStringV2 = procedure(prompt: PAnsiChar; buffer: PAnsiChar; size: cint); cdecl;
  TgetArrayOfInts = function(values: pcint; max: cint): cint; cdecl;
  TgetExpressionV1 = function(op: PAnsiChar; num1: pcint; den1: pcint;
    num2: pcint; den2: pcint): cint; cdecl;
  TgetExpressionV2 = function: Expression; cdecl;
  TcompIntInc = function(a: Pointer; b: Pointer): cint; cdecl;
  TcompIntDec = function(a: Pointer; b: Pointer): cint; cdecl;
  Tcompare4inc = function(a: Pointer; b: Pointer): cint; cdecl;
  Tcompare4dec = function(a: Pointer; b: Pointer): cint; cdecl;
  TsortIntArrayInc = procedure(values: pcint; count: cint); cdecl;
  TsortIntArrayDec = procedure(values: pcint; count: cint); cdecl;
  TsortStringArrayInc = procedure(table: PAnsiChar; count: cint; width: cint); cdecl;
  TsortStringArrayDec = procedure(table: PAnsiChar; count: cint; width: cint); cdecl;

var
  getInt: TgetInt;
  getFloat: TgetFloat;
  getChar: TgetChar;
  getStringV1: TgetStringV1; { buffer: PLORN_WORD_CAPACITY bytes }
  getStringV2: TgetStringV2;
  getArrayOfInts: TgetArrayOfInts; { values: room for max ints }
  getExpressionV1: TgetExpressionV1;
  getExpressionV2: TgetExpressionV2;
  compIntInc: TcompIntInc;
  compIntDec: TcompIntDec;
  compare4inc: Tcompare4inc;
  compare4dec: Tcompare4dec;
  sortIntArrayInc: TsortIntArrayInc;
  sortIntArrayDec: TsortIntArrayDec;
  sortStringArrayInc: TsortStringArrayInc;
  sortStringArrayDec: TsortStringArrayDec;

{ Loads the module, unless one is loaded: an empty Path means
  PLORN_LIBRARY, else the standard name. Raises EPlornError. }
procedure PlornLoad(const Path: string = '');
function PlornLoaded: Boolean;
{ Writes out what the C runtime's standard output holds. }
procedure PlornFlushCOutput;

implementation

{ The C runtime that the library prints through. }
{$IFDEF WINDOWS}
function c_fflush(stream: Pointer): cint; cdecl; external 'msvcrt.dll' name 'fflush';
{$ELSE}
function c_fflush(stream: Pointer): cint; cdecl; external 'c' name 'fflush';
{$ENDIF}

var
  Module: TLibHandle = NilHandle;

procedure PlornLoad(const Path: string);
var
  Name: string;

  function Resolve(const Symbol: string): Pointer;
  begin
    Result := GetProcedureAddress(Module, Symbol);
    if Result = nil then
      raise EPlornError.CreateFmt('libplorn: %s has no function %s',
        [Name, Symbol]);
  end;

begin
  if Module <> NilHandle then
    Exit;
  Name := Path;
  if Name = '' then
    Name := GetEnvironmentVariable('PLORN_LIBRARY');
  if Name <> '' then
    Module := LoadLibrary(Name)
  else
  begin
    Name := PlornLibraryName;
    Module := LoadLibrary(Name);
{$IFNDEF WINDOWS}
    if Module = NilHandle then
    begin
      Name := PlornLibraryDevName;
      Module := LoadLibrary(Name);
    end;
{$ENDIF}
  end;
  if Module = NilHandle then
    raise EPlornError.CreateFmt('libplorn: cannot load %s: %s',
      [Name, GetLoadErrorStr]);
  try
    getInt := TgetInt(Resolve('getInt'));
    getFloat := TgetFloat(Resolve('getFloat'));
    getChar := TgetChar(Resolve('getChar'));
    getStringV1 := TgetStringV1(Resolve('getStringV1'));
    getStringV2 := TgetStringV2(Resolve('getStringV2'));
    getArrayOfInts := TgetArrayOfInts(Resolve('getArrayOfInts'));
    getExpressionV1 := TgetExpressionV1(Resolve('getExpressionV1'));
    getExpressionV2 := TgetExpressionV2(Resolve('getExpressionV2'));
    compIntInc := TcompIntInc(Resolve('compIntInc'));
    compIntDec := TcompIntDec(Resolve('compIntDec'));
    compare4inc := Tcompare4inc(Resolve('compare4inc'));
    compare4dec := Tcompare4dec(Resolve('compare4dec'));
    sortIntArrayInc := TsortIntArrayInc(Resolve('sortIntArrayInc'));
    sortIntArrayDec := TsortIntArrayDec(Resolve('sortIntArrayDec'));
    sortStringArrayInc := TsortStringArrayInc(Resolve('sortStringArrayInc'));
    sortStringArrayDec := TsortStringArrayDec(Resolve('sortStringArrayDec'));
  except
    UnloadLibrary(Module);
    Module := NilHandle;
    raise;
  end;
end;

function PlornLoaded: Boolean;
begin
  Result := Module <> NilHandle;
end;

procedure PlornFlushCOutput;
begin
  c_fflush(nil);
end;

end.
