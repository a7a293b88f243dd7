#!/usr/bin/env python3
"""Builds .xlsx files the way other spreadsheet programs write them, part by
part, for the reading tests:

    make_fixture.py KIND FILE

KIND: "date1904"  dates in the 1904 system, shared strings with rich-text runs
                  and phonetic guides, a formula, absolute part names
      "inline"    inline strings only (no shared strings, no styles part),
                  cells without references, truth values, an error, a text
                  formula, a 1900-system date with a time
      "broken"    as "inline" with its sheet cut short
      "document"  a zip archive that is not a workbook
and hostile ones, small on disk:
      "farcell"   a text in A1 and a number in XFD1048576
      "styledrows" a text in A1 and a formatted empty cell in column XFD of
                  each of 60,000 rows
      "bomb"      a sheet of 2 GiB (blanks) deflated to about 2 MB
      "manycells" 3,014,656 cells of 1 (184 full rows)
      "manycols"  the same column range described 100,000 times
      "badstring" a shared text cited past the table (B2)
      "beyondxfd" a cell at XFE1
      "notnumber" "12abc" in a number cell (B2)
      "infinite"  "inf" in a number cell (B2)
      "hugedate"  1E+300 in a date-formatted cell (B2)"""
import os
import struct
import sys
import zipfile
import zlib

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' \
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'


def content_types(extra):
    return ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>' + extra + '</Types>')


def root_rels(target):
    return ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
            '<Relationship Id="rId1" Type="%s/officeDocument" Target="%s"/></Relationships>' % (PKG, REL, target))


def date1904(z):
    z.writestr('[Content_Types].xml', content_types(''))
    z.writestr('_rels/.rels', root_rels('/xl/workbook.xml'))
    z.writestr('xl/workbook.xml', '<workbook %s><workbookPr date1904="1"/><sheets>'
               '<sheet name="Fechas" sheetId="1" r:id="rId1"/></sheets></workbook>' % NS)
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="%s">'
               '<Relationship Id="rId1" Type="%s/worksheet" Target="/xl/worksheets/hoja.xml"/>'
               '<Relationship Id="rId2" Type="%s/sharedStrings" Target="/xl/strings.xml"/>'
               '<Relationship Id="rId3" Type="%s/styles" Target="styles.xml"/></Relationships>' % (PKG, REL, REL, REL))
    z.writestr('xl/strings.xml', '<sst %s count="3" uniqueCount="3">'
               '<si><t>Fecha</t></si>'
               '<si><r><rPr><b/></rPr><t>Año </t></r><r><t xml:space="preserve">contable</t></r></si>'
               '<si><t>Niño</t><rPh sb="0" eb="1"><t>ニ</t></rPh></si></sst>' % NS)
    z.writestr('xl/styles.xml', '<styleSheet %s><numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts>'
               '<fonts count="2"><font><sz val="11"/></font><font><b val="1"/></font></fonts>'
               '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
               '<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0"/><xf numFmtId="164" fontId="0" fillId="0"/>'
               '<xf numFmtId="14" fontId="1" fillId="0"/><xf numFmtId="4" fontId="0" fillId="0"/></cellXfs></styleSheet>' % NS)
    z.writestr('xl/worksheets/hoja.xml', '<worksheet %s><sheetData>'
               '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>'
               '<row r="2"><c r="A2" s="1"><v>0</v></c><c r="B2" s="2"><v>44907</v></c><c r="C2" s="3"><v>1234.5</v></c></row>'
               '<row r="3"><c r="A3" s="1"><v>1461.5</v></c><c r="C3" s="3"><f>C2*2</f><v>2469</v></c></row>'
               '</sheetData></worksheet>' % NS)


def inline(z, sheet_end='</sheetData></worksheet>'):
    z.writestr('[Content_Types].xml', content_types(''))
    z.writestr('_rels/.rels', root_rels('xl/workbook.xml'))
    z.writestr('xl/workbook.xml', '<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
               'xmlns:r="%s"><x:sheets><x:sheet name="Datos" sheetId="1" r:id="rId1"/></x:sheets></x:workbook>' % REL)
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="%s">'
               '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % (PKG, REL))
    z.writestr('xl/worksheets/sheet1.xml', ('<worksheet %s><sheetData>' % NS) +
               '<row r="1"><c t="inlineStr"><is><t>Código</t></is></c><c t="inlineStr"><is><r><t>Descrip</t></r><r><t>ción</t></r></is></c>'
               '<c t="inlineStr"><is><t>uno_x000D_dos</t></is></c></row>'
               '<row><c t="b"><v>1</v></c><c t="b"><v>0</v></c><c t="e"><v>#DIV/0!</v></c>'
               '<c t="str"><f>"A"&amp;"B"</f><v>AB</v></c><c><v>-7.25E3</v></c></row>'
               '<row r="5"><c r="D5" t="d"><v>2026-12-12T18:30:15</v></c></row>'
               + sheet_end)


def broken(z):
    inline(z, '</sheetData')


def document(z):
    z.writestr('[Content_Types].xml', content_types(''))
    z.writestr('_rels/.rels', root_rels('word/document.xml'))
    z.writestr('word/document.xml', '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>')


def one_sheet(z, sheet_xml, styles=None, strings=None):
    """A workbook of one sheet "Datos" whose worksheet part is `sheet_xml`
    (written by the caller when None)."""
    z.writestr('[Content_Types].xml', content_types(''))
    z.writestr('_rels/.rels', root_rels('xl/workbook.xml'))
    z.writestr('xl/workbook.xml', '<workbook %s><sheets><sheet name="Datos" sheetId="1" r:id="rId1"/></sheets>'
               '</workbook>' % NS)
    rels = '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % REL
    if styles:
        rels += '<Relationship Id="rId2" Type="%s/styles" Target="styles.xml"/>' % REL
        z.writestr('xl/styles.xml', '<styleSheet %s>%s</styleSheet>' % (NS, styles))
    if strings:
        rels += '<Relationship Id="rId3" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % REL
        z.writestr('xl/sharedStrings.xml', '<sst %s>%s</sst>' % (NS, ''.join('<si><t>%s</t></si>' % t for t in strings)))
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="%s">%s</Relationships>' % (PKG, rels))
    if sheet_xml is not None:
        z.writestr('xl/worksheets/sheet1.xml', '<worksheet %s><sheetData>%s</sheetData></worksheet>' % (NS, sheet_xml))


BOLD = ('<fonts count="2"><font/><font><b/></font></fonts>'
        '<cellXfs count="2"><xf numFmtId="0" fontId="0"/><xf numFmtId="0" fontId="1"/></cellXfs>')
DATE = '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs>'


def far_cell(z):
    one_sheet(z, '<row r="1"><c r="A1" t="inlineStr"><is><t>Código</t></is></c></row>'
                 '<row r="1048576"><c r="XFD1048576"><v>7</v></c></row>')


def styled_rows(z):
    rows = ['<row r="1"><c r="A1" t="inlineStr"><is><t>Código</t></is></c><c r="XFD1" s="1"/></row>']
    rows += ['<row r="%d"><c r="XFD%d" s="1"/></row>' % (r, r) for r in range(2, 60001)]
    one_sheet(z, ''.join(rows), styles=BOLD)


def many_cells(z):
    row = '<row>' + '<c><v>1</v></c>' * 16384 + '</row>'
    one_sheet(z, row * 184)


def many_cols(z):
    cols = '<cols>' + '<col min="1" max="16384" width="9" customWidth="1" style="1"/>' * 100000 + '</cols>'
    z.writestr('xl/worksheets/sheet1.xml', '<worksheet %s>%s<sheetData/></worksheet>' % (NS, cols))
    one_sheet(z, None, styles=BOLD)


def bad_cell(cell, styles=None, strings=None):
    return lambda z: one_sheet(z, '<row r="1"><c r="A1" t="inlineStr"><is><t>Código</t></is></c></row>'
                                  '<row r="2">%s</row>' % cell, styles, strings)


def write_bomb(out):
    """A zip written by hand: its sheet is one block of deflated blanks
    repeated, so that 2 GiB inflate from about 2 MB."""
    entries = []
    with zipfile.ZipFile(out + '.parts', 'w') as z:
        one_sheet(z, None)
    with zipfile.ZipFile(out + '.parts') as z:
        for name in z.namelist():
            data = z.read(name)
            c = zlib.compressobj(9, zlib.DEFLATED, -15)
            entries.append((name, c.compress(data) + c.flush(), zlib.crc32(data), len(data)))
    os.remove(out + '.parts')
    head = ('<worksheet %s><sheetData>' % NS).encode()
    tail = b'</sheetData></worksheet>'
    block = b' ' * (1 << 20)
    copies = 2048
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    deflated_head = c.compress(head) + c.flush(zlib.Z_FULL_FLUSH)
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    deflated_block = c.compress(block) + c.flush(zlib.Z_FULL_FLUSH)   # byte-aligned, needs nothing before it
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    deflated_tail = c.compress(tail) + c.flush()
    crc = zlib.crc32(head)
    for _ in range(copies):
        crc = zlib.crc32(block, crc)
    crc = zlib.crc32(tail, crc)
    size = len(head) + copies * len(block) + len(tail)
    entries.append(('xl/worksheets/sheet1.xml', [deflated_head] + [deflated_block] * copies + [deflated_tail],
                    crc, size))
    central = b''
    with open(out, 'wb') as f:
        for name, data, crc, size in entries:
            chunks = data if isinstance(data, list) else [data]
            csize = sum(len(x) for x in chunks)
            offset = f.tell()
            n = name.encode()
            f.write(struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0, crc & 0xffffffff, csize, size, len(n), 0) + n)
            for x in chunks:
                f.write(x)
            central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0, crc & 0xffffffff, csize, size,
                                   len(n), 0, 0, 0, 0, 0, offset) + n
        start = f.tell()
        f.write(central)
        f.write(struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, len(entries), len(entries), len(central), start, 0))


KINDS = {
    'date1904': date1904, 'inline': inline, 'broken': broken, 'document': document,
    'farcell': far_cell, 'styledrows': styled_rows, 'manycells': many_cells, 'manycols': many_cols,
    'badstring': bad_cell('<c r="B2" t="s"><v>5</v></c>', strings=['uno']),
    'beyondxfd': bad_cell('<c r="XFE1"><v>1</v></c>'),
    'notnumber': bad_cell('<c r="B2"><v>12abc</v></c>'),
    'infinite': bad_cell('<c r="B2"><v>inf</v></c>'),
    'hugedate': bad_cell('<c r="B2" s="1"><v>1E+300</v></c>', styles=DATE),
}

kind, out = sys.argv[1], sys.argv[2]
if kind == 'bomb':
    write_bomb(out)
else:
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        KINDS[kind](z)
