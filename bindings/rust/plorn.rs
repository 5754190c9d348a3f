//! Rust binding for libplorn, a C library of console input and sorting
//! helpers; `include/plorn.h` documents what each function reads, discards
//! and leaves pending.
//!
//! [`ffi`] declares every C function and the [`Expression`] record as
//! C has them; [`Plorn`] loads the module and offers them safely: `&str`
//! prompts, `String` results, slices for arrays and tables,
//! [`Ordering`] for the comparators.
//!
//! The module is opened at run time with the C library's `dlopen` (no crate
//! needed): from the full path in the environment variable `PLORN_LIBRARY`
//! when it is set, else by its standard name through the dynamic loader's
//! search (`libplorn.so.1`, then `libplorn.so`).
//!
//! Output order: the library prints through C's `stdout`, which has its own
//! buffer, while `print!` writes to Rust's. Every method flushes Rust's
//! standard output before it calls the library and C's after, so the two
//! reach the terminal or pipe in the order they were made.

// A program uses what it needs of the binding.
#![allow(dead_code)]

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

    /// Every function of one loaded module.
    #[allow(non_snake_case)]
    #[derive(Clone, Copy)]
    pub struct Functions {
        pub getInt: GetInt,
        pub getFloat: GetFloat,
        pub getChar: GetChar,
        pub getStringV1: GetStringV1,
        pub getStringV2: GetStringV2,
        pub getArrayOfInts: GetArrayOfInts,
        pub getExpressionV1: GetExpressionV1,
        pub getExpressionV2: GetExpressionV2,
        pub compIntInc: Compare,
        pub compIntDec: Compare,
        pub compare4inc: Compare,
        pub compare4dec: Compare,
        pub sortIntArrayInc: SortInts,
        pub sortIntArrayDec: SortInts,
        pub sortStringArrayInc: SortStrings,
        pub sortStringArrayDec: SortStrings,
    }
}

// The C library's loader and standard output.
#[cfg_attr(target_os = "linux", link(name = "dl"))]
extern "C" {
    fn dlopen(filename: *const c_char, flags: c_int) -> *mut c_void;
    fn dlsym(handle: *mut c_void, symbol: *const c_char) -> *mut c_void;
    fn dlerror() -> *mut c_char;
    fn fflush(stream: *mut c_void) -> c_int;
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
    /// The raw functions, for callers that manage buffers themselves.
    pub raw: ffi::Functions,
}

/// `text` as a C string, cut at its first NUL byte as C would read it.
fn c_text(text: &str) -> CString {
    let bytes = text.as_bytes();
    let end = bytes.iter().position(|&b| b == 0).unwrap_or(bytes.len());
    CString::new(&bytes[..end]).expect("no NUL byte is left")
}

fn c_count(len: usize) -> c_int {
    c_int::try_from(len).expect("libplorn: more elements than a C int counts")
}

fn ordering(result: c_int) -> Ordering {
    result.cmp(&0)
}

/// Runs one library call between the two flushes that keep output in order.
fn call<T>(f: impl FnOnce() -> T) -> T {
    let _ = io::stdout().flush();
    let result = f();
    flush_c_output();
    result
}

/// Writes out what C's standard output holds.
pub fn flush_c_output() {
    unsafe {
        fflush(std::ptr::null_mut());
    }
}

impl Plorn {
    /// Loads the module from `PLORN_LIBRARY` when it is set, else by its
    /// standard name.
    pub fn load() -> Result<Plorn, Error> {
        match std::env::var_os("PLORN_LIBRARY") {
            Some(path) if !path.is_empty() => {
                Plorn::open(path.to_str().ok_or_else(|| {
                    Error("PLORN_LIBRARY is not valid UTF-8".to_string())
                })?)
            }
            _ => Plorn::open("libplorn.so.1").or_else(|_| Plorn::open("libplorn.so")),
        }
    }

    /// Loads the module at `path` (a name without '/' is searched for).
    pub fn open(path: &str) -> Result<Plorn, Error> {
        let name = c_text(path);
        let handle = unsafe { dlopen(name.as_ptr(), RTLD_NOW) };
        if handle.is_null() {
            return Err(Error(format!("cannot load {}: {}", path, last_dl_error())));
        }
        let find = |symbol: &str| -> Result<*mut c_void, Error> {
            let symbol_c = c_text(symbol);
            let address = unsafe { dlsym(handle, symbol_c.as_ptr()) };
            if address.is_null() {
                Err(Error(format!("{} has no function {}", path, symbol)))
            } else {
                Ok(address)
            }
        };
        // Each address is the function of that name, whose C type is the
        // one declared in ffi.
        macro_rules! resolve {
            ($name:ident) => {
                unsafe { std::mem::transmute::<*mut c_void, _>(find(stringify!($name))?) }
            };
        }
        let raw = ffi::Functions {
            getInt: resolve!(getInt),
            getFloat: resolve!(getFloat),
            getChar: resolve!(getChar),
            getStringV1: resolve!(getStringV1),
            getStringV2: resolve!(getStringV2),
            getArrayOfInts: resolve!(getArrayOfInts),
            getExpressionV1: resolve!(getExpressionV1),
            getExpressionV2: resolve!(getExpressionV2),
            compIntInc: resolve!(compIntInc),
            compIntDec: resolve!(compIntDec),
            compare4inc: resolve!(compare4inc),
            compare4dec: resolve!(compare4dec),
            sortIntArrayInc: resolve!(sortIntArrayInc),
            sortIntArrayDec: resolve!(sortIntArrayDec),
            sortStringArrayInc: resolve!(sortStringArrayInc),
            sortStringArrayDec: resolve!(sortStringArrayDec),
        };
        Ok(Plorn { raw })
    }

    /// `getInt`: prints `prompt`, reads an int; 0 when nothing converts.
    pub fn get_int(&self, prompt: &str) -> i32 {
        let prompt = c_text(prompt);
        call(|| unsafe { (self.raw.getInt)(prompt.as_ptr()) })
    }

    /// `getFloat`: prints `prompt`, reads a float; 0 when nothing converts.
    pub fn get_float(&self, prompt: &str) -> f32 {
        let prompt = c_text(prompt);
        call(|| unsafe { (self.raw.getFloat)(prompt.as_ptr()) })
    }

    /// `getChar`: prints `prompt`, reads one byte (0xFF at end of input).
    pub fn get_char(&self, prompt: &str) -> u8 {
        let prompt = c_text(prompt);
        call(|| unsafe { (self.raw.getChar)(prompt.as_ptr()) as u8 })
    }

    /// `getStringV1`: prints `prompt`, reads one word of at most
    /// `WORD_CAPACITY - 1` bytes; "" at end of input. Bytes that are not
    /// UTF-8 are replaced.
    pub fn get_string_v1(&self, prompt: &str) -> String {
        let prompt = c_text(prompt);
        let mut buffer = [0 as c_char; WORD_CAPACITY];
        call(|| unsafe { (self.raw.getStringV1)(prompt.as_ptr(), buffer.as_mut_ptr()) });
        text_of(&buffer)
    }

    /// `getStringV2`: prints `prompt`, reads the rest of a line and keeps at
    /// most `size - 1` bytes of it, as a C buffer of `size` bytes would.
    pub fn get_string_v2(&self, prompt: &str, size: usize) -> String {
        let prompt = c_text(prompt);
        let size = c_count(size);
        let mut buffer = vec![0 as c_char; (size as usize).max(1)];
        call(|| unsafe { (self.raw.getStringV2)(prompt.as_ptr(), buffer.as_mut_ptr(), size) });
        text_of(&buffer)
    }

    /// `getArrayOfInts`: asks for a count, capped at `values.len()`, then
    /// for that many ints, stored from `values[0]` on. Returns the count,
    /// which may be zero or negative (then no item was asked for).
    pub fn get_array_of_ints(&self, values: &mut [i32]) -> i32 {
        let max = c_count(values.len());
        call(|| unsafe { (self.raw.getArrayOfInts)(values.as_mut_ptr(), max) })
    }

    /// `getExpressionV1`: reads an operator and two fractions into
    /// `expression`; the fields the input did not reach keep their values.
    /// Returns 0 for 'q' or 'Q' (or at end of input), else 1.
    pub fn get_expression_v1(&self, expression: &mut Expression) -> i32 {
        let e = expression;
        call(|| unsafe {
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
        call(|| unsafe { (self.raw.getExpressionV2)() })
    }

    /// `compIntInc`: how `a` compares with `b`.
    pub fn comp_int_inc(&self, a: i32, b: i32) -> Ordering {
        ordering(unsafe { (self.raw.compIntInc)(ptr_of(&a), ptr_of(&b)) })
    }

    /// `compIntDec`: the reverse of `comp_int_inc`.
    pub fn comp_int_dec(&self, a: i32, b: i32) -> Ordering {
        ordering(unsafe { (self.raw.compIntDec)(ptr_of(&a), ptr_of(&b)) })
    }

    /// `compare4inc`: the bytes of `a` and `b` compared as strcmp does (a
    /// string ends at its first NUL byte).
    pub fn compare4inc(&self, a: &str, b: &str) -> Ordering {
        let (a, b) = (c_text(a), c_text(b));
        ordering(unsafe { (self.raw.compare4inc)(a.as_ptr().cast(), b.as_ptr().cast()) })
    }

    /// `compare4dec`: the reverse of `compare4inc`.
    pub fn compare4dec(&self, a: &str, b: &str) -> Ordering {
        let (a, b) = (c_text(a), c_text(b));
        ordering(unsafe { (self.raw.compare4dec)(a.as_ptr().cast(), b.as_ptr().cast()) })
    }

    /// `sortIntArrayInc`: sorts `values` ascending, in place.
    pub fn sort_int_array_inc(&self, values: &mut [i32]) {
        let count = c_count(values.len());
        unsafe { (self.raw.sortIntArrayInc)(values.as_mut_ptr(), count) }
    }

    /// `sortIntArrayDec`: sorts `values` descending, in place.
    pub fn sort_int_array_dec(&self, values: &mut [i32]) {
        let count = c_count(values.len());
        unsafe { (self.raw.sortIntArrayDec)(values.as_mut_ptr(), count) }
    }

    /// `sortStringArrayInc`: sorts the rows of `table`, `width` bytes each
    /// (see [`table`]), ascending, then prints "incremental_sort completed".
    /// Panics unless `table` is whole rows, each holding a NUL.
    pub fn sort_string_array_inc(&self, table: &mut [u8], width: usize) {
        let (count, width) = table_shape(table, width);
        call(|| unsafe { (self.raw.sortStringArrayInc)(table.as_mut_ptr().cast(), count, width) })
    }

    /// `sortStringArrayDec`: as `sort_string_array_inc`, descending; prints
    /// "decremental_sort completed ".
    pub fn sort_string_array_dec(&self, table: &mut [u8], width: usize) {
        let (count, width) = table_shape(table, width);
        call(|| unsafe { (self.raw.sortStringArrayDec)(table.as_mut_ptr().cast(), count, width) })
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
fn table_shape(table: &[u8], width: usize) -> (c_int, c_int) {
    assert!(width > 0 && table.len() % width == 0, "libplorn: a table is whole rows");
    assert!(
        table.chunks(width).all(|row| row.contains(&0)),
        "libplorn: every row of a table holds a NUL"
    );
    (c_count(table.len() / width), c_count(width))
}

/// Lays `rows` out as the string sorts expect: `width` bytes each, NUL
/// padded. Panics when a row does not fit with its NUL.
pub fn table(rows: &[&str], width: usize) -> Vec<u8> {
    assert!(width > 0, "libplorn: a table's rows hold at least a NUL");
    let mut table = vec![0u8; rows.len() * width];
    for (row, text) in table.chunks_mut(width).zip(rows) {
        assert!(text.len() < width, "libplorn: row {:?} does not fit", text);
        row[..text.len()].copy_from_slice(text.as_bytes());
    }
    table
}

/// The strings of a table of rows of `width` bytes.
pub fn rows(table: &[u8], width: usize) -> Vec<String> {
    table
        .chunks(width.max(1))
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
        unsafe { CStr::from_ptr(message) }.to_string_lossy().into_owned()
    }
}
