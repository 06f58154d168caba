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
