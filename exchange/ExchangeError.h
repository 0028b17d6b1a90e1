#pragma once
// Errors of the spreadsheet exchange: a workbook that cannot be read or
// written, an import stopped before it wrote anything. what() is the message
// for the user.

#include <stdexcept>

namespace corvane {

class ExchangeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace corvane
