#pragma once

// The one gate through which orientation values enter a document: typed, pasted, imported or read
// from a file. Values that a later computation could not handle (non-finite, or beyond
// TLinear::CMaxInputAngle) are refused before anything changes.

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"

#include <cstdint>
#include <string>

// An orientation value the program does not take in; the message names the value in the user's
// number notation.
class EInvalidOrientation : public Exception
{
public:
    using Exception::Exception;
};

// What should stand where a file holds an orientation that is not IsAcceptableInput.
std::string AcceptableOrientationExpected();

// Raises EInvalidOrientation for the first value that is not IsAcceptableInput.
void RequireAcceptableInput(const TLinear& ALinear);
void RequireAcceptableInput(const TLinearList& AList);
// The same for a value read from the line ALine (from 1) of the file AFileName, which the message
// names.
void RequireAcceptableInput(const TLinear& ALinear, const std::string& AFileName, std::int64_t ALine);

// For a list that holds only what its quantities take (azimuth qkAzimuth, dip qkDip): raises
// EInvalidOrientation with the rule the value breaks, naming the file and line where given.
void RequireHeldOrientation(const TLinear& ALinear);
void RequireHeldOrientation(const TLinear& ALinear, const std::string& AFileName, std::int64_t ALine);
