// A stand-in for the running game in tests: started under the game's name, it
// finds its own load address (/proc/self/maps; on Windows its module handle),
// maps memory at the game's offsets from it, fills the general block and the scenario name with known
// values, prints "ready" and serves commands from stdin:
//   dump FILE   writes the 80000-byte general block to FILE, answers "ok"
//   unmap       removes the general block (a game that changed under us)
// It exits at the end of its input.
//
// Record k (general 800 + k): surname 甲 (BIG5 A5 D2), given name k in
// decimal, PowID k % 47, TheCity k % 42, LocalCity (k + 1) % 42, status k % 4
// except 197 (4), 198 (8) and 199 (4294967295), loyalty 50, abilities 60 + k %
// 40 down to 56 + k % 40. Scenario name "TESTSCEN".

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr std::uint64_t kGeneralsOffset = 115719188;
constexpr std::uint64_t kNameOffset = 151063020;
constexpr std::size_t kRecord = 400;
constexpr std::size_t kBlock = 200 * kRecord;

#ifdef _WIN32
std::uint64_t OwnBase() { return reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)); }

// Allocations start on the allocation granularity (64 KiB).
std::uint64_t Granularity() {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  return si.dwAllocationGranularity;
}

std::uint8_t* MapAt(std::uint64_t address, std::size_t bytes) {
  const std::uint64_t start = address / Granularity() * Granularity();
  void* p = VirtualAlloc(reinterpret_cast<void*>(start), static_cast<SIZE_T>(address + bytes - start),
                         MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (reinterpret_cast<std::uint64_t>(p) != start) return nullptr;
  return static_cast<std::uint8_t*>(p) + (address - start);
}

void Unmap(std::uint64_t address) {
  VirtualFree(reinterpret_cast<void*>(address / Granularity() * Granularity()), 0, MEM_RELEASE);
}
#else
std::uint64_t OwnBase() {
  char exe[PATH_MAX] = {};
  if (::readlink("/proc/self/exe", exe, sizeof(exe) - 1) <= 0) return 0;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const auto slash = line.find('/');
    if (slash != std::string::npos && line.substr(slash) == exe) return std::stoull(line, nullptr, 16);
  }
  return 0;
}

std::uint8_t* MapAt(std::uint64_t address, std::size_t bytes) {
  const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t start = address / page * page;
  const std::size_t length = static_cast<std::size_t>((address + bytes - start + page - 1) / page * page);
  void* p = ::mmap(reinterpret_cast<void*>(start), length, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (p == MAP_FAILED || reinterpret_cast<std::uint64_t>(p) != start) return nullptr;
  return static_cast<std::uint8_t*>(p) + (address - start);
}

void Unmap(std::uint64_t address) {
  const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t start = address / page * page;
  ::munmap(reinterpret_cast<void*>(start), kBlock + page);
}
#endif

void Put32(std::uint8_t* at, std::uint32_t v) { std::memcpy(at, &v, 4); }

void Fill(std::uint8_t* block) {
  for (std::size_t k = 0; k < 200; ++k) {
    std::uint8_t* r = block + k * kRecord;
    r[4] = 0xA5;
    r[5] = 0xD2;
    const std::string name = std::to_string(k);
    std::memcpy(r + 9, name.data(), name.size());
    Put32(r + 148, static_cast<std::uint32_t>(k % 47));
    Put32(r + 152, static_cast<std::uint32_t>(k % 42));
    Put32(r + 156, static_cast<std::uint32_t>((k + 1) % 42));
    std::uint32_t status = static_cast<std::uint32_t>(k % 4);
    if (k == 197) status = 4;
    if (k == 198) status = 8;
    if (k == 199) status = 0xFFFFFFFF;
    Put32(r + 160, status);
    r[172] = 50;
    for (int a = 0; a < 5; ++a) r[200 + a] = static_cast<std::uint8_t>(60 - a + k % 40);
  }
}

}  // namespace

int main() {
  const std::uint64_t base = OwnBase();
  std::uint8_t* block = base ? MapAt(base + kGeneralsOffset, kBlock) : nullptr;
  std::uint8_t* name = base ? MapAt(base + kNameOffset, 16) : nullptr;
  if (!block || !name) {
    std::cout << "failed" << std::endl;
    return 1;
  }
  Fill(block);
  std::memcpy(name, "TESTSCEN", 8);
  std::cout << "ready " << std::hex << base << std::endl;
  std::string cmd;
  while (std::cin >> cmd) {
    if (cmd == "dump") {
      // The rest of the line: a Windows temporary folder may hold spaces.
      std::string file;
      std::getline(std::cin >> std::ws, file);
      if (!file.empty() && file.back() == '\r') file.pop_back();
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(block), kBlock);
      std::cout << "ok" << std::endl;
    } else if (cmd == "unmap") {
      Unmap(base + kGeneralsOffset);
      std::cout << "ok" << std::endl;
    }
  }
  return 0;
}
