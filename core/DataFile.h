#pragma once
// Loading and saving the game's data files. A file carries no directory: every
// section lies at a position fixed by the file kind. Bytes outside the known
// sections are kept in the byte image (SecStream) and written back unchanged.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/DataModel.h"
#include "core/FileKinds.h"
#include "core/GameText.h"

namespace corvane {

/// The data mode a file kind loads into, or nullopt for an unknown kind.
[[nodiscard]] std::optional<std::int32_t> ModeOfKind(std::uint32_t headFile);

/// Marker, magic text (ASCII letters compared case-insensitively, ended by the
/// first NUL of its 12 bytes) and a known kind.
[[nodiscard]] bool CheckLq7FileHead(const TLq7FileHead& head);

/// A data file read and checked: its header, its kind and its byte image (the
/// file itself, or for a compressed save its prefix followed by the inflated
/// body), long enough for every section the kind holds.
struct DataImage {
  TLq7FileHead head{};        ///< as in the file (a compressed save keeps zpTag 1 here)
  const DataFileKind* kind = nullptr;
  bool compressed = false;    ///< a save whose body was one zlib block
  TLq7Zp zp{};                ///< that block's descriptor
  Bytes image;
  FileStamp stamp;            ///< what was read; empty for bytes from memory
};

/// The one way in for a data file. nullopt when the file is not a data file
/// (too short for a header, wrong marker, magic text or kind). Throws
/// DataFileError, naming the file, when it cannot be read, is no regular file,
/// is too large, when a save's compressed body is damaged, or when the image
/// ends inside a section its kind holds (its size and the size needed named).
[[nodiscard]] std::optional<DataImage> OpenDataImage(const std::filesystem::path& file);
/// The same checks on a file's bytes already in memory; `file` names it in messages.
[[nodiscard]] std::optional<DataImage> DataImageOfBytes(Bytes fileBytes, const std::filesystem::path& file = {});

/// Loads `file` into `model`. False when the file is not a recognised data file
/// (too short for a header, wrong marker, magic text or kind). Throws
/// DataFileError when it cannot be read, a save's compressed body is damaged
/// or the file ends inside one of its sections.
/// Either way the model is left exactly as it was; on true the header, the
/// global record (scenario and save), the kind's arrays, SecStream and SecMode
/// describe the new file. CurFileName is the caller's.
[[nodiscard]] bool ReadLq7Data(DataModel& model, const std::filesystem::path& file);

/// ReadLq7Data on a file's bytes already in memory, with the same results.
[[nodiscard]] bool ReadLq7Bytes(DataModel& model, Bytes fileBytes);

/// Writes the header and the kind's sections into SecStream (growing it when
/// it is shorter). False, and nothing changed, for a kind that is not saved.
[[nodiscard]] bool WriteLq7Image(DataModel& model);

/// The same into `image` (a copy of SecStream, say), the model untouched.
[[nodiscard]] bool WriteLq7ImageTo(const DataModel& model, Bytes& image);

/// Writes the model into SecStream and SecStream to `file` (safely, through a
/// temporary file). Dispatches on the header's kind; false, and nothing
/// written, for a kind it does not save (the old scenario kind 2 among them).
/// Throws DataFileError when the file cannot be written, and FileChangedError,
/// writing nothing, when `file` is the file the model was read from and
/// another program changed it since (unless `overwriteChanges`). On success
/// SecFileStamp describes the written file.
[[nodiscard]] bool WriteLq7Data(DataModel& model, const std::filesystem::path& file, bool overwriteChanges = false);

/// After an import has replaced SecStream: reads the header and the imported
/// sections back from it. True for kinds 22, 24 and 26.
[[nodiscard]] bool ReloadLq7Data(DataModel& model);

/// Reads only the general and item names of a scenario or save into the two
/// lists (1000 and 100 entries). False, lists unchanged, for other kinds.
[[nodiscard]] bool ReadLq7Names(const std::filesystem::path& file, std::vector<std::string>& genNames,
                                std::vector<std::string>& itemNames, const CodePages& cp);

/// The city, pass and port tables of a global scenario, as raw entries.
struct ScenarioNameBuffers {
  std::array<TLq7S_CityInfo, 42> cities{};
  std::array<TLq7S_PassInfo, 10> passes{};
  std::array<TLq7S_PortInfo, 35> ports{};
};

/// Reads the base-name tables of a global scenario file. False for other kinds.
[[nodiscard]] bool ReadScenarioNames(const std::filesystem::path& file, ScenarioNameBuffers& out);


}  // namespace corvane
