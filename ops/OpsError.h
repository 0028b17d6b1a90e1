#pragma once
// A scenario-wide operation refused before it changed anything: an ID outside
// the tables of the open file, a merge target without a ruler. The message is
// the one the user sees.

#include <stdexcept>

namespace corvane {

class OpsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace corvane
