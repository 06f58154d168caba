#!/usr/bin/python3
"""Prints the boxes of a PDF's paths (stroked or filled), page by page, so that a test can
compare where two programs put their labels' outlines.

usage: pdf_outlines.py FILE.pdf
One line per page: a JSON list of [x, y, width, height] in millimetres from the
page's top-left corner. Only what a plain writer emits is understood: content
streams (Flate or none), q/Q/cm, paths (m l c v y re h) and their painting;
text and inline images are skipped.
"""
import json
import re
import sys
import zlib

MM = 25.4 / 72


def objects(data):
    return {int(m.group(1)): m.group(2) for m in re.finditer(rb"(\d+) 0 obj(.*?)endobj", data, re.S)}


def stream(body):
    m = re.search(rb"stream\r?\n(.*?)\r?\n?endstream", body, re.S)
    if not m:
        return b""
    raw = m.group(1)
    return zlib.decompress(raw) if b"/FlateDecode" in body.split(b"stream")[0] else raw


def multiply(a, b):
    return [a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
            a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
            a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]]


def boxes(content, height):
    tokens = re.findall(rb"\[[^\]]*\]|\([^)]*\)|<[^>]*>|/[^\s/\[\]()<>]+|[^\s/\[\]()<>]+", content)
    ctm, stack, operands, points, found = [1, 0, 0, 1, 0, 0], [], [], [], []
    in_text = in_image = False
    for t in tokens:
        if in_image:
            in_image = t != b"EI"
            continue
        if in_text:
            in_text = t != b"ET"
            continue
        try:
            operands.append(float(t))
            continue
        except ValueError:
            pass
        op, nums = t, operands
        operands = []
        point = lambda x, y: (ctm[0] * x + ctm[2] * y + ctm[4], ctm[1] * x + ctm[3] * y + ctm[5])
        if op == b"BT":
            in_text = True
        elif op == b"ID":
            in_image = True
        elif op == b"q":
            stack.append(ctm)
        elif op == b"Q":
            ctm = stack.pop()
        elif op == b"cm":
            ctm = multiply(nums[-6:], ctm)
        elif op in (b"m", b"l"):
            points.append(point(*nums[-2:]))
        elif op in (b"c", b"v", b"y"):
            for i in range(0, len(nums), 2):
                points.append(point(nums[i], nums[i + 1]))
        elif op == b"re":
            x, y, w, h = nums[-4:]
            points += [point(x, y), point(x + w, y + h), point(x, y + h), point(x + w, y)]
        elif op in (b"S", b"s", b"f", b"F", b"f*", b"B", b"B*", b"b", b"b*"):
            if points:
                xs, ys = [p[0] for p in points], [p[1] for p in points]
                found.append([round(min(xs) * MM, 3), round((height - max(ys)) * MM, 3),
                              round((max(xs) - min(xs)) * MM, 3), round((max(ys) - min(ys)) * MM, 3)])
            points = []
        elif op == b"n":
            points = []
    return found


def media_box(objs, body):
    """A page's MediaBox, or the one its Pages parents hand down."""
    while True:
        found = re.search(rb"/MediaBox\s*\[([^\]]*)\]", body)
        if found:
            return [float(v) for v in found.group(1).split()]
        body = objs[int(re.search(rb"/Parent\s+(\d+) 0 R", body).group(1))]


def main(path):
    data = open(path, "rb").read()
    objs = objects(data)
    for number in sorted(objs):
        body = objs[number]
        if not re.search(rb"/Type\s*/Page\b", body):
            continue
        box = media_box(objs, body)
        contents = re.search(rb"/Contents\s*(\[[^\]]*\]|\d+ 0 R)", body).group(1)
        content = b"\n".join(stream(objs[int(n)]) for n in re.findall(rb"(\d+) 0 R", contents))
        print(json.dumps(boxes(content, box[3] - box[1])))


main(sys.argv[1])
