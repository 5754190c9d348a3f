// The session host: calls every function in a fixed order and prints
// what each returned. The library prints through C's standard output and
// this program through Console, so C's buffer is flushed before every line
// printed here, and Console's after it.
using System;
using System.Linq;
using LibPlorn;

static class Session
{
    static void Say(string line)
    {
        Plorn.Flush();
        Console.Out.Write(line + "\n");
        Console.Out.Flush();
    }

    static string Sign(int value)
    {
        return value < 0 ? "<" : value > 0 ? ">" : "=";
    }

    static void Main()
    {
        int[] values = new int[5];
        int count = Math.Max(Plorn.GetArrayOfInts(values, 5), 0);
        Plorn.SortIntArrayInc(values, count);
        Plorn.SortIntArrayDec(values, count);
        Say("sorted:" + string.Concat(values.Take(count).Select(v => " " + v)));

        Expression e2 = Plorn.GetExpressionV2();
        Say(string.Format("expression: {0} {1}/{2} {3}/{4}", e2.Operator, e2.Num1, e2.Den1,
                          e2.Num2, e2.Den2));

        Expression e1 = new Expression();
        int result = Plorn.GetExpressionV1(ref e1);
        Say(string.Format("expression1: {0} {1} {2}/{3} {4}/{5}", result, e1.Operator, e1.Num1,
                          e1.Den1, e1.Num2, e1.Den2));

        Say("name: [" + Plorn.GetStringV2("Name: ", 12) + "]");
        Say("word: [" + Plorn.GetStringV1("Word: ") + "]");
        Say("ratio: " + Plorn.GetFloat("Ratio: ").ToString("F2", System.Globalization.CultureInfo.InvariantCulture));
        Say("number: " + Plorn.GetInt("Number: "));
        Say("char: " + Plorn.GetChar("Continue? "));

        string[] rows = { "pear", "apple", "fig", "banana" };
        Plorn.SortStringArrayInc(rows, 8);
        Say("rows: " + string.Join(" ", rows));
        Plorn.SortStringArrayDec(rows, 8);
        Say("rows: " + string.Join(" ", rows));

        int[] results = {
            Plorn.CompIntInc(1, 2),
            Plorn.CompIntDec(1, 2),
            Plorn.Compare4Inc("apple", "apricot"),
            Plorn.Compare4Dec("apple", "apricot"),
        };
        Say("compare:" + string.Concat(results.Select(r => " " + Sign(r))));

        Expression last = new Expression();
        Say("quit: " + Plorn.GetExpressionV1(ref last));
    }
}
