#!/usr/bin/env python3
"""The page in headless Chromium, opened from disk and from a server.

    page_test.py --page FOLDER --native CALKOWANIE [--guide CZYTAJ.txt]
                 [--axe axe.min.js] [--screenshot PREFIX]

For each way of opening it (file:// and a static server on 127.0.0.1 that
this test starts and stops), the page must:

  * fill its fields from its address and run (?a=0&b=pi&n=1000), each result
    by its id holding the native program's value (--json --error) in its
    data-value attribute, bit for bit;
  * take typed answers, `3pi/4` among them, and show their results;
  * refuse a slip (two commas) and a run (reversed limits) with the native
    program's message in real Polish letters beside the field at fault, and
    show no result as current beside a refusal;
  * ask before a run of 10^15 subintervals, run it when agreed, with its
    progress shown, stop it at the button, keep the earlier results, and
    then run again;
  * show junk in its address (markup, a number beyond the doubles) as text,
    and refuse megabytes pasted into a field;
  * be worked by the keyboard alone, fit 360 pixels, and log no error.

Then, as students use it (from disk; the footer from the server too): a
message goes with its text and the slider follows n; Zatrzymaj and Esc keep
the results, Licz and Enter run the fields; nothing empty on show and the
pictures stay in place while typing; at 360 px the pictures' letters are as
large as the page's small print; π and the decimal comma are numbers; the
slider steps 1 to 20 one by one and ends at a short run; a run of hours is
asked about with its time; notes where the numbers surprise, and the part
past b; the guide, the footer and the one live line say what holds; and
axe-core finds no violation at 360 and 1280 px, with results and with a
refusal.  A run a check needs long is long by its count (10^15) and
stopped when seen.

A browser without WebAssembly gets one sentence saying so.  The time from
opening the page to its first results is printed, not judged (that is the
benchmarks' part).  --screenshot saves the whole page at 360 and 1280 px.
"""
import argparse
import base64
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
import re
import threading
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.keys import Keys

WAIT_SECONDS = 60
FOLDS = str.maketrans("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ", "acelnoszzACELNOSZZ")
HELP_POINTER = "; pomoc: calkowanie --help"
RESULT_KEYS = ["estimate", "area", "error", "method_error", "method_error_bound", "rounding",
               "rounding_bound"]

REPORT_LABELS = {"estimate": "przyblizenie", "area": "pole dokladne", "error": "blad bezwzgledny",
                 "method_error": "blad metody", "method_error_bound": "ograniczenie bledu metody",
                 "overhang": "w tym pole za koncem", "rounding": "blad zaokraglen petli",
                 "rounding_bound": "ograniczenie zaokraglen"}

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


def wait_for_run(driver, needle):
    """The results of the run whose description holds `needle`, once they
    are current: a text typed key by key passes through other valid data
    (2 on the way to 2,5), whose results may come first."""
    wait_for(driver, "const r = document.getElementById('wyniki');"
             "return !r.hidden && !r.classList.contains('nieaktualne')"
             " && document.getElementById('opis').textContent.includes(arguments[0])"
             .replace("arguments[0]", json.dumps(needle)), f"the results of {needle!r}")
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
    # The texts too, as the native report writes them, the part past b among
    # them where the count is fractional.
    report = dict((label.strip(), text.strip()) for label, text in
                  (line.split(":", 1) for line in native(program, "--error", "--", a, b, n)[1].splitlines()))
    for key, label in REPORT_LABELS.items():
        shown_text = driver.execute_script(
            "const e = document.getElementById(arguments[0]);"
            "return e && e.offsetParent !== null ? e.textContent : null", key)
        check(shown_text == report.get(label),
              f"{a} {b} {n}: {key} shown as {shown_text!r}, the native report's {report.get(label)!r}")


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
    check(not shows_current_results(driver), f"{words}: a result is shown as current beside a refusal")


def shows_current_results(driver):
    """Results on show and not marked as the earlier data's."""
    return driver.execute_script(
        "const r = document.getElementById('wyniki');"
        "return !r.hidden && r.offsetParent !== null && !r.classList.contains('nieaktualne')"
        " && document.getElementById('estimate').textContent !== ''")


def shows_stale_results(driver, expected):
    """The results `expected` still on show, greyed, with a sentence that
    they are the earlier data's."""
    shown = results(driver)
    return (shown == expected and driver.execute_script(
        "const r = document.getElementById('wyniki');"
        "return !r.hidden && r.classList.contains('nieaktualne')"
        " && document.getElementById('opis').textContent.includes('wcześniejszych danych')"))


def set_width(driver, width, height=900):
    """The page's viewport exactly `width` CSS pixels wide, as on a phone
    (a headless window has a least width of its own)."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1,
                            "mobile": width < 600})


def severe_logs(driver):
    return [entry for entry in driver.get_log("browser") if entry["level"] in ("SEVERE", "WARNING")]


def check_page(driver, program, base):
    started = time.monotonic()
    driver.get(base + "?a=0&b=pi&n=1000")
    first = wait_for_results(driver)
    print(f"{base}: first results {time.monotonic() - started:.2f} s after opening, "
          f"{driver.execute_script('return performance.now()') / 1000:.2f} s by the page's clock")
    if first:
        compare_with_native(driver, program, "0", "pi", "1000")
    check("Od 0 do π (3.141592653589793), n = 1000." in driver.find_element(By.ID, "opis").text,
          "the description does not name the run with π")

    # Typed answers, pi among them; the address follows.
    type_into(driver, "b", "3pi/4")
    type_into(driver, "n", "250")
    wait_for(driver, "return location.search.includes('n=250') && location.search.includes('b=3pi')",
             "the answers in the address")
    wait_for_run(driver, "do 3π/4 (2.356194490192345), n = 250.")
    compare_with_native(driver, program, "0", "3pi/4", "250")

    # A slip (two commas are no decimal comma), then a run refused.
    type_into(driver, "n", "1,5,2")
    check_refusal(driver, program, "n", ["0", "3pi/4", "1,5,2"])
    check(driver.find_element(By.ID, "n").get_attribute("aria-invalid") == "true",
          "the field at fault is not marked")
    type_into(driver, "n", "10")
    wait_for_results(driver)
    type_into(driver, "a", "1")
    type_into(driver, "b", "0")
    check_refusal(driver, program, "b", ["1", "0", "10"])

    # A long run, stopped; the page goes on.  10^15 subintervals take hours
    # on any machine (a quarter hour at least on 16 workers, by the one-day
    # gate's least time): the run is asked about, agreed to and stopped when its
    # progress is seen, however fast it goes.
    type_into(driver, "a", "0")
    type_into(driver, "b", "1000")
    earlier = wait_for_run(driver, "Od 0 do 1000, n = 10.")
    type_into(driver, "n", "1e15")
    wait_for(driver, "return !document.getElementById('pytanie').hidden", "the question before a long run")
    driver.find_element(By.ID, "licz-mimo").click()
    shown = wait_for(driver, "const p = document.getElementById('pasek');"
                     "return !document.getElementById('postep').hidden && p.value > 0 && p.value",
                     "progress of the long run")
    later = wait_for(driver, f"const p = document.getElementById('pasek');"
                     f"return p.value > {shown or 0} && p.value", "progress going on")
    wait_for(driver, "return document.getElementById('stan').textContent.includes('zostało')",
             "the time left")
    driver.find_element(By.ID, "zatrzymaj").click()
    check("zatrzymane" in driver.find_element(By.ID, "stan").text, "the run was not stopped")
    check(shows_stale_results(driver, earlier), "after the stop the earlier results are not kept as such")
    type_into(driver, "n", "1000")
    wait_for_run(driver, "Od 0 do 1000, n = 1000.")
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
    check(driver.execute_script("return document.scripts.length === 4 && window.zle === undefined"),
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
    # The slider steps one by one up to 20.
    check(count == "16", f"four steps right of 12 on the slider give {count}")
    for label in driver.find_elements(By.TAG_NAME, "input"):
        ident = label.get_attribute("id")
        check(driver.find_elements(By.CSS_SELECTOR, f"label[for='{ident}']"), f"{ident} has no label")

    # A phone's width: nothing wider than the screen.
    set_width(driver, 360)
    check(driver.execute_script("return document.documentElement.scrollWidth") <= 360,
          "the page is wider than 360 pixels")
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    logs = severe_logs(driver)
    check(not logs, f"{base}: the browser logged {logs}")


# ---- The page as students use it.

def open_with(driver, base, a, b, n):
    driver.get(base + "?" + urllib.parse.urlencode({"a": a, "b": b, "n": n}))
    return wait_for_results(driver)


def visible(driver, element_id):
    return driver.execute_script(
        "const e = document.getElementById(arguments[0]); return !!e && e.offsetParent !== null"
        " && !e.closest('[hidden]')", element_id)


def check_stale_message(driver, program, base):
    """A message goes with the text it was about; the slider follows n."""
    open_with(driver, base, "0", "pi", "12")
    type_into(driver, "n", "abc")
    wait_for(driver, "return document.getElementById('n-komunikat').textContent", "the message for abc")
    # 10^15 subintervals take hours on any machine: the field is still
    # being run (or asked about) when it is looked at.
    type_into(driver, "n", "1e15")
    wait_for(driver, "const f = document.getElementById('n');"
             "return document.getElementById('n-komunikat').textContent === ''"
             " && !f.hasAttribute('aria-invalid')", "the message and mark gone with a valid n")
    slider = driver.execute_script("const s = document.getElementById('suwak'); return [s.value, s.max]")
    check(slider[0] == slider[1], f"with n = 1e15 the slider stays at {slider[0]} of {slider[1]}")
    driver.find_element(By.ID, "n").send_keys(Keys.ESCAPE)


def check_stop_keeps_results(driver, program, base):
    """Stop (button or Esc) keeps the results shown, greyed; Licz and Enter
    run the fields as they are."""
    earlier = open_with(driver, base, "0", "pi", "1000")
    type_into(driver, "n", "1e15")
    if wait_for(driver, "return !document.getElementById('pytanie').hidden", "the question"):
        driver.find_element(By.ID, "licz-mimo").click()
    running = ("return !document.getElementById('postep').hidden"
               " && !document.getElementById('zatrzymaj').hidden")
    wait_for(driver, running, "the long run going")
    driver.find_element(By.ID, "zatrzymaj").click()
    check(shows_stale_results(driver, earlier), "Zatrzymaj loses the earlier results")
    buttons = driver.find_elements(By.ID, "licz")
    if check(buttons and buttons[0].is_displayed(), "no Licz button"):
        buttons[0].click()
        wait_for(driver, running, "the run again after Licz")
        driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        check(wait_for(driver, "return document.getElementById('zatrzymaj').hidden", "the stop by Esc")
              and shows_stale_results(driver, earlier), "Esc loses the earlier results")
    driver.find_element(By.ID, "b").send_keys(Keys.ENTER)
    check(wait_for(driver, running, "the run again after Enter"), "Enter does not run the fields")
    driver.find_element(By.ID, "b").send_keys(Keys.ESCAPE)


def empty_parts(driver):
    """Labels, values and captions on show with nothing to show."""
    return driver.execute_script("""
        const shown = (e) => e.offsetParent !== null && !e.closest('[hidden]');
        const empty = [];
        for (const dd of document.querySelectorAll('#wyniki dd, #wyniki .ograniczenie')) {
            if (shown(dd) && (dd.innerText.split(':').pop().trim() === '')) {
                empty.push(dd.id || dd.innerText.trim() || 'dd');
            }
        }
        for (const figure of document.querySelectorAll('figure')) {
            const img = figure.querySelector('img');
            if (shown(figure) && !(img && img.getAttribute('src') && img.naturalWidth > 0)) {
                empty.push(figure.querySelector('figcaption').textContent.trim());
            }
        }
        return empty;""")


def check_no_skeleton(driver, program, base):
    """Nothing shown empty, and the results stay in place while typing."""
    driver.get(base + "?a=0&b=pi&n=abc")
    wait_for(driver, "return document.getElementById('n-komunikat').textContent", "the refusal")
    empty = empty_parts(driver)
    check(not empty, f"a refusal on opening leaves empty {empty}")
    open_with(driver, base, "0", "pi", "12")
    place = "return document.getElementById('obrazy').getBoundingClientRect().top + scrollY"
    top = driver.execute_script(place)
    for typed in ("3p", "3pi/"):
        type_into(driver, "b", typed)
        wait_for(driver, "return document.getElementById('b-komunikat').textContent", f"the message for {typed}")
        check(not empty_parts(driver), f"typing {typed} leaves empty {empty_parts(driver)}")
        moved = driver.execute_script(place)
        check(moved == top, f"typing {typed} moves the pictures from {top} to {moved} px")
    type_into(driver, "b", "3pi/4")
    wait_for_run(driver, "do 3π/4 (2.356194490192345), n = 12.")
    check(driver.execute_script(place) == top, "the pictures move once b is 3pi/4")


# A page opened from disk may not read back its own blob: the SVG texts are
# kept as the page makes their addresses.
KEEP_SVGS = r"""
window.calkowanieSvgs = {};
const made = URL.createObjectURL;
URL.createObjectURL = function (blob) {
  const url = made.call(URL, blob);
  if (blob instanceof Blob && blob.type === 'image/svg+xml') {
    window.calkowanieSvgs[url] = blob.text();
  }
  return url;
};
"""

# Every text of the pictures on show, each picture's SVG drawn inline at the
# size its image has on the page: the letters' rendered size and box, beside
# the page's small print in the pictures' own face, and whether a box leaves
# the picture's or the picture its figure's.
MEASURE_PICTURES = r"""
const done = arguments[arguments.length - 1];
(async function () {
  const smallPrint = parseFloat(getComputedStyle(document.querySelector('footer')).fontSize);
  const probe = document.createElement('span');
  probe.style.cssText = 'position:absolute;left:0;top:0;visibility:hidden;font-family:sans-serif;'
    + 'line-height:normal;font-size:' + smallPrint + 'px';
  probe.textContent = 'Ąg';
  document.body.append(probe);
  const smallBox = probe.getBoundingClientRect().height;
  probe.remove();
  const problems = [];
  let texts = 0;
  const widths = {};
  for (const img of document.querySelectorAll('#obrazy img[src]')) {
    if (img.offsetParent === null) continue;
    const shown = img.getBoundingClientRect();
    const figure = img.closest('figure').getBoundingClientRect();
    if (shown.left < figure.left - 0.5 || shown.right > figure.right + 0.5) {
      problems.push(img.id + ': the image leaves its figure');
    }
    const source = await window.calkowanieSvgs[img.src];
    const holder = document.createElement('div');
    holder.style.cssText = 'position:absolute;left:0;top:0;visibility:hidden;width:'
      + img.clientWidth + 'px';
    holder.innerHTML = source.replace(/^<\?xml[^>]*>\s*/, '');
    document.body.append(holder);
    const svg = holder.querySelector('svg');
    widths[img.id] = Number(svg.getAttribute('width'));
    svg.style.width = '100%';
    svg.style.height = 'auto';
    const frame = svg.getBoundingClientRect();
    const scale = frame.width / svg.viewBox.baseVal.width;
    for (const text of svg.querySelectorAll('text, tspan')) {
      if (!text.textContent.trim()) continue;
      ++texts;
      const box = text.getBoundingClientRect();
      const size = parseFloat(getComputedStyle(text).fontSize) * scale;
      const what = img.id + ' "' + text.textContent + '"';
      if (size < smallPrint - 0.01 || box.height < smallBox - 0.5) {
        problems.push(what + ': letters of ' + size.toFixed(1) + ' px (box ' + box.height.toFixed(1)
          + ' px), the small print ' + smallPrint.toFixed(1) + ' px (box ' + smallBox.toFixed(1) + ' px)');
      }
      if (box.left < frame.left - 0.5 || box.right > frame.right + 0.5
          || box.top < frame.top - 0.5 || box.bottom > frame.bottom + 0.5) {
        problems.push(what + ': from ' + (box.left - frame.left).toFixed(1) + ' to '
          + (box.right - frame.left).toFixed(1) + ' px of a picture ' + frame.width.toFixed(1)
          + ' px wide (' + (box.top - frame.top).toFixed(1) + ' to '
          + (box.bottom - frame.top).toFixed(1) + ' of ' + frame.height.toFixed(1) + ' high)');
      }
    }
    holder.remove();
  }
  done({ problems: problems, texts: texts, widths: widths,
         pageWidth: document.documentElement.scrollWidth });
}()).catch(function (failure) { done({ problems: [String(failure)], texts: 0, widths: {} }); });
"""


def check_picture_letters(driver, width, what):
    measured = driver.execute_async_script(MEASURE_PICTURES)
    check(measured["texts"] > 30, f"{what}: only {measured['texts']} texts measured in the pictures")
    for problem in measured["problems"][:12]:
        check(False, f"{what} at {width} px: {problem}")
    check(measured.get("pageWidth", 0) <= width,
          f"{what}: the page with its pictures is {measured.get('pageWidth')} px wide at {width} px")
    return measured["widths"]


def check_readable_pictures(driver, program, base):
    """At 360 and 1280 px every letter of the pictures as large as the
    page's small print and inside its picture, the pictures inside their
    figures; turned from 360 to 1280 px, the page draws them anew."""
    driver.set_script_timeout(WAIT_SECONDS)
    keeping = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": KEEP_SVGS})
    cases = (("0", "pi", "12"), ("0.1234567890123456", "100000pi", "1e6"), ("3pi/4", "2.5", "3.5"))
    try:
        for a, b, n in cases:
            what = f"from {a} to {b}, n = {n}"
            for width in (360, 1280):
                set_width(driver, width)
                open_with(driver, base, a, b, n)
                check_picture_letters(driver, width, what)
        set_width(driver, 360)
        open_with(driver, base, "0", "pi", "12")
        narrow = check_picture_letters(driver, 360, "before turning")
        if "obraz-prostokaty" not in narrow:
            return
        set_width(driver, 1280)
        redrawn = wait_for(driver, "const img = document.getElementById('obraz-prostokaty');"
                           "return img.getBoundingClientRect().width > 600 && img.src", "redrawn pictures")
        if redrawn:
            wide = wait_for(driver, "return (" + json.dumps(narrow["obraz-prostokaty"])
                            + ") !== 0 && document.getElementById('obraz-prostokaty').src !== "
                            + json.dumps(redrawn) + " && document.getElementById('obraz-prostokaty').src",
                            "pictures drawn for 1280 px")
            widths = check_picture_letters(driver, 1280, "after turning") if wide else {}
            check(widths.get("obraz-prostokaty", 0) > 2 * narrow["obraz-prostokaty"],
                  f"turned to 1280 px, the pictures are drawn {widths} wide, at 360 px {narrow}")
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", keeping)
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def check_polish_numbers(driver, program, base):
    """π and the decimal comma are numbers on the page, and its hint says so."""
    open_with(driver, base, "0", "pi", "12")
    type_into(driver, "b", "3π/4")
    type_into(driver, "n", "2,5")
    wait_for_run(driver, "do 3π/4 (2.356194490192345), n = 2.5.")
    compare_with_native(driver, program, "0", "3pi/4", "2.5")
    check(message(driver, "b") == "" and message(driver, "n") == "", "π or 2,5 refused")
    hint = driver.find_element(By.ID, "podpowiedz").text
    check("π" in hint and "2,5" in hint, f"the hint does not offer π and the comma: {hint!r}")


def check_slider(driver, program, base):
    """1, 2, ..., 20 one step each, round counts beyond, and no long run
    from the slider's end."""
    open_with(driver, base, "0", "pi", "12")
    slider = driver.find_element(By.ID, "suwak")
    slider.send_keys(Keys.HOME)
    counts = [driver.find_element(By.ID, "n").get_attribute("value")]
    for _ in range(19):
        slider.send_keys(Keys.ARROW_RIGHT)
        counts.append(driver.find_element(By.ID, "n").get_attribute("value"))
    check(counts == [str(k) for k in range(1, 21)], f"the slider steps {counts}")
    every = driver.execute_script(
        "const s = document.getElementById('suwak'), n = document.getElementById('n'), out = [];"
        "for (let i = Number(s.min); i <= Number(s.max); ++i) {"
        "  s.value = String(i); s.dispatchEvent(new Event('input')); out.push(n.value); }"
        "return out;")
    rough = [c for c in every if len(c.strip("0")) > 2]
    check(not rough, f"the slider gives counts such as {rough[:5]}")
    slider.send_keys(Keys.END)
    top = driver.find_element(By.ID, "n").get_attribute("value")
    check(float(top) <= 1e7, f"End on the slider starts a run of {top}")
    wait_for_results(driver)


def check_long_run_asked(driver, program, base):
    """A run of hours waits for a word, with the time it would take."""
    open_with(driver, base, "0", "pi", "12")
    # 10^15 subintervals take hours on any machine; the progress line's
    # estimate is more than the few minutes that go unasked anywhere.
    type_into(driver, "n", "1e15")
    asked = wait_for(driver, "const q = document.getElementById('pytanie');"
                     "return q && !q.hidden && q.textContent", "the question before 10^15")
    check(asked and re.search(r"potrwa około \d+ h|potrwa ponad dobę|potrwa około \d+ min", asked),
          f"the question says {asked!r}")
    check(not visible(driver, "zatrzymaj"), "the long run goes on while asked about")
    if asked:
        driver.find_element(By.ID, "nie-licz").click()
    else:
        driver.find_element(By.ID, "n").send_keys(Keys.ESCAPE)


def check_surprises(driver, program, base):
    """A note where the numbers surprise, none where they do not."""
    cases = [(("0", "100000pi", "10"), "wielokrotności π"),
             (("0", "pi", "2.5"), "ułamkowa"),
             (("0", "pi", "1e6"), "zaokrągleń pętli jest tu większy"),
             (("0", "pi", "1000"), None)]
    for words, note in cases:
        open_with(driver, base, *words)
        notes = driver.execute_script(
            "const u = document.getElementById('uwagi'); return u ? u.textContent : ''")
        if note:
            check(note in notes, f"{words}: no note {note!r} ({notes!r})")
        else:
            check(notes == "", f"{words}: a note where nothing surprises: {notes!r}")
    open_with(driver, base, "0", "pi", "2.5")
    expected = json.loads(native(program, "--json", "--error", "0", "pi", "2.5")[1])["overhang"]
    shown = driver.execute_script("const o = document.getElementById('overhang');"
                                  "return o && o.offsetParent !== null ? o.dataset.value : null")
    check(shown and bits(float(shown)) == bits(expected),
          f"the part past b is shown as {shown}, the native program's {expected}")


def check_texts(driver, program, base, guide):
    """The guide's fractional count, the footer's address and one short
    live line."""
    # Each "sticks out past b" of the guide is said of a count (the last one
    # named before it, from 0 to pi) whose rectangles do end past b.
    text = " ".join(guide.read_text(encoding="utf-8").split())
    for said in re.finditer(r"wystaje poza", text):
        before = text[max(0, text.rfind(". ", 0, said.start())):said.start()]
        counts = re.findall(r"\d+[.,]\d+", before)
        if counts:
            count = counts[-1].replace(",", ".")
            overhang = json.loads(native(program, "--json", "--error", "0", "pi", count)[1])["overhang"]
            check(overhang > 0, f"the guide says the last rectangle of n = {count} sticks out past b, "
                  f"the native program's part past b is {overhang}")
    open_with(driver, base, "0", "pi", "12")
    footer = driver.find_element(By.TAG_NAME, "footer").text
    from_disk = base.startswith("file:")
    says_send = re.search(r"można go wysłać uczniom", footer) is not None
    check(says_send != from_disk, f"opened from {'disk' if from_disk else 'a server'}, the footer says {footer!r}")
    live = driver.execute_script(
        "return [...document.querySelectorAll('[aria-live], [role=status], [role=alert], [role=log]')]"
        ".map(e => e.textContent.trim())")
    check(len(live) == 1 and len(live[0]) <= 200 and "Wynik" in live[0],
          f"the live parts of the page are {live}")


def check_accessibility(driver, base, axe_script):
    """axe-core: no violation at 360 and 1280 px, with results and with a
    refusal."""
    for width in (360, 1280):
        set_width(driver, width)
        try:
            for words, state in ((("0", "pi", "2.5"), "results"), (("0", "pi", "abc"), "a refusal")):
                driver.get(base + "?" + urllib.parse.urlencode(dict(zip("abn", words))))
                if state == "results":
                    wait_for_results(driver)
                else:
                    wait_for(driver, "return document.getElementById('n-komunikat').textContent",
                             "the refusal")
                driver.execute_script(axe_script)
                found = driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "axe.run(document).then(r => done(r.violations.map(v => v.id + ': '"
                    " + v.nodes.map(n => n.target.join(' ')).join(', '))), e => done(['axe: ' + e]));")
                check(not found, f"axe at {width} px with {state}: {found}")
        finally:
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def save_screenshots(driver, base, prefix):
    """The whole page at 360 and 1280 px with a fractional count's results
    (the guide's pictures): PREFIX-360.png and PREFIX-1280.png."""
    for width in (360, 1280):
        set_width(driver, width)
        try:
            open_with(driver, base, "0", "π", "2,5")
            height = driver.execute_script("return document.documentElement.scrollHeight")
            shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
                "clip": {"x": 0, "y": 0, "width": width, "height": height, "scale": 1},
                "captureBeyondViewport": True})
            pathlib.Path(f"{prefix}-{width}.png").write_bytes(base64.b64decode(shot["data"]))
        finally:
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def check_students(driver, program, base, guide, axe_script):
    for each in (check_stale_message, check_stop_keeps_results, check_no_skeleton,
                 check_readable_pictures, check_polish_numbers, check_slider,
                 check_long_run_asked, check_surprises):
        try:
            each(driver, program, base)
        except WebDriverException as error:
            check(False, f"{each.__name__}: {error.msg}")
    check_texts(driver, program, base, guide)
    if axe_script:
        check_accessibility(driver, base, axe_script)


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
    parser.add_argument("--screenshot", help="PREFIX of the screenshots at 360 and 1280 px")
    parser.add_argument("--guide", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parents[2] / "web" / "CZYTAJ.txt")
    parser.add_argument("--axe", type=pathlib.Path, help="axe.min.js (axe-core)")
    args = parser.parse_args()
    axe_script = args.axe.read_text(encoding="utf-8") if args.axe else None
    if args.axe is None:
        print("no --axe: the accessibility check is skipped")
    page = (args.page / "index.html").resolve()

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=str(args.page)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    driver = browser()
    try:
        served = f"http://127.0.0.1:{server.server_address[1]}/index.html"
        check_page(driver, args.native, page.as_uri())
        check_page(driver, args.native, served)
        check_students(driver, args.native, page.as_uri(), args.guide, axe_script)
        check_texts(driver, args.native, served, args.guide)
        if args.screenshot:
            save_screenshots(driver, page.as_uri(), args.screenshot)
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
