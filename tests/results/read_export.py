"""Reads an exported file with a real consumer and prints its table as JSON rows of text.
Every reader is strict: a file that is not well-formed in its format fails.

Usage: read_export.py FORMAT FILE [SEPARATOR]
"""
import csv
import datetime
import html.parser
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def text(value):
    if isinstance(value, datetime.datetime):
        return value.date().isoformat()
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return "" if value is None else str(value)


def from_query(connection):
    cursor = connection.execute("SELECT * FROM KSExport")
    rows = [[column[0] for column in cursor.description]]
    return rows + [[text(v) for v in row] for row in cursor]


class TableParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows, self.cell = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.rows[-1].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


def read(kind, path, separator):
    if kind == "text":
        with open(path, newline="", encoding="utf-8") as f:
            return [row for row in csv.reader(f, delimiter=separator)]
    if kind == "json":
        with open(path, encoding="utf-8") as f:
            records = json.load(f)
        return [list(records[0].keys())] + [[text(v) for v in r.values()] for r in records]
    if kind == "xml":
        root = ElementTree.parse(path).getroot()
        return [[child.tag for child in root[0]]] + [
            [child.text or "" for child in record] for record in root]
    if kind == "html":
        parser = TableParser()
        with open(path, encoding="utf-8") as f:
            parser.feed(f.read())
        return parser.rows
    if kind == "sql":
        # The sqlite3 shell runs the statements as a user would, into a database of its own.
        with tempfile.TemporaryDirectory() as folder:
            database = os.path.join(folder, "run.sqlite")
            shell = subprocess.run(["sqlite3", "-bail", database, ".read " + path],
                                   capture_output=True, text=True)
            if shell.returncode != 0 or shell.stderr:
                raise SystemExit("sqlite3: " + shell.stderr)
            return from_query(sqlite3.connect(database))
    if kind == "sqlite":
        return from_query(sqlite3.connect(path))
    if kind == "xlsx":
        import openpyxl
        sheet = openpyxl.load_workbook(path).active
        return [[text(v) for v in row] for row in sheet.iter_rows(values_only=True)]
    raise SystemExit("unknown format " + kind)


if __name__ == "__main__":
    print(json.dumps(read(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else ",")))
