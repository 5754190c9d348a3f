//! The crate's tests over a built module, found through PLORN_LIBRARY as
//! by programs: `cargo test --offline`. Cases that read run in a child
//! process (this test program again, running only `helper` with an
//! environment variable that names what to do) with standard input from a
//! pipe, so that no test waits on a terminal.

use plorn::{ffi, CStdout, Plorn};
use std::cmp::Ordering;
use std::io::Write;
use std::panic;
use std::process::{Command, Stdio};

const HELPER: &str = "PLORN_RUST_TEST_HELPER";
// What a helper prints after this line is what the test compares.
const START: &str = "--- helper output ---";

fn plorn() -> Plorn {
    Plorn::load().expect("set PLORN_LIBRARY to the built module")
}

/// Runs in the child: does what HELPER names and ends the process, so
/// that nothing of the test runner's follows its output.
#[test]
fn helper() {
    let name = match std::env::var(HELPER) {
        Ok(name) => name,
        Err(_) => return,
    };
    let plorn = plorn().flush_after_calls(false);
    let mut out = CStdout;
    let _ = std::io::stdout().flush();
    writeln!(out, "{}", START).unwrap();
    match name.as_str() {
        "get_string_v2" => {
            let size: usize = std::env::var("PLORN_RUST_TEST_SIZE")
                .unwrap()
                .parse()
                .unwrap();
            writeln!(out, "[{}]", plorn.get_string_v2("", size)).unwrap();
        }
        "prompts" => {
            let long = format!("{}:", "p".repeat(3 * 256));
            writeln!(out, "[{}]", plorn.get_int(&long)).unwrap();
            writeln!(out, "[{}]", plorn.get_int("short:")).unwrap();
            writeln!(out, "[{}]", plorn.get_string_v1("")).unwrap();
        }
        "expression" => {
            let mut e = plorn::Expression {
                op: b'x' as _,
                num1: 5,
                den1: 6,
                num2: 7,
                den2: 8,
            };
            let status = plorn.get_expression_v1(&mut e);
            writeln!(
                out,
                "[{} {} {}/{} {}/{}]",
                status,
                e.operator() as char,
                e.num1,
                e.den1,
                e.num2,
                e.den2
            )
            .unwrap();
        }
        // The default: C's output is flushed after each call, so Rust's
        // own lines follow the prompts.
        "flushed" => {
            let plorn = plorn.flush_after_calls(true);
            let n = plorn.get_int("a> ");
            println!("got {}", n);
            let n = plorn.get_int("b> ");
            println!("got {}", n);
        }
        other => panic!("no helper {}", other),
    }
    out.flush().unwrap();
    std::process::exit(0);
}

fn run_helper(name: &str, input: &str, environment: &[(&str, String)]) -> String {
    let mut child = Command::new(std::env::current_exe().unwrap())
        .args(["--exact", "helper", "--nocapture", "--test-threads=1"])
        .env(HELPER, name)
        .envs(environment.iter().map(|(k, v)| (*k, v)))
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .spawn()
        .unwrap();
    child
        .stdin
        .take()
        .unwrap()
        .write_all(input.as_bytes())
        .unwrap();
    let output = child.wait_with_output().unwrap();
    assert!(output.status.success(), "helper {} failed", name);
    let text = String::from_utf8_lossy(&output.stdout).into_owned();
    let start = text.find(START).expect("the helper's output") + START.len() + 1;
    text[start..].to_string()
}

/// The message `f` panicked with, "" if it did not.
fn panic_of(f: impl FnOnce() + panic::UnwindSafe) -> String {
    match panic::catch_unwind(f) {
        Ok(()) => String::new(),
        Err(payload) => payload
            .downcast_ref::<String>()
            .cloned()
            .or_else(|| payload.downcast_ref::<&str>().map(|s| s.to_string()))
            .unwrap_or_default(),
    }
}

#[test]
fn misuse_panics_before_the_library_is_called() {
    let p = plorn();
    let above_int = i32::MAX as usize + 1;
    // A C caller's -(2^32) + 200, taken as a size.
    let wrapping = (-(1i64 << 32) + 200) as usize;
    type Case = (
        &'static str,
        Box<dyn FnOnce() + panic::UnwindSafe>,
        &'static str,
    );
    let cases: Vec<Case> = vec![
        (
            "size above a C int",
            Box::new(move || drop(p.get_string_v2("p> ", above_int))),
            "range of a C int",
        ),
        (
            "size wrapping to a C int",
            Box::new(move || drop(p.get_string_v2("p> ", wrapping))),
            "range of a C int",
        ),
        (
            "zero width",
            Box::new(move || p.sort_string_array_inc(&mut [0u8; 8], 0)),
            "not positive",
        ),
        (
            "width above a C int",
            Box::new(move || p.sort_string_array_dec(&mut [], above_int)),
            "range of a C int",
        ),
        (
            "table not whole rows",
            Box::new(move || p.sort_string_array_inc(&mut [0u8; 9], 4)),
            "whole rows",
        ),
        (
            "first row without a NUL",
            Box::new(move || p.sort_string_array_inc(&mut b"abcd\0\0\0\0".to_vec(), 4)),
            "row 0 holds no NUL",
        ),
        (
            "last row without a NUL",
            Box::new(move || p.sort_string_array_dec(&mut b"ab\0\0cxyzcxyz".to_vec(), 4)),
            "row 1 holds no NUL",
        ),
        (
            "row too long for the table",
            Box::new(|| drop(plorn::table(&["abcd"], 4))),
            "does not fit",
        ),
        (
            "table of zero width",
            Box::new(|| drop(plorn::table(&[""], 0))),
            "not positive",
        ),
        (
            "rows of zero width",
            Box::new(|| drop(plorn::rows(&[0u8; 4], 0))),
            "not positive",
        ),
        // Checked in release builds too, where arithmetic would wrap.
        (
            "a table larger than memory",
            Box::new(|| drop(plorn::table(&["c", "b", "a"], usize::MAX / 3 + 1))),
            "larger than memory",
        ),
        (
            "a table row holding a NUL",
            Box::new(|| drop(plorn::table(&["a\0b"], 8))),
            "holds a NUL",
        ),
        (
            "a prompt holding a NUL",
            Box::new(move || {
                let _ = p.get_int("cut\0hidden:");
            }),
            "holds a NUL byte at 3",
        ),
        (
            "a word prompt holding a NUL",
            Box::new(move || drop(p.get_string_v1("\0"))),
            "holds a NUL byte at 0",
        ),
        (
            "a long prompt holding a NUL",
            Box::new(move || {
                let _ = p.get_float(&format!("{}\0", "p".repeat(300)));
            }),
            "holds a NUL byte at 300",
        ),
        (
            "a string to compare holding a NUL",
            Box::new(move || {
                let _ = p.compare4dec("a", "a\0b");
            }),
            "holds a NUL byte at 1",
        ),
    ];
    let quiet = panic::take_hook();
    panic::set_hook(Box::new(|_| {}));
    let mut failures = Vec::new();
    for (name, call, want) in cases {
        let message = panic_of(call);
        if !message.contains(want) {
            failures.push(format!(
                "{}: panic {:?}, want one saying {:?}",
                name, message, want
            ));
        }
    }
    panic::set_hook(quiet);
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

// The pointer each recording stand-in below was last handed.
static HANDED: std::sync::Mutex<usize> = std::sync::Mutex::new(0);

unsafe extern "C" fn record_ints(values: *mut i32, _: i32) {
    *HANDED.lock().unwrap() = values as usize;
}
unsafe extern "C" fn record_array(values: *mut i32, _: i32) -> i32 {
    *HANDED.lock().unwrap() = values as usize;
    0
}
unsafe extern "C" fn record_table(table: *mut std::os::raw::c_char, _: i32, _: i32) {
    *HANDED.lock().unwrap() = table as usize;
}
unsafe extern "C" fn record_line(
    _: *const std::os::raw::c_char,
    line: *mut std::os::raw::c_char,
    _: i32,
) {
    *HANDED.lock().unwrap() = line as usize;
}

/// Empty slices and tables reach C as pointers to something, never null:
/// what the library does with null is not relied on.
#[test]
fn nothing_is_handed_as_null() {
    let mut p = plorn();
    p.raw.sortIntArrayInc = record_ints;
    p.raw.sortIntArrayDec = record_ints;
    p.raw.getArrayOfInts = record_array;
    p.raw.sortStringArrayInc = record_table;
    p.raw.sortStringArrayDec = record_table;
    p.raw.getStringV2 = record_line;
    type Call<'a> = (&'static str, Box<dyn Fn() + 'a>);
    let calls: [Call; 7] = [
        (
            "sort_int_array_inc",
            Box::new(|| p.sort_int_array_inc(&mut [])),
        ),
        (
            "sort_int_array_dec",
            Box::new(|| p.sort_int_array_dec(&mut Vec::new())),
        ),
        (
            "get_array_of_ints",
            Box::new(|| {
                let _ = p.get_array_of_ints(&mut []);
            }),
        ),
        (
            "sort_string_array_inc",
            Box::new(|| p.sort_string_array_inc(&mut [], 4)),
        ),
        (
            "sort_string_array_dec",
            Box::new(|| p.sort_string_array_dec(&mut plorn::table(&[], 4), 4)),
        ),
        ("get_string_v2 0", Box::new(|| drop(p.get_string_v2("", 0)))),
        ("get_string_v2 5", Box::new(|| drop(p.get_string_v2("", 5)))),
    ];
    for (name, call) in calls {
        *HANDED.lock().unwrap() = 0;
        call();
        assert_ne!(
            *HANDED.lock().unwrap(),
            0,
            "{} handed C a null pointer",
            name
        );
    }
}

#[test]
fn get_string_v2_keeps_within_its_buffer() {
    let line = format!("{}\n", "x".repeat(600));
    for (size, kept) in [(0, 0), (1, 0), (2, 1), (5, 4), (601, 600), (4096, 600)] {
        let got = run_helper(
            "get_string_v2",
            &line,
            &[("PLORN_RUST_TEST_SIZE", size.to_string())],
        );
        assert_eq!(got, format!("[{}]\n", &line[..kept]), "size {}", size);
    }
}

#[test]
fn prompts_are_copied_whole() {
    let got = run_helper("prompts", "12\n-3\nword\n", &[]);
    assert_eq!(
        got,
        format!("{}:[12]\nshort:[-3]\n[word]\n", "p".repeat(3 * 256))
    );
}

#[test]
fn get_expression_v1_keeps_the_fields_input_does_not_reach() {
    let got = run_helper("expression", "+ 3/x\n", &[]);
    assert_eq!(
        got,
        "Enter the expression (e.g. + 1/4 2/4) or q (for termination): [1 + 3/6 7/8]\n"
    );
}

#[test]
fn rust_output_follows_the_prompts_on_a_pipe() {
    assert_eq!(run_helper("flushed", "4\n5\n", &[]), "a> got 4\nb> got 5\n");
}

#[test]
fn comparators_and_sorts() {
    let p = plorn();
    for (a, b, want) in [
        (i32::MIN, i32::MAX, Ordering::Less),
        (i32::MAX, i32::MIN, Ordering::Greater),
        (-7, -7, Ordering::Equal),
    ] {
        assert_eq!(p.comp_int_inc(a, b), want, "comp_int_inc({}, {})", a, b);
        assert_eq!(
            p.comp_int_dec(a, b),
            want.reverse(),
            "comp_int_dec({}, {})",
            a,
            b
        );
    }
    let long_a = format!("{}b", "a".repeat(300));
    let long_b = format!("{}a", "a".repeat(300));
    for (a, b, want) in [
        ("apple", "apricot", Ordering::Less),
        ("\u{e9}", "z", Ordering::Greater), // bytes compare unsigned
        ("", "", Ordering::Equal),
        (long_a.as_str(), long_b.as_str(), Ordering::Greater),
    ] {
        assert_eq!(p.compare4inc(a, b), want, "compare4inc({:?}, {:?})", a, b);
        assert_eq!(
            p.compare4dec(a, b),
            want.reverse(),
            "compare4dec({:?}, {:?})",
            a,
            b
        );
    }
    let mut values = [3, i32::MIN, 0, i32::MAX, -1];
    p.sort_int_array_inc(&mut values[..4]);
    assert_eq!(values, [i32::MIN, 0, 3, i32::MAX, -1]);
    p.sort_int_array_dec(&mut values);
    assert_eq!(values, [i32::MAX, 3, 0, -1, i32::MIN]);
    p.sort_int_array_inc(&mut []);
    let mut table = plorn::table(&["pear", "", "fig", "pea"], 5);
    p.sort_string_array_inc(&mut table, 5);
    assert_eq!(plorn::rows(&table, 5), ["", "fig", "pea", "pear"]);
    p.sort_string_array_dec(&mut table, 5);
    assert_eq!(plorn::rows(&table, 5), ["pear", "pea", "fig", ""]);
}

/// `ffi::Functions` declares every export, and only those, with the
/// header's signature (as tests/exports.py reads it).
#[test]
fn ffi_is_in_step_with_the_export_list() {
    let script = concat!(env!("CARGO_MANIFEST_DIR"), "/../../tests/exports.py");
    let output = Command::new("python3")
        .arg(script)
        .output()
        .expect("python3");
    assert!(output.status.success(), "{} failed", script);
    let listed: Vec<(String, String)> = String::from_utf8(output.stdout)
        .unwrap()
        .lines()
        .map(|line| {
            // "ORDINAL NAME RETURN(PARAMETERS)"
            let mut fields = line.splitn(3, ' ');
            let _ordinal = fields.next();
            let name = fields.next().unwrap().to_string();
            (name, fields.next().unwrap().to_string())
        })
        .collect();
    let mut declared: Vec<(String, String)> = ffi::Functions::signatures()
        .into_iter()
        .map(|(name, signature)| (name.to_string(), signature))
        .collect();
    let mut listed_sorted = listed.clone();
    listed_sorted.sort();
    declared.sort();
    assert_eq!(declared, listed_sorted);
}

/// Each export has its checked method on `Plorn`, named in Rust's case
/// (`getArrayOfInts` as `get_array_of_ints`, `compare4inc` as it is).
#[test]
fn each_export_has_its_checked_method() {
    let source = include_str!("../src/lib.rs");
    let start = source
        .find("\nimpl Plorn {")
        .expect("impl Plorn in src/lib.rs");
    let checked = &source[start..];
    let script = concat!(env!("CARGO_MANIFEST_DIR"), "/../../tests/exports.py");
    let output = Command::new("python3")
        .arg(script)
        .output()
        .expect("python3");
    assert!(output.status.success(), "{} failed", script);
    let mut missing = Vec::new();
    for line in String::from_utf8(output.stdout).unwrap().lines() {
        let name = line.split(' ').nth(1).unwrap();
        let mut snake = String::new();
        for (i, c) in name.chars().enumerate() {
            if c.is_ascii_uppercase() && i > 0 {
                snake.push('_');
            }
            snake.push(c.to_ascii_lowercase());
        }
        if !checked.contains(&format!("pub fn {}(", snake)) {
            missing.push(format!("{} (as {})", name, snake));
        }
    }
    assert!(
        missing.is_empty(),
        "bindings/rust/src/lib.rs: impl Plorn has no checked method for {:?}",
        missing
    );
}
