#!/usr/bin/python3
"""Reads the Code 128 symbol of each image given: its text and its module in
pixels, a line each, tab-separated; "-" where no symbol is read.

usage: read-symbols.py IMAGE...
"""
import sys

from PIL import Image

from labelimages import measure_code128

for path in sys.argv[1:]:
    symbol = measure_code128(Image.open(path))
    print(f"{symbol.text}\t{symbol.module:.3f}" if symbol else "-")
