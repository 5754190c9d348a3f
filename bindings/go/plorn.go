// Package plorn calls libplorn, a C library of console input and sorting
// helpers, through cgo. Each function here is one of the library's exports,
// under its C name with a capital first letter; include/plorn.h documents
// what each reads, discards and leaves pending.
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
// output, which is buffered, and os.Exit does not flush it. Every function
// here flushes C's standard output before it returns, so prompts and the
// library's lines are out before the program prints its own (os.Stdout
// itself is unbuffered). Call Flush after any other C code that prints.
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

// cgo calls C functions, not function pointers: one caller for each.
static int plorn_getInt(const char *prompt) { return plorn.getInt(prompt); }
static float plorn_getFloat(const char *prompt) { return plorn.getFloat(prompt); }
static char plorn_getChar(const char *prompt) { return plorn.getChar(prompt); }
static void plorn_getStringV1(const char *prompt, char *buffer) {
	plorn.getStringV1(prompt, buffer);
}
static void plorn_getStringV2(const char *prompt, char *buffer, int size) {
	plorn.getStringV2(prompt, buffer, size);
}
static int plorn_getArrayOfInts(int *values, int max) {
	return plorn.getArrayOfInts(values, max);
}
static int plorn_getExpressionV1(char *op, int *num1, int *den1, int *num2,
                                 int *den2) {
	return plorn.getExpressionV1(op, num1, den1, num2, den2);
}
static Expression plorn_getExpressionV2(void) { return plorn.getExpressionV2(); }
static int plorn_compIntInc(const void *a, const void *b) { return plorn.compIntInc(a, b); }
static int plorn_compIntDec(const void *a, const void *b) { return plorn.compIntDec(a, b); }
static int plorn_compare4inc(const void *a, const void *b) { return plorn.compare4inc(a, b); }
static int plorn_compare4dec(const void *a, const void *b) { return plorn.compare4dec(a, b); }
static void plorn_sortIntArrayInc(int *values, int count) { plorn.sortIntArrayInc(values, count); }
static void plorn_sortIntArrayDec(int *values, int count) { plorn.sortIntArrayDec(values, count); }
static void plorn_sortStringArrayInc(char *table, int count, int width) {
	plorn.sortStringArrayInc(table, count, width);
}
static void plorn_sortStringArrayDec(char *table, int count, int width) {
	plorn.sortStringArrayDec(table, count, width);
}

// The library's standard output is this C runtime's: on Windows both are
// msvcrt.dll's.
static void plorn_flush(void) { fflush(stdout); }
*/
import "C"

import (
	"bytes"
	"errors"
	"os"
	"runtime"
	"sync"
	"unsafe"
)

// WordCapacity is the size of the buffer GetStringV1 reads into: a word
// longer than WordCapacity-1 bytes is cut there.
const WordCapacity = C.PLORN_WORD_CAPACITY

// Expression is what GetExpressionV2 returns, and what GetExpressionV1
// fills: the operator byte ('q' or 'Q' asks to stop; 0xFF, -1 narrowed to a
// char, at end of input) and two fractions.
type Expression struct {
	Op         byte
	Num1, Den1 int32
	Num2, Den2 int32
}

var (
	loadOnce  sync.Once
	loadError error
)

// Load loads the module now; the other functions do it on first use and
// panic with this error when it fails. An empty path means PLORN_LIBRARY,
// else the standard name. Only the first call has an effect.
func Load(path string) error {
	loadOnce.Do(func() {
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
				return
			}
			loadError = errors.New("libplorn: " + C.GoString(failure))
		}
	})
	return loadError
}

func mustLoad() {
	if err := Load(""); err != nil {
		panic(err)
	}
}

// Flush writes out what the C runtime's standard output holds.
func Flush() { C.plorn_flush() }

// cString returns s as a C string, to be freed by the caller.
func cString(s string) *C.char { return C.CString(s) }

// GetInt prints prompt and reads an int; 0 when nothing converts.
func GetInt(prompt string) int32 {
	mustLoad()
	p := cString(prompt)
	defer C.free(unsafe.Pointer(p))
	defer C.plorn_flush()
	return int32(C.plorn_getInt(p))
}

// GetFloat prints prompt and reads a float; 0 when nothing converts.
func GetFloat(prompt string) float32 {
	mustLoad()
	p := cString(prompt)
	defer C.free(unsafe.Pointer(p))
	defer C.plorn_flush()
	return float32(C.plorn_getFloat(p))
}

// GetChar prints prompt and reads one byte (0xFF at end of input).
func GetChar(prompt string) byte {
	mustLoad()
	p := cString(prompt)
	defer C.free(unsafe.Pointer(p))
	defer C.plorn_flush()
	return byte(C.plorn_getChar(p))
}

// GetStringV1 prints prompt and reads one word of at most WordCapacity-1
// bytes; "" at end of input.
func GetStringV1(prompt string) string {
	mustLoad()
	p := cString(prompt)
	defer C.free(unsafe.Pointer(p))
	buffer := (*C.char)(C.calloc(WordCapacity, 1))
	defer C.free(unsafe.Pointer(buffer))
	C.plorn_getStringV1(p, buffer)
	C.plorn_flush()
	return C.GoString(buffer)
}

// GetStringV2 prints prompt and reads the rest of a line, keeping at most
// size-1 bytes of it, as a buffer of size bytes would.
func GetStringV2(prompt string, size int) string {
	mustLoad()
	p := cString(prompt)
	defer C.free(unsafe.Pointer(p))
	room := size
	if room < 1 {
		room = 1
	}
	buffer := (*C.char)(C.calloc(C.size_t(room), 1))
	defer C.free(unsafe.Pointer(buffer))
	C.plorn_getStringV2(p, buffer, C.int(size))
	C.plorn_flush()
	return C.GoString(buffer)
}

// GetArrayOfInts asks for a count, capped at len(values), then for that
// many ints, stored from values[0] on. Returns the count, which may be zero
// or negative (no item asked for).
func GetArrayOfInts(values []int32) int {
	mustLoad()
	var first *C.int
	if len(values) > 0 {
		first = (*C.int)(unsafe.Pointer(&values[0]))
	}
	defer C.plorn_flush()
	return int(C.plorn_getArrayOfInts(first, C.int(len(values))))
}

// GetExpressionV1 reads an operator and two fractions into e. Returns 0
// when the operator is 'q' or 'Q' (or at end of input), else 1; the fields
// that the input did not reach keep their values.
func GetExpressionV1(e *Expression) int {
	mustLoad()
	defer C.plorn_flush()
	return int(C.plorn_getExpressionV1((*C.char)(unsafe.Pointer(&e.Op)),
		(*C.int)(unsafe.Pointer(&e.Num1)), (*C.int)(unsafe.Pointer(&e.Den1)),
		(*C.int)(unsafe.Pointer(&e.Num2)), (*C.int)(unsafe.Pointer(&e.Den2))))
}

// GetExpressionV2 reads an operator and two fractions and returns them.
func GetExpressionV2() Expression {
	mustLoad()
	r := C.plorn_getExpressionV2()
	C.plorn_flush()
	return Expression{Op: byte(r.op), Num1: int32(r.num1), Den1: int32(r.den1),
		Num2: int32(r.num2), Den2: int32(r.den2)}
}

// CompIntInc returns -1, 0 or 1 as a is less than, equal to or greater
// than b; CompIntDec the negation.
func CompIntInc(a, b int32) int {
	mustLoad()
	return int(C.plorn_compIntInc(unsafe.Pointer(&a), unsafe.Pointer(&b)))
}

func CompIntDec(a, b int32) int {
	mustLoad()
	return int(C.plorn_compIntDec(unsafe.Pointer(&a), unsafe.Pointer(&b)))
}

// compareStrings hands a and b, made NUL-terminated, to compare.
func compareStrings(a, b string, compare func(a, b unsafe.Pointer) C.int) int {
	mustLoad()
	ca, cb := cString(a), cString(b)
	defer C.free(unsafe.Pointer(ca))
	defer C.free(unsafe.Pointer(cb))
	return int(compare(unsafe.Pointer(ca), unsafe.Pointer(cb)))
}

// Compare4Inc compares the bytes of a and b as strcmp does (up to a first
// NUL byte): negative, zero or positive. Compare4Dec returns the negation.
func Compare4Inc(a, b string) int {
	return compareStrings(a, b, func(a, b unsafe.Pointer) C.int { return C.plorn_compare4inc(a, b) })
}

func Compare4Dec(a, b string) int {
	return compareStrings(a, b, func(a, b unsafe.Pointer) C.int { return C.plorn_compare4dec(a, b) })
}

// SortIntArrayInc and SortIntArrayDec sort values in place.
func SortIntArrayInc(values []int32) {
	mustLoad()
	if len(values) > 0 {
		C.plorn_sortIntArrayInc((*C.int)(unsafe.Pointer(&values[0])), C.int(len(values)))
	}
}

func SortIntArrayDec(values []int32) {
	mustLoad()
	if len(values) > 0 {
		C.plorn_sortIntArrayDec((*C.int)(unsafe.Pointer(&values[0])), C.int(len(values)))
	}
}

// sortTable checks table's shape and hands its rows to sort. It panics
// unless table is whole rows of width bytes, each holding a NUL.
func sortTable(table []byte, width int, sort func(*C.char, C.int, C.int)) {
	mustLoad()
	if width < 1 || len(table)%width != 0 {
		panic("plorn: a table's length must be a multiple of its row width")
	}
	// The C comparison reads each row up to its NUL: one must be there.
	for i := 0; i < len(table); i += width {
		if bytes.IndexByte(table[i:i+width], 0) < 0 {
			panic("plorn: every row of a table must hold a NUL")
		}
	}
	var first *C.char
	if len(table) > 0 {
		first = (*C.char)(unsafe.Pointer(&table[0]))
	}
	sort(first, C.int(len(table)/width), C.int(width))
	C.plorn_flush()
}

// SortStringArrayInc sorts a table of rows of width bytes, each holding a
// NUL-terminated string (see Table), ascending, then prints
// "incremental_sort completed". SortStringArrayDec sorts descending and
// prints "decremental_sort completed ".
func SortStringArrayInc(table []byte, width int) {
	sortTable(table, width, func(t *C.char, n, w C.int) { C.plorn_sortStringArrayInc(t, n, w) })
}

func SortStringArrayDec(table []byte, width int) {
	sortTable(table, width, func(t *C.char, n, w C.int) { C.plorn_sortStringArrayDec(t, n, w) })
}

// Table lays rows out as the string sorts expect: width bytes each, NUL
// padded. It panics when a row does not fit with its NUL.
func Table(rows []string, width int) []byte {
	table := make([]byte, len(rows)*width)
	for i, row := range rows {
		if len(row) >= width {
			panic("plorn: row " + row + " does not fit the width")
		}
		copy(table[i*width:], row)
	}
	return table
}

// Rows returns the strings of a table of rows of width bytes.
func Rows(table []byte, width int) []string {
	rows := make([]string, 0, len(table)/width)
	for i := 0; i+width <= len(table); i += width {
		row := table[i : i+width]
		end := 0
		for end < len(row) && row[end] != 0 {
			end++
		}
		rows = append(rows, string(row[:end]))
	}
	return rows
}
