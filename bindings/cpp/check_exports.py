#!/usr/bin/env python3
"""Checks plorn.hpp against the export list (tests/exports.py):

    check_exports.py CXX

plorn::raw must name every export and no other, each with the signature of
include/plorn.h (a translation unit of static_asserts is compiled with CXX),
and the wrapper must call each export outside plorn::raw.
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
sys.path.insert(0, str(ROOT / "tests"))
import exports  # noqa: E402


def main(compiler):
    listed = exports.exports()
    header = (HERE / "plorn.hpp").read_text()
    raw = re.search(r"namespace raw \{(.*?)\} // namespace raw", header, re.S)
    if not raw:
        raise SystemExit("plorn.hpp: no namespace plorn::raw")
    named = set(re.findall(r"using ::(\w+);", raw.group(1)))
    wanted = {e["name"] for e in listed}
    failures = []
    if named - wanted:
        failures.append(f"plorn::raw names {sorted(named - wanted)}, not exported")
    if wanted - named:
        failures.append(f"plorn::raw lacks {sorted(wanted - named)}")
    rest = header[:raw.start()] + header[raw.end():]
    for name in sorted(wanted):
        if not re.search(r"::" + name + r"\(", rest):
            failures.append(f"no function of plorn.hpp calls {name}")
    checks = ["#include \"plorn.hpp\"", "#include <type_traits>"]
    for e in listed:
        if e["name"] in named:
            parameters = ", ".join(e["parameters"])
            checks.append(
                f"static_assert(std::is_same_v<decltype(&plorn::raw::{e['name']}), "
                f"{e['returns']} (*)({parameters})>, \"{e['name']}\");")
    with tempfile.TemporaryDirectory() as work:
        unit = Path(work) / "signatures.cpp"
        unit.write_text("\n".join(checks) + "\n")
        compiled = subprocess.run(
            [compiler, "-std=c++20", "-fsyntax-only", f"-I{ROOT / 'include'}",
             f"-I{HERE}", str(unit)], capture_output=True, text=True)
        if compiled.returncode != 0:
            failures.append("a declaration differs from plorn.h:\n" + compiled.stderr)
    if failures:
        raise SystemExit("\n".join(failures))
    print(f"plorn.hpp: {len(wanted)} exports, in step with {ROOT / 'src/libplorn.def'}")


if __name__ == "__main__":
    main(sys.argv[1])
