{ Builds and installs the Free Pascal units of libplorn with fpmake, from
  a build folder of its own (the sources' folder may be read-only; nothing
  is written there):

    mkdir build && cd build
    fpc -FE. -FU. SRC/fpmake.pp
    ./fpmake build --sourcedir=SRC
    ./fpmake install --sourcedir=SRC --prefix=DIR   (or, as root, into the
                                   compiler's own units: without --prefix)

  SRC is this folder; without --sourcedir fpmake builds in the current
  folder, which must then be this one.

  The units go to DIR/lib/fpc/<version>/units/<cpu>-<os>/plorn/ (fpmake's
  layout), which a program names with -Fu. The library itself is loaded at
  run time, so nothing is linked and nothing else is installed. }
program fpmake;

{$mode objfpc}{$H+}

uses
  fpmkunit, sysutils;

var
  P: TPackage;
  Source: string;
begin
  AddCustomFpmakeCommandlineOption('sourcedir',
    'The folder of plorn.pas and plornraw.pas (default: the current one)');
  with Installer do
  begin
    P := AddPackage('plorn');
    P.Version := '1.1.0';
    P.Description := 'Console input and sorting helpers of libplorn, ' +
      'loaded at run time';
    P.License := 'MIT';
    P.OSes := AllUnixOSes + AllWindowsOSes;
    Source := GetCustomFpmakeCommandlineOptionValue('sourcedir');
    if Source <> '' then
      P.SourcePath.Add(IncludeTrailingPathDelimiter(ExpandFileName(Source)));
    P.Targets.AddUnit('plornraw.pas');
    with P.Targets.AddUnit('plorn.pas') do
      Dependencies.AddUnit('plornraw');
    Run;
  end;
end.
