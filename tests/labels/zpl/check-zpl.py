#!/usr/bin/python3
"""Reads mirant-batch's ZPL back as a printer would draw it.

For each label model and each resolution, a 30-record job goes to ZPL; an
independent renderer (npm's zpl-renderer-js) draws every label, and zxing-cpp
reads each label's barcode. Every barcode must hold its record's exact text, in
the job's order, accents, ^ and ~ included. A job whose modules a head cannot
print (under 0.13 mm in whole dots) must stop instead, saying so.

usage: check-zpl.py MIRANT_BATCH RENDERER_DIR
Fails when node, the renderer or zxing-cpp is missing.
"""
import re
import subprocess
import sys
import tempfile
import unicodedata
from pathlib import Path

from labelimages import check_renderer, fail, render_zpl

# Locations whose order is the same in every language's collation; values
# holding ^ and ~, which ZPL would otherwise take as commands.
LOCATIONS = ["Água Fria", "Boa Esperança", "Cerrado^Alto~Sul"]
TRIAL = "Ens^1~ç"


def records():
    rows = []
    for i in range(30):
        rows.append((LOCATIONS[i % 3], TRIAL, str(1001 + (i * 7) % 30), "Adubação ~ alta", str(i % 4 + 1), "2026"))
    return rows


def alphabetical(rows):
    plain = lambda s: unicodedata.normalize("NFD", s).encode("ascii", "ignore").decode().lower()
    return sorted(rows, key=lambda r: (plain(r[0]), r[2]))


def job_order(rows, per_page):
    """The labels in print order: page by page, so that the n-th labels of the
    pages, page after page, are in alphabetical order."""
    ordered = alphabetical(rows)
    if per_page == 1:
        return ordered
    pages = [len(rows[p:p + per_page]) for p in range(0, len(rows), per_page)]
    slots = [[None] * size for size in pages]
    it = iter(ordered)
    for position in range(per_page):
        for page in slots:
            if position < len(page):
                page[position] = next(it)
    return [r for page in slots for r in page]


# Jobs whose barcodes a head of that resolution cannot print (the printability rule).
STOPPED = {("harvest", 203), ("slp-2rle", 203)}

# Code 128 made by the printer, or drawn as a graphic.
LINEAR = r"\^BC|\^GF"

# The matrix label with a QR Code or Data Matrix beside the text.
MATRIX_CODE_PROJECT = """{"format": "mirant-report-project", "reports": [{"name": "Codes",
 "connection": "RvDataSetConnMatricial",
 "page": {"width": 110, "height": 38.1, "margins": {"left": 3, "top": 3, "right": 3, "bottom": 3}},
 "label": {"width": 104, "height": 32.1}, "places": [{"x": 0, "y": 0}],
 "labelItems": [
  {"type": "barcode", "column": "BarCode", "symbology": "SYMBOLOGY", "x": 2, "y": 1, "width": 30, "height": 30,
   "moduleWidth": 0.8, "align": "center"},
  {"type": "text", "column": "BarCode", "x": 36, "y": 12, "width": 66, "height": 6, "font": {"size": 10}}]}]}
"""


def main():
    batch, renderer = sys.argv[1], Path(sys.argv[2])
    check_renderer(renderer)
    try:
        import zxingcpp
        from PIL import Image
    except ImportError as missing:
        fail(f"{missing.name} is missing for /usr/bin/python3 (Debian packages python3-zxing-cpp, python3-pil)")

    rows = records()
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        csv = tmp / "plots.csv"
        csv.write_bytes(("\r\n".join(";".join(r) for r in rows) + "\r\n").encode("cp1252"))
        heading = tmp / "plots-heading.csv"
        heading.write_bytes(b"Local;Ensaio;Parcela;Tratamento;Rep;Ano\r\n" + csv.read_bytes())
        checked = 0
        # QR Code and Data Matrix on the matrix model's label, made by the printer.
        matrix_codes = {}
        for symbology in ("qr", "datamatrix"):
            project = tmp / f"{symbology}.rav"
            project.write_text(MATRIX_CODE_PROJECT.replace("SYMBOLOGY", symbology), "utf-8")
            matrix_codes[symbology] = project
        jobs = [("strips", 11, "pages", None, LINEAR), ("harvest", 12, "pages", None, LINEAR),
                ("matrix", 1, "alpha", None, LINEAR), ("thermal", 1, "alpha", None, LINEAR),
                ("slp-2rle", 1, "alpha", None, LINEAR), ("slp-srl", 1, "alpha", None, LINEAR),
                ("matrix", 1, "alpha", "qr", r"\^BQ"), ("matrix", 1, "alpha", "datamatrix", r"\^BX")]
        for model, per_page, order, symbology, command in jobs:
            for dpi, dots_per_mm in [(203, 8), (300, 12)]:
                name = f"{model}-{symbology or 'code128'}-{dpi}"
                zpl = tmp / f"{name}.zpl"
                project = ["--project", str(matrix_codes[symbology])] if symbology else []
                run = subprocess.run([batch, "--model", model, "--order", order, "--format", "zpl", "--dpi", str(dpi),
                                      "--out", str(zpl)] + project + [str(heading if model == "matrix" else csv)],
                                     capture_output=True, text=True)
                # The longest codes of these models fit their boxes only in 1-dot
                # modules at 203 dpi: under 0.13 mm, the job stops and says so.
                if (model, dpi) in STOPPED:
                    said = "modules of 0.125 mm = 1 dot at 203 dpi, under 0.13 mm"
                    if run.returncode != 1 or said not in run.stderr or zpl.exists():
                        fail(f"{name}: expected the job to stop with \"{said}\", got {run.returncode}: {run.stderr.strip()}")
                    print(f"{name}: stopped, its modules under 0.13 mm")
                    continue
                if run.returncode != 0:
                    fail(f"{name}: mirant-batch: {run.stderr.strip()}")
                text = zpl.read_text("utf-8")
                labels = re.findall(r"\^XA.*?\^XZ", text, re.S)
                if len(labels) != len(rows) or text.count("^XA") != len(rows):
                    fail(f"{name}: {len(labels)} labels instead of {len(rows)}")
                images = render_zpl(renderer, zpl, dots_per_mm, tmp / name)
                expected = ["-".join(r[:3]) for r in job_order(rows, per_page)]
                for i, want in enumerate(expected):
                    if len(re.findall(command, labels[i])) != 1:
                        fail(f"{name}: label {i + 1} does not hold one barcode made with {command}")
                    # One symbol a label: zxing-cpp 1.4.0's read_barcodes can abort
                    # merging repeated finds on a large label.
                    found = zxingcpp.read_barcode(Image.open(images[i]))
                    text = found.text if found else None
                    if text != want:
                        fail(f"{name}: label {i + 1} reads {text!r}, expected {want!r}")
                    checked += 1
                print(f"{name}: {len(expected)} labels read back in order")
        print(f"{checked} barcodes read back")


if __name__ == "__main__":
    main()
