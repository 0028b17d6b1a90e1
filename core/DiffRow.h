#pragma once
// One row of a comparison of two files of one kind (data files and the game
// executable alike): the table and field by the captions the lists use, the
// record's number and name, and the old and new values as the lists show them.

#include <string>

namespace corvane {

/// One changed field, or one changed run of bytes outside every known field
/// (table 偏移, number the first and last offset of the run).
struct DiffRow {
  std::string table;     ///< 表
  std::string index;     ///< 编号
  std::string name;      ///< 名称
  std::string field;     ///< 字段
  std::string oldValue;  ///< 旧值
  std::string newValue;  ///< 新值
};

}  // namespace corvane
