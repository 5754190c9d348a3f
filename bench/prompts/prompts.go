// N prompts through plorn.GetInt: bench/prompts/run. With "quiet", as a
// program that reads many values does: no flush after each call.
package main

import (
	"os"
	"strconv"

	"plorn"
)

func main() {
	n := 1000
	if len(os.Args) > 1 {
		n, _ = strconv.Atoi(os.Args[1])
	}
	if len(os.Args) > 2 && os.Args[2] == "quiet" {
		plorn.SetFlushAfterCalls(false)
	}
	total := 0
	for i := 0; i < n; i++ {
		total += int(plorn.GetInt("> "))
	}
	plorn.Flush()
	if total == 0 {
		os.Exit(1)
	}
}
