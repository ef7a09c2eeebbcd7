/*
 * Holds the definition of the logging category that VLT_TRACE writes to.
 */
#include "DebugTrace.h"

Q_LOGGING_CATEGORY(lcVarvelith, "varvelith", QtWarningMsg)
