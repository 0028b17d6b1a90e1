#pragma once
// The new-general assignment: the game's generals 800..999 read from its
// memory or from a configuration file (*.Lq7GenSet), shown as a list, stored
// again, and their force, bases, status and loyalty written back into a
// running game.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/GeneralRecords.h"
#include "core/ListTable.h"
#include "core/NameSources.h"
#include "exchange/GameProcess.h"

namespace corvane {

using MemoryGenerals = std::array<TLq7M_Gen, kGameGeneralCount>;
using GameScenarioName = std::array<std::uint8_t, 16>;

/// Configuration file: 34 header bytes, then the 200 records.
inline constexpr std::size_t kGenSetHeadBytes = 34;
inline constexpr std::size_t kGenSetFileBytes = kGenSetHeadBytes + kGameGeneralCount * sizeof(TLq7M_Gen);
static_assert(kGenSetFileBytes == 80034);

/// The assignment window's data: the memory-general array and the header of
/// the configuration file last read (its byte 10 and the name bytes beyond the
/// name's length are written back as they were).
struct GenSetData {
  MemoryGenerals gens{};
  std::array<std::uint8_t, kGenSetHeadBytes> head{};
};

/// Reads the 200 records and the scenario name of the located game. Throws
/// GameProcessError when the game cannot be read; `gens` and `name` are then
/// unchanged.
void ReadGameGenerals(const TProcessInfo& info, MemoryGenerals& gens, GameScenarioName& name);

/// The scenario name read from the game, decoded up to its first zero byte.
[[nodiscard]] std::string GameScenarioText(const GameScenarioName& name, const CodePages& cp);

/// Reads a configuration file into `data` and its scenario name (system code
/// page) into `scenarioName`. False, with nothing changed, when the magic is
/// wrong or the file is shorter than 80034 bytes. Throws DataFileError when
/// the file cannot be read.
[[nodiscard]] bool ReadGenSetFile(const std::filesystem::path& file, GenSetData& data, std::string& scenarioName,
                                  int systemCodePage);
/// The same from the file's bytes.
[[nodiscard]] bool ReadGenSetBytes(ByteView bytes, GenSetData& data, std::string& scenarioName, int systemCodePage);

/// Writes the configuration file (through the safe file replacement): the
/// magic, byte 10 and the name field (the name in the system code page, cut to
/// 16 bytes in whole characters), six zero bytes, the array.
void WriteGenSetFile(const std::filesystem::path& file, const GenSetData& data, std::string_view scenarioName,
                     int systemCodePage);

/// The options a write takes from the window.
struct GenWriteOptions {
  bool loyal = true;              ///< 默认忠诚度
  std::uint8_t loyalValue = 120;  ///< its value
  bool oldGenerals = true;        ///< 古武将: generals 800..849 too
};

/// 保存到内存: re-reads the game's block and writes PowID, TheCity, LocalCity
/// and b1 (and Loyal, by the loyalty option) of every record whose surname
/// still matches the game's, skipping status 8 and 4294967295 and, without
/// the old-generals option, records 0..49. Returns the number of records
/// written. Throws GameProcessError on a failed read (nothing written) or
/// write (the message says how many records were written before it).
int WriteGameAssignment(GameMemory& game, std::uint64_t base, MemoryGenerals& gens, const GenWriteOptions& opt);

/// 保存忠诚: sets the loyalty of every record the game shows serving (status
/// 0..3), from 800 or 850 upward by the old-generals option, in the game and
/// in the array; no surname check. Returns the number of records written;
/// failures as above.
int WriteGameLoyalty(GameMemory& game, std::uint64_t base, MemoryGenerals& gens, const GenWriteOptions& opt);

/// The list 编号 … 魅力 of the array.
[[nodiscard]] std::vector<ListColumn> GenSetColumns();
[[nodiscard]] ListTable GenSetToLst(const MemoryGenerals& gens, const NameSources& names);

}  // namespace corvane
