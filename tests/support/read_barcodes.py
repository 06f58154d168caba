#!/usr/bin/python3
# Reads the barcodes of images with zxing-cpp, a reader nobody here wrote: one line
# per image, a JSON list of {"format", "text", "x", "y"} (the symbol's top-left corner
# in pixels).
import json
import sys

import zxingcpp
from PIL import Image

for path in sys.argv[1:]:
    found = []
    for result in zxingcpp.read_barcodes(Image.open(path)):
        corner = result.position.top_left
        found.append({"format": result.format.name, "text": result.text, "x": corner.x, "y": corner.y})
    print(json.dumps(found, ensure_ascii=False))
