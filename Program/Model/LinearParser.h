#pragma once

// Orientation pairs from text: Strixel 8 line and plane files, imported tables and pasted
// tab-separated text. Pairs are taken as written (azimuth, then dip, in degrees): no
// normalisation, no range test, and whether they are lines or planes is the caller's business.

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Linear.h"
#include "Mathematik/Object.h"
#include "Mathematik/RunTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Lines of a Strixel file that hold something but no orientation (or no fault-slip datum), as
// the user is told of them.
struct TSkippedLines
{
    enum TKind
    {
        skOrientation,
        skFaultSlip
    };
    TKind Kind = skOrientation;
    std::string FileName;
    // Data read; lines skipped (from 1, the title being line 1); the first one's text and, where
    // a value there breaks the rule of its quantity, that rule (TQuantity::Rule).
    std::int64_t Read = 0;
    std::vector<std::int64_t> Lines;
    std::string FirstText;
    std::string FirstRule;

    // Notes line ALine (from 1) with its text and the reason it is skipped.
    void Add(std::int64_t ALine, std::string_view AText, const std::string& ARule = {});
};

class TLinearParser : public TObject
{
public:
    // Asked when a Strixel file gave orientations but also held lines that give none: true takes
    // the orientations read, false makes the reading raise EImportDeclined, so nothing changes.
    // This layer cannot ask, so the program installs the question at start; without one, such
    // lines are skipped.
    using TSkippedLinesQuestion = bool (*)(const TSkippedLines& ALines);
    static void SetSkippedLinesQuestion(TSkippedLinesQuestion AQuestion);
    // Asks the installed question about ALines when they hold a line: raises EImportDeclined when
    // the user takes nothing. Without a question such lines are skipped.
    static void ConfirmSkippedLines(const TSkippedLines& ALines);

    TLinearParser();

    const char* ClassName() const override { return "TLinearParser"; }

    // The result of the last parse.
    const std::vector<TLinear>& List() const { return FList; }

    // One line of a Strixel file: blanks, azimuth (digits and "."), a comma right behind it,
    // blanks, dip (a digit, then digits and "."), then the end or a blank and any remark.
    // False for every other line, and for a line of that form whose numbers do not convert
    // (",35", "1.2.3,4"): such a line is skipped like any other.
    bool FromLineToLinear(std::string_view ALine, TLinear& ALinear) const;
    // Clears the list, then appends the orientation of every line FromLineToLinear accepts.
    void ParseStrings(const std::vector<std::string>& AStrings);
    // Reads the file's lines (any line end; UTF-8, UTF-16 with byte-order mark or Windows-1252),
    // drops the first (the title) and parses the rest. A file that gives no orientation (empty, a
    // title alone, other text, a picture or a document) raises EPlotInfoFileError (RaiseNoData); a
    // file that cannot be read raises EFOpenError, one that does not decode ETextDecodeError.
    void ParseStrixelFile(const std::string& AFileName);
    // ParseStrixelFile for an orientation list: a value that no list takes in
    // (TLinear::IsAcceptableInput) raises EInvalidOrientation naming the file and its line; with
    // AHeldOnly, so does one outside its quantities (RequireHeldOrientation), for a list that
    // refuses those.
    void ParseStrixelFileChecked(const std::string& AFileName, bool AHeldOnly = false);

    // Appends (does not clear): per row, the first cell that is a number in the container's own
    // format is the azimuth, the next such cell to its right the dip; rows without two give nothing.
    void Parse(const TDataImportContainer& AContainer);
    // Clears the list and reads tab-separated text: cells at TAB, rows at CR or LF, unsigned
    // numbers with the decimal separator of the current locale. Several pairs may share a row.
    void Parse(std::string_view AText);
    // The same with an explicit decimal separator.
    void Parse(std::string_view AText, char ADecimalSeparator);

private:
    enum TStrixelCheck
    {
        scNone,
        scAcceptable,
        scHeld
    };
    // ParseStrixelFile; ACheck refuses values as ParseStrixelFileChecked does.
    void ReadStrixelFile(const std::string& AFileName, TStrixelCheck ACheck);

    std::vector<TLinear> FList;
    // "." as decimal separator and "_" for thousands: the Strixel files' notation.
    TFormatSettings FMyFormatSettings;
};
