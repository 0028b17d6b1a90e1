/*
 * Configures BaseNameEditor for port records with their own object name, title and field label,
 * and passes false as the flag.
 */
#include "ui/TfrmPortInfo.h"

namespace corvane {

TfrmPortInfo::TfrmPortInfo(std::span<TLq7S_PortInfo> records, const CodePages& cp, Prompt& prompt,
                           EditorContext context, QWidget* parent)
    : BaseNameEditor("frmPortInfo", QStringLiteral("港口"), QStringLiteral("港口名："), records, cp, prompt,
                     std::move(context), false, parent) {}

}  // namespace corvane
