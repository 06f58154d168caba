#!/usr/bin/python3
# Writes the XLSX fixtures of the layout tests with a real spreadsheet writer
# (Debian's python3-openpyxl). Run it here after changing it; the files are checked in.
import zipfile
from openpyxl import Workbook

columns = ["plot_name", "plot_id", "accession_name", "accession_id", "plot_number", "block_number",
           "is_a_control", "rep_number", "range_number", "row_number", "col_number", "seedlot_name",
           "location_name", "trial_name", "year"]

wb = Workbook()
ws = wb.active
ws.title = "Plots"
ws.append(columns)
ws.append(["ECP_PLOT_1001", 40001, "IAC 1", 9, 1001, 1, 0, 1, 1, 1, 1, "", "Londrina", "Ensaio Café", 2016])
ws.append(["ECP_PLOT_1002", 40002, "IAC 2", 10, 1002, 1, 1, 2, 1, 1, 2, "", "Londrina", "Ensaio Café", 2016])
ws.append([])  # a blank row is no plot
ws.append(["ECP_PLOT_1003", 40003, "IAC 3", 11, 1003, 1, 0, 1, 1, 2, 1, "", "Londrina", "Ensaio Café", 2016.5])
notes = wb.create_sheet("Notes")
notes.append(["not", "the", "layout"])
wb.save("breedbase.xlsx")

# Cells left out: openpyxl writes only the cells that hold something.
wb = Workbook()
ws = wb.active
ws["A2"] = "plot"
ws["C2"] = "location"
ws["A3"] = "7"
ws["C3"] = "LDN"
ws["B4"] = "stray"
ws["C4"] = True
ws["A4"] = 8
wb.save("sparse.xlsx")

wb = Workbook()
wb.save("empty.xlsx")

wb = Workbook()
wb.active.append(["plot_number", "location_name"])
wb.save("header_only.xlsx")

# A zip archive that is no workbook.
with zipfile.ZipFile("not_a_workbook.zip", "w") as z:
    z.writestr("content.xml", "<office:document/>")

# Excel 97-2003, as Breedbase's "Field Book layout" download (Debian's python3-xlwt):
# a date cell, a year given as a number, the layout on the first of two sheets.
import datetime
import xlwt

wb = xlwt.Workbook()
ws = wb.add_sheet("Field Book layout")
for c, name in enumerate(["plot_name", "plot_number", "row_number", "col_number", "location_name",
                          "trial_name", "year", "planting_date"]):
    ws.write(0, c, name)
date = xlwt.easyxf(num_format_str="YYYY-MM-DD")
for r, row in enumerate([["ECP_PLOT_1001", 1001, 1, 1, " Londrina ", "Ensaio Café", 2016],
                         ["ECP_PLOT_1002", 1002, 1, 2, "Londrina", "Ensaio Café", 2016.5]], start=1):
    for c, value in enumerate(row):
        ws.write(r, c, value)
    ws.write(r, 7, datetime.date(2024, 5, 2), date)
wb.add_sheet("Notes").write(0, 0, "not the layout")
wb.save("fieldbook_layout.xls")

# Dates in an XLSX: a date cell, a year column holding a date.
wb = Workbook()
ws = wb.active
ws.title = "Plots"
ws.append(["plot_name", "plot_number", "year", "planting_date"])
ws.append(["ECP_PLOT_1001", 1001, datetime.date(2016, 10, 1), datetime.datetime(2024, 5, 2, 14, 3, 11)])
wb.save("dates.xlsx")

# Numbers used as codes and fields: a code a spreadsheet shows as 1.23457E+15 (and
# one formatted as a scientific number), fractions, 2^53 and a number beyond it.
numbers = [["plot_name", "plot_number", "weight", "big"],
           [1234567890123456, 1, 0.1, 9007199254740992],
           [1234567890123457, 2, 2.5e-7, 1],
           [1234567890123458, 3, 1234.5678, 12345678901234567890]]
wb = Workbook()
ws = wb.active
for row in numbers:
    ws.append(row)
ws["A3"].number_format = "0.00E+00"
wb.save("numbers.xlsx")

wb = xlwt.Workbook()
ws = wb.add_sheet("Plots")
scientific = xlwt.easyxf(num_format_str="0.00E+00")
for r, row in enumerate(numbers):
    for c, value in enumerate(row):
        ws.write(r, c, float(value) if r and c == 3 else value, scientific if (r, c) == (2, 0) else xlwt.Style.default_style)
wb.save("numbers.xls")

# A Field Book layout of 24 plots, whole and damaged in the two ways a cut
# download or copy leaves it: the sheet's records end (zeros) before its EOF
# record, or the workbook stream's sector chain ends before the size its
# directory entry gives.
import struct

wb = xlwt.Workbook()
ws = wb.add_sheet("Field Book layout")
for c, name in enumerate(columns):
    ws.write(0, c, name)
for r in range(1, 25):
    for c, value in enumerate(["ECP_PLOT_%04d" % (1000 + r), 40000 + r, "IAC %d" % r, r, 1000 + r, 1, r % 2,
                               1 + r % 2, 1, 1 + (r - 1) // 6, 1 + (r - 1) % 6, "", "Londrina", "Ensaio Cafe", 2016]):
        ws.write(r, c, value)
wb.save("plots24.xls")
whole = bytearray(open("plots24.xls", "rb").read())

def sector_offset(sector):
    return 512 * (sector + 1)

def fat(data):
    entries = []
    for i in range(109):
        sector = struct.unpack_from("<I", data, 0x4C + 4 * i)[0]
        if sector >= 0xFFFFFFFA:
            break
        entries.extend(struct.unpack_from("<128I", data, sector_offset(sector)))
    return entries

def workbook_entry(data):
    directory = struct.unpack_from("<I", data, 0x30)[0]
    for i in range(4):
        at = sector_offset(directory) + 128 * i
        length = struct.unpack_from("<H", data, at + 0x40)[0]
        if data[at:at + length - 2].decode("utf-16-le") == "Workbook":
            start, size = struct.unpack_from("<II", data, at + 0x74)
            return start, size
    raise SystemExit("no Workbook stream")

def chain(data, start):
    table, sectors = fat(data), [start]
    while table[sectors[-1]] != 0xFFFFFFFE:
        sectors.append(table[sectors[-1]])
    return sectors

start, size = workbook_entry(whole)
sectors = chain(whole, start)
stream = b"".join(whole[sector_offset(s):sector_offset(s) + 512] for s in sectors)[:size]

# The first cell record of the sheet's row 15: from there on the stream holds zeros.
at, cut = 0, None
while at + 4 <= len(stream):
    kind, length = struct.unpack_from("<HH", stream, at)
    if kind in (0x00FD, 0x0203, 0x027E, 0x0204) and struct.unpack_from("<H", stream, at + 4)[0] == 15:
        cut = at
        break
    at += 4 + length
cut_stream = stream[:cut] + bytes(len(stream) - cut)
damaged = bytearray(whole)
for i, s in enumerate(sectors):
    piece = cut_stream[512 * i:512 * (i + 1)]
    damaged[sector_offset(s):sector_offset(s) + len(piece)] = piece
open("cut_sheet.xls", "wb").write(damaged)

# The chain ends at the sector holding row 15.
damaged = bytearray(whole)
last = sectors[cut // 512]
fat_sector = struct.unpack_from("<I", damaged, 0x4C + 4 * (last // 128))[0]
struct.pack_into("<I", damaged, sector_offset(fat_sector) + 4 * (last % 128), 0xFFFFFFFE)
open("short_chain.xls", "wb").write(damaged)

# An XLSX whose sheet XML ends in the middle of its rows (the zip itself sound).
with zipfile.ZipFile("breedbase.xlsx") as source, zipfile.ZipFile("cut_sheet.xlsx", "w") as cut_book:
    for item in source.infolist():
        data = source.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            data = data[:data.index(b"<row r=\"3\"")]
        cut_book.writestr(item, data)

# Two trials in one layout whose names share their first 20 characters, rows mixed.
wb = Workbook()
ws = wb.active
ws.append(["plot_name", "plot_number", "location_name", "trial_name"])
for plot in (1, 2, 3):
    for trial in ("CASS_AYT_2024_Namulonge_Set1", "CASS_AYT_2024_Namulonge_Set2"):
        ws.append(["%s-%d" % (trial, plot), plot, "Namulonge", trial])
wb.save("two_trials.xlsx")
