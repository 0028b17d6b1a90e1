#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace corvane {

bool InstallQtTranslations(QCoreApplication& app) {
  // The program speaks simplified Chinese whatever the system's language, so
  // Qt's texts follow the program, not the locale.
  const QLocale language(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
  auto* translator = new QTranslator(&app);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(language, QStringLiteral("qt"), QStringLiteral("_"), folder) &&
      !translator->load(language, QStringLiteral("qt"), QStringLiteral("_"), QCoreApplication::applicationDirPath() +
                                                                                  QStringLiteral("/translations"))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace corvane
