/*
 * Turns text and table cells into a list of azimuth and dip pairs, which List() hands out. Lines
 * in Strixel notation go through FromLineToLinear, which first checks the form of the whole line
 * and then converts its two numbers; ReadStrixelFile applies it to a file, collects the lines that
 * gave nothing and puts the question about them once reading is over. Pasted text has a scanner of
 * its own that builds its numbers digit by digit. The reader for containers appends to the list,
 * while the other readers clear it first. The installed question is shared by all parsers, not
 * kept per object.
 */
#include "LinearParser.h"

#include "Mathematik/WorkProgress.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/ImportDeclined.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/LongWork.h"
#include "Model/Base/OrientationInput.h"
#include "Model/Base/TextFile.h"

#include <utility>

namespace
{

TLinearParser::TSkippedLinesQuestion SkippedLinesQuestion = nullptr;

// ASCII digits only, whatever the locale. Unlike std::isdigit it is also defined for negative char
// values, which bytes of non-ASCII text can have.
bool IsDigit(char AChar)
{
    return AChar >= '0' && AChar <= '9';
}

// Holds only for characters that IsDigit accepts.
int DigitValue(char AChar)
{
    return AChar - '0';
}

// A number built digit by digit, as the tab-text scanner reads it. Doubles hold any length of
// pasted digits; fraction digits beyond what a double resolves are dropped, so neither part can
// overflow into infinity or NaN through the fraction.
struct TDigitNumber
{
    double Value = 0.0;
    // The fraction digits as a whole number, with Power as ten to their count: "2.75" ends as
    // Value 2, Fraction 75 and Power 100.
    double Fraction = 0.0;
    double Power = 1.0;

    // Resets Value alone. Fraction and Power keep what the previous cell left until StartFraction
    // runs, so EndFraction may only follow a StartFraction for the same number.
    void Start(char AChar) { Value = DigitValue(AChar); }
    void AddDigit(char AChar) { Value = Value * 10.0 + DigitValue(AChar); }
    void StartFraction()
    {
        Fraction = 0.0;
        Power = 1.0;
    }
    void AddFractionDigit(char AChar)
    {
        // Power reaches this bound after 18 fraction digits; from the 19th on, digits change
        // nothing.
        if (Power >= 1e18)
            return;
        Fraction = Fraction * 10.0 + DigitValue(AChar);
        Power *= 10.0;
    }
    // Adds to Value, so it must run once per number; a second call would count the fraction twice.
    void EndFraction() { Value += Fraction / Power; }
};

} // namespace

TLinearParser::TLinearParser()
{
    FMyFormatSettings.DecimalSeparator = '.';
    // The scan in FromLineToLinear lets only digits and "." through, so "_" does not occur in the
    // text converted there.
    FMyFormatSettings.ThousandSeparator = '_';
}

// The scan only marks where both numbers lie; conversion follows once the form is right. "120,35
// fold" gives the azimuth range 0 to 3 and the dip range 4 to 6, and the remark is not looked at
// because sEnd stops the loop. ALinear is written only on success.
bool TLinearParser::FromLineToLinear(std::string_view ALine, TLinear& ALinear) const
{
    enum TState
    {
        sAlphaStart,
        sAlpha,
        sPhiStart,
        sPhi,
        sError,
        sEnd
    };

    TState state = sAlphaStart;
    std::size_t alphaStart = 0;
    std::size_t alphaEnd = 0; // one past the azimuth text
    std::size_t phiStart = 0;
    std::size_t phiEnd = 0; // one past the dip text
    for (std::size_t i = 0; i < ALine.size() && state != sError && state != sEnd; ++i)
    {
        const char c = ALine[i];
        switch (state)
        {
        case sAlphaStart:
            if (c == ' ')
                break;
            if (c == ',')
            {
                // No azimuth digits came before this comma. The marked range is then empty or
                // holds just the leading blanks, and TryStrToFloat decides about it.
                alphaEnd = i;
                state = sPhiStart;
            }
            else if (IsDigit(c) || c == '.')
            {
                alphaStart = i;
                state = sAlpha;
            }
            else
            {
                state = sError;
            }
            break;
        case sAlpha:
            if (c == ',')
            {
                alphaEnd = i;
                state = sPhiStart;
            }
            else if (!IsDigit(c) && c != '.')
            {
                state = sError;
            }
            break;
        case sPhiStart:
            if (c == ' ')
                break;
            if (IsDigit(c))
            {
                phiStart = i;
                phiEnd = i + 1;
                state = sPhi;
            }
            else
            {
                state = sError;
            }
            break;
        case sPhi:
            if (IsDigit(c) || c == '.')
                phiEnd = i + 1;
            else if (c == ' ')
                state = sEnd;
            else
                state = sError;
            break;
        case sError:
        case sEnd:
            break;
        }
    }
    // sPhi means the line ended right behind the dip, sEnd that a blank followed it. A line such
    // as "120," stops in sPhiStart and has no dip to convert.
    if (state != sPhi && state != sEnd)
        return false;

    double alpha = 0.0;
    double phi = 0.0;
    if (!TryStrToFloat(ALine.substr(alphaStart, alphaEnd - alphaStart), alpha, FMyFormatSettings) ||
        !TryStrToFloat(ALine.substr(phiStart, phiEnd - phiStart), phi, FMyFormatSettings))
        return false;
    ALinear = TLinear::Create(alpha, phi);
    return true;
}

// The strings must come without their line ends: a CR or LF right behind the dip would make the
// scan refuse the line.
void TLinearParser::ParseStrings(const std::vector<std::string>& AStrings)
{
    FList.clear();
    TLinear linear;
    for (const std::string& line : AStrings)
    {
        if (FromLineToLinear(line, linear))
            FList.push_back(linear);
    }
}

void TSkippedLines::Add(std::int64_t ALine, std::string_view AText, const std::string& ARule)
{
    // Must be tested before the push below, since an empty list is what marks the first skipped
    // line. Later lines leave only their number.
    if (Lines.empty())
    {
        FirstText = TextExcerpt(AText);
        FirstRule = ARule;
    }
    Lines.push_back(ALine);
}

void TLinearParser::SetSkippedLinesQuestion(TSkippedLinesQuestion AQuestion)
{
    SkippedLinesQuestion = AQuestion;
}

void TLinearParser::ConfirmSkippedLines(const TSkippedLines& ALines)
{
    // FileName goes into the exception, so the caller has to fill it before this call.
    if (!ALines.Lines.empty() && SkippedLinesQuestion != nullptr && !SkippedLinesQuestion(ALines))
        throw EImportDeclined(ALines.FileName);
}

void TLinearParser::ParseStrixelFile(const std::string& AFileName)
{
    ReadStrixelFile(AFileName, scNone);
}

void TLinearParser::ParseStrixelFileChecked(const std::string& AFileName, bool AHeldOnly)
{
    ReadStrixelFile(AFileName, AHeldOnly ? scHeld : scAcceptable);
}

void TLinearParser::ReadStrixelFile(const std::string& AFileName, TStrixelCheck ACheck)
{
    FList.clear();
    // Filled through the lambda's reference capture and read after RunLongWork returns.
    TSkippedLines skipped;
    // Reading and parsing a file of a million lines takes long; the question about skipped lines
    // is asked afterwards, on the caller's thread.
    RunLongWork(lwkRead,
                [&]
                {
                    // The lines are read where they are in the text: a list of them would take
                    // tens of bytes for every line of the file.
                    const std::string text = LoadText(AFileName);
                    // Counts the title and blank lines too, so reported numbers match the file:
                    // the first line after the title is 2.
                    std::int64_t line = 0;
                    TLinear linear;
                    ForEachLine(text,
                                [&](std::string_view ALine)
                                {
                                    // The first line is the title.
                                    if (++line == 1)
                                        return;
                                    if (!FromLineToLinear(ALine, linear))
                                    {
                                        // Blank lines fail FromLineToLinear as well; they are
                                        // sorted out here so that the user is not asked about
                                        // them.
                                        if (IsBlankLine(ALine))
                                            return;
                                        skipped.Add(line, ALine);
                                        return;
                                    }
                                    // Both checks come before the push, so a refused value does
                                    // not enter the list. scHeld passes through this check and the
                                    // next one.
                                    if (ACheck != scNone)
                                        RequireAcceptableInput(linear, AFileName, line);
                                    if (ACheck == scHeld)
                                        RequireHeldOrientation(linear, AFileName, line);
                                    FList.push_back(linear);
                                });
                    CheckWorkCancelled();
                });
    // An empty file, a title alone, another window's file, a picture or any other text would turn
    // into an empty list without a word, in place of the values the user had.
    if (FList.empty())
        RaiseNoData(QString::fromStdString(AFileName));
    // A line that holds something else is told, not passed over: it may be a value written in a
    // way the reader does not take ("120 ,35", "120;35").
    skipped.FileName = AFileName;
    // The list was cleared at the start and found non-empty above, so this counts this file's
    // orientations alone and is at least 1 when the question is asked.
    skipped.Read = static_cast<std::int64_t>(FList.size());
    try
    {
        ConfirmSkippedLines(skipped);
    }
    catch (const EImportDeclined&)
    {
        // Keeps List() from handing out orientations the user has just turned down.
        FList.clear();
        throw;
    }
}

void TLinearParser::Parse(const TDataImportContainer& AContainer)
{
    // The mask test below first holds at row 65535 and then every 65536 rows, so shorter tables
    // run through without a cancel check.
    for (int row = 0; row < AContainer.GetRowCount(); ++row)
    {
        // A table of a million rows is read as long work, which stops on a cancel.
        if ((row & 0xFFFF) == 0xFFFF)
            CheckWorkCancelled();
        double azimuth = 0;
        double dip = 0;
        int col = 0;
        while (col < AContainer.GetColCount() && !AContainer.TryGetFloat(row, col, azimuth))
            ++col;
        // With cells "x", 120, 35 the azimuth is found at column 1 and the dip at column 2. If no
        // azimuth was found, dipCol lies past the last column, so the second search does not run
        // and the row gives nothing.
        int dipCol = col + 1;
        while (dipCol < AContainer.GetColCount() && !AContainer.TryGetFloat(row, dipCol, dip))
            ++dipCol;
        if (dipCol < AContainer.GetColCount())
            FList.push_back(TLinear::Create(azimuth, dip));
    }
}

void TLinearParser::Parse(std::string_view AText)
{
    Parse(AText, LocaleFormatSettings().DecimalSeparator);
}

// Takes one character per pass; a finished pair is stored below the switch. With "," as separator,
// "A1", TAB, "120,5", TAB, "35" skips the first cell and stores 120.5 and 35.
void TLinearParser::Parse(std::string_view AText, char ADecimalSeparator)
{
    enum TState
    {
        sScanForAlpha,
        sSkipCellAlpha,
        sAlpha,
        sAlphaNachkomma,
        sScanForPhi,
        sPhiNachkomma,
        sSkipCellPhi,
        sPhi,
        sScanForLineEnd
    };

    FList.clear();
    TState state = sScanForAlpha;
    TDigitNumber alpha;
    TDigitNumber phi;
    const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
    // The cast makes bytes from 128 up count as printable; as negative chars they would pass for
    // control characters.
    const auto isPrintable = [](char c) { return static_cast<unsigned char>(c) >= 32; };
    for (std::size_t i = 0; i < AText.size(); ++i)
    {
        const char c = AText[i];
        switch (state)
        {
        case sScanForAlpha:
            if (IsDigit(c))
            {
                alpha.Start(c);
                state = sAlpha;
            }
            else if (isPrintable(c))
            {
                // A cell that does not start with a digit is skipped whole, so "-12", " 12" and
                // "N45" do not turn into 12 or 45.
                state = sSkipCellAlpha;
            }
            break;
        case sSkipCellAlpha:
            if (c == '\t' || isLineEnd(c))
                state = sScanForAlpha;
            break;
        case sAlpha:
            if (IsDigit(c))
            {
                alpha.AddDigit(c);
            }
            else if (c == '\t')
            {
                state = sScanForPhi;
            }
            else if (isLineEnd(c))
            {
                // The row ended without a dip: the azimuth is dropped, and no pair spans two rows.
                state = sScanForAlpha;
            }
            else if (c == ADecimalSeparator)
            {
                alpha.StartFraction();
                state = sAlphaNachkomma;
            }
            else
            {
                // One unexpected character spoils the whole cell: with "," as separator, "12.5" is
                // passed over, not read as 12.
                state = sSkipCellAlpha;
            }
            break;
        case sAlphaNachkomma:
            if (IsDigit(c))
            {
                alpha.AddFractionDigit(c);
            }
            else if (c == '\t')
            {
                alpha.EndFraction();
                state = sScanForPhi;
            }
            else if (isLineEnd(c))
            {
                alpha.EndFraction();
                state = sScanForAlpha;
            }
            else
            {
                state = sSkipCellAlpha;
            }
            break;
        case sScanForPhi:
            if (IsDigit(c))
            {
                phi.Start(c);
                state = sPhi;
            }
            else if (isLineEnd(c))
            {
                state = sScanForAlpha;
            }
            else if (isPrintable(c))
            {
                // The azimuth is kept while unusable or empty cells are passed over, so the dip
                // may stand several columns further right in the row.
                state = sSkipCellPhi;
            }
            break;
        case sSkipCellPhi:
            if (c == '\t')
                state = sScanForPhi;
            else if (isLineEnd(c))
                state = sScanForAlpha;
            break;
        case sPhi:
            if (IsDigit(c))
                phi.AddDigit(c);
            else if (c == ADecimalSeparator)
            {
                phi.StartFraction();
                state = sPhiNachkomma;
            }
            else if (c == '\t' || isLineEnd(c))
                state = sScanForLineEnd;
            else
                state = sSkipCellPhi;
            break;
        case sPhiNachkomma:
            if (IsDigit(c))
            {
                phi.AddFractionDigit(c);
            }
            else if (c == '\t' || isLineEnd(c))
            {
                phi.EndFraction();
                state = sScanForLineEnd;
            }
            else
            {
                state = sSkipCellPhi;
            }
            break;
        // Set and left within one pass: the block below the switch stores the pair and returns to
        // sScanForAlpha.
        case sScanForLineEnd:
            break;
        }

        // The text may end without a TAB or line end behind the last dip, so a number still open
        // here is completed. If the last character did close it, the state is already
        // sScanForLineEnd and the fraction is not added again.
        const bool last = i + 1 == AText.size();
        if (last && state == sPhiNachkomma)
            phi.EndFraction();
        if (state == sScanForLineEnd || (last && (state == sPhi || state == sPhiNachkomma)))
        {
            FList.push_back(TLinear::Create(alpha.Value, phi.Value));
            // Another pair may follow in the same row: 120, 35, 130, 40 in four cells gives two
            // orientations.
            state = sScanForAlpha;
        }
    }
}
