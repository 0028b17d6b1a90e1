#pragma once
// Access to the running game: find its process and the load address of its
// main module, and read and write blocks of its memory at fixed offsets from
// that address. One file per platform: GameProcessLinux.cpp (the game runs
// under Wine: procfs, process_vm_readv / process_vm_writev) and
// GameProcessWin.cpp (Toolhelp snapshots, ReadProcessMemory /
// WriteProcessMemory).
//
// Every failure is reported: a process that cannot be opened, read or written
// throws GameProcessError with the cause, never a silent no-op.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

class GameProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The game's executable and main-module name.
inline constexpr std::string_view kGameExeName = "tev07pk.exe";

/// Offsets in the game's memory from the load address of its main module.
inline constexpr std::uint64_t kGameGeneralsOffset = 115719188;  ///< 200 TLq7M_Gen, generals 800..999
inline constexpr std::uint64_t kGameScenarioNameOffset = 151063020;  ///< 16 bytes of game text
inline constexpr std::size_t kGameGeneralCount = 200;
inline constexpr int kGameFirstGeneral = 800;

/// The game process as last located.
struct TProcessInfo {
  std::uint32_t pHandle = 0;  ///< kept for the record's shape; the handle lives in GameMemory
  std::uint32_t PID = 0;      ///< 0 when not found
  std::string PFileName;
  std::string PVersion;
  std::string PName;  ///< executable name to look for
  std::string MName;  ///< module whose load address is wanted
  /// Load address of MName; 0 when not found. 64 bits wide: under Wine the
  /// game is a 32-bit process, but a native process may sit higher.
  std::uint64_t MBaseAddr = 0;
};

/// PID 0, both names "tev07pk.exe", no base, PFileName and PVersion empty.
void InitGameProcess(TProcessInfo& info);

/// Locates the first process (lowest id on Linux, snapshot order on Windows)
/// whose executable name, upper-cased, equals `exeName` upper-cased, and the
/// load address of its module named `moduleName`. Stores PID and MBaseAddr and
/// returns MBaseAddr; 0 means not found (PID stays set when only the module
/// was missing). Throws GameProcessError only when the system's process list
/// itself cannot be read.
[[nodiscard]] std::uint64_t FindGameProcess(TProcessInfo& info, std::string_view exeName, std::string_view moduleName);

/// An open game process. Reads and writes are whole or throw: a partial
/// transfer is an error that names how many bytes went through.
class GameMemory {
 public:
  /// Opens process `pid` for reading and writing. Throws GameProcessError when
  /// it no longer exists or access is denied, with what the user can do.
  explicit GameMemory(std::uint32_t pid);
  ~GameMemory();
  GameMemory(const GameMemory&) = delete;
  GameMemory& operator=(const GameMemory&) = delete;

  void Read(std::uint64_t address, std::span<std::uint8_t> out);
  void Write(std::uint64_t address, std::span<const std::uint8_t> data);

  [[nodiscard]] std::uint32_t pid() const { return pid_; }

 private:
  std::uint32_t pid_;
  void* handle_ = nullptr;  ///< the process handle on Windows; unused on Linux
};

/// The user-facing text of an access failure for `pid` with the system's error
/// number (errno on Linux, GetLastError on Windows) and what was attempted.
[[nodiscard]] std::string GameAccessMessage(std::uint32_t pid, int error, std::string_view action);

}  // namespace corvane
