"""The wheel's tag: a wheel that carries libplorn is for one platform (any
Python 3), one without it is pure Python. Everything else is in
pyproject.toml."""

import os

from setuptools import Distribution, setup

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLED = any(
    os.path.isfile(os.path.join(HERE, "plorn", name))
    for name in ("libplorn.so.1", "libplorn.dll")
)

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

setup(cmdclass=commands, **options)
