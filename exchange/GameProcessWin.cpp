// The game on Windows: the Toolhelp functions are looked up in kernel32 once
// (the operations fail when they are missing), the process list gives the
// game's id, the first entry of its module list is its main module.

#include <windows.h>
#include <tlhelp32.h>

#include <cctype>
#include <string>

#include "exchange/GameProcess.h"

namespace corvane {

namespace {

using CreateSnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
using ProcessWalkFn = BOOL(WINAPI*)(HANDLE, LPPROCESSENTRY32W);
using ModuleWalkFn = BOOL(WINAPI*)(HANDLE, LPMODULEENTRY32W);

// The pointers stay null until looked up, so complete() must hold before a walk calls them.
struct Toolhelp {
  CreateSnapshotFn create = nullptr;
  ProcessWalkFn processFirst = nullptr, processNext = nullptr;
  ModuleWalkFn moduleFirst = nullptr, moduleNext = nullptr;
  [[nodiscard]] bool complete() const {
    return create && processFirst && processNext && moduleFirst && moduleNext;
  }
};

const Toolhelp& Functions() {
  // Filled on the first call, thread-safely, and then kept: a lookup that failed is not tried
  // again.
  static const Toolhelp t = [] {
    Toolhelp f;
    // GetModuleHandleW adds no reference, so there is nothing to free. The W names match the wide
    // entry structures in the function types.
    if (HMODULE k = GetModuleHandleW(L"kernel32.dll")) {
      f.create = reinterpret_cast<CreateSnapshotFn>(GetProcAddress(k, "CreateToolhelp32Snapshot"));
      f.processFirst = reinterpret_cast<ProcessWalkFn>(GetProcAddress(k, "Process32FirstW"));
      f.processNext = reinterpret_cast<ProcessWalkFn>(GetProcAddress(k, "Process32NextW"));
      f.moduleFirst = reinterpret_cast<ModuleWalkFn>(GetProcAddress(k, "Module32FirstW"));
      f.moduleNext = reinterpret_cast<ModuleWalkFn>(GetProcAddress(k, "Module32NextW"));
    }
    return f;
  }();
  return t;
}

std::wstring UpperW(std::wstring s) {
  CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

std::wstring Widen(std::string_view s) {
  // MultiByteToWideChar fails on a length of 0, hence the early return. The first call below only
  // counts, the second fills. With an explicit length no terminator is counted, so tev07pk.exe
  // gives 11 characters and can equal a name from the process list.
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// The error of a failed read or write. A game that has ended while its handle
// was open fails with "access denied" or "partial copy" (Wine, Windows): say
// that it has ended, as opening an ended process does.
int AccessError(HANDLE process) {
  // Read first, because the wait may replace the thread's last error.
  const DWORD error = GetLastError();
  // A process handle is signalled once the process ends, and a timeout of 0 asks without waiting.
  // The code returned is the one GameAccessMessage words as an ended game.
  if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return ERROR_INVALID_PARAMETER;
  return static_cast<int>(error);
}

}  // namespace

// Takes two snapshots in turn: the processes, to get the id, then that process's modules, to get
// the base. Both results are cleared first so that a failed search leaves no old values.
std::uint64_t FindGameProcess(TProcessInfo& info, std::string_view exeName, std::string_view moduleName) {
  info.PID = 0;
  info.MBaseAddr = 0;
  const Toolhelp& f = Functions();
  if (!f.complete()) throw GameProcessError("系统缺少进程快照函数（Toolhelp），无法查找游戏进程。");

  HANDLE snap = f.create(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE)
    throw GameProcessError(GameAccessMessage(0, static_cast<int>(GetLastError()), "列出进程以查找"));
  const std::wstring wantedExe = UpperW(Widen(exeName));
  PROCESSENTRY32W pe{};
  // The walk fails unless dwSize is set beforehand.
  pe.dwSize = sizeof(pe);
  for (BOOL ok = f.processFirst(snap, &pe); ok; ok = f.processNext(snap, &pe)) {
    if (UpperW(pe.szExeFile) == wantedExe) {
      info.PID = pe.th32ProcessID;
      break;
    }
  }
  CloseHandle(snap);
  if (info.PID == 0) return 0;

  snap = f.create(TH32CS_SNAPMODULE, info.PID);
  // PID is already set here, so a caller can tell a game whose module was not found from no game
  // at all.
  if (snap == INVALID_HANDLE_VALUE) return 0;
  MODULEENTRY32W me{};
  me.dwSize = sizeof(me);
  // Just the first module is compared, so the name of a later one gives 0.
  if (f.moduleFirst(snap, &me) && UpperW(me.szModule) == UpperW(Widen(moduleName)))
    info.MBaseAddr = reinterpret_cast<std::uintptr_t>(me.modBaseAddr);
  CloseHandle(snap);
  return info.MBaseAddr;
}

std::string GameAccessMessage(std::uint32_t pid, int error, std::string_view action) {
  std::string head = std::string(action) + "游戏进程（PID " + std::to_string(pid) + "）的内存失败：";
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return head + "拒绝访问。请以与游戏相同（或管理员）权限运行本程序。";
    case ERROR_INVALID_PARAMETER:
      return head + "游戏进程已退出。";
    case ERROR_PARTIAL_COPY:
    case ERROR_NOACCESS:
      return head + "该地址在游戏进程中不可访问（游戏版本不符？）。";
    default:
      return head + "系统错误 " + std::to_string(error) + "。";
  }
}

GameMemory::GameMemory(std::uint32_t pid) : pid_(pid) {
  // When the constructor throws, the destructor does not run, but then there is no handle to
  // close. An id that no longer exists fails with ERROR_INVALID_PARAMETER, which becomes the
  // ended-game text.
  handle_ = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
  if (!handle_) throw GameProcessError(GameAccessMessage(pid, static_cast<int>(GetLastError()), "打开"));
}

GameMemory::~GameMemory() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

void GameMemory::Read(std::uint64_t address, std::span<std::uint8_t> out) {
  SIZE_T n = 0;
  // A short count is an error even when the call reports success.
  if (!ReadProcessMemory(static_cast<HANDLE>(handle_), reinterpret_cast<LPCVOID>(static_cast<std::uintptr_t>(address)),
                         out.data(), out.size(), &n) ||
      n != out.size())
    throw GameProcessError(GameAccessMessage(pid_, AccessError(static_cast<HANDLE>(handle_)), "读取"));
}

void GameMemory::Write(std::uint64_t address, std::span<const std::uint8_t> data) {
  SIZE_T n = 0;
  // Nothing is undone on failure: bytes already written stay in the game's memory.
  if (!WriteProcessMemory(static_cast<HANDLE>(handle_), reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(address)),
                          data.data(), data.size(), &n) ||
      n != data.size())
    throw GameProcessError(GameAccessMessage(pid_, AccessError(static_cast<HANDLE>(handle_)), "写入"));
}

}  // namespace corvane
