/*
 * Gives Chinese wordings for errors from the C library, Windows and zlib. Each source has its own
 * table, searched from the top by number or message, and a value without an entry gets a general
 * text that keeps the number or the original message. ErrorCodeText looks at the category of a
 * std::error_code first, since the same number means different things in different categories.
 */
#include "core/ErrorText.h"

#include <array>
#include <cerrno>
#include <utility>

namespace corvane {

namespace {

// A searched table, unlike a switch, still compiles when two errno names share one number on some
// system; the earlier entry then wins.
struct ErrnoWording {
  int err;
  const char* text;
};

// POSIX error numbers. Numbers that only some systems define are listed where
// they exist.
const ErrnoWording kErrnoWordings[] = {
    {EPERM, "不允许的操作"},
    {ENOENT, "文件或文件夹不存在"},
    {ESRCH, "进程不存在"},
    {EINTR, "操作被中断"},
    {EIO, "输入输出错误"},
    {ENXIO, "设备或地址不存在"},
    {E2BIG, "参数过长"},
    {EBADF, "文件描述符无效"},
    {EAGAIN, "资源暂时不可用"},
    {ENOMEM, "内存不足"},
    {EACCES, "权限不足"},
    {EFAULT, "地址无效"},
    {EBUSY, "设备或资源正忙"},
    {EEXIST, "文件已存在"},
    {EXDEV, "不能跨文件系统移动"},
    {ENODEV, "设备不存在"},
    {ENOTDIR, "路径中有一项不是文件夹"},
    {EISDIR, "这是一个文件夹"},
    {EINVAL, "参数无效"},
    {ENFILE, "系统打开的文件过多"},
    {EMFILE, "打开的文件过多"},
#ifdef ETXTBSY
    {ETXTBSY, "文件正在被执行"},
#endif
    {EFBIG, "文件过大"},
    {ENOSPC, "磁盘空间不足"},
    {ESPIPE, "不能在此文件中定位"},
    {EROFS, "文件系统是只读的"},
    {EMLINK, "链接过多"},
    {EPIPE, "管道已断开"},
    {ENAMETOOLONG, "文件名过长"},
    {ENOSYS, "系统不支持此功能"},
    {ENOTEMPTY, "文件夹不是空的"},
#ifdef ELOOP
    {ELOOP, "符号链接层数过多"},
#endif
#ifdef EOVERFLOW
    {EOVERFLOW, "数值超出范围"},
#endif
#ifdef ENOTSUP
    {ENOTSUP, "不支持的操作"},
#endif
#ifdef ETIMEDOUT
    {ETIMEDOUT, "操作超时"},
#endif
#ifdef EDQUOT
    {EDQUOT, "超出磁盘配额"},
#endif
#ifdef ESTALE
    {ESTALE, "网络文件已失效"},
#endif
};

// The table is compiled on every platform because it uses plain numbers and no Windows header.
// Several codes may share a wording, as 80 and 183 do, so a text cannot be turned back into its
// code.
struct WindowsWording {
  unsigned long code;
  const char* text;
};

// Windows error codes (winerror.h), by number so that the table is the same
// on every build.
constexpr WindowsWording kWindowsWordings[] = {
    {1, "不支持的操作"},                    // ERROR_INVALID_FUNCTION
    {2, "文件不存在"},                      // ERROR_FILE_NOT_FOUND
    {3, "路径不存在"},                      // ERROR_PATH_NOT_FOUND
    {4, "打开的文件过多"},                  // ERROR_TOO_MANY_OPEN_FILES
    {5, "拒绝访问"},                        // ERROR_ACCESS_DENIED
    {6, "句柄无效"},                        // ERROR_INVALID_HANDLE
    {8, "内存不足"},                        // ERROR_NOT_ENOUGH_MEMORY
    {14, "内存不足"},                       // ERROR_OUTOFMEMORY
    {15, "驱动器不存在"},                   // ERROR_INVALID_DRIVE
    {17, "不能移动到另一个驱动器"},         // ERROR_NOT_SAME_DEVICE
    {19, "磁盘写保护"},                     // ERROR_WRITE_PROTECT
    {21, "设备未就绪"},                     // ERROR_NOT_READY
    {23, "数据错误（循环冗余检查）"},       // ERROR_CRC
    {32, "文件正被另一个程序使用"},         // ERROR_SHARING_VIOLATION
    {33, "文件的一部分被另一个程序锁定"},   // ERROR_LOCK_VIOLATION
    {39, "磁盘已满"},                       // ERROR_HANDLE_DISK_FULL
    {53, "找不到网络路径"},                 // ERROR_BAD_NETPATH
    {64, "网络名称已不可用"},               // ERROR_NETNAME_DELETED
    {80, "文件已存在"},                     // ERROR_FILE_EXISTS
    {87, "参数错误"},                       // ERROR_INVALID_PARAMETER
    {112, "磁盘空间不足"},                  // ERROR_DISK_FULL
    {123, "文件名、文件夹名或卷标语法不正确"},  // ERROR_INVALID_NAME
    {145, "文件夹不是空的"},                // ERROR_DIR_NOT_EMPTY
    {161, "路径无效"},                      // ERROR_BAD_PATHNAME
    {183, "文件已存在"},                    // ERROR_ALREADY_EXISTS
    {206, "文件名或扩展名太长"},            // ERROR_FILENAME_EXCED_RANGE
    {267, "文件夹名称无效"},                // ERROR_DIRECTORY
    {299, "只完成了部分读取或写入"},        // ERROR_PARTIAL_COPY
    {998, "内存位置访问无效"},              // ERROR_NOACCESS
    {1117, "设备输入输出错误"},             // ERROR_IO_DEVICE
    {1224, "文件已映射到内存，无法写入"},   // ERROR_USER_MAPPED_FILE
    {1392, "文件或文件夹已损坏"},           // ERROR_FILE_CORRUPT
    {1450, "系统资源不足"},                 // ERROR_NO_SYSTEM_RESOURCES
    {1920, "系统无法访问此文件"},           // ERROR_CANT_ACCESS_FILE
    {1921, "符号链接层数过多"},             // ERROR_CANT_RESOLVE_FILENAME
};

// The key is the message, not the return code, because zlib reports many different faults in the
// data under the single code Z_DATA_ERROR. The comparison is by content and exact, including case.
struct ZlibWording {
  std::string_view message;
  const char* text;
};

// zlib's messages (z_stream::msg and zError).
constexpr ZlibWording kZlibWordings[] = {
    {"incorrect header check", "头部校验错误"},
    {"unknown compression method", "未知的压缩方法"},
    {"invalid window size", "窗口大小无效"},
    {"unknown header flags set", "头部有未知的标志"},
    {"header crc mismatch", "头部校验和不符"},
    {"invalid block type", "数据块类型无效"},
    {"invalid stored block lengths", "存储块长度无效"},
    {"too many length or distance symbols", "长度或距离符号过多"},
    {"invalid code lengths set", "代码长度表无效"},
    {"invalid bit length repeat", "位长度重复无效"},
    {"invalid code -- missing end-of-block", "缺少数据块结束码"},
    {"invalid literal/lengths set", "字面值/长度表无效"},
    {"invalid distances set", "距离表无效"},
    {"invalid literal/length code", "字面值/长度码无效"},
    {"invalid distance code", "距离码无效"},
    {"invalid distance too far back", "距离超出已解压的数据"},
    {"incorrect data check", "数据校验（Adler-32）错误"},
    {"incorrect length check", "长度校验错误"},
    {"need dictionary", "需要预设字典"},
    {"stream end", "数据流已结束"},
    {"file error", "文件错误"},
    {"stream error", "数据流错误"},
    {"data error", "数据错误"},
    {"insufficient memory", "内存不足"},
    {"buffer error", "没有解压出任何数据"},
    {"incompatible version", "zlib 版本不兼容"},
};

}  // namespace

std::string ErrnoText(int err) {
  for (const ErrnoWording& w : kErrnoWordings)
    if (w.err == err) return w.text;
  // For a number without an entry, the library's own message is added in brackets after the
  // number; an empty message drops the brackets too.
  const std::string own = std::generic_category().message(err);
  return "系统错误 " + std::to_string(err) + (own.empty() ? std::string() : "（" + own + "）");
}

// systemText is used only when the table has no entry: code 5 gives 拒绝访问 whatever is passed. Code
// 1234 with an empty systemText gives 系统错误 1234. The caller supplies that text, so this function
// needs no call to the system.
std::string WindowsErrorText(unsigned long err, std::string_view systemText) {
  for (const WindowsWording& w : kWindowsWordings)
    if (w.code == err) return w.text;
  return "系统错误 " + std::to_string(err) + (systemText.empty() ? std::string() : "（" + std::string(systemText) + "）");
}

std::string ErrorCodeText(const std::error_code& ec) {
#ifdef _WIN32
  // On Windows the system category carries Windows codes, not errno values, so this test must come
  // before the next one. Otherwise code 5, access denied, would be looked up as EIO and shown as
  // an input/output error.
  if (ec.category() == std::system_category()) return WindowsErrorText(static_cast<unsigned long>(ec.value()), ec.message());
#endif
  // The generic category holds errno values on every platform, and outside Windows the system
  // category does too, so both can share one table.
  if (ec.category() == std::generic_category() || ec.category() == std::system_category()) return ErrnoText(ec.value());
  // Other categories number their errors in their own way, so a lookup would mislead:
  // std::io_errc::stream has the value 1, which the errno table would show as EPERM. Their own
  // message is returned instead.
  return ec.message();
}

// A message is translated only if it equals an entry in full; with extra text around it, it counts
// as unknown.
std::string ZlibErrorText(std::string_view zlibMessage) {
  for (const ZlibWording& w : kZlibWordings)
    if (w.message == zlibMessage) return w.text;
  // The unknown message is kept inside the brackets, so the original wording still reaches the
  // reader.
  return "zlib 错误（" + std::string(zlibMessage) + "）";
}

}  // namespace corvane
