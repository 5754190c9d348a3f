//! The examples of README.md, built as a new user builds them: a new cargo
//! project on the newest edition the toolchain knows (2024 from Rust 1.85,
//! else 2021) that depends by path on a read-only copy of this crate
//! (which the build must leave as it was), one binary per example, each run
//! on the input its text gives and its output compared.

use std::fs;
use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

fn cargo() -> String {
    std::env::var("CARGO").unwrap_or_else(|_| "cargo".to_string())
}

/// Every file under folder with its size and time, as `ls -lAR` gives.
fn listing(folder: &Path) -> Vec<u8> {
    Command::new("ls")
        .args(["-lAR", "--time-style=full-iso"])
        .arg(folder)
        .output()
        .expect("ls")
        .stdout
}

fn run(program: &str, args: &[&std::ffi::OsStr]) {
    let status = Command::new(program).args(args).status().expect(program);
    assert!(status.success(), "{} failed", program);
}

fn newest_edition() -> &'static str {
    let version = Command::new(cargo())
        .arg("--version")
        .output()
        .expect("cargo --version");
    let text = String::from_utf8_lossy(&version.stdout).into_owned();
    let minor: u32 = text
        .split(['.', ' '])
        .nth(2)
        .and_then(|m| m.parse().ok())
        .unwrap_or(0);
    if minor >= 85 {
        "2024"
    } else {
        "2021"
    }
}

#[test]
fn readme_examples_run_in_a_new_project() {
    let crate_dir = Path::new(env!("CARGO_MANIFEST_DIR"));
    let project: PathBuf =
        std::env::temp_dir().join(format!("plorn-readme-{}", std::process::id()));
    let examples = project.join("examples-md");
    if project.exists() {
        run(
            "chmod",
            &["-R".as_ref(), "u+w".as_ref(), project.as_os_str()],
        );
    }
    let _ = fs::remove_dir_all(&project);
    fs::create_dir_all(project.join("src/bin")).unwrap();
    // The crate as a read-only copy, the way a checkout may be.
    let source = project.join("plorn-source");
    fs::create_dir_all(&source).unwrap();
    for part in [
        "Cargo.toml",
        "Cargo.lock",
        "README.md",
        "src",
        "examples",
        "tests",
    ] {
        run(
            "cp",
            &[
                "-R".as_ref(),
                crate_dir.join(part).as_os_str(),
                source.as_os_str(),
            ],
        );
    }
    run(
        "chmod",
        &["-R".as_ref(), "a-w".as_ref(), source.as_os_str()],
    );
    let before = listing(&source);
    let status = Command::new("python3")
        .arg(crate_dir.join("../../tests/examples.py"))
        .arg(crate_dir.join("README.md"))
        .arg(&examples)
        .status()
        .expect("python3");
    assert!(status.success(), "tests/examples.py failed");
    let mut names = Vec::new();
    for entry in fs::read_dir(&examples).unwrap() {
        let path = entry.unwrap().path();
        if path.extension().map_or(false, |e| e == "rust") {
            let name = path.file_stem().unwrap().to_string_lossy().into_owned();
            fs::copy(&path, project.join("src/bin").join(format!("{}.rs", name))).unwrap();
            names.push(name);
        }
    }
    assert!(!names.is_empty(), "README.md has no marked Rust example");
    fs::write(
        project.join("Cargo.toml"),
        format!(
            "[package]\nname = \"readme\"\nversion = \"0.1.0\"\nedition = \"{}\"\n\n\
             [dependencies]\nplorn = {{ path = {:?} }}\n",
            newest_edition(),
            source
        ),
    )
    .unwrap();
    let built = Command::new(cargo())
        .args(["build", "--offline", "--quiet"])
        .current_dir(&project)
        .env("CARGO_TARGET_DIR", project.join("target"))
        // Cargo stalls under the sanitizers' runtimes that the asan build's
        // tests preload; the examples run with them.
        .env_remove("LD_PRELOAD")
        .status()
        .unwrap();
    assert!(built.success(), "the new project does not build");
    // Read-only does not stop root: what the copy holds is compared.
    assert!(
        listing(&source) == before,
        "building wrote into the crate's folder"
    );
    for name in &names {
        let input = fs::read(examples.join(format!("{}.input", name))).unwrap_or_default();
        let mut child = Command::new(project.join("target/debug").join(name))
            .stdin(Stdio::piped())
            .stdout(Stdio::piped())
            .spawn()
            .unwrap();
        child.stdin.take().unwrap().write_all(&input).unwrap();
        let output = child.wait_with_output().unwrap();
        assert!(output.status.success(), "example {} failed", name);
        if let Ok(expected) = fs::read(examples.join(format!("{}.output", name))) {
            assert_eq!(
                String::from_utf8_lossy(&output.stdout),
                String::from_utf8_lossy(&expected),
                "example {}",
                name
            );
        }
    }
    run(
        "chmod",
        &["-R".as_ref(), "u+w".as_ref(), project.as_os_str()],
    );
    let _ = fs::remove_dir_all(&project);
}
