#!/usr/bin/env python3
"""Makes the program's pictures and checks them as files: each is well-formed
XML in UTF-8, in the SVG namespace, with no scripts and no references outside
itself, its texts in Polish letters with pi written as π, the small run has
its rectangles, the huge count gives a small file, and (with --rsvg) each
renders with rsvg-convert to a PNG with the picture's colours in it, not a
blank page; in the errors' picture the markers of both parts keep their own
colours where the total error runs over them.

    plot_render_test.py --program CALKOWANIE --work DIR [--rsvg RSVG_CONVERT]

The pictures come from the program: `calkowanie --plot FILE A B N` and
`calkowanie --table --plot FILE A B N`.
"""
import argparse
import pathlib
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"

# Colours the pictures must show once drawn (RGB).
RECTANGLE = (0xb9, 0xdc, 0xb0)
OVER = (0xf2, 0x8e, 0x2b)
MISSED = (0x5b, 0x9b, 0xd5)
METHOD = (0x1f, 0x5f, 0xa8)
ROUNDING = (0xc0, 0x39, 0x2b)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def make(program, options, out, limits):
    command = [program, *options, "--plot", str(out), *limits]
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          timeout=60)
    check(done.returncode == 0 and done.stdout and not done.stderr,
          f"{' '.join(command)}: status {done.returncode} {done.stderr}")
    return out


def group(root, ident):
    for g in root.iter(SVG + "g"):
        if g.get("id") == ident:
            return g
    return None


def check_document(path):
    """The checks every picture must pass; returns the parsed root."""
    try:
        path.read_bytes().decode("utf-8")
    except UnicodeDecodeError as error:
        check(False, f"{path.name}: not UTF-8: {error}")
        return None
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        check(False, f"{path.name}: not XML: {error}")
        return None
    check(root.tag == SVG + "svg", f"{path.name}: root is {root.tag}")
    for attribute in ("width", "height", "viewBox"):
        check(root.get(attribute), f"{path.name}: no {attribute}")
    for element in root.iter():
        check(element.tag not in (SVG + "script", SVG + "image", SVG + "foreignObject"),
              f"{path.name}: {element.tag}")
        href = element.get(XLINK_HREF) or element.get("href")
        check(href is None or href.startswith("#"), f"{path.name}: reference {href}")
        for value in element.attrib.values():
            check("url(" not in value or value.startswith("url(#"), f"{path.name}: {value}")
        family = element.get("font-family")
        check(family in (None, "sans-serif"), f"{path.name}: font {family}")
    return root


def png_rows(path):
    """The RGB pixels of an 8-bit, non-interlaced PNG, row by row."""
    data = path.read_bytes()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path.name}: not a PNG")
    position, chunks, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        position += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and colour_type in (2, 6) and interlace == 0, header
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(chunks)
    stride = width * channels
    previous = bytearray(stride)
    rows = []
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                nearest = min((abs(p - left), 0, left), (abs(p - up), 1, up),
                              (abs(p - up_left), 2, up_left))[2]
                line[i] = (line[i] + nearest) & 0xFF
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return rows


def check_rendering(rsvg, svg, colours, markers=()):
    """`markers`: (x, y, colour) in the picture's pixels, each inside a marker
    that must be drawn in its own colour there; the picture is then rendered
    at full size."""
    png = svg.with_suffix(".png")
    # Half size: the fills keep their colours, and decoding here is quicker.
    zoom = 1 if markers else 0.5
    done = subprocess.run([rsvg, "--zoom", str(zoom), "-o", str(png), str(svg)],
                          capture_output=True, text=True, timeout=60)
    check(done.returncode == 0, f"rsvg-convert {svg.name}: {done.stderr}")
    if done.returncode != 0:
        return
    rows = png_rows(png)
    pixels = {pixel for row in rows for pixel in row}
    check(len(pixels) > 1, f"{png.name}: one colour only")
    for colour in colours:
        check(colour in pixels, f"{png.name}: no pixel of colour {colour}")
    for x, y, colour in markers:
        seen = rows[round(y * zoom)][round(x * zoom)]
        check(seen == colour, f"{png.name}: the marker at {x}, {y} is {seen}, not {colour}")


def texts(root):
    """Every text of the picture, superscripts joined to what they follow."""
    return ["".join(element.itertext()) for element in root.iter(SVG + "text")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--rsvg")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    program = args.program

    small = make(program, [], work / "small.svg", ["0", "6.3", "12"])
    root = check_document(small)
    if root is not None:
        rectangles = group(root, "rectangles")
        check(rectangles is not None and len(rectangles.findall(SVG + "rect")) == 12,
              "small.svg: not 12 rectangles")
        shown = texts(root)
        for label in ("π/2", "π", "3π/2", "2π", "prostokąty", "punkty środkowe"):
            check(label in shown, f"small.svg: no label {label}")
        check(any(text.startswith("Metoda prostokątów (punkt środkowy)") for text in shown),
              "small.svg: no title in Polish letters")
    in_pi = make(program, [], work / "in_pi.svg", ["0", "3pi/2", "5"])
    root = check_document(in_pi)
    if root is not None:
        check(any(" do 3π/2 (4.71238898038469)" in text for text in texts(root)),
              "in_pi.svg: the limit typed is not shown with π")

    # 7e-5 pixels a rectangle (the unit tests take 1e8 without running it).
    huge = make(program, [], work / "huge.svg", ["0", "6.3", "1e7"])
    check_document(huge)
    check(huge.stat().st_size < 300_000, f"huge.svg: {huge.stat().st_size} bytes")
    check("prostokąty węższe niż 2 piksele: pokazane jako pas" in huge.read_text(encoding="utf-8"),
          "huge.svg: no note on the band")

    # The largest pictures: some 360 rectangles just wide enough to be drawn
    # one by one, each with its sample point (the README's bound).
    for i, limits in enumerate([["0", "100", "358"], ["0", "6.3", "350"],
                                ["1000000", "1000141", "359"]]):
        widest = make(program, [], work / f"widest{i}.svg", limits)
        check_document(widest)
        check(widest.stat().st_size < 100_000, f"{limits}: {widest.stat().st_size} bytes")

    for i, limits in enumerate([["0", "7", "2.5"], ["1e17", "100000000000001024", "4"],
                                ["0", "1000", "100"], ["--", "-4", "4", "9"]]):
        check_document(make(program, [], work / f"odd{i}.svg", limits))

    # Counts 1, 10, ..., 1e6: seven rows; the rounding overtakes at 1e6.
    errors = make(program, ["--table"], work / "errors.svg", ["0", "3", "1e6"])
    root = check_document(errors)
    marker_middles = []
    if root is not None:
        for ident, tag in (("method-error", "circle"), ("rounding", "rect")):
            markers = group(root, ident)
            check(markers is not None and len(markers.findall(SVG + tag)) == 7,
                  f"errors.svg: not 7 markers in {ident}")
        for ident in ("slope-guide", "crossover", "total-error"):
            check(group(root, ident) is not None, f"errors.svg: no {ident}")
        shown = texts(root)
        for label in ("nachylenie h²", "razem |wynik − pole|", "liczba przedziałów n",
                      "wartość bezwzględna błędu"):
            check(label in shown, f"errors.svg: no label {label}")
        # The first rows' total is their method's error: the total's band
        # runs right over those markers, which must keep their own colour.
        # The slope guide is drawn over them on purpose: each is looked at 3
        # pixels off the guide's line, inside its radius of 4.5.
        method = group(root, "method-error")
        guide = group(root, "slope-guide")
        if method is not None and guide is not None:
            line = guide.find(SVG + "line")
            dx = float(line.get("x2")) - float(line.get("x1"))
            dy = float(line.get("y2")) - float(line.get("y1"))
            length = (dx * dx + dy * dy) ** 0.5
            off_x, off_y = -dy / length * 3, dx / length * 3
            for circle in method.findall(SVG + "circle")[:4]:
                marker_middles.append((float(circle.get("cx")) + off_x,
                                       float(circle.get("cy")) + off_y, METHOD))
        rounding = group(root, "rounding")
        if rounding is not None:
            for square in rounding.findall(SVG + "rect")[-1:]:
                marker_middles.append((float(square.get("x")) + 4, float(square.get("y")) + 4,
                                       ROUNDING))

    if args.rsvg:
        check_rendering(args.rsvg, small, [RECTANGLE, OVER, MISSED])
        check_rendering(args.rsvg, huge, [RECTANGLE])
        check_rendering(args.rsvg, errors, [METHOD, ROUNDING], marker_middles)

    if failures:
        print(f"{len(failures)} checks failed")
        return 1
    print("all pictures good")
    return 0


if __name__ == "__main__":
    sys.exit(main())
