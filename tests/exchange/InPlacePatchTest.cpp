// The two large files of the game that are patched in place, the executable
// and the face file, refuse a write the same way: every refusal comes before
// the backup and before any byte, and leaves the file and its folder as they
// were. One table over both kinds and every refusal.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/Errors.h"
#include "core/FileIo.h"
#include "exchange/FacePic.h"
#include "exe/ExeData.h"
#include "tests/core/TestFiles.h"
#include "tests/exe/ExeFixtures.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

std::size_t EntryCount(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// One kind of patched file: made, read, edited and written back.
class PatchedFile {
 public:
  virtual ~PatchedFile() = default;
  /// Makes the file at `path` as it stands before the test.
  virtual void Make(const fs::path& path) = 0;
  /// Reads it as the editor opens it.
  virtual void Read(const fs::path& path) = 0;
  /// One edit of the table it holds.
  virtual void Edit() = 0;
  /// The save: true when the backup was made by it.
  virtual bool Write(const PatchOptions& options = {}) = 0;
  /// The offset and value of the edited byte in the file.
  [[nodiscard]] virtual std::pair<std::uint64_t, std::uint8_t> EditedByte() const = 0;
};

class ExePatched final : public PatchedFile {
 public:
  void Make(const fs::path& path) override {
    ExeFile f(path, 6'000'000);
    f.PutText(0x3E8750, std::string("Hello\0\0World\0\0\0", 15));
  }
  void Read(const fs::path& path) override {
    path_ = path;
    exe_ = LoadExe(path);
    ASSERT_TRUE(exe_);
  }
  void Edit() override { exe_->Lq7CityAscription[3].CityID = 0x33; }
  bool Write(const PatchOptions& options) override {
    return WriteExeData(*exe_, path_, kExeTextOffset, options).backupMade;
  }
  [[nodiscard]] std::pair<std::uint64_t, std::uint8_t> EditedByte() const override { return {0x39C2B0 + 3, 0x33}; }

 private:
  fs::path path_;
  std::optional<ExeData> exe_;
};

class FacePatched final : public PatchedFile {
 public:
  void Make(const fs::path& path) override {
    // FACE@, FaceSum 3, three entries, then picture bytes.
    WriteBytes(path,
               Bytes{'F', 'A', 'C',  'E',  '@', 0, 0,    0,    0x44, 0x33, 0x22, 0x11, 3,   0,  0,   0,   7,   0,
                     0,   0,   0x02, 0x01, 5,   9, 0x04, 0x03, 6,    10,   0x06, 0x05, 255, 11, 'P', 'I', 'C', 'T'});
  }
  void Read(const fs::path& path) override { ASSERT_TRUE(ReadFaceFile(path, face_)); }
  void Edit() override { face_.faces[1].BJFace = 77; }
  bool Write(const PatchOptions& options) override { return WriteFaceHeader(face_, options); }
  [[nodiscard]] std::pair<std::uint64_t, std::uint8_t> EditedByte() const override { return {26, 77}; }

 private:
  FaceFile face_;
};

struct Kind {
  const char* name;
  const char* file;
  std::function<std::unique_ptr<PatchedFile>()> make;
};

// What happens to the file between the read and the save.
struct Refusal {
  const char* name;
  std::function<void(const fs::path& file)> meanwhile;
  bool changedOnDisk;  ///< FileChangedError (the window asks), not a plain DataFileError
};

void Backdate(const fs::path& p) { fs::last_write_time(p, fs::last_write_time(p) - std::chrono::seconds(10)); }

const Refusal kRefusals[] = {
    {"ReadOnly", [](const fs::path& f) { MakeReadOnly(f); }, false},
    // Another program's patch past the tables: the same size, a later time.
    {"ChangedOnDisk",
     [](const fs::path& f) {
       Bytes b = ReadBytes(f);
       b.back() ^= 0x5A;
       WriteBytes(f, b);
     },
     true},
    {"ReplacedByAnotherFile",
     [](const fs::path& f) {
       WriteBytes(f, Bytes{'X', 'Y', 'Z'});
     },
     false},
    {"Gone", [](const fs::path& f) { fs::rename(f, fs::path(f) += ".moved"); }, false},
    {"FolderInItsPlace",
     [](const fs::path& f) {
       fs::remove(f);
       fs::create_directory(f);
     },
     false},
#ifndef _WIN32
    // Opening a FIFO for writing would wait for a reader for ever.
    {"FifoInItsPlace",
     [](const fs::path& f) {
       fs::remove(f);
       ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
     },
     false},
    // A link to nothing where the backup goes is reported, not taken for a
    // backup that exists, nor written through.
    {"DanglingLinkAtTheBackupName",
     [](const fs::path& f) { fs::create_symlink(f.parent_path() / "nowhere", BackupPath(f)); }, false},
#endif
};

const Kind kKinds[] = {
    {"Executable", "tev07pk.exe", [] { return std::make_unique<ExePatched>(); }},
    {"FaceFile", "Tev07Face.fce", [] { return std::make_unique<FacePatched>(); }},
};

class InPlacePatchRefusal : public ::testing::TestWithParam<std::tuple<Kind, Refusal>> {};

// The file of `kind` made, read, edited, and then changed as `refusal` says.
std::unique_ptr<PatchedFile> EditedThenChanged(const Kind& kind, const Refusal& refusal, const fs::path& file) {
  auto patched = kind.make();
  patched->Make(file);
  Backdate(file);
  patched->Read(file);
  patched->Edit();
  refusal.meanwhile(file);
  return patched;
}

// Nothing is written, no backup is made, and the folder holds what it held.
TEST_P(InPlacePatchRefusal, LeavesTheFileAndItsFolderAsTheyWere) {
  const auto& [kind, refusal] = GetParam();
  TempDir dir;
  const fs::path file = dir / kind.file;
  const auto patched = EditedThenChanged(kind, refusal, file);
  std::error_code ec;
  const bool regular = fs::is_regular_file(file, ec);
  const Bytes before = regular ? ReadBytes(file) : Bytes{};
  const std::size_t entries = EntryCount(dir.path());

  if (refusal.changedOnDisk)
    EXPECT_THROW((void)patched->Write(), FileChangedError);
  else
    EXPECT_THROW((void)patched->Write(), DataFileError);
  if (regular) {
    EXPECT_EQ(ReadBytes(file), before);
  }
  EXPECT_EQ(fs::is_regular_file(file, ec), regular);
  EXPECT_EQ(EntryCount(dir.path()), entries) << "a backup or a temporary file was left";
  EXPECT_FALSE(fs::is_regular_file(BackupPath(file), ec));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, InPlacePatchRefusal,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kRefusals)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

class InPlacePatchWrite : public ::testing::TestWithParam<Kind> {};

// The first save makes the backup of the file as it was, then writes the
// edit; progress is told up to its end; the second save keeps that backup.
TEST_P(InPlacePatchWrite, BacksUpOnceAndTellsItsProgress) {
  TempDir dir;
  const fs::path file = dir / GetParam().file;
  const auto patched = GetParam().make();
  patched->Make(file);
  const Bytes original = ReadBytes(file);
  patched->Read(file);
  patched->Edit();
  std::uint64_t lastDone = 0, lastTotal = 0;
  bool forward = true;
  PatchOptions options;
  options.progress = [&](std::uint64_t done, std::uint64_t total) {
    forward = forward && done >= lastDone && done <= total;
    lastDone = done;
    lastTotal = total;
  };
  EXPECT_TRUE(patched->Write(options));
  EXPECT_TRUE(forward);
  EXPECT_GT(lastTotal, original.size());  // the backup and the blocks
  EXPECT_EQ(lastDone, lastTotal);
  EXPECT_EQ(ReadBytes(BackupPath(file)), original);
  const auto [offset, value] = patched->EditedByte();
  Bytes expected = original;
  expected[offset] = value;
  EXPECT_EQ(ReadBytes(file), expected);
  EXPECT_FALSE(patched->Write());
  EXPECT_EQ(ReadBytes(BackupPath(file)), original);
  EXPECT_EQ(EntryCount(dir.path()), 2u);
}

// A change made on disk is written over only when the user says so: then the
// backup keeps that change and the file gets the edit.
TEST_P(InPlacePatchWrite, AChangeOnDiskIsOverwrittenWhenTheUserChoosesTo) {
  const Refusal& changed = *std::find_if(std::begin(kRefusals), std::end(kRefusals),
                                         [](const Refusal& r) { return r.changedOnDisk; });
  TempDir dir;
  const fs::path file = dir / GetParam().file;
  const auto patched = EditedThenChanged(GetParam(), changed, file);
  const Bytes theirs = ReadBytes(file);
  EXPECT_TRUE(patched->Write(PatchOptions{.overwriteChanges = true}));
  EXPECT_EQ(ReadBytes(BackupPath(file)), theirs);
  const auto [offset, value] = patched->EditedByte();
  EXPECT_EQ(ReadBytes(file)[offset], value);
  // What was written is what was read from now on: the next save goes through.
  EXPECT_FALSE(patched->Write());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, InPlacePatchWrite, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::test
