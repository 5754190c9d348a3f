#!/usr/bin/env python3
"""The README's first command on a fresh Debian machine: a root made with
mmdebstrap holding only what Debian's apt variant brings and cmake, g++ and
make, the source tarball unpacked in it, and the Quick start's command run
there on a pseudo-terminal, the calculator answered as a person types.

    fresh_root.py TARBALL WORKDIR

The root is kept in WORKDIR/root and made again only when missing. Making
it needs root (for chroot) and mmdebstrap; without them the test is
skipped (exit 77), except under CI, where it fails.
"""

import os
import shutil
import subprocess
import sys
import tarfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from readme import check_printed, converse  # noqa: E402

EXAMPLE = "quick-start"
PACKAGES = "cmake,g++,make"


def unavailable(reason):
    print(f"fresh_root: {reason}", file=sys.stderr)
    raise SystemExit(1 if os.environ.get("CI") else 77)


def apt_sources():
    """This machine's apt sources, so that the root comes from the same
    mirror (mmdebstrap reads a file given as its mirror argument)."""
    found = [Path("/etc/apt/sources.list")]
    found += sorted(Path("/etc/apt/sources.list.d").glob("*.list"))
    found += sorted(Path("/etc/apt/sources.list.d").glob("*.sources"))
    return [str(p) for p in found
            if p.is_file() and any(line.strip() and not line.startswith("#")
                                   for line in p.read_text().splitlines())]


def make_root(root):
    if (root / "usr" / "bin" / "cmake").exists():
        return
    suite = "bookworm"
    for line in Path("/etc/os-release").read_text().splitlines():
        if line.startswith("VERSION_CODENAME=") and line.split("=", 1)[1]:
            suite = line.split("=", 1)[1]
    shutil.rmtree(root, ignore_errors=True)
    subprocess.run(["mmdebstrap", "--variant=apt", f"--include={PACKAGES}",
                    suite, str(root), *apt_sources()],
                   stdin=subprocess.DEVNULL, check=True)


def main(tarball, workdir):
    if os.geteuid() != 0:
        unavailable("making a root and entering it needs root")
    if not shutil.which("mmdebstrap"):
        unavailable("mmdebstrap is missing (Debian's mmdebstrap)")
    work = Path(workdir)
    work.mkdir(parents=True, exist_ok=True)
    root = work / "root"
    make_root(root)
    for tool in ("python3", "git", "mandoc"):
        if shutil.which(tool, path=f"{root}/usr/bin:{root}/bin"):
            raise SystemExit(f"the fresh root has {tool}: it is not fresh")

    source = root / "src"
    shutil.rmtree(source, ignore_errors=True)
    source.mkdir()
    with tarfile.open(tarball) as archive:
        archive.extractall(source)
    (top,) = [p for p in source.iterdir() if p.is_dir()]
    inside = "/" + str(top.relative_to(root))
    subprocess.run([sys.executable, str(top / "tests" / "examples.py"),
                    str(top / "README.md"), str(work / "examples")],
                   check=True)
    script = work / "examples" / f"{EXAMPLE}.sh"
    shutil.copy(script, top / f"{EXAMPLE}.sh")
    env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "HOME": "/root",
           "TERM": "dumb", "LANG": "C.UTF-8"}
    command = f"cd {inside} && exec sh -e {EXAMPLE}.sh"
    output, status = converse(
        [shutil.which("chroot"), str(root), "/bin/sh", "-c", command], "/", env)
    check_printed("the Quick start in a fresh root", output, status)


if __name__ == "__main__":
    main(*sys.argv[1:])
