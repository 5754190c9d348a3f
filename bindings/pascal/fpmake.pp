{ Builds and installs the Free Pascal units of libplorn with fpmake:

    fpc fpmake.pp
    ./fpmake build
    ./fpmake install --prefix=DIR   (or, as root, into the compiler's own
                                     units: ./fpmake install)

  The units go to DIR/lib/fpc/<version>/units/<cpu>-<os>/plorn/ (fpmake's
  layout), which a program names with -Fu. The library itself is loaded at
  run time, so nothing is linked and nothing else is installed. }
program fpmake;

{$mode objfpc}{$H+}

uses
  fpmkunit;

var
  P: TPackage;
begin
  with Installer do
  begin
    P := AddPackage('plorn');
    P.Version := '1.0.0';
    P.Description := 'Console input and sorting helpers of libplorn, ' +
      'loaded at run time';
    P.License := 'MIT';
    P.OSes := AllUnixOSes + AllWindowsOSes;
    P.Targets.AddUnit('plornraw.pas');
    with P.Targets.AddUnit('plorn.pas') do
      Dependencies.AddUnit('plornraw');
    Run;
  end;
end.
