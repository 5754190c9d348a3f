# The Java binding (bindings/java), with Debian's Maven, offline, from
# Debian's repository. Its build trees are kept in this build tree.
set(plorn_java "${PROJECT_SOURCE_DIR}/bindings/java")
set(plorn_maven mvn -o -q -B -Dstyle.color=never
    -Dmaven.repo.local=/usr/share/maven-repo -f "${plorn_java}/pom.xml")

# Its JUnit tests against the built module: the misuse table, the raw
# declarations against tests/exports.py, the Java values in and out.
add_test(NAME java_binding
    COMMAND ${plorn_maven} "-Dplorn.buildDirectory=${CMAKE_CURRENT_BINARY_DIR}/java-binding"
            package)
set_tests_properties(java_binding PROPERTIES
    ENVIRONMENT "PLORN_LIBRARY=$<TARGET_FILE:plorn>" TIMEOUT 600)

if(NOT PLORN_SANITIZER)
    # The Javadoc of the public classes, with every warning an error.
    add_test(NAME java_javadoc
        COMMAND javadoc -quiet -Xdoclint:all -Werror -encoding UTF-8
                -d "${CMAKE_CURRENT_BINARY_DIR}/java-javadoc"
                -cp /usr/share/maven-repo/net/java/dev/jna/jna/5.13.0/jna-5.13.0.jar
                -sourcepath "${plorn_java}/src/main/java" org.libplorn)
    # The README's examples as a new project: the package installed into a
    # local repository, the app built against it and run with the module
    # found as the runtime package installs it.
    add_test(NAME java_examples
        COMMAND "${plorn_java}/check-examples" "${CMAKE_CURRENT_BINARY_DIR}/java-examples"
                "$<TARGET_SONAME_FILE:plorn>")
    set_tests_properties(java_examples PROPERTIES TIMEOUT 600)
endif()

# The scenario of empty arrays and tables, from the classes java_binding
# built, against the stand-in that aborts on a null pointer.
if(PLORN_NULL_GUARD_ENVIRONMENT)
    set(plorn_java_classes "${CMAKE_CURRENT_BINARY_DIR}/java-binding")
    add_test(NAME java_never_null
        COMMAND sh -c [[printf '3 4 7 8\n' | java -cp "$1" org.libplorn.Scenario empty]]
                sh "${plorn_java_classes}/classes:${plorn_java_classes}/test-classes:/usr/share/maven-repo/net/java/dev/jna/jna/5.13.0/jna-5.13.0.jar")
    set_tests_properties(java_never_null PROPERTIES
        ENVIRONMENT "${PLORN_NULL_GUARD_ENVIRONMENT}"
        DEPENDS java_binding)
    plorn_foreign_host(java_never_null)
endif()

# Under the asan preset the JVM loads the sanitized module only once the
# sanitizers' runtimes are loaded first.
plorn_foreign_host(java_binding)

# Started with standard input closed, the JVM leaves its own lib/modules on
# descriptor 0 and the session reads it (the README says so).
plorn_stdin_closed_test(java differs)
