# Sourced by the shell tests: .xlsx sheets put together from their XML parts,
# so that a test can give a sheet any columns in any order.
# xlsx_sheet FILE ROW...: writes FILE (an absolute path), a workbook of one
# sheet; each ROW is its cells split by '|', whole numbers as numbers, other
# texts as inline strings. Needs the zip program; returns non-zero when it fails.
# xlsx_sheet_data FILE SHEETDATA: the same with the sheet's <sheetData> content
# given as XML; XML_HEAD, when set, stands before the sheet's root element.
xlsx_sheet_data() {
  local file=$1 data=$2 parts
  parts=$(mktemp -d)
  mkdir -p "$parts/_rels" "$parts/xl/_rels" "$parts/xl/worksheets"
  local ns=http://schemas.openxmlformats.org
  cat >"$parts/[Content_Types].xml" <<XML
<?xml version="1.0" encoding="UTF-8"?><Types xmlns="$ns/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>
XML
  cat >"$parts/_rels/.rels" <<XML
<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="$ns/package/2006/relationships"><Relationship Id="rId1" Type="$ns/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>
XML
  cat >"$parts/xl/workbook.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="$ns/spreadsheetml/2006/main" xmlns:r="$ns/officeDocument/2006/relationships"><sheets><sheet name="武将" sheetId="1" r:id="rId1"/></sheets></workbook>
XML
  cat >"$parts/xl/_rels/workbook.xml.rels" <<XML
<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="$ns/package/2006/relationships"><Relationship Id="rId1" Type="$ns/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>
XML
  printf '<?xml version="1.0" encoding="UTF-8"?>%s<worksheet xmlns="%s/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>' \
    "${XML_HEAD:-}" "$ns" "$data" >"$parts/xl/worksheets/sheet1.xml"
  rm -f "$file"
  (cd "$parts" && zip -q -X -r "$file" '[Content_Types].xml' _rels xl)
  local rc=$?
  rm -rf "$parts"
  return $rc
}

xlsx_sheet() {
  local file=$1 r=0 col line text ref rows="" texts
  shift
  local letters=(A B C D E F G H)
  for line in "$@"; do
    r=$((r + 1))
    rows+="<row r=\"$r\">"
    col=0
    IFS='|' read -ra texts <<<"$line"
    for text in "${texts[@]}"; do
      ref=${letters[$col]}$r
      if [[ $text =~ ^-?[0-9]+$ ]]; then
        rows+="<c r=\"$ref\"><v>$text</v></c>"
      else
        rows+="<c r=\"$ref\" t=\"inlineStr\"><is><t>$text</t></is></c>"
      fi
      col=$((col + 1))
    done
    rows+="</row>"
  done
  xlsx_sheet_data "$file" "$rows"
}
