#include "core/FileIo.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#endif

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "core/DataFile.h"
#include "core/DataModel.h"
#include "core/Errors.h"
#include "core/FileIoDetail.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::ScopedEnv;
using test::TempDir;
using test::WriteBytes;

const Bytes kOld{0x56, 0x41, 0x48, 0x4E, 0x00, 0x01, 0x02, 0x03};
const Bytes kNew{0xFE, 0xFF, 0x00, 0x00, 0x25, 0x54};
const Bytes kLonger{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};

std::size_t EntryCount(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// The message of the DataFileError that `action` throws, or "" when it throws none.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DataFileError& e) {
    return e.what();
  }
  return {};
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FileIo, SaveCreatesANewFileAndReplacesAnOldOneWithoutLeftovers) {
  TempDir dir;
  WriteFileSafely(dir / "a.lq7", kOld);
  EXPECT_EQ(ReadBytes(dir / "a.lq7"), kOld);
  WriteFileSafely(dir / "a.lq7", kNew);
  EXPECT_EQ(ReadBytes(dir / "a.lq7"), kNew);
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(FileIo, ReadStopsAtTheLimitAndAtTheEnd) {
  TempDir dir;
  WriteBytes(dir / "a.lq7", kLonger);
  EXPECT_EQ(ReadFileBytes(dir / "a.lq7", 4), (Bytes{0x10, 0x20, 0x30, 0x40}));
  EXPECT_EQ(ReadFileBytes(dir / "a.lq7", 1000), kLonger);
}

TEST(FileIo, MissingFileIsACleanError) {
  TempDir dir;
  const std::string message = ErrorOf([&] { (void)ReadFileBytes(dir / "none.lq7", 36); });
  // The system's reason in the program's own wording.
#ifdef _WIN32
  EXPECT_EQ(message, "无法打开文件：" + PathText(dir / "none.lq7") + "（文件不存在）");
#else
  EXPECT_EQ(message, "无法打开文件：" + PathText(dir / "none.lq7") + "（文件或文件夹不存在）");
#endif
}

// On every system: folders and files with Chinese names (simplified and
// traditional characters, a space), a read-only file and a folder in place of
// a file.
TEST(FileIo, ChineseFolderAndFileNamesAreWrittenReadAndNamedInMessages) {
  TempDir dir;
  const fs::path folder = dir.path() / fs::path(u8"存档 嵐川穀");
  fs::create_directories(folder);
  const fs::path file = folder / fs::path(u8"劇本一於後.lq7");
  WriteFileSafely(file, kOld);
  WriteFileSafely(file, kNew);
  EXPECT_EQ(ReadFileBytes(file, 100), kNew);
  EXPECT_EQ(EntryCount(folder), 1u);
  const fs::path missing = folder / fs::path(u8"鬱林.lq7");
  const std::string message = ErrorOf([&] { (void)ReadFileBytes(missing, 36); });
  EXPECT_TRUE(Contains(message, "无法打开文件：" + PathText(missing))) << message;
  EXPECT_TRUE(Contains(PathText(missing), "鬱林.lq7")) << PathText(missing);
}

TEST(FileIo, ReadOnlyFileIsRefusedAndKept) {
  TempDir dir;
  const fs::path file = dir.path() / fs::path(u8"只读.lq7");
  WriteBytes(file, kOld);
  test::MakeReadOnly(file);
  const std::string message = ErrorOf([&] { WriteFileSafely(file, kNew); });
  EXPECT_TRUE(Contains(message, "写入文件失败：" + PathText(file))) << message;
  EXPECT_EQ(ReadBytes(file), kOld);
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(FileIo, AHardLinkedFileKeepsItsLinksWhenItGrowsAndShrinks) {
  TempDir dir;
  const fs::path a = dir.path() / fs::path(u8"存档1.lq7");
  const fs::path b = dir.path() / fs::path(u8"副本.lq7");
  WriteBytes(a, kOld);
  fs::create_hard_link(a, b);
  for (const Bytes& content : {kLonger, kNew, Bytes{}}) {
    WriteFileSafely(b, content);
#ifndef _WIN32  // the Windows C library's stat counts one link for every file
    EXPECT_EQ(fs::hard_link_count(a), 2u);
#endif
    EXPECT_TRUE(fs::equivalent(a, b));
    EXPECT_EQ(ReadBytes(a), content);
    EXPECT_EQ(EntryCount(dir.path()), 2u);
  }
}

TEST(FileIo, AFolderIsNeitherReadNorReplaced) {
  TempDir dir;
  const fs::path folder = dir / "Scen1.lq7";
  fs::create_directories(folder);
  EXPECT_EQ(ErrorOf([&] { (void)ReadFileBytes(folder, 36); }),
            "无法打开文件：" + PathText(folder) + "（不是普通文件）");
  EXPECT_EQ(ErrorOf([&] { WriteFileSafely(folder, kNew); }), "写入文件失败：" + PathText(folder) + "（不是普通文件）");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

#ifndef _WIN32

struct LinkCase {
  const char* name;
  const char* real;      // the file the links lead to, inside the test folder
  const char* linkText;  // what the link holds; "@" stands for the test folder
  const char* link;      // the name the save is given
  const char* inner;     // a second link the first one points to, or ""
  bool realExists;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SaveThroughLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLink, ChangesTheRealFileAndKeepsTheLink) {
  const LinkCase& c = GetParam();
  TempDir dir;
  fs::create_directories(dir / "sub");
  const fs::path real = dir / c.real;
  if (c.realExists) {
    WriteBytes(real, kOld);
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  }
  std::string text = c.linkText;
  if (text.front() == '@') text = dir.path().string() + text.substr(1);
  fs::path first = dir / c.link;
  if (*c.inner) {
    fs::create_symlink(text, dir / c.inner);
    text = c.inner;
  }
  fs::create_symlink(text, first);

  WriteFileSafely(first, kNew);

  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(first)));
  EXPECT_EQ(fs::read_symlink(first), fs::path(text));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(real)));
  EXPECT_EQ(ReadBytes(real), kNew);
  if (c.realExists) {
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  // Nothing but the file, its links and the subfolder.
  EXPECT_EQ(EntryCount(dir.path()) + EntryCount(dir / "sub"), 2u + (*c.inner ? 1u : 0u) + 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SaveThroughLink,
    ::testing::Values(LinkCase{"Relative", "Scen1.lq7", "Scen1.lq7", "link.lq7", "", true},
                      LinkCase{"Absolute", "Scen1.lq7", "@/Scen1.lq7", "link.lq7", "", true},
                      LinkCase{"IntoSubfolder", "sub/Scen1.lq7", "sub/Scen1.lq7", "link.lq7", "", true},
                      LinkCase{"FromSubfolder", "Scen1.lq7", "../Scen1.lq7", "sub/link.lq7", "", true},
                      LinkCase{"ChainOfTwo", "sub/Scen1.lq7", "sub/Scen1.lq7", "outer.lq7", "inner.lq7", true},
                      LinkCase{"Dangling", "Scen1.lq7", "Scen1.lq7", "link.lq7", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileIo, LinkLoopIsRefused) {
  TempDir dir;
  fs::create_symlink("b.lq7", dir / "a.lq7");
  fs::create_symlink("a.lq7", dir / "b.lq7");
  const std::string message = ErrorOf([&] { WriteFileSafely(dir / "a.lq7", kNew); });
  EXPECT_TRUE(Contains(message, "写入文件失败：")) << message;
  EXPECT_EQ(EntryCount(dir.path()), 2u);
}

class SaveOntoHardLink : public ::testing::TestWithParam<Bytes> {};

TEST_P(SaveOntoHardLink, KeepsBothNamesOnOneFileWithTheNewContent) {
  TempDir dir;
  WriteBytes(dir / "Save1.lq7", kOld);
  ASSERT_EQ(::chmod((dir / "Save1.lq7").c_str(), 0604), 0);
  fs::create_hard_link(dir / "Save1.lq7", dir / "copy.lq7");
  struct stat before {};
  ASSERT_EQ(::stat((dir / "Save1.lq7").c_str(), &before), 0);

  WriteFileSafely(dir / "copy.lq7", GetParam());

  struct stat a {
  }, b{};
  ASSERT_EQ(::stat((dir / "Save1.lq7").c_str(), &a), 0);
  ASSERT_EQ(::stat((dir / "copy.lq7").c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, before.st_ino);
  EXPECT_EQ(b.st_ino, before.st_ino);
  EXPECT_EQ(a.st_nlink, 2u);
  EXPECT_EQ(a.st_mode & 07777, 0604u);
  EXPECT_EQ(ReadBytes(dir / "Save1.lq7"), GetParam());
  EXPECT_EQ(ReadBytes(dir / "copy.lq7"), GetParam());
  EXPECT_EQ(EntryCount(dir.path()), 2u);
}

std::string ContentName(const ::testing::TestParamInfo<Bytes>& info) {
  static const char* const kNames[] = {"Shorter", "Longer", "Empty"};
  return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Contents, SaveOntoHardLink, ::testing::Values(kNew, kLonger, Bytes{}), ContentName);

enum class Via { kItself, kSymlink, kHardLink };

struct ReadOnlyCase {
  const char* name;
  Via via;  // how the name the save is given leads to the read-only file
  mode_t mode;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class SaveOntoReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

// Root may write any file, so the mode bits decide here, whoever runs the test.
TEST_P(SaveOntoReadOnly, IsRefusedAndLeavesTheFileAsItWas) {
  const ReadOnlyCase& c = GetParam();
  TempDir dir;
  const fs::path real = dir / "ro.lq7";
  const fs::path saveAs = c.via == Via::kItself ? real : dir / "other.lq7";
  WriteBytes(real, kOld);
  if (c.via == Via::kHardLink) fs::create_hard_link(real, saveAs);
  if (c.via == Via::kSymlink) fs::create_symlink("ro.lq7", saveAs);
  ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
  const std::size_t entries = EntryCount(dir.path());

  const std::string message = ErrorOf([&] { WriteFileSafely(saveAs, kNew); });

  EXPECT_EQ(message, "写入文件失败：" + PathText(saveAs) + "（权限不足）");
  EXPECT_EQ(ReadBytes(real), kOld);
  EXPECT_EQ(EntryCount(dir.path()), entries);
  EXPECT_EQ(fs::is_symlink(fs::symlink_status(saveAs)), c.via == Via::kSymlink);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveOntoReadOnly,
                         ::testing::Values(ReadOnlyCase{"Plain", Via::kItself, 0444},
                                           ReadOnlyCase{"OwnerOnlyReads", Via::kItself, 0400},
                                           ReadOnlyCase{"ThroughLink", Via::kSymlink, 0444},
                                           ReadOnlyCase{"HardLinked", Via::kHardLink, 0444}),
                         [](const auto& info) { return std::string(info.param.name); });

// Readers that must refuse a FIFO or a folder.
struct ReaderCase {
  const char* name;
  std::function<void(const fs::path&)> read;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

const ReaderCase kReaders[] = {
    {"ReadFileBytes", [](const fs::path& p) { (void)ReadFileBytes(p, 1024); }},
    {"ReadLq7Data",
     [](const fs::path& p) {
       auto m = std::make_unique<DataModel>();
       try {
         (void)ReadLq7Data(*m, p);
       } catch (const DataFileError&) {
         EXPECT_EQ(m->SecMode, 255) << "a refused file leaves the model as it was";
         throw;
       }
     }},
};

class ReadNonRegular : public ::testing::TestWithParam<ReaderCase> {};

// A folder of this process alone. The usual per-test folder has the same name
// in every run, and another run of this test at the same time could remove the
// FIFO or open its write end: the wrong reader would be released or stranded.
class OwnFolder {
 public:
  OwnFolder() {
    std::string name = (fs::temp_directory_path() / "corvane-fifo-XXXXXX").string();
    if (::mkdtemp(name.data())) path_ = name;
  }
  ~OwnFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;

  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A reader blocked on a FIFO waits for a writer for ever. The read runs on a
// thread of its own; after the time limit the write end is opened (without
// blocking), which releases a read blocked in open or read, and the test
// fails. The thread is detached rather than joined, so that even a read that
// cannot be released fails the test instead of stopping the whole run.
TEST_P(ReadNonRegular, FifoIsRefusedAtOnce) {
  OwnFolder dir;
  ASSERT_FALSE(dir.path().empty());
  const fs::path fifo = dir.path() / "Scen1.lq7";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  auto done = std::make_shared<std::promise<std::string>>();
  auto reading = done->get_future();
  std::thread([done, read = GetParam().read, fifo] { done->set_value(ErrorOf([&] { read(fifo); })); }).detach();
  if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    (void)reading.wait_for(std::chrono::seconds(5));
    FAIL() << "reading a FIFO blocked";
  }
  const std::string message = reading.get();
  EXPECT_EQ(message, "无法打开文件：" + PathText(fifo) + "（不是普通文件）");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_P(ReadNonRegular, FolderIsRefused) {
  TempDir dir;
  fs::create_directories(dir / "Scen1.lq7");
  const std::string message = ErrorOf([&] { GetParam().read(dir / "Scen1.lq7"); });
  EXPECT_EQ(message, "无法打开文件：" + PathText(dir / "Scen1.lq7") + "（不是普通文件）");
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadNonRegular, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileIo, SaveOntoAFifoOrFolderIsRefusedAndLeavesIt) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.lq7").c_str(), 0644), 0);
  fs::create_directories(dir / "folder.lq7");
  fs::create_symlink("folder.lq7", dir / "link.lq7");
  for (const char* name : {"fifo.lq7", "folder.lq7", "link.lq7"}) {
    SCOPED_TRACE(name);
    const std::string message = ErrorOf([&] { WriteFileSafely(dir / name, kNew); });
    EXPECT_EQ(message, "写入文件失败：" + PathText(dir / name) + "（不是普通文件）");
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.lq7"));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(dir / "folder.lq7")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.lq7")));
  EXPECT_EQ(EntryCount(dir.path()), 3u);
}

TEST(FileIo, SaveKeepsTheModeOfTheFileItReplaces) {
  TempDir dir;
  WriteBytes(dir / "a.lq7", kOld);
  ASSERT_EQ(::chmod((dir / "a.lq7").c_str(), 0640), 0);
  WriteFileSafely(dir / "a.lq7", kNew);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "a.lq7").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_nlink, 1u);
}

#endif  // !_WIN32

// Libraries that write by name get a folder nobody else made or can enter;
// it goes with what they left in it.
TEST(ScratchFolder, IsNewPrivateAndRemovedWithItsFiles) {
  namespace fs = std::filesystem;
  fs::path kept;
  {
    const ScratchFolder a;
    const ScratchFolder b;
    kept = a.path();
    EXPECT_NE(a.path(), b.path());
    EXPECT_EQ(a.path().parent_path(), (fs::temp_directory_path() / "x").parent_path());
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(a.path())));
    EXPECT_EQ(EntryCount(a.path()), 0u);
#ifndef _WIN32
    EXPECT_EQ(fs::status(a.path()).permissions(), fs::perms::owner_all);
#endif
    WriteFileSafely(a / "workbook.xls", kNew);
    fs::create_directories(a / "sub");
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(kept)));
}

// ---- a file changed on disk since it was read is not overwritten in silence ----

struct ChangeCase {
  const char* name;
  void (*change)(const fs::path& file);  ///< what another program does meanwhile
  bool refused;
};

void KeepTime(const fs::path& file, const std::function<void()>& action) {
  const auto time = fs::last_write_time(file);
  action();
  fs::last_write_time(file, time);
}

class ChangedOnDisk : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedOnDisk, IsRefusedUnlessOnlyItsTimeChanged) {
  TempDir dir;
  const fs::path file = dir / "s.lq7";
  WriteBytes(file, kOld);
  FileStamp read;
  ASSERT_EQ(ReadFileBytes(file, 100, &read), kOld);
  // A later time, as a write a moment later would leave.
  fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(5));
  ASSERT_EQ(ReadFileBytes(file, 100, &read), kOld);
  GetParam().change(file);
  const Bytes before = fs::exists(file) ? ReadBytes(file) : Bytes{};
  if (GetParam().refused) {
    EXPECT_THROW(WriteFileSafely(file, kNew, &read), FileChangedError);
    EXPECT_EQ(ReadBytes(file), before);
  } else {
    const FileStamp written = WriteFileSafely(file, kNew, &read);
    EXPECT_EQ(ReadBytes(file), kNew);
    // What the write left is what the next write expects.
    EXPECT_NO_THROW(WriteFileSafely(file, kOld, &written));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedOnDisk,
    ::testing::Values(
        ChangeCase{"Nothing", [](const fs::path&) {}, false},
        ChangeCase{"TouchedOnly", [](const fs::path& f) { fs::last_write_time(f, fs::file_time_type::clock::now()); },
                   false},
        ChangeCase{"Removed", [](const fs::path& f) { fs::remove(f); }, false},
        ChangeCase{"Longer", [](const fs::path& f) { WriteBytes(f, kLonger); }, true},
        ChangeCase{"SameSizeOtherBytes",
                   [](const fs::path& f) {
                     Bytes b = kOld;
                     b[5] ^= 1;
                     WriteBytes(f, b);
                     fs::last_write_time(f, fs::file_time_type::clock::now());
                   },
                   true},
        ChangeCase{"SameBytesAtANewSize", [](const fs::path& f) {
                     KeepTime(f, [&] { WriteBytes(f, Bytes(kOld.begin(), kOld.end() - 1)); });
                   }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileIo, ACheckForOneFileLeavesAnotherAlone) {
  TempDir dir;
  WriteBytes(dir / "a.lq7", kOld);
  FileStamp read;
  (void)ReadFileBytes(dir / "a.lq7", 100, &read);
  WriteBytes(dir / "a.lq7", kLonger);
  EXPECT_NO_THROW(WriteFileSafely(dir / "b.lq7", kNew, &read));
  EXPECT_THROW(WriteFileSafely(dir / "a.lq7", kNew, &read), FileChangedError);
}

TEST(DataFile, ASaveOverAFileAnotherProgramChangedAsksFirst) {
  TempDir dir;
  const fs::path file = dir / "Scen001.lq7";
  WriteBytes(file, demo::MakeScenarioFile());
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, file));
  fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(5));
  ASSERT_TRUE(ReadLq7Data(*m, file));
  Bytes theirs = ReadBytes(file);
  theirs[17760 + 5 * 152] ^= 0x01;  // another program's edit
  WriteBytes(file, theirs);

  m->Lq7General[6].Loyal = 11;
  EXPECT_THROW((void)WriteLq7Data(*m, file), FileChangedError);
  EXPECT_EQ(ReadBytes(file), theirs);
  // Another file is written as usual; told to, the changed file is overwritten.
  EXPECT_TRUE(WriteLq7Data(*m, dir / "copy.lq7"));
  auto again = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*again, file));
  again->Lq7General[6].Loyal = 12;
  WriteBytes(file, demo::MakeScenarioFile());
  EXPECT_TRUE(WriteLq7Data(*again, file, true));
  // After its own save the model knows the file again.
  again->Lq7General[6].Loyal = 13;
  EXPECT_TRUE(WriteLq7Data(*again, file));
}

#ifndef _WIN32
// The temporary name does not grow with the target's: a name at the system's
// limit of 255 bytes is saved like any other. (On Windows the whole path's
// limit of 260 characters comes first.)
TEST(FileIo, AFileWithTheLongestNameIsSaved) {
  TempDir dir;
  const fs::path file = dir / (std::string(251, 'n') + ".lq7");
  WriteFileSafely(file, kOld);
  WriteFileSafely(file, kNew);
  EXPECT_EQ(ReadBytes(file), kNew);
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}
#endif

// Leftovers of a writer that was killed are removed by the next write into
// the folder; a temporary file of a live writer, a fresh one and every file
// of another pattern stay.
TEST(FileIo, LeftoverTemporaryFilesOfAGoneWriterAreRemoved) {
  TempDir dir;
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const std::string live = std::to_string(
#ifdef _WIN32
      static_cast<unsigned long long>(_getpid())
#else
      static_cast<unsigned long long>(::getpid())
#endif
  );
  struct Entry {
    std::string name;
    bool old;
    bool stays;
  };
  const Entry entries[] = {
      {".corvane-999999999-0000abcd.tmp", true, false},
      {".corvane-999999998-12345678.tmp", false, true},  // written just now: perhaps another machine's
      {".corvane-" + live + "-0000abcd.tmp", true, true},
      {"Scen001.lq7.corvane-123.tmp", true, true},
      {".corvane-999999999-abc.tmp", true, true},
      {".corvane-x-0000abcd.tmp", true, true},
      {"keep.lq7", true, true},
  };
  for (const Entry& e : entries) {
    WriteBytes(dir / e.name, kOld);
    if (e.old) fs::last_write_time(dir / e.name, old);
  }
  WriteFileSafely(dir / "new.lq7", kNew);
  for (const Entry& e : entries) EXPECT_EQ(fs::exists(dir / e.name), e.stays) << e.name;
}

TEST(FileIo, ANewFileNeverReplacesWhatHasItsName) {
  TempDir dir;
  EXPECT_TRUE(WriteNewFile(dir / "a.bak", kOld));
  EXPECT_FALSE(WriteNewFile(dir / "a.bak", kNew));
  EXPECT_EQ(ReadBytes(dir / "a.bak"), kOld);
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

#ifndef _WIN32
// A link planted where the backup or a temporary file goes is never written through.
TEST(FileIo, ABackupNeverWritesThroughALinkPlantedAtItsNames) {
  TempDir dir;
  WriteBytes(dir / "game.exe", kNew);
  WriteBytes(dir / "victim", kOld);
  fs::create_symlink(dir / "victim", dir / "game.exe.bak.tmp");
  EXPECT_TRUE(MakeBackupOnce(dir / "game.exe"));
  EXPECT_EQ(ReadBytes(dir / "game.exe.bak"), kNew);
  EXPECT_EQ(ReadBytes(dir / "victim"), kOld);
  fs::remove(dir / "game.exe.bak");
  fs::create_symlink(dir / "victim", dir / "game.exe.bak");
  EXPECT_FALSE(MakeBackupOnce(dir / "game.exe"));
  EXPECT_EQ(ReadBytes(dir / "victim"), kOld);
}

#endif

// ---- the backup of a large file patched in place ----

// The game executable is a sparse file of 158 MB in the demo folder: its
// backup keeps the holes (and so its room on disk and its speed) and every
// byte.
TEST(Backup, ACopyOfASparseFileKeepsEveryByteAndItsHoles) {
  TempDir dir;
  const fs::path file = dir / "game.exe";
  constexpr std::uint64_t kSize = std::uint64_t{16} << 20;
  const Bytes head{'M', 'Z', 0x90, 0x00}, middle{1, 2, 3}, tail{'E', 'N', 'D'};
  ASSERT_TRUE(
      WriteNewFile(file, kSize, std::vector<FileBlock>{{0, head}, {kSize / 2, middle}, {kSize - tail.size(), tail}}));
  std::uint64_t lastDone = 0, lastTotal = 0;
  EXPECT_TRUE(MakeBackupOnce(file, [&](std::uint64_t done, std::uint64_t total) {
    lastDone = done;
    lastTotal = total;
  }));
  EXPECT_EQ(lastDone, kSize);
  EXPECT_EQ(lastTotal, kSize);
  EXPECT_TRUE(ReadBytes(BackupPath(file)) == ReadBytes(file));
#ifndef _WIN32
  struct stat original {
  }, backup{};
  ASSERT_EQ(::stat(file.c_str(), &original), 0);
  ASSERT_EQ(::stat(BackupPath(file).c_str(), &backup), 0);
  // Where the file system keeps holes at all, the backup takes no more room
  // than the file (a few blocks against 16 MiB written out).
  if (original.st_blocks * 512 < static_cast<blkcnt_t>(kSize / 2)) {
    EXPECT_LE(backup.st_blocks, original.st_blocks + 64) << "the holes were written out";
  }
#endif
  EXPECT_EQ(EntryCount(dir.path()), 2u);
}

TEST(Backup, ANewFileOfBlocksIsCreatedOnlyWhereNothingHasItsName) {
  TempDir dir;
  const Bytes block{7, 8, 9};
  ASSERT_TRUE(WriteNewFile(dir / "a.exe", 10, std::vector<FileBlock>{{4, block}}));
  EXPECT_EQ(ReadBytes(dir / "a.exe"), (Bytes{0, 0, 0, 0, 7, 8, 9, 0, 0, 0}));
  EXPECT_FALSE(WriteNewFile(dir / "a.exe", 3, std::vector<FileBlock>{{0, block}}));
  EXPECT_EQ(ReadBytes(dir / "a.exe").size(), 10u);
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

#ifndef _WIN32
// A link to nothing at the backup's name is not a backup: the save that needs
// one says so, and writes nothing through it.
TEST(Backup, ALinkToNothingAtItsNameIsReported) {
  TempDir dir;
  WriteBytes(dir / "game.exe", kNew);
  fs::create_symlink(dir / "gone", dir / "game.exe.bak");
  const std::string message = ErrorOf([&] { (void)MakeBackupOnce(dir / "game.exe"); });
  EXPECT_NE(message.find(PathText(dir / "game.exe.bak")), std::string::npos) << message;
  EXPECT_NE(message.find("链接"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(dir / "gone"));
  EXPECT_EQ(EntryCount(dir.path()), 2u);
}
#endif

// ---- leftovers: kept temporary files and scratch folders ----

// A temporary file that an error message names to the user ("新内容完整保存在：")
// gets a name of its own that the clean-up of a later save never takes, even
// long after its writer has gone; a second one does not take the first one's.
TEST(FileIo, ATemporaryFileAMessageNamesOutlivesTheCleanUp) {
  TempDir dir;
  const fs::path leftover = dir / ".corvane-999999999-0000abcd.tmp";
  WriteBytes(leftover, kNew);
  const fs::path kept = detail::KeepTemp(leftover, dir / "Scen001.lq7");
  EXPECT_EQ(kept, dir / "Scen001.lq7.new");
  EXPECT_FALSE(fs::exists(leftover));
  WriteBytes(leftover, kLonger);
  EXPECT_EQ(detail::KeepTemp(leftover, dir / "Scen001.lq7"), dir / "Scen001.lq7.new2");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"Scen001.lq7.new", "Scen001.lq7.new2"}) fs::last_write_time(dir / name, old);
  WriteFileSafely(dir / "Scen001.lq7", kOld);
  EXPECT_EQ(ReadBytes(dir / "Scen001.lq7.new"), kNew);
  EXPECT_EQ(ReadBytes(dir / "Scen001.lq7.new2"), kLonger);
}

// The .xlsx export's scratch folders that a killed run left in the temporary
// folder are removed when the next one is made, as the temporary files are;
// a live run's, a fresh one and every other folder stay.
// Sets the modification time of a folder an hour back. The C++ library of
// the Windows build cannot set a folder's time, so there the system does.
void AgeFolderAnHour(const fs::path& folder) {
#ifdef _WIN32
  HANDLE h = ::CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << PathText(folder);
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t;
  t.LowPart = now.dwLowDateTime;
  t.HighPart = now.dwHighDateTime;
  t.QuadPart -= 3600ULL * 10'000'000ULL;  // 100 ns units
  FILETIME then{t.LowPart, t.HighPart};
  const BOOL ok = ::SetFileTime(h, nullptr, nullptr, &then);
  ::CloseHandle(h);
  ASSERT_TRUE(ok) << PathText(folder);
#else
  fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
#endif
}

TEST(ScratchFolder, FoldersAGoneRunLeftAreRemoved) {
  TempDir dir;
  // The temporary folder is TMP on Windows, TMPDIR elsewhere.
#ifdef _WIN32
  const ScopedEnv temp("TMP", PathText(dir.path()));
#else
  const ScopedEnv temp("TMPDIR", PathText(dir.path()));
#endif
#ifdef _WIN32
  const std::string live = std::to_string(_getpid());
#else
  const std::string live = std::to_string(::getpid());
#endif
  struct Entry {
    std::string name;
    bool old;
    bool stays;
  };
  const Entry entries[] = {
      {"corvane-999999999-0123456789abcdef", true, false},
      {"corvane-0123456789abcdef", true, false},  // as earlier versions named them
      {"corvane-999999998-0123456789abcdef", false, true},
      {"corvane-" + live + "-0123456789abcdef", true, true},
      {"corvane-demo-ab12Cd", true, true},
      {"corvane-bench-exe", true, true},
      {"other", true, true},
  };
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const Entry& e : entries) {
    fs::create_directory(dir / e.name);
    WriteBytes(dir / e.name / "workbook.xlsx", kOld);
    if (e.old) {
      fs::last_write_time(dir / e.name / "workbook.xlsx", old);
      AgeFolderAnHour(dir / e.name);
    }
  }
  {
    const ScratchFolder scratch;
    EXPECT_EQ(scratch.path().parent_path(), dir.path());
    EXPECT_EQ(PathText(scratch.path().filename()).rfind("corvane-" + live + "-", 0), 0u);
  }
  for (const Entry& e : entries) EXPECT_EQ(fs::exists(dir / e.name), e.stays) << e.name;
}

#ifdef __linux__
// ---- a hard-linked file on a full disk ----

// The case runs in a child process of its own, with a small tmpfs mounted in a
// mount namespace of its own (as root, or inside a user namespace), so that
// the disk really fills. Exit codes: 0 as wanted, kSkip when no such file
// system can be had here, others a failure.
constexpr int kSkip = 77;

int FillDisk(const fs::path& filler) {
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return -1;
  const std::vector<std::uint8_t> block(4096, 0x11);
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const int err = errno;
  ::fsync(fd);
  ::close(fd);
  return err == ENOSPC ? 0 : -1;
}

bool WriteUidMap() {
  const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
  auto put = [](const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
  };
  (void)put("/proc/self/setgroups", "deny");
  return put("/proc/self/uid_map", "0 " + uid + " 1\n") && put("/proc/self/gid_map", "0 " + gid + " 1\n");
}

int FullDiskCase(const fs::path& mountPoint) {
  if (::unshare(CLONE_NEWNS) != 0 && (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteUidMap())) return kSkip;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kSkip;
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) return kSkip;
  try {
    // 32 KiB under two names; the save brings 96 KiB.
    const fs::path a = mountPoint / "a.lq7", b = mountPoint / "b.lq7", filler = mountPoint / "filler";
    const Bytes old(32 * 1024, 0xA0);
    const Bytes fresh(96 * 1024, 0xB0);
    WriteBytes(a, old);
    fs::create_hard_link(a, b);
    if (FillDisk(filler) != 0) return 10;
    // Room for the temporary file and 32 KiB more: not for the 64 KiB the
    // file must grow by.
    fs::resize_file(filler, fs::file_size(filler) - 128 * 1024);
    try {
      WriteFileSafely(a, fresh);
      return 11;  // it cannot fit
    } catch (const DataFileError&) {
    }
    if (ReadBytes(a) != old) return 12;  // neither old nor new: the fault
    if (ReadBytes(b) != old || fs::hard_link_count(a) != 2) return 13;
    if (EntryCount(mountPoint) != 3) return 14;  // a temporary file left behind
    // With the room back the same save goes through, both names on one file.
    fs::remove(filler);
    WriteFileSafely(a, fresh);
    if (ReadBytes(b) != fresh) return 15;
    return 0;
  } catch (const std::exception&) {
    return 16;
  }
}

TEST(FileIo, AHardLinkedSaveOnAFullDiskKeepsItsBytes) {
  TempDir dir;
  const fs::path mountPoint = dir / "small";
  fs::create_directory(mountPoint);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(FullDiskCase(mountPoint));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kSkip) GTEST_SKIP() << "no small tmpfs can be mounted here";
  // 12: the file was left neither old nor new; 13: its second name; 14: a
  // temporary file was left; 11: the save did not fail at all.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
}  // namespace corvane
