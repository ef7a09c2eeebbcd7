#pragma once

#include <QLoggingCategory>

// Debug traces go to the debugger output under one category, off by default
// (enable with QT_LOGGING_RULES="varvelith.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcVarvelith)

#define VLT_TRACE() qCDebug(lcVarvelith)
