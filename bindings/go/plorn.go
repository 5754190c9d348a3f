// Package plorn calls libplorn, a C library of console input and sorting
// helpers, through cgo. Each function here is one of the library's exports,
// under its C name with a capital first letter; include/plorn.h documents
// what each reads, discards and leaves pending.
//
// The functions of the package check their arguments and panic, as the
// runtime does on a bad index, when one cannot be given to the C function
// as it is: a size or count outside the range of a C int, a table that is
// not whole rows each holding a NUL or larger than an int counts, a prompt
// or string to compare holding a NUL byte (C would end it there), a nil
// record. Empty slices reach C as a pointer to a byte of the package's,
// never nil. A buffer GetStringV2 cannot allocate ends the program as
// Go's own allocator does when memory runs out (cgo's C.malloc); one it
// can costs memory only as far as the line fills it. Raw holds the C
// functions themselves, unchecked.
//
// The module is loaded at run time, on the first call or by Load: from the
// full path in the environment variable PLORN_LIBRARY when it is set, else
// by its standard name through the platform's own search (libplorn.so.1,
// then libplorn.so on Linux; libplorn.dll on Windows, where the folder of
// the executable is searched first). Nothing is linked at build time, so
// the program builds without the library; only the header is needed
// (#include "plorn.h", found through -I../../include from this folder, or
// through CGO_CFLAGS=-I<folder of plorn.h> when the package is copied).
//
// Output order: the library prints through the C runtime's standard
// output, which is buffered, while os.Stdout is not, and Go's exit does
// not flush C's buffer. By default every function that prints flushes C's
// standard output before it returns, so that what the program then writes
// to os.Stdout comes after the prompts. A program that writes its own
// output through Stdout instead (C's standard output itself, so one buffer
// keeps the order) turns that off with SetFlushAfterCalls(false) and calls
// Flush before it exits; then no call writes to the device by itself.
package plorn

/*
#cgo CFLAGS: -I${SRCDIR}/../../include
#cgo linux LDFLAGS: -ldl
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "plorn.h"
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// Every function, with the types that plorn.h gives them, reached
// through the addresses the loader finds.
static struct {
	__typeof__(getInt) *getInt;
	__typeof__(getFloat) *getFloat;
	__typeof__(getChar) *getChar;
	__typeof__(getStringV1) *getStringV1;
	__typeof__(getStringV2) *getStringV2;
	__typeof__(getArrayOfInts) *getArrayOfInts;
	__typeof__(getExpressionV1) *getExpressionV1;
	__typeof__(getExpressionV2) *getExpressionV2;
	__typeof__(compIntInc) *compIntInc;
	__typeof__(compIntDec) *compIntDec;
	__typeof__(compare4inc) *compare4inc;
	__typeof__(compare4dec) *compare4dec;
	__typeof__(sortIntArrayInc) *sortIntArrayInc;
	__typeof__(sortIntArrayDec) *sortIntArrayDec;
	__typeof__(sortStringArrayInc) *sortStringArrayInc;
	__typeof__(sortStringArrayDec) *sortStringArrayDec;
} plorn;

// Loads the module at path and finds every function. Returns NULL on
// success, else a message in message (of size bytes).
static const char *plorn_load(const char *path, char *message, size_t size) {
#ifdef _WIN32
	HMODULE module = LoadLibraryA(path);
	if (module == NULL) {
		snprintf(message, size, "cannot load %s (error %lu)", path,
		         (unsigned long)GetLastError());
		return message;
	}
#define PLORN_FIND(name) (void *)GetProcAddress(module, #name)
#else
	void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
	if (module == NULL) {
		snprintf(message, size, "cannot load %s: %s", path, dlerror());
		return message;
	}
#define PLORN_FIND(name) dlsym(module, #name)
#endif
#define PLORN_RESOLVE(name)                                                    \
	do {                                                                       \
		void *address = PLORN_FIND(name);                                      \
		if (address == NULL) {                                                 \
			snprintf(message, size, "%s has no function %s", path, #name);     \
			return message;                                                    \
		}                                                                      \
		memcpy(&plorn.name, &address, sizeof address);                         \
	} while (0)
	PLORN_RESOLVE(getInt);
	PLORN_RESOLVE(getFloat);
	PLORN_RESOLVE(getChar);
	PLORN_RESOLVE(getStringV1);
	PLORN_RESOLVE(getStringV2);
	PLORN_RESOLVE(getArrayOfInts);
	PLORN_RESOLVE(getExpressionV1);
	PLORN_RESOLVE(getExpressionV2);
	PLORN_RESOLVE(compIntInc);
	PLORN_RESOLVE(compIntDec);
	PLORN_RESOLVE(compare4inc);
	PLORN_RESOLVE(compare4dec);
	PLORN_RESOLVE(sortIntArrayInc);
	PLORN_RESOLVE(sortIntArrayDec);
	PLORN_RESOLVE(sortStringArrayInc);
	PLORN_RESOLVE(sortStringArrayDec);
	return NULL;
}

// The C contract: cgo calls C functions, not function pointers, so one
// caller per export, with the export's own C signature.
static int plorn_raw_getInt(const char *prompt) { return plorn.getInt(prompt); }
static float plorn_raw_getFloat(const char *prompt) { return plorn.getFloat(prompt); }
static char plorn_raw_getChar(const char *prompt) { return plorn.getChar(prompt); }
static void plorn_raw_getStringV1(const char *prompt, char *buffer) {
	plorn.getStringV1(prompt, buffer);
}
static void plorn_raw_getStringV2(const char *prompt, char *buffer, int size) {
	plorn.getStringV2(prompt, buffer, size);
}
static int plorn_raw_getArrayOfInts(int *values, int max) {
	return plorn.getArrayOfInts(values, max);
}
static int plorn_raw_getExpressionV1(char *op, int *num1, int *den1, int *num2,
                                     int *den2) {
	return plorn.getExpressionV1(op, num1, den1, num2, den2);
}
static Expression plorn_raw_getExpressionV2(void) { return plorn.getExpressionV2(); }
static int plorn_raw_compIntInc(const void *a, const void *b) { return plorn.compIntInc(a, b); }
static int plorn_raw_compIntDec(const void *a, const void *b) { return plorn.compIntDec(a, b); }
static int plorn_raw_compare4inc(const void *a, const void *b) { return plorn.compare4inc(a, b); }
static int plorn_raw_compare4dec(const void *a, const void *b) { return plorn.compare4dec(a, b); }
static void plorn_raw_sortIntArrayInc(int *values, int count) { plorn.sortIntArrayInc(values, count); }
static void plorn_raw_sortIntArrayDec(int *values, int count) { plorn.sortIntArrayDec(values, count); }
static void plorn_raw_sortStringArrayInc(char *table, int count, int width) {
	plorn.sortStringArrayInc(table, count, width);
}
static void plorn_raw_sortStringArrayDec(char *table, int count, int width) {
	plorn.sortStringArrayDec(table, count, width);
}

// The library's standard output is this C runtime's: on Windows both are
// msvcrt.dll's.
static void plorn_flush(void) { fflush(stdout); }

static size_t plorn_write(const void *data, size_t size) {
	return fwrite(data, 1, size, stdout);
}

// The friendly callers below take Go strings and values, so that nothing
// of Go's memory is handed to C by address (a Go pointer given to C
// escapes to the heap): a string is copied here, cut at its first NUL as C
// would read it, onto the C stack, or for a long one into malloc's memory.
enum { PLORN_TEXT_ON_STACK = 256 };
typedef struct {
	char *text;
	char space[PLORN_TEXT_ON_STACK];
} plorn_text;

static const char *plorn_text_of(plorn_text *t, _GoString_ s) {
	const char *bytes = _GoStringPtr(s);
	size_t length = _GoStringLen(s);
	const char *nul = length > 0 ? memchr(bytes, 0, length) : NULL;
	if (nul != NULL) {
		length = (size_t)(nul - bytes);
	}
	t->text = t->space;
	if (length >= sizeof t->space) {
		t->text = malloc(length + 1);
		if (t->text == NULL) {
			// As Go's own allocator does when memory runs out.
			fputs("libplorn: out of memory for a prompt\n", stderr);
			abort();
		}
	}
	if (length > 0) {
		memcpy(t->text, bytes, length);
	}
	t->text[length] = '\0';
	return t->text;
}

static void plorn_text_free(plorn_text *t) {
	if (t->text != t->space) {
		free(t->text);
	}
}

#define PLORN_WITH_TEXT(name, s, statement)                                    \
	plorn_text name##_text;                                                    \
	const char *name = plorn_text_of(&name##_text, s);                         \
	statement;                                                                 \
	plorn_text_free(&name##_text)

static int plorn_getInt(_GoString_ prompt, int flush) {
	int result;
	PLORN_WITH_TEXT(p, prompt, result = plorn.getInt(p));
	if (flush) fflush(stdout);
	return result;
}

static float plorn_getFloat(_GoString_ prompt, int flush) {
	float result;
	PLORN_WITH_TEXT(p, prompt, result = plorn.getFloat(p));
	if (flush) fflush(stdout);
	return result;
}

static char plorn_getChar(_GoString_ prompt, int flush) {
	char result;
	PLORN_WITH_TEXT(p, prompt, result = plorn.getChar(p));
	if (flush) fflush(stdout);
	return result;
}

static void plorn_getStringV1(_GoString_ prompt, char *buffer, int flush) {
	PLORN_WITH_TEXT(p, prompt, plorn.getStringV1(p, buffer));
	if (flush) fflush(stdout);
}

static void plorn_getStringV2(_GoString_ prompt, char *buffer, int size,
                              int flush) {
	PLORN_WITH_TEXT(p, prompt, plorn.getStringV2(p, buffer, size));
	if (flush) fflush(stdout);
}

static int plorn_getArrayOfInts(int *values, int max, int flush) {
	int result = plorn.getArrayOfInts(values, max);
	if (flush) fflush(stdout);
	return result;
}

// getExpressionV1 with the record's fields as they were before the call
// (a field that input does not reach keeps its value) and after it.
typedef struct {
	Expression fields;
	int status;
} plorn_expression1;

static plorn_expression1 plorn_getExpressionV1(Expression before, int flush) {
	plorn_expression1 r;
	r.fields = before;
	r.status = plorn.getExpressionV1(&r.fields.op, &r.fields.num1,
	                                 &r.fields.den1, &r.fields.num2,
	                                 &r.fields.den2);
	if (flush) fflush(stdout);
	return r;
}

static Expression plorn_getExpressionV2(int flush) {
	Expression result = plorn.getExpressionV2();
	if (flush) fflush(stdout);
	return result;
}

static int plorn_compIntInc(int a, int b) { return plorn.compIntInc(&a, &b); }
static int plorn_compIntDec(int a, int b) { return plorn.compIntDec(&a, &b); }

static int plorn_compare4inc(_GoString_ a, _GoString_ b) {
	int result;
	PLORN_WITH_TEXT(ca, a, PLORN_WITH_TEXT(cb, b, result = plorn.compare4inc(ca, cb)));
	return result;
}

static int plorn_compare4dec(_GoString_ a, _GoString_ b) {
	int result;
	PLORN_WITH_TEXT(ca, a, PLORN_WITH_TEXT(cb, b, result = plorn.compare4dec(ca, cb)));
	return result;
}

static void plorn_sortStringArrayInc(char *table, int count, int width,
                                     int flush) {
	plorn.sortStringArrayInc(table, count, width);
	if (flush) fflush(stdout);
}

static void plorn_sortStringArrayDec(char *table, int count, int width,
                                     int flush) {
	plorn.sortStringArrayDec(table, count, width);
	if (flush) fflush(stdout);
}
*/
import "C"

import (
	"bytes"
	"errors"
	"fmt"
	"io"
	"math"
	"os"
	"runtime"
	"strings"
	"sync"
	"sync/atomic"
	"unsafe"
)

// WordCapacity is the size of the buffer GetStringV1 reads into: a word
// longer than WordCapacity-1 bytes is cut there.
const WordCapacity = C.PLORN_WORD_CAPACITY

// Expression is what GetExpressionV2 returns, and what GetExpressionV1
// fills: the operator byte ('q' or 'Q' asks to stop; 0xFF, -1 narrowed to a
// char, at end of input) and two fractions. Its layout is C's, so
// Raw.GetExpressionV1 can be given the addresses of its fields.
type Expression struct {
	Op         byte
	Num1, Den1 int32
	Num2, Den2 int32
}

var (
	loadMutex sync.Mutex
	loaded    atomic.Bool
	loadError error
	// Whether each call that prints flushes C's standard output.
	flushAfterCalls atomic.Bool
)

func init() { flushAfterCalls.Store(true) }

// Load loads the module now; the other functions do it on first use and
// panic with this error when it fails. An empty path means PLORN_LIBRARY,
// else the standard name. Once a module is loaded, later calls do nothing;
// after a failure, a later call tries again.
func Load(path string) error {
	if loaded.Load() {
		return nil
	}
	loadMutex.Lock()
	defer loadMutex.Unlock()
	if loaded.Load() {
		return nil
	}
	var candidates []string
	switch {
	case path != "":
		candidates = []string{path}
	case os.Getenv("PLORN_LIBRARY") != "":
		candidates = []string{os.Getenv("PLORN_LIBRARY")}
	case runtime.GOOS == "windows":
		candidates = []string{"libplorn.dll"}
	default:
		candidates = []string{"libplorn.so.1", "libplorn.so"}
	}
	var message [512]C.char
	for _, candidate := range candidates {
		name := C.CString(candidate)
		failure := C.plorn_load(name, &message[0], C.size_t(len(message)))
		C.free(unsafe.Pointer(name))
		if failure == nil {
			loadError = nil
			loaded.Store(true)
			return nil
		}
		loadError = errors.New("libplorn: " + C.GoString(failure))
	}
	return loadError
}

func mustLoad() {
	if !loaded.Load() {
		if err := Load(""); err != nil {
			panic(err)
		}
	}
}

// flag is whether a call that prints flushes C's standard output after it.
func flag() C.int {
	if flushAfterCalls.Load() {
		return 1
	}
	return 0
}

// SetFlushAfterCalls says whether each function that prints flushes C's
// standard output before it returns (true at start). Turn it off only when
// the program's own output goes through Stdout, or when it writes nothing
// to os.Stdout between calls; then call Flush before the program ends.
func SetFlushAfterCalls(on bool) { flushAfterCalls.Store(on) }

// Flush writes out what the C runtime's standard output holds.
func Flush() { C.plorn_flush() }

type cOutput struct{}

// Write writes p into the C runtime's standard output, the buffer the
// library prints its prompts into.
func (cOutput) Write(p []byte) (int, error) {
	if len(p) == 0 {
		return 0, nil
	}
	n := int(C.plorn_write(unsafe.Pointer(&p[0]), C.size_t(len(p))))
	if n < len(p) {
		return n, errors.New("libplorn: writing to C's standard output failed")
	}
	return n, nil
}

// Stdout writes into the C runtime's standard output, so that the
// program's output and the library's prompts share one buffer and keep
// their order without a flush after each call. What it holds reaches the
// device when C's buffering writes it (a full buffer; a newline or a read
// from the terminal when standard output is one) or at Flush.
var Stdout io.Writer = cOutput{}

// cString returns s, panicking when it holds a NUL byte, which C would
// take for its end.
func cString(s, what string) string {
	if at := strings.IndexByte(s, 0); at >= 0 {
		panic(fmt.Sprintf("plorn: %s %q holds a NUL byte at %d, where C would end it", what, s, at))
	}
	return s
}

// spare stands in for the first element of an empty slice: C is never
// handed nil, whatever the library does with it.
var spare uint64

// cInt returns n as a C int, panicking with what it counts when it does
// not fit one.
func cInt(n int, what string) C.int {
	if n < math.MinInt32 || n > math.MaxInt32 {
		panic(fmt.Sprintf("plorn: %s %d is outside the range of a C int", what, n))
	}
	return C.int(n)
}

// GetInt prints prompt and reads an int; 0 when nothing converts.
func GetInt(prompt string) int32 {
	mustLoad()
	return int32(C.plorn_getInt(cString(prompt, "GetInt prompt"), flag()))
}

// GetFloat prints prompt and reads a float; 0 when nothing converts.
func GetFloat(prompt string) float32 {
	mustLoad()
	return float32(C.plorn_getFloat(cString(prompt, "GetFloat prompt"), flag()))
}

// GetChar prints prompt and reads one byte (0xFF at end of input).
func GetChar(prompt string) byte {
	mustLoad()
	return byte(C.plorn_getChar(cString(prompt, "GetChar prompt"), flag()))
}

// GetStringV1 prints prompt and reads one word of at most WordCapacity-1
// bytes; "" at end of input.
func GetStringV1(prompt string) string {
	mustLoad()
	var buffer [WordCapacity]byte
	C.plorn_getStringV1(cString(prompt, "GetStringV1 prompt"), (*C.char)(unsafe.Pointer(&buffer[0])), flag())
	return cText(buffer[:])
}

// GetStringV2 prints prompt and reads the rest of a line, keeping at most
// size-1 bytes of it, as a C buffer of size bytes would; with size 0 it
// keeps nothing. It panics when size is negative or above the largest C
// int. The buffer is C's memory, taken before the call: one that cannot be
// had ends the program as Go's own out of memory does.
func GetStringV2(prompt string, size int) string {
	if size < 0 {
		panic(fmt.Sprintf("plorn: GetStringV2 size %d is negative", size))
	}
	csize := cInt(size, "GetStringV2 size")
	mustLoad()
	// C's memory, exactly as large as the C caller's would be (with one
	// byte more, so that size 0 reads as ""), where a sanitizer sees it.
	buffer := (*C.char)(C.malloc(C.size_t(size) + 1))
	defer C.free(unsafe.Pointer(buffer))
	*buffer = 0
	C.plorn_getStringV2(cString(prompt, "GetStringV2 prompt"), buffer, csize, flag())
	return C.GoString(buffer)
}

// GetArrayOfInts asks for a count, capped at len(values), then for that
// many ints, stored from values[0] on. Returns the count, which may be zero
// or negative (no item asked for). It panics when values has more elements
// than a C int counts.
func GetArrayOfInts(values []int32) int {
	max := cInt(len(values), "GetArrayOfInts length")
	mustLoad()
	first := (*C.int)(unsafe.Pointer(&spare))
	if len(values) > 0 {
		first = (*C.int)(unsafe.Pointer(&values[0]))
	}
	return int(C.plorn_getArrayOfInts(first, max, flag()))
}

// GetExpressionV1 reads an operator and two fractions into e. Returns 0
// when the operator is 'q' or 'Q' (or at end of input), else 1; the fields
// that the input did not reach keep their values. It panics when e is nil.
func GetExpressionV1(e *Expression) int {
	if e == nil {
		panic("plorn: GetExpressionV1 needs an Expression to fill, not nil")
	}
	mustLoad()
	before := C.Expression{op: C.char(e.Op), num1: C.int(e.Num1),
		den1: C.int(e.Den1), num2: C.int(e.Num2), den2: C.int(e.Den2)}
	r := C.plorn_getExpressionV1(before, flag())
	*e = expressionOf(r.fields)
	return int(r.status)
}

// GetExpressionV2 reads an operator and two fractions and returns them.
func GetExpressionV2() Expression {
	mustLoad()
	return expressionOf(C.plorn_getExpressionV2(flag()))
}

func expressionOf(r C.Expression) Expression {
	return Expression{Op: byte(r.op), Num1: int32(r.num1), Den1: int32(r.den1),
		Num2: int32(r.num2), Den2: int32(r.den2)}
}

// CompIntInc returns -1, 0 or 1 as a is less than, equal to or greater
// than b.
func CompIntInc(a, b int32) int {
	mustLoad()
	return int(C.plorn_compIntInc(C.int(a), C.int(b)))
}

// CompIntDec returns the negation of CompIntInc.
func CompIntDec(a, b int32) int {
	mustLoad()
	return int(C.plorn_compIntDec(C.int(a), C.int(b)))
}

// Compare4Inc compares the bytes of a and b as strcmp does: negative, zero
// or positive. It panics when a or b holds a NUL byte.
func Compare4Inc(a, b string) int {
	mustLoad()
	return int(C.plorn_compare4inc(cString(a, "Compare4Inc string"), cString(b, "Compare4Inc string")))
}

// Compare4Dec returns the negation of Compare4Inc.
func Compare4Dec(a, b string) int {
	mustLoad()
	return int(C.plorn_compare4dec(cString(a, "Compare4Dec string"), cString(b, "Compare4Dec string")))
}

// SortIntArrayInc sorts values ascending, in place. It panics when values
// has more elements than a C int counts.
func SortIntArrayInc(values []int32) {
	count := cInt(len(values), "SortIntArrayInc length")
	mustLoad()
	if count > 0 {
		C.plorn_raw_sortIntArrayInc((*C.int)(unsafe.Pointer(&values[0])), count)
	}
}

// SortIntArrayDec sorts values descending, in place, as SortIntArrayInc.
func SortIntArrayDec(values []int32) {
	count := cInt(len(values), "SortIntArrayDec length")
	mustLoad()
	if count > 0 {
		C.plorn_raw_sortIntArrayDec((*C.int)(unsafe.Pointer(&values[0])), count)
	}
}

// tableShape checks that table is whole rows of width bytes, each holding
// a NUL (the C comparison reads a row up to its NUL), and returns the
// first byte, the count and the width as C has them.
func tableShape(table []byte, width int, what string) (*C.char, C.int, C.int) {
	if width < 1 {
		panic(fmt.Sprintf("plorn: %s width %d is not positive", what, width))
	}
	cwidth := cInt(width, what+" width")
	if len(table)%width != 0 {
		panic(fmt.Sprintf("plorn: %s table of %d bytes is not whole rows of %d",
			what, len(table), width))
	}
	count := cInt(len(table)/width, what+" row count")
	for i := 0; i < len(table); i += width {
		if bytes.IndexByte(table[i:i+width], 0) < 0 {
			panic(fmt.Sprintf("plorn: %s row %d holds no NUL", what, i/width))
		}
	}
	first := (*C.char)(unsafe.Pointer(&spare))
	if len(table) > 0 {
		first = (*C.char)(unsafe.Pointer(&table[0]))
	}
	return first, count, cwidth
}

// SortStringArrayInc sorts a table of rows of width bytes, each holding a
// NUL-terminated string (see Table), ascending, then prints
// "incremental_sort completed". It panics unless width is positive and
// table is whole rows, each holding a NUL.
func SortStringArrayInc(table []byte, width int) {
	first, count, cwidth := tableShape(table, width, "SortStringArrayInc")
	mustLoad()
	C.plorn_sortStringArrayInc(first, count, cwidth, flag())
}

// SortStringArrayDec sorts as SortStringArrayInc, descending, and prints
// "decremental_sort completed ".
func SortStringArrayDec(table []byte, width int) {
	first, count, cwidth := tableShape(table, width, "SortStringArrayDec")
	mustLoad()
	C.plorn_sortStringArrayDec(first, count, cwidth, flag())
}

// Table lays rows out as the string sorts expect: width bytes each, NUL
// padded. It panics when width is not positive, a row does not fit with
// its NUL or holds a NUL byte, or len(rows)*width is more than an int
// holds.
func Table(rows []string, width int) []byte {
	if width < 1 {
		panic(fmt.Sprintf("plorn: Table width %d is not positive", width))
	}
	if len(rows) > math.MaxInt/width {
		panic(fmt.Sprintf("plorn: a table of %d rows of %d bytes is larger than memory",
			len(rows), width))
	}
	for _, row := range rows {
		if len(row) >= width {
			panic(fmt.Sprintf("plorn: row %q does not fit a width of %d with its NUL",
				row, width))
		}
		cString(row, "Table row")
	}
	table := make([]byte, len(rows)*width)
	for i, row := range rows {
		copy(table[i*width:], row)
	}
	return table
}

// Rows returns the strings of a table of rows of width bytes, each up to
// its first NUL.
func Rows(table []byte, width int) []string {
	if width < 1 {
		panic(fmt.Sprintf("plorn: Rows width %d is not positive", width))
	}
	rows := make([]string, 0, len(table)/width)
	for i := 0; i+width <= len(table); i += width {
		rows = append(rows, cText(table[i:i+width]))
	}
	return rows
}

// cText returns the bytes of b up to its first NUL.
func cText(b []byte) string {
	if end := bytes.IndexByte(b, 0); end >= 0 {
		b = b[:end]
	}
	return string(b)
}

// RawFunctions holds every function of libplorn as the C contract
// states them: Go types of the same size for the C types, pointers where
// C takes pointers. Nothing is checked, nothing is flushed, and the module
// must have been loaded (see Load): a buffer too short or a nil pointer is
// an overrun or a crash, as in C. Prompts must end with a NUL byte.
type RawFunctions struct{}

// Raw reaches the C functions themselves, for callers that manage buffers
// themselves and for measuring what the checked functions add.
var Raw RawFunctions

func (RawFunctions) GetInt(prompt *byte) int32 {
	return int32(C.plorn_raw_getInt((*C.char)(unsafe.Pointer(prompt))))
}

func (RawFunctions) GetFloat(prompt *byte) float32 {
	return float32(C.plorn_raw_getFloat((*C.char)(unsafe.Pointer(prompt))))
}

func (RawFunctions) GetChar(prompt *byte) byte {
	return byte(C.plorn_raw_getChar((*C.char)(unsafe.Pointer(prompt))))
}

func (RawFunctions) GetStringV1(prompt *byte, buffer *byte) {
	C.plorn_raw_getStringV1((*C.char)(unsafe.Pointer(prompt)),
		(*C.char)(unsafe.Pointer(buffer)))
}

func (RawFunctions) GetStringV2(prompt *byte, buffer *byte, size int32) {
	C.plorn_raw_getStringV2((*C.char)(unsafe.Pointer(prompt)),
		(*C.char)(unsafe.Pointer(buffer)), C.int(size))
}

func (RawFunctions) GetArrayOfInts(values *int32, max int32) int32 {
	return int32(C.plorn_raw_getArrayOfInts((*C.int)(unsafe.Pointer(values)), C.int(max)))
}

func (RawFunctions) GetExpressionV1(op *byte, num1, den1, num2, den2 *int32) int32 {
	return int32(C.plorn_raw_getExpressionV1((*C.char)(unsafe.Pointer(op)),
		(*C.int)(unsafe.Pointer(num1)), (*C.int)(unsafe.Pointer(den1)),
		(*C.int)(unsafe.Pointer(num2)), (*C.int)(unsafe.Pointer(den2))))
}

func (RawFunctions) GetExpressionV2() Expression {
	return expressionOf(C.plorn_raw_getExpressionV2())
}

func (RawFunctions) CompIntInc(a, b unsafe.Pointer) int32 {
	return int32(C.plorn_raw_compIntInc(a, b))
}

func (RawFunctions) CompIntDec(a, b unsafe.Pointer) int32 {
	return int32(C.plorn_raw_compIntDec(a, b))
}

func (RawFunctions) Compare4Inc(a, b unsafe.Pointer) int32 {
	return int32(C.plorn_raw_compare4inc(a, b))
}

func (RawFunctions) Compare4Dec(a, b unsafe.Pointer) int32 {
	return int32(C.plorn_raw_compare4dec(a, b))
}

func (RawFunctions) SortIntArrayInc(values *int32, count int32) {
	C.plorn_raw_sortIntArrayInc((*C.int)(unsafe.Pointer(values)), C.int(count))
}

func (RawFunctions) SortIntArrayDec(values *int32, count int32) {
	C.plorn_raw_sortIntArrayDec((*C.int)(unsafe.Pointer(values)), C.int(count))
}

func (RawFunctions) SortStringArrayInc(table *byte, count, width int32) {
	C.plorn_raw_sortStringArrayInc((*C.char)(unsafe.Pointer(table)), C.int(count), C.int(width))
}

func (RawFunctions) SortStringArrayDec(table *byte, count, width int32) {
	C.plorn_raw_sortStringArrayDec((*C.char)(unsafe.Pointer(table)), C.int(count), C.int(width))
}
