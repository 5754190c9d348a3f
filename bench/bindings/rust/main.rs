//! The Rust binding's benchmark: the crate's checked methods (friendly)
//! against its `raw` functions (raw) and a C loop (c), in one process,
//! interleaved with the order rotated each round. See bench/README.md,
//! "The bindings".
//!
//!     rust-bench --out FILE --platform NAME [--instructions] --calls N
//!                --reads N --rounds N
//!
//! Standard input holds the getInt input; standard output takes the prompts.

use std::fs::OpenOptions;
use std::io::Write;
use std::os::raw::{c_char, c_int, c_long, c_void};
use std::time::Instant;

#[link(name = "plorn_bench_c")]
extern "C" {
    fn plornBenchStart();
    fn plornBenchStop();
    fn plornBenchCompare(calls: c_long) -> c_int;
    fn plornBenchSort(calls: c_long) -> c_int;
    fn plornBenchGetInt(prompt: *const c_char, first: c_long, count: c_long) -> c_int;
}

const LEFT: [i32; 16] = [
    3,
    -5,
    7,
    7,
    0,
    -1,
    100,
    -100,
    i32::MAX,
    i32::MIN,
    42,
    8,
    8,
    -9,
    1,
    0,
];
const RIGHT: [i32; 16] = [
    5,
    -5,
    2,
    7,
    0,
    -2,
    -100,
    100,
    i32::MIN,
    i32::MAX,
    41,
    9,
    8,
    -9,
    0,
    1,
];
const ORDER: [i32; 16] = [-1, 0, 1, 0, 0, 1, 1, -1, 1, -1, 1, -1, 0, 0, 1, -1];
const UNSORTED: [i32; 10] = [5, -3, 9, 0, i32::MAX, i32::MIN, 7, 7, -1, 4];
const SORTED: [i32; 10] = [i32::MIN, -3, -1, 0, 4, 5, 7, 7, 9, i32::MAX];

fn value(k: i64) -> i32 {
    (k % 9973) as i32 * 211 - 1000000
}

struct Recorder {
    out: std::fs::File,
    platform: String,
    instructions: bool,
    rounds: i32,
    dumps: u32,
}

type Side<'a> = (&'a str, Box<dyn FnMut(i64) -> bool + 'a>);

impl Recorder {
    /// Runs the sides of one family for the rounds (after one round that
    /// is not recorded, in time) and writes their measures, per call.
    fn bench(&mut self, family: &str, item: &str, limit: f64, calls: i64, sides: &mut [Side]) {
        let unit = if self.instructions { "Ir" } else { "ns" };
        writeln!(self.out, "limit\t{family}\tfriendly\traw\t{unit}\t{limit}").unwrap();
        let first = if self.instructions { 0 } else { -1 };
        for round in first..self.rounds {
            for i in 0..sides.len() {
                let side = &mut sides[(i + round.max(0) as usize) % sides.len()];
                unsafe { plornBenchStart() };
                let start = Instant::now();
                let ok = (side.1)(calls);
                let elapsed = start.elapsed();
                unsafe { plornBenchStop() };
                if !ok {
                    eprintln!("rust-bench: {family} {}: a wrong result", side.0);
                    std::process::exit(1);
                }
                if round < 0 {
                    continue;
                }
                let v = if self.instructions {
                    self.dumps += 1;
                    format!("@{}/{calls}", self.dumps)
                } else {
                    format!("{:.3}", elapsed.as_nanos() as f64 / calls as f64)
                };
                writeln!(
                    self.out,
                    "measure\t{}\t{family}\t{item}\t{}\tfile\t{round}\t{unit}\t{v}",
                    self.platform, side.0
                )
                .unwrap();
            }
        }
    }
}

fn main() {
    let args: Vec<String> = std::env::args().collect();
    let option = |name: &str, default: &str| -> String {
        args.iter()
            .position(|a| a == name)
            .map(|i| args[i + 1].clone())
            .unwrap_or_else(|| default.to_string())
    };
    let calls: i64 = option("--calls", "100000").parse().unwrap();
    let reads: i64 = option("--reads", "100000").parse().unwrap();
    let mut recorder = Recorder {
        out: OpenOptions::new()
            .append(true)
            .create(true)
            .open(option("--out", ""))
            .expect("the results file"),
        platform: option("--platform", "linux"),
        instructions: args.iter().any(|a| a == "--instructions"),
        rounds: option("--rounds", "9").parse().unwrap(),
        dumps: 0,
    };
    let plorn = plorn::Plorn::load().expect("libplorn");
    let raw = plorn.raw;

    recorder.bench(
        "rust compIntInc",
        "16 pairs",
        2.0,
        calls,
        &mut [
            (
                "friendly",
                Box::new(|n| {
                    let mut ok = true;
                    for i in 0..n as usize {
                        let got = plorn.comp_int_inc(LEFT[i & 15], RIGHT[i & 15]) as i32;
                        ok &= got == ORDER[i & 15];
                    }
                    ok
                }),
            ),
            (
                "raw",
                Box::new(|n| {
                    let mut ok = true;
                    for i in 0..n as usize {
                        let a: *const i32 = &LEFT[i & 15];
                        let b: *const i32 = &RIGHT[i & 15];
                        let got =
                            unsafe { (raw.compIntInc)(a as *const c_void, b as *const c_void) };
                        ok &= got == ORDER[i & 15];
                    }
                    ok
                }),
            ),
            (
                "c",
                Box::new(|n| unsafe { plornBenchCompare(n as c_long) } == 0),
            ),
        ],
    );

    recorder.bench(
        "rust sortIntArrayInc",
        "10 ints",
        1.5,
        calls,
        &mut [
            (
                "friendly",
                Box::new(|n| {
                    let mut ok = true;
                    for _ in 0..n {
                        let mut values = UNSORTED;
                        plorn.sort_int_array_inc(&mut values);
                        ok &= values == SORTED;
                    }
                    ok
                }),
            ),
            (
                "raw",
                Box::new(|n| {
                    let mut ok = true;
                    for _ in 0..n {
                        let mut values = UNSORTED;
                        unsafe { (raw.sortIntArrayInc)(values.as_mut_ptr(), 10) };
                        ok &= values == SORTED;
                    }
                    ok
                }),
            ),
            (
                "c",
                Box::new(|n| unsafe { plornBenchSort(n as c_long) } == 0),
            ),
        ],
    );

    // What a program that reads many values to a file does (the README's
    // "Output order"): no flush after each call, its own output through
    // plorn::CStdout. "flushing" is the default, for information.
    let quiet = plorn.flush_after_calls(false);
    let next = std::cell::Cell::new(0i64);
    let prompt = b"> \0".as_ptr() as *const c_char;
    let read = |n: i64, get: &dyn Fn() -> i32| {
        let mut ok = true;
        for _ in 0..n {
            ok &= get() == value(next.get());
            next.set(next.get() + 1);
        }
        ok
    };
    recorder.bench(
        "rust getInt",
        &format!("{reads} ints"),
        1.5,
        reads,
        &mut [
            ("friendly", Box::new(|n| read(n, &|| quiet.get_int("> ")))),
            (
                "raw",
                Box::new(|n| read(n, &|| unsafe { (raw.getInt)(prompt) })),
            ),
            (
                "c",
                Box::new(|n| {
                    let ok = unsafe { plornBenchGetInt(prompt, next.get() as c_long, n as c_long) };
                    next.set(next.get() + n);
                    ok == 0
                }),
            ),
            ("flushing", Box::new(|n| read(n, &|| plorn.get_int("> ")))),
        ],
    );
    plorn::flush_c_output();
}
