#include "ui/TfrmPassInfo.h"

namespace corvane {

TfrmPassInfo::TfrmPassInfo(std::span<TLq7S_PassInfo> records, const CodePages& cp, EditorContext context,
                           QWidget* parent)
    : BaseNameEditor("frmPassInfo", QStringLiteral("关隘"), QStringLiteral("关隘名："), records, cp, std::move(context),
                     true, parent) {}

}  // namespace corvane
