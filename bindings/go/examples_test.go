package plorn

import (
	"bytes"
	"os"
	"os/exec"
	"path/filepath"
	"strings"
	"testing"
)

// readOnlyCopy copies this folder and the header's into a source tree of
// their own, read-only, and returns the copy of this folder.
func readOnlyCopy(t *testing.T) string {
	t.Helper()
	tree := t.TempDir()
	for _, folder := range []string{"bindings/go", "include"} {
		to := filepath.Join(tree, folder)
		if err := os.MkdirAll(filepath.Dir(to), 0o755); err != nil {
			t.Fatal(err)
		}
		from := filepath.Join("..", "..", folder)
		if out, err := exec.Command("cp", "-R", from, to).CombinedOutput(); err != nil {
			t.Fatalf("cp: %v\n%s", err, out)
		}
	}
	if out, err := exec.Command("chmod", "-R", "a-w", tree).CombinedOutput(); err != nil {
		t.Fatalf("chmod: %v\n%s", err, out)
	}
	t.Cleanup(func() { exec.Command("chmod", "-R", "u+w", tree).Run() })
	return filepath.Join(tree, "bindings", "go")
}

// listing is every file under folder with its size and time.
func listing(t *testing.T, folder string) string {
	t.Helper()
	out, err := exec.Command("ls", "-lAR", "--time-style=full-iso", folder).CombinedOutput()
	if err != nil {
		t.Fatalf("ls: %v\n%s", err, out)
	}
	return string(out)
}

// Each example of README.md is built as a new user builds it: a new
// module that requires plorn, replaced by a read-only copy of this folder
// in a source tree of its own (which the build must leave as it was),
// tidied by `go mod tidy`, then run on the example's input.
func TestReadmeExamplesRunInANewModule(t *testing.T) {
	here := readOnlyCopy(t)
	before := listing(t, filepath.Dir(here))
	defer func() {
		if listing(t, filepath.Dir(here)) != before {
			t.Error("building the examples wrote into the source tree")
		}
	}()
	extracted := t.TempDir()
	script := filepath.Join("..", "..", "tests", "examples.py")
	if out, err := exec.Command("python3", script, "README.md", extracted).CombinedOutput(); err != nil {
		t.Fatalf("%s: %v\n%s", script, err, out)
	}
	sources, _ := filepath.Glob(filepath.Join(extracted, "*.go"))
	if len(sources) == 0 {
		t.Fatal("README.md has no marked Go example")
	}
	for _, source := range sources {
		name := strings.TrimSuffix(filepath.Base(source), ".go")
		t.Run(name, func(t *testing.T) {
			module := filepath.Join(t.TempDir(), name)
			run := func(program string, args ...string) {
				t.Helper()
				command := exec.Command(program, args...)
				command.Dir = module
				if out, err := command.CombinedOutput(); err != nil {
					t.Fatalf("%s %s: %v\n%s", program, strings.Join(args, " "), err, out)
				}
			}
			if err := os.MkdirAll(module, 0o755); err != nil {
				t.Fatal(err)
			}
			code, _ := os.ReadFile(source)
			if err := os.WriteFile(filepath.Join(module, "main.go"), code, 0o644); err != nil {
				t.Fatal(err)
			}
			run("go", "mod", "init", "example.com/"+name)
			run("go", "mod", "edit", "-require=plorn@v0.0.0", "-replace=plorn="+here)
			run("go", "mod", "tidy")
			run("go", "build", "-o", name)
			input, _ := os.ReadFile(filepath.Join(extracted, name+".input"))
			program := exec.Command(filepath.Join(module, name))
			program.Stdin = bytes.NewReader(input)
			var errors bytes.Buffer
			program.Stderr = &errors
			output, err := program.Output()
			if err != nil {
				t.Fatalf("running: %v\n%s", err, errors.String())
			}
			want, err := os.ReadFile(filepath.Join(extracted, name+".output"))
			if err == nil && string(output) != string(want) {
				t.Errorf("printed %q, the README says %q", output, want)
			}
		})
	}
}
