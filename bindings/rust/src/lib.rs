//! Rust binding for libplorn, a C library of console input and sorting
//! helpers; `include/plorn.h` documents what each function reads, discards
//! and leaves pending.
//!
//! [`Plorn`] loads the module and offers all its functions checked:
//! `&str` prompts, `String` results, slices for arrays and tables,
//! [`Ordering`] for the comparators. A size or count that a C `int` cannot
//! hold, a table that is not whole rows each holding a NUL, a table larger
//! than memory can be addressed, or a prompt or string to compare holding
//! a NUL byte (C would read only the part before it) panics before the
//! library is called, as an index out of range does; so does a buffer of
//! the size asked for that cannot be allocated. Sizes are computed with
//! checked arithmetic, in release builds as in debug ones.
//! [`Plorn::raw`] holds the C functions themselves ([`ffi::Functions`]),
//! unchecked and `unsafe`.
//!
//! The module is opened at run time with the C library's `dlopen` (no crate
//! needed): from the full path in the environment variable `PLORN_LIBRARY`
//! when it is set, else by its standard name through the dynamic loader's
//! search (`libplorn.so.1`, then `libplorn.so`).
//!
//! Output order: the library prints through C's `stdout`, which has its own
//! buffer, while `print!` writes to Rust's. Every method flushes Rust's
//! standard output before it calls the library (no write when it holds
//! nothing) and, unless turned off with [`Plorn::flush_after_calls`], C's
//! after, so the two reach the terminal, pipe or file in the order they
//! were made. A program that writes its own output through [`CStdout`]
//! (C's `stdout`, one buffer for both) needs no flush after each call; the
//! C runtime writes out what it holds when the program ends.

use std::cmp::Ordering;
use std::ffi::{CStr, CString};
use std::fmt;
use std::io::{self, Write};
use std::os::raw::{c_char, c_int, c_void};

/// What `getExpressionV2` returns and `getExpressionV1` fills: the operator
/// (`b'q'` or `b'Q'` asks to stop; -1 at end of input) and two fractions.
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct Expression {
    pub op: c_char,
    pub num1: c_int,
    pub den1: c_int,
    pub num2: c_int,
    pub den2: c_int,
}

// C lays the record out as a byte, three bytes of padding and four ints.
const _: () = assert!(std::mem::size_of::<Expression>() == 20);

impl Expression {
    /// The operator as a byte (0xFF at end of input).
    pub fn operator(&self) -> u8 {
        self.op as u8
    }
}

/// The size of `getStringV1`'s buffer: a longer word is cut after
/// `WORD_CAPACITY - 1` bytes.
pub const WORD_CAPACITY: usize = 256;

/// The C functions, as `include/plorn.h` declares them.
pub mod ffi {
    use super::Expression;
    use std::os::raw::{c_char, c_float, c_int, c_void};

    /// The C type that a Rust type stands for, written as
    /// `tests/exports.py` writes C types; for a function pointer, its
    /// whole signature (`void(const char *, char *, int)`).
    pub trait CType {
        fn c_type() -> String;
    }

    macro_rules! c_types {
        ($($rust:ty => $c:expr),* $(,)?) => {
            $(impl CType for $rust {
                fn c_type() -> String {
                    $c.to_string()
                }
            })*
        };
    }
    c_types!(c_int => "int", c_float => "float", c_char => "char",
             c_void => "void", () => "void", Expression => "Expression");

    impl<T: CType> CType for *const T {
        fn c_type() -> String {
            format!("const {} *", T::c_type())
        }
    }

    impl<T: CType> CType for *mut T {
        fn c_type() -> String {
            format!("{} *", T::c_type())
        }
    }

    macro_rules! c_function_types {
        ($(($($p:ident),*)),* $(,)?) => {
            $(impl<R: CType, $($p: CType),*> CType for unsafe extern "C" fn($($p),*) -> R {
                fn c_type() -> String {
                    let parameters: &[String] = &[$($p::c_type()),*];
                    format!("{}({})", R::c_type(), parameters.join(", "))
                }
            })*
        };
    }
    c_function_types!((), (A), (A, B), (A, B, C), (A, B, C, D, E));

    pub type GetInt = unsafe extern "C" fn(prompt: *const c_char) -> c_int;
    pub type GetFloat = unsafe extern "C" fn(prompt: *const c_char) -> c_float;
    pub type GetChar = unsafe extern "C" fn(prompt: *const c_char) -> c_char;
    pub type GetStringV1 = unsafe extern "C" fn(prompt: *const c_char, buffer: *mut c_char);
    pub type GetStringV2 =
        unsafe extern "C" fn(prompt: *const c_char, buffer: *mut c_char, size: c_int);
    pub type GetArrayOfInts = unsafe extern "C" fn(values: *mut c_int, max: c_int) -> c_int;
    pub type GetExpressionV1 = unsafe extern "C" fn(
        op: *mut c_char,
        num1: *mut c_int,
        den1: *mut c_int,
        num2: *mut c_int,
        den2: *mut c_int,
    ) -> c_int;
    pub type GetExpressionV2 = unsafe extern "C" fn() -> Expression;
    pub type Compare = unsafe extern "C" fn(a: *const c_void, b: *const c_void) -> c_int;
    pub type SortInts = unsafe extern "C" fn(values: *mut c_int, count: c_int);
    pub type SortStrings = unsafe extern "C" fn(table: *mut c_char, count: c_int, width: c_int);

    macro_rules! functions {
        ($($name:ident: $type:ty,)*) => {
            /// The functions of one loaded module, under their C
            /// names. Calling one is `unsafe`: its C contract (buffer
            /// sizes, NUL-terminated strings, valid pointers) is then
            /// yours to keep.
            #[allow(non_snake_case)]
            #[derive(Clone, Copy)]
            pub struct Functions {
                $(pub $name: $type,)*
            }

            impl Functions {
                /// Each function's name and C signature, from the types
                /// above, for checking them against the header.
                pub fn signatures() -> Vec<(&'static str, String)> {
                    vec![$((stringify!($name), <$type as CType>::c_type()),)*]
                }

                /// Finds every function through `find`, which returns the
                /// address of the symbol it is given.
                pub(crate) fn resolve<E>(
                    mut find: impl FnMut(&'static str) -> Result<*mut c_void, E>,
                ) -> Result<Functions, E> {
                    Ok(Functions {
                        // Each address is the function of that name, whose
                        // C type is the one declared here.
                        $($name: unsafe {
                            std::mem::transmute::<*mut c_void, $type>(find(stringify!($name))?)
                        },)*
                    })
                }
            }
        };
    }

    functions! {
        getInt: GetInt,
        getFloat: GetFloat,
        getChar: GetChar,
        getStringV1: GetStringV1,
        getStringV2: GetStringV2,
        getArrayOfInts: GetArrayOfInts,
        getExpressionV1: GetExpressionV1,
        getExpressionV2: GetExpressionV2,
        compIntInc: Compare,
        compIntDec: Compare,
        compare4inc: Compare,
        compare4dec: Compare,
        sortIntArrayInc: SortInts,
        sortIntArrayDec: SortInts,
        sortStringArrayInc: SortStrings,
        sortStringArrayDec: SortStrings,
    }
}

// The C library's loader and standard output.
#[cfg_attr(target_os = "linux", link(name = "dl"))]
extern "C" {
    fn dlopen(filename: *const c_char, flags: c_int) -> *mut c_void;
    fn dlsym(handle: *mut c_void, symbol: *const c_char) -> *mut c_void;
    fn dlerror() -> *mut c_char;
    fn fflush(stream: *mut c_void) -> c_int;
    fn fwrite(data: *const c_void, size: usize, count: usize, stream: *mut c_void) -> usize;
    static mut stdout: *mut c_void;
}

const RTLD_NOW: c_int = 2;

/// Why the module could not be used.
#[derive(Debug, Clone)]
pub struct Error(String);

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "libplorn: {}", self.0)
    }
}

impl std::error::Error for Error {}

/// A loaded libplorn module. The module stays loaded for the rest of the
/// process.
#[derive(Clone, Copy)]
pub struct Plorn {
    /// The raw C functions, for callers that manage buffers themselves.
    pub raw: ffi::Functions,
    flush_after_calls: bool,
}

/// The C runtime's standard output, the buffer the library prints its
/// prompts into: what a program writes here keeps its place among the
/// prompts without any flush. C's buffering decides when it reaches the
/// device (a newline on a terminal, a full buffer, the program's end, or
/// [`flush_c_output`]).
#[derive(Clone, Copy, Debug, Default)]
pub struct CStdout;

impl Write for CStdout {
    fn write(&mut self, data: &[u8]) -> io::Result<usize> {
        if data.is_empty() {
            return Ok(0);
        }
        let written = unsafe { fwrite(data.as_ptr().cast(), 1, data.len(), stdout) };
        if written == 0 {
            return Err(io::ErrorKind::WriteZero.into());
        }
        Ok(written)
    }

    fn flush(&mut self) -> io::Result<()> {
        flush_c_output();
        Ok(())
    }
}

/// Writes out what C's standard output holds.
pub fn flush_c_output() {
    unsafe {
        fflush(stdout);
    }
}

/// Prompts and compared strings of up to this many bytes are copied onto
/// the stack; longer ones into a `CString`.
const TEXT_ON_STACK: usize = 256;

/// Calls `f` with `text` as a NUL-terminated C string; panics when `text`
/// holds a NUL byte, which C would take for its end.
fn with_c_text<T>(text: &str, f: impl FnOnce(*const c_char) -> T) -> T {
    let bytes = text.as_bytes();
    if let Some(at) = bytes.iter().position(|&b| b == 0) {
        panic!(
            "libplorn: the text {:?} holds a NUL byte at {}, where C would end it",
            text, at
        );
    }
    if bytes.len() < TEXT_ON_STACK {
        let mut copy = [0u8; TEXT_ON_STACK];
        copy[..bytes.len()].copy_from_slice(bytes);
        f(copy.as_ptr().cast())
    } else {
        let copy = CString::new(bytes).expect("no NUL byte");
        f(copy.as_ptr())
    }
}

/// `n` as a C int; panics, saying what `n` is, when it does not fit one.
fn c_int_of(n: usize, function: &str, what: &str) -> c_int {
    match c_int::try_from(n) {
        Ok(n) => n,
        Err(_) => panic!(
            "libplorn: {} {} {} is outside the range of a C int",
            function, what, n
        ),
    }
}

fn ordering(result: c_int) -> Ordering {
    result.cmp(&0)
}

impl Plorn {
    /// Loads the module from `PLORN_LIBRARY` when it is set, else by its
    /// standard name.
    pub fn load() -> Result<Plorn, Error> {
        match std::env::var_os("PLORN_LIBRARY") {
            Some(path) if !path.is_empty() => Plorn::open(
                path.to_str()
                    .ok_or_else(|| Error("PLORN_LIBRARY is not valid UTF-8".to_string()))?,
            ),
            _ => Plorn::open("libplorn.so.1").or_else(|_| Plorn::open("libplorn.so")),
        }
    }

    /// Loads the module at `path` (a name without '/' is searched for).
    pub fn open(path: &str) -> Result<Plorn, Error> {
        let name = CString::new(path)
            .map_err(|_| Error(format!("the path {:?} holds a NUL byte", path)))?;
        let handle = unsafe { dlopen(name.as_ptr(), RTLD_NOW) };
        if handle.is_null() {
            return Err(Error(format!("cannot load {}: {}", path, last_dl_error())));
        }
        let raw = ffi::Functions::resolve(|symbol| {
            let symbol_c = CString::new(symbol).expect("names hold no NUL");
            let address = unsafe { dlsym(handle, symbol_c.as_ptr()) };
            if address.is_null() {
                Err(Error(format!("{} has no function {}", path, symbol)))
            } else {
                Ok(address)
            }
        })?;
        Ok(Plorn {
            raw,
            flush_after_calls: true,
        })
    }

    /// This module with C's standard output flushed after each call that
    /// prints (`true`, the default) or not. Turn it off when the program
    /// writes its own output through [`CStdout`], or nothing between
    /// calls: then reading many values with output to a file or a pipe
    /// costs no write per prompt.
    pub fn flush_after_calls(self, on: bool) -> Plorn {
        Plorn {
            flush_after_calls: on,
            ..self
        }
    }

    /// Runs one library call that prints, keeping Rust's output before it
    /// and, when asked, C's output before what Rust prints next.
    fn printing<T>(&self, f: impl FnOnce() -> T) -> T {
        let _ = io::stdout().flush();
        let result = f();
        if self.flush_after_calls {
            flush_c_output();
        }
        result
    }

    /// `getInt`: prints `prompt`, reads an int; 0 when nothing converts.
    pub fn get_int(&self, prompt: &str) -> i32 {
        with_c_text(prompt, |p| {
            self.printing(|| unsafe { (self.raw.getInt)(p) })
        })
    }

    /// `getFloat`: prints `prompt`, reads a float; 0 when nothing converts.
    pub fn get_float(&self, prompt: &str) -> f32 {
        with_c_text(prompt, |p| {
            self.printing(|| unsafe { (self.raw.getFloat)(p) })
        })
    }

    /// `getChar`: prints `prompt`, reads one byte (0xFF at end of input).
    pub fn get_char(&self, prompt: &str) -> u8 {
        with_c_text(prompt, |p| {
            self.printing(|| unsafe { (self.raw.getChar)(p) as u8 })
        })
    }

    /// `getStringV1`: prints `prompt`, reads one word of at most
    /// `WORD_CAPACITY - 1` bytes; "" at end of input. Bytes that are not
    /// UTF-8 are replaced.
    pub fn get_string_v1(&self, prompt: &str) -> String {
        let mut buffer = [0 as c_char; WORD_CAPACITY];
        with_c_text(prompt, |p| {
            self.printing(|| unsafe { (self.raw.getStringV1)(p, buffer.as_mut_ptr()) })
        });
        text_of(&buffer)
    }

    /// `getStringV2`: prints `prompt`, reads the rest of a line and keeps at
    /// most `size - 1` bytes of it, as a C buffer of `size` bytes would
    /// (nothing with `size` 0). The buffer is taken before the call and
    /// costs memory only as far as the line fills it.
    ///
    /// # Panics
    /// When `size` is above the largest C int, or a buffer of `size`
    /// bytes cannot be allocated.
    pub fn get_string_v2(&self, prompt: &str, size: usize) -> String {
        let c_size = c_int_of(size, "get_string_v2", "size");
        // With size 0 the library writes nothing; the byte set here reads
        // as "". size + 1 cannot overflow: size is at most a C int.
        let mut buffer: Vec<c_char> = Vec::new();
        if buffer.try_reserve_exact(size + 1).is_err() {
            panic!("libplorn: get_string_v2 cannot allocate {} bytes", size);
        }
        let room = buffer.spare_capacity_mut();
        room[0].write(0);
        let start: *mut c_char = room[0].as_mut_ptr();
        with_c_text(prompt, |p| {
            self.printing(|| unsafe { (self.raw.getStringV2)(p, start, c_size) })
        });
        // The library wrote a NUL-terminated string at start, within size
        // bytes (or left the NUL set above).
        let text = unsafe { CStr::from_ptr(start) };
        text.to_string_lossy().into_owned()
    }

    /// `getArrayOfInts`: asks for a count, capped at `values.len()`, then
    /// for that many ints, stored from `values[0]` on. Returns the count,
    /// which may be zero or negative (then no item was asked for).
    ///
    /// # Panics
    /// When `values` is longer than a C int counts.
    pub fn get_array_of_ints(&self, values: &mut [i32]) -> i32 {
        let max = c_int_of(values.len(), "get_array_of_ints", "length");
        self.printing(|| unsafe { (self.raw.getArrayOfInts)(values.as_mut_ptr(), max) })
    }

    /// `getExpressionV1`: reads an operator and two fractions into
    /// `expression`; the fields the input did not reach keep their values.
    /// Returns 0 for 'q' or 'Q' (or at end of input), else 1.
    pub fn get_expression_v1(&self, expression: &mut Expression) -> i32 {
        let e = expression;
        self.printing(|| unsafe {
            (self.raw.getExpressionV1)(
                &mut e.op,
                &mut e.num1,
                &mut e.den1,
                &mut e.num2,
                &mut e.den2,
            )
        })
    }

    /// `getExpressionV2`: reads an operator and two fractions.
    pub fn get_expression_v2(&self) -> Expression {
        self.printing(|| unsafe { (self.raw.getExpressionV2)() })
    }

    /// `compIntInc`: how `a` compares with `b`.
    #[inline]
    pub fn comp_int_inc(&self, a: i32, b: i32) -> Ordering {
        ordering(unsafe { (self.raw.compIntInc)(ptr_of(&a), ptr_of(&b)) })
    }

    /// `compIntDec`: the reverse of `comp_int_inc`.
    #[inline]
    pub fn comp_int_dec(&self, a: i32, b: i32) -> Ordering {
        ordering(unsafe { (self.raw.compIntDec)(ptr_of(&a), ptr_of(&b)) })
    }

    /// `compare4inc`: the bytes of `a` and `b` compared as strcmp does (a
    /// string ends at its first NUL byte).
    pub fn compare4inc(&self, a: &str, b: &str) -> Ordering {
        with_c_text(a, |a| {
            with_c_text(b, |b| {
                ordering(unsafe { (self.raw.compare4inc)(a.cast(), b.cast()) })
            })
        })
    }

    /// `compare4dec`: the reverse of `compare4inc`.
    pub fn compare4dec(&self, a: &str, b: &str) -> Ordering {
        with_c_text(a, |a| {
            with_c_text(b, |b| {
                ordering(unsafe { (self.raw.compare4dec)(a.cast(), b.cast()) })
            })
        })
    }

    /// `sortIntArrayInc`: sorts `values` ascending, in place.
    ///
    /// # Panics
    /// When `values` is longer than a C int counts.
    pub fn sort_int_array_inc(&self, values: &mut [i32]) {
        let count = c_int_of(values.len(), "sort_int_array_inc", "length");
        unsafe { (self.raw.sortIntArrayInc)(values.as_mut_ptr(), count) }
    }

    /// `sortIntArrayDec`: sorts `values` descending, in place.
    ///
    /// # Panics
    /// When `values` is longer than a C int counts.
    pub fn sort_int_array_dec(&self, values: &mut [i32]) {
        let count = c_int_of(values.len(), "sort_int_array_dec", "length");
        unsafe { (self.raw.sortIntArrayDec)(values.as_mut_ptr(), count) }
    }

    /// `sortStringArrayInc`: sorts the rows of `table`, `width` bytes each
    /// (see [`table`]), ascending, then prints "incremental_sort completed".
    ///
    /// # Panics
    /// Unless `width` is positive and a C int, and `table` is whole rows,
    /// each holding a NUL.
    pub fn sort_string_array_inc(&self, table: &mut [u8], width: usize) {
        let (count, width) = table_shape(table, width, "sort_string_array_inc");
        self.printing(|| unsafe {
            (self.raw.sortStringArrayInc)(table.as_mut_ptr().cast(), count, width)
        })
    }

    /// `sortStringArrayDec`: as `sort_string_array_inc`, descending; prints
    /// "decremental_sort completed ".
    ///
    /// # Panics
    /// As `sort_string_array_inc`.
    pub fn sort_string_array_dec(&self, table: &mut [u8], width: usize) {
        let (count, width) = table_shape(table, width, "sort_string_array_dec");
        self.printing(|| unsafe {
            (self.raw.sortStringArrayDec)(table.as_mut_ptr().cast(), count, width)
        })
    }
}

fn ptr_of(value: &i32) -> *const c_void {
    (value as *const i32).cast()
}

/// The C string that starts `buffer` (which always holds a NUL).
fn text_of(buffer: &[c_char]) -> String {
    let text = unsafe { CStr::from_ptr(buffer.as_ptr()) };
    text.to_string_lossy().into_owned()
}

/// Checks that `table` is whole rows of `width` bytes and that each row
/// ends within itself, so the C comparison never reads past a row.
fn table_shape(table: &[u8], width: usize, what: &str) -> (c_int, c_int) {
    assert!(width > 0, "libplorn: {} width 0 is not positive", what);
    let c_width = c_int_of(width, what, "width");
    assert!(
        table.len() % width == 0,
        "libplorn: {} table of {} bytes is not whole rows of {}",
        what,
        table.len(),
        width
    );
    let count = c_int_of(table.len() / width, what, "row count");
    if let Some(row) = table.chunks(width).position(|row| !row.contains(&0)) {
        panic!("libplorn: {} row {} holds no NUL", what, row);
    }
    (count, c_width)
}

/// Lays `rows` out as the string sorts expect: `width` bytes each, NUL
/// padded.
///
/// # Panics
/// When `width` is 0, a row does not fit with its NUL or holds a NUL
/// byte, or `rows.len() * width` bytes are more than memory addresses.
pub fn table(rows: &[&str], width: usize) -> Vec<u8> {
    assert!(width > 0, "libplorn: table width 0 is not positive");
    let size = rows.len().checked_mul(width).unwrap_or_else(|| {
        panic!(
            "libplorn: a table of {} rows of {} bytes is larger than memory",
            rows.len(),
            width
        )
    });
    for text in rows {
        assert!(
            text.len() < width,
            "libplorn: row {:?} does not fit a width of {} with its NUL",
            text,
            width
        );
        assert!(
            !text.as_bytes().contains(&0),
            "libplorn: row {:?} holds a NUL byte",
            text
        );
    }
    let mut table = vec![0u8; size];
    for (row, text) in table.chunks_mut(width).zip(rows) {
        row[..text.len()].copy_from_slice(text.as_bytes());
    }
    table
}

/// The strings of a table of rows of `width` bytes, each up to its first
/// NUL; bytes that are not UTF-8 are replaced.
///
/// # Panics
/// When `width` is 0.
pub fn rows(table: &[u8], width: usize) -> Vec<String> {
    assert!(width > 0, "libplorn: rows width 0 is not positive");
    table
        .chunks(width)
        .map(|row| {
            let end = row.iter().position(|&b| b == 0).unwrap_or(row.len());
            String::from_utf8_lossy(&row[..end]).into_owned()
        })
        .collect()
}

fn last_dl_error() -> String {
    let message = unsafe { dlerror() };
    if message.is_null() {
        "unknown error".to_string()
    } else {
        unsafe { CStr::from_ptr(message) }
            .to_string_lossy()
            .into_owned()
    }
}
