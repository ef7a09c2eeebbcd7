/*
 * Checks, stores and exchanges the orientation and triplet lists. Contents from a table or a file
 * are turned into values first and then put into the vector in one go, with a single SignalChange
 * after the last of them. Orientations pass through Accept on the way, while triplets from a file
 * are filtered by the strict number reader ParseField. Two notations are in use: tables are
 * written with the user's locale settings, files with the fixed default settings, so that a file
 * reads the same on every machine.
 */
#include "Model/Calculator/ListsWithNotifications.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Quantity.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/OrientationInput.h"
#include "Model/Base/TextFile.h"
#include "Model/LinearParser.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// One field of a ".vec" line in the writer's notation: an optional minus, digits with at most
// one ".", at least one digit, then optionally "E", an optional sign and at least one digit.
// Anything else, the empty field included (the writer never writes one: read as 0 it would be a
// coordinate the file does not hold), and a number too large for a double, is no field.
std::optional<double> ParseField(std::string_view AField)
{
    if (AField.empty())
        return std::nullopt;
    std::size_t pos = 0;
    if (AField[pos] == '-')
        ++pos;
    int digits = 0;
    bool point = false;
    // Only the capital "E" ends this loop. "1,5", "+5" and "1e3" therefore stop at a character
    // that is not allowed, while "5." and ".5" pass with one digit each.
    for (; pos < AField.size() && AField[pos] != 'E'; ++pos)
    {
        const char c = AField[pos];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    // Catches "-", "." and "-.", which hold no forbidden character but no number either.
    if (digits == 0)
        return std::nullopt;
    if (pos < AField.size())
    {
        ++pos; // the "E"
        if (pos < AField.size() && (AField[pos] == '+' || AField[pos] == '-'))
            ++pos;
        if (pos == AField.size())
            return std::nullopt;
        for (; pos < AField.size(); ++pos)
            if (AField[pos] < '0' || AField[pos] > '9')
                return std::nullopt;
    }
    // The shape is already decided above and the conversion only supplies the value. "-1.5E+3"
    // gives -1500; "1E400" has a proper shape but exceeds a double and is refused here.
    double value = 0;
    if (!TryStrToFloat(AField, value, DefaultFormatSettings()) || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The column order A, B, C with X, Y, Z inside each is shared with FromCoordinates. Export and
// Save write by this one, the readers build by the other, so both must change together.
std::array<double, 9> Coordinates(const TVectorTriplet& ATriplet)
{
    return {ATriplet.A.X, ATriplet.A.Y, ATriplet.A.Z, ATriplet.B.X, ATriplet.B.Y,
            ATriplet.B.Z, ATriplet.C.X, ATriplet.C.Y, ATriplet.C.Z};
}

TVectorTriplet FromCoordinates(const std::array<double, 9>& AValues)
{
    return TVectorTriplet::Create({AValues[0], AValues[1], AValues[2]}, {AValues[3], AValues[4], AValues[5]},
                                  {AValues[6], AValues[7], AValues[8]});
}
} // namespace

void RaiseListIndexError(const char* AClassName, int AIndex)
{
    throw EListError(Format("%s: Listenindex (%d) außerhalb des gültigen Bereichs",
                            {std::string(AClassName), std::int64_t(AIndex)}));
}

void RequireListValue(const TLinear& AValue)
{
    RequireAcceptableInput(AValue);
}

// --- TLinearListWithNotifications ------------------------------------------------------------

void TLinearListWithNotifications::Accept(const TLinear& AValue) const
{
    // The general check applies to every list; the stricter one is added only for a list with
    // FHeldOnly set, so a list of results is not bound by it.
    RequireListValue(AValue);
    if (FHeldOnly)
        RequireHeldOrientation(AValue);
}

void TLinearListWithNotifications::Append(const TLinearList& AValues, bool AAppend)
{
    // All values are checked before the first change. If the third of five is refused, the
    // exception leaves the list as it was, without a signal, even when it was to be replaced.
    for (const TLinear& value : AValues)
        Accept(value);
    if (!AAppend)
        Values().clear();
    Values().insert(Values().end(), AValues.begin(), AValues.end());
    SignalChange();
}

void TLinearListWithNotifications::Import(const TDataImportContainer& AContainer, bool AAppend)
{
    TLinearParser parser;
    // Parsing comes before Append, so an exception from the parser leaves the list untouched.
    parser.Parse(AContainer);
    Append(parser.List(), AAppend);
}

void TLinearListWithNotifications::Export(TDataImportContainer& AContainer) const
{
    const TFormatSettings settings = LocaleFormatSettings();
    AContainer.Resize(Count(), 2, true);
    for (int row = 0; row < Count(); ++row)
    {
        const TLinear& value = List()[static_cast<std::size_t>(row)];
        // Rows and list indices match one to one: column 0 takes Alpha as azimuth, column 1 takes
        // Phi as dip.
        AContainer.SetText(row, 0, Quantity(qkAzimuth).Write(value.Alpha(), settings));
        AContainer.SetText(row, 1, Quantity(qkDip).Write(value.Phi(), settings));
    }
}

void TLinearListWithNotifications::LoadFromStrixel(const QString& AFileName, bool AAppend)
{
    TLinearParser parser;
    // The parser is told whether the stricter rule applies; Append still puts each value through
    // Accept before the list changes.
    parser.ParseStrixelFileChecked(AFileName.toStdString(), FHeldOnly);
    Append(parser.List(), AAppend);
}

void TLinearListWithNotifications::SaveAsStrixel(const QString& AFileName) const
{
    // The title line is written for an empty list too, so the first orientation is on the second
    // line.
    QByteArray text = QFileInfo(AFileName).fileName().toUtf8() + "\r\n";
    // The comma separates the two fields, so the numbers must not use it as decimal mark: with a
    // locale's comma, 135 and 41.8 would become "135,41,8".
    for (const TLinear& value : List())
        text += QByteArray::fromStdString(Quantity(qkAzimuth).Write(value.Alpha(), DefaultFormatSettings()) + "," +
                                          Quantity(qkDip).Write(value.Phi(), DefaultFormatSettings())) +
                "\r\n";
    WriteDocumentBytes(AFileName, text);
}

// --- TVectorTripletList ----------------------------------------------------------------------

void TVectorTripletList::ParseContainer(const TDataImportContainer& AContainer, const TOnFoundTriplet& AOnFound)
{
    // The table is as wide as its longest row: narrower than nine columns, no row can hold one.
    if (AContainer.GetColCount() < 9)
        return;
    for (int row = 0; row < AContainer.GetRowCount(); ++row)
    {
        std::array<double, 9> values{};
        bool complete = true;
        // The loop stops at the first cell that is no number. A row with eight numbers and a text
        // in the ninth cell gives no triplet, and cells beyond the ninth are not looked at.
        for (int col = 0; col < 9 && complete; ++col)
        {
            complete = AContainer.GetIsFloat(row, col);
            if (complete)
                values[static_cast<std::size_t>(col)] = AContainer.GetFloat(row, col);
        }
        if (complete)
            AOnFound(FromCoordinates(values));
    }
}

namespace
{

// The nine numbers of a line of a ".vec" file without its line end: fields split at every ";".
std::optional<TVectorTriplet> ParseFields(std::string_view AFields)
{
    std::array<double, 9> values{};
    std::size_t fields = 0;
    std::size_t start = 0;
    for (;;)
    {
        // Without a further ";" find gives npos, which min turns into the end of the line, so the
        // last field needs no separator behind it.
        const std::size_t end = std::min(AFields.find(';', start), AFields.size());
        const std::optional<double> value = ParseField(AFields.substr(start, end - start));
        // The count is tested before the write: a tenth field ends the reading instead of going
        // past the array. An empty field is refused as well, so nine numbers followed by a ";"
        // fail here on the empty tenth.
        if (!value || fields == values.size())
            return std::nullopt;
        values[fields++] = *value;
        if (end == AFields.size())
            break;
        start = end + 1;
    }
    // Reached when the line ends early: "1;2;3" leaves fields at 3.
    if (fields != values.size())
        return std::nullopt;
    return FromCoordinates(values);
}

} // namespace

std::optional<TVectorTriplet> TVectorTripletList::ParseLine(std::string_view ALine)
{
    // Characters behind the last ";" belong to no field.
    if (ALine.empty() || ALine.back() != ';')
        return std::nullopt;
    // Exactly one ";" is cut off, because ParseFields takes a separator only between fields.
    return ParseFields(ALine.substr(0, ALine.size() - 1));
}

void TVectorTripletList::Import(const TDataImportContainer& AContainer, bool AAppend)
{
    // The list is emptied before the table is read, so a table without a fitting row leaves it
    // empty when AAppend is false. The signal follows in that case too.
    if (!AAppend)
        Values().clear();
    ParseContainer(AContainer, [this](const TVectorTriplet& ATriplet) { Values().push_back(ATriplet); });
    SignalChange();
}

void TVectorTripletList::Export(TDataImportContainer& AContainer) const
{
    const TFormatSettings settings = LocaleFormatSettings();
    AContainer.Resize(Count(), 9, true);
    for (int row = 0; row < Count(); ++row)
    {
        const std::array<double, 9> values = Coordinates(List()[static_cast<std::size_t>(row)]);
        for (int col = 0; col < 9; ++col)
            AContainer.SetText(row, col,
                               Quantity(qkVectorComponent).Write(values[static_cast<std::size_t>(col)], settings));
    }
}

void TVectorTripletList::Load(const QString& AFileName, bool AAppend)
{
    const std::string text = LoadText(AFileName.toStdString());
    std::vector<TVectorTriplet> found;
    std::int64_t line = 0;
    std::int64_t firstBroken = 0;
    std::string brokenText;
    ForEachLine(text,
                [&](std::string_view ALine)
                {
                    // Blank lines are counted as well, so the number in the message is the one an
                    // editor shows for the file.
                    ++line;
                    if (const std::optional<TVectorTriplet> triplet = ParseFields(ALine))
                        found.push_back(*triplet);
                    else if (firstBroken == 0 && !IsBlankLine(ALine))
                    {
                        // Only the first unreadable line is kept; firstBroken stays 0 as long as
                        // there is none, which works because counting starts at 1.
                        firstBroken = line;
                        brokenText = TextExcerpt(ALine);
                    }
                });
    // Refused before the list is touched: the triplets the user had stay.
    if (found.empty())
        RaiseNoData(AFileName);
    // A line that is no triplet may be one written otherwise ("1,5;..."): read short, the file
    // would lose it without a word, and a save would drop it from the file.
    if (firstBroken > 0)
        throw EPlotInfoFileError(
            QCoreApplication::translate("TVectorTripletList",
                                        "Die Datei \"%1\" wird nicht geöffnet: Zeile %2 enthält "
                                        "„%3“ und kein Vektortripel. Erwartet werden je Zeile neun "
                                        "Zahlen mit „.“ als Dezimaltrennzeichen, durch „;“ getrennt.")
                .arg(AFileName)
                .arg(firstBroken)
                .arg(QString::fromStdString(brokenText))
                .toStdString());
    // Both refusals lie behind, so from here on the list may change.
    if (!AAppend)
        Values().clear();
    Values().insert(Values().end(), found.begin(), found.end());
    SignalChange();
}

void TVectorTripletList::Save(const QString& AFileName) const
{
    QByteArray text;
    for (const TVectorTriplet& triplet : List())
    {
        const std::array<double, 9> values = Coordinates(triplet);
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            // The separator goes in front of each number but the first. A ";" at the end of the
            // line would make Load refuse the line.
            if (i > 0)
                text += ';';
            text += QByteArray::fromStdString(Quantity(qkVectorComponent).Write(values[i], DefaultFormatSettings()));
        }
        text += "\r\n";
    }
    WriteDocumentBytes(AFileName, text);
}
