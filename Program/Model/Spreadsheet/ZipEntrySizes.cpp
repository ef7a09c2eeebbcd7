// liborcus takes each archive entry's sizes from its headers and allocates by them before it
// inflates anything: a damaged file of two kilobytes that claims four gigabytes makes it take
// them. The headers are checked here first, against what the file can hold.

#include "SpreadsheetAdapters.h"

#include <cstdint>

namespace
{
constexpr std::uint32_t CEndOfDirectory = 0x06054b50;
constexpr std::uint32_t CDirectoryEntry = 0x02014b50;
constexpr std::uint32_t CLocalHeader = 0x04034b50;
constexpr std::size_t CEndOfDirectorySize = 22;
constexpr std::size_t CDirectoryEntrySize = 46;
constexpr std::size_t CLocalHeaderSize = 30;
// Deflate cannot grow data by more than about 1032 to 1; stored entries not at all.
constexpr std::uint64_t CMostInflation = 1032;
constexpr std::uint64_t CInflationSlack = 1024;
// The cell budget's sheets take well under this as XML; more is a damaged or hostile file.
constexpr std::uint64_t CLargestEntry = std::uint64_t(1) << 30;

std::uint32_t Read32(std::string_view ABytes, std::size_t AAt)
{
    const auto Byte = [&](std::size_t AI) { return std::uint32_t(static_cast<unsigned char>(ABytes[AAt + AI])); };
    return Byte(0) | Byte(1) << 8 | Byte(2) << 16 | Byte(3) << 24;
}

std::uint16_t Read16(std::string_view ABytes, std::size_t AAt)
{
    return std::uint16_t(static_cast<unsigned char>(ABytes[AAt]) | static_cast<unsigned char>(ABytes[AAt + 1]) << 8);
}

[[noreturn]] void Damaged()
{
    throw ESpreadsheet("das Archiv ist beschädigt (unmögliche Größenangaben)");
}

void CheckSizes(std::string_view ABytes, std::uint64_t ACompressed, std::uint64_t AUncompressed)
{
    if (ACompressed > ABytes.size() || AUncompressed > CLargestEntry ||
        AUncompressed > ACompressed * CMostInflation + CInflationSlack)
        Damaged();
}
} // namespace

void CheckZipEntrySizes(std::string_view ABytes)
{
    if (ABytes.size() < CEndOfDirectorySize)
        return; // no archive at all: the library says so
    // The end record is the last thing in the file, followed by at most a 65535-byte comment.
    std::size_t End = ABytes.size() - CEndOfDirectorySize;
    const std::size_t Lowest = End > 0xFFFF ? End - 0xFFFF : 0;
    while (Read32(ABytes, End) != CEndOfDirectory)
    {
        if (End == Lowest)
            return;
        --End;
    }
    const std::size_t Count = Read16(ABytes, End + 10);
    std::size_t At = Read32(ABytes, End + 16);
    for (std::size_t I = 0; I < Count; ++I)
    {
        if (At > End || End - At < CDirectoryEntrySize || Read32(ABytes, At) != CDirectoryEntry)
            Damaged();
        CheckSizes(ABytes, Read32(ABytes, At + 20), Read32(ABytes, At + 24));
        const std::size_t Local = Read32(ABytes, At + 42);
        if (Local > ABytes.size() || ABytes.size() - Local < CLocalHeaderSize || Read32(ABytes, Local) != CLocalHeader)
            Damaged();
        // With a data descriptor the local sizes are 0; they are checked all the same.
        CheckSizes(ABytes, Read32(ABytes, Local + 18), Read32(ABytes, Local + 22));
        At += CDirectoryEntrySize + std::size_t(Read16(ABytes, At + 28)) + Read16(ABytes, At + 30) +
              Read16(ABytes, At + 32);
    }
}
