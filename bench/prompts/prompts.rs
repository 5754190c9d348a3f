//! N prompts through `Plorn::get_int`: bench/prompts/run. With "quiet",
//! as a program that reads many values does: no flush after each call.

fn main() {
    let args: Vec<String> = std::env::args().collect();
    let n: usize = args.get(1).map_or(1000, |a| a.parse().unwrap());
    let quiet = args.get(2).is_some_and(|a| a == "quiet");
    let plorn = plorn::Plorn::load()
        .expect("libplorn")
        .flush_after_calls(!quiet);
    let total: i64 = (0..n).map(|_| i64::from(plorn.get_int("> "))).sum();
    plorn::flush_c_output();
    std::process::exit(if total != 0 { 0 } else { 1 });
}
