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


def floor_of(name):
    family, args = split(name)
    return f"{family}_Floor/{args}" if args else f"{family}_Floor"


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

    goal_ratio("reading <= 6x floor at 100 000", "Read/100000", 6)
    goal_ratio("writing <= 4x floor at 100 000", "Write/100000", 4)
    goal_time("CheckTimetable < 0.2 s at 100 000", "Check/100000", 200)
    goal_time("diff of two files of 100 000 trains (read + compare) < 0.5 s", "DiffFiles/100000", 500)
    goal_time("diff of two documents of 100 000 trains, edits < 0.1 s", "Diff/100000/0", 100)
    goal_time("diff of two documents of 100 000 trains, sorted < 0.1 s", "Diff/100000/1", 100)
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
    for family in ("Read", "Write", "Check", "RowTexts", "SortByRelation", "SortByTime", "Search",
                   "StationTrackConflicts", "LineTrackConflicts"):
        small, big = ms(f"{family}/10000"), ms(f"{family}/100000")
        fs, fb = ms(f"{family}_Floor/10000"), ms(f"{family}_Floor/100000")
        if small and big:
            growth = big / small
            floor_growth = fb / fs if fs and fb else None
            allowed = max(12.5, 1.25 * floor_growth) if floor_growth else 12.5
            shown = f"{growth:.1f}x" + (f" (floor {floor_growth:.1f}x)" if floor_growth else "")
            goals.append((f"{family} growth 10 000 -> 100 000 linear", shown, growth <= allowed))
    for name in sorted(n for n in results if split(n)[0] == "Chart"):
        goal_ratio(f"chart {split(name)[1]} <= 1.5x bare QPainter", name, 1.5)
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
    memory = results.get("DocumentMemory/100000/iterations:1")
    if memory:
        worst = max(memory.get("held_bytes_per_train", 0), memory.get("malloc_bytes_per_train", 0))
        goals.append(("document < 2 KiB per train (100 000 held)", f"{worst:.0f} B", worst < 2048))

    print()
    print(f"{'goal':58} {'measured':>24}  met")
    for label, measured, met in goals:
        print(f"{label:58} {measured:>24}  {'yes' if met else 'NO'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
