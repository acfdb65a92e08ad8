#!/usr/bin/env python3
"""Turns the text tables of one section of a markdown document into a row
file of the interface text tables (the *.inc files under ui/texts/tables/ and
core/tables/).

    tools/text_tables_from_markdown.py DOCUMENT.md "Section title" [N ...] > rows.inc

Every markdown table in the section (from the heading that holds the title to
the next heading of the same or a higher level) whose first column is "id"
and whose other columns name languages ("en", "ja", ..., "ja_hira", or
"English text" for en) contributes rows. Rows of later tables fill in the
cells of earlier ones with the same id. A quoted cell is a text; any other
cell (a dash, a note in parentheses) means the language shows English. An
id whose cells hold no text at all gets no row (it reads as empty). Where a
section holds the tables of several text tables, the numbers N pick which of
its contributing tables to read (1 is the first table with an "id" column and
language columns; tables of other shapes are not counted).

Inside a quoted cell \\n, \\t and \\" keep their C meaning and \\| is a pipe;
everything else, blanks at the ends included, is copied byte for byte. The
output is sorted by id; check it by eye and by the tests after writing it.
"""

import re
import sys

COLUMNS = ["en", "ja", "zh_Hans", "zh_Hant", "ko", "pt", "es", "de", "fr", "ru", "ja_hira"]
ALIASES = {"english text": "en"}


def split_cells(line):
    """The cells of one table line; a pipe after a backslash stays in its cell."""
    body = line.strip()
    if body.startswith("|"):
        body = body[1:]
    if body.endswith("|") and not body.endswith("\\|"):
        body = body[:-1]
    cells, cur, i = [], [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            cur.append(body[i:i + 2])
            i += 2
            continue
        if c == "|":
            cells.append("".join(cur))
            cur = []
        else:
            cur.append(c)
        i += 1
    cells.append("".join(cur))
    return [c.strip() for c in cells]


def c_literal(cell):
    """The C string literal for a quoted cell, or None when the cell is no text."""
    if len(cell) < 2 or not (cell.startswith('"') and cell.endswith('"')):
        return None
    inner = cell[1:-1]
    out, i = [], 0
    while i < len(inner):
        c = inner[i]
        if c == "\\" and i + 1 < len(inner):
            n = inner[i + 1]
            if n in 'nt"':
                out.append("\\" + n)
            elif n == "|":
                out.append("|")
            else:
                out.append("\\\\" + n)
            i += 2
            continue
        if c == '"':
            raise ValueError("unescaped quote in cell: " + cell)
        out.append("\\\\" if c == "\\" else c)
        i += 1
    return '"' + "".join(out) + '"'


def section_lines(lines, title):
    start = None
    level = 0
    for n, line in enumerate(lines):
        m = re.match(r"^(#+)\s", line)
        if not m:
            continue
        if start is None:
            if title in line:
                start, level = n + 1, len(m.group(1))
        elif len(m.group(1)) <= level:
            return lines[start:n]
    if start is None:
        raise SystemExit("no heading holds: " + title)
    return lines[start:]


def tables(lines):
    block = []
    for line in lines + [""]:
        if line.lstrip().startswith("|"):
            block.append(line)
        elif block:
            yield block
            block = []


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().split("\n")
    picked = {int(n) for n in sys.argv[3:]}
    rows = {}
    number = 0
    for block in tables(section_lines(lines, sys.argv[2])):
        head = [ALIASES.get(h.lower(), h) for h in split_cells(block[0])]
        if not head or head[0] != "id" or not any(h in COLUMNS for h in head[1:]):
            continue
        number += 1
        if picked and number not in picked:
            continue
        for line in block[2:]:
            cells = split_cells(line)
            if len(cells) != len(head):
                raise SystemExit("cell count differs: " + line)
            row = rows.setdefault(int(cells[0]), {})
            for name, cell in zip(head[1:], cells[1:]):
                if name not in COLUMNS:
                    continue
                text = c_literal(cell)
                if text is not None:
                    row[name] = text
    if picked - set(range(1, number + 1)):
        raise SystemExit("the section has only %d text tables" % number)
    for ident in sorted(i for i in rows if rows[i]):
        texts = [rows[ident].get(c, "nullptr") for c in COLUMNS]
        while texts and texts[-1] == "nullptr":
            texts.pop()
        sys.stdout.write("{%d, {%s}},\n" % (ident, ", ".join(texts)))


if __name__ == "__main__":
    main()
