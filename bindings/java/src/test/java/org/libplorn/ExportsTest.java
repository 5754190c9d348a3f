package org.libplorn;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.sun.jna.Pointer;
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.junit.jupiter.api.Test;

/**
 * The raw declarations against the export list: every export declared, no
 * other name, and every declaration's Java types those that JNA passes for
 * the C types of the header; and every export with its checked method of
 * the same name in Plorn. The list comes from tests/exports.py.
 */
class ExportsTest {
    /** The Java types that JNA passes for each C type of the header. */
    private static final Map<String, List<Class<?>>> JAVA_TYPES = Map.of(
        "int", List.of(int.class),
        "float", List.of(float.class),
        "char", List.of(byte.class),
        "void", List.of(void.class),
        "Expression", List.of(Expression.ByValue.class),
        "const char *", List.of(Pointer.class),
        "char *", List.of(byte[].class),
        "int *", List.of(int[].class),
        "const void *", List.of(Pointer.class));

    /** name -> "returns(parameters)" from the export list. */
    private static Map<String, String[]> exports() throws Exception {
        String script = System.getProperty("plorn.exports");
        Process process = new ProcessBuilder("python3", script).start();
        Map<String, String[]> exports = new TreeMap<>();
        Pattern line = Pattern.compile("(\\d+) (\\w+) (.*?)\\((.*)\\)");
        try (BufferedReader out = new BufferedReader(
                 new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8))) {
            for (String text; (text = out.readLine()) != null;) {
                Matcher m = line.matcher(text);
                assertTrue(m.matches(), "exports.py printed " + text);
                List<String> types = new ArrayList<>();
                types.add(m.group(3));
                if (!m.group(4).isEmpty()) {
                    types.addAll(Arrays.asList(m.group(4).split(", ")));
                }
                exports.put(m.group(2), types.toArray(new String[0]));
            }
        }
        assertEquals(0, process.waitFor(), "exports.py failed");
        assertFalse(exports.isEmpty(), "exports.py listed no export");
        return exports;
    }

    /** The Java types for a C type of export, or a failure naming the map. */
    private static List<Class<?>> javaTypes(String cType, String export) {
        List<Class<?>> types = JAVA_TYPES.get(cType);
        assertNotNull(types, export + ": no Java type for the C type '" + cType
                      + "': add it to JAVA_TYPES in " + ExportsTest.class.getName());
        return types;
    }

    @Test
    void eachExportHasItsCheckedMethod() throws Exception {
        TreeSet<String> checked = new TreeSet<>();
        for (Method method : Plorn.class.getDeclaredMethods()) {
            if (Modifier.isPublic(method.getModifiers()) && Modifier.isStatic(method.getModifiers())) {
                checked.add(method.getName());
            }
        }
        for (String name : exports().keySet()) {
            assertTrue(checked.contains(name),
                       "bindings/java/src/main/java/org/libplorn/Plorn.java has no checked " + name);
        }
    }

    @Test
    void rawDeclaresEachExportWithItsCTypes() throws Exception {
        Map<String, String[]> exports = exports();
        // Not initialised: the declarations are checked without the library.
        Class<?> raw = Class.forName("org.libplorn.Raw", false, getClass().getClassLoader());
        TreeSet<String> declared = new TreeSet<>();
        for (Method method : raw.getDeclaredMethods()) {
            if (!Modifier.isNative(method.getModifiers())) {
                continue;
            }
            String name = method.getName();
            declared.add(name);
            String[] c = exports.get(name);
            assertTrue(c != null, "Raw declares " + name + ", which is not exported");
            Class<?>[] parameters = method.getParameterTypes();
            assertEquals(c.length - 1, parameters.length, name + ": the number of parameters");
            assertTrue(javaTypes(c[0], name).contains(method.getReturnType()),
                       name + " returns " + method.getReturnType() + " for " + c[0]);
            for (int i = 0; i < parameters.length; i++) {
                assertTrue(javaTypes(c[i + 1], name).contains(parameters[i]),
                           name + " parameter " + (i + 1) + ": " + parameters[i] + " for " + c[i + 1]);
            }
            assertTrue(Modifier.isPublic(method.getModifiers()) && Modifier.isStatic(method.getModifiers()),
                       name + " is not public static");
        }
        assertEquals(exports.keySet(), declared, "the exports that Raw declares");
    }
}
