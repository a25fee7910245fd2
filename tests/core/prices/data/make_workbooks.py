#!/usr/bin/python3
"""Writes the two workbook fixtures beside this file with Debian's spreadsheet writers
(python3-openpyxl for .xlsx, python3-xlwt for binary .xls, BIFF8). Run it again only to change them:
    apt-get install python3-openpyxl python3-xlwt && /usr/bin/python3 make_workbooks.py
"""
import datetime
import os

import openpyxl
import xlwt

here = os.path.dirname(os.path.abspath(__file__))

# 上证指数 saved from a spreadsheet: a title row, real date cells, the index's own 涨跌幅 column;
# a second sheet that is not the first must be left alone.
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "上证指数"
sheet.append(["上证指数(000001) 日线"])
sheet.append(["日期", "开盘", "收盘", "涨跌幅"])
for day, open_, close, change in [
    (datetime.date(2026, 9, 1), 3400.12, 3410.20, 0.30),
    (datetime.date(2026, 9, 2), 3410.00, 3398.50, -0.34),
    (datetime.date(2026, 9, 3), 3398.00, 3421.70, 0.68),
]:
    sheet.append([day, open_, close, change])
    sheet.cell(row=sheet.max_row, column=1).number_format = "yyyy/m/d"
notes = book.create_sheet("说明")
notes.append(["日期", "收盘"])
notes.append([datetime.date(2026, 9, 1), 1])
book.save(os.path.join(here, "sse_index.xlsx"))

# A ChiNext stock (±20 %) in an unadjusted binary workbook: a 10转5 day (-34.41 % from closes) and a
# real -15 % day, date cells formatted as dates.
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("300750")
dates = xlwt.easyxf(num_format_str="YYYY-MM-DD")
sheet.write(0, 0, "300750 宁德时代 日线 不复权")
for col, name in enumerate(["日期", "开盘", "最高", "最低", "收盘", "成交量"]):
    sheet.write(1, col, name)
rows = [
    (datetime.date(2026, 7, 6), 199.0, 201.0, 198.0, 200.00, 123456),
    (datetime.date(2026, 7, 7), 200.0, 200.5, 169.0, 170.00, 234567),
    (datetime.date(2026, 7, 8), 112.0, 113.0, 110.0, 111.50, 345678),
    (datetime.date(2026, 7, 9), 111.5, 114.0, 111.0, 113.73, 222222),
]
for r, (day, *values) in enumerate(rows, start=2):
    sheet.write(r, 0, day, dates)
    for col, value in enumerate(values, start=1):
        sheet.write(r, col, value)
book.save(os.path.join(here, "cyb_300750.xls"))
