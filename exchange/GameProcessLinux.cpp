// The game under Wine: its process carries the executable's name in comm and
// in argv[0] (a Windows path), and the PE image is mapped from the .exe file,
// so /proc/PID/maps names it. Memory is reached with process_vm_readv and
// process_vm_writev, which the kernel allows to the same user unless the
// Yama ptrace restrictions say otherwise.

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/ErrorText.h"
#include "core/FileIo.h"
#include "exchange/GameProcess.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// The last part of a Unix or Windows path.
std::string_view BaseName(std::string_view path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// A process may end while it is looked at: its files then read as empty.
std::string ReadSmallFile(const fs::path& file) {
  try {
    const Bytes b = ReadFileBytes(file, 64 * 1024);
    return std::string(b.begin(), b.end());
  } catch (const DataFileError&) {
    return {};
  }
}

// The names a process shows: comm, the name of its executable, argv[0].
bool ProcessHasName(std::uint32_t pid, const std::string& wanted) {
  const fs::path dir = fs::path("/proc") / std::to_string(pid);
  std::string comm = ReadSmallFile(dir / "comm");
  while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0')) comm.pop_back();
  if (Upper(comm) == wanted) return true;
  std::error_code ec;
  const fs::path exe = fs::read_symlink(dir / "exe", ec);
  if (!ec && Upper(BaseName(exe.string())) == wanted) return true;
  const std::string cmdline = ReadSmallFile(dir / "cmdline");
  const std::string argv0 = cmdline.substr(0, cmdline.find('\0'));
  return !argv0.empty() && Upper(BaseName(argv0)) == wanted;
}

std::uint64_t ModuleBase(std::uint32_t pid, const std::string& wanted) {
  std::ifstream maps(fs::path("/proc") / std::to_string(pid) / "maps");
  std::string line;
  while (std::getline(maps, line)) {
    // start-end perms offset dev inode pathname
    std::istringstream fields(line);
    std::string range, perms, offset, dev, inode, path;
    fields >> range >> perms >> offset >> dev >> inode;
    std::getline(fields, path);
    path.erase(0, path.find_first_not_of(' '));
    if (path.empty() || Upper(BaseName(path)) != wanted) continue;
    return std::stoull(range.substr(0, range.find('-')), nullptr, 16);
  }
  return 0;
}

}  // namespace

std::uint64_t FindGameProcess(TProcessInfo& info, std::string_view exeName, std::string_view moduleName) {
  info.PID = 0;
  info.MBaseAddr = 0;
  std::vector<std::uint32_t> pids;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    pids.push_back(static_cast<std::uint32_t>(std::stoul(name)));
  }
  if (ec) throw GameProcessError("无法读取进程列表（/proc）：" + ErrorCodeText(ec));
  std::sort(pids.begin(), pids.end());
  const std::string wantedExe = Upper(exeName);
  const auto self = static_cast<std::uint32_t>(getpid());
  for (std::uint32_t pid : pids) {
    if (pid == self || !ProcessHasName(pid, wantedExe)) continue;
    info.PID = pid;
    break;
  }
  if (info.PID == 0) return 0;
  info.MBaseAddr = ModuleBase(info.PID, Upper(moduleName));
  return info.MBaseAddr;
}

std::string GameAccessMessage(std::uint32_t pid, int error, std::string_view action) {
  std::string head = std::string(action) + "游戏进程（PID " + std::to_string(pid) + "）的内存失败：";
  switch (error) {
    case EPERM:
    case EACCES:
      return head +
             "权限不足。请以运行游戏的同一用户运行本程序；若系统限制了进程调试"
             "（kernel.yama.ptrace_scope 大于 0），可执行 sudo sysctl kernel.yama.ptrace_scope=0 后重试。";
    case ESRCH:
      return head + "游戏进程已退出。";
    case EFAULT:
      return head + "该地址在游戏进程中不可访问（游戏版本不符？）。";
    default:
      return head + ErrnoText(error);
  }
}

GameMemory::GameMemory(std::uint32_t pid) : pid_(pid) {
  if (pid == 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
    throw GameProcessError(GameAccessMessage(pid, ESRCH, "打开"));
}

GameMemory::~GameMemory() = default;

void GameMemory::Read(std::uint64_t address, std::span<std::uint8_t> out) {
  iovec local{out.data(), out.size()};
  iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), out.size()};
  const ssize_t n = ::process_vm_readv(static_cast<pid_t>(pid_), &local, 1, &remote, 1, 0);
  if (n < 0) throw GameProcessError(GameAccessMessage(pid_, errno, "读取"));
  if (static_cast<std::size_t>(n) != out.size())
    throw GameProcessError(GameAccessMessage(pid_, EFAULT, "读取"));
}

void GameMemory::Write(std::uint64_t address, std::span<const std::uint8_t> data) {
  iovec local{const_cast<std::uint8_t*>(data.data()), data.size()};
  iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), data.size()};
  const ssize_t n = ::process_vm_writev(static_cast<pid_t>(pid_), &local, 1, &remote, 1, 0);
  if (n < 0) throw GameProcessError(GameAccessMessage(pid_, errno, "写入"));
  if (static_cast<std::size_t>(n) != data.size())
    throw GameProcessError(GameAccessMessage(pid_, EFAULT, "写入"));
}

}  // namespace corvane
