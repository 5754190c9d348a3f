#!/usr/bin/env python3
"""The Linux install of the README and docs/linux.md, run as its reader
runs it: in the source tarball unpacked where no git repository is, with a
home directory of its own, each marked shell example in turn
(tests/examples.py takes them out), the last one's program answered on a
pseudo-terminal as a person types. An example that both files show must
read the same in both.

    readme.py TARBALL WORKDIR
"""

import os
import pty
import select
import shutil
import subprocess
import sys
import tarfile
import time
from pathlib import Path

DOCUMENTS = ["README.md", "docs/linux.md"]
EXAMPLES = ["install-linux", "find-package-linux", "build-against-linux"]
# What the README says the calculator is typed, and what it then prints.
TYPED = ["+ 1/4 2/4\n", "q\n", "3 5 -1 4\n"]
PRINTED = ["3/4", "Sorted: -1 4 5"]
PROMPTS = ["Enter the expression", "Enter the expression",
           "Dose plithos stoixeiwn (max=10):"]


def converse(argv, cwd, env):
    """Runs `argv` on a pseudo-terminal, typing each line of TYPED once the
    prompt before it has shown; returns everything it printed and the exit
    status."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execve(argv[0], argv, env)
    seen, typed = b"", 0
    deadline = time.monotonic() + 600
    while time.monotonic() < deadline:
        # A prompt met for the n-th time answers the n-th line it asks for.
        if typed < len(TYPED) and seen.count(PROMPTS[typed].encode()) >= \
                PROMPTS[:typed + 1].count(PROMPTS[typed]):
            os.write(fd, TYPED[typed].encode())
            typed += 1
        ready, _, _ = select.select([fd], [], [], 1)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
    _, status = os.waitpid(pid, 0)
    return seen.decode(errors="replace"), os.waitstatus_to_exitcode(status)


def check_printed(what, output, status):
    """Fails unless the calculator ended well and printed what the README
    says; prints what it printed."""
    missing = [text for text in PRINTED if text not in output]
    if status != 0 or missing:
        raise SystemExit(f"{what} exited {status}, without {missing}:\n"
                         f"{output}")
    print(output)


def main(tarball, workdir):
    work = Path(workdir)
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    with tarfile.open(tarball) as archive:
        archive.extractall(work)
    (source,) = [p for p in work.iterdir() if p.is_dir()]
    home = work / "home"
    home.mkdir()
    examples = work / "examples"
    for page in DOCUMENTS:
        out = work / "examples-of" / page
        subprocess.run([sys.executable, str(source / "tests" / "examples.py"),
                        str(source / page), str(out)], check=True)
        for script in out.glob("*.sh"):
            taken = examples / script.name
            if taken.exists() and taken.read_text() != script.read_text():
                raise SystemExit(f"{page} and another page show the example "
                                 f"{script.stem} differently")
            examples.mkdir(exist_ok=True)
            taken.write_text(script.read_text())
    env = dict(os.environ, HOME=str(home))
    for name in EXAMPLES[:-1]:
        subprocess.run(["sh", "-e", str(examples / f"{name}.sh")],
                       cwd=source, env=env, check=True)
    output, status = converse(
        ["/bin/sh", "-e", str(examples / f"{EXAMPLES[-1]}.sh")], source, env)
    check_printed("the README's calculator", output, status)


if __name__ == "__main__":
    main(*sys.argv[1:])
