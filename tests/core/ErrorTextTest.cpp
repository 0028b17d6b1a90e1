/*
 * Checks the Chinese wording given to errno values, Windows error codes and zlib messages. The
 * first tests compare fixed inputs with exact texts, including the fallback that keeps the number
 * or the original message when there is no wording. The last one damages a compressed block in
 * three ways and follows zlib's reason through InflateSaveBody into the DataFileError it throws.
 */
#include "core/ErrorText.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <string>

#include "core/Errors.h"
#include "core/SaveBody.h"

namespace corvane {
namespace {

struct ErrnoCase {
  int err;
  const char* text;
};

// The errors a user meets while opening and saving files.
TEST(ErrorText, SystemErrorsHaveChineseWording) {
  const ErrnoCase cases[] = {
      {EACCES, "权限不足"},     {EPERM, "不允许的操作"},       {ENOENT, "文件或文件夹不存在"},
      {EISDIR, "这是一个文件夹"}, {ENOSPC, "磁盘空间不足"},     {EROFS, "文件系统是只读的"},
      {EMLINK, "链接过多"},     {ENAMETOOLONG, "文件名过长"},  {EEXIST, "文件已存在"},
      {ENOTDIR, "路径中有一项不是文件夹"}, {EIO, "输入输出错误"}, {EMFILE, "打开的文件过多"},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(ErrnoText(c.err), c.text) << c.err;
    // The generic category carries errno values on every platform, so this path must give the same
    // text as the direct call.
    EXPECT_EQ(ErrorCodeText(std::error_code(c.err, std::generic_category())), c.text) << c.err;
  }
}

TEST(ErrorText, AnUnwordedSystemErrorKeepsItsNumberAndItsOwnText) {
  const std::string text = ErrnoText(99999);
  // Only the start is compared, since what follows is the system's own text and differs between
  // platforms.
  EXPECT_EQ(text.rfind("系统错误 99999", 0), 0u) << text;
  EXPECT_EQ(WindowsErrorText(54321, "Something odd."), "系统错误 54321（Something odd.）");
  EXPECT_EQ(WindowsErrorText(54321, ""), "系统错误 54321");
}

TEST(ErrorText, WindowsErrorsHaveChineseWording) {
  const struct {
    unsigned long code;
    const char* text;
  } cases[] = {{2, "文件不存在"},   {3, "路径不存在"},     {5, "拒绝访问"},
               {32, "文件正被另一个程序使用"}, {39, "磁盘已满"}, {112, "磁盘空间不足"},
               {19, "磁盘写保护"},   {206, "文件名或扩展名太长"}, {1921, "符号链接层数过多"}};
  // The same English text goes in with each code, so the wording can only have come from the code.
  for (const auto& c : cases) EXPECT_EQ(WindowsErrorText(c.code, "Access is denied."), c.text) << c.code;
}

TEST(ErrorText, ZlibMessagesHaveChineseWording) {
  const struct {
    const char* zlib;
    const char* text;
  } cases[] = {{"incorrect data check", "数据校验（Adler-32）错误"},
               {"invalid block type", "数据块类型无效"},
               {"incorrect header check", "头部校验错误"},
               {"invalid distance too far back", "距离超出已解压的数据"},
               {"invalid stored block lengths", "存储块长度无效"},
               {"buffer error", "没有解压出任何数据"}};
  for (const auto& c : cases) EXPECT_EQ(ZlibErrorText(c.zlib), c.text) << c.zlib;
  EXPECT_EQ(ZlibErrorText("a message of a later zlib"), "zlib 错误（a message of a later zlib）");
}

// A save body damaged in the ways zlib tells apart reports zlib's reason in
// Chinese and nothing of zlib's English.
TEST(ErrorText, ADamagedSaveBodyIsReportedInChinese) {
  Bytes plain(2000);
  // The cast keeps the low byte: k = 37 gives 259, stored as 3.
  for (std::size_t k = 0; k < plain.size(); ++k) plain[k] = static_cast<std::uint8_t>(k * 7);
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes good(size);
  ASSERT_EQ(compress2(good.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 9), Z_OK);
  // compressBound gave only an upper limit and compress2 put the real length into size. Without
  // this cut, back() below would be a filler byte and not part of the trailer.
  good.resize(size);

  Bytes badCheck = good;
  badCheck.back() ^= 0xFF;  // the Adler-32 trailer
  // Header 78 9C, then a last block of type 3, which does not exist.
  const Bytes badType{0x78, 0x9C, 0x07, 0x00, 0x00};
  Bytes badHeader = good;
  // The two header bytes, read as one big-endian number, must be a multiple of 31; flipping the
  // lowest bit shifts the number by one and breaks that.
  badHeader[1] ^= 0x01;  // the header's check bits

  const struct {
    const char* name;
    Bytes block;
    const char* message;
  } cases[] = {{"trailer", badCheck, "存档压缩数据损坏：数据校验（Adler-32）错误"},
               {"block type", badType, "存档压缩数据损坏：数据块类型无效"},
               {"header", badHeader, "存档压缩数据损坏：头部校验错误"}};
  for (const auto& c : cases) {
    Bytes out;
    try {
      InflateSaveBody(c.block, out);
      // Reached only when the damaged block was accepted. An exception of another type is not
      // caught here, and gtest reports it as a failure.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const DataFileError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace corvane
