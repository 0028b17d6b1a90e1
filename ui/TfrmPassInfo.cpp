/*
 * Configures BaseNameEditor for pass records with an object name, title, field label and a true
 * flag, adding no behaviour itself.
 */
#include "ui/TfrmPassInfo.h"

namespace corvane {

TfrmPassInfo::TfrmPassInfo(std::span<TLq7S_PassInfo> records, const CodePages& cp, Prompt& prompt,
                           EditorContext context, QWidget* parent)
    : BaseNameEditor("frmPassInfo", QStringLiteral("关隘"), QStringLiteral("关隘名："), records, cp, prompt,
                     std::move(context), true, parent) {}

}  // namespace corvane
