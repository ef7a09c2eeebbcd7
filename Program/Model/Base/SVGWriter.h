#pragma once

// The pieces every SVG text of the program is built from. SVG is assembled by appending to one
// string; texts and attribute values pass through the escaping here, so that a label or a name
// typed by the user can never break the document.

#include "Mathematik/Types2D.h"

#include <string>
#include <string_view>

// Appends the text with &, <, >, " and ' written as entities. Control characters that XML 1.0
// does not allow (all below 0x20 except tab, line feed and carriage return) are left out.
void AppendXMLEscaped(std::string& AOut, std::string_view AText);
std::string XMLEscaped(std::string_view AText);

// Appends the decimal form of an integer (a minus sign for negative values).
void AppendInteger(std::string& AOut, long long AValue);
// Appends a pixel as "x,y", the form of point lists and path coordinates.
void AppendPoint(std::string& AOut, TPoint APoint);

// Appends ` name="value"`, the value escaped or written as a decimal integer.
void AppendAttribute(std::string& AOut, const char* AName, long long AValue);
void AppendAttribute(std::string& AOut, const char* AName, std::string_view AValue);
