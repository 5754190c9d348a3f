# The Python binding's tests, over the built module: its misuse table, its
# declarations against the export list, and the package installed into new
# venvs (from this folder and as a wheel carrying the module), with the
# README's examples and the session host run from what was installed.
set(plorn_python_dir "${PROJECT_SOURCE_DIR}/bindings/python")
set(plorn_python_package "${CMAKE_CURRENT_BINARY_DIR}/python-package")
add_test(NAME python_misuse
    COMMAND Python3::Interpreter "${plorn_python_dir}/test_misuse.py")
add_test(NAME python_in_step
    COMMAND Python3::Interpreter "${plorn_python_dir}/test_in_step.py")
add_test(NAME python_package
    COMMAND Python3::Interpreter "${plorn_python_dir}/test_package.py")
set_tests_properties(python_misuse python_package PROPERTIES ENVIRONMENT
    "PLORN_LIBRARY=$<TARGET_FILE:plorn>;PYTHONDONTWRITEBYTECODE=1;PLORN_PACKAGE_DIR=${plorn_python_package}")
set_tests_properties(python_in_step PROPERTIES ENVIRONMENT
    "PYTHONDONTWRITEBYTECODE=1")
set_tests_properties(python_package PROPERTIES
    FIXTURES_SETUP python_installed
    # Debian's venv, setuptools or wheel missing outside CI.
    SKIP_REGULAR_EXPRESSION "skipped '")
# The empty cases against the stand-in that aborts on a null pointer.
if(PLORN_NULL_GUARD_ENVIRONMENT)
    add_test(NAME python_never_null
        COMMAND Python3::Interpreter "${plorn_python_dir}/test_misuse.py" NeverNull)
    set_tests_properties(python_never_null PROPERTIES ENVIRONMENT
        "${PLORN_NULL_GUARD_ENVIRONMENT};PYTHONDONTWRITEBYTECODE=1")
    plorn_foreign_host(python_never_null)
endif()
# Hosts not built with the sanitizers load the asan module with its
# runtimes preloaded.
plorn_foreign_host(python_misuse python_package)
# The session host, run by the interpreter of the venv that pip installed
# the package into, from that package.
plorn_installed_session_test(python python_installed
    "PYTHON=${plorn_python_package}/venv-source/bin/python;PLORN_PYTHON_SESSION=installed;PLORN_SESSION_BUILD=${plorn_python_package}/session")

# Started with standard input closed, the session reads meet end of input.
plorn_stdin_closed_test(python same)
