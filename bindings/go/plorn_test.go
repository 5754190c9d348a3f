package plorn

// The package's tests, run with `go test ./...` from this folder; the
// module is found through PLORN_LIBRARY, as by programs. Cases that read
// run in a child process (this test binary again, told by an environment
// variable which helper to run) with standard input from a file, so that
// no test waits on a terminal.

import (
	"bytes"
	"encoding/json"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"math"
	"os"
	"os/exec"
	"path/filepath"
	"regexp"
	"strings"
	"testing"
	"unsafe"
)

const helperVariable = "PLORN_GO_TEST_HELPER"

// Helpers run in a child process: each reads its standard input and
// writes what the test compares on standard output.
var helpers = map[string]func(){
	// One read per process: on a pipe the discard after it drops the rest.
	"getStringV2": func() {
		var size int
		fmt.Sscan(os.Getenv(helperVariable+"_SIZE"), &size)
		fmt.Fprintf(Stdout, "[%s]\n", GetStringV2("", size))
	},
	"prompts": func() {
		long := strings.Repeat("p", 3*256) + ":"
		fmt.Fprintf(Stdout, "[%d]\n", GetInt(long))
		fmt.Fprintf(Stdout, "[%d]\n", GetInt("short:"))
		fmt.Fprintf(Stdout, "[%s]\n", GetStringV1(""))
	},
	"expression": func() {
		e := Expression{Op: 'x', Num1: 5, Den1: 6, Num2: 7, Den2: 8}
		status := GetExpressionV1(&e)
		fmt.Fprintf(Stdout, "[%d %c %d/%d %d/%d]\n", status, e.Op, e.Num1,
			e.Den1, e.Num2, e.Den2)
	},
	"empty": func() {
		count := GetArrayOfInts(nil)
		fmt.Fprintf(Stdout, "[%d %d]\n", count, GetInt(""))
		SortIntArrayInc([]int32{})
		SortIntArrayDec(nil)
		SortStringArrayInc(nil, 4)
		SortStringArrayDec(Table(nil, 4), 4)
	},
	"allocations": func() {
		var sum int32
		allocations := testing.AllocsPerRun(1000, func() { sum += GetInt("") })
		Flush()
		fmt.Printf("GetInt %v %d\n", allocations, sum)
	},
}

func TestMain(m *testing.M) {
	if name := os.Getenv(helperVariable); name != "" {
		if err := Load(""); err != nil {
			fmt.Fprintln(os.Stderr, err)
			os.Exit(2)
		}
		SetFlushAfterCalls(false)
		helpers[name]()
		Flush()
		os.Exit(0)
	}
	if err := Load(""); err != nil {
		fmt.Fprintln(os.Stderr, err, "(set PLORN_LIBRARY to the built module)")
		os.Exit(1)
	}
	os.Exit(m.Run())
}

// runHelper runs helper name with input on its standard input and returns
// what it printed.
func runHelper(t *testing.T, name, input string, environment ...string) string {
	t.Helper()
	child := exec.Command(os.Args[0], "-test.run=^$")
	child.Env = append(append(os.Environ(), helperVariable+"="+name), environment...)
	child.Stdin = strings.NewReader(input)
	var output, errors bytes.Buffer
	child.Stdout, child.Stderr = &output, &errors
	if err := child.Run(); err != nil {
		t.Fatalf("helper %s: %v\n%s", name, err, errors.String())
	}
	return output.String()
}

// panicOf runs f and returns the message it panicked with, "" if none.
func panicOf(f func()) (message string) {
	defer func() {
		if r := recover(); r != nil {
			message = fmt.Sprint(r)
		}
	}()
	f()
	return ""
}

// huge returns a slice that claims n elements over one real one: the
// functions must refuse its length before the library is given it.
func huge[T any](n int) []T {
	one := make([]T, 1)
	return unsafe.Slice(&one[0], n)
}

func TestMisuseIsRefusedBeforeTheLibraryIsCalled(t *testing.T) {
	const aboveInt = math.MaxInt32 + 1
	// Two equal rows without a NUL at the end: compared, the last would be
	// read past the table.
	noNulLast := append(Table([]string{"ab"}, 4), "cxyzcxyz"...)
	cases := []struct {
		name  string
		call  func()
		panic string // part of the message
	}{
		{"size wrapping to a C int", func() { GetStringV2("p> ", -(1<<32)+200) }, "negative"},
		{"negative size", func() { GetStringV2("p> ", -1) }, "negative"},
		{"size above a C int", func() { GetStringV2("p> ", aboveInt) }, "range of a C int"},
		{"array longer than a C int counts", func() { GetArrayOfInts(huge[int32](aboveInt)) }, "range of a C int"},
		{"nil expression", func() { GetExpressionV1(nil) }, "nil"},
		{"ascending sort longer than a C int counts", func() { SortIntArrayInc(huge[int32](aboveInt)) }, "range of a C int"},
		{"descending sort longer than a C int counts", func() { SortIntArrayDec(huge[int32](1 << 33)) }, "range of a C int"},
		{"zero width", func() { SortStringArrayInc(make([]byte, 8), 0) }, "not positive"},
		{"negative width", func() { SortStringArrayDec(make([]byte, 8), -8) }, "not positive"},
		{"width wrapping to a C int", func() { SortStringArrayInc(make([]byte, 8), 1<<32+4) }, "range of a C int"},
		{"table not whole rows", func() { SortStringArrayInc(make([]byte, 9), 4) }, "whole rows"},
		{"rows wrapping to a C int", func() { SortStringArrayInc(huge[byte](1<<32+2), 1) }, "range of a C int"},
		{"first row without a NUL", func() { SortStringArrayInc([]byte("abcd\x00\x00\x00\x00"), 4) }, "row 0 holds no NUL"},
		{"last row without a NUL", func() { SortStringArrayDec(noNulLast, 4) }, "row 1 holds no NUL"},
		{"row too long for the table", func() { Table([]string{"abcd"}, 4) }, "does not fit"},
		{"table of zero width", func() { Table([]string{""}, 0) }, "not positive"},
		{"rows of zero width", func() { Rows(make([]byte, 4), 0) }, "not positive"},
		{"a table larger than memory", func() { Table([]string{"c", "b", "a"}, math.MaxInt/3+1) }, "larger than memory"},
		{"a table row holding a NUL", func() { Table([]string{"a\x00b"}, 8) }, "holds a NUL byte at 1"},
		{"a prompt holding a NUL", func() { GetInt("cut\x00hidden:") }, "holds a NUL byte at 3"},
		{"a float prompt holding a NUL", func() { GetFloat("\x00") }, "holds a NUL byte at 0"},
		{"a char prompt holding a NUL", func() { GetChar("c\x00") }, "holds a NUL byte"},
		{"a word prompt holding a NUL", func() { GetStringV1("w\x00") }, "holds a NUL byte"},
		{"a line prompt holding a NUL", func() { GetStringV2("l\x00", 8) }, "holds a NUL byte"},
		{"a string to compare holding a NUL", func() { Compare4Inc("a", "a\x00b") }, "holds a NUL byte"},
		{"a string to compare, descending, holding a NUL", func() { Compare4Dec("\x00", "a") }, "holds a NUL byte"},
	}
	for _, c := range cases {
		t.Run(c.name, func(t *testing.T) {
			message := panicOf(c.call)
			if !strings.Contains(message, c.panic) {
				t.Errorf("panic %q, want one saying %q", message, c.panic)
			}
		})
	}
}

// TestEmptyOnesAreNeverHandedAsNil: empty slices reach C as a pointer to
// something. The go_never_null test runs it with PLORN_LIBRARY naming the
// stand-in of tests/null_guard.cpp, which aborts on a null pointer.
func TestEmptyOnesAreNeverHandedAsNil(t *testing.T) {
	got := runHelper(t, "empty", "3 7 8 9\n")
	want := "Dose plithos stoixeiwn (max=0):[0 7]\n" +
		"incremental_sort completed\ndecremental_sort completed \n"
	if got != want {
		t.Errorf("got %q, want %q", got, want)
	}
}

func TestStringReadersKeepWithinTheirBuffers(t *testing.T) {
	line := strings.Repeat("x", 600) + "\n"
	for size, want := range map[int]string{0: "", 1: "", 2: "x", 5: "xxxx", 601: line[:600], 4096: line[:600]} {
		got := runHelper(t, "getStringV2", line, fmt.Sprintf("%s_SIZE=%d", helperVariable, size))
		if got != "["+want+"]\n" {
			t.Errorf("size %d: got %q, want [%s]", size, got, want)
		}
	}
}

func TestPromptsAreCopiedWhole(t *testing.T) {
	got := runHelper(t, "prompts", "12\n-3\nword\n")
	want := strings.Repeat("p", 3*256) + ":[12]\nshort:[-3]\n[word]\n"
	if got != want {
		t.Errorf("got %q, want %q", got, want)
	}
}

func TestGetExpressionV1KeepsFieldsInputDoesNotReach(t *testing.T) {
	got := runHelper(t, "expression", "+ 3/x\n")
	want := "Enter the expression (e.g. + 1/4 2/4) or q (for termination): [1 + 3/6 7/8]\n"
	if got != want {
		t.Errorf("got %q, want %q", got, want)
	}
}

func TestComparatorsAndSorts(t *testing.T) {
	extremes := []struct {
		a, b int32
		want int
	}{
		{math.MinInt32, math.MaxInt32, -1},
		{math.MaxInt32, math.MinInt32, 1},
		{-7, -7, 0},
	}
	for _, c := range extremes {
		if got := CompIntInc(c.a, c.b); got != c.want {
			t.Errorf("CompIntInc(%d, %d) = %d, want %d", c.a, c.b, got, c.want)
		}
		if got := CompIntDec(c.a, c.b); got != -c.want {
			t.Errorf("CompIntDec(%d, %d) = %d, want %d", c.a, c.b, got, -c.want)
		}
	}
	strings4 := []struct {
		a, b string
		sign int
	}{
		{"apple", "apricot", -1},
		{"\xe9", "z", 1}, // bytes compare unsigned
		{"", "", 0},
		{strings.Repeat("a", 300) + "b", strings.Repeat("a", 300) + "a", 1},
	}
	sign := func(v int) int {
		switch {
		case v < 0:
			return -1
		case v > 0:
			return 1
		}
		return 0
	}
	for _, c := range strings4 {
		if got := sign(Compare4Inc(c.a, c.b)); got != c.sign {
			t.Errorf("Compare4Inc(%q, %q) has sign %d, want %d", c.a, c.b, got, c.sign)
		}
		if got := sign(Compare4Dec(c.a, c.b)); got != -c.sign {
			t.Errorf("Compare4Dec(%q, %q) has sign %d, want %d", c.a, c.b, got, -c.sign)
		}
	}
	values := []int32{3, math.MinInt32, 0, math.MaxInt32, -1}
	SortIntArrayInc(values[:4])
	if fmt.Sprint(values) != fmt.Sprint([]int32{math.MinInt32, 0, 3, math.MaxInt32, -1}) {
		t.Errorf("ascending sort of the first four: %v", values)
	}
	SortIntArrayDec(values)
	if fmt.Sprint(values) != fmt.Sprint([]int32{math.MaxInt32, 3, 0, -1, math.MinInt32}) {
		t.Errorf("descending sort: %v", values)
	}
	SortIntArrayInc(nil)
	table := Table([]string{"pear", "", "fig", "pea"}, 5)
	SortStringArrayInc(table, 5)
	if got := strings.Join(Rows(table, 5), ","); got != ",fig,pea,pear" {
		t.Errorf("ascending rows: %s", got)
	}
	SortStringArrayDec(table, 5)
	if got := strings.Join(Rows(table, 5), ","); got != "pear,pea,fig," {
		t.Errorf("descending rows: %s", got)
	}
}

// The checked calls on the hot paths allocate nothing of their own.
func TestHotPathsAllocateNothing(t *testing.T) {
	values := make([]int32, 10)
	calls := map[string]func(){
		"CompIntInc":  func() { CompIntInc(1, 2) },
		"CompIntDec":  func() { CompIntDec(1, 2) },
		"Compare4Inc": func() { Compare4Inc("apple", "apricot") },
		"SortIntArrayInc of 10": func() {
			for i := range values {
				values[i] = int32(len(values) - i)
			}
			SortIntArrayInc(values)
		},
	}
	for name, call := range calls {
		if n := testing.AllocsPerRun(100, call); n != 0 {
			t.Errorf("%s: %v allocations per call", name, n)
		}
	}
	got := runHelper(t, "allocations", strings.Repeat("1\n", 1001))
	if !strings.HasSuffix(got, "GetInt 0 1001\n") {
		t.Errorf("GetInt: %q, want no allocation and 1001 ones read", got)
	}
}

// The C types that a Go type of a raw method stands for; a pointer to
// char is const or not only in the C callers, which are compared exactly.
var goTypeOfC = map[string]string{
	"int": "int32", "float": "float32", "char": "byte",
	"const char *": "*byte", "char *": "*byte", "int *": "*int32",
	"const void *": "unsafe.Pointer", "Expression": "Expression",
}

type export struct {
	Name       string
	Returns    string
	Parameters []string
}

func exports(t *testing.T) []export {
	t.Helper()
	script := filepath.Join("..", "..", "tests", "exports.py")
	output, err := exec.Command("python3", script, "--json").Output()
	if err != nil {
		t.Fatalf("%s --json: %v", script, err)
	}
	var list []export
	if err := json.Unmarshal(output, &list); err != nil {
		t.Fatal(err)
	}
	return list
}

// Raw and the C callers under it declare every export, and only those,
// with the header's signature, and each export has its checked function.
func TestRawIsInStepWithTheExportList(t *testing.T) {
	source, err := os.ReadFile("plorn.go")
	if err != nil {
		t.Fatal(err)
	}
	// The C callers: "static RETURN plorn_raw_NAME(PARAMETERS)".
	callers := map[string]string{}
	caller := regexp.MustCompile(`static\s+([\w\s*]+?)\s*\bplorn_raw_(\w+)\(([^)]*)\)`)
	for _, m := range caller.FindAllSubmatch(source, -1) {
		m[1] = []byte(strings.Join(strings.Fields(strings.ReplaceAll(string(m[1]), "*", " *")), " "))
		var types []string
		for _, p := range strings.Split(string(m[3]), ",") {
			p = strings.Join(strings.Fields(p), " ")
			if p == "void" {
				continue
			}
			p = regexp.MustCompile(`\s*\**\w+$`).ReplaceAllStringFunc(p, func(s string) string {
				return strings.Repeat(" *", strings.Count(s, "*"))
			})
			types = append(types, strings.TrimSpace(strings.ReplaceAll(p, "  ", " ")))
		}
		callers[string(m[2])] = string(m[1]) + "(" + strings.Join(types, ", ") + ")"
	}
	// The Go methods of RawFunctions.
	file, err := parser.ParseFile(token.NewFileSet(), "plorn.go", source, 0)
	if err != nil {
		t.Fatal(err)
	}
	methods := map[string]string{}
	// The package's own functions: the checked layer.
	checked := map[string]bool{}
	typeText := func(e ast.Expr) string {
		var b strings.Builder
		var write func(ast.Expr)
		write = func(e ast.Expr) {
			switch e := e.(type) {
			case *ast.StarExpr:
				b.WriteString("*")
				write(e.X)
			case *ast.SelectorExpr:
				write(e.X)
				b.WriteString("." + e.Sel.Name)
			case *ast.Ident:
				b.WriteString(e.Name)
			}
		}
		write(e)
		return b.String()
	}
	for _, decl := range file.Decls {
		f, ok := decl.(*ast.FuncDecl)
		if ok && f.Recv == nil && f.Name.IsExported() {
			checked[f.Name.Name] = true
		}
		if !ok || f.Recv == nil || typeText(f.Recv.List[0].Type) != "RawFunctions" {
			continue
		}
		var types []string
		for _, field := range f.Type.Params.List {
			for range field.Names {
				types = append(types, typeText(field.Type))
			}
		}
		result := "void"
		if f.Type.Results != nil {
			result = typeText(f.Type.Results.List[0].Type)
		}
		methods[f.Name.Name] = result + "(" + strings.Join(types, ", ") + ")"
	}
	for _, e := range exports(t) {
		want := e.Returns + "(" + strings.Join(e.Parameters, ", ") + ")"
		if got, ok := callers[e.Name]; !ok {
			t.Errorf("no C caller plorn_raw_%s", e.Name)
		} else if got != want {
			t.Errorf("plorn_raw_%s is %s, the header says %s", e.Name, got, want)
		}
		delete(callers, e.Name)
		// A capital first letter, and one after a digit: Compare4Inc.
		goName := regexp.MustCompile(`^[a-z]|[0-9][a-z]`).ReplaceAllStringFunc(e.Name, strings.ToUpper)
		goType := func(c string) string {
			if c == "void" {
				return "void"
			}
			g, ok := goTypeOfC[c]
			if !ok {
				t.Fatalf("%s: no Go type for the C type %q: add it to goTypeOfC in bindings/go/plorn_test.go", e.Name, c)
			}
			return g
		}
		goTypes := make([]string, len(e.Parameters))
		for i, p := range e.Parameters {
			goTypes[i] = goType(p)
		}
		goResult := goType(e.Returns)
		goWant := goResult + "(" + strings.Join(goTypes, ", ") + ")"
		if got, ok := methods[goName]; !ok {
			t.Errorf("Raw has no method %s", goName)
		} else if got != goWant {
			t.Errorf("Raw.%s is %s, want %s for %s", goName, got, goWant, want)
		}
		delete(methods, goName)
		if !checked[goName] {
			t.Errorf("bindings/go/plorn.go has no checked function %s for %s", goName, e.Name)
		}
	}
	for name := range callers {
		t.Errorf("plorn_raw_%s is not an export", name)
	}
	for name := range methods {
		t.Errorf("Raw.%s is not an export", name)
	}
}
