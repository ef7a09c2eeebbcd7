#pragma once

// How an ".xls" workbook travels from the reading helper (vlt-xlsread, which reads the file in a
// short-lived process of its own, so that a damaged file can crash only the helper) to the
// program. The stream is ours and small:
//
//   "vlt-xls\x01"                                 at the start
//   'S' u32 length, bytes                        a new sheet and its name
//   'N' u32 row, u32 column, f64 value           a number in the sheet begun last
//   'T' u32 row, u32 column, u32 length, bytes   a text in the sheet begun last
//   'K' u8 value type                            the next 'N' or 'T' is a date, a boolean, ...
//                                                (TValueType; none for a plain one)
//   'D'                                          the sheet begun last could not be read: it goes
//   'M' u32 length, bytes                        a note for the user on what the reading changed
//   'P' u32 millionths                           how far the reading is (0 .. 1,000,000)
//   'E'                                          the end: the whole workbook was sent
//   'F' u32 length, bytes                        the end: the reader failed, for the reason given
//
// All integers and numbers little-endian; names and texts UTF-8. Nothing follows 'E' or 'F'.
// The receiving side trusts nothing in it: a length never sizes an allocation, every cell is
// counted against the cell budget and checked against the sheet.

#include "SpreadsheetAdapters.h"
#include "Workbook.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The longest name or text a stream may carry. A cell of an ".xls" holds at most 32,767
// characters, which take at most three times as many bytes in UTF-8.
inline constexpr std::uint32_t CXlsStreamMaxText = 1u << 20;

// Builds the stream and hands it on in pieces to the sink (the helper's standard output, or a
// string where the stream is read in the same process).
class TXlsStreamWriter
{
public:
    explicit TXlsStreamWriter(std::function<void(std::string_view)> ASink);

    void Sheet(std::string_view AName);
    void Number(std::uint32_t ARow, std::uint32_t ACol, double AValue, TValueType AType = vtPlain);
    // Texts beyond CXlsStreamMaxText bytes raise ESpreadsheet.
    void Text(std::uint32_t ARow, std::uint32_t ACol, std::string_view AText, TValueType AType = vtPlain);
    void DropSheet();
    // Notes are cut to CXlsStreamMaxText bytes.
    void Note(std::string_view AText);
    // AFraction (0 .. 1) of the file is read.
    void Progress(double AFraction);
    // Either ends the stream and hands on the rest.
    void End();
    void Failure(std::string_view AReason);

private:
    void PutByte(char AByte) { FBuffer.push_back(AByte); }
    void PutU32(std::uint32_t AValue);
    void PutText(std::string_view AText);
    void PutType(TValueType AType);
    // A record of the tag and a text for the user, cut to CXlsStreamMaxText bytes: a note or
    // a reason must not be what breaks the stream.
    void PutMessage(char ATag, std::string_view AText);
    void Flush();
    void FlushWhenFull();

    std::function<void(std::string_view)> FSink;
    std::string FBuffer;
};

// Reads the stream, piece by piece as it arrives, into the (empty) workbook. A failure record
// raises ESpreadsheet with its reason; a stream that is not ours, a record that does not fit,
// more cells than the budget and a cell outside the sheet raise ESpreadsheet at once. The progress
// records go on to the reading's progress (ReportWorkProgress), which raises ECancelled when the
// user cancelled.
class TXlsStreamReader
{
public:
    TXlsStreamReader(TWorkbook& AWorkbook, std::size_t ACellBudget);

    void Feed(std::string_view ABytes);
    // The stream has ended where it should: raises ESpreadsheet for one cut off.
    void Finish() const;
    // The notes the stream carried.
    const TSpreadsheetNotes& Notes() const { return FNotes; }

private:
    // Takes one whole record from the bytes not yet read; false when it has not arrived in full.
    bool TakeRecord();
    bool Has(std::size_t ACount) const { return FPending.size() - FRead >= ACount; }
    std::uint32_t U32At(std::size_t AOffset) const;

    TWorkbook& FWorkbook;
    TWorksheet* FSheet = nullptr;
    // The same budget and message as the readers that run in the program.
    TCellBudget FBudget;
    // Bytes received but not yet read; the part before FRead is dropped after each piece.
    std::string FPending;
    std::size_t FRead = 0;
    bool FHeaderRead = false;
    bool FEnded = false;
    // The value type the next cell takes.
    TValueType FNextType = vtPlain;
    TSpreadsheetNotes FNotes;
    TTwiceGivenCells FTwice;
};

// The error for a stream that is not a whole workbook.
[[noreturn]] void XlsStreamBroken();
