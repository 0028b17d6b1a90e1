// The executable's tables read from a file: recognition, every fixed block,
// both marker layouts, the text table, then every list of the executable mode,
// the fields its dialogs show and its map.
//
// The reader takes only a path and the game's file is 6,000,000 bytes or more,
// so the input is not written as a whole: one sparse file in the temporary
// folder keeps its size, and each run writes the input's pieces at the offsets
// the reader looks at. The input is: one byte choosing the file's size and
// signature; for each piece of Pieces() in order, its length (16 bits,
// little-endian, cut to the piece's size) and its bytes; the rest is the text
// table. scripts/fuzz-seeds.sh cuts seeds of this shape from the demo files.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/NameSources.h"
#include "exe/BaseMap.h"
#include "exe/ExeData.h"
#include "exe/ExeLists.h"
#include "exe/ExeTexts.h"

using namespace corvane;

namespace {

// One sparse file per size, made once; each run puts its pieces in and the
// next run zeroes them again, so the files keep their size and no run frees
// or allocates disk blocks.
class SparseExe {
 public:
  explicit SparseExe(std::uint64_t size) {
    path_ = std::filesystem::temp_directory_path() /
            ("corvane-fuzz-" + std::to_string(std::random_device{}()) + "-tev07pk.exe");
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0) std::abort();
  }
  ~SparseExe() {
    ::close(fd_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  SparseExe(const SparseExe&) = delete;
  SparseExe& operator=(const SparseExe&) = delete;

  /// Zeroes what the last run put in.
  void Clear() {
    for (const auto& [offset, size] : written_) Write(offset, Bytes(size, 0));
    written_.clear();
  }
  void Put(std::int64_t offset, ByteView bytes) {
    if (bytes.empty()) return;
    Write(offset, bytes);
    written_.emplace_back(offset, bytes.size());
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  void Write(std::int64_t offset, ByteView bytes) {
    if (::pwrite(fd_, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size())) std::abort();
  }
  std::filesystem::path path_;
  int fd_ = -1;
  std::vector<std::pair<std::int64_t, std::size_t>> written_;
};

struct Piece {
  std::int64_t offset;
  std::size_t size;
};

// Where the reader looks: every block of the location table, the marker
// operands, the markers in the game's own layout (where the shipped operands
// point) and in the relocated one; the text table comes last.
std::vector<Piece> Pieces() {
  ExeData scratch;
  std::vector<Piece> out;
  for (const ExeBlock& b : ExeBlocks(scratch)) out.push_back({b.offset, b.bytes.size()});
  out.push_back(
      {kMarkerOperand, static_cast<std::size_t>(MarkerOperandOffset(kPowerUIGroups - 1) + 4 - kMarkerOperand)});
  out.push_back({kShippedMarkerAddress - kExeImageBase, 2048});
  out.push_back({kRelocatedMarkers, static_cast<std::size_t>(kRelocatedGroupBytes * kPowerUIGroups)});
  return out;
}

// Reads the input front to back; past its end every piece is empty.
class InputPieces {
 public:
  explicit InputPieces(ByteView in) : in_(in) {}
  std::uint8_t Byte() { return at_ < in_.size() ? in_[at_++] : 0; }
  ByteView Next(std::size_t most) {
    const std::size_t low = Byte();
    const std::size_t high = Byte();
    return Take(std::min(low | high << 8, most));
  }
  ByteView Rest() { return Take(in_.size() - at_); }

 private:
  ByteView Take(std::size_t len) {
    const ByteView out = in_.subspan(at_, std::min(len, in_.size() - at_));
    at_ += out.size();
    return out;
  }
  ByteView in_;
  std::size_t at_ = 0;
};

void ShowEverything(const ExeData& exe, const NameSources& names) {
  (void)TextToLst(exe, names.cp);
  (void)CityNearToLst(exe, names);
  (void)CityDistanceToLst(exe.Lq7CityDistance, names);
  (void)CityDistanceToLst(exe.Lq7CityTechDistance, names);
  (void)CityMoveToLst(exe, names);
  (void)CityAscriptionToLst(exe, names);
  (void)ItemGenToLst(exe, names);
  (void)MenuToLst(exe);
  (void)PowerUIToLst(exe, names);
  (void)PatchesToLst(exe);
  (void)TitleText(exe.Lq7Title, true);
  (void)TitleText(exe.Lq7Title, false);
  (void)SavePathText(exe.Lq7SavePath.Path, names.cp);
  (void)SavePathText(exe.Lq7SaveDir, names.cp);
  (void)RelocatedMarkerBytes(exe);
  // The 地图 sheet: routes, distances in every tooltip, the markers of each group.
  MapInput in;
  in.exe = &exe;
  in.exeIsOpen = true;
  const BaseMap bases = ComposeBaseMap(in, names);
  for (int i = 0; i < static_cast<int>(bases.bases.size()); ++i) (void)BaseTip(bases, i, (i * 7) % 87);
  for (const MapRoute& r : bases.routes) (void)RouteTip(bases, r);
  in.layer = MapLayer::Selection;
  for (in.markerGroup = 0; in.markerGroup < kPowerUIGroups; ++in.markerGroup) {
    const BaseMap markers = ComposeBaseMap(in, names);
    for (int i = 0; i < static_cast<int>(markers.bases.size()); ++i) (void)BaseTip(markers, i, std::nullopt);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SparseExe small(kExeMinBytes), short_(kExeMinBytes - 1), large(kExeLargeBytes + 1);
  static const std::vector<Piece> pieces = Pieces();
  static NameSources names = [] {
    NameSources n = DefaultNameSources(CodePages{950, 936});
    PadRewardNames(n);
    return n;
  }();

  InputPieces in(ByteView(data, size));
  const std::uint8_t kind = in.Byte();
  std::vector<ByteView> put;
  for (const Piece& p : pieces) put.push_back(in.Next(p.size));
  const ByteView text = in.Rest();
  // Mostly a large file (every table read); else the least accepted size, a
  // byte short of it, and now and then no MZ signature. A large file whose
  // text table holds NUL bytes only is scanned to its end (150 MB) for no
  // slot: far too slow to fuzz, so such an input is the least accepted size,
  // where the same scan to the file's end is fuzzed.
  const bool anyText = std::any_of(text.begin(), text.end(), [](std::uint8_t b) { return b != 0; });
  SparseExe& file = (kind & 3) == 1 ? short_ : (kind & 3) == 0 || !anyText ? small : large;
  file.Clear();
  static constexpr std::uint8_t kMz[4] = {0x4D, 0x5A, 0x90, 0x00};
  if ((kind & 0x1C) != 0x1C) file.Put(0, kMz);
  for (std::size_t i = 0; i < pieces.size(); ++i) file.Put(pieces[i].offset, put[i]);
  file.Put(kExeTextOffset, text);

  try {
    const std::optional<ExeData> exe = LoadExe(file.path());
    if (exe) ShowEverything(*exe, names);
  } catch (const std::exception&) {
    // A file that cannot be read is reported to the user; that is not a finding.
  }
  return 0;
}
