#!/usr/bin/python3
"""Quiet zones as a scanner finds them, on every stock.

Codes from the shortest to the longest the fields hold go to PDF and to ZPL at
203, 300 and 600 dpi for each label model; the PDF is drawn by pdftoppm and the
ZPL by npm's zpl-renderer-js, and every label's Code 128 symbol must read back
with at least 10 modules clear on each side, to the label's edge or the next mark.
Codes a head cannot print at its dots stop the ZPL job; the rest are checked.

usage: check-quiet-zones.py MIRANT_BATCH RENDERER_DIR PROJECTS_DIR
"""
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from labelimages import check_renderer, fail, measure_code128, render_pdf, render_zpl

QUIET = 10
PDF_DPI = 600
# location, trial, plot: 5 to 52 characters, the last the fields' longest.
CODES = [("A", "B", "1"), ("LDN", "ECP", "1001"), ("ITAPETININGA", "VCU", "20451"),
         ("ESTACAO EXPERIMENTAL", "ENSAIO 12", "PLOT-10015"),
         ("LOCALIDADE NORTE SUL", "ENSAIO DE MILHO 2026", "ABCDEFGHIJ")]
MODELS = {"strips": "relatorio_etiq_inicio.rav", "harvest": "relatorio_etiqcolheita.rav",
          "matrix": "relatorio_lenzimatricial.rav", "thermal": "etiqueta_termica.rav",
          "slp-2rle": "etiqueta_slp_2RLE.rav", "slp-srl": "etiqueta_slp_SRL.rav"}


def label_places(project):
    """Each label's box on the page, in mm: left, top, width, height."""
    report = json.loads(Path(project).read_text("utf-8"))["reports"][0]
    margins = report["page"].get("margins", {})
    left, top = margins.get("left", 10), margins.get("top", 10)
    width, height = report["label"]["width"], report["label"]["height"]
    places = [(p["x"], p["y"]) for p in report.get("places", [])]
    grid = report.get("grid")
    if grid:
        places += [(c * grid.get("columnPitch", width), r * grid.get("rowPitch", height))
                   for r in range(grid["rows"]) for c in range(grid["columns"])]
    return [(left + x, top + y, width, height) for x, y in places]


def check(name, image, want, tolerance):
    symbol = measure_code128(image)
    if not symbol:
        fail(f"{name}: no Code 128 symbol read")
    if symbol.text not in want:
        fail(f"{name}: reads {symbol.text!r}")
    quiet = symbol.quiet_modules(tolerance)
    if quiet < QUIET:
        fail(f"{name} ({symbol.text}): quiet zones of {symbol.before / symbol.module:.1f} and "
             f"{symbol.after / symbol.module:.1f} modules of {symbol.module:.2f} px, under {QUIET}")
    return quiet


def main():
    batch, renderer, projects = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    check_renderer(renderer)
    from PIL import Image

    want = {"-".join(c) for c in CODES}
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        csv = tmp / "plots.csv"
        csv.write_bytes("".join(";".join(c + ("T", "1", "2026")) + "\r\n" for c in CODES).encode("cp1252"))
        heading = tmp / "plots-heading.csv"
        heading.write_bytes(b"Local;Ensaio;Parcela;Tratamento;Rep;Ano\r\n" + csv.read_bytes())
        for model, project in MODELS.items():
            source = heading if model == "matrix" else csv

            def run(out, *options, codes=CODES):
                """The job of these codes; those a head cannot print (under 0.13 mm
                in its whole dots) stop it, and it is made again without them."""
                written = source if codes is CODES else tmp / f"{model}-printable.csv"
                if codes is not CODES:
                    rows = "".join(";".join(c + ("T", "1", "2026")) + "\r\n" for c in codes).encode("cp1252")
                    written.write_bytes((b"Local;Ensaio;Parcela;Tratamento;Rep;Ano\r\n" if model == "matrix" else b"") + rows)
                made = subprocess.run([batch, "--model", model, "--out", str(out), *options, str(written)],
                                      capture_output=True, text=True)
                stopped = re.search(r"\(lines? ([0-9, and]+)\): modules of [0-9.]+ mm = .*under 0\.13 mm", made.stderr)
                if made.returncode == 1 and stopped and codes is CODES:
                    first = 2 if model == "matrix" else 1
                    lines = {int(n) for n in re.findall(r"[0-9]+", stopped.group(1))}
                    return run(out, *options, codes=[c for i, c in enumerate(CODES) if i + first not in lines])
                if made.returncode != 0:
                    fail(f"{model}: mirant-batch: {made.stderr.strip()}")
                return codes

            pdf = tmp / f"{model}.pdf"
            run(pdf)
            pages = render_pdf(pdf, PDF_DPI, tmp / f"{model}-pdf")
            places = label_places(projects / project)
            scale = PDF_DPI / 25.4
            narrowest = []
            for index in range(len(CODES)):
                page = Image.open(pages[index // len(places)])
                x, y, w, h = places[index % len(places)]
                crop = page.crop((round(x * scale), round(y * scale), round((x + w) * scale), round((y + h) * scale)))
                # A pixel either way where the page's pixels meet the label's edge.
                narrowest.append(check(f"{model} PDF label {index + 1}", crop, want, 1))
            print(f"{model} PDF: quiet zones of {min(narrowest):.1f} modules at least")
            for dpi, dots_per_mm in [(203, 8), (300, 12), (600, 24)]:
                zpl = tmp / f"{model}-{dpi}.zpl"
                printable = run(zpl, "--format", "zpl", "--dpi", str(dpi))
                images = render_zpl(renderer, zpl, dots_per_mm, tmp / f"{model}-{dpi}")
                if len(images) != len(printable):
                    fail(f"{model} ZPL {dpi} dpi: {len(images)} labels instead of {len(printable)}")
                narrowest = [check(f"{model} ZPL {dpi} dpi label {i + 1}", Image.open(f), want, 0)
                             for i, f in enumerate(images)]
                print(f"{model} ZPL {dpi} dpi: quiet zones of {min(narrowest):.1f} modules at least"
                      f"{'' if printable is CODES else f'; {len(CODES) - len(printable)} codes too long for its dots'}")


if __name__ == "__main__":
    main()
