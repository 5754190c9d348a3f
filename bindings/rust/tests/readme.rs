//! The examples of README.md, built as a new user builds them: a new cargo
//! project on the newest edition the toolchain knows (2024 from Rust 1.85,
//! else 2021) that depends on this crate by path, one binary per example,
//! each run on the input its text gives and its output compared.

use std::fs;
use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

fn cargo() -> String {
    std::env::var("CARGO").unwrap_or_else(|_| "cargo".to_string())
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
    let _ = fs::remove_dir_all(&project);
    fs::create_dir_all(project.join("src/bin")).unwrap();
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
            crate_dir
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
    let _ = fs::remove_dir_all(&project);
}
