#!/usr/bin/env python3
"""The page's rules and the loop's steps in headless Chromium, from disk.

    page_rules_test.py --page FOLDER --native CALKOWANIE

  * the table under the results shows the five rules in their order, each
    value, error and bound the native program's (--json --rules) bit for
    bit, and a rule that cannot take the count the native reason, in real
    letters; where the rules would take seconds, a sentence says so;
  * the rule chosen beside the fields is the one drawn: each choice draws
    another picture (its pixels differ from every other rule's), choosing a
    rule again draws it again the same, and the table marks the chosen row;
  * a run of at most 20 samples lists its steps, every number the native
    program's (--json --steps), the last sum the estimate shown; a longer
    run lists none and says when it would.

The helpers (the browser, waiting, the native program) are page_test.py's.
"""
import argparse
import json
import pathlib
import re
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

import page_test
from page_test import FOLDS, bits, check, native, open_with, visible, wait_for

RULES = ["left", "right", "midpoint", "trapezoid", "simpson"]


def native_json(program, *words):
    status, out, err = native(program, "--json", "--error", *words)
    check(status == 0, f"native {words}: {err}")
    return json.loads(out) if status == 0 else {}


def rule_rows(driver):
    return driver.execute_script(
        "return [...document.querySelectorAll('#reguly-wiersze tr')].map(r => ({"
        " rule: r.dataset.rule, chosen: r.classList.contains('wybrana'),"
        " name: r.querySelector('th').textContent,"
        " cells: [...r.querySelectorAll('td')].map(c => ({text: c.textContent,"
        " value: c.dataset.value}))}))")


def check_rules_table(driver, program, base):
    """Whole counts odd and even, a kink inside, and a fractional count that
    only the midpoint rule takes."""
    for case in (("0", "pi", "12"), ("0", "pi", "5"), ("1", "5", "4"), ("0", "7", "2.5")):
        open_with(driver, base, *case)
        expected = native_json(program, "--rules", "--", *case).get("rules", {})
        rows = rule_rows(driver)
        check([row["rule"] for row in rows] == RULES, f"{case}: the rules' rows {rows}")
        for row in rows:
            want = expected.get(row["rule"], {})
            if "reason" in want:
                check(len(row["cells"]) == 1 and row["cells"][0]["text"].translate(FOLDS)
                      .endswith(want["reason"]) and row["cells"][0]["text"].translate(FOLDS)
                      != row["cells"][0]["text"],
                      f"{case}: {row['rule']} shows {row['cells']}, the native reason "
                      f"{want['reason']!r} in real letters")
                continue
            shown = [cell["value"] for cell in row["cells"]]
            check(len(shown) == 3 and all(shown) and
                  [bits(float(v)) for v in shown] ==
                  [bits(want[part]) for part in ("value", "error", "error_bound")],
                  f"{case}: {row['rule']} holds {shown}, the native program's {want}")
        chosen = [row["rule"] for row in rows if row["chosen"]]
        check(chosen == ["midpoint"], f"{case}: rows marked chosen {chosen}")
        check(visible(driver, "reguly-tabela") and visible(driver, "obraz-reguly")
              and not visible(driver, "reguly-brak"), f"{case}: the rules or their picture hidden")
    # A million stretches between multiples of pi, each with points: the
    # rules would take seconds, so the page says so in their place, and the
    # next run shows them again.
    for case, shown in ((("0", "1e7", "1e6"), False), (("0", "pi", "4"), True)):
        open_with(driver, base, *case)
        check(visible(driver, "reguly-tabela") == shown and visible(driver, "obraz-reguly") == shown
              and visible(driver, "reguly-brak") != shown,
              f"{case}: the rules shown {visible(driver, 'reguly-tabela')}, their picture "
              f"{visible(driver, 'obraz-reguly')}, the sentence {visible(driver, 'reguly-brak')}")


def picture_after(driver, before):
    """The rule's picture once its new image has loaded, as pixels."""
    wait_for(driver, "const i = document.getElementById('obraz-reguly');"
             "return i.src && i.src !== arguments[0] && i.complete && i.naturalWidth > 0"
             .replace("arguments[0]", json.dumps(before)), "the rule's new picture")
    image = driver.find_element(By.ID, "obraz-reguly")
    driver.execute_script("arguments[0].scrollIntoView()", image)
    return image.get_attribute("src"), image.screenshot_as_png


def check_rule_picture(driver, program, base):
    """Each choice draws its own rule; the same choice, the same picture."""
    open_with(driver, base, "0", "pi", "6")
    choice = Select(driver.find_element(By.ID, "regula"))
    source = driver.find_element(By.ID, "obraz-reguly").get_attribute("src")
    check(bool(source), "no picture of the chosen rule with the results")
    pixels = {}
    for rule in RULES + ["midpoint"]:
        if rule == "midpoint" and "midpoint" not in pixels:
            # Drawn already, with the results: choose another and back.
            choice.select_by_value("left")
            source, _ = picture_after(driver, source)
        choice.select_by_value(rule)
        source, shot = picture_after(driver, source)
        if rule in pixels:
            check(pixels[rule] == shot, f"{rule} chosen again draws another picture")
        else:
            others = [other for other, seen in pixels.items() if seen == shot]
            check(not others, f"{rule} draws the picture of {others}")
            pixels[rule] = shot
        caption = driver.find_element(By.ID, "regula-nazwa").text
        option = choice.first_selected_option.text
        check(caption == option, f"{rule} chosen, the caption names {caption!r}")
        marked = [row["rule"] for row in rule_rows(driver) if row["chosen"]]
        check(marked == [rule], f"{rule} chosen, the table marks {marked}")


def check_steps(driver, program, base):
    """Every step of a short run, none of a longer one."""
    for case in (("0", "pi", "12"), ("0", "pi", "20"), ("-pi/2", "3pi/4", "2.5"), ("0", "pi", "21"),
                 ("0", "pi", "1000")):
        shown_estimate = open_with(driver, base, *case)["estimate"]
        facts = native_json(program, "--", *case)
        short = facts.get("samples", 0) <= 20
        check(visible(driver, "kroki") == short and visible(driver, "kroki-brak") != short,
              f"{case}: {facts.get('samples')} samples, steps shown {visible(driver, 'kroki')}")
        if not short:
            continue
        expected = native_json(program, "--steps", "--", *case)
        rows = driver.execute_script(
            "return [...document.querySelectorAll('#kroki-wiersze tr')].map(r =>"
            " [...r.querySelectorAll('td')].map(c => c.dataset.value))")
        want = [[str(step["k"])] + [bits(step[part]) for part in ("x", "f", "term", "sum")]
                for step in expected.get("steps", [])]
        got = [[row[0]] + [bits(float(v)) for v in row[1:]] for row in rows]
        check(got == want, f"{case}: steps {rows}, the native program's {expected.get('steps')}")
        check(rows and bits(float(rows[-1][-1])) == bits(float(shown_estimate)),
              f"{case}: the last sum {rows[-1][-1] if rows else None}, the estimate shown "
              f"{shown_estimate}")
        formulas = driver.find_element(By.ID, "kroki-wzory").text
        written = re.fullmatch(r"h = \(b − a\) / n = (\S+),\s+x₀ = a \+ h / 2 = (\S+)", formulas)
        check(written and [bits(float(v)) for v in written.groups()] ==
              [bits(expected.get("step", 0.0)), bits(expected.get("first_point", 0.0))],
              f"{case}: h and x₀ written as {formulas!r}, the native program's "
              f"{expected.get('step')!r}, {expected.get('first_point')!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--native", required=True)
    args = parser.parse_args()
    base = (args.page / "index.html").resolve().as_uri()
    driver = page_test.browser()
    try:
        for each in (check_rules_table, check_rule_picture, check_steps):
            each(driver, args.native, base)
        logs = page_test.severe_logs(driver)
        check(not logs, f"the browser logged {logs}")
    finally:
        page_test.close(driver)
    if page_test.failures:
        print(f"{len(page_test.failures)} checks failed")
        return 1
    print("the page's rules, their pictures and the loop's steps are the native program's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
