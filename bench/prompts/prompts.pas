{ N prompts through the unit plorn's getInt: bench/prompts/run. }
program prompts;

uses
  SysUtils, plorn;

var
  N, I: Integer;
  Total: Int64;
begin
  N := 1000;
  if ParamCount > 0 then
    N := StrToInt(ParamStr(1));
  Total := 0;
  for I := 1 to N do
    Total := Total + getInt('> ');
  if Total = 0 then
    Halt(1);
end.
