// The session host: calls each of libplorn's functions once, in a
// fixed order, and prints what each returned. The plorn package flushes
// C's standard output after each call, so the program's own lines (through
// the unbuffered os.Stdout) follow the library's in order.
package main

import (
	"fmt"
	"os"
	"strings"

	"plorn"
)

func sign(value int) string {
	switch {
	case value < 0:
		return "<"
	case value > 0:
		return ">"
	}
	return "="
}

func main() {
	if err := plorn.Load(""); err != nil {
		fmt.Fprintln(os.Stderr, err)
		os.Exit(1)
	}

	values := make([]int32, 5)
	count := plorn.GetArrayOfInts(values)
	if count < 0 {
		count = 0
	}
	plorn.SortIntArrayInc(values[:count])
	plorn.SortIntArrayDec(values[:count])
	fmt.Print("sorted:")
	for _, v := range values[:count] {
		fmt.Print(" ", v)
	}
	fmt.Println()

	e := plorn.GetExpressionV2()
	fmt.Printf("expression: %c %d/%d %d/%d\n", e.Op, e.Num1, e.Den1, e.Num2, e.Den2)

	var e1 plorn.Expression
	status := plorn.GetExpressionV1(&e1)
	fmt.Printf("expression1: %d %c %d/%d %d/%d\n", status, e1.Op, e1.Num1, e1.Den1, e1.Num2, e1.Den2)

	fmt.Printf("name: [%s]\n", plorn.GetStringV2("Name: ", 12))
	fmt.Printf("word: [%s]\n", plorn.GetStringV1("Word: "))
	fmt.Printf("ratio: %.2f\n", plorn.GetFloat("Ratio: "))
	fmt.Printf("number: %d\n", plorn.GetInt("Number: "))
	fmt.Printf("char: %c\n", plorn.GetChar("Continue? "))

	const width = 8
	table := plorn.Table([]string{"pear", "apple", "fig", "banana"}, width)
	plorn.SortStringArrayInc(table, width)
	fmt.Println("rows: " + strings.Join(plorn.Rows(table, width), " "))
	plorn.SortStringArrayDec(table, width)
	fmt.Println("rows: " + strings.Join(plorn.Rows(table, width), " "))

	fmt.Println("compare:", sign(plorn.CompIntInc(1, 2)), sign(plorn.CompIntDec(1, 2)),
		sign(plorn.Compare4Inc("apple", "apricot")), sign(plorn.Compare4Dec("apple", "apricot")))

	fmt.Printf("quit: %d\n", plorn.GetExpressionV1(&e1))
	plorn.Flush()
}
