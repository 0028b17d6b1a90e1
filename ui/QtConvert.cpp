/*
 * Completes a file name that has no extension, using the first filter pair whose leading pattern
 * ends in a plain extension; other names come back unchanged.
 */
#include "ui/QtConvert.h"

#include <QStringList>

namespace corvane {

std::filesystem::path WithFilterExtension(const std::filesystem::path& file, const QString& filter) {
  if (file.has_extension() || !file.has_filename()) return file;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (int i = 1; i < parts.size(); i += 2) {
    const QString pattern = parts[i].section(QLatin1Char(';'), 0, 0).trimmed();
    const qsizetype dot = pattern.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) continue;
    const QString ext = pattern.mid(dot);
    // "*.*" leaves ".*" and is passed over, so "All|*.*|Table|*.tsv" turns "list" into "list.tsv".
    if (ext.size() < 2 || ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?'))) continue;
    std::filesystem::path named = file;
    named += ToPath(ext);
    return named;
  }
  return file;
}

}  // namespace corvane
