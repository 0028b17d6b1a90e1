#!/usr/bin/env bash
# Writes the workbooks of other programs that the .xls tests read, into this
# folder: two by gnumeric's ssconvert from .xlsx sheets put together here, one
# by python's xlwt. Needs gnumeric and python3-xlwt (Debian); the files are
# kept in the repository, so the tests need neither.
#   gnumeric-rich.xls    a cell text with formatting runs (gnumeric writes
#                        RSTRING records), the Workbook stream in the mini stream
#   gnumeric-edited.xls  formulas with a number, a text and an error, a date,
#                        a date and time, booleans, texts over CONTINUE records
#   xlwt.xls             texts, numbers, a boolean, a date, a formula, blanks
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# xlsx SHEET-DIR: the .xlsx of the parts written by the python below.
/usr/bin/python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
ns = 'http://schemas.openxmlformats.org'
def write(book, name, text):
    path = os.path.join(work, book, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n' + text)
def book(name, strings, rows, numfmts='', xfs='<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'):
    write(name, '[Content_Types].xml',
          f'<Types xmlns="{ns}/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
          '<Default Extension="xml" ContentType="application/xml"/>'
          '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
          '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
          '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
          '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>')
    write(name, '_rels/.rels',
          f'<Relationships xmlns="{ns}/package/2006/relationships"><Relationship Id="rId1" Type="{ns}/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
    write(name, 'xl/workbook.xml',
          f'<workbook xmlns="{ns}/spreadsheetml/2006/main" xmlns:r="{ns}/officeDocument/2006/relationships"><sheets><sheet name="武将" sheetId="1" r:id="rId1"/></sheets></workbook>')
    write(name, 'xl/_rels/workbook.xml.rels',
          f'<Relationships xmlns="{ns}/package/2006/relationships">'
          f'<Relationship Id="rId1" Type="{ns}/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
          f'<Relationship Id="rId2" Type="{ns}/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
          f'<Relationship Id="rId3" Type="{ns}/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>')
    write(name, 'xl/styles.xml',
          f'<styleSheet xmlns="{ns}/spreadsheetml/2006/main">{numfmts}<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
          '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
          '<borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
          f'<cellXfs>{xfs}</cellXfs></styleSheet>')
    write(name, 'xl/sharedStrings.xml',
          f'<sst xmlns="{ns}/spreadsheetml/2006/main" count="{len(strings)}" uniqueCount="{len(strings)}">' + ''.join(strings) + '</sst>')
    write(name, 'xl/worksheets/sheet1.xml',
          f'<worksheet xmlns="{ns}/spreadsheetml/2006/main"><sheetData>' +
          ''.join(f'<row r="{r + 1}">{cells}</row>' for r, cells in enumerate(rows)) + '</sheetData></worksheet>')
def s(ref, i): return f'<c r="{ref}" t="s"><v>{i}</v></c>'
def plain(t): return f'<si><t>{t}</t></si>'

# 姓 林 in bold red, 字 遠山 with 遠 in italics and 山 in bold.
book('rich', [plain(t) for t in ['编号', '姓', '名', '字', '统率']] +
     ['<si><r><rPr><b/><sz val="11"/><color rgb="FFFF0000"/><rFont val="Calibri"/></rPr><t>林</t></r></si>', plain('一'),
      '<si><r><rPr><i/><sz val="11"/><rFont val="Calibri"/></rPr><t>遠</t></r><r><rPr><b/><sz val="11"/><rFont val="Calibri"/></rPr><t>山</t></r></si>'],
     [''.join(s(c + '1', i) for i, c in enumerate('ABCDE')),
      '<c r="A2"><v>0</v></c>' + s('B2', 5) + s('C2', 6) + s('D2', 7) + '<c r="E2"><v>77</v></c>'])

book('edited', [plain(t) for t in ['编号', '姓', '名', '字', '统率', '登场年', '忠诚', '武力', '备注', '甲', '中' * 5000, 'L' * 9000]],
     [''.join(s(c + '1', i) for i, c in enumerate('ABCDEFGHI')),
      '<c r="A2"><v>0</v></c>' + s('B2', 9) + '<c r="C2" t="str"><f>"林"&amp;""</f></c>' + s('D2', 10) +
      '<c r="E2"><f>40+2</f></c><c r="F2" s="1"><v>45293</v></c><c r="G2" t="b"><v>1</v></c><c r="H2"><f>1/0</f></c>' + s('I2', 11),
      '<c r="A3"><v>1</v></c><c r="B3" t="inlineStr"><is><t>乙</t></is></c><c r="E3"><v>-12.25</v></c>'
      '<c r="F3" s="2"><v>33238.25</v></c><c r="G3" t="b"><v>0</v></c><c r="H3"><v>7</v></c>'],
     numfmts='<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd\\ hh:mm:ss"/></numFmts>',
     xfs='<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
         '<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
         '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>')
PY
for b in rich edited; do
  (cd "$work/$b" && zip -q -X -r "$work/$b.xlsx" '[Content_Types].xml' _rels xl)
  ssconvert --recalc "$work/$b.xlsx" "$here/gnumeric-$b.xls" 2>/dev/null
done

/usr/bin/python3 - "$here/xlwt.xls" <<'PY'
import datetime, sys, xlwt
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('武将')
for c, t in enumerate(['编号', '姓', '名', '字', '统率', '登场年', '忠诚', '备注']):
    ws.write(0, c, t)
for c, v in enumerate([0, '林', '一', '遠山', 77, -5, True, 'note']):
    ws.write(1, c, v)
for c, v in enumerate([1, '甲', '乙', None, 12.5]):
    if v is not None:
        ws.write(2, c, v)
ws.write(2, 5, datetime.date(2024, 1, 2), xlwt.easyxf(num_format_str='yyyy-mm-dd'))
ws.write(2, 6, xlwt.Formula('40+2'))
ws.write(2, 7, '')
ws.write(3, 0, 2)
ws.write(3, 1, 'x' * 300)
wb.save(sys.argv[1])
PY
