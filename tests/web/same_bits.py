#!/usr/bin/env python3
"""The WebAssembly module gives the native program's bits and bytes.

    same_bits.py --module CALKOWANIE_JS --native CALKOWANIE --sine-cases DIR
                 [--seed S] [--commands N] NODE [NODE_OPTION...]

Three checks, each against an independent source or the native build:

  funkcja     the module's |sin x| on the sine's hard-case tables
              (DIR/*.inc, values from mpmath) and on random arguments of
              every binade, against mpmath (tools/sine_reference.py)
  calkowanie  the module's sum on random limits and counts (near zero, far
              from it, subnormal, fractional counts) against the native
              program's estimate (--json: 17 digits, the very double)
  page        the page's run of its three fields (pageRun) on chosen cases:
              each value shown as the native program's --error report shows
              it, and its JSON the native program's --json --error object and
              --table --json array
  names       words with a NUL (which no word from the system holds): refused
              as the native program refuses the word with another control
              byte there; --plot names too long for Linux's files, refused
              as the native program's files refuse them
  run         random command lines of every kind (runs, --error, --json,
              --table, --exact-sum, --tolerance, --digits, --shortest,
              refusals of numbers, of runs and of usage, far ends, multiples
              of pi) and pictures (--plot, --table --plot): the same status,
              standard output, standard error and SVG text as the native
              program's, byte for byte

The native program runs pinned to one processor, as the module is one
thread: the texts that name the processors (-j cut, work beyond a day) then
agree.  Its standard input is empty and nothing is a terminal.
"""
import argparse
import json
import math
import os
import pathlib
import random
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import sine_reference  # noqa: E402  (the mpmath reference, in tools/)

failures = []


def fail(what):
    failures.append(what)
    if len(failures) <= 20:
        print("FAIL:", what)


def bits(x):
    return format(struct.unpack("<Q", struct.pack("<d", x))[0], "016x")


# The console's texts are the page's with the Polish letters folded.
FOLDS = str.maketrans("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ", "acelnoszzACELNOSZZ")


class Module:
    """The module behind module_driver.js: one node process for every question."""

    def __init__(self, node, module):
        driver = pathlib.Path(__file__).with_name("module_driver.js")
        self.process = subprocess.Popen([*node, str(driver), module], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, encoding="utf-8")

    def ask(self, request):
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the module's driver ended")
        return json.loads(line)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)


def one_processor():
    os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})


def native_run(program, words, cwd=None):
    done = subprocess.run([os.path.abspath(program), *words], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=600, preexec_fn=one_processor, env={**os.environ, "LC_ALL": "C"},
                          cwd=cwd)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


# funkcja ---------------------------------------------------------------

def table_cases(folder):
    """(x, expected or None) from the committed tables; the reduction table
    holds arguments only, whose |sin x| mpmath gives."""
    cases = []
    for name in ("sine_cases.inc", "sine_fast_cases.inc", "reduction_cases.inc"):
        for line in (folder / name).read_text().splitlines():
            line = line.strip()
            if not line.startswith("{"):
                continue
            fields = [field.strip() for field in line.strip("{},").split(",")]
            x = float.fromhex(fields[0])
            expected = float.fromhex(fields[1]) if name != "reduction_cases.inc" else None
            cases.append((x, expected))
    return cases


def random_arguments(rng, count):
    xs = []
    for _ in range(count):
        exponent = rng.randint(-1074, 1023)
        mantissa = rng.getrandbits(52) | (1 << 52)
        x = math.ldexp(mantissa, exponent - 52) if exponent > -1022 else math.ldexp(
            rng.getrandbits(52) or 1, -1074)
        xs.append(-x if rng.random() < 0.5 else x)
    # Near the multiples of pi/2 a run's points meet, and the fast path's edge.
    for k in range(1, 200):
        for x in (k * math.pi / 2, math.ldexp(1.0, 20) - k, math.ldexp(1.0, -26) * k):
            xs.extend([x, math.nextafter(x, math.inf), math.nextafter(x, -math.inf)])
    return xs


def check_funkcja(module, folder, rng):
    cases = table_cases(folder)
    xs = random_arguments(rng, 3000)
    cases += [(x, None) for x in xs]
    cases += [(x, math.nan) for x in (math.inf, -math.inf, math.nan)]
    for start in range(0, len(cases), 2000):
        part = cases[start:start + 2000]
        got = module.ask({"funkcja": [repr(x) for x, _ in part]})["bits"]
        for (x, expected), answer in zip(part, got):
            if expected is None:
                expected = sine_reference.abs_sine(x)[0]
            if math.isnan(expected):
                ok = math.isnan(struct.unpack("<d", bytes.fromhex(answer)[::-1])[0])
            else:
                ok = answer == bits(expected)
            if not ok:
                fail(f"funkcja({x!r}) = bits {answer}, expected {expected!r}")
    print(f"funkcja: {len(cases)} arguments")


# calkowanie ------------------------------------------------------------

def random_runs(rng, count):
    runs = []
    for _ in range(count):
        kind = rng.choice(["near", "far", "tiny", "fraction", "wide", "negative"])
        n = rng.choice([1, 2, 3, 7, 10, 100, 1000, 12345, 100000, 1000000])
        if kind == "near":
            a = rng.uniform(-10, 10)
            b = a + rng.uniform(0, 20)
        elif kind == "far":
            a = rng.choice([1e6, 1e10, 1e15, -1e12]) * rng.uniform(1, 2)
            b = a + rng.uniform(1, 1000)
        elif kind == "tiny":
            a = math.ldexp(rng.random(), rng.randint(-1070, -1000))
            b = a + math.ldexp(rng.random(), rng.randint(-1060, -990))
        elif kind == "fraction":
            a, b = rng.uniform(0, 5), rng.uniform(5, 50)
            n = rng.uniform(0.6, 5000)
        elif kind == "wide":
            a, b = -rng.uniform(1e300, 1e307), rng.uniform(1e300, 1e307)
        else:
            a = -rng.uniform(0, 1e4)
            b = a + rng.uniform(0, 1e4)
        runs.append((a, b, n))
    return runs


def check_calkowanie(module, program, rng):
    runs = random_runs(rng, 150)
    got = module.ask({"calkowanie": [[repr(a), repr(b), repr(n)] for a, b, n in runs]})["bits"]
    compared = 0
    for (a, b, n), answer in zip(runs, got):
        status, out, err = native_run(program, ["--json", "--", repr(a), repr(b), repr(n)])
        if status != 0:
            continue  # refused: the command lines below compare refusals
        estimate = json.loads(out)["estimate"]
        compared += 1
        if answer != bits(estimate):
            fail(f"calkowanie({a!r}, {b!r}, {n!r}): bits {answer}, native {estimate!r}")
    print(f"calkowanie: {compared} runs")


# command lines ---------------------------------------------------------

LIMITS = ["0", "1", "-1", "3.5", ".5", "+2", "1E2", "6.3", "-2.5", "1e-3", "100", "1000",
          "12345.678", "pi", "-pi/2", "3pi/4", "2*pi", "0.5pi", "PI", "-3*pi/4", "7pi/3",
          "1e15", "1e300", "-1e308", "1.7976931348623157e308", "4.9e-324", "2.2e-308",
          "-0", "1e-320", "100000000000000000"]
COUNTS = ["1", "2", "4", "7", "10", "12", "100", "1000", "2.5", "0.8", "0.3", "1e3", "1e4",
          "65536", "100000", "1e5", "1000000"]
BAD_WORDS = ["", "abc", "nan", "inf", "-inf", "1x", "2,5", "3.0.1", "0x10", "1e400", "-1e400",
             "1e-400", "1e", "e5", "1 000", "pi/0", "pi2", "2pipi", "\x1b[2J", "ąę", "١",
             "9" * 5000, "1\n2"]
USAGE = [["--digits"], ["-d"], ["--digits=0"], ["-d", "18"], ["-d", "1.5"], ["--foo"], ["-q"],
         ["--t"], ["--json=1"], ["--dig=3", "--shortest"], ["-e-1"], ["-sxq"], ["--plot="],
         ["--threads", "0"], ["--threads=x"], ["--tolerance"], ["--tolerance", "-1"],
         ["--tolerance", "0"], ["--tolerance", "1e-400"], ["--json", "-d", "3"]]
FLAGS = [["--error"], ["-e"], ["--table"], ["-t"], ["--json"], ["--exact-sum"], ["-x"],
         ["--shortest"], ["-s"], ["--digits", "3"], ["-d12"], ["--digits=17"], ["-es"],
         ["-et"], ["--threads", "4096"], ["-j1"], ["--err"], ["--sh"]]


def command_line(rng):
    """A random command of one of the kinds, as a list of words."""
    kind = rng.choice(["run", "run", "flags", "flags", "flags", "tolerance", "bad number",
                       "refused run", "usage", "help"])
    a, b = sorted([rng.choice(LIMITS[:21]), rng.choice(LIMITS[:21])],
                  key=lambda word: 0 if word in ("-pi/2", "-3*pi/4", "-1", "-2.5") else 1)
    n = rng.choice(COUNTS)
    if kind == "run":
        return ["--", a, b, n] if a.startswith("-") else [a, b, n]
    if kind == "flags":
        words = [w for flag in rng.sample(FLAGS, rng.randint(1, 3)) for w in flag]
        if "--table" in words or "-t" in words or "-et" in words:
            n = rng.choice(COUNTS[:14])
        return words + ["--", a, b, n]
    if kind == "tolerance":
        words = ["--tolerance", rng.choice(["1e-3", "1e-6", "1e-8", "0.5", "1e-20", "2e-16"])]
        words += rng.choice([[], ["--error"], ["--json"], ["--exact-sum"], ["--json", "-e"]])
        return words + ["--", rng.choice(["0", "1", "-1"]), rng.choice(["pi", "3", "10"])]
    if kind == "bad number":
        words = [a, b, n]
        words[rng.randrange(3)] = rng.choice(BAD_WORDS)
        return ["--", *words]
    if kind == "refused run":
        return rng.choice([
            ["--", "1", "0", "10"], ["--", "0", "1", "0"], ["--", "0", "1", "-3"],
            ["--", "0", "1", "0.1"], ["--", "-1e308", "1e308", "10"],
            ["1e17", "100000000000000016", "3"], ["1e17", "100000000000001024", "1024"],
            ["0", "1", "1e16"], ["--table", "0", "1", "1e16"], ["0", "1e300", "1e300"],
            ["--exact-sum", "0", "1e9", "1e12"], ["--error", "0", "1", "1e300"],
            ["0", "1"], ["0", "1", "2", "3"], ["--tolerance", "1e-3", "0", "1", "2"],
            ["--tolerance", "1e-3", "2", "1"],
            ["--", rng.choice(LIMITS), rng.choice(LIMITS), rng.choice(COUNTS)]])
    if kind == "usage":
        return rng.choice(USAGE) + [a, b, n] if rng.random() < 0.8 else rng.choice(USAGE)
    return rng.choice([["--help"], ["-h"], ["--version"], ["-V"], ["--help", "0", "1", "4"]])


PICTURES = [["0", "6.3", "12"], ["0", "3pi/2", "7"], ["0", "pi", "1e6"], ["0", "7", "2.5"],
            ["--", "-4", "4", "9"], ["1e17", "100000000000001024", "4"], ["0", "1000", "100"],
            ["0", "4", "0.8"], ["--", "-pi", "pi", "30"], ["1", "2", "360"], ["3", "0", "10"],
            ["0", "1", "0.1"], ["2", "2", "10"], ["0", "1e-310", "10"]]
TABLES = [["0", "3", "1e5"], ["0", "pi", "1e4"], ["0", "1000", "1e5"], ["1", "1", "10"],
          ["0", "7", "2.5"], ["0", "1", "1"], ["--", "-1", "1", "1000"]]


def compare_command(module, program, words):
    status, out, err = native_run(program, words)
    answer = module.ask({"run": words})
    shown = " ".join(repr(word) if len(word) < 60 else repr(word[:20]) + "..." for word in words)
    for name, native, mine in (("status", status, answer["status"]), ("stdout", out, answer["stdout"]),
                               ("stderr", err, answer["stderr"])):
        if native != mine:
            fail(f"{shown}: {name} {mine!r:.300} where the native program gives {native!r:.300}")


def check_pictures(module, program, work):
    count = 0
    for table in (False, True):
        for limits in TABLES if table else PICTURES:
            native_file = work / "native.svg"
            native_file.unlink(missing_ok=True)
            words = (["--table"] if table else []) + ["--plot", str(native_file)] + limits
            status, out, err = native_run(program, words)
            module_words = (["--table"] if table else []) + ["--plot", "picture.svg"] + limits
            answer = module.ask({"run": module_words, "files": ["picture.svg"]})
            native_svg = native_file.read_text(encoding="utf-8") if native_file.exists() else None
            if (status, out, native_svg) != (answer["status"], answer["stdout"],
                                             answer["files"]["picture.svg"]):
                fail(f"{' '.join(module_words)}: the module's picture or output differs "
                     f"(status {answer['status']} against {status}: {err})")
            count += 1
    print(f"pictures: {count} SVG files")


# names and bytes ---------------------------------------------------------

# Each with a NUL where the module must not end the word: a count, a limit
# after "--", an option's name, a letter in a group, values in their own word
# and in the option's.
NUL_WORDS = [["0", "1", "4\0junk"], ["0", "1", "\0" "4"], ["--", "-1\0", "1", "4"],
             ["--json\0x", "0", "1", "4"], ["-e\0", "0", "1", "4"], ["-s\0e", "0", "1", "4"],
             ["--digits", "3\0x", "0", "1", "4"], ["-d3\0", "0", "1", "4"],
             ["--digits=\0" "3", "0", "1", "4"], ["--tolerance", "1e-3\0", "0", "1"],
             ["-j", "2\0", "0", "1", "4"], ["--", "0", "1", "4", "\0"]]


def check_names(module, program, work):
    for words in NUL_WORDS:
        # Natively: the word with another control byte, quoted the same way.
        status, out, err = native_run(program, [word.replace("\0", "\x01") for word in words])
        answer = module.ask({"run": words})
        expected = (status, out, err.replace("\\x01", "\\x00"))
        if status != 2 or (answer["status"], answer["stdout"], answer["stderr"]) != expected:
            fail(f"{words!r}: the module answers {answer}, the native program {expected}")
    # The picture's name, relative in both: in the module's files and in
    # `work` natively.  Too long a part, a long part in a directory that is
    # not there (told first), the longest part that fits, too long a path.
    names = ["x" * 300 + ".svg", "nie-ma/" + "x" * 300 + ".svg", "x" * 251 + ".svg",
             ("y" * 200 + "/") * 21 + "a.svg"]
    for name in names:
        words = ["--plot", name, "0", "1", "4"]
        status, out, err = native_run(program, words, cwd=work)
        answer = module.ask({"run": words, "files": [name]})
        if (answer["status"], answer["stdout"], answer["stderr"]) != (status, out, err):
            fail(f"--plot {name[:20]}... ({len(name)} bytes): the module answers "
                 f"{answer['status']} {answer['stderr']!r:.200}, the native program {status} "
                 f"{err!r:.200}")
    answer = module.ask({"run": ["--plot", "a\0b.svg", "0", "1", "4"], "files": ["a"]})
    if (answer["status"], answer["files"]["a"]) != (1, None) or not answer["stderr"].startswith(
            'blad: nie mozna zapisac pliku "a\\x00b.svg": '):
        fail(f"--plot with a NUL in the name: {answer}")
    print(f"names: {len(NUL_WORDS)} words with a NUL, {len(names) + 1} names of pictures")


# the page ----------------------------------------------------------------

# Where the estimate and the area part late (their texts differ only in the
# 11th or 12th digit), a fractional count, a limit in pi, a negative range,
# far ends and a subnormal range.
PAGE_CASES = [("0.002067747872088631", "0.10120869122153876", "2299"),
              ("0", "7.691471781730639", "42305369.01682487"),
              ("0", "pi", "1000"), ("0", "7", "2.5"), ("-pi/2", "3pi/4", "12"),
              ("1e15", "1000000000000100", "1000"), ("0", "1e-310", "10"), ("1", "1", "10"),
              # The rules and the loop's steps: an odd count Simpson's rule
              # refuses, the last count whose steps are listed and the first
              # that is not, and a kink inside.
              ("0", "pi", "5"), ("0", "pi", "20"), ("0", "pi", "21"), ("1", "5", "4"),
              ("0", "1e7", "1e6")]
# Runs whose rules the page leaves out: a million stretches between
# multiples of pi, each with points in it, would keep it busy for seconds.
PAGE_CASES_WITHOUT_RULES = {("0", "1e7", "1e6")}
# The page's values and the --error report's lines that show them.
PAGE_LINES = {"estimate": "przyblizenie", "area": "pole dokladne", "error": "blad bezwzgledny",
              "method_error": "blad metody", "method_error_bound": "ograniczenie bledu metody",
              "overhang": "w tym pole za koncem", "rounding": "blad zaokraglen petli",
              "rounding_bound": "ograniczenie zaokraglen"}


def report_lines(text):
    return {label.strip(): value.strip() for label, _, value in
            (line.partition(":") for line in text.splitlines())}


def check_page(module, program):
    for case in PAGE_CASES:
        answer = module.ask({"page": list(case)})
        shown = " ".join(case)
        if "results" not in answer:
            fail(f"page {shown}: no results: {answer}")
            continue
        status, text, _ = native_run(program, ["--error", "--", *case])
        lines = report_lines(text)
        if status != 0 or set(answer["results"]) != {key for key, label in PAGE_LINES.items()
                                                     if label in lines}:
            fail(f"page {shown}: values {sorted(answer['results'])}, native report {text!r}")
            continue
        for key, shown_value in answer["results"].items():
            if shown_value["text"] != lines[PAGE_LINES[key]]:
                fail(f"page {shown}: {key} shown as {shown_value['text']}, "
                     f"native {lines[PAGE_LINES[key]]}")
        # The report is the console's with every rule, and the loop's steps
        # where the run is short enough to follow by hand (at most 20
        # samples), as --steps lists them.
        short = json.loads(native_run(program, ["--json", "--error", "--", *case])[1])["samples"] <= 20
        with_rules = case not in PAGE_CASES_WITHOUT_RULES
        _, report, _ = native_run(program, ["--json", "--error", *(["--rules"] if with_rules else []),
                                            *(["--steps"] if short else []), "--", *case])
        _, table, _ = native_run(program, ["--json", "--table", "--", *case])
        report = json.loads(report)
        check_page_rules(answer, report, shown)
        for key, native in (("report", report), ("table", json.loads(table))):
            if answer.get(key) != native:
                fail(f"page {shown}: {key} {answer.get(key)}, the native program's {native}")
        # The value behind each text: the report's own number, by the same key.
        report = answer.get("report", {})
        for key, shown_value in answer["results"].items():
            if float(shown_value["value"]) != report.get(key):
                fail(f"page {shown}: {key} holds {shown_value['value']}, "
                     f"its report {report.get(key)}")
    print(f"page: {len(PAGE_CASES)} runs")


def check_page_rules(answer, report, shown):
    """The rules' table and the steps as the page shows them: each number
    the console's own (`report`, its --json --error --rules [--steps]), a
    reason in real letters the console's one in ASCII, and the last sum the
    estimate."""
    rules = answer.get("rules", {})
    native_rules = report.get("rules", {})
    every = ["left", "right", "midpoint", "trapezoid", "simpson"]
    if "rules" not in report:
        if "rules" in answer or "rule_pictures" in answer:
            fail(f"page {shown}: rules worked out, {list(rules)}, where they take too long")
    elif list(rules) != every or list(answer.get("rule_pictures", {})) != every:
        fail(f"page {shown}: rules {list(rules)}, pictures {list(answer.get('rule_pictures', {}))}")
    for key, rule in rules.items():
        native = native_rules.get(key, {})
        if "reason" in rule:
            if rule["reason"].translate(FOLDS) != native.get("reason"):
                fail(f"page {shown}: {key} refused for {rule['reason']!r}, the console's "
                     f"{native.get('reason')!r}")
            continue
        for part in ("value", "error", "error_bound"):
            if bits(float(rule[part]["value"])) != bits(native.get(part, math.nan)):
                fail(f"page {shown}: {key} {part} {rule[part]['value']}, the console's "
                     f"{native.get(part)!r}")
    steps = answer.get("steps")
    if (steps is None) != ("steps" not in report):
        fail(f"page {shown}: steps {steps is not None}, in its report {'steps' in report}")
    if steps is None:
        return
    rows = [{part: float(row[part]) for part in row} for row in steps["rows"]]
    if rows != report["steps"] or float(steps["step"]) != report["step"]:
        fail(f"page {shown}: steps {steps}, its report's {report['steps']}")
    last = rows[-1]["sum"] if rows else 0.0
    if bits(last) != bits(report["estimate"]):
        fail(f"page {shown}: the last sum {last!r}, the estimate {report['estimate']!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--module", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("node", nargs=argparse.REMAINDER, help="node and its options")
    parser.add_argument("--sine-cases", required=True, type=pathlib.Path)
    parser.add_argument("--seed", type=int, default=2024)
    parser.add_argument("--commands", type=int, default=600)
    args = parser.parse_args()
    if not pathlib.Path(args.native).is_file():
        print(f"no native program at {args.native}: build the release preset first")
        return 1
    rng = random.Random(args.seed)
    module = Module(args.node, args.module)
    with tempfile.TemporaryDirectory() as work:
        check_funkcja(module, args.sine_cases, rng)
        check_calkowanie(module, args.native, rng)
        for _ in range(args.commands):
            compare_command(module, args.native, command_line(rng))
        print(f"command lines: {args.commands}")
        check_pictures(module, args.native, pathlib.Path(work))
        check_page(module, args.native)
        check_names(module, args.native, pathlib.Path(work))
    module.close()
    if failures:
        print(f"{len(failures)} differences")
        return 1
    print("the module gives the native program's bits and bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
