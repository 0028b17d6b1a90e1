/*
 * Carries state from an open save into a scenario file and a new-general file while leaving bytes
 * it does not handle as they were. ExportSaveToSec drives the work: the read functions fill one
 * shared TSecData and one whole-file image per target, the converters replace the ticked arrays,
 * and the write functions lay the arrays back over the images. SecLayout and EditLayout pair file
 * positions with arrays for both directions, so reading and writing use the same map. Both images
 * are finished before the first file is replaced, and the scenario goes first.
 */
#include "exchange/SaveToSec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <system_error>
#include <type_traits>
#include <vector>

#include "core/DataFile.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/RecordFunctions.h"
#include "exchange/ExchangeError.h"

namespace corvane {

namespace {

// pos counts from the start of the image and bytes is a view into a TSecData, so that object must
// outlive the layout. D is const when an image is written from a const TSecData, and mutable when
// a read has to fill the arrays.
template <class D>
struct Placed {
  std::int64_t pos;
  std::span<D> bytes;
};

// The scenario sections the export reads and writes; the global record and
// the selection table are not among them and stay as the file has them.
template <class Data, class D = std::conditional_t<std::is_const_v<Data>, const std::uint8_t, std::uint8_t>>
std::vector<Placed<D>> SecLayout(Data& d) {
  const auto& at = ScenSectionOffsets;
  return {{at[kSecGenerals], RecordBytes(d.Lq7General)}, {at[kSecItems], RecordBytes(d.Lq7Items)},
          {at[kSecForces], RecordBytes(d.Lq7Power)},     {at[kSecCorps], RecordBytes(d.Lq7Corps)},
          {at[kSecCities], RecordBytes(d.Lq7City)},      {at[kSecPasses], RecordBytes(d.Lq7Pass)},
          {at[kSecPorts], RecordBytes(d.Lq7Port)},       {at[kSecBuildings], RecordBytes(d.Lq7Building)},
          {at[kSecCountry], RecordBytes(d.Lq7Country)},  {at[kSecColour], RecordBytes(d.Lq7CityPowerColor)}};
}

template <class Data, class D = std::conditional_t<std::is_const_v<Data>, const std::uint8_t, std::uint8_t>>
std::vector<Placed<D>> EditLayout(Data& d) {
  return {{kNewGeneralsPos, RecordBytes(d.Lq7E_GeneralArr)}, {kNewItemsPos, RecordBytes(d.Lq7E_ItemsArr)}};
}

// Gives the smallest image size that holds the header and each section, whatever the order of the
// entries. With a furthest section of 200 bytes at position 1000 it returns 1200.
template <class D>
std::size_t LayoutEnd(const std::vector<Placed<D>>& layout) {
  std::size_t end = sizeof(TLq7FileHead);
  for (const auto& p : layout) end = std::max(end, static_cast<std::size_t>(p.pos) + p.bytes.size());
  return end;
}

// Reads a target through the data-file door: header checked for `kind`,
// every section of the kind inside the file.
template <class Layout>
bool ReadTarget(Bytes& image, const std::filesystem::path& file, std::uint32_t kind, TLq7FileHead& head,
                Layout layout, FileStamp* stamp) {
  auto d = OpenDataImage(file);
  if (!d || d->head.HeadFile != kind) return false;
  // Checked before the first memcpy, which has no bounds of its own; a short file thus leaves
  // head, arrays, image and stamp alone.
  if (d->image.size() < LayoutEnd(layout)) return false;
  head = d->head;
  for (const auto& p : layout) std::memcpy(p.bytes.data(), d->image.data() + p.pos, p.bytes.size());
  image = std::move(d->image);
  if (stamp) *stamp = std::move(d->stamp);
  return true;
}

// Overwrites just the header and the sections in the layout; the rest of the image keeps the bytes
// that were read, so data outside the layout survives the export.
template <class Layout>
bool WriteTarget(Bytes& image, const TLq7FileHead& head, Layout layout) {
  if (image.size() < LayoutEnd(layout)) return false;
  std::memcpy(image.data(), &head, sizeof head);
  for (const auto& p : layout) std::memcpy(image.data() + p.pos, p.bytes.data(), p.bytes.size());
  return true;
}

// Copies the byte ranges [first, last] of one record into another.
void CopyRanges(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst,
                std::initializer_list<std::pair<int, int>> ranges) {
  // Both ends count, hence the + 1: {51, 51} moves one byte and {5, 8} moves four. Source and
  // target use the same offsets, so both records must be longer than the highest last.
  for (auto [first, last] : ranges)
    std::memcpy(dst.data() + first, src.data() + first, static_cast<std::size_t>(last - first + 1));
}

bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::exists(p, ec);
}

// Reads one target; the reason it could not be taken, the file named, goes
// into `detail`.
template <class Read>
bool TryRead(const std::filesystem::path& file, const char* kind, Read read, std::string& detail) {
  try {
    if (read()) return true;
    detail = PathText(file) + "：不是" + kind + "（文件太短、文件头不符或种类不同）。";
  } catch (const DataFileError& e) {
    detail = e.what();
  }
  return false;
}

}  // namespace

bool ReadSecFile(Bytes& image, const std::filesystem::path& file, TSecData& data, FileStamp* stamp) {
  // The copy starts from data so that parts this read does not fill, such as new-general arrays
  // loaded earlier, are carried over when staged replaces data. A failed read discards only the
  // copy.
  auto staged = std::make_unique<TSecData>(data);
  if (!ReadTarget(image, file, kKindScenario, staged->Lq7FileHead, SecLayout(*staged), stamp)) return false;
  staged->SecMode = kModeScenario;
  data = *staged;
  return true;
}

bool ReadEditFile(Bytes& image, const std::filesystem::path& file, TSecData& data, FileStamp* stamp) {
  auto staged = std::make_unique<TSecData>(data);
  if (!ReadTarget(image, file, kKindNewGeneral, staged->Lq7E_FileHead, EditLayout(*staged), stamp)) return false;
  // After both reads SecMode names the new-general kind although the scenario arrays are filled
  // too; the write functions test the header kinds, not SecMode.
  staged->SecMode = kModeNewGeneral;
  data = *staged;
  return true;
}

// Stops at kScenarioGenerals although the save array runs further; the records beyond it are
// handled by SaveGenToEdit.
void SaveGenToSec(const DataModel& s, TSecData& d) {
  for (int i = 0; i < kScenarioGenerals; ++i) SaveGeneralToScenario(s.Lq7GeneralSave[i], d.Lq7General[i]);
}
void SaveItemsToSec(const DataModel& s, TSecData& d) {
  for (int i = 0; i < kScenarioItems; ++i) SaveItemToScenario(s.Lq7ItemsSave[i], d.Lq7Items[i]);
}
void SavePowerToSec(const DataModel& s, TSecData& d) {
  for (int i = 0; i < kForceCount; ++i) SavePowerToScenario(s.Lq7PowerSave[i], d.Lq7Power[i]);
}
void SaveCorpsToSec(const DataModel& s, TSecData& d) {
  for (int i = 0; i < kCorpsCount; ++i) SaveCorpsToScenario(s.Lq7CorpsSave[i], d.Lq7Corps[i]);
}
void SaveCityToSec(const DataModel& s, TSecData& d) {
  for (int i = 0; i < kCityCount; ++i) SaveCityToScenario(s.Lq7CitySave[i], d.Lq7City[i]);
}
void SavePassToSec(const DataModel& s, TSecData& d) {
  for (int i = 0; i < kPassCount; ++i) SavePassToScenario(s.Lq7PassSave[i], d.Lq7Pass[i]);
}
void SavePortToSec(const DataModel& s, TSecData& d) {
  for (int i = 0; i < kPortCount; ++i) SavePassToScenario(s.Lq7PortSave[i], d.Lq7Port[i]);
}
void SaveBuildingToSec(const DataModel& s, TSecData& d) { d.Lq7Building = s.Lq7BuildingSave; }
void SaveCountryToSec(const DataModel& s, TSecData& d) { d.Lq7Country = s.Lq7CountrySave; }

// An exact match ends the search at once, even after an a + 5 candidate was found, while each
// later a + 5 match replaces the earlier one. For a = 10, with 15 at indexes 3 and 7 and 10 at
// index 20, the result is 20; without the match at 20 it is 7. From a = 251 up, a + 5 passes 255
// and only an exact match counts.
std::uint16_t PersonalityPartner(const DataModel& save, std::uint8_t a) {
  std::uint16_t partner = kNoGeneral;
  for (int j = 0; j < kScenarioGenerals; ++j) {
    const std::uint8_t p = save.Lq7GeneralSave[j].Personality;
    if (p == a) return static_cast<std::uint16_t>(j);
    if (a + 5 <= 255 && p == a + 5) partner = static_cast<std::uint16_t>(j);
  }
  return partner;
}

void SaveGenToEdit(const DataModel& s, TSecData& d) {
  for (int k = 0; k < kNewGenerals; ++k) {
    const TLq7GeneralSave& from = s.Lq7GeneralSave[kScenarioGenerals + k];
    TLq7E_General& to = d.Lq7E_GeneralArr[k];
    // Bytes 4, 9, 14, 50 and 52 fall in no range, so this copy leaves the target's values there.
    CopyRanges(RecordBytes(from), RecordBytes(to), {{0, 3}, {5, 8}, {10, 13}, {15, 49}, {51, 51}, {53, 148}});
    std::memcpy(to.GenInfo, s.Lq7GenInfoSave[k].Text, sizeof to.GenInfo);
    to.Brother1 = from.Brother;
    to.Brother2 = kNoGeneral;
    to.PersonalityGen = PersonalityPartner(s, from.Personality);
  }
}

void SaveItemsToEdit(const DataModel& s, TSecData& d) {
  for (int k = 0; k < kNewItems; ++k) {
    TLq7E_Items& to = d.Lq7E_ItemsArr[k];
    // Byte 12 is in neither range and keeps the target's value. The source index is shifted by
    // kScenarioItems, while the description below is found by k alone.
    CopyRanges(RecordBytes(s.Lq7ItemsSave[kScenarioItems + k]), RecordBytes(to.Item), {{0, 11}, {13, 56}});
    std::memcpy(to.Text, s.Lq7ItemInfoSave[k].Text, sizeof to.Text);
  }
}

void CalcCityPowerColor(TSecData& d) {
  ComputeCityPowerColor(d.Lq7City, d.Lq7Corps, d.Lq7Power, d.Lq7CityPowerColor);
}

bool WriteSecFile(Bytes& image, const TSecData& d) {
  const std::uint32_t kind = d.Lq7FileHead.HeadFile;
  if (kind != kKindScenarioOld && kind != kKindScenario) return false;
  return WriteTarget(image, d.Lq7FileHead, SecLayout(d));
}

bool WriteEditFile(Bytes& image, const TSecData& d) {
  if (d.Lq7E_FileHead.HeadFile != kKindNewGeneral) return false;
  return WriteTarget(image, d.Lq7E_FileHead, EditLayout(d));
}

std::string SaveToSecMessage(const SaveToSecResult& r) {
  // Only the two unreadable statuses reach the end, where the detail is added; the others return
  // fixed text.
  std::string text;
  switch (r.status) {
    case SaveToSecStatus::kDone: return "导出完成！";
    case SaveToSecStatus::kNothing: return "没有选择剧本文件或新武将文件。";
    case SaveToSecStatus::kNotSave: return "打开的文件不是存档文件，无法导出！";
    case SaveToSecStatus::kSecMissing: return "剧本文件不存在，无法导出！";
    case SaveToSecStatus::kEditMissing: return "新武将档不存在，无法导出！";
    case SaveToSecStatus::kSecUnreadable: text = "读取剧本文件失败，无法导入！"; break;
    case SaveToSecStatus::kEditUnreadable: text = "读取新武将档失败，无法导入！"; break;
  }
  if (!r.detail.empty()) text += "\n" + r.detail;
  return text;
}

SaveToSecResult ExportSaveToSec(const DataModel& save, const SaveToSecOptions& o) {
  using S = SaveToSecStatus;
  SaveToSecResult r;
  auto fail = [&r](S s) {
    r.status = s;
    return r;
  };
  if (!o.sec && !o.edit) return fail(S::kNothing);
  if (save.SecMode != kModeSave) return fail(S::kNotSave);

  auto data = std::make_unique<TSecData>();
  Bytes secImage, editImage;
  FileStamp secStamp, editStamp;
  if (o.sec) {
    if (!Exists(o.secFile)) return fail(S::kSecMissing);
    if (!TryRead(
            o.secFile, "岚川纪7剧本文件", [&] { return ReadSecFile(secImage, o.secFile, *data, &secStamp); }, r.detail))
      return fail(S::kSecUnreadable);
  }
  if (o.edit) {
    if (!Exists(o.editFile)) return fail(S::kEditMissing);
    if (!TryRead(
            o.editFile, "岚川纪7新武将档", [&] { return ReadEditFile(editImage, o.editFile, *data, &editStamp); },
            r.detail))
      return fail(S::kEditUnreadable);
  }
  // Both targets must take the write before either is written, so that the
  // two never end up from different saves.
  try {
    if (o.sec) CheckWritable(o.secFile);
    if (o.edit) CheckWritable(o.editFile);
  } catch (const DataFileError& e) {
    std::string text = o.sec ? "剧本文件未写入：" + PathText(o.secFile) : std::string();
    if (o.edit) text += std::string(text.empty() ? "" : "\n") + "新武将档未写入：" + PathText(o.editFile);
    throw ExchangeError(text + "\n" + e.what());
  }

  // Arrays that are not ticked still hold what was read from the target, so writing every section
  // back leaves those as they were.
  if (o.sec) {
    if (o.gen) SaveGenToSec(save, *data);
    if (o.items) SaveItemsToSec(save, *data);
    if (o.power) SavePowerToSec(save, *data);
    if (o.corps) SaveCorpsToSec(save, *data);
    if (o.city) SaveCityToSec(save, *data);
    if (o.pass) SavePassToSec(save, *data);
    if (o.port) SavePortToSec(save, *data);
    if (o.building) SaveBuildingToSec(save, *data);
    if (o.country) SaveCountryToSec(save, *data);
    // Runs whatever is ticked, and after the converters, because the table is derived from cities,
    // corps and forces and would otherwise describe the state before the export.
    CalcCityPowerColor(*data);
    if (!WriteSecFile(secImage, *data)) throw ExchangeError("剧本文件的数据无法写入：" + PathText(o.secFile));
  }
  if (o.edit) {
    if (o.eGen) SaveGenToEdit(save, *data);
    if (o.eItems) SaveItemsToEdit(save, *data);
    // This too comes before the first file write: a refusal here leaves the scenario file
    // untouched as well.
    if (!WriteEditFile(editImage, *data)) throw ExchangeError("新武将档的数据无法写入：" + PathText(o.editFile));
  }

  if (o.sec) {
    try {
      WriteFileSafely(o.secFile, secImage, &secStamp);
    } catch (const DataFileError& e) {
      std::string text = "剧本文件未写入：" + PathText(o.secFile);
      if (o.edit) text += "\n新武将档也未写入：" + PathText(o.editFile);
      throw ExchangeError(text + "\n" + e.what());
    }
    r.secWritten = true;
  }
  if (o.edit) {
    try {
      WriteFileSafely(o.editFile, editImage, &editStamp);
    } catch (const DataFileError& e) {
      // A ticked scenario has been replaced by this point and is not rolled back, so the message
      // has to say so; the flags in r do not reach the caller when this throws.
      std::string text;
      if (o.sec) text = "剧本文件已写入：" + PathText(o.secFile) + "\n";
      throw ExchangeError(text + "新武将档未写入：" + PathText(o.editFile) + "\n" + e.what());
    }
    r.editWritten = true;
  }
  return r;
}

}  // namespace corvane
