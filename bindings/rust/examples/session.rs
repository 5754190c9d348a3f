//! The session host: calls each of libplorn's functions once, in a
//! fixed order, and prints what each returned. The plorn crate keeps
//! Rust's output and the library's C output in order.

use std::cmp::Ordering;
use std::process::ExitCode;

fn sign(ordering: Ordering) -> &'static str {
    match ordering {
        Ordering::Less => "<",
        Ordering::Equal => "=",
        Ordering::Greater => ">",
    }
}

fn main() -> ExitCode {
    let plorn = match plorn::Plorn::load() {
        Ok(plorn) => plorn,
        Err(error) => {
            eprintln!("{}", error);
            return ExitCode::FAILURE;
        }
    };

    let mut values = [0i32; 5];
    let count = plorn.get_array_of_ints(&mut values).max(0) as usize;
    plorn.sort_int_array_inc(&mut values[..count]);
    plorn.sort_int_array_dec(&mut values[..count]);
    print!("sorted:");
    for value in &values[..count] {
        print!(" {}", value);
    }
    println!();

    let e = plorn.get_expression_v2();
    println!(
        "expression: {} {}/{} {}/{}",
        e.operator() as char,
        e.num1,
        e.den1,
        e.num2,
        e.den2
    );

    let mut e1 = plorn::Expression::default();
    let status = plorn.get_expression_v1(&mut e1);
    println!(
        "expression1: {} {} {}/{} {}/{}",
        status,
        e1.operator() as char,
        e1.num1,
        e1.den1,
        e1.num2,
        e1.den2
    );

    println!("name: [{}]", plorn.get_string_v2("Name: ", 12));
    println!("word: [{}]", plorn.get_string_v1("Word: "));
    println!("ratio: {:.2}", plorn.get_float("Ratio: "));
    println!("number: {}", plorn.get_int("Number: "));
    println!("char: {}", plorn.get_char("Continue? ") as char);

    const WIDTH: usize = 8;
    let mut table = plorn::table(&["pear", "apple", "fig", "banana"], WIDTH);
    plorn.sort_string_array_inc(&mut table, WIDTH);
    println!("rows: {}", plorn::rows(&table, WIDTH).join(" "));
    plorn.sort_string_array_dec(&mut table, WIDTH);
    println!("rows: {}", plorn::rows(&table, WIDTH).join(" "));

    println!(
        "compare: {} {} {} {}",
        sign(plorn.comp_int_inc(1, 2)),
        sign(plorn.comp_int_dec(1, 2)),
        sign(plorn.compare4inc("apple", "apricot")),
        sign(plorn.compare4dec("apple", "apricot"))
    );

    println!("quit: {}", plorn.get_expression_v1(&mut e1));
    ExitCode::SUCCESS
}
