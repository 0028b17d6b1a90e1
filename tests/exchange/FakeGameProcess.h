#pragma once
// Starting the stand-in game (fake_game/FakeGame.cpp) as a child of the test,
// which the kernel lets the test read and write. Tests that look for the game
// by a name of their own keep clear of each other; tests that need the real
// name hold RealNameLock, so parallel test runs never find each other's game.

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
extern char** environ;
#endif

namespace corvane::test {

/// A copy of the stand-in game under `name` in `dir`.
inline std::filesystem::path FakeGameCopy(const std::filesystem::path& dir, const std::string& name) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path to = dir / name;
  std::filesystem::copy_file(CORVANE_FAKE_GAME, to, std::filesystem::copy_options::overwrite_existing);
  return to;
}

/// A game name no other test uses: "tev07pk-<pid>-<n>.exe".
inline std::string UniqueGameName() {
  static std::atomic<int> n{0};
#ifdef _WIN32
  const unsigned long pid = GetCurrentProcessId();
#else
  const long pid = ::getpid();
#endif
  return "tev07pk-" + std::to_string(pid) + "-" + std::to_string(n++) + ".exe";
}

#ifdef _WIN32
class FakeGameProcess {
 public:
  /// Starts `program` and waits until it is ready. The process is known by
  /// the name of its file on Windows; `argv0` only becomes the command line.
  explicit FakeGameProcess(const std::filesystem::path& program, std::string argv0 = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &toGame_, &inherit, 0) || !CreatePipe(&fromGame_, &childOut, &inherit, 0))
      throw std::runtime_error("pipe");
    SetHandleInformation(toGame_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromGame_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = childIn;
    si.hStdOutput = childOut;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring cmd = L"\"" + (argv0.empty() ? program.wstring() : std::filesystem::path(argv0).wstring()) + L"\"";
    PROCESS_INFORMATION pi{};
    const BOOL ok = CreateProcessW(program.wstring().c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &si, &pi);
    CloseHandle(childIn);
    CloseHandle(childOut);
    if (!ok) throw std::runtime_error("cannot start the stand-in game");
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
    const std::string ready = Line();
    if (ready.rfind("ready ", 0) != 0) throw std::runtime_error("stand-in game not ready: " + ready);
    base_ = std::stoull(ready.substr(6), nullptr, 16);
  }
  ~FakeGameProcess() { Stop(); }
  FakeGameProcess(const FakeGameProcess&) = delete;
  FakeGameProcess& operator=(const FakeGameProcess&) = delete;

  [[nodiscard]] std::uint32_t pid() const { return pid_; }
  [[nodiscard]] std::uint64_t base() const { return base_; }

  /// The game's 80000-byte general block, as the game itself sees it.
  std::vector<std::uint8_t> Dump(const std::filesystem::path& file) {
    Command("dump " + file.string());
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  /// Removes the general block from the game's memory.
  void Unmap() { Command("unmap"); }

  /// Ends the game (end of its input) and waits for it.
  void Stop() {
    if (toGame_) CloseHandle(toGame_);
    toGame_ = nullptr;
    if (process_) {
      WaitForSingleObject(process_, INFINITE);
      CloseHandle(process_);
    }
    process_ = nullptr;
    if (fromGame_) CloseHandle(fromGame_);
    fromGame_ = nullptr;
  }

 private:
  std::string Line() {
    std::string s;
    char c = 0;
    DWORD n = 0;
    while (fromGame_ && ReadFile(fromGame_, &c, 1, &n, nullptr) && n == 1 && c != '\n') s += c;
    while (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
  }
  void Command(const std::string& cmd) {
    const std::string line = cmd + "\n";
    DWORD n = 0;
    if (!WriteFile(toGame_, line.data(), static_cast<DWORD>(line.size()), &n, nullptr) || Line() != "ok")
      throw std::runtime_error("stand-in game did not answer " + cmd);
  }

  HANDLE process_ = nullptr;
  std::uint32_t pid_ = 0;
  std::uint64_t base_ = 0;
  HANDLE toGame_ = nullptr;
  HANDLE fromGame_ = nullptr;
};

/// Held while a test looks for the game by its real name.
class RealNameLock {
 public:
  RealNameLock() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\corvane-fake-game")) {
    if (mutex_) WaitForSingleObject(mutex_, INFINITE);
  }
  ~RealNameLock() {
    if (mutex_) {
      ReleaseMutex(mutex_);
      CloseHandle(mutex_);
    }
  }
  RealNameLock(const RealNameLock&) = delete;
  RealNameLock& operator=(const RealNameLock&) = delete;

 private:
  HANDLE mutex_;
};
#else

class FakeGameProcess {
 public:
  /// Starts `program` with argv[0] `argv0` and waits until it is ready.
  explicit FakeGameProcess(const std::filesystem::path& program, std::string argv0 = {}) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const std::string path = program.string();
    if (argv0.empty()) argv0 = path;
    char* argv[] = {argv0.data(), nullptr};
    const int rc = ::posix_spawn(&pid_, path.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start the stand-in game");
    toGame_ = ::fdopen(in[1], "w");
    fromGame_ = ::fdopen(out[0], "r");
    const std::string ready = Line();
    if (ready.rfind("ready ", 0) != 0) throw std::runtime_error("stand-in game not ready: " + ready);
    base_ = std::stoull(ready.substr(6), nullptr, 16);
  }
  ~FakeGameProcess() { Stop(); }
  FakeGameProcess(const FakeGameProcess&) = delete;
  FakeGameProcess& operator=(const FakeGameProcess&) = delete;

  [[nodiscard]] std::uint32_t pid() const { return static_cast<std::uint32_t>(pid_); }
  [[nodiscard]] std::uint64_t base() const { return base_; }

  /// The game's 80000-byte general block, as the game itself sees it.
  std::vector<std::uint8_t> Dump(const std::filesystem::path& file) {
    Command("dump " + file.string());
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  /// Removes the general block from the game's memory.
  void Unmap() { Command("unmap"); }

  /// Ends the game (end of its input) and waits for it.
  void Stop() {
    if (toGame_) ::fclose(toGame_);
    toGame_ = nullptr;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    if (fromGame_) ::fclose(fromGame_);
    fromGame_ = nullptr;
  }

 private:
  std::string Line() {
    char buf[256] = {};
    if (!fromGame_ || !std::fgets(buf, sizeof(buf), fromGame_)) return {};
    std::string s(buf);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  void Command(const std::string& cmd) {
    std::fputs((cmd + "\n").c_str(), toGame_);
    std::fflush(toGame_);
    if (Line() != "ok") throw std::runtime_error("stand-in game did not answer " + cmd);
  }

  pid_t pid_ = -1;
  std::uint64_t base_ = 0;
  std::FILE* toGame_ = nullptr;
  std::FILE* fromGame_ = nullptr;
};

/// Held while a test looks for the game by its real name.
class RealNameLock {
 public:
  RealNameLock() {
    fd_ = ::open((std::filesystem::temp_directory_path() / "corvane-fake-game.lock").c_str(), O_CREAT | O_RDWR,
                 0666);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~RealNameLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  RealNameLock(const RealNameLock&) = delete;
  RealNameLock& operator=(const RealNameLock&) = delete;

 private:
  int fd_ = -1;
};

#endif  // _WIN32

}  // namespace corvane::test
