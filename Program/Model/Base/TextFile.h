#pragma once

// Reading text files the way every importer of this program needs them: whatever the line ends
// (CR LF, LF or a lone CR) and whatever the encoding (UTF-8, or an old Windows-1252 file from
// the field computer), the readers see UTF-8 lines.

#include "Mathematik/Exceptions.h"

#include <string>
#include <string_view>
#include <vector>

// A text file that cannot be opened or read.
class EFOpenError : public Exception
{
public:
    using Exception::Exception;
};

// The bytes as UTF-8: valid UTF-8 sequences pass unchanged, every byte that does not start or
// belong to one is read as Windows-1252. A leading UTF-8 byte-order mark is dropped.
std::string DecodeText(std::string_view ABytes);

// Lines ended by CR LF, LF or a lone CR, without their line ends. A final line end starts no
// further line; the empty text has no lines.
std::vector<std::string> SplitLines(std::string_view AText);

// DecodeText, then SplitLines.
std::vector<std::string> TextToLines(std::string_view ABytes);

// The file's lines (TextToLines of its bytes); a file that cannot be read, or is no regular
// file, raises EFOpenError with ReadDocumentFile's message.
std::vector<std::string> LoadTextLines(const std::string& AFileName);
