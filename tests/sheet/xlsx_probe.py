#!/usr/bin/env python3
"""Reads cells of an .xlsx file with nothing but zipfile and ElementTree, so the
tests can check what the workbook layer writes against a reader of its own.

    xlsx_probe.py FILE SHEETNAME REF [REF...]

prints one line per cell: REF <tab> type <tab> value <tab> number format code,
where type is the cell's t attribute ("n" when absent) and value the text of a
shared or inline string, or the raw <v>."""
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
P = '{http://schemas.openxmlformats.org/package/2006/relationships}'
BUILTIN = {0: 'General', 1: '0', 2: '0.00', 3: '#,##0', 4: '#,##0.00', 14: 'mm-dd-yy', 49: '@'}


def text_of(item):
    runs = item.findall(M + 't') + [t for r in item.findall(M + 'r') for t in r.findall(M + 't')]
    return ''.join(t.text or '' for t in runs)


def main():
    path, sheet_name, refs = sys.argv[1], sys.argv[2], sys.argv[3:]
    z = zipfile.ZipFile(path)
    wb = ET.fromstring(z.read('xl/workbook.xml'))
    rels = {r.get('Id'): r.get('Target') for r in ET.fromstring(z.read('xl/_rels/workbook.xml.rels')).iter(P + 'Relationship')}
    target = None
    for s in wb.iter(M + 'sheet'):
        if s.get('name') == sheet_name:
            target = rels[s.get(R + 'id')]
    if target is None:
        sys.exit('no sheet ' + sheet_name)
    target = target.lstrip('/') if target.startswith('/') else posixpath.normpath('xl/' + target)
    strings = []
    if 'xl/sharedStrings.xml' in z.namelist():
        strings = [text_of(si) for si in ET.fromstring(z.read('xl/sharedStrings.xml')).iter(M + 'si')]
    styles = ET.fromstring(z.read('xl/styles.xml'))
    fmts = {int(n.get('numFmtId')): n.get('formatCode') for n in styles.iter(M + 'numFmt')}
    xfs = [int(x.get('numFmtId', '0')) for x in styles.find(M + 'cellXfs').iter(M + 'xf')]
    cells = {c.get('r'): c for c in ET.fromstring(z.read(target)).iter(M + 'c')}
    for ref in refs:
        c = cells.get(ref)
        if c is None:
            print(ref + '\t-\t\t')
            continue
        t = c.get('t', 'n')
        v = c.find(M + 'v')
        if t == 's':
            value = strings[int(v.text)]
        elif t == 'inlineStr':
            value = text_of(c.find(M + 'is'))
        else:
            value = v.text if v is not None and v.text is not None else ''
        fid = xfs[int(c.get('s', '0'))]
        print('\t'.join([ref, t, value, fmts.get(fid, BUILTIN.get(fid, str(fid)))]))


main()
