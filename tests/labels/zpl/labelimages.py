"""Labels as printers and PDF readers draw them, and what a scanner needs of them.

ZPL is drawn by npm's zpl-renderer-js, PDF by poppler's pdftoppm; barcodes are
found with zxing-cpp and measured along their scan lines.
"""
import re
import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def node():
    """The node program; a missing one fails the check, as every missing reader does."""
    found = shutil.which("node") or shutil.which("nodejs")
    if not found:
        fail("node is not installed; the ZPL checks read ZPL back with it (./dev installs it)")
    return found


def check_renderer(renderer):
    if not (Path(renderer) / "node_modules" / "zpl-renderer-js").is_dir():
        fail(f"the ZPL renderer is missing from {renderer}: run tests/labels/zpl/install-renderer.sh BUILD_DIR")


def render_zpl(renderer, zpl, dots_per_mm, prefix):
    """Every label of a ZPL file as PREFIX-000.png, ...; returns the files."""
    text = Path(zpl).read_text("utf-8")
    width = int(re.search(r"\^PW(\d+)", text).group(1))
    length = int(re.search(r"\^LL(\d+)", text).group(1))
    draw = subprocess.run([node(), str(HERE / "render-zpl.mjs"), str(renderer), str(zpl), str(width / dots_per_mm),
                           str(length / dots_per_mm), str(dots_per_mm), str(prefix)], capture_output=True, text=True)
    if draw.returncode != 0:
        fail(f"{zpl}: the renderer failed: {draw.stderr.strip()[-500:]}")
    return [Path(f"{prefix}-{i:03d}.png") for i in range(int(draw.stdout.strip()))]


def render_pdf(pdf, dpi, prefix):
    """Every page of a PDF as a grey image without smoothing, PREFIX-1.png, ..."""
    if not shutil.which("pdftoppm"):
        fail("pdftoppm (poppler-utils) is not installed; the PDF checks draw pages with it")
    run = subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-aa", "no", "-aaVector", "no", "-png", str(pdf),
                          str(prefix)], capture_output=True, text=True)
    if run.returncode != 0:
        fail(f"{pdf}: pdftoppm failed: {run.stderr.strip()}")
    return sorted(Path(prefix).parent.glob(Path(prefix).name + "-*.png"))


def read_code128(image):
    import zxingcpp
    return zxingcpp.read_barcode(image, formats=zxingcpp.BarcodeFormat.Code128)


class Symbol:
    """A Code 128 symbol measured on an image: its module and the clear run
    beside each end, in pixels, the narrowest of several scan lines."""

    def __init__(self, text, module, before, after):
        self.text, self.module, self.before, self.after = text, module, before, after

    def quiet_modules(self, tolerance=0):
        return (min(self.before, self.after) + tolerance) / self.module


def dark_runs(line):
    runs, start = [], None
    for i, dark in enumerate(line):
        if dark and start is None:
            start = i
        elif not dark and start is not None:
            runs.append((start, i))
            start = None
    if start is not None:
        runs.append((start, len(line)))
    return runs


def measure_code128(image):
    """The image's one Code 128 symbol, measured; None when none is read."""
    found = read_code128(image)
    if not found:
        return None
    grey = image.convert("L")
    width, height = grey.size
    pixels = grey.load()
    p = found.position
    corners = [p.top_left, p.top_right, p.bottom_right, p.bottom_left]
    horizontal = abs(p.top_right.x - p.top_left.x) >= abs(p.top_right.y - p.top_left.y)
    # Along the symbol: a; across its bars: c.
    along = [c.x if horizontal else c.y for c in corners]
    across = [c.y if horizontal else c.x for c in corners]
    length, breadth = (width, height) if horizontal else (height, width)

    def line(c):
        return [pixels[a, c] < 128 if horizontal else pixels[c, a] < 128 for a in range(length)]

    def column(a):
        return [pixels[a, c] < 128 if horizontal else pixels[c, a] < 128 for c in range(breadth)]

    middle = round(sum(across) / 4)
    first, last = min(along) - 3, max(along) + 3
    bars = [r for r in dark_runs(line(middle)) if r[0] >= first and r[1] <= last + 1]
    if len(bars) < 7 or (len(bars) - 4) % 3:
        return None
    start, end = bars[0][0], bars[-1][1]
    # Every symbol character is 11 modules with three bars; the stop pattern 13 with four.
    module = (end - start) / (11 * (len(bars) - 4) // 3 + 13)
    # The bars' extent across: the first bar's run through the middle line.
    top, bottom = next(r for r in dark_runs(column((bars[0][0] + bars[0][1]) // 2)) if r[0] <= middle < r[1])
    before = after = length
    for i in range(1, 10):
        runs = dark_runs(line(top + (bottom - top) * i // 10))
        inside = [r for r in runs if r[1] > start and r[0] < end]
        if not inside:
            return None
        line_start, line_end = inside[0][0], inside[-1][1]
        before = min(before, line_start - max([r[1] for r in runs if r[1] <= line_start], default=0))
        after = min(after, min([r[0] for r in runs if r[0] >= line_end], default=length) - line_end)
    return Symbol(found.text, module, before, after)
