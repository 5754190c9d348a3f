#!/usr/bin/python3
"""Turns the benchmark drivers' result lines into ratios, tables and a plot.

  report.py resolve RESULTS CALLGRIND_DIR
      replaces each "@K" value of RESULTS by the instruction count of the
      K-th callgrind dump in CALLGRIND_DIR (one process's dumps), and each
      "@K/N" by that count divided by N
  report.py summary OUT_DIR RESULTS...
      prints the tables and the pass or fail line of every limit, writes
      OUT_DIR/results.md and OUT_DIR/results.png (with gnuplot, when it is
      installed); exits with 1 when a limit fails

The format of RESULTS is described in bench/README.md.
"""

import collections
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

Measure = collections.namedtuple(
    "Measure", "platform family item side channel round unit value")
Limit = collections.namedtuple("Limit", "family numerator denominator unit ratio")


def read_results(paths):
    measures, limits, notes = [], {}, []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                fields = line.rstrip("\n").split("\t")
                if not line.strip() or line.startswith("#"):
                    continue
                if fields[0] == "measure" and len(fields) == 9:
                    if fields[8].startswith("@"):
                        sys.exit(f"{path}:{number}: an unresolved dump {fields[8]}")
                    measures.append(Measure(*fields[1:7], fields[7], float(fields[8])))
                elif fields[0] == "note" and len(fields) == 3:
                    notes.append((path, fields[1], fields[2]))
                elif fields[0] == "limit" and len(fields) == 6:
                    limit = Limit(*fields[1:5], float(fields[5]))
                    limits[(limit.family, limit.numerator, limit.denominator,
                            limit.unit)] = limit
                else:
                    sys.exit(f"{path}:{number}: not a result line: {line!r}")
    return measures, limits, notes


def resolve(results, directory):
    """Puts the counts of the numbered dumps in place of their "@K"."""
    dumps = collections.defaultdict(dict)
    for name in os.listdir(directory):
        match = re.fullmatch(r"cg\.(\d+)\.(\d+)", name)
        if not match:
            continue
        with open(os.path.join(directory, name), encoding="utf-8") as f:
            text = f.read()
        if "desc: Trigger: Client Request" not in text:
            continue
        summary = re.search(r"^summary: (\d+)$", text, re.M)
        if not summary:
            sys.exit(f"{name}: no instruction count")
        dumps[match.group(1)][int(match.group(2))] = summary.group(1)
    if len(dumps) != 1:
        sys.exit(f"{directory}: dumps of {len(dumps)} processes, not of one")
    (counts,) = dumps.values()
    with open(results, encoding="utf-8") as f:
        lines = f.readlines()
    used = 0
    for i, line in enumerate(lines):
        fields = line.rstrip("\n").split("\t")
        if fields[0] == "measure" and fields[-1].startswith("@"):
            # "@K", or "@K/N": the K-th dump's count divided by N, the
            # calls of the region (a binding's measure is per call).
            k, _, calls = fields[-1][1:].partition("/")
            k = int(k)
            if k not in counts:
                sys.exit(f"{results}: no dump {k} in {directory}")
            fields[-1] = (f"{int(counts[k]) / int(calls):.3f}" if calls
                          else counts[k])
            lines[i] = "\t".join(fields) + "\n"
            used += 1
    if used != len(counts):
        sys.exit(f"{results}: {used} measures for {len(counts)} dumps")
    with open(results, "w", encoding="utf-8") as f:
        f.writelines(lines)


def sort_key(item):
    """Orders cases by their words, numbers by value."""
    return tuple((0, int(w), "") if w.isdigit() else (1, 0, w)
                 for w in item.split())


FAMILY_ORDER = ["sortIntArrayInc", "sortIntArrayDec", "sortStringArrayInc",
                "sortStringArrayDec", "getInt", "getArrayOfInts", "getFloat",
                "getStringV2", "getExpressionV1"]


def family_key(family):
    return (FAMILY_ORDER.index(family) if family in FAMILY_ORDER
            else len(FAMILY_ORDER), family)


class Row:
    """One case on one platform and channel in one unit: its sides' values
    by round, and the ratios of the sides against the denominator."""

    def __init__(self, key):
        self.unit, self.family, self.item, self.channel, self.platform = key
        self.sides = collections.defaultdict(dict)

    def ratio(self, numerator, denominator):
        """Median, min and max over the rounds of numerator/denominator,
        each round's ratio taken from the same round of both."""
        a, b = self.sides.get(numerator, {}), self.sides.get(denominator, {})
        ratios = [a[r] / b[r] for r in a if r in b and b[r] > 0]
        if not ratios:
            return None
        return statistics.median(ratios), min(ratios), max(ratios)

    def median(self, side):
        values = list(self.sides.get(side, {}).values())
        return statistics.median(values) if values else None


def build_rows(measures):
    rows = {}
    for m in measures:
        key = (m.unit, m.family, m.item, m.channel, m.platform)
        rows.setdefault(key, Row(key)).sides[m.side][m.round] = m.value
    return sorted(rows.values(), key=lambda r: (
        r.unit != "Ir", family_key(r.family), r.channel, sort_key(r.item),
        r.platform))


def denominator_of(family, limits):
    for (fam, numerator, denominator, _), _limit in limits.items():
        if fam == family:
            return numerator, denominator
    return "library", "bare"


def magnitude(value, unit):
    if unit == "ns":
        for scale, suffix in ((1e9, " s"), (1e6, " ms"), (1e3, " µs")):
            if value >= scale:
                return f"{value / scale:.3g}{suffix}"
        return f"{value:.0f} ns"
    for scale, suffix in ((1e9, "G"), (1e6, "M"), (1e3, "k")):
        if value >= scale:
            return f"{value / scale:.4g}{suffix}"
    return f"{value:.0f}"


def format_ratio(ratio):
    if ratio is None:
        return ""
    median, low, high = ratio
    return f"{median:.4f} ({low:.4f}–{high:.4f})"


UNIT_TITLES = {"Ir": "instructions (callgrind)", "ns": "time"}


def tables(rows, limits):
    """The Markdown tables, one per unit."""
    out = []
    for unit in sorted({r.unit for r in rows}, key=lambda u: u != "Ir"):
        unit_rows = [r for r in rows if r.unit == unit]
        others = sorted({s for r in unit_rows for s in r.sides}
                        - {"library", "bare"})
        out.append(f"### library / bare, {UNIT_TITLES.get(unit, unit)}\n")
        header = ["export", "case", "input", "platform", "bare (median)",
                  "library / bare: median (min–max)"]
        header += [f"{side} / bare" for side in others]
        out.append("| " + " | ".join(header) + " |")
        out.append("|" + "---|" * len(header))
        for r in unit_rows:
            numerator, denominator = denominator_of(r.family, limits)
            ratio = r.ratio(numerator, denominator)
            bare = r.median(denominator)
            cells = [f"`{r.family}`", r.item,
                     r.channel if not r.family.startswith("sort") else "",
                     r.platform, magnitude(bare, unit) if bare else "",
                     format_ratio(ratio)]
            for side in others:
                other = r.ratio(side, denominator)
                cells.append(f"{other[0]:.3f}" if other else "")
            out.append("| " + " | ".join(cells) + " |")
        out.append("")
    return "\n".join(out)


def limit_text(by_unit):
    """A family's limits, by unit: one number where they are the same."""
    if len(set(by_unit.values())) == 1 and len(by_unit) > 1:
        return f"{next(iter(by_unit.values())):g}"
    return ", ".join(f"{ratio:g} in {'time' if unit == 'ns' else 'instructions'}"
                     for unit, ratio in sorted(by_unit.items()))


def overview(rows, limits):
    """One line per family (or binding's function) and platform: in each
    unit, the range of the cases' median ratios, marked where one is over
    its limit; the limit; std::sort beside the sorts (the README's short
    table)."""
    groups = collections.defaultdict(lambda: collections.defaultdict(list))
    for r in rows:
        numerator, denominator = denominator_of(r.family, limits)
        ratio = r.ratio(numerator, denominator)
        if ratio:
            other = r.ratio("std::sort", denominator)
            groups[(family_key(r.family), r.family, r.platform)][r.unit].append(
                (ratio[0], other[0] if other else None))
    units = sorted({r.unit for r in rows}, key=lambda u: u != "Ir")

    def span(values, digits):
        if not values:
            return ""
        low, high = min(values), max(values)
        return (f"{low:.{digits}f}" if f"{low:.{digits}f}" == f"{high:.{digits}f}"
                else f"{low:.{digits}f} to {high:.{digits}f}")

    header = ["export or binding", "platform", "ratio"]
    header += [UNIT_TITLES.get(u, u) for u in units] + ["limit"]
    header += [f"std::sort / bare, {UNIT_TITLES.get(u, u)}" for u in units]
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for (_, family, platform), by_unit in sorted(groups.items()):
        numerator, denominator = denominator_of(family, limits)
        mine = {unit: limit.ratio for (fam, _, _, unit), limit in limits.items()
                if fam == family}
        cells = [f"`{family}`", platform, f"{numerator} / {denominator}"]
        for u in units:
            medians = [m for m, _ in by_unit.get(u, [])]
            cell = span(medians, 4)
            if u in mine and medians and max(medians) > mine[u]:
                cell += " (over)"
            cells.append(cell)
        cells.append(limit_text(mine))
        cells += [span([o for _, o in by_unit.get(u, []) if o is not None], 2)
                  for u in units]
        out.append("| " + " | ".join(cells) + " |")
    return "\n".join(out) + "\n"


def verdicts(rows, limits):
    """A PASS or FAIL line per case and limit, and the counts of those
    that pass, that fail in time and that fail in instructions."""
    lines, counts = [], collections.Counter()
    for r in rows:
        for (family, numerator, denominator, unit), limit in limits.items():
            if family != r.family or unit != r.unit:
                continue
            ratio = r.ratio(numerator, denominator)
            if ratio is None:
                continue
            ok = ratio[0] <= limit.ratio
            # Time varies with the machine's load: a limit in time is
            # shown and counted, and only one in instructions fails the run.
            counts["pass" if ok else "fail " + unit] += 1
            where = r.platform + ("" if family.startswith("sort")
                                  else f", {r.channel}")
            lines.append(f"{'PASS' if ok else 'FAIL'} {family} {r.item} "
                         f"({where}): {numerator}/{denominator} "
                         f"{ratio[0]:.4f} {'<=' if ok else '>'} "
                         f"{limit.ratio:g} in {unit}"
                         + ("" if unit == "Ir" else " (time: not enforced)"))
    return lines, counts


def verdict_line(counts):
    """The run's verdict: every limit checked, counted by its outcome."""
    total = sum(counts.values())
    text = (f"{total} limits checked: {counts['pass']} pass, "
            f"{counts['fail ns']} fail in time (not enforced), "
            f"{counts['fail Ir']} fail in instructions")
    if counts["fail Ir"]:
        text += ": FAIL"
    return text


PANELS = [
    ("sorts of ints", lambda r: r.family.startswith("sortInt")),
    ("sorts of string tables", lambda r: r.family.startswith("sortString")),
    ("readers", lambda r: r.family.startswith("get")),
    ("bindings: friendly / raw, per call", lambda r: is_binding(r)),
]


def powers(text):
    """A case's name for a label: 100000 as 10^5 (gnuplot's enhanced
    text), x as ×."""
    words = []
    for word in text.split():
        if re.fullmatch(r"10*", word) and len(word) > 2:
            word = f"10^{{{len(word) - 1}}}"
        words.append("×" if word == "x" else word)
    return " ".join(words)


def panel(title, unit, mine, limits, work, number):
    """The gnuplot commands of one panel: each case's median ratio, its
    min to max over the rounds as a bar, one colour per series; 1.0 and the
    limits as lines; the y range made for the medians and the limits, not
    for the outliers (a bar is cut at the panel's edge)."""
    binding = is_binding(mine[0][0])

    def case(r):
        if binding:
            return r.family
        if r.family.startswith("sort"):
            return r.item
        return f"{r.family} {r.item}"

    def series(r):
        if binding:
            return "friendly / raw"
        if r.family.startswith("sort"):
            return ("ascending" if r.family.endswith("Inc") else "descending") + ", " + r.platform
        return f"{r.platform}, {r.channel}"

    cases = sorted({case(r) for r, _ in mine}, key=sort_key)
    index = {c: i for i, c in enumerate(cases)}
    names = sorted({series(r) for r, _ in mine})
    lines = {limit.ratio for (family, _, _, lunit), limit in limits.items()
             if lunit == ("Ir" if not binding else unit)
             and any(r.family == family for r, _ in mine)}
    medians = [ratio[0] for _, ratio in mine]
    low = min(medians + [1.0])
    high = max(medians + [1.0] + list(lines))
    pad = max(0.2 * (high - low), 0.005)
    labels = ", ".join(f'"{powers(c)}" {i}' for c, i in index.items())
    which = "instructions" if unit == "Ir" else "time"
    commands = [f'set title "{title}, {which}" font ",11"',
                "set ylabel '" + ("friendly / raw" if binding else "library / bare") + "'",
                f"set xtics ({labels})", f"set xrange [-0.7:{len(cases) - 0.3}]",
                f"set yrange [{low - pad}:{high + pad}]"]
    plots = ["1 with lines lc rgb '#555555' lw 1 notitle"]
    if binding:
        data = os.path.join(work, f"limits-{number}.dat")
        with open(data, "w", encoding="utf-8") as f:
            for r, _ in mine:
                limit = limits.get((r.family, "friendly", "raw", unit))
                if limit:
                    f.write(f"{index[case(r)] - 0.4} {limit.ratio} 0.8 0\n")
        plots.append(f"'{data}' using 1:2:3:4 with vectors nohead ls 9 "
                     "title 'limit'")
    else:
        for ratio in sorted(lines):
            text = f"limit {ratio:g}" + (" (in instructions)"
                                         if unit != "Ir" else "")
            plots.append(f"{ratio} with lines ls 9 title '{text}'")
    for n, name in enumerate(names):
        data = os.path.join(work, f"panel-{number}-{n}.dat")
        with open(data, "w", encoding="utf-8") as f:
            for r, (median, low_, high_) in mine:
                if series(r) == name:
                    # Spread the series a little around each case.
                    x = index[case(r)] + (n - (len(names) - 1) / 2) * 0.15
                    f.write(f"{x} {median} {low_} {high_}\n")
        plots.append(f"'{data}' using 1:2:3:4 with yerrorbars ls {n + 1} "
                     f"title '{name}'")
    return commands + ["plot " + ", ".join(plots)]


def plot(rows, limits, png, work):
    """Per unit, one panel for each group of families (PANELS) and one for
    the bindings: the ratio of the table (library / bare, friendly / raw),
    with 1.0 and the limits drawn."""
    gnuplot = shutil.which("gnuplot")
    if gnuplot is None:
        print("report: gnuplot is not installed, so no plot was drawn",
              file=sys.stderr)
        return False
    units = sorted({r.unit for r in rows}, key=lambda u: u != "Ir")
    panels = []
    for unit in units:
        for title, member in PANELS:
            mine = []
            for r in rows:
                if r.unit == unit and member(r):
                    numerator, denominator = denominator_of(r.family, limits)
                    ratio = r.ratio(numerator, denominator)
                    if ratio:
                        mine.append((r, ratio))
            if mine:
                panels.append((title, unit, mine))
    if not panels:
        return False
    height = (len(panels) + 1) // 2
    script = [f"set terminal pngcairo enhanced size 1800,{470 * height} "
              "font 'sans,9'",
              f"set output '{png}'",
              f"set multiplot layout {height},2 title "
              "\"libplorn's benchmark: the median ratio over the rounds; "
              "bar: from the lowest round's to the highest's (cut at the "
              "panel's edge)\" font ',12'",
              "set grid ytics", "set key above horizontal maxrows 2 samplen 2",
              "set xtics rotate by 40 right nomirror", "set ytics nomirror",
              "set bmargin 8", "set lmargin 11", "set tmargin 5",
              "set style line 9 lc rgb '#cc0000' dt 2 lw 2"]
    colours = ["#1f77b4", "#ff7f0e", "#2ca02c", "#9467bd"]
    for n, colour in enumerate(colours):
        script.append(f"set style line {n + 1} lc rgb '{colour}' pt 7 ps 0.7 lw 1.2")
    for number, (title, unit, mine) in enumerate(panels):
        script += panel(title, unit, mine, limits, work, number)
    script.append("unset multiplot")
    script_path = os.path.join(work, "plot.gp")
    with open(script_path, "w", encoding="utf-8") as f:
        f.write("\n".join(script) + "\n")
    subprocess.run([gnuplot, script_path], check=True)
    return True


def is_binding(row):
    """A binding's row: its sides are friendly, raw and c (and others)."""
    return "friendly" in row.sides


def binding_table(rows, limits):
    """One line per language, function and unit: per call, the raw call's
    median and each other side against it."""
    if not rows:
        return ""
    others = sorted({s for r in rows for s in r.sides} - {"friendly", "raw"})
    header = ["binding", "function", "case", "unit", "raw (median per call)",
              "friendly / raw: median (min–max)", "limit"]
    header += [f"{side} / raw" for side in others]
    out = ["### The bindings: friendly / raw, per call\n",
           "| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for r in sorted(rows, key=lambda r: (r.unit != "Ir", r.family)):
        language, _, function = r.family.partition(" ")
        ratio = r.ratio("friendly", "raw")
        raw = r.median("raw")
        limit = limits.get((r.family, "friendly", "raw", r.unit))
        cells = [language, f"`{function}`", r.item, UNIT_TITLES.get(r.unit, r.unit),
                 magnitude(raw, r.unit) if raw else "", format_ratio(ratio),
                 f"{limit.ratio:g}" if limit else ""]
        for side in others:
            other = r.ratio(side, "raw")
            cells.append(f"{other[0]:.3f}" if other else "")
        out.append("| " + " | ".join(cells) + " |")
    return "\n".join(out) + "\n"


def runs(notes):
    """What ran where, from each results file's note lines."""
    if not notes:
        return ""
    out = ["### The runs\n"]
    for path in dict.fromkeys(p for p, _, _ in notes):
        mine = [(key, text) for p, key, text in notes if p == path]
        out += [f"- {key}: " + (f"`{text}`" if key == "run" else text)
                for key, text in mine]
        out.append("")
    return "\n".join(out) + "\n"


def summary(out_dir, paths):
    measures, limits, notes = read_results(paths)
    if not measures:
        sys.exit("report: no measures")
    all_rows = build_rows(measures)
    rows = [r for r in all_rows if not is_binding(r)]
    bindings = binding_table([r for r in all_rows if is_binding(r)], limits)
    text = tables(rows, limits) if rows else ""
    text += ("\n" if text else "") + bindings
    lines, counts = verdicts(all_rows, limits)
    os.makedirs(out_dir, exist_ok=True)
    png = os.path.join(out_dir, "results.png")
    with tempfile.TemporaryDirectory() as work:
        drew = plot(all_rows, limits, png, work)
    checks = "\n".join(lines) if lines else (
        "The limits are in instruction counts: run with --instructions "
        "to check them.")
    verdict = f"report: {verdict_line(counts)}" if lines else ""
    markdown = (runs(notes) + "### Overview\n\n" + overview(all_rows, limits)
                + "\n" + text + "\n### Limits\n\n```\n" + checks
                + ("\n\n" + verdict if verdict else "") + "\n```\n")
    with open(os.path.join(out_dir, "results.md"), "w", encoding="utf-8") as f:
        f.write(markdown)
    print(text)
    print(checks)
    print(f"\nreport: wrote {os.path.join(out_dir, 'results.md')}"
          + (f" and {png}" if drew else ""))
    if verdict:
        print(verdict)
    return 1 if counts["fail Ir"] else 0


def main(argv):
    if len(argv) == 4 and argv[1] == "resolve":
        resolve(argv[2], argv[3])
        return 0
    if len(argv) >= 4 and argv[1] == "summary":
        return summary(argv[2], argv[3:])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
