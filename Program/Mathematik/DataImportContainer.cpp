#include "DataImportContainer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
// The value the conversions fall back to; a cell that reads as this value counts as no number.
constexpr double CNoFloat = -2147483647.0;
constexpr std::int64_t CNoInteger = -2147483647;

constexpr char CTab = '\t';
constexpr char CCR = '\r';
constexpr char CLF = '\n';

enum TScanState
{
    sScan, // inside a row
    sCR,   // just after a CR
    sLF    // just after a LF
};

// Besides the parser's own strictness, a thousand separator (when it differs from the decimal one)
// or a "." under another decimal separator disqualifies the cell, so "1.5" never silently reads as
// 15 or 1.5 under ",".
bool HasForeignSeparator(const std::string& AText, const TFormatSettings& ASettings)
{
    return (ASettings.ThousandSeparator != ASettings.DecimalSeparator &&
            AText.find(ASettings.ThousandSeparator) != std::string::npos) ||
           (ASettings.DecimalSeparator != '.' && AText.find('.') != std::string::npos);
}

// The cell as a number in the given format, or false; the separators already checked.
bool TryCheckedCellToFloat(const std::string& AText, const TFormatSettings& ASettings, double& AValue)
{
    double Value = 0;
    if (!TryStrToFloat(AText, Value, ASettings) || !std::isfinite(Value) || Value == CNoFloat)
        return false;
    AValue = Value;
    return true;
}

bool TryCellToFloat(const std::string& AText, const TFormatSettings& ASettings, double& AValue)
{
    return !HasForeignSeparator(AText, ASettings) && TryCheckedCellToFloat(AText, ASettings, AValue);
}

bool TryCellToInteger(const std::string& AText, std::int32_t& AValue)
{
    std::int64_t Value = 0;
    if (!TryStrToInt(AText, Value) || Value == CNoInteger || Value < std::numeric_limits<std::int32_t>::min() ||
        Value > std::numeric_limits<std::int32_t>::max())
        return false;
    AValue = static_cast<std::int32_t>(Value);
    return true;
}
} // namespace

namespace
{
TDataImportContainer::TFormatSettingsProvider GFormatSettingsProvider = nullptr;
} // namespace

void TDataImportContainer::SetDefaultFormatSettingsProvider(TFormatSettingsProvider AProvider)
{
    GFormatSettingsProvider = AProvider;
}

TFormatSettings TDataImportContainer::DefaultSettings()
{
    return GFormatSettingsProvider != nullptr ? GFormatSettingsProvider() : DefaultFormatSettings();
}

TDataImportContainer::TDataImportContainer() : FFormatSettings(DefaultSettings()) {}

TDataImportContainer::TDataImportContainer(int ARowCount, int AColCount) : TDataImportContainer()
{
    Resize(ARowCount, AColCount, true);
}

TDataImportContainer::TDataImportContainer(std::string_view ARawInput) : TDataImportContainer()
{
    ParseString(ARawInput, CTab);
}

void TDataImportContainer::LoadFromStream(std::istream& AStream, char AColumnSeparator)
{
    const std::string Rest{std::istreambuf_iterator<char>(AStream), std::istreambuf_iterator<char>()};
    ParseString(Rest, AColumnSeparator);
}

void TDataImportContainer::ParseString(std::string_view ARawInput, char AColumnSeparator)
{
    std::vector<std::vector<std::string>> Rows;
    std::vector<std::string> Row;
    std::size_t CellStart = 0;
    TScanState State = sCR;

    for (std::size_t I = 0; I < ARawInput.size(); ++I)
    {
        const char C = ARawInput[I];
        if (State == sScan)
        {
            if (C == AColumnSeparator)
            {
                Row.emplace_back(ARawInput.substr(CellStart, I - CellStart));
                CellStart = I + 1;
            }
            else if (C == CCR || C == CLF)
            {
                Row.emplace_back(ARawInput.substr(CellStart, I - CellStart));
                Rows.push_back(std::move(Row));
                Row.clear();
                State = C == CCR ? sCR : sLF;
            }
            continue;
        }
        // After a line break: the other break character completes it, the same one again makes
        // an empty row, anything else starts a row.
        const char Completing = State == sCR ? CLF : CCR;
        if (C == Completing)
            State = State == sCR ? sLF : sCR;
        else if (C == CCR || C == CLF)
            Rows.emplace_back();
        else
        {
            Row.clear();
            if (C == AColumnSeparator)
            {
                Row.emplace_back();
                CellStart = I + 1;
            }
            else
                CellStart = I;
            State = sScan;
        }
    }
    if (State == sScan)
    {
        Row.emplace_back(ARawInput.substr(CellStart));
        Rows.push_back(std::move(Row));
    }

    std::size_t ColCount = 0;
    for (const auto& R : Rows)
        ColCount = std::max(ColCount, R.size());
    if (Rows.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        ColCount > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw EDataImportContainer(Format("%s: Tabelle zu groß", {std::string(ClassName())}));

    // The rows are kept as parsed: one long row among many short ones costs its own cells only,
    // not rows times its length.
    FRows = std::move(Rows);
    FRowCount = static_cast<int>(FRows.size());
    FColCount = static_cast<int>(ColCount);
}

void TDataImportContainer::Resize(int ANewRowCount, int ANewColCount, bool ADoClear)
{
    if (ANewRowCount < 0 || ANewColCount < 0)
        throw ERangeError(Format("%s.Resize(%d, %d): ungültige Größe",
                                 {std::string(ClassName()), std::int64_t{ANewRowCount}, std::int64_t{ANewColCount}}));
    // New cells are empty without being stored; a row holds only the cells written into it.
    if (ADoClear)
        FRows.clear();
    FRows.resize(static_cast<std::size_t>(ANewRowCount));
    for (auto& Row : FRows)
    {
        if (Row.size() > static_cast<std::size_t>(ANewColCount))
            Row.resize(static_cast<std::size_t>(ANewColCount));
    }
    FRowCount = ANewRowCount;
    FColCount = ANewColCount;
}

void TDataImportContainer::CheckCell(int ARow, int ACol) const
{
    if (ARow < 0 || ARow >= FRowCount || ACol < 0 || ACol >= FColCount)
        throw ERangeError(Format("%s: Zelle (%d, %d) außerhalb der Tabelle (%d x %d)",
                                 {std::string(ClassName()), std::int64_t{ARow}, std::int64_t{ACol},
                                  std::int64_t{FRowCount}, std::int64_t{FColCount}}));
}

const std::string& TDataImportContainer::GetText(int ARow, int ACol) const
{
    static const std::string Empty;
    CheckCell(ARow, ACol);
    const auto& Row = FRows[static_cast<std::size_t>(ARow)];
    return static_cast<std::size_t>(ACol) < Row.size() ? Row[static_cast<std::size_t>(ACol)] : Empty;
}

void TDataImportContainer::SetText(int ARow, int ACol, std::string AValue)
{
    CheckCell(ARow, ACol);
    auto& Row = FRows[static_cast<std::size_t>(ARow)];
    if (static_cast<std::size_t>(ACol) >= Row.size())
        Row.resize(static_cast<std::size_t>(ACol) + 1);
    Row[static_cast<std::size_t>(ACol)] = std::move(AValue);
}

double TDataImportContainer::GetFloat(int ARow, int ACol) const
{
    const std::string& Text = GetText(ARow, ACol);
    double Value = 0;
    if (!TryCellToFloat(Text, FFormatSettings, Value))
        throw EDataImportContainer(
            Format("%s: %s ist keine Fließkommazahl", {std::string(ClassName()), TextExcerpt(Text)}));
    return Value;
}

std::int32_t TDataImportContainer::GetInteger(int ARow, int ACol) const
{
    const std::string& Text = GetText(ARow, ACol);
    std::int32_t Value = 0;
    if (!TryCellToInteger(Text, Value))
        throw EDataImportContainer(
            Format("%s: %s ist keine ganze Zahl", {std::string(ClassName()), TextExcerpt(Text)}));
    return Value;
}

bool TDataImportContainer::GetIsFloat(int ARow, int ACol) const
{
    double Value = 0;
    return TryGetFloat(ARow, ACol, Value);
}

bool TDataImportContainer::GetIsInteger(int ARow, int ACol) const
{
    std::int32_t Value = 0;
    return TryCellToInteger(GetText(ARow, ACol), Value);
}

bool TDataImportContainer::TryGetFloat(int ARow, int ACol, double& AValue) const
{
    return TryCellToFloat(GetText(ARow, ACol), FFormatSettings, AValue);
}

TDataImportContainer::TCellNumber TDataImportContainer::TryGetNumber(int ARow, int ACol, double& AFloat,
                                                                    std::int32_t& AInteger) const
{
    const std::string& Text = GetText(ARow, ACol);
    if (HasForeignSeparator(Text, FFormatSettings))
        return cnNone;
    // Every text the integer reading takes (blanks, a sign, digits) the float parser takes too,
    // with the same value, so a whole number needs no second reading.
    if (TryCellToInteger(Text, AInteger))
        return cnInteger;
    return TryCheckedCellToFloat(Text, FFormatSettings, AFloat) ? cnFloat : cnNone;
}

void TDataImportContainer::SetDecimalSeparator(char AValue)
{
    if (AValue == FFormatSettings.DecimalSeparator)
        return;
    if (AValue == FFormatSettings.ThousandSeparator)
        FFormatSettings.ThousandSeparator = FFormatSettings.DecimalSeparator;
    FFormatSettings.DecimalSeparator = AValue;
}

std::string TDataImportContainer::GetAsString() const
{
    std::string Result;
    for (int R = 0; R < FRowCount; ++R)
    {
        for (int C = 0; C < FColCount; ++C)
        {
            if (C > 0)
                Result += CTab;
            Result += GetText(R, C);
        }
        Result += "\r\n";
    }
    return Result;
}
