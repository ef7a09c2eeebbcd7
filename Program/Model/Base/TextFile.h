#pragma once

// Reading text files the way every importer of this program needs them: whatever the line ends
// (CR LF, LF or a lone CR) and whatever the encoding (UTF-8, or an old Windows-1252 file from
// the field computer), the readers see UTF-8 lines.

#include "Mathematik/Exceptions.h"
#include "Mathematik/WorkProgress.h"

#include <string>
#include <string_view>
#include <vector>

// A text file that cannot be opened or read.
class EFOpenError : public Exception
{
public:
    using Exception::Exception;
};

// A text that says it is UTF-16 but is not.
class ETextDecodeError : public Exception
{
public:
    using Exception::Exception;
};

// Appends the code point to the text in UTF-8; a U+FEFF too, where Qt's conversions would take it
// for a byte-order mark and drop it.
void AppendUtf8(std::string& AOut, char32_t ACode);

// The bytes as UTF-8: valid UTF-8 sequences pass unchanged, every byte that does not start or
// belong to one is read as Windows-1252. A leading UTF-8 byte-order mark is dropped.
std::string DecodeText(std::string_view ABytes);

// A whole file's bytes as UTF-8: behind a UTF-16 byte-order mark (little or big endian) the text
// is UTF-16, and a broken one (an odd byte, a lone surrogate) raises ETextDecodeError; any other
// file as DecodeText.
std::string DecodeTextFile(std::string_view ABytes);

// Calls AOnLine with every line of AText, ended by CR LF, LF or a lone CR, without its line end
// and without copying it. A final line end starts no further line; the empty text has no lines.
// Long work reading the text says how far it is, by bytes, and stops on a cancel (ECancelled).
template <class TOnLine> void ForEachLine(std::string_view AText, TOnLine&& AOnLine)
{
    constexpr std::size_t reportEvery = std::size_t{1} << 16;
    std::size_t nextReport = reportEvery;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < AText.size())
    {
        const char c = AText[pos];
        if (c != '\r' && c != '\n')
        {
            ++pos;
            continue;
        }
        if (pos >= nextReport)
        {
            ReportWorkProgress(static_cast<double>(pos) / static_cast<double>(AText.size()));
            nextReport = pos + reportEvery;
        }
        AOnLine(AText.substr(start, pos - start));
        ++pos;
        if (c == '\r' && pos < AText.size() && AText[pos] == '\n')
            ++pos;
        start = pos;
    }
    if (start < AText.size())
        AOnLine(AText.substr(start));
}

// The lines of ForEachLine, copied.
std::vector<std::string> SplitLines(std::string_view AText);

// DecodeTextFile, then SplitLines.
std::vector<std::string> TextToLines(std::string_view ABytes);

// The file's text (DecodeTextFile of its bytes); a file that cannot be read, or is no regular file,
// raises EFOpenError with ReadDocumentFile's message, one that does not decode ETextDecodeError
// naming the file.
std::string LoadText(const std::string& AFileName);

// The file's lines (SplitLines of LoadText).
std::vector<std::string> LoadTextLines(const std::string& AFileName);
