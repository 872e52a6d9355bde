#!/usr/bin/env python3
"""Reads Google Benchmark JSON files and prints every benchmark beside its floor, then the goals.

A benchmark named F/args has its floor in F_Floor/args. With repetitions the median is used.
"""
import json
import os
import sys
from collections import defaultdict

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(paths):
    """name -> {"ms": median time in ms, "cpu_ms": the same on the benchmark thread's processor
    clock, counters...}; "ms" is the real (or manual) time where the benchmark asked for it."""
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
            wall = name.endswith("/real_time") or name.endswith("/manual_time")
            entry = {k: v for k, v in b.items() if isinstance(v, (int, float))}
            unit = UNIT_MS[b.get("time_unit", "ns")]
            entry["ms"] = b["real_time" if wall else "cpu_time"] * unit
            entry["cpu_ms"] = b["cpu_time"] * unit
            short = name.removesuffix("/real_time").removesuffix("/manual_time")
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
SHARED_FLOORS = {"ChartFirst": "Chart", "ChartNamedFirst": "ChartNamed", "AtomicWrite": "Write",
                 "RozCheckPolish": "RozCheck", "RozConflicts": "RozCheck", "RozList": "RozCheck",
                 "RozResave": "RozCheck"}
# roz's commands are also shown against cat copying the same files to /dev/null.
CAT_FLOORS = {"RozCheck": "RozCheck_Cat", "RozCheckPolish": "RozCheck_Cat", "RozConflicts": "RozCheck_Cat",
              "RozList": "RozCheck_Cat", "RozResave": "RozCheck_Cat", "RozDiff": "RozDiff_Cat",
              "RozVersion": "RozVersion_Cat"}
# Floors beside the main one that are benchmarks of their own name (not F_Floor).
SECONDARY_FLOORS = ("_Cat", "_SameIo")


def is_floor(name):
    family = split(name)[0]
    return "_Floor" in family or family.endswith(SECONDARY_FLOORS)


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
        if is_floor(name):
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


def window_events(results):
    """Every measured event (or command with the events it caused) of the window's thread at
    100 000 trains: (label, wall ms, thread CPU ms or None). A command's time counts every event it
    caused until the window was drawn again, so it is never below its longest event."""
    events = []
    for name, r in sorted(results.items()):
        family, args = split(name)
        if is_floor(name) or trains_of(args) != 100000:
            continue
        if family.startswith(("Window_", "OneTrain_")) and family not in ("Window_Load", "Window_Open"):
            events.append((f"{family} {args}", r["ms"], r["cpu_ms"]))
            if "undo_ms" in r:
                events.append((f"{family} {args} undo", r["undo_ms"], None))
        elif family.startswith("History_"):
            for counter in ("undo_ms", "redo_ms"):
                if counter in r:
                    events.append((f"{family} {args} {counter[:4]}", r[counter], None))
        elif "longest_event_ms" in r:
            events.append((f"{family} {args}: longest event", r["longest_event_ms"], r.get("longest_event_cpu_ms")))
            if "command_ms" in r:
                events.append((f"{family} {args}: the command", r["command_ms"], None))
    return events


def main():
    results = load(sys.argv[1:])
    print(f"{'benchmark':44} {'time':>10} {'floor':>10} {'ratio':>7}")
    for name in sorted(results, key=lambda n: (split(n)[0], n)):
        if is_floor(name):
            continue
        r = results[name]
        floor = results.get(floor_of(name))
        ratio = f"{r['ms'] / floor['ms']:.2f}x" if floor else "-"
        extra = ""
        family, args = split(name)
        cat = results.get(f"{CAT_FLOORS[family]}/{args}") if family in CAT_FLOORS else None
        if cat:
            extra += f" cat={fmt_ms(cat['ms'])} ({r['ms'] / cat['ms']:.2f}x)"
        for key in ("process_cpu_ms", "held_bytes_per_train", "peak_bytes_per_train", "rss_bytes_per_train",
                    "peak_rss_bytes_per_train", "settled_bytes_per_train", "whole_bytes_per_train", "longest_event_ms", "longest_event_cpu_ms", "undo_ms", "redo_ms"):
            if key in r:
                extra += f" {key}={r[key]:.4g}"
        print(f"{name:44} {fmt_ms(r['ms']):>10} {fmt_ms(floor['ms'] if floor else None):>10} {ratio:>7}{extra}")

    growth = growth_table(results)
    if growth:
        print()
        print("growth of time for each 10x more trains (a cost that grows faster than its floor shows here)")
        for line in growth:
            print(line)

    goals = []  # (goal, measured, met: True, False, None when not measured, "" for a detail line)

    def ms(name):
        return results.get(name, {}).get("ms")

    def goal_time(label, name, limit_ms):
        value = ms(name)
        goals.append((label, fmt_ms(value) if value is not None else "not measured",
                      None if value is None else value < limit_ms))

    events = window_events(results)
    if events:
        # Judged on the thread's processor time where it is known: on a busy machine the wall
        # clock also counts the waits for a free core. Both are shown.
        def judged(event):
            return event[2] if event[2] is not None else event[1]
        worst = max(events, key=judged)
        shown = f"{fmt_ms(judged(worst))}" + (f" (wall {fmt_ms(worst[1])})" if worst[2] is not None else "")
        goals.append(("every event of the window's thread < 16 ms at 100 000 trains", shown, judged(worst) < 16))
        over = sorted((e for e in events if judged(e) >= 16), key=judged, reverse=True)
        for event in over or [worst]:
            goals.append((f"  {event[0]}", fmt_ms(judged(event)), ""))
    else:
        goals.append(("every event of the window's thread < 16 ms at 100 000 trains", "not measured", None))
    goal_time("opening a file of 100 000 trains < 150 ms (a fresh process)", "Read/100000", 150)
    goal_time("opening a file of 1 000 000 trains < 1.5 s (a fresh process)", "Read/1000000", 1500)
    goal_time("saving 100 000 trains < 150 ms (fsync aside)", "WriteWithoutSync/100000", 150)
    goal_time("saving 1 000 000 trains < 1.5 s (fsync aside)", "WriteWithoutSync/1000000", 1500)
    floor = results.get("RozCheck_Floor/1000")
    for command in ("Check", "List", "Resave", "Conflicts"):
        label = f"roz {command.lower()} of 1 000 trains <= 1.5x a process reading the file"
        r = results.get(f"Roz{command}/1000")
        if r and floor:
            # Judged on the processes' processor time where it is known, as the window's events
            # are: both run on one thread, and the wall clock also counts the waits for a core.
            wall = r["ms"] / floor["ms"]
            if "process_cpu_ms" in r and floor.get("process_cpu_ms"):
                value = r["process_cpu_ms"] / floor["process_cpu_ms"]
                shown = f"{value:.2f}x (wall {wall:.2f}x)"
            else:
                value, shown = wall, f"{wall:.2f}x"
            goals.append((label, shown, value <= 1.5))
        else:
            goals.append((label, "not measured", None))
    def goal_memory(label, result, counter):
        if result and counter in result:
            value = result[counter]
            peak = result.get("peak_bytes_per_train", 0)
            goals.append((label, f"{value:.0f} B (peak {peak:.0f} B)", value < 1024))
        else:
            goals.append((label, "not measured", None))

    goal_memory("the document < 1 KiB per train (100 000, every allocation)",
                results.get("DocumentMemory/100000/iterations:1"), "held_bytes_per_train")
    editor = sorted(n for n in results if split(n)[0] == "EditorMemory" and trains_of(split(n)[1]) == 100000)
    for name in editor or [None]:
        shown = " with the chart" if name and "chart:1" in name else ""
        goal_memory(f"the editor{shown} < 1 KiB per train (100 000, settled, growth)", results.get(name),
                    "settled_bytes_per_train")

    print()
    print(f"{'goal':64} {'measured':>26}  met")
    for label, measured, met in goals:
        verdict = {True: "yes", False: "NO", None: "not measured", "": ""}[met]
        print(f"{label:64} {measured:>26}  {verdict}")
    print()
    try:
        load1, load5, load15 = os.getloadavg()
        print(f"machine: {os.cpu_count()} cores, load {load1:.1f} / {load5:.1f} / {load15:.1f} (1, 5, 15 min)")
    except OSError:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
