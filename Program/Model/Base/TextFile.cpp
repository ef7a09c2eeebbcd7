/*
 * Turns the bytes of a text file into UTF-8 and, where wanted, into lines. A UTF-16 byte-order
 * mark selects the UTF-16 decoder; other bytes go through DecodeText, which sorts them into ASCII
 * runs, valid UTF-8 sequences and single Windows-1252 bytes. LoadText fetches the bytes through
 * ReadDocumentFile and changes a read failure to EFOpenError, and it puts the file name in front
 * of a decoding error.
 */
#include "TextFile.h"

#include "DocumentFile.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Mathematik/WorkProgress.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

namespace
{

// Windows-1252 for the bytes 0x80 to 0x9F; the five unassigned bytes keep their C1 code points.
constexpr char32_t CP1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// AOffset counts from the start of the bytes with the mark included, so the first unit behind the
// mark is byte 2.
[[noreturn]] void RaiseBadUtf16(std::size_t AOffset)
{
    throw ETextDecodeError(
        Format(Tr("TextFile", "Der Text ist als UTF-16 gekennzeichnet, ist aber ab Byte %d kein gültiges UTF-16."),
               {static_cast<std::int64_t>(AOffset)}));
}

// UTF-16 behind its byte-order mark, as editors and office programs save "Unicode" text.
std::string DecodeUtf16(std::string_view ABytes, bool ABigEndian)
{
    // Joins the bytes at APos and APos + 1, which must both exist; the callers check that first.
    // The bytes 41 00 give 0x0041 in little endian and 0x4100 in big endian.
    const auto unit = [&](std::size_t APos)
    {
        const auto first = static_cast<unsigned char>(ABytes[APos]);
        const auto second = static_cast<unsigned char>(ABytes[APos + 1]);
        return static_cast<char32_t>(ABigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string result;
    // Plain text takes one byte of UTF-8 for two of UTF-16.
    result.reserve(ABytes.size() / 2);
    std::size_t pos = 2;
    for (; pos + 1 < ABytes.size(); pos += 2)
    {
        const char32_t code = unit(pos);
        if (code < 0xD800 || code > 0xDFFF)
        {
            AppendUtf8(result, code);
            continue;
        }
        // A surrogate must be a high one (D800 to DBFF) with a whole unit behind it.
        if (code > 0xDBFF || pos + 3 >= ABytes.size())
            RaiseBadUtf16(pos);
        const char32_t low = unit(pos + 2);
        if (low < 0xDC00 || low > 0xDFFF)
            RaiseBadUtf16(pos);
        // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        AppendUtf8(result, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        // Together with the loop's own step this passes both units of the pair.
        pos += 2;
    }
    // With an odd number of bytes the loop stops on the last one, which is half a unit.
    if (pos < ABytes.size())
        RaiseBadUtf16(pos);
    return result;
}

} // namespace

void AppendUtf8(std::string& AOut, char32_t ACode)
{
    if (ACode < 0x80)
    {
        AOut += static_cast<char>(ACode);
    }
    else if (ACode < 0x800)
    {
        AOut += static_cast<char>(0xC0 | (ACode >> 6));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    }
    else if (ACode < 0x10000)
    {
        // U+20AC becomes E2 82 AC: the top four bits, then six and six. Surrogates are not checked
        // for here; DecodeUtf16 sorts them out before it calls.
        AOut += static_cast<char>(0xE0 | (ACode >> 12));
        AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    }
    else
    {
        AOut += static_cast<char>(0xF0 | (ACode >> 18));
        AOut += static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
        AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    }
}

std::string DecodeTextFile(std::string_view ABytes)
{
    // Fewer than two bytes give a shorter piece that matches neither mark, so they reach
    // DecodeText.
    if (ABytes.substr(0, 2) == "\xFF\xFE")
        return DecodeUtf16(ABytes, false);
    if (ABytes.substr(0, 2) == "\xFE\xFF")
        return DecodeUtf16(ABytes, true);
    return DecodeText(ABytes);
}

std::string DecodeText(std::string_view ABytes)
{
    if (ABytes.substr(0, 3) == "\xEF\xBB\xBF")
        ABytes.remove_prefix(3);
    std::string result;
    // Enough while the bytes pass unchanged; a Windows-1252 byte grows to two or three.
    result.reserve(ABytes.size());
    std::size_t pos = 0;
    while (pos < ABytes.size())
    {
        const auto lead = static_cast<unsigned char>(ABytes[pos]);
        if (lead < 0x80)
        {
            // A run of plain ASCII, the whole of most files, goes over in one piece.
            std::size_t end = pos + 1;
            while (end < ABytes.size() && static_cast<unsigned char>(ABytes[end]) < 0x80)
                ++end;
            result.append(ABytes.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(ABytes, pos);
        if (length > 0)
        {
            result.append(ABytes.substr(pos, length));
            pos += length;
            continue;
        }
        // Here lead is at least 0x80, so the table index runs from 0 to 31. From 0xA0 on,
        // Windows-1252 and Unicode agree: byte 0x80 becomes U+20AC, byte 0xE4 becomes U+00E4.
        AppendUtf8(result, lead < 0xA0 ? CP1252High[lead - 0x80] : char32_t{lead});
        // Just one byte is passed, as the next may start a valid sequence.
        ++pos;
    }
    return result;
}

std::vector<std::string> SplitLines(std::string_view AText)
{
    std::vector<std::string> lines;
    // ForEachLine hands out views into AText; the copies outlive it, which LoadTextLines needs
    // because its text is a temporary.
    ForEachLine(AText, [&lines](std::string_view ALine) { lines.emplace_back(ALine); });
    return lines;
}

std::vector<std::string> TextToLines(std::string_view ABytes)
{
    return SplitLines(DecodeTextFile(ABytes));
}

std::string LoadText(const std::string& AFileName)
{
    QByteArray bytes;
    try
    {
        // The readers of such files report no progress of their own: the bytes alone would move it
        // to the end before the text is read.
        const TWorkProgressShare unweighed(0, 0);
        bytes = ReadDocumentFile(QString::fromStdString(AFileName));
    }
    catch (const EPlotInfoFileError& E)
    {
        throw EFOpenError(E.what());
    }
    try
    {
        return DecodeTextFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    catch (const ETextDecodeError& E)
    {
        throw ETextDecodeError(
            QCoreApplication::translate("DocumentFile", "Die Datei \"%1\" kann nicht gelesen werden:")
                .arg(QString::fromStdString(AFileName))
                .toStdString() +
            " " + E.what());
    }
}

std::vector<std::string> LoadTextLines(const std::string& AFileName)
{
    return SplitLines(LoadText(AFileName));
}
