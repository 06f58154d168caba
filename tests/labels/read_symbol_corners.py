#!/usr/bin/python3
# Reads the symbols of images with zxing-cpp, a reader nobody here wrote: one line
# per image, a JSON list of {"format", "text", "corners": [[x, y] x 4]} in pixels,
# so a test can tell where each symbol lies.
import json
import sys

import zxingcpp
from PIL import Image

for path in sys.argv[1:]:
    found = []
    for result in zxingcpp.read_barcodes(Image.open(path)):
        p = result.position
        corners = [[c.x, c.y] for c in (p.top_left, p.top_right, p.bottom_right, p.bottom_left)]
        found.append({"format": result.format.name, "text": result.text, "corners": corners})
    print(json.dumps(found, ensure_ascii=False))
