#!/usr/bin/python3
"""Prints the first sheet of a workbook as openpyxl reads it, for the
workbook tests: one line per cell present,
    cell<TAB>REF<TAB>TYPE<TAB>NUMBER FORMAT<TAB>VALUE
(TYPE is the Python type of the value; backslashes, tabs and line ends in
texts are escaped), then
    calc<TAB>FULL CALCULATION ON LOAD

Usage: read_workbook.py WORKBOOK
"""
import sys

from openpyxl import load_workbook


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def main():
    book = load_workbook(sys.argv[1])
    sheet = book.worksheets[0]
    # Only the cells the file holds, not the ones a range would make up.
    for (row, column), cell in sorted(sheet._cells.items()):
        value = cell.value
        if value is None:
            text = ""
        elif isinstance(value, float):
            text = repr(value)
        else:
            text = escape(str(value))
        print("cell\t%s\t%s\t%s\t%s" % (cell.coordinate, type(value).__name__,
                                        escape(cell.number_format), text))
    print("calc\t%s" % book.calculation.fullCalcOnLoad)
    return 0


if __name__ == "__main__":
    sys.exit(main())
