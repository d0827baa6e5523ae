#!/usr/bin/env python3
"""Checks the web page's zip as a teacher gets it.

    zip_check.py [ZIP]

ZIP defaults to the one `cmake --workflow --preset web` leaves in
build/web.  It must hold one folder, calkowanie-web-<version>, of the
page's files, its Polish guide (UTF-8 with a byte-order mark and Windows
line ends, the version filled in) and the licence; the folder must stay under
a megabyte; and its index.html, opened from disk in headless Chromium, must
give its first results and log no error.
"""
import pathlib
import re
import sys
import tempfile
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import page_test  # noqa: E402

PAGE_FILES = {"index.html", "strona.css", "strona.js", "reguly.css", "reguly.js", "workers.js",
              "calkowanie.js"}
MOST_BYTES = 1_000_000


def fail(what):
    print(f"zip_check: {what}")
    sys.exit(1)


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    if len(sys.argv) > 1:
        archive = pathlib.Path(sys.argv[1])
    else:
        found = sorted((root / "build" / "web").glob("calkowanie-web-*.zip"))
        if not found:
            fail("no zip: run cmake --workflow --preset web")
        archive = found[-1]
    version = re.fullmatch(r"calkowanie-web-(.+)\.zip", archive.name)
    if not version:
        fail(f"{archive.name} is not calkowanie-web-<version>.zip")
    folder = f"calkowanie-web-{version.group(1)}"

    with zipfile.ZipFile(archive) as packed:
        names = {name for name in packed.namelist() if not name.endswith("/")}
        expected = {f"{folder}/{name}" for name in PAGE_FILES | {"CZYTAJ.txt", "LICENSE.txt"}}
        if names != expected:
            fail(f"the zip holds {sorted(names)}, not {sorted(expected)}")
        with tempfile.TemporaryDirectory() as work:
            packed.extractall(work)
            unpacked = pathlib.Path(work) / folder
            size = sum(path.stat().st_size for path in unpacked.iterdir())
            if size >= MOST_BYTES:
                fail(f"the folder takes {size} bytes, not under {MOST_BYTES}")
            guide = (unpacked / "CZYTAJ.txt").read_bytes()
            if not guide.startswith(b"\xef\xbb\xbf"):
                fail("CZYTAJ.txt has no byte-order mark")
            for text in ("CZYTAJ.txt", "LICENSE.txt"):
                lines = (unpacked / text).read_bytes().split(b"\n")[:-1]
                if not lines or any(not line.endswith(b"\r") for line in lines):
                    fail(f"{text} has a line without CRLF")
            words = guide[3:].decode("utf-8")
            if "@" in words or f"calkowanie {version.group(1)}" not in words:
                fail("CZYTAJ.txt does not carry the version")
            if not all(letter in words for letter in "ąćęłńóśźż"):
                fail("CZYTAJ.txt has no Polish letters")

            driver = page_test.browser()
            try:
                driver.get((unpacked / "index.html").as_uri() + "?a=0&b=pi&n=1000")
                shown = page_test.wait_for_results(driver)
                logs = page_test.severe_logs(driver)
            finally:
                page_test.close(driver)
            if page_test.failures or shown.get("area") != "2" or logs:
                fail(f"the unpacked page gave {shown} and logged {logs}")
    print(f"{archive.name}: one folder of {len(PAGE_FILES) + 2} files, {size} bytes, "
          "the guide in UTF-8 with a BOM and CRLF, and the page works from disk")
    return 0


if __name__ == "__main__":
    sys.exit(main())
