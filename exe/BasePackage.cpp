/*
 * Exports the base tables of an executable as an XML patch package and finds and restores their
 * default bytes. A table is handled as raw bytes through BaseTableBytes, and one table number
 * selects it there, in kBaseTables, in BaseDefaults and in BaseChoice. FindBaseDefaults looks in a
 * given package, then the backup, then the store. StoreFirstReadTables saves whatever the ExeData
 * holds at that moment, so it has to run before the tables are edited. Restoring changes the
 * ExeData in memory and writes no file.
 */
#include "exe/BasePackage.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/CodePage.h"
#include "core/DataModel.h"
#include "core/Errors.h"
#include "core/FileIo.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

// Packages name a table by its address in the loaded image, not by its file offset. Export and
// import both use this sum, so they agree on which table is meant.
std::uint32_t VirtualAddress(const BaseTableDef& t) { return static_cast<std::uint32_t>(t.fileOffset + kExeImageBase); }

std::string Hex8(std::uint32_t v) {
  // Eight digits and the terminating zero; a 32-bit value never needs more.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

std::optional<Bytes> ParseHexBytes(std::string_view text) {
  Bytes out;
  // Holds the first digit of a pair, or -1 between pairs. "0A ff" and "0Aff" both give 10, 255,
  // while "0 A" is refused. Empty text gives an empty result, not a failure.
  int hi = -1;
  for (char c : text) {
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (hi >= 0) return std::nullopt;  // a lone digit
      continue;
    } else {
      return std::nullopt;
    }
    if (hi < 0) {
      hi = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(hi * 16 + v));
      hi = -1;
    }
  }
  if (hi >= 0) return std::nullopt;
  return out;
}

// The exact size of a store file, 21861 bytes. It must equal the sum of the sizes in kBaseTables,
// by which FindBaseDefaults cuts the file up.
constexpr std::size_t kAllTablesBytes = 4872 + 7569 + 7569 + 1764 + 87;

}  // namespace

// The span looks into `exe`, so writing through it changes the tables. Any number not named in a
// case gives the last table.
std::span<std::uint8_t> BaseTableBytes(ExeData& exe, int table) {
  switch (table) {
    case kBaseNear:
      return RecordBytes(exe.Lq7CityNear);
    case kBaseDistance:
      return RecordBytes(exe.Lq7CityDistance);
    case kBaseTechDistance:
      return RecordBytes(exe.Lq7CityTechDistance);
    case kBaseMove:
      return RecordBytes(exe.Lq7CityMove);
    default:
      return RecordBytes(exe.Lq7CityAscription);
  }
}
std::span<const std::uint8_t> BaseTableBytes(const ExeData& exe, int table) {
  // The cast only lets both overloads share one switch; the span returned is read-only.
  return BaseTableBytes(const_cast<ExeData&>(exe), table);
}

bool BaseDefaults::any() const {
  for (const auto& t : tables)
    if (t) return true;
  return false;
}

std::string HexBytes(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::uint8_t b : bytes) {
    // Separates the pairs without a leading space: 10, 255 gives "0A FF", which ParseHexBytes
    // reads back.
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string BasePackageText(const ExeData& exe, const BaseDefaults& defaults, const BaseChoice& chosen) {
  std::string s;
  const auto line = [&s](std::string_view text) {
    s += text;
    s += "\r\n";
  };
  line("<?xml version=\"1.0\" encoding=\"GB2312\"?>");
  line("<CustomModifyPackage>");
  line("\t<PackageName>据点相邻关系</PackageName>");
  line("\t<PackageAuthor>据点相邻关系</PackageAuthor>");
  line("\t<PackageDiscription>据点相邻关系</PackageDiscription>");
  line("\t<CustomModifyItems>");
  line("\t\t<CustomModifyItem>");
  line("\t\t\t<Caption>据点相邻</Caption>");
  line("\t\t\t<Enabled>true</Enabled>");
  line("\t\t\t<Codes>");
  for (int t = 0; t < kBaseTableCount; ++t) {
    if (!chosen[static_cast<std::size_t>(t)]) continue;
    const BaseTableDef& def = kBaseTables[static_cast<std::size_t>(t)];
    // Each Code element carries both the current bytes and the ones that undo them, so a chosen
    // table without defaults stops the whole export.
    if (!defaults.has(t))
      throw std::runtime_error(std::string("没有“") + def.caption + "”的游戏默认数据，无法生成还原代码。");
    line("\t\t\t\t<Code>");
    line(std::string("\t\t\t\t\t<Description>") + def.caption + "</Description>");
    line("\t\t\t\t\t<Address>" + Hex8(VirtualAddress(def)) + "</Address><!--长度:" + std::to_string(def.size) + "-->");
    line("\t\t\t\t\t<EnableCode>" + HexBytes(BaseTableBytes(exe, t)) + "</EnableCode>");
    line("\t\t\t\t\t<DisableCode>" + HexBytes(*defaults.tables[static_cast<std::size_t>(t)]) + "</DisableCode>");
    line("\t\t\t\t</Code>\t");
  }
  line("\t\t\t</Codes>");
  line("\t\t</CustomModifyItem>");
  line("\t</CustomModifyItems>");
  line("</CustomModifyPackage>");
  return s;
}

Bytes MakeBasePackage(const ExeData& exe, const BaseDefaults& defaults, const BaseChoice& chosen, const CodePages& cp) {
  return Utf8ToCodePage(cp.system, BasePackageText(exe, defaults, chosen));
}

BaseDefaults ReadPackageDefaults(const fs::path& package) {
  // Reads with a limit of 16 MiB.
  return ReadPackageDefaults(ReadFileBytes(package, 16u << 20), package);
}

BaseDefaults ReadPackageDefaults(ByteView bytes, const fs::path& package) {
  pugi::xml_document doc;
  // Only the addresses and hex codes are read, so the declared GB2312 need not be decoded.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed)
    throw std::runtime_error("自定义包格式错误（" + std::string(parsed.description()) + "）：" + PathText(package));
  const pugi::xml_node root = doc.child("CustomModifyPackage");
  if (!root) throw std::runtime_error("不是Morv自定义包：" + PathText(package));
  BaseDefaults d;
  d.source = "自定义包 " + PathText(package);
  for (const pugi::xpath_node& x : root.select_nodes(".//Code")) {
    const pugi::xml_node code = x.node();
    const std::string address = code.child_value("Address");
    const auto disable = ParseHexBytes(code.child_value("DisableCode"));
    // One malformed code rejects the package, even if it belongs to no base table. A missing
    // DisableCode reads as empty text and merely matches no table.
    if (!disable) throw std::runtime_error("自定义包中的还原代码格式错误：" + PathText(package));
    for (int t = 0; t < kBaseTableCount; ++t) {
      const BaseTableDef& def = kBaseTables[static_cast<std::size_t>(t)];
      unsigned long value = 0;
      try {
        value = std::stoul(address, nullptr, 16);
      } catch (const std::exception&) {
        // An address that is not a hex number cannot match any table, so the search ends for this
        // Code and goes on with the next.
        break;
      }
      // Address and length must both match, so a patch for part of a table is passed over. If a
      // table occurs twice, the later one counts.
      if (value == VirtualAddress(def) && disable->size() == def.size) d.tables[static_cast<std::size_t>(t)] = *disable;
    }
  }
  if (!d.any()) throw std::runtime_error("自定义包中没有据点数据的还原代码：" + PathText(package));
  return d;
}

BaseDefaults ReadExeDefaults(const fs::path& exeFile) {
  const std::optional<ExeData> exe = LoadExe(exeFile);
  BaseDefaults d;
  // When LoadExe yields no data, the result has no tables and any() is false.
  if (!exe) return d;
  d.source = "备份文件 " + PathText(exeFile);
  for (int t = 0; t < kBaseTableCount; ++t) {
    const auto b = BaseTableBytes(*exe, t);
    d.tables[static_cast<std::size_t>(t)] = Bytes(b.begin(), b.end());
  }
  return d;
}

fs::path FirstReadStorePath(const fs::path& storeDir, const fs::path& exeFile) {
  std::error_code ec;
  // Made absolute and normalised so that a relative path and its full form lead to the same store.
  // An executable moved elsewhere gets a new one.
  fs::path abs = fs::absolute(exeFile, ec);
  if (ec) abs = exeFile;
  // FNV-1a of the path's UTF-8 text: one store per executable, the same on every run.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : PathText(abs.lexically_normal())) {
    // The order, XOR and then multiply, is part of FNV-1a; changing it would give other names, and
    // existing stores would no longer be found.
    h ^= c;
    h *= 1099511628211ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "%016llx.tables", static_cast<unsigned long long>(h));
  return storeDir / "CorvaneExeTables" / name;
}

bool StoreFirstReadTables(const fs::path& storeDir, const ExeData& exe) {
  const fs::path store = FirstReadStorePath(storeDir, exe.path);
  std::error_code ec;
  // An existing store is never overwritten, which keeps tables edited later from replacing the
  // first ones.
  if (fs::exists(store, ec)) return false;
  fs::create_directories(store.parent_path(), ec);
  if (ec) throw DataFileError("无法建立目录：" + PathText(store.parent_path()));
  Bytes all;
  for (int t = 0; t < kBaseTableCount; ++t) {
    // The tables follow one another in number order without any header, so reading them back
    // relies on the same order and sizes.
    const auto b = BaseTableBytes(exe, t);
    all.insert(all.end(), b.begin(), b.end());
  }
  WriteFileSafely(store, all);
  return true;
}

BaseDefaults FindBaseDefaults(const fs::path& exeFile, const fs::path& storeDir,
                              const std::optional<fs::path>& package) {
  if (package) {
    // A failure here reaches the caller, since a package was named explicitly. Failures with the
    // backup or the store only lead on to the next source.
    BaseDefaults d = ReadPackageDefaults(*package);
    if (d.any()) return d;
  }
  std::error_code ec;
  const fs::path bak = ExeBackupPath(exeFile);
  if (fs::is_regular_file(bak, ec)) {
    try {
      BaseDefaults d = ReadExeDefaults(bak);
      if (d.any()) return d;
    } catch (const std::exception&) {
      // an unreadable backup: try the next source
    }
  }
  const fs::path store = FirstReadStorePath(storeDir, exeFile);
  if (fs::is_regular_file(store, ec)) {
    try {
      const Bytes all = ReadFileBytes(store, kAllTablesBytes + 1);
      // A store of any other size is ignored, because its tables could not be told apart.
      if (all.size() == kAllTablesBytes) {
        BaseDefaults d;
        d.source = "首次打开时的数据 " + PathText(store);
        std::size_t at = 0;
        for (int t = 0; t < kBaseTableCount; ++t) {
          const std::size_t n = kBaseTables[static_cast<std::size_t>(t)].size;
          d.tables[static_cast<std::size_t>(t)] =
              Bytes(all.begin() + static_cast<std::ptrdiff_t>(at), all.begin() + static_cast<std::ptrdiff_t>(at + n));
          at += n;
        }
        return d;
      }
    } catch (const std::exception&) {
    }
  }
  // With nothing found, has() is false for each table, and exporting or restoring a chosen one
  // throws.
  return {};
}

void RestoreBaseTables(ExeData& exe, const BaseDefaults& defaults, const BaseChoice& chosen) {
  // All chosen tables are checked before any is written, so a missing default leaves `exe`
  // unchanged.
  for (int t = 0; t < kBaseTableCount; ++t)
    if (chosen[static_cast<std::size_t>(t)] && !defaults.has(t))
      throw std::runtime_error(std::string("没有“") + kBaseTables[static_cast<std::size_t>(t)].caption +
                               "”的游戏默认数据，无法还原。");
  for (int t = 0; t < kBaseTableCount; ++t) {
    if (!chosen[static_cast<std::size_t>(t)]) continue;
    const Bytes& src = *defaults.tables[static_cast<std::size_t>(t)];
    const auto dst = BaseTableBytes(exe, t);
    // The smaller size limits the copy, so defaults of another length cannot run past either end.
    std::copy_n(src.begin(), std::min(src.size(), dst.size()), dst.begin());
  }
}

}  // namespace corvane
