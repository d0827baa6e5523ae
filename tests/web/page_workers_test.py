#!/usr/bin/env python3
"""The page's long runs spread over its workers, in headless Chromium.

    page_workers_test.py --page FOLDER --native CALKOWANIE

The browser is told it has 4 cores (and then 1), whatever the machine has,
and the page is opened from disk.  With 4, a run of 10^8 samples on
[0, 1000] and one of a fractional count must be counted by several workers
(the blocks' tasks they are sent are seen) and show the native program's
estimate, bit for bit; a run of 10^15 subintervals, spread too, shows its
progress, is asked about, and stops at the button with its tasks no longer
sent, after which a spread run gives the native bits again.  With 1 core the
page spreads nothing and shows the same estimates.  No time is judged.
"""
import argparse
import json
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import page_test  # noqa: E402
from page_test import check  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

# Every Worker the page makes is watched: the block tasks each is sent, and
# the workers whose module is ready.
WATCH = """
(function () {
  const Made = window.Worker;
  window.workerWatch = { tasks: [], ready: 0, made: 0 };
  window.Worker = function (url, options) {
    const worker = new Made(url, options);
    const number = ++window.workerWatch.made;
    const post = worker.postMessage.bind(worker);
    worker.postMessage = function (message, transfer) {
      if (message && message.count) {
        window.workerWatch.tasks.push(number);
      }
      return post(message, transfer);
    };
    worker.addEventListener('message', function (event) {
      if (event.data && event.data.ready) {
        ++window.workerWatch.ready;
      }
    });
    return worker;
  };
}());
"""

RUNS = [("0", "1000", "1e8", "n = 100000000."), ("0", "pi", "3000000.5", "n = 3000000.5.")]


def native_estimate(program, a, b, n):
    status, out, err = page_test.native(program, "--json", "--", a, b, n)
    check(status == 0, f"native {a} {b} {n}: {err}")
    return json.loads(out)["estimate"] if status == 0 else None


def opened(cores, page):
    driver = page_test.browser()
    driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride", {"hardwareConcurrency": cores})
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
    driver.get(page + "?a=0&b=pi&n=1000")
    page_test.wait_for_results(driver)
    return driver


def tasks_sent(driver):
    return driver.execute_script("return window.workerWatch.tasks.slice()")


def run_and_compare(driver, program, run, spread):
    a, b, n, described = run
    before = len(tasks_sent(driver))
    page_test.type_into(driver, "a", a)
    page_test.type_into(driver, "b", b)
    page_test.type_into(driver, "n", n)
    shown = page_test.wait_for_run(driver, described)
    expected = native_estimate(program, a, b, n)
    check(shown and expected is not None and page_test.bits(float(shown["estimate"]))
          == page_test.bits(expected),
          f"{a} {b} {n}: the page shows {shown and shown['estimate']}, the native program {expected!r}")
    workers = set(tasks_sent(driver)[before:])
    if spread:
        check(len(workers) >= 2, f"{a} {b} {n}: counted by the workers {sorted(workers)}")
    else:
        check(not workers, f"{a} {b} {n}: spread over {sorted(workers)} on one core")


def check_four_cores(program, page):
    driver = opened(4, page)
    try:
        # The pool (4) beside the answering worker and its spare.
        page_test.wait_for(driver, "return window.workerWatch.ready >= 6", "the pool's modules")
        for run in RUNS:
            run_and_compare(driver, program, run, spread=True)

        # A long run spread: asked about, its progress shown, stopped.
        # 10^15 subintervals take hours on any machine's cores.
        page_test.type_into(driver, "n", "1e15")
        if page_test.wait_for(driver, "return !document.getElementById('pytanie').hidden",
                              "the question before 10^15"):
            driver.find_element(By.ID, "licz-mimo").click()
        shown = page_test.wait_for(driver, "const p = document.getElementById('pasek');"
                                   "return !document.getElementById('postep').hidden && p.value > 0"
                                   " && p.value", "progress of the spread run")
        page_test.wait_for(driver, f"return document.getElementById('pasek').value > {shown or 0}",
                           "progress going on")
        sent = len(tasks_sent(driver))
        page_test.wait_for(driver, f"return window.workerWatch.tasks.length > {sent}",
                           "tasks sent as the run goes on")
        driver.find_element(By.ID, "zatrzymaj").click()
        check("zatrzymane" in driver.find_element(By.ID, "stan").text, "the spread run was not stopped")
        stopped_at = len(tasks_sent(driver))
        # A short run after the stop: by the time its answer is shown, the
        # stopped run's tasks have all come back, and none was sent after.
        page_test.type_into(driver, "n", "1000")
        page_test.wait_for_run(driver, ", n = 1000.")
        check(len(tasks_sent(driver)) == stopped_at,
              f"{len(tasks_sent(driver)) - stopped_at} tasks of the stopped run sent after the stop")
        run_and_compare(driver, program, RUNS[0], spread=True)
        logs = page_test.severe_logs(driver)
        check(not logs, f"the browser logged {logs}")
    finally:
        page_test.close(driver)


def check_one_core(program, page):
    driver = opened(1, page)
    try:
        for run in RUNS:
            run_and_compare(driver, program, run, spread=False)
    finally:
        page_test.close(driver)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--native", required=True)
    args = parser.parse_args()
    page = (args.page / "index.html").resolve().as_uri()
    check_four_cores(args.native, page)
    check_one_core(args.native, page)
    if page_test.failures:
        print(f"{len(page_test.failures)} checks failed")
        return 1
    print("the page's workers give the native program's estimates")
    return 0


if __name__ == "__main__":
    sys.exit(main())
