#pragma once

// The one gate through which orientation values enter a document: typed, pasted, imported or read
// from a file. Values that a later computation could not handle (non-finite, or beyond
// TLinear::CMaxInputAngle) are refused before anything changes.

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"

// An orientation value the program does not take in; the message names the value in the user's
// number notation.
class EInvalidOrientation : public Exception
{
public:
    using Exception::Exception;
};

// Raises EInvalidOrientation for the first value that is not IsAcceptableInput.
void RequireAcceptableInput(const TLinear& ALinear);
void RequireAcceptableInput(const TLinearList& AList);
