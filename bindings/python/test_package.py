"""The binding as a user installs it, each time into a new venv of
Debian's Python, offline: from this folder with pip, and as the wheel that
build-wheel makes with the library inside. Then the README's examples run
in that venv, as a reader would run them, on the input their text gives.

Usage: PLORN_LIBRARY=path/to/libplorn.so python3 test_package.py

PLORN_PACKAGE_DIR (default: a temporary folder) is where the venvs are
made; the one installed from source stays there as venv-source, for the
session host to run from. The venvs are made with $PLORN_VENV_PYTHON
(default /usr/bin/python3); pip takes setuptools and wheel from Debian's
/usr/share/python-wheels (python3-setuptools-whl, python3-wheel-whl).

The source installed from is a read-only copy of this folder, as a user's
checkout may be: nothing may be written into it. $PLORN_OTHER_PYTHON, when
set (else the first of /root/.pyenv's Pythons 3.9 and later that has
setuptools), is a Python that is not Debian's: the package is installed
into a venv of it too, with its own setuptools, as the README says (with
Debian's Python when there is no other).
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BASE_PYTHON = os.environ.get("PLORN_VENV_PYTHON", "/usr/bin/python3")
WHEELS = "/usr/share/python-wheels"
LIBRARY = os.path.abspath(os.environ.get("PLORN_LIBRARY") or "")


def other_python():
    """A Python 3.9 or later that is not Debian's and has setuptools."""
    named = os.environ.get("PLORN_OTHER_PYTHON")
    found = [named] if named else sorted(glob.glob("/root/.pyenv/versions/3.*/bin/python3"))
    for python in found:
        probe = run([python, "-c", "import sys, setuptools; assert sys.version_info >= (3, 9)"])
        if probe.returncode == 0:
            return python
    return None


def listing(folder):
    """Every file and folder under folder, with its size and time."""
    seen = []
    for root, dirs, files in os.walk(folder):
        for name in sorted(dirs + files):
            path = os.path.join(root, name)
            info = os.stat(path)
            seen.append((os.path.relpath(path, folder), info.st_size, info.st_mtime_ns))
    return sorted(seen)


def make_writable(folder):
    for root, dirs, _ in os.walk(folder):
        os.chmod(root, 0o755)
        for name in dirs:
            os.chmod(os.path.join(root, name), 0o755)


def clean_environment(**extra):
    """This process's environment without pip's settings or Python's."""
    env = {
        key: value
        for key, value in os.environ.items()
        if not key.startswith(("PIP_", "PYTHON"))
    }
    env.update(PIP_CONFIG_FILE=os.devnull, PIP_DISABLE_PIP_VERSION_CHECK="1")
    env["PYTHONDONTWRITEBYTECODE"] = "1"
    env.update(extra)
    return env


def run(command, typed=b"", cwd=None, **extra):
    return subprocess.run(
        command,
        input=typed,
        capture_output=True,
        cwd=cwd,
        env=clean_environment(**extra),
        timeout=300,
    )


def missing_tools():
    if not os.path.isfile(BASE_PYTHON):
        return f"{BASE_PYTHON} is missing"
    if run([BASE_PYTHON, "-c", "import ensurepip, venv"]).returncode != 0:
        return f"{BASE_PYTHON} has no venv (Debian package python3-venv)"
    for name in ("setuptools", "wheel"):
        if not glob.glob(os.path.join(WHEELS, f"{name}-*.whl")):
            return f"no {name} wheel in {WHEELS} (Debian package python3-{name}-whl)"
    return None


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        reason = missing_tools()
        if reason:
            raise unittest.SkipTest(reason)
        if not os.path.isfile(LIBRARY):
            raise unittest.SkipTest("PLORN_LIBRARY names no library")
        work = os.environ.get("PLORN_PACKAGE_DIR")
        if work:
            if os.path.isdir(work):
                make_writable(work)
            shutil.rmtree(work, ignore_errors=True)
            os.makedirs(work)
        else:
            work = tempfile.mkdtemp(prefix="plorn-python-")
            cls.addClassCleanup(shutil.rmtree, work, True)
            cls.addClassCleanup(make_writable, work)
        cls.work = work
        # A copy of this folder, read-only as a user's checkout may be:
        # the build must write nothing into it.
        cls.source = os.path.join(work, "plorn-source")
        shutil.copytree(
            HERE,
            cls.source,
            ignore=shutil.ignore_patterns(
                "build", "dist", "*.egg-info", "__pycache__", "libplorn.*"
            ),
        )
        for root, dirs, files in os.walk(cls.source):
            for name in files:
                os.chmod(os.path.join(root, name), 0o444)
            os.chmod(root, 0o555)
        cls.source_listing = listing(cls.source)
        cls.source_python = cls.venv("venv-source", cls.source)

    @classmethod
    def venv(cls, name, requirement, pip=None):
        """A new venv with requirement installed by pip: its own pip, or
        (to save making another) the pip of the venv whose python is pip."""
        folder = os.path.join(cls.work, name)
        made = run([BASE_PYTHON, "-m", "venv", folder] + (["--without-pip"] if pip else []))
        assert made.returncode == 0, made.stderr.decode()
        python = os.path.join(folder, "bin", "python")
        installer = [pip, "-m", "pip", "--python", python] if pip else [python, "-m", "pip"]
        installed = run(
            installer + ["install", "--no-index", "--find-links", WHEELS, requirement],
            cwd=cls.work,
        )
        assert installed.returncode == 0, installed.stdout.decode() + installed.stderr.decode()
        return python

    def probe(self, python, **env):
        """What the venv's plorn is: its folder, where it found the
        library, and a number read through it."""
        code = (
            "import os, plorn, plorn.raw\n"
            "number = plorn.get_int(b'n? ')\n"
            "plorn.flush_c_stdout()\n"
            "print()\n"
            "print(os.path.dirname(plorn.__file__))\n"
            "print(plorn.raw.path())\n"
            "print(number)\n"
        )
        result = run([python, "-c", code], typed=b"41\n", cwd=self.work, **env)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        prompt, folder, found, number = result.stdout.decode().splitlines()
        return prompt, folder, found, int(number)

    def test_installed_from_the_folder(self):
        prompt, folder, found, number = self.probe(
            self.source_python, PLORN_LIBRARY=LIBRARY
        )
        self.assertEqual((prompt, found, number), ("n? ", LIBRARY, 41))
        self.assertTrue(folder.startswith(os.path.join(self.work, "venv-source")), folder)
        self.assertTrue(os.path.isfile(os.path.join(folder, "py.typed")))
        self.assertFalse(glob.glob(os.path.join(folder, "libplorn*")))

    def test_the_source_is_left_as_it_was(self):
        # Read-only does not stop root: what is there is compared.
        self.assertEqual(listing(self.source), self.source_listing)

    def test_installed_with_another_python(self):
        # The README's route for a Python that is not Debian's: its own
        # setuptools, and wheel (Debian's wheel is plain), no isolation.
        # Without another Python on this machine, the same route with
        # Debian's.
        python = other_python() or BASE_PYTHON
        folder = os.path.join(self.work, "venv-other")
        made = run([python, "-m", "venv", folder])
        self.assertEqual(made.returncode, 0, made.stderr.decode())
        pip = [os.path.join(folder, "bin", "python"), "-m", "pip"]
        for step in (["install", "--no-index", "--find-links", WHEELS, "wheel"],
                     ["install", "--no-index", "--no-build-isolation", self.source]):
            installed = run(pip + step, cwd=self.work)
            self.assertEqual(installed.returncode, 0,
                             installed.stdout.decode() + installed.stderr.decode())
        prompt, folder_seen, found, number = self.probe(
            os.path.join(folder, "bin", "python"), PLORN_LIBRARY=LIBRARY
        )
        self.assertEqual((prompt, found, number), ("n? ", LIBRARY, 41))
        self.assertTrue(folder_seen.startswith(folder), folder_seen)

    def test_the_wheel_carries_the_library(self):
        dist = os.path.join(self.work, "dist")
        built = run([os.path.join(HERE, "build-wheel"), LIBRARY, dist])
        self.assertEqual(built.returncode, 0, built.stderr.decode())
        (wheel,) = glob.glob(os.path.join(dist, "plorn-*.whl"))
        self.assertRegex(os.path.basename(wheel), r"-py3-none-linux_x86_64\.whl$")
        python = self.venv("venv-wheel", wheel, pip=self.source_python)
        # Nothing said: the library inside the package, not the system's.
        _, folder, found, number = self.probe(python, PLORN_LIBRARY="", LD_LIBRARY_PATH="")
        self.assertEqual((found, number), (os.path.join(folder, "libplorn.so.1"), 41))
        # PLORN_LIBRARY comes first.
        _, _, found, _ = self.probe(python, PLORN_LIBRARY=LIBRARY)
        self.assertEqual(found, LIBRARY)

    def test_the_readme_examples(self):
        examples = os.path.join(self.work, "examples")
        extracted = run(
            [sys.executable, os.path.join(ROOT, "tests", "examples.py"),
             os.path.join(HERE, "README.md"), examples]
        )
        self.assertEqual(extracted.returncode, 0, extracted.stderr.decode())
        scripts = sorted(glob.glob(os.path.join(examples, "*.python")))
        self.assertTrue(scripts, "the README marks no example")
        for script in scripts:
            stem = script[: -len(".python")]
            with self.subTest(os.path.basename(stem)):
                typed = b""
                if os.path.exists(stem + ".input"):
                    with open(stem + ".input", "rb") as f:
                        typed = f.read()
                # Run as a file of the reader's own, outside this tree.
                result = run([self.source_python, script], typed=typed,
                             cwd=examples, PLORN_LIBRARY=LIBRARY)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                if os.path.exists(stem + ".output"):
                    with open(stem + ".output", "rb") as f:
                        self.assertEqual(result.stdout, f.read())


if __name__ == "__main__":
    unittest.main()
