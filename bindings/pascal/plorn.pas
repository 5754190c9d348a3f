{ Free Pascal binding for libplorn: every function and the Expression
  record, under the names and with the behaviour that include/plorn.h
  documents.

  The module is loaded at run time with the dynlibs unit, on the first call
  (or by PlornLoad): from the full path in the environment variable
  PLORN_LIBRARY when it is set, else by its standard name through the
  platform's own search (libplorn.so.1, then libplorn.so on Linux;
  libplorn.dll on Windows, where the folder of the .exe is searched first).
  A module that cannot be loaded, or lacks a function, raises EPlornError.

  Output order. The library prints through the C runtime's standard output,
  which has its own buffer; a Pascal program prints through Output, which
  has another. Every function here therefore flushes Output before it calls
  the library and flushes C's standard output after the call returns, so
  that prompts, the library's lines and the program's lines reach the
  terminal or pipe in the order they were made. }
unit plorn;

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

{ Reading operations: see include/plorn.h for what each reads, discards and
  leaves pending. Prompts are NUL-terminated byte strings; a Pascal string
  constant or PAnsiChar(S) for an AnsiString S passes one. }
function getInt(prompt: PAnsiChar): cint;
function getFloat(prompt: PAnsiChar): cfloat;
function getChar(prompt: PAnsiChar): AnsiChar;
{ buffer must hold PLORN_WORD_CAPACITY bytes: pass a TPlornWord. }
procedure getStringV1(prompt: PAnsiChar; buffer: PAnsiChar);
procedure getStringV2(prompt: PAnsiChar; buffer: PAnsiChar; size: cint);
function getArrayOfInts(values: pcint; max: cint): cint;
function getExpressionV1(op: PAnsiChar; num1, den1, num2, den2: pcint): cint;
function getExpressionV2: Expression;

{ Comparators: they take the addresses of two elements. }
function compIntInc(a, b: Pointer): cint;
function compIntDec(a, b: Pointer): cint;
function compare4inc(a, b: Pointer): cint;
function compare4dec(a, b: Pointer): cint;

{ Sorts in place; the string sorts work on count rows of width bytes, each
  holding a NUL-terminated string, and print their completion line. }
procedure sortIntArrayInc(values: pcint; count: cint);
procedure sortIntArrayDec(values: pcint; count: cint);
procedure sortStringArrayInc(table: PAnsiChar; count, width: cint);
procedure sortStringArrayDec(table: PAnsiChar; count, width: cint);

{ Loads the module now (the functions above do it on first use); an empty
  Path means PLORN_LIBRARY, else the standard name. Raises EPlornError. }
procedure PlornLoad(const Path: string = '');
{ Writes out what the C runtime's standard output holds. }
procedure PlornFlushCOutput;

implementation

{ The functions' types, as the C header declares them: cdecl is the C
  calling convention (on Win64 the one calling convention). }
type
  TGetInt = function(prompt: PAnsiChar): cint; cdecl;
  TGetFloat = function(prompt: PAnsiChar): cfloat; cdecl;
  TGetChar = function(prompt: PAnsiChar): AnsiChar; cdecl;
  TGetStringV1 = procedure(prompt, buffer: PAnsiChar); cdecl;
  TGetStringV2 = procedure(prompt, buffer: PAnsiChar; size: cint); cdecl;
  TGetArrayOfInts = function(values: pcint; max: cint): cint; cdecl;
  TGetExpressionV1 = function(op: PAnsiChar;
    num1, den1, num2, den2: pcint): cint; cdecl;
  TGetExpressionV2 = function: Expression; cdecl;
  TCompare = function(a, b: Pointer): cint; cdecl;
  TSortInts = procedure(values: pcint; count: cint); cdecl;
  TSortStrings = procedure(table: PAnsiChar; count, width: cint); cdecl;

{ The C runtime that the library prints through. }
{$IFDEF WINDOWS}
function c_fflush(stream: Pointer): cint; cdecl; external 'msvcrt.dll' name 'fflush';
{$ELSE}
function c_fflush(stream: Pointer): cint; cdecl; external 'c' name 'fflush';
{$ENDIF}

var
  Module: TLibHandle = NilHandle;
  pGetInt: TGetInt;
  pGetFloat: TGetFloat;
  pGetChar: TGetChar;
  pGetStringV1: TGetStringV1;
  pGetStringV2: TGetStringV2;
  pGetArrayOfInts: TGetArrayOfInts;
  pGetExpressionV1: TGetExpressionV1;
  pGetExpressionV2: TGetExpressionV2;
  pCompIntInc, pCompIntDec, pCompare4inc, pCompare4dec: TCompare;
  pSortIntArrayInc, pSortIntArrayDec: TSortInts;
  pSortStringArrayInc, pSortStringArrayDec: TSortStrings;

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
    pGetInt := TGetInt(Resolve('getInt'));
    pGetFloat := TGetFloat(Resolve('getFloat'));
    pGetChar := TGetChar(Resolve('getChar'));
    pGetStringV1 := TGetStringV1(Resolve('getStringV1'));
    pGetStringV2 := TGetStringV2(Resolve('getStringV2'));
    pGetArrayOfInts := TGetArrayOfInts(Resolve('getArrayOfInts'));
    pGetExpressionV1 := TGetExpressionV1(Resolve('getExpressionV1'));
    pGetExpressionV2 := TGetExpressionV2(Resolve('getExpressionV2'));
    pCompIntInc := TCompare(Resolve('compIntInc'));
    pCompIntDec := TCompare(Resolve('compIntDec'));
    pCompare4inc := TCompare(Resolve('compare4inc'));
    pCompare4dec := TCompare(Resolve('compare4dec'));
    pSortIntArrayInc := TSortInts(Resolve('sortIntArrayInc'));
    pSortIntArrayDec := TSortInts(Resolve('sortIntArrayDec'));
    pSortStringArrayInc := TSortStrings(Resolve('sortStringArrayInc'));
    pSortStringArrayDec := TSortStrings(Resolve('sortStringArrayDec'));
  except
    UnloadLibrary(Module);
    Module := NilHandle;
    raise;
  end;
end;

procedure PlornFlushCOutput;
begin
  c_fflush(nil);
end;

procedure EnsureLoaded; inline;
begin
  if Module = NilHandle then
    PlornLoad('');
end;

{ Before a call that prints: load the module if needed and write out
  Output. }
procedure Enter;
begin
  EnsureLoaded;
  Flush(Output);
end;

function getInt(prompt: PAnsiChar): cint;
begin
  Enter;
  Result := pGetInt(prompt);
  c_fflush(nil);
end;

function getFloat(prompt: PAnsiChar): cfloat;
begin
  Enter;
  Result := pGetFloat(prompt);
  c_fflush(nil);
end;

function getChar(prompt: PAnsiChar): AnsiChar;
begin
  Enter;
  Result := pGetChar(prompt);
  c_fflush(nil);
end;

procedure getStringV1(prompt: PAnsiChar; buffer: PAnsiChar);
begin
  Enter;
  pGetStringV1(prompt, buffer);
  c_fflush(nil);
end;

procedure getStringV2(prompt: PAnsiChar; buffer: PAnsiChar; size: cint);
begin
  Enter;
  pGetStringV2(prompt, buffer, size);
  c_fflush(nil);
end;

function getArrayOfInts(values: pcint; max: cint): cint;
begin
  Enter;
  Result := pGetArrayOfInts(values, max);
  c_fflush(nil);
end;

function getExpressionV1(op: PAnsiChar; num1, den1, num2, den2: pcint): cint;
begin
  Enter;
  Result := pGetExpressionV1(op, num1, den1, num2, den2);
  c_fflush(nil);
end;

function getExpressionV2: Expression;
begin
  Enter;
  Result := pGetExpressionV2();
  c_fflush(nil);
end;

function compIntInc(a, b: Pointer): cint;
begin
  EnsureLoaded;
  Result := pCompIntInc(a, b);
end;

function compIntDec(a, b: Pointer): cint;
begin
  EnsureLoaded;
  Result := pCompIntDec(a, b);
end;

function compare4inc(a, b: Pointer): cint;
begin
  EnsureLoaded;
  Result := pCompare4inc(a, b);
end;

function compare4dec(a, b: Pointer): cint;
begin
  EnsureLoaded;
  Result := pCompare4dec(a, b);
end;

procedure sortIntArrayInc(values: pcint; count: cint);
begin
  EnsureLoaded;
  pSortIntArrayInc(values, count);
end;

procedure sortIntArrayDec(values: pcint; count: cint);
begin
  EnsureLoaded;
  pSortIntArrayDec(values, count);
end;

procedure sortStringArrayInc(table: PAnsiChar; count, width: cint);
begin
  Enter;
  pSortStringArrayInc(table, count, width);
  c_fflush(nil);
end;

procedure sortStringArrayDec(table: PAnsiChar; count, width: cint);
begin
  Enter;
  pSortStringArrayDec(table, count, width);
  c_fflush(nil);
end;

end.
