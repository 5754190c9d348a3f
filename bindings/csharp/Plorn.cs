// libplorn for C#: every function and the Expression record, declared
// once as unmanaged function types bound from the module by name (Raw, the C
// contract), and the checked functions over .NET values (Plorn). plorn.h says
// what each function reads, discards and leaves pending.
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
        /// <summary>The numerator of the first fraction.</summary>
        public int Num1;
        /// <summary>The denominator of the first fraction.</summary>
        public int Den1;
        /// <summary>The numerator of the second fraction.</summary>
        public int Num2;
        /// <summary>The denominator of the second fraction.</summary>
        public int Den2;

        /// <summary>The operator as a character; null at end of input.</summary>
        public char? Operator
        {
            get { return Plorn.ToChar(Op); }
        }
    }

    /// <summary>Every C function exactly as plorn.h declares it, bound
    /// by name from the module: the C contract, with nothing checked. A
    /// buffer shorter than the size passed with it, or a table row without
    /// a NUL, is overrun as it would be in C; use <see cref="Plorn"/> unless
    /// a call must be made exactly as C makes it.</summary>
    public static class Raw
    {
        /// <summary>The C type of getInt.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int GetInt(string prompt);
        /// <summary>Prints prompt and reads an integer; 0 when nothing converts.</summary>
        public static readonly GetInt getInt = Plorn.Bind<GetInt>("getInt");

        /// <summary>The C type of getFloat.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate float GetFloat(string prompt);
        /// <summary>Prints prompt and reads a floating-point number; 0 when nothing converts.</summary>
        public static readonly GetFloat getFloat = Plorn.Bind<GetFloat>("getFloat");

        /// <summary>The C type of getChar.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate sbyte GetChar(string prompt);
        /// <summary>Prints prompt and reads one byte; -1 at end of input.</summary>
        public static readonly GetChar getChar = Plorn.Bind<GetChar>("getChar");

        /// <summary>The C type of getStringV1.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void GetStringV1(string prompt, [Out] byte[] buffer);
        /// <summary>Prints prompt and reads a word and a NUL into buffer, which must hold WordCapacity bytes.</summary>
        public static readonly GetStringV1 getStringV1 = Plorn.Bind<GetStringV1>("getStringV1");

        /// <summary>The C type of getStringV2.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void GetStringV2(string prompt, [Out] byte[] buffer, int size);
        /// <summary>Prints prompt and reads at most size - 1 bytes of a line and a NUL into buffer, which must hold size bytes.</summary>
        public static readonly GetStringV2 getStringV2 = Plorn.Bind<GetStringV2>("getStringV2");

        /// <summary>The C type of getArrayOfInts.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int GetArrayOfInts([Out] int[] values, int max);
        /// <summary>Reads a count, capped at max, and that many ints into values, which must hold max ints; returns the count.</summary>
        public static readonly GetArrayOfInts getArrayOfInts = Plorn.Bind<GetArrayOfInts>("getArrayOfInts");

        /// <summary>The C type of getExpressionV1.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int GetExpressionV1(ref sbyte op, ref int num1, ref int den1, ref int num2, ref int den2);
        /// <summary>Reads an operator and two fractions into the five variables; returns 1, or 0 for q, Q or end of input.</summary>
        public static readonly GetExpressionV1 getExpressionV1 = Plorn.Bind<GetExpressionV1>("getExpressionV1");

        /// <summary>The C type of getExpressionV2.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate Expression GetExpressionV2();
        /// <summary>Reads an operator and two fractions into a record.</summary>
        public static readonly GetExpressionV2 getExpressionV2 = Plorn.Bind<GetExpressionV2>("getExpressionV2");

        /// <summary>The C type of compIntInc.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int CompIntInc(ref int a, ref int b);
        /// <summary>Compares two ints by reference: -1, 0 or 1.</summary>
        public static readonly CompIntInc compIntInc = Plorn.Bind<CompIntInc>("compIntInc");

        /// <summary>The C type of compIntDec.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int CompIntDec(ref int a, ref int b);
        /// <summary>The negation of compIntInc.</summary>
        public static readonly CompIntDec compIntDec = Plorn.Bind<CompIntDec>("compIntDec");

        /// <summary>The C type of compare4inc.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int Compare4inc(byte[] a, byte[] b);
        /// <summary>strcmp of two NUL-terminated byte strings.</summary>
        public static readonly Compare4inc compare4inc = Plorn.Bind<Compare4inc>("compare4inc");

        /// <summary>The C type of compare4dec.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate int Compare4dec(byte[] a, byte[] b);
        /// <summary>The negation of compare4inc.</summary>
        public static readonly Compare4dec compare4dec = Plorn.Bind<Compare4dec>("compare4dec");

        /// <summary>The C type of sortIntArrayInc.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void SortIntArrayInc([In, Out] int[] values, int count);
        /// <summary>Sorts count ints of values in place, ascending.</summary>
        public static readonly SortIntArrayInc sortIntArrayInc = Plorn.Bind<SortIntArrayInc>("sortIntArrayInc");

        /// <summary>The C type of sortIntArrayDec.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void SortIntArrayDec([In, Out] int[] values, int count);
        /// <summary>Sorts count ints of values in place, descending.</summary>
        public static readonly SortIntArrayDec sortIntArrayDec = Plorn.Bind<SortIntArrayDec>("sortIntArrayDec");

        /// <summary>The C type of sortStringArrayInc.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void SortStringArrayInc([In, Out] byte[] table, int count, int width);
        /// <summary>Sorts count rows of width bytes of table in place, ascending, and prints its line.</summary>
        public static readonly SortStringArrayInc sortStringArrayInc = Plorn.Bind<SortStringArrayInc>("sortStringArrayInc");

        /// <summary>The C type of sortStringArrayDec.</summary>
        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void SortStringArrayDec([In, Out] byte[] table, int count, int width);
        /// <summary>Sorts count rows of width bytes of table in place, descending, and prints its line.</summary>
        public static readonly SortStringArrayDec sortStringArrayDec = Plorn.Bind<SortStringArrayDec>("sortStringArrayDec");
    }

    /// <summary>The functions of libplorn over .NET values, every argument
    /// checked before the library is called. Each does what plorn.h says of
    /// the C function of the same name: what it prints, reads, discards and
    /// leaves pending. Misuse throws <see cref="ArgumentNullException"/> for
    /// a null array, table, row, string to compare or prompt buffer,
    /// <see cref="ArgumentOutOfRangeException"/> for a negative size, count,
    /// max or width, and <see cref="ArgumentException"/> for a size or count
    /// larger than its array, rows that do not fit their table, a row
    /// without a NUL or too long for its width, or a string that holds a
    /// NUL. Prompts are written as UTF-8 and null prints none; text read is
    /// decoded as UTF-8.</summary>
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
            if (!IsWindows)
                ReleaseRuntimeStandardInput();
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

        internal static T Bind<T>(string name) where T : class
        {
            IntPtr function = IsWindows ? GetProcAddress(Module, name) : dlsym(Module, name);
            if (function == IntPtr.Zero)
                throw new EntryPointNotFoundException(name + " is not exported by libplorn");
            return (T)(object)Marshal.GetDelegateForFunctionPointer(function, typeof(T));
        }

        // Mono started with standard input closed (0<&-) opens the
        // program's own assembly as the first free descriptor, 0, and keeps
        // it open (it reads the assembly through a mapping): the library
        // would read the .exe's bytes as standard input. Found, descriptor 0
        // is pointed at /dev/null instead, so the reads meet end of input as
        // with standard input closed; the mapping stays as it was.
        static void ReleaseRuntimeStandardInput()
        {
            var link = new byte[4096];
            long length = (long)readlink("/proc/self/fd/0", link, (IntPtr)link.Length);
            if (length <= 0 || length >= link.Length)
                return;
            string target = Encoding.UTF8.GetString(link, 0, (int)length);
            bool assembly = false;
            foreach (var loaded in AppDomain.CurrentDomain.GetAssemblies()) {
                string location;
                try {
                    location = loaded.Location;
                } catch (NotSupportedException) {
                    continue;
                }
                if (location == target)
                    assembly = true;
            }
            if (!assembly)
                return;
            int empty = open("/dev/null", 0 /* O_RDONLY */);
            if (empty > 0) {
                dup2(empty, 0);
                close(empty);
            }
        }

        [DllImport("libc.so.6")]
        static extern IntPtr readlink(string path, byte[] buffer, IntPtr size);

        [DllImport("libc.so.6")]
        static extern int open(string path, int flags);

        [DllImport("libc.so.6")]
        static extern int dup2(int from, int to);

        [DllImport("libc.so.6")]
        static extern int close(int descriptor);

        [DllImport("libdl.so.2")]
        static extern IntPtr dlopen(string file, int mode);

        [DllImport("libdl.so.2")]
        static extern IntPtr dlsym(IntPtr module, string name);

        [DllImport("kernel32.dll", CharSet = CharSet.Ansi)]
        static extern IntPtr LoadLibrary(string file);

        [DllImport("kernel32.dll", CharSet = CharSet.Ansi)]
        static extern IntPtr GetProcAddress(IntPtr module, string name);

        // ---- Checks -----------------------------------------------------------

        static void NeedArray(Array array, string name)
        {
            if (array == null)
                throw new ArgumentNullException(name);
        }

        static void NeedSize(int size, int length, string sizeName, string arrayName)
        {
            if (size < 0)
                throw new ArgumentOutOfRangeException(sizeName, size, sizeName + " is negative");
            if (size > length)
                throw new ArgumentException(sizeName + " is " + size + " but " + arrayName +
                                            " holds " + length, sizeName);
        }

        // UTF-8 that refuses a lone surrogate (EncoderFallbackException, an
        // ArgumentException) instead of writing U+FFFD for it.
        static readonly Encoding StrictUtf8 = new UTF8Encoding(false, true);

        static string Prompt(string prompt)
        {
            if (prompt != null && prompt.IndexOf('\0') >= 0)
                throw new ArgumentException("the prompt holds a NUL", "prompt");
            if (prompt != null)
                StrictUtf8.GetByteCount(prompt);
            return prompt;
        }

        // Empty arrays are handed to C as these, never as null, whatever
        // the marshaller makes of an empty one.
        static readonly int[] SpareInts = new int[1];
        static readonly byte[] SpareBytes = new byte[1];

        static int[] NonEmpty(int[] values)
        {
            return values.Length > 0 ? values : SpareInts;
        }

        static byte[] NonEmpty(byte[] bytes)
        {
            return bytes.Length > 0 ? bytes : SpareBytes;
        }

        static void NeedNul(byte[] bytes, int offset, int length, string name)
        {
            if (Array.IndexOf(bytes, (byte)0, offset, length) < 0)
                throw new ArgumentException(name + " holds no NUL", name);
        }

        static void NeedTable(byte[] table, int count, int width)
        {
            NeedArray(table, "table");
            if (count < 0)
                throw new ArgumentOutOfRangeException("count", count, "count is negative");
            if (width < 0)
                throw new ArgumentOutOfRangeException("width", width, "width is negative");
            if ((long)count * width > table.Length)
                throw new ArgumentException(count + " rows of " + width +
                                            " bytes do not fit a table of " + table.Length, "table");
            for (int row = 0; row < count; row++)
                NeedNul(table, row * width, width, "row " + row);
        }

        // ---- Reading ---------------------------------------------------------

        /// <summary>Prints prompt and reads an integer (getInt).</summary>
        /// <param name="prompt">The prompt; null prints none.</param>
        /// <returns>The number, or 0 when nothing converts.</returns>
        /// <exception cref="ArgumentException">The prompt holds a NUL, or a lone
        /// surrogate (EncoderFallbackException).</exception>
        public static int GetInt(string prompt)
        {
            return Raw.getInt(Prompt(prompt));
        }

        /// <summary>Prints prompt and reads a floating-point number
        /// (getFloat).</summary>
        /// <param name="prompt">The prompt; null prints none.</param>
        /// <returns>The number, or 0 when nothing converts.</returns>
        /// <exception cref="ArgumentException">The prompt holds a NUL, or a lone
        /// surrogate (EncoderFallbackException).</exception>
        public static float GetFloat(string prompt)
        {
            return Raw.getFloat(Prompt(prompt));
        }

        /// <summary>getChar as C returns it.</summary>
        /// <param name="prompt">The prompt; null prints none.</param>
        /// <returns>The byte read, -1 at end of input.</returns>
        /// <exception cref="ArgumentException">The prompt holds a NUL, or a lone
        /// surrogate (EncoderFallbackException).</exception>
        public static sbyte GetCharByte(string prompt)
        {
            return Raw.getChar(Prompt(prompt));
        }

        /// <summary>Prints prompt and reads one character (getChar).</summary>
        /// <param name="prompt">The prompt; null prints none.</param>
        /// <returns>The byte read as a character from 0 to 255, or null at
        /// end of input (the byte 0xFF gives null too).</returns>
        /// <exception cref="ArgumentException">The prompt holds a NUL, or a lone
        /// surrogate (EncoderFallbackException).</exception>
        public static char? GetChar(string prompt)
        {
            return ToChar(GetCharByte(prompt));
        }

        /// <summary>Prints prompt and reads one word into buffer
        /// (getStringV1).</summary>
        /// <param name="prompt">The prompt; null prints none.</param>
        /// <param name="buffer">At least <see cref="WordCapacity"/> bytes;
        /// receives the word and a NUL, and is left as it was at end of
        /// input.</param>
        /// <exception cref="ArgumentNullException">buffer is null.</exception>
        /// <exception cref="ArgumentException">buffer is shorter than
        /// WordCapacity, or the prompt holds a NUL.</exception>
        public static void GetStringV1(string prompt, byte[] buffer)
        {
            NeedArray(buffer, "buffer");
            if (buffer.Length < WordCapacity)
                throw new ArgumentException("buffer holds " + buffer.Length + " bytes, needs " +
                                            WordCapacity, "buffer");
            Raw.getStringV1(Prompt(prompt), buffer);
        }

        /// <summary>Prints prompt and reads one word (getStringV1).</summary>
        /// <param name="prompt">The prompt; null prints none.</param>
        /// <returns>The word, at most WordCapacity - 1 bytes of it; "" at
        /// end of input.</returns>
        /// <exception cref="ArgumentException">The prompt holds a NUL, or a lone
        /// surrogate (EncoderFallbackException).</exception>
        public static string GetStringV1(string prompt)
        {
            byte[] buffer = new byte[WordCapacity];
            GetStringV1(prompt, buffer);
            return FromCString(buffer, 0, buffer.Length);
        }

        /// <summary>Prints prompt and reads the rest of a line, at most
        /// size - 1 bytes of it and a NUL, into buffer (getStringV2).</summary>
        /// <param name="prompt">The prompt; null prints none.</param>
        /// <param name="buffer">At least size bytes.</param>
        /// <param name="size">How many bytes of buffer the library may
        /// write; with 0 it writes none.</param>
        /// <exception cref="ArgumentNullException">buffer is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">size is negative.</exception>
        /// <exception cref="ArgumentException">size is larger than buffer,
        /// or the prompt holds a NUL.</exception>
        public static void GetStringV2(string prompt, byte[] buffer, int size)
        {
            NeedArray(buffer, "buffer");
            NeedSize(size, buffer.Length, "size", "buffer");
            Raw.getStringV2(Prompt(prompt), NonEmpty(buffer), size);
        }

        /// <summary>Prints prompt and reads the rest of a line
        /// (getStringV2).</summary>
        /// <param name="prompt">The prompt; null prints none.</param>
        /// <param name="size">The size of the C buffer: at most size - 1
        /// bytes of the line are kept.</param>
        /// <returns>The part of the line kept.</returns>
        /// <exception cref="ArgumentOutOfRangeException">size is negative.</exception>
        /// <exception cref="ArgumentException">The prompt holds a NUL, or a lone
        /// surrogate (EncoderFallbackException).</exception>
        /// <exception cref="OutOfMemoryException">A buffer of size bytes
        /// cannot be had.</exception>
        public static string GetStringV2(string prompt, int size)
        {
            NeedSize(size, int.MaxValue, "size", "an array");
            byte[] buffer = new byte[Math.Max(size, 1)];
            GetStringV2(prompt, buffer, size);
            return FromCString(buffer, 0, buffer.Length);
        }

        /// <summary>Asks for a count, capped at max, and that many ints,
        /// stored from values[0] on (getArrayOfInts).</summary>
        /// <param name="values">At least max ints.</param>
        /// <param name="max">The most ints to read.</param>
        /// <returns>The count read: zero or less (as read) when no int was
        /// asked for.</returns>
        /// <exception cref="ArgumentNullException">values is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">max is negative.</exception>
        /// <exception cref="ArgumentException">max is larger than values.</exception>
        public static int GetArrayOfInts(int[] values, int max)
        {
            NeedArray(values, "values");
            NeedSize(max, values.Length, "max", "values");
            return Raw.getArrayOfInts(NonEmpty(values), max);
        }

        /// <summary>Asks for a count, capped at max, and that many ints
        /// (getArrayOfInts).</summary>
        /// <param name="max">The most ints to read.</param>
        /// <returns>The ints read: none when the count is zero or less.</returns>
        /// <exception cref="ArgumentOutOfRangeException">max is negative.</exception>
        /// <exception cref="OutOfMemoryException">max ints cannot be had
        /// (GetArrayOfInts(int.MaxValue) asks for 8 GiB).</exception>
        public static int[] GetArrayOfInts(int max)
        {
            NeedSize(max, int.MaxValue, "max", "an array");
            int[] values = new int[max];
            int count = GetArrayOfInts(values, max);
            Array.Resize(ref values, Math.Max(count, 0));
            return values;
        }

        /// <summary>Reads an operator and two fractions into the five
        /// variables (getExpressionV1); those the input does not reach keep
        /// their values.</summary>
        /// <param name="op">The operator; -1 at end of input.</param>
        /// <param name="num1">The first numerator.</param>
        /// <param name="den1">The first denominator.</param>
        /// <param name="num2">The second numerator.</param>
        /// <param name="den2">The second denominator.</param>
        /// <returns>1, or 0 for 'q', 'Q' or end of input.</returns>
        public static int GetExpressionV1(ref sbyte op, ref int num1, ref int den1, ref int num2,
                                          ref int den2)
        {
            return Raw.getExpressionV1(ref op, ref num1, ref den1, ref num2, ref den2);
        }

        /// <summary>Reads an operator and two fractions into e
        /// (getExpressionV1); the fields the input does not reach keep
        /// their values.</summary>
        /// <param name="e">The record to fill in.</param>
        /// <returns>1, or 0 for 'q', 'Q' or end of input.</returns>
        public static int GetExpressionV1(ref Expression e)
        {
            return GetExpressionV1(ref e.Op, ref e.Num1, ref e.Den1, ref e.Num2, ref e.Den2);
        }

        /// <summary>Reads an operator and two fractions
        /// (getExpressionV2).</summary>
        /// <returns>The record; after 'q', 'Q' and in the fields the input
        /// did not reach, the integers are 0.</returns>
        public static Expression GetExpressionV2()
        {
            return Raw.getExpressionV2();
        }

        // ---- Comparing -------------------------------------------------------

        /// <summary>Compares two ints, ascending (compIntInc).</summary>
        /// <param name="a">An int.</param>
        /// <param name="b">An int.</param>
        /// <returns>-1, 0 or 1 as a is less than, equal to or greater than b.</returns>
        public static int CompIntInc(int a, int b)
        {
            return Raw.compIntInc(ref a, ref b);
        }

        /// <summary>Compares two ints, descending (compIntDec).</summary>
        /// <param name="a">An int.</param>
        /// <param name="b">An int.</param>
        /// <returns>The negation of CompIntInc.</returns>
        public static int CompIntDec(int a, int b)
        {
            return Raw.compIntDec(ref a, ref b);
        }

        static void NeedCString(byte[] text, string name)
        {
            NeedArray(text, name);
            NeedNul(text, 0, text.Length, name);
        }

        /// <summary>strcmp of two NUL-terminated byte strings
        /// (compare4inc).</summary>
        /// <param name="a">Bytes holding a NUL.</param>
        /// <param name="b">Bytes holding a NUL.</param>
        /// <returns>Less than, equal to or greater than 0 as a sorts before,
        /// with or after b.</returns>
        /// <exception cref="ArgumentNullException">a or b is null.</exception>
        /// <exception cref="ArgumentException">a or b holds no NUL.</exception>
        public static int Compare4Inc(byte[] a, byte[] b)
        {
            NeedCString(a, "a");
            NeedCString(b, "b");
            return Raw.compare4inc(a, b);
        }

        /// <summary>The negation of Compare4Inc (compare4dec).</summary>
        /// <param name="a">Bytes holding a NUL.</param>
        /// <param name="b">Bytes holding a NUL.</param>
        /// <returns>The negation of compare4inc's result.</returns>
        /// <exception cref="ArgumentNullException">a or b is null.</exception>
        /// <exception cref="ArgumentException">a or b holds no NUL.</exception>
        public static int Compare4Dec(byte[] a, byte[] b)
        {
            NeedCString(a, "a");
            NeedCString(b, "b");
            return Raw.compare4dec(a, b);
        }

        static byte[] CString(string text, string name)
        {
            if (text == null)
                throw new ArgumentNullException(name);
            if (text.IndexOf('\0') >= 0)
                throw new ArgumentException(name + " holds a NUL", name);
            return StrictUtf8.GetBytes(text + "\0");
        }

        /// <summary>strcmp of the UTF-8 bytes of two strings
        /// (compare4inc).</summary>
        /// <param name="a">A string.</param>
        /// <param name="b">A string.</param>
        /// <returns>Less than, equal to or greater than 0 as a sorts before,
        /// with or after b.</returns>
        /// <exception cref="ArgumentNullException">a or b is null.</exception>
        /// <exception cref="ArgumentException">a or b holds a NUL.</exception>
        public static int Compare4Inc(string a, string b)
        {
            return Raw.compare4inc(CString(a, "a"), CString(b, "b"));
        }

        /// <summary>The negation of Compare4Inc (compare4dec).</summary>
        /// <param name="a">A string.</param>
        /// <param name="b">A string.</param>
        /// <returns>The negation of compare4inc's result.</returns>
        /// <exception cref="ArgumentNullException">a or b is null.</exception>
        /// <exception cref="ArgumentException">a or b holds a NUL.</exception>
        public static int Compare4Dec(string a, string b)
        {
            return Raw.compare4dec(CString(a, "a"), CString(b, "b"));
        }

        // ---- Sorting ---------------------------------------------------------

        /// <summary>Sorts the first count ints of values in place, ascending
        /// (sortIntArrayInc).</summary>
        /// <param name="values">At least count ints.</param>
        /// <param name="count">How many to sort.</param>
        /// <exception cref="ArgumentNullException">values is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">count is negative.</exception>
        /// <exception cref="ArgumentException">count is larger than values.</exception>
        public static void SortIntArrayInc(int[] values, int count)
        {
            NeedArray(values, "values");
            NeedSize(count, values.Length, "count", "values");
            Raw.sortIntArrayInc(NonEmpty(values), count);
        }

        /// <summary>Sorts the first count ints of values in place, descending
        /// (sortIntArrayDec).</summary>
        /// <param name="values">At least count ints.</param>
        /// <param name="count">How many to sort.</param>
        /// <exception cref="ArgumentNullException">values is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">count is negative.</exception>
        /// <exception cref="ArgumentException">count is larger than values.</exception>
        public static void SortIntArrayDec(int[] values, int count)
        {
            NeedArray(values, "values");
            NeedSize(count, values.Length, "count", "values");
            Raw.sortIntArrayDec(NonEmpty(values), count);
        }

        /// <summary>Sorts values in place, ascending (sortIntArrayInc).</summary>
        /// <param name="values">The ints to sort.</param>
        /// <exception cref="ArgumentNullException">values is null.</exception>
        public static void SortIntArrayInc(int[] values)
        {
            NeedArray(values, "values");
            Raw.sortIntArrayInc(NonEmpty(values), values.Length);
        }

        /// <summary>Sorts values in place, descending (sortIntArrayDec).</summary>
        /// <param name="values">The ints to sort.</param>
        /// <exception cref="ArgumentNullException">values is null.</exception>
        public static void SortIntArrayDec(int[] values)
        {
            NeedArray(values, "values");
            Raw.sortIntArrayDec(NonEmpty(values), values.Length);
        }

        /// <summary>Sorts a table of count rows of width bytes in place,
        /// ascending, then prints "incremental_sort completed" and a newline
        /// (sortStringArrayInc).</summary>
        /// <param name="table">At least count * width bytes; each row holds
        /// a NUL.</param>
        /// <param name="count">The number of rows.</param>
        /// <param name="width">The width of a row.</param>
        /// <exception cref="ArgumentNullException">table is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">count or width is
        /// negative.</exception>
        /// <exception cref="ArgumentException">The rows do not fit the
        /// table, or a row holds no NUL.</exception>
        public static void SortStringArrayInc(byte[] table, int count, int width)
        {
            NeedTable(table, count, width);
            Raw.sortStringArrayInc(NonEmpty(table), count, width);
        }

        /// <summary>Sorts a table of count rows of width bytes in place,
        /// descending, then prints "decremental_sort completed " and a
        /// newline (sortStringArrayDec).</summary>
        /// <param name="table">At least count * width bytes; each row holds
        /// a NUL.</param>
        /// <param name="count">The number of rows.</param>
        /// <param name="width">The width of a row.</param>
        /// <exception cref="ArgumentNullException">table is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">count or width is
        /// negative.</exception>
        /// <exception cref="ArgumentException">The rows do not fit the
        /// table, or a row holds no NUL.</exception>
        public static void SortStringArrayDec(byte[] table, int count, int width)
        {
            NeedTable(table, count, width);
            Raw.sortStringArrayDec(NonEmpty(table), count, width);
        }

        static byte[] ToTable(string[] rows, int width)
        {
            if (rows == null)
                throw new ArgumentNullException("rows");
            if (width < 1)
                throw new ArgumentOutOfRangeException("width", width, "width must be at least 1");
            if ((long)rows.Length * width > int.MaxValue)
                throw new ArgumentException(rows.Length + " rows of " + width +
                                            " bytes are too many for one table", "rows");
            byte[] table = new byte[rows.Length * width];
            for (int i = 0; i < rows.Length; i++) {
                if (rows[i] == null)
                    throw new ArgumentNullException("rows", "row " + i + " is null");
                if (rows[i].IndexOf('\0') >= 0)
                    throw new ArgumentException("row " + i + " holds a NUL", "rows");
                byte[] bytes = StrictUtf8.GetBytes(rows[i]);
                if (bytes.Length >= width)
                    throw new ArgumentException("row " + i + " (" + bytes.Length +
                                                " bytes) does not fit " + width +
                                                " bytes with its NUL", "rows");
                Array.Copy(bytes, 0, table, i * width, bytes.Length);
            }
            return table;
        }

        static void FromTable(byte[] table, string[] rows, int width)
        {
            for (int i = 0; i < rows.Length; i++)
                rows[i] = FromCString(table, i * width, width);
        }

        /// <summary>Sorts rows in place, ascending by their UTF-8 bytes,
        /// through a table of rows of width bytes; the library prints its
        /// line (sortStringArrayInc).</summary>
        /// <param name="rows">The strings, each shorter than width bytes in
        /// UTF-8.</param>
        /// <param name="width">The width of a row of the C table.</param>
        /// <exception cref="ArgumentNullException">rows or one of them is
        /// null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">width is less than
        /// 1.</exception>
        /// <exception cref="ArgumentException">A row does not fit width with
        /// its NUL, or holds a NUL.</exception>
        public static void SortStringArrayInc(string[] rows, int width)
        {
            byte[] table = ToTable(rows, width);
            Raw.sortStringArrayInc(NonEmpty(table), rows.Length, width);
            FromTable(table, rows, width);
        }

        /// <summary>Sorts rows in place, descending by their UTF-8 bytes,
        /// through a table of rows of width bytes; the library prints its
        /// line (sortStringArrayDec).</summary>
        /// <param name="rows">The strings, each shorter than width bytes in
        /// UTF-8.</param>
        /// <param name="width">The width of a row of the C table.</param>
        /// <exception cref="ArgumentNullException">rows or one of them is
        /// null.</exception>
        /// <exception cref="ArgumentOutOfRangeException">width is less than
        /// 1.</exception>
        /// <exception cref="ArgumentException">A row does not fit width with
        /// its NUL, or holds a NUL.</exception>
        public static void SortStringArrayDec(string[] rows, int width)
        {
            byte[] table = ToTable(rows, width);
            Raw.sortStringArrayDec(NonEmpty(table), rows.Length, width);
            FromTable(table, rows, width);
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

        // ---- Conversions -----------------------------------------------------

        internal static char? ToChar(sbyte code)
        {
            return code == -1 ? (char?)null : (char)(byte)code;
        }

        static string FromCString(byte[] buffer, int offset, int length)
        {
            int end = Array.IndexOf(buffer, (byte)0, offset, length);
            return Encoding.UTF8.GetString(buffer, offset, (end < 0 ? offset + length : end) - offset);
        }
    }
}
