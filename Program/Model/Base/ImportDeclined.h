#pragma once

// The user declined an import after learning which of its lines cannot be read: nothing was
// changed, and nothing more is to be said.

#include "Mathematik/Exceptions.h"

class EImportDeclined : public Exception
{
public:
    using Exception::Exception;
};
