// libplorn for C#: every function and the Expression record, declared
// once as unmanaged function types bound from the module by name, with
// overloads that take and return .NET values. plorn.h says what each function
// reads, discards and leaves pending.
//
// Loading: the full path in PLORN_LIBRARY when it is set; otherwise
// libplorn.so.1, then libplorn.so, through the system loader's search on
// Linux, and libplorn.dll through the DLL search on Windows.
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace LibPlorn
{
    /// <summary>What getExpressionV2 returns: an operator and two
    /// fractions. <c>Op</c> is a C char, one signed byte, so it is an sbyte:
    /// a C# char is a two-byte UTF-16 unit.</summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct Expression
    {
        /// <summary>The first character of the line: the operator, 'q' or
        /// 'Q' to stop, or -1 at end of input.</summary>
        public sbyte Op;
        public int Num1;
        public int Den1;
        public int Num2;
        public int Den2;

        /// <summary>The operator as a character; null at end of input.</summary>
        public char? Operator
        {
            get { return Plorn.ToChar(Op); }
        }
    }

    public static class Plorn
    {
        /// <summary>The size getStringV1's buffer must have, in bytes: a
        /// word is stored as at most WordCapacity - 1 bytes and a NUL.</summary>
        public const int WordCapacity = 256;

        // ---- Loading ---------------------------------------------------------
        // The module is opened and its functions bound when the class is first
        // used, so PLORN_LIBRARY is read at run time and no loader
        // configuration (Mono's dllmap) is needed. A DllImport of the module
        // could not honour it: Mono resolves an import when it compiles the
        // first method that calls it, before this class's initializer runs.

        static readonly IntPtr Module = Open();

        static bool IsWindows
        {
            get { return Environment.OSVersion.Platform == PlatformID.Win32NT; }
        }

        static string[] CandidateNames()
        {
            string path = Environment.GetEnvironmentVariable("PLORN_LIBRARY");
            if (!string.IsNullOrEmpty(path))
                return new[] { path };
            return IsWindows ? new[] { "libplorn.dll" } : new[] { "libplorn.so.1", "libplorn.so" };
        }

        static IntPtr Open()
        {
            string tried = "";
            foreach (string name in CandidateNames()) {
                IntPtr module = IsWindows ? LoadLibrary(name) : dlopen(name, 2 /* RTLD_NOW */);
                if (module != IntPtr.Zero)
                    return module;
                tried += " " + name;
            }
            throw new DllNotFoundException("libplorn not found (tried" + tried +
                                           "; set PLORN_LIBRARY to its path)");
        }

        static T Bind<T>(string name) where T : class
        {
            IntPtr function = IsWindows ? GetProcAddress(Module, name) : dlsym(Module, name);
            if (function == IntPtr.Zero)
                throw new EntryPointNotFoundException(name + " is not exported by libplorn");
            return (T)(object)Marshal.GetDelegateForFunctionPointer(function, typeof(T));
        }

        [DllImport("libdl.so.2")]
        static extern IntPtr dlopen(string file, int mode);

        [DllImport("libdl.so.2")]
        static extern IntPtr dlsym(IntPtr module, string name);

        [DllImport("kernel32.dll", CharSet = CharSet.Ansi)]
        static extern IntPtr LoadLibrary(string file);

        [DllImport("kernel32.dll", CharSet = CharSet.Ansi)]
        static extern IntPtr GetProcAddress(IntPtr module, string name);

        // ---- Every function, as plorn.h declares it -------------------------

        static class Native
        {
            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate int GetInt(string prompt);
            internal static readonly GetInt getInt = Bind<GetInt>("getInt");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate float GetFloat(string prompt);
            internal static readonly GetFloat getFloat = Bind<GetFloat>("getFloat");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate sbyte GetChar(string prompt);
            internal static readonly GetChar getChar = Bind<GetChar>("getChar");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate void GetStringV1(string prompt, [Out] byte[] buffer);
            internal static readonly GetStringV1 getStringV1 = Bind<GetStringV1>("getStringV1");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate void GetStringV2(string prompt, [Out] byte[] buffer, int size);
            internal static readonly GetStringV2 getStringV2 = Bind<GetStringV2>("getStringV2");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate int GetArrayOfInts([Out] int[] values, int max);
            internal static readonly GetArrayOfInts getArrayOfInts = Bind<GetArrayOfInts>("getArrayOfInts");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate int GetExpressionV1(ref sbyte op, ref int num1, ref int den1, ref int num2, ref int den2);
            internal static readonly GetExpressionV1 getExpressionV1 = Bind<GetExpressionV1>("getExpressionV1");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate Expression GetExpressionV2();
            internal static readonly GetExpressionV2 getExpressionV2 = Bind<GetExpressionV2>("getExpressionV2");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate int CompIntInc(ref int a, ref int b);
            internal static readonly CompIntInc compIntInc = Bind<CompIntInc>("compIntInc");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate int CompIntDec(ref int a, ref int b);
            internal static readonly CompIntDec compIntDec = Bind<CompIntDec>("compIntDec");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate int Compare4inc(byte[] a, byte[] b);
            internal static readonly Compare4inc compare4inc = Bind<Compare4inc>("compare4inc");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate int Compare4dec(byte[] a, byte[] b);
            internal static readonly Compare4dec compare4dec = Bind<Compare4dec>("compare4dec");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate void SortIntArrayInc([In, Out] int[] values, int count);
            internal static readonly SortIntArrayInc sortIntArrayInc = Bind<SortIntArrayInc>("sortIntArrayInc");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate void SortIntArrayDec([In, Out] int[] values, int count);
            internal static readonly SortIntArrayDec sortIntArrayDec = Bind<SortIntArrayDec>("sortIntArrayDec");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate void SortStringArrayInc([In, Out] byte[] table, int count, int width);
            internal static readonly SortStringArrayInc sortStringArrayInc = Bind<SortStringArrayInc>("sortStringArrayInc");

            [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
            internal delegate void SortStringArrayDec([In, Out] byte[] table, int count, int width);
            internal static readonly SortStringArrayDec sortStringArrayDec = Bind<SortStringArrayDec>("sortStringArrayDec");
        }

        // ---- Every function, with the C parameters --------------------------
        // Arrays are checked against the sizes passed with them, so that a
        // short array throws here instead of letting the library write past
        // its end.

        static void Need(Array array, long length, string name)
        {
            if (array == null)
                throw new ArgumentNullException(name);
            if (array.Length < length)
                throw new ArgumentException(name + " holds " + array.Length + ", needs " + length, name);
        }

        public static int GetInt(string prompt)
        {
            return Native.getInt(prompt);
        }

        public static float GetFloat(string prompt)
        {
            return Native.getFloat(prompt);
        }

        /// <summary>getChar as C returns it: the byte read, -1 at end of
        /// input.</summary>
        public static sbyte GetCharByte(string prompt)
        {
            return Native.getChar(prompt);
        }

        /// <summary>buffer: at least WordCapacity bytes.</summary>
        public static void GetStringV1(string prompt, byte[] buffer)
        {
            Need(buffer, WordCapacity, "buffer");
            Native.getStringV1(prompt, buffer);
        }

        public static void GetStringV2(string prompt, byte[] buffer, int size)
        {
            Need(buffer, size, "buffer");
            Native.getStringV2(prompt, buffer, size);
        }

        /// <summary>values: room for max ints. Returns the count.</summary>
        public static int GetArrayOfInts(int[] values, int max)
        {
            Need(values, max, "values");
            return Native.getArrayOfInts(values, max);
        }

        public static int GetExpressionV1(ref sbyte op, ref int num1, ref int den1, ref int num2,
                                          ref int den2)
        {
            return Native.getExpressionV1(ref op, ref num1, ref den1, ref num2, ref den2);
        }

        public static Expression GetExpressionV2()
        {
            return Native.getExpressionV2();
        }

        public static int CompIntInc(int a, int b)
        {
            return Native.compIntInc(ref a, ref b);
        }

        public static int CompIntDec(int a, int b)
        {
            return Native.compIntDec(ref a, ref b);
        }

        /// <summary>a and b: NUL-terminated byte strings.</summary>
        public static int Compare4Inc(byte[] a, byte[] b)
        {
            NeedNul(a, "a");
            NeedNul(b, "b");
            return Native.compare4inc(a, b);
        }

        public static int Compare4Dec(byte[] a, byte[] b)
        {
            NeedNul(a, "a");
            NeedNul(b, "b");
            return Native.compare4dec(a, b);
        }

        static void NeedNul(byte[] text, string name)
        {
            if (text == null)
                throw new ArgumentNullException(name);
            if (Array.IndexOf(text, (byte)0) < 0)
                throw new ArgumentException(name + " has no terminating NUL", name);
        }

        public static void SortIntArrayInc(int[] values, int count)
        {
            Need(values, count, "values");
            Native.sortIntArrayInc(values, count);
        }

        public static void SortIntArrayDec(int[] values, int count)
        {
            Need(values, count, "values");
            Native.sortIntArrayDec(values, count);
        }

        /// <summary>table: count rows of width bytes, each a NUL-terminated
        /// string; the library prints its completion line.</summary>
        public static void SortStringArrayInc(byte[] table, int count, int width)
        {
            Need(table, count > 0 && width > 0 ? (long)count * width : 0, "table");
            Native.sortStringArrayInc(table, count, width);
        }

        public static void SortStringArrayDec(byte[] table, int count, int width)
        {
            Need(table, count > 0 && width > 0 ? (long)count * width : 0, "table");
            Native.sortStringArrayDec(table, count, width);
        }

        // ---- The C runtime's standard output ---------------------------------

        [DllImport("libc", EntryPoint = "fflush")]
        static extern int fflushUnix(IntPtr stream);

        [DllImport("msvcrt.dll", EntryPoint = "fflush")]
        static extern int fflushWindows(IntPtr stream);

        /// <summary>Flushes C's standard output, where the library prints its
        /// prompts without flushing. Call it before writing through
        /// Console, so that the two outputs keep their order.</summary>
        public static void Flush()
        {
            if (IsWindows)
                fflushWindows(IntPtr.Zero);
            else
                fflushUnix(IntPtr.Zero);
        }

        // ---- .NET-valued overloads -------------------------------------------

        internal static char? ToChar(sbyte code)
        {
            return code == -1 ? (char?)null : (char)(byte)code;
        }

        static string FromCString(byte[] buffer, int offset, int length)
        {
            int end = Array.IndexOf(buffer, (byte)0, offset, length);
            return Encoding.UTF8.GetString(buffer, offset, (end < 0 ? offset + length : end) - offset);
        }

        static byte[] CString(string text)
        {
            return Encoding.UTF8.GetBytes(text + "\0");
        }

        /// <summary>Reads one character; null at end of input.</summary>
        public static char? GetChar(string prompt)
        {
            return ToChar(GetCharByte(prompt));
        }

        /// <summary>Reads one word; "" at end of input.</summary>
        public static string GetStringV1(string prompt)
        {
            byte[] buffer = new byte[WordCapacity];
            GetStringV1(prompt, buffer);
            return FromCString(buffer, 0, buffer.Length);
        }

        /// <summary>Reads the rest of a line, keeping at most size - 1 bytes.</summary>
        public static string GetStringV2(string prompt, int size)
        {
            byte[] buffer = new byte[Math.Max(size, 1)];
            GetStringV2(prompt, buffer, size);
            return FromCString(buffer, 0, buffer.Length);
        }

        /// <summary>Reads a count (capped at max) and that many ints; returns
        /// the ints read.</summary>
        public static int[] GetArrayOfInts(int max)
        {
            int[] values = new int[Math.Max(max, 0)];
            int count = GetArrayOfInts(values, max);
            Array.Resize(ref values, Math.Max(count, 0));
            return values;
        }

        /// <summary>Reads an expression into e; returns 1, or 0 for 'q', 'Q'
        /// or end of input. The fields the input did not reach keep their
        /// values.</summary>
        public static int GetExpressionV1(ref Expression e)
        {
            return GetExpressionV1(ref e.Op, ref e.Num1, ref e.Den1, ref e.Num2, ref e.Den2);
        }

        /// <summary>strcmp on the UTF-8 bytes of a and b.</summary>
        public static int Compare4Inc(string a, string b)
        {
            return Compare4Inc(CString(a), CString(b));
        }

        public static int Compare4Dec(string a, string b)
        {
            return Compare4Dec(CString(a), CString(b));
        }

        public static void SortIntArrayInc(int[] values)
        {
            SortIntArrayInc(values, values.Length);
        }

        public static void SortIntArrayDec(int[] values)
        {
            SortIntArrayDec(values, values.Length);
        }

        delegate void TableSort(byte[] table, int count, int width);

        static void SortRows(TableSort sort, string[] rows, int width)
        {
            if (width < 1)
                throw new ArgumentOutOfRangeException("width");
            byte[] table = new byte[rows.Length * width];
            for (int i = 0; i < rows.Length; i++) {
                byte[] bytes = Encoding.UTF8.GetBytes(rows[i]);
                if (bytes.Length >= width)
                    throw new ArgumentException("\"" + rows[i] + "\" does not fit a row of " + width + " bytes");
                Array.Copy(bytes, 0, table, i * width, bytes.Length);
            }
            sort(table, rows.Length, width);
            for (int i = 0; i < rows.Length; i++)
                rows[i] = FromCString(table, i * width, width);
        }

        /// <summary>Sorts rows in place, ascending, through a table of rows of
        /// width bytes; the library prints its completion line.</summary>
        public static void SortStringArrayInc(string[] rows, int width)
        {
            SortRows(SortStringArrayInc, rows, width);
        }

        public static void SortStringArrayDec(string[] rows, int width)
        {
            SortRows(SortStringArrayDec, rows, width);
        }
    }
}
