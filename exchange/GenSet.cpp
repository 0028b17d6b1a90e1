#include "exchange/GenSet.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/CodePage.h"
#include "core/DataModel.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/GeneralFunctions.h"
#include "core/ListLookups.h"
#include "core/NameTables.h"

namespace corvane {

namespace {

constexpr std::uint8_t kMagic[10] = {9, 'L', 'q', '7', 'G', 'e', 'n', 'S', 'e', 't'};
constexpr std::size_t kNameLengthAt = 11;
constexpr std::size_t kNameBytes = 16;
constexpr std::uint32_t kNoStatus = 0xFFFFFFFF;
constexpr std::size_t kOldGenerals = 50;

constexpr std::uint64_t RecordAddress(std::uint64_t base, std::size_t k) {
  return base + kGameGeneralsOffset + sizeof(TLq7M_Gen) * k;
}

// The surname as the game compares it: the bytes up to the first zero.
ByteView Surname(const TLq7M_Gen& g) {
  const auto* end = std::find(std::begin(g.SurName), std::end(g.SurName), 0);
  return {g.SurName, static_cast<std::size_t>(end - g.SurName)};
}

bool Blank(ByteView s) {
  return std::all_of(s.begin(), s.end(), [](std::uint8_t b) { return b == ' '; });
}

bool SameSurname(const TLq7M_Gen& a, const TLq7M_Gen& g) {
  const ByteView sa = Surname(a), sg = Surname(g);
  if (Blank(sa) || Blank(sg)) return false;
  return std::equal(sa.begin(), sa.end(), sg.begin(), sg.end());
}

bool Serving(std::uint32_t status) { return status <= 3; }

template <class V>
void WriteField(GameMemory& game, std::uint64_t address, const V& value) {
  game.Write(address, RecordBytes(value));
}

void ReadBlock(GameMemory& game, std::uint64_t base, MemoryGenerals& block) {
  game.Read(base + kGameGeneralsOffset, RecordBytes(block));
}

// A write that stops part-way says how far it got.
[[noreturn]] void Stopped(const GameProcessError& e, int written) {
  throw GameProcessError(std::string(e.what()) + "（此前已写入 " + std::to_string(written) + " 个武将记录）");
}

// The name in the system code page, cut to 16 bytes without splitting a
// double-byte character.
Bytes NameBytes(std::string_view text, int systemCodePage) {
  Bytes out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    const Bytes ch = Utf8ToCodePage(systemCodePage, text.substr(i, len));
    if (out.size() + ch.size() > kNameBytes) break;
    out.insert(out.end(), ch.begin(), ch.end());
    i += len;
  }
  return out;
}

}  // namespace

void ReadGameGenerals(const TProcessInfo& info, MemoryGenerals& gens, GameScenarioName& name) {
  GameMemory game(info.PID);
  auto block = std::make_unique<MemoryGenerals>();
  GameScenarioName text{};
  ReadBlock(game, info.MBaseAddr, *block);
  game.Read(info.MBaseAddr + kGameScenarioNameOffset, text);
  gens = *block;
  name = text;
}

std::string GameScenarioText(const GameScenarioName& name, const CodePages& cp) {
  return DecodeGameField(name, name.size() - 1, cp);
}

bool ReadGenSetFile(const std::filesystem::path& file, GenSetData& data, std::string& scenarioName,
                    int systemCodePage) {
  return ReadGenSetBytes(ReadFileBytes(file, kGenSetFileBytes), data, scenarioName, systemCodePage);
}

bool ReadGenSetBytes(ByteView bytes, GenSetData& data, std::string& scenarioName, int systemCodePage) {
  if (bytes.size() < kGenSetFileBytes || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) return false;
  std::copy_n(bytes.begin(), kGenSetHeadBytes, data.head.begin());
  std::memcpy(data.gens.data(), bytes.data() + kGenSetHeadBytes, sizeof(MemoryGenerals));
  const std::size_t len = std::min<std::size_t>(bytes[kNameLengthAt], kNameBytes);
  scenarioName = CodePageToUtf8(systemCodePage, bytes.subspan(kNameLengthAt + 1, len));
  return true;
}

void WriteGenSetFile(const std::filesystem::path& file, const GenSetData& data, std::string_view scenarioName,
                     int systemCodePage) {
  Bytes out(kGenSetFileBytes, 0);
  std::copy(data.head.begin(), data.head.begin() + kNameLengthAt + 1 + kNameBytes, out.begin());
  std::copy(std::begin(kMagic), std::end(kMagic), out.begin());
  const Bytes name = NameBytes(scenarioName, systemCodePage);
  out[kNameLengthAt] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), out.begin() + kNameLengthAt + 1);
  std::memcpy(out.data() + kGenSetHeadBytes, data.gens.data(), sizeof(MemoryGenerals));
  WriteFileSafely(file, out);
}

int WriteGameAssignment(GameMemory& game, std::uint64_t base, MemoryGenerals& gens, const GenWriteOptions& opt) {
  auto inGame = std::make_unique<MemoryGenerals>();
  ReadBlock(game, base, *inGame);
  int written = 0;
  try {
    for (std::size_t k = 0; k < gens.size(); ++k) {
      TLq7M_Gen& a = gens[k];
      const TLq7M_Gen& g = (*inGame)[k];
      if (a.b1 == 8 || a.b1 == kNoStatus) continue;
      if (!SameSurname(a, g)) continue;  // another general now stands in this slot
      if (k < kOldGenerals && !opt.oldGenerals) continue;
      const std::uint64_t at = RecordAddress(base, k);
      WriteField(game, at + offsetof(TLq7M_Gen, PowID), a.PowID);
      WriteField(game, at + offsetof(TLq7M_Gen, TheCity), a.TheCity);
      WriteField(game, at + offsetof(TLq7M_Gen, LocalCity), a.LocalCity);
      WriteField(game, at + offsetof(TLq7M_Gen, b1), a.b1);
      if (opt.loyal && Serving(a.b1)) {
        WriteField(game, at + offsetof(TLq7M_Gen, Loyal), opt.loyalValue);
        a.Loyal = opt.loyalValue;
      }
      ++written;
    }
  } catch (const GameProcessError& e) {
    Stopped(e, written);
  }
  return written;
}

int WriteGameLoyalty(GameMemory& game, std::uint64_t base, MemoryGenerals& gens, const GenWriteOptions& opt) {
  auto inGame = std::make_unique<MemoryGenerals>();
  ReadBlock(game, base, *inGame);
  int written = 0;
  try {
    for (std::size_t k = 0; k < gens.size(); ++k) {
      if (k < kOldGenerals && !opt.oldGenerals) continue;
      if (!Serving((*inGame)[k].b1)) continue;
      WriteField(game, RecordAddress(base, k) + offsetof(TLq7M_Gen, Loyal), opt.loyalValue);
      gens[k].Loyal = opt.loyalValue;
      ++written;
    }
  } catch (const GameProcessError& e) {
    Stopped(e, written);
  }
  return written;
}

std::vector<ListColumn> GenSetColumns() {
  std::vector<ListColumn> cols;
  for (const char* c : {"编号", "姓名", "势力", "所属", "所在", "身份", "忠诚度", "统率", "武力", "智力", "政治", "魅力"})
    cols.push_back({c, kColText});
  return cols;
}

ListTable GenSetToLst(const MemoryGenerals& gens, const NameSources& names) {
  static const std::vector<std::string> status(kStatusNames.begin(), kStatusNames.end());
  ListTable t{GenSetColumns(), {}};
  t.rows.reserve(gens.size());
  for (std::size_t k = 0; k < gens.size(); ++k) {
    const TLq7M_Gen& g = gens[k];
    ListRow r{std::to_string(kGameFirstGeneral + static_cast<int>(k)), {}};
    r.subItems = {GeneralFullName(g, names.cp),
                  g.PowID == kNoStatus ? std::string() : std::to_string(g.PowID),
                  GetListName(names.CityNames, {}, g.TheCity),
                  GetListName(names.CityNames, {}, g.LocalCity),
                  GetListName(status, {}, g.b1),
                  std::to_string(g.Loyal),
                  std::to_string(g.GovernV),
                  std::to_string(g.ForceV),
                  std::to_string(g.IntellectV),
                  std::to_string(g.PoliticV),
                  std::to_string(g.CharmV)};
    t.rows.push_back(std::move(r));
  }
  return t;
}

}  // namespace corvane
