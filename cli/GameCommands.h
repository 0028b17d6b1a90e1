#pragma once
// corvane-cli on the running game and the face file: game-read, faces,
// set-face.

#include <filesystem>
#include <string>
#include <vector>

#include "core/GameText.h"

namespace corvane::cli {

struct GameOptions {
  CodePages cp;
  std::filesystem::path settings;  ///< the settings file, for the base and skill names
  bool codePageGiven = false;
};

/// game-read [--out FILE.Lq7GenSet] [--name EXE]
int GameRead(const GameOptions& o, const std::vector<std::string>& args);
/// faces FACEFILE [--join FILE]
int Faces(const GameOptions& o, const std::vector<std::string>& args);
/// set-face FACEFILE FACE=PIC ...
int SetFace(const std::vector<std::string>& args);

}  // namespace corvane::cli
