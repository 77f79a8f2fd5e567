"""Reads an exported history table back with a real reader and prints it as JSON:
{"columns": [...], "rows": [[...], ...]}, every value a string or null (an empty cell)."""
import csv
import json
import sys


def normal(value):
    if value is None or value == "":
        return None
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return str(value)


def read(kind, path):
    if kind == "csv":
        with open(path, newline="", encoding="utf-8") as f:
            lines = list(csv.reader(f))
        return lines[0], [[normal(v) for v in line] for line in lines[1:]]
    if kind == "xlsx":
        import openpyxl
        sheet = openpyxl.load_workbook(path).active
        lines = [list(row) for row in sheet.iter_rows(values_only=True)]
        return [str(v) for v in lines[0]], [[normal(v) for v in line] for line in lines[1:]]
    if kind == "json":
        with open(path, encoding="utf-8") as f:
            objects = json.load(f)
        columns = list(objects[0].keys()) if objects else []
        return columns, [[normal(o[c]) for c in columns] for o in objects]
    raise SystemExit("unknown kind " + kind)


columns, rows = read(sys.argv[1], sys.argv[2])
print(json.dumps({"columns": columns, "rows": rows}))
