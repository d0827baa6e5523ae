#!/usr/bin/env python3
"""The page in headless Chromium, opened from disk and from a server.

    page_test.py --page FOLDER --native CALKOWANIE [--screenshot PNG]

For each way of opening it (file:// and a static server on 127.0.0.1 that
this test starts and stops), the page must:

  * fill its fields from its address and run (?a=0&b=pi&n=1000), each result
    by its id holding the native program's value (--json --error) in its
    data-value attribute, bit for bit;
  * take typed answers, `3pi/4` among them, and show their results;
  * refuse a slip (a decimal comma) and a run (reversed limits) with the
    native program's message in real Polish letters beside the field at
    fault, and show no result beside a refusal;
  * start a run of 10^9 subintervals with its progress shown, stop it at the
    button, and then run again;
  * show junk in its address (markup, a number beyond the doubles) as text,
    and refuse megabytes pasted into a field;
  * be worked by the keyboard alone, fit 360 pixels, and log no error.

A browser without WebAssembly gets one sentence saying so.  The time from
opening the page to its first results is printed, not judged (that is the
benchmarks' part).  --screenshot saves the page at 1200 pixels wide.
"""
import argparse
import functools
import http.server
import json
import math
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WAIT_SECONDS = 60
FOLDS = str.maketrans("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ", "acelnoszzACELNOSZZ")
HELP_POINTER = "; pomoc: calkowanie --help"
RESULT_KEYS = ["estimate", "area", "error", "method_error", "method_error_bound", "rounding",
               "rounding_bound"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)
    return condition


def native(program, *words):
    done = subprocess.run([program, *words], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=120)
    return done.returncode, done.stdout, done.stderr.rstrip("\n")


def bits(x):
    return struct.pack("<d", x)


def browser(window="1200,1400", extra=()):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="calkowanie-chromium-")
    for argument in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     f"--user-data-dir={profile}", f"--window-size={window}", *extra]:
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")
                                              or "/usr/bin/chromedriver"), options=options)
    driver.profile = profile
    return driver


def close(driver):
    driver.quit()
    shutil.rmtree(driver.profile, ignore_errors=True)


def wait_for(driver, script, what):
    """The first truthy value of `script` (JavaScript returning a value)."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.02)
    check(False, f"{driver.current_url}: no {what} within {WAIT_SECONDS} s")
    return None


def results(driver):
    return driver.execute_script(
        "return Object.fromEntries(arguments[0].map(k => [k, document.getElementById(k).dataset.value]))",
        RESULT_KEYS)


def message(driver, field):
    return driver.find_element(By.ID, f"{field}-komunikat").text


def wait_for_results(driver, previous=None):
    """Results different from `previous`, once the page has them."""
    wait_for(driver, "const v = document.getElementById('estimate').dataset.value;"
             "return v && v !== arguments[0] && !document.getElementById('wyniki')"
             ".classList.contains('nieaktualne');".replace("arguments[0]", json.dumps(previous or "")),
             "results")
    return results(driver)


def compare_with_native(driver, program, a, b, n):
    status, out, err = native(program, "--json", "--error", "--", a, b, n)
    if not check(status == 0, f"native {a} {b} {n}: {err}"):
        return
    expected = json.loads(out)
    shown = results(driver)
    for key in RESULT_KEYS:
        value = shown.get(key)
        check(value and bits(float(value)) == bits(expected[key]),
              f"{a} {b} {n}: {key} is {value}, the native program's {expected[key]!r}")


def type_into(driver, field, text):
    element = driver.find_element(By.ID, field)
    element.clear()
    element.send_keys(text)


def check_refusal(driver, program, field, words):
    """The message beside `field` is the native program's for `words`, in
    real letters; no result is shown."""
    expected = native(program, "--", *words)[2]
    script = f"return document.getElementById('{field}-komunikat').textContent"
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        shown = driver.execute_script(script)
        folded = shown.translate(FOLDS)
        if folded in (expected, expected.removesuffix(HELP_POINTER)) or time.monotonic() > deadline:
            break
        time.sleep(0.02)
    check(folded in (expected, expected.removesuffix(HELP_POINTER)),
          f"beside {field}: {shown!r}, the native program says {expected!r}")
    check(shown != folded, f"beside {field}: {shown!r} has no Polish letters")
    check(driver.find_element(By.ID, "estimate").text == ""
          and not driver.execute_script("return document.getElementById('obraz-prostokaty').src"),
          f"{words}: a result is shown beside a refusal")


def severe_logs(driver):
    return [entry for entry in driver.get_log("browser") if entry["level"] in ("SEVERE", "WARNING")]


def check_page(driver, program, base, screenshot=None):
    started = time.monotonic()
    driver.get(base + "?a=0&b=pi&n=1000")
    first = wait_for_results(driver)
    print(f"{base}: first results {time.monotonic() - started:.2f} s after opening, "
          f"{driver.execute_script('return performance.now()') / 1000:.2f} s by the page's clock")
    if first:
        compare_with_native(driver, program, "0", "pi", "1000")
    check("Od 0 do π (3.141592653589793), n = 1000." in driver.find_element(By.ID, "opis").text,
          "the description does not name the run with π")
    if screenshot:
        driver.save_screenshot(str(screenshot))

    # Typed answers, pi among them; the address follows.
    previous = results(driver)["estimate"]
    type_into(driver, "b", "3pi/4")
    type_into(driver, "n", "250")
    wait_for(driver, "return location.search.includes('n=250') && location.search.includes('b=3pi')",
             "the answers in the address")
    wait_for_results(driver, previous)
    compare_with_native(driver, program, "0", "3pi/4", "250")

    # A slip, then a run refused.
    type_into(driver, "n", "2,5")
    check_refusal(driver, program, "n", ["0", "3pi/4", "2,5"])
    check(driver.find_element(By.ID, "n").get_attribute("aria-invalid") == "true",
          "the field at fault is not marked")
    type_into(driver, "n", "10")
    wait_for_results(driver)
    type_into(driver, "a", "1")
    type_into(driver, "b", "0")
    check_refusal(driver, program, "b", ["1", "0", "10"])

    # A long run, stopped; the page goes on.
    type_into(driver, "a", "0")
    type_into(driver, "b", "1000")
    type_into(driver, "n", "1e9")
    shown = wait_for(driver, "const p = document.getElementById('pasek');"
                     "return !document.getElementById('postep').hidden && p.value > 0 && p.value",
                     "progress of the long run")
    later = wait_for(driver, f"const p = document.getElementById('pasek');"
                     f"return p.value > {shown or 0} && p.value", "progress going on")
    wait_for(driver, "return document.getElementById('stan').textContent.includes('zostało')",
             "the time left")
    driver.find_element(By.ID, "zatrzymaj").click()
    check("zatrzymane" in driver.find_element(By.ID, "stan").text, "the run was not stopped")
    check(driver.find_element(By.ID, "estimate").text == "", "a result is shown after the stop")
    type_into(driver, "n", "1000")
    wait_for_results(driver)
    compare_with_native(driver, program, "0", "1000", "1000")

    # Where the estimate and the area part only at the 12th digit, the texts
    # still differ, as the native program's report shows them.
    late = ["0.002067747872088631", "0.10120869122153876", "2299"]
    driver.get(base + "?a={}&b={}&n={}".format(*late))
    wait_for_results(driver)
    compare_with_native(driver, program, *late)
    report = dict(line.split(":", 1) for line in native(program, "--error", "--", *late)[1].splitlines())
    for key, label in (("estimate", "przyblizenie"), ("area", "pole dokladne")):
        shown_text = driver.find_element(By.ID, key).text
        check(shown_text == report[label].strip(),
              f"{late}: {key} shown as {shown_text}, the native program's {report[label].strip()}")

    # Junk in the address is text.
    driver.get(base + "?a=%3Cscript%3Ewindow.zle%3D1%3C%2Fscript%3E&b=pi&n=1e400")
    wait_for(driver, "return document.getElementById('n-komunikat').textContent", "refusals")
    check(message(driver, "a").startswith('błąd: początek przedziału: "<script>window.zle=1</script>"'),
          f"the markup in the address is shown as {message(driver, 'a')!r}")
    check(driver.execute_script("return document.scripts.length === 2 && window.zle === undefined"),
          "the address's markup was taken as markup")
    check_refusal(driver, program, "n", ["0", "pi", "1e400"])

    # Megabytes pasted into a field: refused as too long, as the console does.
    driver.execute_script("const field = document.getElementById('n');"
                          "field.value = '1' + '0'.repeat(3000000);"
                          "field.dispatchEvent(new Event('input'));")
    check_refusal(driver, program, "n", ["0", "pi", "1" + "0" * 5000])

    # The keyboard alone: the fields, the slider, in order.
    driver.get(base)
    wait_for_results(driver)
    driver.find_element(By.ID, "a").click()
    order = []
    for _ in range(3):
        driver.switch_to.active_element.send_keys(Keys.TAB)
        order.append(driver.switch_to.active_element.get_attribute("id"))
    check(order == ["b", "n", "suwak"], f"Tab goes {order}")
    slider = driver.switch_to.active_element
    before = results(driver)["estimate"]
    for _ in range(4):
        slider.send_keys(Keys.ARROW_RIGHT)
    wait_for_results(driver, before)
    count = driver.find_element(By.ID, "n").get_attribute("value")
    # 12 is 10^1.08, at 1.1 on the slider's steps of 0.05; four more: 10^1.3.
    check(count == "20", f"four steps right of 12 on the slider give {count}")
    for label in driver.find_elements(By.TAG_NAME, "input"):
        ident = label.get_attribute("id")
        check(driver.find_elements(By.CSS_SELECTOR, f"label[for='{ident}']"), f"{ident} has no label")

    # A phone's width: nothing wider than the screen.
    driver.set_window_size(360, 800)
    check(driver.execute_script("return document.documentElement.scrollWidth") <= 360,
          "the page is wider than 360 pixels")
    driver.set_window_size(1200, 1400)

    logs = severe_logs(driver)
    check(not logs, f"{base}: the browser logged {logs}")


def check_without_webassembly(page):
    driver = browser()
    try:
        # As in a browser that has none: the name is gone before the page runs.
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                               {"source": "delete globalThis.WebAssembly;"})
        driver.get(page.as_uri())
        sentence = wait_for(driver, "const p = document.querySelector('p.brak');"
                            "return p && !p.closest('noscript') && p.textContent", "a sentence")
        check(sentence and "nie obsługuje WebAssembly" in sentence,
              f"without WebAssembly the page says {sentence!r}")
        check(driver.find_element(By.ID, "dane").get_attribute("hidden") is not None,
              "without WebAssembly the fields are still offered")
    finally:
        close(driver)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--native", required=True)
    parser.add_argument("--screenshot", type=pathlib.Path)
    args = parser.parse_args()
    page = (args.page / "index.html").resolve()

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=str(args.page)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    driver = browser()
    try:
        check_page(driver, args.native, page.as_uri(), args.screenshot)
        check_page(driver, args.native, f"http://127.0.0.1:{server.server_address[1]}/index.html")
    finally:
        close(driver)
        server.shutdown()
    check_without_webassembly(page)
    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    print("the page works from disk and from a server")
    return 0


if __name__ == "__main__":
    sys.exit(main())
