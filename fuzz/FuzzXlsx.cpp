// The .xlsx reader from the file's bytes, then the import of generals from
// the sheet it gives.
//
// An input that starts like a zip archive ("PK") is read as it stands: the
// container, its directory and the compressed parts. Any other input is the
// text of the parts, separated by 0x01 (a byte no XML may hold): workbook,
// workbook relations, shared strings, first worksheet. They are packed here
// into a zip archive with stored entries and right checksums, so that a
// changed byte reaches the XML readers instead of failing the entry's CRC.
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "exchange/XlsxFile.h"
#include "fuzz/FuzzImport.h"

using namespace corvane;

namespace {

void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct Part {
  std::string_view name;
  ByteView data;
};

// A zip archive of stored entries: local headers with the data, the central
// directory, its end record.
Bytes StoredZip(const std::vector<Part>& parts) {
  Bytes out, directory;
  for (const Part& p : parts) {
    const auto crc = static_cast<std::uint32_t>(crc32(0, p.data.data(), static_cast<uInt>(p.data.size())));
    const auto size = static_cast<std::uint32_t>(p.data.size());
    const auto name = static_cast<std::uint32_t>(p.name.size());
    const auto offset = static_cast<std::uint32_t>(out.size());
    Put32(out, 0x04034B50);
    for (std::uint32_t v : {20u, 0u, 0u, 0u, 0u}) Put16(out, v);  // version, flags, stored, time, date
    for (std::uint32_t v : {crc, size, size}) Put32(out, v);
    Put16(out, name);
    Put16(out, 0);
    out.insert(out.end(), p.name.begin(), p.name.end());
    out.insert(out.end(), p.data.begin(), p.data.end());

    Put32(directory, 0x02014B50);
    for (std::uint32_t v : {20u, 20u, 0u, 0u, 0u, 0u})
      Put16(directory, v);  // made by, needed, flags, stored, time, date
    for (std::uint32_t v : {crc, size, size}) Put32(directory, v);
    for (std::uint32_t v : {name, 0u, 0u, 0u, 0u}) Put16(directory, v);  // name, extra, comment, disk, attributes
    Put32(directory, 0);                                                 // external attributes
    Put32(directory, offset);
    directory.insert(directory.end(), p.name.begin(), p.name.end());
  }
  const auto directoryAt = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  Put32(out, 0x06054B50);
  for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(parts.size()), static_cast<std::uint32_t>(parts.size())})
    Put16(out, v);
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directoryAt);
  Put16(out, 0);
  return out;
}

Bytes PackParts(ByteView input) {
  static constexpr std::array<std::string_view, 4> kNames{"xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                                          "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"};
  std::vector<Part> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= input.size() && parts.size() < kNames.size(); ++i) {
    if (i < input.size() && input[i] != 0x01) continue;
    parts.push_back({kNames[parts.size()], input.subspan(start, i - start)});
    start = i + 1;
  }
  // An empty part is left out of the archive, as if the workbook had none.
  std::erase_if(parts, [](const Part& p) { return p.data.empty(); });
  return StoredZip(parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView input(data, size);
  const bool zip = size >= 2 && data[0] == 'P' && data[1] == 'K';
  SheetTexts sheet;
  try {
    sheet = zip ? ReadXlsxBytes(input) : ReadXlsxBytes(PackParts(input));
  } catch (const std::exception&) {
    return 0;  // a damaged workbook is reported to the user
  }
  fuzz::ImportSheet(sheet, size);
  return 0;
}
