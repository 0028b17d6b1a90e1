#pragma once
// Qt's own texts (the buttons of message boxes, file dialogs, the context
// menus of edits) in the program's language, simplified Chinese.

class QCoreApplication;

namespace corvane {

/// Installs Qt's simplified-Chinese translations into `app`. Returns false
/// when they are not installed; Qt then shows its texts in English.
[[nodiscard]] bool InstallQtTranslations(QCoreApplication& app);

}  // namespace corvane
