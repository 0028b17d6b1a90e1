#pragma once
// Errors that stop a file operation: a file that cannot be opened or written,
// a save whose prefix or compressed block runs past the end of the file, a
// damaged zlib block. Callers at the edge (GUI, CLI) show what() to the user.

#include <stdexcept>
#include <string>

namespace corvane {

class DataFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace corvane
