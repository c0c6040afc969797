#!/usr/bin/env python3
"""Whole-process comparison of `zizoridev --list` with Debian's `remind` and `birthday`.

Beside them: a listing over a span of days and the calendar export of that span.

Generates a random family database with the project's kinloomdb tool, writes the same events as a
reminder file (with plain rules, and with ordinals and computed rules) and the yearly ones as a
birthday file, then runs every program in turns, several rounds, and reports the median wall time
and the peak memory (maximum resident set) of each, side by side; with them the program's window
from process start to first paint, beside a bare Qt Widgets dialog (offscreen platform).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
DAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"]


def read_events(kinloomdb, engine, table):
    """The event rows as dicts, read back from the real table through the engine, one at a time:
    a million rows held at once would take gigabytes of the interpreter's memory."""
    with subprocess.Popen([kinloomdb, "dump", "--engine", engine, table], stdout=subprocess.PIPE,
                          text=True, encoding="utf-8") as dump:
        next(dump.stdout)  # the table's header line
        names = [column.split(":")[0] for column in next(dump.stdout).rstrip("\n").split("\t")]
        for line in dump.stdout:
            yield dict(zip(names, line.rstrip("\n").split("\t")))
    if dump.returncode != 0:
        sys.exit(f"{kinloomdb} dump {table} failed")


def number(text, default=0):
    return int(text) if text not in ("", None) else default


def split_date(text):
    """(year or None, month, day) of a dumped date; None for a blank one."""
    if not text:
        return None
    if text.startswith("--"):
        return None, int(text[2:4]), int(text[5:7])
    return int(text[0:4]), int(text[5:7]), int(text[8:10])


def lead_days(event):
    if event.get("RemindOn") != "true":
        return 0
    count = number(event.get("RemindCount"))
    return count * 7 if number(event.get("RemindUnit")) == 1 else count


def remind_trigger(event):
    """The REM trigger equivalent to an event's repeat rule, or None."""
    date = split_date(event.get("EventDate"))
    if date is None:
        return None
    year, month, day = date
    kind = number(event.get("RepeatKind"), 1)
    weekday = number(event.get("WeekDay"))
    week = number(event.get("WeekNumber"))
    wd = DAYS[weekday - 1] if 1 <= weekday <= 7 else None
    nth_day = 1 + 7 * (week - 1) if 1 <= week <= 5 else None
    mon = MONTHS[month - 1]
    next_mon = MONTHS[month % 12]
    if kind == 2:
        return f"{day} {mon}"
    if kind == 3 and wd and nth_day:
        return f"{wd} {nth_day} {mon}"
    if kind == 8 and wd:
        return f"{wd} 1 {next_mon} --7"
    if kind == 4:
        return f"{day}"
    if kind == 5 and wd and nth_day:
        return f"{wd} {nth_day}"
    if kind == 9 and wd:
        return f"{wd} 1 --7"
    if kind == 10:
        return "1 --1"
    if kind == 6 and wd:
        return wd
    if kind == 7 and year:
        return f"{day} {mon} {year} *14"
    if year:
        return f"{day} {mon} {year}"
    return None


def remind_line(event, ordinals):
    """The event as one line of a reminder file, or None."""
    trigger = remind_trigger(event)
    if trigger is None:
        return None
    lead = lead_days(event)
    delta = f" +{lead}" if lead > 0 else ""
    title = event["Title"].replace("[", "(").replace("%", " ")
    body = f"MSG {title}"
    date = split_date(event.get("EventDate"))
    etype = number(event.get("EventType"))
    if ordinals and date and date[0] and etype in (137, 138):
        word = "Anniversary" if etype == 137 else "Birthday"
        body = f"MSG {title} - [ord(year(trigdate())-{date[0]})] {word}"
    return f"REM {trigger}{delta} {body}\n"


def birthday_line(event):
    """A yearly event as one line of a birthday file, or None."""
    date = split_date(event.get("EventDate"))
    if date is None or number(event.get("RepeatKind"), 1) != 2:
        return None
    year, month, day = date
    etype = number(event.get("EventType"))
    kind = "ann" if etype == 137 else "bd" if etype == 138 else "ev"
    when = f"{day:02d}/{month:02d}" + (f"/{year:04d}" if year and kind != "ev" else "")
    lead = lead_days(event)
    warn = f" w{lead}" if lead > 0 else " w0"
    return f"{event['Title'].replace('=', '-')}={when} {kind}{warn}\n"


def write_event_files(events, plain, ordinal, birthdays):
    """The reminder files (plain rules, and with ordinals) and the birthday file of the events, in
    one pass; the number of events."""
    count = 0
    with open(plain, "w", encoding="utf-8") as plain_out, \
            open(ordinal, "w", encoding="utf-8") as ordinal_out, \
            open(birthdays, "w", encoding="utf-8") as birthday_out:
        for event in events:
            count += 1
            for out, line in ((plain_out, remind_line(event, ordinals=False)),
                              (ordinal_out, remind_line(event, ordinals=True)),
                              (birthday_out, birthday_line(event))):
                if line is not None:
                    out.write(line)
    return count


def measure_all(commands, cwd, runs, budget, env=None):
    """Median and fastest wall time in ms, peak resident memory in MiB, the output lines and the
    number of timed runs of each command, run in turns (one run of each, then the next round), so
    that a machine whose load changes during the comparison weighs on every program alike.

    A command whose first timed run took longer than `budget` seconds of the runs is timed only
    as often as fits in them (at least once): a calendar of a million events takes a minute a run.
    (Not the warm-up: that one also builds the engine's saved orderings and the digest.)

    GNU time reports the peak of the measured program itself: a child forked from this script
    would also count the interpreter's own memory from before its exec.
    """
    times = [[] for _ in commands]
    peaks = [0.0 for _ in commands]
    lines = [0 for _ in commands]
    allowed = [runs for _ in commands]
    for i in range(runs + 1):
        for k, (_, command) in enumerate(commands):
            if i > allowed[k]:
                continue
            start = time.perf_counter()
            process = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, cwd=cwd, capture_output=True, env=env)
            elapsed = (time.perf_counter() - start) * 1000
            if process.returncode != 0:
                sys.exit(f"{command[0]} failed: {process.stderr.decode(errors='replace')}")
            if i == 0:
                continue  # warm-up: caches, and the engine's first index build
            if i == 1:
                allowed[k] = max(1, min(runs, int(budget * 1000 / max(elapsed, 1.0))))
            times[k].append(elapsed)
            peaks[k] = max(peaks[k], int(process.stderr.decode().strip().splitlines()[-1]) / 1024)
            lines[k] = process.stdout.count(b"\n")
    return [(name, statistics.median(times[k]), min(times[k]), peaks[k], lines[k], len(times[k]))
            for k, (name, _) in enumerate(commands)]


def run_size(args, build, events_count):
    """Results of every program on one generated database of events_count events."""
    program = os.path.join(build, "app", "zizoridev")
    engine = os.path.join(build, "engine", "libidapi32.so")
    kinloomdb = os.path.join(build, "tools", "kinloomdb", "kinloomdb")
    first_paint = os.path.join(build, "bench", "window", "zz_first_paint")
    people = args.people_per_event * events_count
    individuals = args.individuals if args.individuals is not None else people
    families = args.families if args.families is not None else max(1, events_count // 2)
    links = args.links if args.links is not None else people
    with tempfile.TemporaryDirectory(prefix="zzbench") as stage:
        shutil.copy(program, stage)
        shutil.copy(engine, stage)
        # The Qt Core module answers for the locale's date patterns (a build from before it had
        # Qt Core linked into the program).
        qtcore = os.path.join(build, "app", "libzizoridev-qtcore.so")
        if os.path.exists(qtcore):
            shutil.copy(qtcore, stage)
        has_window = os.path.exists(first_paint)
        if has_window:
            shutil.copy(first_paint, stage)
            module = os.path.join(build, "app", "libzizoridev-window.so")
            if os.path.exists(module):  # a build from before the window had a module of its own
                shutil.copy(module, stage)
        with open(os.path.join(stage, "registry.reg"), "w") as reg:
            reg.write("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]\r\n"
                      f"\"DLLPATH\"=\"{stage}\"\r\n")
        with open(os.path.join(stage, "vkl.INI"), "w") as ini:
            ini.write("[Main]\r\nDBPath=custom\r\n")
        database = os.path.join(stage, "custom")
        subprocess.run([kinloomdb, "random", "--events", str(events_count), "--individuals",
                        str(individuals), "--families", str(families), "--links", str(links),
                        database], check=True)
        plain = os.path.join(stage, "plain.rem")
        ordinal = os.path.join(stage, "ordinal.rem")
        birthdays = os.path.join(stage, "birthdays")
        event_count = write_event_files(read_events(kinloomdb, engine, os.path.join(database, "_event.db")),
                                        plain, ordinal, birthdays)
        table_bytes = sum(os.path.getsize(os.path.join(database, name)) for name in os.listdir(database)
                          if name.endswith(".db"))

        # Every command runs without a display or the caller's registry store. They are left out
        # of the environment handed to the runs rather than by env(1), whose own start would be
        # timed as the program's and not as remind's.
        run_env = {name: value for name, value in os.environ.items()
                   if name not in ("VALMOR_REGISTRY", "DISPLAY", "WAYLAND_DISPLAY")}
        commands = [
            ("zizoridev --list", ["./zizoridev", "--list", "--date", args.date]),
            ("zizoridev --list --details", ["./zizoridev", "--list", "--details", "--date", args.date]),
            ("remind (plain rules)", ["remind", "-q", "-h", plain, args.date]),
            ("remind (ordinals, computed)", ["remind", "-q", "-h", ordinal, args.date]),
            ("birthday", ["birthday", "-f", birthdays]),
            # A span costs one day's list for each of its days; the calendar adds libical's work.
            (f"zizoridev --list --days {args.span_days}",
             ["./zizoridev", "--list", "--from", args.date, "--days", str(args.span_days)]),
            (f"zizoridev --ics - --days {args.span_days}",
             ["./zizoridev", "--ics", "-", "--from", args.date, "--days", str(args.span_days)]),
        ]
        if has_window:
            # Start to first paint, on the offscreen platform: the program's window with the
            # day's list, a bare Qt Widgets dialog and one with a line of text.
            offscreen = ["env", "-u", "VALMOR_REGISTRY", "QT_QPA_PLATFORM=offscreen"]
            commands += [
                ("window, first paint (today)", offscreen + ["./zz_first_paint", "window"]),
                ("bare dialog, first paint", offscreen + ["./zz_first_paint", "dialog"]),
                ("dialog with text, first paint", offscreen + ["./zz_first_paint", "text"]),
            ]
        print(f"{event_count} events, {individuals} individuals, {families} families, {links} links "
              f"({table_bytes / 1048576:.1f} MiB of tables); {args.runs} runs each, in turns, after one warm-up; "
              f"day {args.date}", flush=True)
        results = measure_all(commands, stage, args.runs, args.budget, run_env)
        base = results[0][1]
        print(f"{'program':30} {'median ms':>10} {'min ms':>8} {'peak MiB':>9} {'lines':>6} {'vs listing':>10}")
        for name, median, fastest, peak, lines, _ in results:
            print(f"{name:30} {median:10.1f} {fastest:8.1f} {peak:9.1f} {lines:6d} {median / base:9.2f}x")
        fewer = [f"{name} ({count})" for name, *_, count in results if count < args.runs]
        if fewer:
            print(f"fewer runs, within {args.budget:g} s each: " + ", ".join(fewer))
        print(flush=True)
        return event_count, results


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--date", default=time.strftime("%Y-%m-%d"))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--sizes", default="1000,10000,100000",
                        help="numbers of events, one generated database each (comma-separated)")
    parser.add_argument("--span-days", type=int, default=31,
                        help="days of the span listing and of the calendar export timed beside the day's listing")
    parser.add_argument("--people-per-event", type=int, default=5,
                        help="individuals and links per event, unless given below")
    parser.add_argument("--individuals", type=int)
    parser.add_argument("--families", type=int)
    parser.add_argument("--links", type=int)
    parser.add_argument("--budget", type=float, default=30,
                        help="seconds of timed runs for a command whose first run is slow (at least one run)")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    for tool in ("remind", "birthday", "/usr/bin/time"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing: apt-get install {tool}")

    rows = [run_size(args, build, int(size)) for size in args.sizes.split(",")]
    # One Markdown table of the whole run: median ms / peak MiB per program and size.
    names = [name for name, *_ in rows[0][1]]
    window = "window, first paint (today)" in names
    print("| events | " + " | ".join(f"`{name}`" for name in names) + " | listing \u00f7 remind |"
          + (" window \u00f7 dialog |" if window else ""))
    print("|---" * (len(names) + 2 + window) + "|")
    for count, results in rows:
        cells = [f"{median:,.1f} ms / {peak:,.1f} MiB" for _, median, _, peak, *_ in results]
        ratio = results[0][1] / results[2][1]
        medians = {name: median for name, median, *_ in results}
        extra = (f" {medians['window, first paint (today)'] / medians['bare dialog, first paint']:.2f}\u00d7 |"
                 if window else "")
        print(f"| {count:,} | " + " | ".join(cells) + f" | {ratio:.2f}\u00d7 |" + extra)


if __name__ == "__main__":
    main()
