// The C# binding's tests, a test host of its own: the misuse table (each
// case must throw its documented exception, as that very type, before the
// library is called), the raw declarations against tests/exports.py, and
// the rows the C# sorts used to take without a NUL.
//
//   mono Tests.exe EXPORTS_PY      (PLORN_LIBRARY names the module)
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Reflection;
using System.Text.RegularExpressions;
using LibPlorn;

static class Tests
{
    static int failures;

    static void Fail(string what)
    {
        Console.Error.WriteLine("FAILED: " + what);
        failures++;
    }

    static void Misuse(string what, Type thrown, Action call)
    {
        try {
            call();
            Fail(what + ": nothing thrown");
        } catch (Exception e) {
            if (e.GetType() != thrown)
                Fail(what + ": " + e.GetType().Name + " (" + e.Message + "), not " + thrown.Name);
        }
    }

    static byte[] Letters(int length)
    {
        return Enumerable.Repeat((byte)'x', length).ToArray();
    }

    static void MisuseTable()
    {
        Type nul = typeof(ArgumentNullException);
        Type range = typeof(ArgumentOutOfRangeException);
        Type bad = typeof(ArgumentException);
        Misuse("a prompt holding a NUL", bad, () => Plorn.GetInt("a\0b"));
        Misuse("a float prompt holding a NUL", bad, () => Plorn.GetFloat("\0"));
        Misuse("a char prompt holding a NUL", bad, () => Plorn.GetChar("x\0"));
        Misuse("GetStringV1 into 4 bytes", bad, () => Plorn.GetStringV1("p> ", new byte[4]));
        Misuse("GetStringV1 into null", nul, () => Plorn.GetStringV1("p> ", null));
        Misuse("GetStringV2 size past the buffer", bad, () => Plorn.GetStringV2("p> ", new byte[4], 5));
        Misuse("GetStringV2 negative size", range, () => Plorn.GetStringV2("p> ", new byte[4], -1));
        Misuse("GetStringV2 into null", nul, () => Plorn.GetStringV2("p> ", null, 1));
        Misuse("GetStringV2(prompt, -200)", range, () => Plorn.GetStringV2("p> ", -200));
        Misuse("GetArrayOfInts(int[2], 60)", bad, () => Plorn.GetArrayOfInts(new int[2], 60));
        Misuse("GetArrayOfInts negative max", range, () => Plorn.GetArrayOfInts(new int[2], -1));
        Misuse("GetArrayOfInts into null", nul, () => Plorn.GetArrayOfInts(null, 1));
        Misuse("GetArrayOfInts(-1)", range, () => Plorn.GetArrayOfInts(-1));
        Misuse("SortIntArrayInc(int[2], 1000)", bad, () => Plorn.SortIntArrayInc(new int[2], 1000));
        Misuse("SortIntArrayDec negative count", range, () => Plorn.SortIntArrayDec(new int[2], -1));
        Misuse("SortIntArrayInc(null, 3)", nul, () => Plorn.SortIntArrayInc(null, 3));
        Misuse("SortIntArrayDec(null)", nul, () => Plorn.SortIntArrayDec(null));
        Misuse("SortStringArrayInc(byte[10], 300, 4)", bad,
               () => Plorn.SortStringArrayInc(new byte[10], 300, 4));
        Misuse("rows overflowing an int", bad,
               () => Plorn.SortStringArrayInc(new byte[16], 1 << 16, 1 << 16));
        Misuse("rows without a NUL, ascending", bad, () => Plorn.SortStringArrayInc(Letters(8), 2, 4));
        Misuse("rows without a NUL, descending", bad, () => Plorn.SortStringArrayDec(Letters(8), 2, 4));
        Misuse("the last row without a NUL", bad,
               () => Plorn.SortStringArrayInc(new byte[] { 97, 0, 0, 0, 98, 99, 100, 101 }, 2, 4));
        Misuse("rows of width 0", bad, () => Plorn.SortStringArrayInc(new byte[4], 2, 0));
        Misuse("a negative count of rows", range, () => Plorn.SortStringArrayInc(new byte[4], -1, 4));
        Misuse("a negative width", range, () => Plorn.SortStringArrayDec(new byte[4], 1, -4));
        Misuse("a null table", nul, () => Plorn.SortStringArrayInc((byte[])null, 0, 4));
        Misuse("a row too long for its width", bad,
               () => Plorn.SortStringArrayInc(new[] { "pear", "banana" }, 6));
        Misuse("a row holding a NUL", bad, () => Plorn.SortStringArrayDec(new[] { "a\0b" }, 8));
        Misuse("a null row", nul, () => Plorn.SortStringArrayInc(new[] { "a", null }, 8));
        Misuse("null rows", nul, () => Plorn.SortStringArrayDec((string[])null, 8));
        Misuse("string rows of width 0", range, () => Plorn.SortStringArrayInc(new[] { "a" }, 0));
        Misuse("string rows too many for one table", bad,
               () => Plorn.SortStringArrayInc(new[] { "a", "b", "c" }, int.MaxValue));
        Misuse("Compare4Inc of null", nul, () => Plorn.Compare4Inc((string)null, "a"));
        Misuse("Compare4Dec of null", nul, () => Plorn.Compare4Dec("a", (string)null));
        Misuse("Compare4Inc of a string holding a NUL", bad, () => Plorn.Compare4Inc("a\0", "a"));
        Misuse("Compare4Inc of bytes without a NUL", bad,
               () => Plorn.Compare4Inc(new byte[] { 97 }, new byte[] { 97, 0 }));
        Misuse("Compare4Dec of null bytes", nul, () => Plorn.Compare4Dec((byte[])null, new byte[] { 0 }));
        // A lone surrogate has no UTF-8 form: it would reach C as U+FFFD.
        Type unencodable = typeof(System.Text.EncoderFallbackException);
        Misuse("a prompt holding a lone surrogate", unencodable, () => Plorn.GetInt("n\ud800? "));
        Misuse("a string to compare holding a lone surrogate", unencodable,
               () => Plorn.Compare4Inc("\udc00", "a"));
        Misuse("a row holding a lone surrogate", unencodable,
               () => Plorn.SortStringArrayInc(new[] { "\ud83d" }, 8));
    }

    // Empty arrays and tables, never handed to C as null: the
    // csharp_never_null test runs this (--empty) against the stand-in of
    // tests/null_guard.cpp, which aborts on a null pointer. It reads its
    // standard input: "3 4 7 8" gives "0 0 7 []".
    static void Empty()
    {
        int[] none = Plorn.GetArrayOfInts(0);
        int capped = Plorn.GetArrayOfInts(new int[0], 0);
        int next = Plorn.GetInt(null);
        string nothing = Plorn.GetStringV2(null, 0);
        Plorn.GetStringV2(null, new byte[0], 0);
        Plorn.SortIntArrayInc(new int[0]);
        Plorn.SortIntArrayDec(new int[0], 0);
        Plorn.SortStringArrayInc(new byte[0], 0, 4);
        Plorn.SortStringArrayDec(new string[0], 4);
        Plorn.Flush();
        string got = none.Length + " " + capped + " " + next + " [" + nothing + "]";
        if (got != "0 0 7 []")
            Fail("the empty calls gave " + got);
    }

    // The Types that the marshaller passes for each C type of the header.
    static readonly Dictionary<string, Type[]> CTypes = new Dictionary<string, Type[]> {
        { "int", new[] { typeof(int) } },
        { "float", new[] { typeof(float) } },
        { "char", new[] { typeof(sbyte) } },
        { "void", new[] { typeof(void) } },
        { "Expression", new[] { typeof(Expression) } },
        { "const char *", new[] { typeof(string) } },
        { "char *", new[] { typeof(byte[]), typeof(sbyte).MakeByRefType() } },
        { "int *", new[] { typeof(int[]), typeof(int).MakeByRefType() } },
        { "const void *", new[] { typeof(int).MakeByRefType(), typeof(byte[]) } },
    };

    static void RawIsInStepWithTheExports(string exportsPy)
    {
        var start = new ProcessStartInfo("python3", "\"" + exportsPy + "\"") {
            UseShellExecute = false, RedirectStandardOutput = true,
        };
        var exports = new Dictionary<string, string[]>();
        using (Process process = Process.Start(start)) {
            string line;
            while ((line = process.StandardOutput.ReadLine()) != null) {
                // "12 getStringV2 void(const char *, char *, int)"
                string[] words = line.Split(new[] { ' ' }, 3);
                string signature = words[2];
                int open = signature.IndexOf('(');
                var types = new List<string> { signature.Substring(0, open) };
                string parameters = signature.Substring(open + 1, signature.Length - open - 2);
                if (parameters.Length > 0)
                    types.AddRange(parameters.Split(new[] { ", " }, StringSplitOptions.None));
                exports[words[1]] = types.ToArray();
            }
            process.WaitForExit();
            if (process.ExitCode != 0 || exports.Count == 0)
                Fail("exports.py failed or listed no export");
        }
        var declared = new HashSet<string>();
        foreach (FieldInfo field in typeof(Raw).GetFields(BindingFlags.Public | BindingFlags.Static)) {
            if (!typeof(Delegate).IsAssignableFrom(field.FieldType))
                continue;
            declared.Add(field.Name);
            string[] c;
            if (!exports.TryGetValue(field.Name, out c)) {
                Fail("Raw declares " + field.Name + ", which is not exported");
                continue;
            }
            MethodInfo invoke = field.FieldType.GetMethod("Invoke");
            ParameterInfo[] parameters = invoke.GetParameters();
            if (parameters.Length != c.Length - 1) {
                Fail(field.Name + " takes " + parameters.Length + " parameters, C " + (c.Length - 1));
                continue;
            }
            if (!TypesOf(c[0], field.Name).Contains(invoke.ReturnType))
                Fail(field.Name + " returns " + invoke.ReturnType + " for " + c[0]);
            for (int i = 0; i < parameters.Length; i++)
                if (!TypesOf(c[i + 1], field.Name).Contains(parameters[i].ParameterType))
                    Fail(field.Name + " parameter " + (i + 1) + ": " + parameters[i].ParameterType +
                         " for " + c[i + 1]);
        }
        // The checked layer: a public static method of the name in C#'s
        // case, Compare4Inc for compare4inc, for each export.
        var checkedNames = new HashSet<string>(
            typeof(Plorn).GetMethods(BindingFlags.Public | BindingFlags.Static).Select(m => m.Name));
        foreach (string name in exports.Keys) {
            if (!declared.Contains(name))
                Fail("Raw lacks " + name);
            string checkedName = Regex.Replace(name, "^[a-z]|(?<=[0-9])[a-z]", m => m.Value.ToUpperInvariant());
            if (!checkedNames.Contains(checkedName))
                Fail("bindings/csharp/Plorn.cs has no checked Plorn." + checkedName + " for " + name);
        }
    }

    // The Types for a C type, or a failure that names the map to extend.
    static Type[] TypesOf(string cType, string export)
    {
        Type[] types;
        if (CTypes.TryGetValue(cType, out types))
            return types;
        Fail(export + ": no C# type for the C type '" + cType + "': add it to CTypes in bindings/csharp/tests/Tests.cs");
        return new Type[0];
    }

    static void SortsAndComparators()
    {
        int[] values = { 3, int.MinValue, int.MaxValue, 0, -1 };
        Plorn.SortIntArrayInc(values);
        if (!values.SequenceEqual(new[] { int.MinValue, -1, 0, 3, int.MaxValue }))
            Fail("SortIntArrayInc gave " + string.Join(",", values));
        // Whole rows, each with its NUL: taken, and sorted.
        byte[] table = { 98, 98, 0, 0, 97, 0, 122, 122 };
        Plorn.SortStringArrayInc(table, 2, 4);
        if (table[0] != 97 || table[4] != 98)
            Fail("SortStringArrayInc did not sort whole rows");
        string[] rows = { "zebra", "\u00e9mile", "apple", "" };
        Plorn.SortStringArrayDec(rows, 7);
        if (string.Join(",", rows) != "\u00e9mile,zebra,apple,")
            Fail("SortStringArrayDec gave " + string.Join(",", rows));
        if (Plorn.CompIntInc(int.MinValue, int.MaxValue) != -1 || Plorn.CompIntDec(1, 2) != 1)
            Fail("CompIntInc or CompIntDec");
        if (Plorn.Compare4Inc("\u00e9", "z") <= 0 || Plorn.Compare4Dec("apple", "apricot") <= 0)
            Fail("Compare4Inc or Compare4Dec");
    }

    static int Main(string[] args)
    {
        if (args[0] == "--empty") {
            Empty();
            return failures == 0 ? 0 : 1;
        }
        MisuseTable();
        RawIsInStepWithTheExports(args[0]);
        SortsAndComparators();
        Plorn.Flush();
        Console.Error.WriteLine(failures == 0 ? "csharp tests: ok" : failures + " failed");
        return failures == 0 ? 0 : 1;
    }
}
