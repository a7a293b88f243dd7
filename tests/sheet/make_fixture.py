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
      "document"  a zip archive that is not a workbook"""
import sys
import zipfile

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


kind, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    {'date1904': date1904, 'inline': inline, 'broken': broken, 'document': document}[kind](z)
