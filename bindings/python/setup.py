"""The package's metadata, and the wheel's tag: a wheel that carries
libplorn is for one platform (any Python 3), one without it is pure
Python.

setuptools builds in a folder of its own under the system's temporary
folder, removed when it is done, never in this one: the source may be
read-only, and two builds of it never meet."""

import atexit
import os
import shutil
import tempfile

from setuptools import Distribution, setup

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLED = any(
    os.path.isfile(os.path.join(HERE, "plorn", name))
    for name in ("libplorn.so.1", "libplorn.dll")
)

with open(os.path.join(HERE, "README.md"), encoding="utf-8") as readme:
    LONG_DESCRIPTION = readme.read()

BUILD = tempfile.mkdtemp(prefix="plorn-build-")
atexit.register(shutil.rmtree, BUILD, True)

commands = {}
options = {}
if BUNDLED:
    from wheel.bdist_wheel import bdist_wheel

    class platform_distribution(Distribution):
        def has_ext_modules(self):
            # The library is native code: install the package as platform
            # code, not as pure Python.
            return True

    class platform_wheel(bdist_wheel):
        def get_tag(self):
            # ctypes loads the library: no extension module, so any
            # Python 3 and any ABI, on the library's platform.
            return ("py3", "none", super().get_tag()[2])

    commands["bdist_wheel"] = platform_wheel
    options["distclass"] = platform_distribution

setup(
    name="plorn",
    version="1.1.0",
    description="libplorn for Python: console input and sorting helpers, over ctypes",
    long_description=LONG_DESCRIPTION,
    long_description_content_type="text/markdown",
    license="MIT",
    python_requires=">=3.8",
    classifiers=[
        "Programming Language :: Python :: 3",
        "Typing :: Typed",
    ],
    packages=["plorn"],
    # py.typed always; the library only when bindings/python/build-wheel
    # has put it into the package.
    package_data={"plorn": ["py.typed", "libplorn.so.1", "libplorn.dll"]},
    cmdclass=commands,
    options={
        "build": {"build_base": os.path.join(BUILD, "build")},
        "egg_info": {"egg_base": BUILD},
    },
    **options,
)
