#include "ui/TfrmPortInfo.h"

namespace corvane {

TfrmPortInfo::TfrmPortInfo(std::span<TLq7S_PortInfo> records, const CodePages& cp, EditorContext context,
                           QWidget* parent)
    : BaseNameEditor("frmPortInfo", QStringLiteral("港口"), QStringLiteral("港口名："), records, cp, std::move(context),
                     false, parent) {}

}  // namespace corvane
