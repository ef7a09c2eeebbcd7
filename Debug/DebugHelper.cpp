/*
 * Passes trace text unquoted to a Qt logging category and tells callers whether its debug level is
 * on.
 */
#include "DebugHelper.h"

#include <QLoggingCategory>

namespace
{
Q_LOGGING_CATEGORY(lcVltDebug, "vlt.debug", QtWarningMsg)
} // namespace

bool DebugHelper::Enabled()
{
    return lcVltDebug().isDebugEnabled();
}

void DebugHelper::Send(const std::string& AText)
{
    qCDebug(lcVltDebug).noquote() << QString::fromStdString(AText);
}
