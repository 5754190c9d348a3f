// The Go binding's benchmark: package plorn's checked functions (friendly)
// against its Raw calls (raw) and a C loop (c), in one process, interleaved
// with the order rotated each round. See bench/README.md, "The bindings".
//
//	go-bench --out FILE --platform NAME [--instructions] --calls N
//	         --reads N --rounds N
//
// Standard input holds the getInt input; standard output takes the prompts.
package main

/*
#cgo LDFLAGS: -lplorn_bench_c
#include <stdlib.h>
#include "reference.h"
*/
import "C"

import (
	"flag"
	"fmt"
	"os"
	"time"
	"unsafe"

	"plorn"
)

var (
	left     = [16]int32{3, -5, 7, 7, 0, -1, 100, -100, 2147483647, -2147483648, 42, 8, 8, -9, 1, 0}
	right    = [16]int32{5, -5, 2, 7, 0, -2, -100, 100, -2147483648, 2147483647, 41, 9, 8, -9, 0, 1}
	order    = [16]int32{-1, 0, 1, 0, 0, 1, 1, -1, 1, -1, 1, -1, 0, 0, 1, -1}
	unsorted = [10]int32{5, -3, 9, 0, 2147483647, -2147483648, 7, 7, -1, 4}
	sorted   = [10]int32{-2147483648, -3, -1, 0, 4, 5, 7, 7, 9, 2147483647}
)

// rotation is how far the order of the sides turns in a round; the round
// before the first (-1, a warm-up) has the order of round 0.
func rotation(round int) int {
	if round < 0 {
		return 0
	}
	return round
}

func value(k int64) int32 { return int32(k%9973)*211 - 1000000 }

type side struct {
	name string
	work func(calls int64) bool // true when every result was right
}

var (
	out          *os.File
	platform     string
	instructions bool
	dumps        int
)

func fail(what string) {
	fmt.Fprintln(os.Stderr, "go-bench:", what)
	os.Exit(1)
}

// bench runs the sides of one family for rounds rounds (after one round
// that is not recorded, in time) and writes their measures, per call.
func bench(family, item string, limit float64, calls int64, rounds int, sides []side) {
	unit := "ns"
	if instructions {
		unit = "Ir"
	}
	fmt.Fprintf(out, "limit\t%s\tfriendly\traw\t%s\t%g\n", family, unit, limit)
	first := 0
	if !instructions {
		first = -1
	}
	for round := first; round < rounds; round++ {
		for i := range sides {
			s := sides[(i+rotation(round))%len(sides)]
			C.plornBenchStart()
			start := time.Now()
			ok := s.work(calls)
			elapsed := time.Since(start)
			C.plornBenchStop()
			if !ok {
				fail(family + " " + s.name + ": a wrong result")
			}
			if round < 0 {
				continue
			}
			var v string
			if instructions {
				dumps++
				v = fmt.Sprintf("@%d/%d", dumps, calls)
			} else {
				v = fmt.Sprintf("%.3f", float64(elapsed.Nanoseconds())/float64(calls))
			}
			fmt.Fprintf(out, "measure\t%s\t%s\t%s\t%s\tfile\t%d\t%s\t%s\n",
				platform, family, item, s.name, round, unit, v)
		}
	}
}

func main() {
	outPath := flag.String("out", "", "results file (appended)")
	flag.StringVar(&platform, "platform", "linux", "where it runs")
	flag.BoolVar(&instructions, "instructions", false, "under callgrind")
	calls := flag.Int64("calls", 100000, "comparisons and sorts per region")
	reads := flag.Int64("reads", 100000, "getInt calls per region")
	rounds := flag.Int("rounds", 9, "rounds")
	flag.Parse()
	var err error
	if out, err = os.OpenFile(*outPath, os.O_APPEND|os.O_CREATE|os.O_WRONLY, 0o644); err != nil {
		fail(err.Error())
	}
	defer out.Close()
	if err := plorn.Load(""); err != nil {
		fail(err.Error())
	}

	// The raw calls take their ints in C's memory, which cgo passes without
	// the checks it makes of a Go pointer: the cheapest correct raw call.
	cPairs := (*[32]int32)(C.malloc(32 * 4))
	copy(cPairs[:16], left[:])
	copy(cPairs[16:], right[:])
	cValues := (*[10]int32)(C.malloc(10 * 4))
	bench("go compIntInc", "16 pairs", 2, *calls, *rounds, []side{
		{"friendly", func(n int64) bool {
			ok := true
			for i := int64(0); i < n; i++ {
				ok = ok && int32(plorn.CompIntInc(left[i&15], right[i&15])) == order[i&15]
			}
			return ok
		}},
		{"raw", func(n int64) bool {
			ok := true
			for i := int64(0); i < n; i++ {
				ok = ok && plorn.Raw.CompIntInc(unsafe.Pointer(&cPairs[i&15]),
					unsafe.Pointer(&cPairs[16+(i&15)])) == order[i&15]
			}
			return ok
		}},
		{"c", func(n int64) bool { return C.plornBenchCompare(C.long(n)) == 0 }},
	})

	var values [10]int32
	bench("go sortIntArrayInc", "10 ints", 1.5, *calls, *rounds, []side{
		{"friendly", func(n int64) bool {
			ok := true
			for i := int64(0); i < n; i++ {
				values = unsorted
				plorn.SortIntArrayInc(values[:])
				ok = ok && values == sorted
			}
			return ok
		}},
		{"raw", func(n int64) bool {
			ok := true
			for i := int64(0); i < n; i++ {
				*cValues = unsorted
				plorn.Raw.SortIntArrayInc(&cValues[0], 10)
				ok = ok && *cValues == sorted
			}
			return ok
		}},
		{"c", func(n int64) bool { return C.plornBenchSort(C.long(n)) == 0 }},
	})

	// What a program that reads many values to a file does (the README's
	// "Output order"): no flush after each call, its own output through
	// plorn.Stdout, one flush at the end. "flushing" is the default mode,
	// for information.
	next := int64(0)
	prompt := []byte("> \x00")
	cPrompt := C.CString("> ")
	defer plorn.Flush()
	reader := func(k func() int32) func(int64) bool {
		return func(n int64) bool {
			ok := true
			for i := int64(0); i < n; i++ {
				ok = ok && k() == value(next)
				next++
			}
			return ok
		}
	}
	bench("go getInt", fmt.Sprintf("%d ints", *reads), 1.5, *reads, *rounds, []side{
		{"friendly", func(n int64) bool {
			plorn.SetFlushAfterCalls(false)
			return reader(func() int32 { return plorn.GetInt("> ") })(n)
		}},
		{"raw", reader(func() int32 { return plorn.Raw.GetInt(&prompt[0]) })},
		{"c", func(n int64) bool {
			ok := C.plornBenchGetInt(cPrompt, C.long(next), C.long(n)) == 0
			next += n
			return ok
		}},
		{"flushing", func(n int64) bool {
			plorn.SetFlushAfterCalls(true)
			return reader(func() int32 { return plorn.GetInt("> ") })(n)
		}},
	})
}
