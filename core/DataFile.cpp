/*
 * Moves the game's data between a file, its byte image and the model's records. Opening checks the
 * header, inflates a compressed save and tests the image's length; only then does LoadDataImage
 * copy the sections into the model and hand it the image as SecStream. Saving goes the other way:
 * the records are written over SecStream, which still holds the bytes no section covers, and the
 * whole of it goes to the file. Loading and saving both use the layouts from LayoutOfKind, lists
 * that pair a position in the image with a span of the model's own memory.
 */
#include "core/DataFile.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>

#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/GeneralFunctions.h"
#include "core/SaveBody.h"

namespace corvane {

namespace {

using Block = std::span<std::uint8_t>;

// `bytes` views the model's memory and owns nothing, so a layout can be read into or written from,
// and must not outlive its model.
struct Placed {
  std::int64_t pos;
  Block bytes;
};

// A plain read: a file that ends inside a block fills only what it has; the
// rest of the block keeps its contents.
void ReadBlock(ByteView image, std::int64_t pos, Block dest) {
  if (pos < 0 || static_cast<std::uint64_t>(pos) >= image.size()) return;
  const std::size_t n = std::min(dest.size(), image.size() - static_cast<std::size_t>(pos));
  std::memcpy(dest.data(), image.data() + pos, n);
}

// Grows the image as needed and never shortens it; `pos` must not be negative. Writing 8 bytes at
// 120 into an image of 100 makes it 128 long, with zeros in 100 to 119.
void WriteBlock(Bytes& image, std::int64_t pos, ByteView src) {
  const std::size_t end = static_cast<std::size_t>(pos) + src.size();
  if (image.size() < end) image.resize(end);
  std::memcpy(image.data() + pos, src.data(), src.size());
}

// MaxYear has a file position of its own, so the global record is placed as two blocks.
Block GlobalHead(DataModel& m) { return RecordBytes(m.Lq7Global).first(kGlobalHeadBytes); }
Block GlobalMaxYear(DataModel& m) { return RecordBytes(m.Lq7Global.MaxYear); }

// Indexed by SectionId, so the entries must stand in the order of its values. The two empty blocks
// at the end are sections that no scenario list names.
std::array<Block, kSectionCount> ScenarioBlocks(DataModel& m) {
  return {RecordBytes(m.Lq7General), RecordBytes(m.Lq7Items),    RecordBytes(m.Lq7Power),
          RecordBytes(m.Lq7Corps),   RecordBytes(m.Lq7City),     RecordBytes(m.Lq7Pass),
          RecordBytes(m.Lq7Port),    RecordBytes(m.Lq7Building), RecordBytes(m.Lq7Country),
          RecordBytes(m.Lq7CityPowerColor), RecordBytes(m.Lq7SecSel), Block{}, Block{}};
}

std::array<Block, kSectionCount> SaveBlocks(DataModel& m) {
  return {RecordBytes(m.Lq7GeneralSave),  RecordBytes(m.Lq7ItemsSave),    RecordBytes(m.Lq7PowerSave),
          RecordBytes(m.Lq7CorpsSave),    RecordBytes(m.Lq7CitySave),     RecordBytes(m.Lq7PassSave),
          RecordBytes(m.Lq7PortSave),     RecordBytes(m.Lq7BuildingSave), RecordBytes(m.Lq7CountrySave),
          RecordBytes(m.Lq7CityPowerColorSave), RecordBytes(m.Lq7SecSel), RecordBytes(m.Lq7GenInfoSave),
          RecordBytes(m.Lq7ItemInfoSave)};
}

// The selection table comes after the colour record, so the byte they share
// takes the selection table's value when written.
constexpr SectionId kScenarioOrder[] = {kSecGenerals, kSecItems,  kSecForces,    kSecCorps,
                                        kSecCities,   kSecPasses, kSecPorts,     kSecBuildings,
                                        kSecCountry,  kSecColour, kSecSelection};
constexpr SectionId kSaveOrder[] = {kSecGenerals,  kSecForces,  kSecCorps,   kSecItems,    kSecCities,
                                    kSecPasses,    kSecPorts,   kSecBuildings, kSecCountry, kSecColour,
                                    kSecSelection, kSecGenInfo, kSecItemInfo};
// The reload lists name only what ReloadLq7Data reads back; passes, ports, colours and the
// selection table, among others, keep their contents in the model.
constexpr SectionId kScenarioReloadOrder[] = {kSecGenerals, kSecItems,     kSecForces, kSecCorps,
                                              kSecCities,   kSecBuildings, kSecCountry};
constexpr SectionId kSaveReloadOrder[] = {kSecGenerals, kSecForces, kSecCorps, kSecItems, kSecCities};

std::vector<Placed> ScenarioLayout(DataModel& m, std::span<const SectionId> order, bool withGlobal) {
  std::vector<Placed> out;
  if (withGlobal) {
    out.push_back({kScenGlobalPos, GlobalHead(m)});
    out.push_back({kScenMaxYearPos, GlobalMaxYear(m)});
  }
  const auto blocks = ScenarioBlocks(m);
  for (SectionId id : order) out.push_back({ScenSectionOffsets[id], blocks[id]});
  return out;
}

std::vector<Placed> SaveLayout(DataModel& m, std::span<const SectionId> order, bool withGlobal) {
  std::vector<Placed> out;
  if (withGlobal) {
    out.push_back({kSaveGlobalPos, GlobalHead(m)});
    out.push_back({kSaveMaxYearPos, GlobalMaxYear(m)});
  }
  const auto blocks = SaveBlocks(m);
  for (SectionId id : order) out.push_back({SaveSectionOffsets[id], blocks[id]});
  return out;
}

std::vector<Placed> NewGeneralLayout(DataModel& m) {
  return {{kNewGeneralsPos, RecordBytes(m.Lq7E_GeneralArr)}, {kNewItemsPos, RecordBytes(m.Lq7E_ItemsArr)}};
}

// The global scenario record is read and written table by table.
std::vector<Placed> GlobalScenarioLayout(DataModel& m) {
  std::vector<Placed> out;
  Block all = RecordBytes(m.Lq7_ScenarioInfo);
  // A table has the same offset within the record and within the file's block, so any bytes
  // between tables are neither read nor written.
  for (const auto& t : kScenarioTables)
    out.push_back({kScenarioInfoPos + static_cast<std::int64_t>(t.offset),
                   all.subspan(t.offset, static_cast<std::size_t>(t.count) * t.entrySize)});
  return out;
}

// An unknown kind gives an empty layout, so the loops over it do nothing.
std::vector<Placed> LayoutOfKind(DataModel& m, std::uint32_t kind) {
  switch (kind) {
    case kKindScenarioOld:
    case kKindScenario: return ScenarioLayout(m, kScenarioOrder, true);
    case kKindSave: return SaveLayout(m, kSaveOrder, true);
    case kKindGlobalScenario: return GlobalScenarioLayout(m);
    case kKindNewGeneral: return NewGeneralLayout(m);
    default: return {};
  }
}

std::optional<TLq7FileHead> ReadHead(ByteView bytes) {
  TLq7FileHead head{};
  if (bytes.size() < sizeof head) return std::nullopt;
  std::memcpy(&head, bytes.data(), sizeof head);
  if (!CheckLq7FileHead(head)) return std::nullopt;
  return head;
}

std::string FileNameForMessage(const std::filesystem::path& file) {
  return file.empty() ? std::string("数据") : PathText(file);
}

// A compressed save's image: the plain prefix, then the inflated body.
Bytes InflatedImage(const Bytes& fileBytes, const std::filesystem::path& file, TLq7Zp& desc) {
  if (fileBytes.size() < kSaveBlockPos)
    throw DataFileError("存档文件不完整：" + FileNameForMessage(file) + "（文件在压缩数据说明之前结束）");
  std::memcpy(&desc, fileBytes.data() + kSavePrefixBytes, sizeof desc);
  // Subtracting works only after the size test above; it also avoids adding to zpSize, where a
  // huge value could wrap around.
  if (desc.zpSize > fileBytes.size() - kSaveBlockPos)
    throw DataFileError("存档文件不完整：" + FileNameForMessage(file) + "（压缩数据超出文件末尾）");
  // The descriptor is left out: the inflated body follows the prefix directly, and the save
  // positions count from this joined image.
  Bytes image(fileBytes.begin(), fileBytes.begin() + kSavePrefixBytes);
  image.reserve(800 * 1024);
  try {
    InflateSaveBody(ByteView(fileBytes).subspan(kSaveBlockPos, desc.zpSize), image);
  } catch (const DataFileError& e) {
    throw DataFileError(FileNameForMessage(file) + "：" + e.what());
  }
  return image;
}

// Nothing here can fail: the model changes only once the file was accepted.
void LoadDataImage(DataModel& model, DataImage d) {
  model.Lq7FileHead = d.head;
  if (d.compressed) model.Lq7Zp = d.zp;
  // Has to run before the image is moved into SecStream below, since it reads from it.
  for (const Placed& p : LayoutOfKind(model, d.head.HeadFile)) ReadBlock(d.image, p.pos, p.bytes);
  // The image keeps the file's header; the model's says the body is now plain.
  if (d.compressed) model.Lq7FileHead.zpTag = 0;
  model.SecStream = std::move(d.image);
  model.SecMode = d.kind->mode;
  model.SecFileStamp = std::move(d.stamp);
}

}  // namespace

std::optional<std::int32_t> ModeOfKind(std::uint32_t headFile) {
  if (const DataFileKind* k = FindDataFileKind(headFile)) return k->mode;
  return std::nullopt;
}

bool CheckLq7FileHead(const TLq7FileHead& head) {
  if (head.Head1 != kHeadMarker) return false;
  // Without a NUL the length is the whole field, and the length test below then decides.
  const auto* end = std::find(std::begin(head.FileV), std::end(head.FileV), 0);
  const std::size_t len = static_cast<std::size_t>(end - std::begin(head.FileV));
  if (len != std::strlen(kMagicText)) return false;
  for (std::size_t i = 0; i < len; ++i) {
    std::uint8_t c = head.FileV[i];
    // Only the file's letters are raised, so kMagicText has to hold capitals to match.
    if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
    if (c != static_cast<std::uint8_t>(kMagicText[i])) return false;
  }
  return ModeOfKind(head.HeadFile).has_value();
}

std::optional<DataImage> DataImageOfBytes(Bytes fileBytes, const std::filesystem::path& file) {
  if (fileBytes.size() > kMaxDataFileBytes)
    throw DataFileError("文件过大，不是岚川纪7数据文件：" + FileNameForMessage(file));
  const auto head = ReadHead(fileBytes);
  if (!head) return std::nullopt;
  DataImage d;
  d.head = *head;
  d.kind = FindDataFileKind(head->HeadFile);
  // zpTag counts only for a save; other kinds are taken as plain whatever it holds.
  d.compressed = head->HeadFile == kKindSave && head->zpTag == 1;
  // fileBytes is given up only in the plain case; inflating reads from it and builds a new image.
  d.image = d.compressed ? InflatedImage(fileBytes, file, d.zp) : std::move(fileBytes);
  // Every section of the kind must be there: a file cut short would leave
  // records half read, and a later save would write them back as zeros.
  if (d.image.size() < d.kind->neededBytes) {
    throw DataFileError("文件不完整：" + FileNameForMessage(file) + "（" + (d.compressed ? "解压后 " : "") +
                        std::to_string(d.image.size()) + " 字节；" + d.kind->name + "文件至少需要 " +
                        std::to_string(d.kind->neededBytes) + " 字节）");
  }
  return d;
}

std::optional<DataImage> OpenDataImage(const std::filesystem::path& file) {
  // The header first, so that a large file of another kind is not read whole.
  if (!ReadHead(ReadFileBytes(file, sizeof(TLq7FileHead)))) return std::nullopt;
  FileStamp stamp;
  // One byte past the limit is asked for so that an oversized file shows up in the size test. The
  // header is checked again on these bytes, as the file may have changed since the first read.
  auto d = DataImageOfBytes(ReadFileBytes(file, kMaxDataFileBytes + 1, &stamp), file);
  if (d) d->stamp = std::move(stamp);
  return d;
}

bool ReadLq7Data(DataModel& model, const std::filesystem::path& file) {
  auto d = OpenDataImage(file);
  if (!d) return false;
  LoadDataImage(model, std::move(*d));
  return true;
}

bool ReadLq7Bytes(DataModel& model, Bytes fileBytes) {
  auto d = DataImageOfBytes(std::move(fileBytes));
  if (!d) return false;
  LoadDataImage(model, std::move(*d));
  return true;
}

// The target is the model's own SecStream, which works because no layout block points into it, so
// growing it leaves the blocks valid.
bool WriteLq7Image(DataModel& model) { return WriteLq7ImageTo(model, model.SecStream); }

bool WriteLq7ImageTo(const DataModel& model, Bytes& image) {
  const std::uint32_t kind = model.Lq7FileHead.HeadFile;
  const DataFileKind* k = FindDataFileKind(kind);
  if (!k || !k->saved) return false;
  WriteBlock(image, 0, RecordBytes(model.Lq7FileHead));
  // The layout's blocks are only read here.
  for (const Placed& p : LayoutOfKind(const_cast<DataModel&>(model), kind)) WriteBlock(image, p.pos, p.bytes);
  return true;
}

bool WriteLq7Data(DataModel& model, const std::filesystem::path& file, bool overwriteChanges) {
  if (!WriteLq7Image(model)) return false;
  // SecStream is already updated if this throws, while SecFileStamp changes only on success. A
  // null stamp is how overwriteChanges asks to skip the comparison with the file as read.
  model.SecFileStamp = WriteFileSafely(file, model.SecStream, overwriteChanges ? nullptr : &model.SecFileStamp);
  return true;
}

bool ReloadLq7Data(DataModel& model) {
  TLq7FileHead head{};
  ReadBlock(model.SecStream, 0, RecordBytes(head));
  model.Lq7FileHead = head;
  std::vector<Placed> layout;
  switch (head.HeadFile) {
    // The global record is left out here, so the model keeps its own.
    case kKindScenario: layout = ScenarioLayout(model, kScenarioReloadOrder, false); break;
    case kKindGlobalScenario: return true;
    case kKindSave: layout = SaveLayout(model, kSaveReloadOrder, false); break;
    default: return false;
  }
  for (const Placed& p : layout) ReadBlock(model.SecStream, p.pos, p.bytes);
  return true;
}

}  // namespace corvane

namespace corvane {

namespace {

template <class G, class I>
void ReadNameRecords(ByteView image, std::int64_t genPos, std::int64_t itemPos, std::vector<G>& gens,
                     std::vector<I>& items) {
  // The vectors must already have their final size, as it sets how many bytes are read.
  ReadBlock(image, genPos, {reinterpret_cast<std::uint8_t*>(gens.data()), gens.size() * sizeof(G)});
  ReadBlock(image, itemPos, {reinterpret_cast<std::uint8_t*>(items.data()), items.size() * sizeof(I)});
}

// Adds to the end only: three names padded to 5 gain "3" and "4", and a list already long enough
// is unchanged.
void PadWithIndices(std::vector<std::string>& list, std::size_t size) {
  for (std::size_t i = list.size(); i < size; ++i) list.push_back(std::to_string(i));
}

}  // namespace

bool ReadLq7Names(const std::filesystem::path& file, std::vector<std::string>& genNames,
                  std::vector<std::string>& itemNames, const CodePages& cp) {
  auto d = OpenDataImage(file);
  if (!d) return false;
  const std::uint32_t kind = d->head.HeadFile;
  if (kind != kKindScenarioOld && kind != kKindScenario && kind != kKindSave) return false;
  const Bytes& image = d->image;

  std::vector<std::string> gens, items;
  if (kind == kKindSave) {
    std::vector<TLq7GeneralSave> g(kSaveGenerals);
    std::vector<TLq7ItemsSave> it(kSaveItems);
    ReadNameRecords(image, SaveSectionOffsets[kSecGenerals], SaveSectionOffsets[kSecItems], g, it);
    // General names from a save carry their index, such as 12：name; those from a scenario do not.
    for (std::size_t i = 0; i < g.size(); ++i)
      gens.push_back(std::to_string(i) + "：" + GeneralFullName(g[i], cp));
    for (const auto& item : it) items.push_back(DecodeGameField(item.ItemName, 11, cp));
  } else {
    std::vector<TLq7General> g(kScenarioGenerals);
    std::vector<TLq7Items> it(kScenarioItems);
    ReadNameRecords(image, ScenSectionOffsets[kSecGenerals], ScenSectionOffsets[kSecItems], g, it);
    for (const auto& gen : g) gens.push_back(GeneralFullName(gen, cp));
    for (const auto& item : it) items.push_back(DecodeGameField(item.ItemName, 11, cp));
  }
  // Both kinds end with lists of at least the save's size, so an index valid in a save finds an
  // entry whichever file was read.
  PadWithIndices(gens, kSaveGenerals);
  PadWithIndices(items, kSaveItems);
  // The caller's lists are touched only now, so the early returns and exceptions leave them as
  // they were.
  genNames = std::move(gens);
  itemNames = std::move(items);
  return true;
}

bool ReadScenarioNames(const std::filesystem::path& file, ScenarioNameBuffers& out) {
  const auto d = OpenDataImage(file);
  if (!d || d->head.HeadFile != kKindGlobalScenario) return false;
  const Bytes& bytes = d->image;
  ReadBlock(bytes, kScenarioInfoPos, RecordBytes(out.cities));
  // The offsets leave 1050 bytes for 42 cities, 25 each, and 1310 - 1050 = 260 for 10 passes, 26
  // each.
  ReadBlock(bytes, kScenarioInfoPos + 1050, RecordBytes(out.passes));
  ReadBlock(bytes, kScenarioInfoPos + 1310, RecordBytes(out.ports));
  return true;
}

}  // namespace corvane
