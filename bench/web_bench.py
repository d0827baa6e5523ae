#!/usr/bin/env python3
"""The WebAssembly module's sum against a plain native loop, interleaved.

    web_bench.py [--module CALKOWANIE_JS] [--rounds R] [--count N]
    web_bench.py --page FOLDER [--rounds R]
    web_bench.py --page FOLDER --long [--rounds R] [--count N]

The first form times calkowanie(0, 1000, N) (N = 1e8 by default) in node
from the module, and the plain loop of plain_sin_loop.c (glibc's sin,
s += fabs(sin(x)) * h; x += h;) built here with cc -O2, one after the other,
R rounds (7 by default), their order alternating; it prints each round and
the medians.  Each side times only its loop: node after loading the module
and one short warm-up call, the native program inside itself.

The second form opens FOLDER/index.html in headless Chromium R times (a
fresh page each time) and prints the time from opening to the first results,
by the page's own clock (performance.now() at the moment they are shown).

The third form opens the page once for each side, the browser told of one
core and of every core the machine has, and times a run of N samples on
[0, 1000] (1e9 by default): from the count's change (the form sent, as Licz
or Enter sends it) to its estimate on show, by the page's clock, R rounds
each, the sides alternating; the pool's workers have their module before
the first round.

The machine's other load changes both sides alike only when they alternate;
run it on a quiet machine for figures to keep (bench/web-results.md).
"""
import argparse
import os
import pathlib
import platform
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
NODE_TIMER = """
const createCalkowanie = require(process.argv[1]);
createCalkowanie().then((module) => {
  module.calkowanie(0, 1000, 1e5);
  const start = process.hrtime.bigint();
  const sum = module.calkowanie(0, 1000, Number(process.argv[2]));
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  console.log(sum.toPrecision(17) + ' ' + seconds.toFixed(6));
});
"""


def processor():
    for line in pathlib.Path("/proc/cpuinfo").read_text().splitlines():
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return platform.processor()


def timed(command):
    out = subprocess.run(command, capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), float(out[1])


def bench_sum(module, rounds, count):
    with tempfile.TemporaryDirectory() as work:
        plain = pathlib.Path(work) / "plain_sin_loop"
        subprocess.run(["cc", "-O2", "-o", str(plain), str(HERE / "plain_sin_loop.c"), "-lm"],
                       check=True)
        sides = {
            "module (node)": ["node", "--no-experimental-fetch", "-e", NODE_TIMER,
                              str(pathlib.Path(module).resolve()), str(count)],
            "native plain loop": [str(plain), "0", "1000", str(count)],
        }
        times = {name: [] for name in sides}
        for round_number in range(rounds):
            order = list(sides) if round_number % 2 == 0 else list(reversed(sides))
            for name in order:
                total, seconds = timed(sides[name])
                times[name].append(seconds)
                print(f"round {round_number + 1}: {name:18} {seconds:8.3f} s  (sum {total:.17g})")
        medians = {name: statistics.median(values) for name, values in times.items()}
        for name, median in medians.items():
            print(f"median {name:18} {median:8.3f} s  {median / count * 1e9:6.2f} ns a sample")
        ratio = medians["module (node)"] / medians["native plain loop"]
        print(f"module / native plain loop: {ratio:.2f}")


def bench_page(folder, rounds):
    sys.path.insert(0, str(HERE.parent / "tests" / "web"))
    import page_test  # noqa: E402

    page = (pathlib.Path(folder) / "index.html").resolve().as_uri()
    ready = []
    for round_number in range(rounds):
        driver = page_test.browser()
        try:
            driver.get(page + f"?a=0&b=pi&n={1000 + round_number}")
            page_test.wait_for_results(driver)
            ready.append(driver.execute_script("return performance.now()") / 1000)
        finally:
            page_test.close(driver)
        print(f"round {round_number + 1}: first results {ready[-1]:.3f} s after opening")
    print(f"median: {statistics.median(ready):.3f} s")


LONG_RUN = """
const done = arguments[arguments.length - 1];
const n = arguments[0];
const results = document.getElementById('wyniki');
const description = document.getElementById('opis');
document.getElementById('a').value = '0';
document.getElementById('b').value = '1000';
document.getElementById('n').value = n;
const start = performance.now();
const shown = () => !results.classList.contains('nieaktualne') && !results.hidden
  && description.textContent.includes('n = ' + Number(n) + '.');
const watch = new MutationObserver(() => {
  if (shown()) {
    watch.disconnect();
    done([(performance.now() - start) / 1000, document.getElementById('estimate').dataset.value]);
  }
});
watch.observe(document.body, { subtree: true, attributes: true, childList: true, characterData: true });
document.getElementById('dane').requestSubmit();
"""


def bench_long_run(folder, rounds, count):
    sys.path.insert(0, str(HERE.parent / "tests" / "web"))
    import page_test  # noqa: E402
    import page_workers_test  # noqa: E402

    page = (pathlib.Path(folder) / "index.html").resolve().as_uri()
    cores = len(os.sched_getaffinity(0))
    sides = {"1 worker": 1, f"{min(cores, 16)} workers": cores}
    drivers = {}
    try:
        for name, told in sides.items():
            driver = page_workers_test.opened(told, page)
            driver.set_script_timeout(600)
            if told > 1:
                page_test.wait_for(driver, f"return window.workerWatch.ready >= {min(told, 16) + 2}",
                                   "the pool's modules")
            drivers[name] = driver
        times = {name: [] for name in sides}
        for round_number in range(rounds):
            order = list(sides) if round_number % 2 == 0 else list(reversed(sides))
            for name in order:
                # Another count first, so that each round's run is a change.
                drivers[name].execute_async_script(LONG_RUN, "1000")
                seconds, estimate = drivers[name].execute_async_script(LONG_RUN, f"{count:.0f}")
                times[name].append(seconds)
                print(f"round {round_number + 1}: {name:11} {seconds:7.3f} s  (estimate {estimate})")
        for name, values in times.items():
            print(f"median {name:11} {statistics.median(values):7.3f} s")
    finally:
        for driver in drivers.values():
            page_test.close(driver)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--module", default=str(HERE.parent / "build/web/calkowanie-web/calkowanie.js"))
    parser.add_argument("--page")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--count", type=float)
    parser.add_argument("--long", action="store_true")
    args = parser.parse_args()
    print(f"processor: {processor()}")
    if args.page and args.long:
        bench_long_run(args.page, args.rounds, int(args.count or 1e9))
    elif args.page:
        bench_page(args.page, args.rounds)
    else:
        bench_sum(args.module, args.rounds, int(args.count or 1e8))
    return 0


if __name__ == "__main__":
    sys.exit(main())
