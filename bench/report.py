#!/usr/bin/env python3
"""Reads Google Benchmark JSON files and prints every benchmark beside its floor, then the goals.

A benchmark named F/args has its floor in F_Floor/args. With repetitions the median is used.
"""
import json
import sys
from collections import defaultdict

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(paths):
    """name -> {"ms": median time in ms, counters...}; real time where the benchmark asked for it."""
    runs = defaultdict(list)
    medians = {}
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            print(f"report: cannot read {path}: {e}", file=sys.stderr)
            continue
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                print(f"report: {b['name']} failed: {b.get('error_message')}", file=sys.stderr)
                continue
            name = b.get("run_name", b["name"])
            clock = "real_time" if name.endswith("/real_time") else "cpu_time"
            entry = {k: v for k, v in b.items() if isinstance(v, (int, float))}
            entry["ms"] = b[clock] * UNIT_MS[b.get("time_unit", "ns")]
            short = name.removesuffix("/real_time")
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    medians[short] = entry
            else:
                runs[short].append(entry)
    results = dict(medians)
    for name, entries in runs.items():
        if name not in results:
            entries.sort(key=lambda e: e["ms"])
            results[name] = entries[len(entries) // 2]
    return results


def split(name):
    family, _, args = name.partition("/")
    return family, args


# Benchmarks that share the floor of another family.
SHARED_FLOORS = {"ChartFirst": "Chart", "ChartNamedFirst": "ChartNamed", "AtomicWrite": "Write", "RozCheckPolish": "RozCheck",
                 "RozConflicts": "RozCheck", "RozList": "RozCheck", "RozResave": "RozCheck", "RozDiff": "RozCheck"}


def floor_of(name):
    family, args = split(name)
    family = SHARED_FLOORS.get(family, family)
    return f"{family}_Floor/{args}" if args else f"{family}_Floor"


def trains_of(args):
    """The number of trains of a benchmark's arguments: the first number, or trains:N."""
    for a in args.split("/"):
        if a.startswith("trains:"):
            return int(a.split(":")[1])
    first = args.split("/")[0]
    return int(first) if first.isdigit() else None


def growth_table(results):
    """For every family measured at several sizes: its time at each size, and for every step of
    10x more trains how much its time and its floor's time grew."""
    rows = defaultdict(dict)  # (family, other arguments) -> trains -> name
    for name in results:
        family, args = split(name)
        if "_Floor" in family:
            continue
        trains = trains_of(args)
        if trains is None:
            continue
        rest = "/".join(a for a in args.split("/") if not a.startswith("trains:") and a != str(trains))
        rows[(family, rest)][trains] = name
    lines = []
    for (family, rest), by_size in sorted(rows.items()):
        sizes = sorted(by_size)
        if len(sizes) < 2:
            continue
        cells = []
        for small, big in zip(sizes, sizes[1:]):
            a, b = results[by_size[small]]["ms"], results[by_size[big]]["ms"]
            fa, fb = results.get(floor_of(by_size[small])), results.get(floor_of(by_size[big]))
            cell = f"{b / a:.1f}x"
            if fa and fb:
                cell += f" (floor {fb['ms'] / fa['ms']:.1f}x)"
            cells.append(f"{small:>7} -> {big:<7} {cell}")
        label = family + (f" [{rest}]" if rest else "")
        lines.append(f"{label:36} " + "   ".join(cells))
    return lines


def fmt_ms(ms):
    if ms is None:
        return "-"
    return f"{ms / 1000:.2f} s" if ms >= 1000 else f"{ms:.3g} ms"


def main():
    results = load(sys.argv[1:])
    print(f"{'benchmark':44} {'time':>10} {'floor':>10} {'ratio':>7}")
    for name in sorted(results, key=lambda n: (split(n)[0], n)):
        if "_Floor" in split(name)[0]:
            continue
        r = results[name]
        floor = results.get(floor_of(name))
        ratio = f"{r['ms'] / floor['ms']:.2f}x" if floor else "-"
        extra = ""
        for key in ("held_bytes_per_train", "malloc_bytes_per_train", "peak_bytes_per_train"):
            if key in r:
                extra += f" {key}={r[key]:.0f}"
        print(f"{name:44} {fmt_ms(r['ms']):>10} {fmt_ms(floor['ms'] if floor else None):>10} {ratio:>7}{extra}")

    goals = []  # (goal, measured, met)

    def ms(name):
        return results.get(name, {}).get("ms")

    def ratio(name):
        a, b = ms(name), ms(floor_of(name))
        return a / b if a is not None and b else None

    def goal_ratio(label, name, limit):
        value = ratio(name)
        goals.append((label, f"{value:.2f}x" if value else "not measured", value is not None and value <= limit))

    def goal_time(label, name, limit_ms, strict=True):
        value = ms(name)
        met = value is not None and (value < limit_ms if strict else value <= limit_ms)
        goals.append((label, fmt_ms(value) if value is not None else "not measured", met))

    for size in (1000, 10000, 100000, 1000000):
        goal_ratio(f"reading <= 2.5x floor at {size}", f"Read/{size}", 2.5)
    for size in (1000, 10000, 100000, 1000000):
        goal_ratio(f"writing <= 2x floor at {size}", f"Write/{size}", 2)
    goal_time("CheckTimetable < 0.2 s at 100 000", "Check/100000", 200)
    goal_time("diff of two files of 100 000 trains (read + compare) < 0.5 s", "DiffFiles/100000", 500)
    goal_time("diff of two documents of 100 000 trains, edits < 0.1 s", "Diff/100000/0", 100)
    goal_time("diff of two documents of 100 000 trains, sorted < 0.1 s", "Diff/100000/1", 100)
    goal_time("CheckTimetable, 100 KB route, < 0.2 s at 100 000", "CheckLongRoute/100000", 200)
    goal_time("CheckTimetable < 1 s at 1 000 000", "Check/1000000", 1000)
    # Against a new process that reads the file (RozCheck_Floor), started the same way.
    for command in ("Check", "List", "Resave", "Conflicts"):
        goal_ratio(f"roz {command.lower()} of 1 000 trains <= 2x a process reading the file",
                   f"Roz{command}/1000", 2)
    for small, big in ((1000, 10000), (10000, 100000), (100000, 1000000)):
        a, b = ms(f"Check/{small}"), ms(f"Check/{big}")
        if a and b:
            goals.append((f"CheckTimetable growth {small} -> {big} <= 11x", f"{b / a:.1f}x", b / a <= 11))
    for family in ("StationTrackConflicts", "LineTrackConflicts", "StationTrackConflictsDense",
                   "LineTrackConflictsDense"):
        goal_time(f"{family} < 0.2 s at 100 000", f"{family}/100000", 200)
    for trains in (1000, 10000, 100000):
        live = results.get(f"LiveWarnings/{trains}/iterations:5/real_time") or results.get(f"LiveWarnings/{trains}/iterations:5")
        if live and "longest_event_ms" in live:
            goals.append((f"live warnings at {trains}: no main-thread event over 16 ms",
                          f"{live['longest_event_ms']:.1f} ms", live["longest_event_ms"] <= 16))
    # Linear: 10x from 10 000 to 100 000, n log n allowed for the sorts (12.5x); the floor's own
    # growth shows what caches and memory add on this machine.
    for family in ("Read", "Write", "Check", "CheckLongRoute", "RowTexts", "SortByRelation", "SortByTime",
                   "Search", "StationTrackConflicts", "LineTrackConflicts"):
        small, big = ms(f"{family}/10000"), ms(f"{family}/100000")
        fs, fb = ms(f"{family}_Floor/10000"), ms(f"{family}_Floor/100000")
        if small and big:
            growth = big / small
            floor_growth = fb / fs if fs and fb else None
            allowed = max(12.5, 1.25 * floor_growth) if floor_growth else 12.5
            shown = f"{growth:.1f}x" + (f" (floor {floor_growth:.1f}x)" if floor_growth else "")
            goals.append((f"{family} growth 10 000 -> 100 000 linear", shown, growth <= allowed))
    for name in sorted(n for n in results if split(n)[0] in ("Chart", "ChartFirst")):
        goal_ratio(f"{split(name)[0].lower()} {split(name)[1]} <= 1.5x bare QPainter", name, 1.5)
    for sections in (4, 10):
        goal_time(f"chart of 1 000 trains, {sections} sections, <= 0.06 s (10x the 0.6 s export)",
                  f"Chart/trains:1000/sections:{sections}", 60, strict=False)
    for name in sorted(n for n in results if split(n)[0].startswith("Window_") and "_Floor" not in n):
        family, args = split(name)
        if family == "Window_Startup":
            goal_ratio("start-up <= 1.5x bare QMainWindow", name, 1.5)
            continue
        trains = next((int(a.split(":")[1]) for a in args.split("/") if a.startswith("trains:")), None)
        if trains in (1000, 10000):
            limit = 50 if trains == 1000 else 200
            goal_time(f"{family.removeprefix('Window_')} {args} < {limit} ms", name, limit)
    recovery = next((v for n, v in results.items() if n.startswith("RecoveryWrite/100000")), None)
    if recovery:
        cpu, wall = recovery.get("longest_event_cpu_ms"), recovery.get("longest_event_ms")
        if cpu is not None:
            goals.append(("recovery file: no event over 16 ms at 100 000 (thread CPU)",
                          f"{cpu:.1f} ms (wall {wall:.1f} ms)", cpu < 16))
    for name in sorted(n for n in results if split(n)[0].startswith("History_")):
        family, args = split(name)
        for counter in ("undo_ms", "redo_ms"):
            value = results[name].get(counter)
            goals.append((f"{family.removeprefix('History_')} {counter[:4]} {args} < 50 ms",
                          fmt_ms(value) if value is not None else "not measured", value is not None and value < 50))
    history = results.get("HistoryMemory/100000/iterations:1")
    if history:
        goals.append(("history of 100 sorts + 1 000 updates < 40 MB (100 000)",
                      f"{history.get('history_MB', 0):.1f} MB", history.get("history_MB", 1e9) < 40))
    for name in sorted(n for n in results if split(n)[0] in ("ChartMemory", "ChartMemoryNamed")):
        value = results[name].get("peak_bytes_per_train")
        named = ", named" if split(name)[0] == "ChartMemoryNamed" else ""
        if value is not None:
            goals.append((f"chart memory beyond the picture < 300 B per train ({trains_of(split(name)[1])}{named})",
                          f"{value:.0f} B", value < 300))
    memory = results.get("DocumentMemory/100000/iterations:1")
    if memory:
        worst = max(memory.get("held_bytes_per_train", 0), memory.get("malloc_bytes_per_train", 0))
        goals.append(("document < 2 KiB per train (100 000 held)", f"{worst:.0f} B", worst < 2048))

    growth = growth_table(results)
    if growth:
        print()
        print("growth of time for each 10x more trains (a cost that grows faster than its floor shows here)")
        for line in growth:
            print(line)

    print()
    print(f"{'goal':58} {'measured':>24}  met")
    for label, measured, met in goals:
        print(f"{label:58} {measured:>24}  {'yes' if met else 'NO'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
