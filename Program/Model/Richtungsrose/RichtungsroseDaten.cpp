#include "Model/Richtungsrose/RichtungsroseDaten.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"
#include "Mathematik/LinearMathematik.h"
#include "Mathematik/Translate.h"
#include "Model/Base/OrientationInput.h"
#include "Model/LinearParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>

namespace
{
constexpr double CAngleEpsilon = 0.00005;

// Reference ellipsoid of the route distances (WGS 84).
constexpr double CEquatorialRadiusKm = 6378.137;
constexpr double CFlattening = 0.0033528106647474805;

double Sqr(double AValue)
{
    return AValue * AValue;
}

std::string UpperExtension(const std::string& AFileName)
{
    const std::size_t slash = AFileName.find_last_of("/\\");
    const std::size_t dot = AFileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string result = AFileName.substr(dot);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The bulk operations' end: replace or extend the items by the values found.
template <class T> void AppendTo(std::vector<T>& AItems, std::vector<T> AValues, bool AAppend)
{
    if (!AAppend)
        AItems = std::move(AValues);
    else
        AItems.insert(AItems.end(), AValues.begin(), AValues.end());
}

// Keeps the first AKept values and makes room for ACount more behind them without moving: the
// list's memory is reused when it is large enough, else it grows at least as push_back would.
// Raises (memory) before it changes anything.
template <class T> void MakeRoom(std::vector<T>& AItems, std::size_t AKept, std::size_t ACount)
{
    const std::size_t needed = AKept + ACount;
    if (AItems.capacity() >= needed)
    {
        AItems.erase(AItems.begin() + static_cast<std::ptrdiff_t>(AKept), AItems.end());
        return;
    }
    std::vector<T> larger;
    larger.reserve(std::max(needed, 2 * AKept));
    larger.insert(larger.end(), AItems.begin(), AItems.begin() + static_cast<std::ptrdiff_t>(AKept));
    AItems = std::move(larger);
}

void CheckStorable(const TWeightedAngle& AAngle)
{
    if (!IsStorable(AAngle))
        throw ERangeError(Format(
            Tr("TWeightedAngleList", "Der Winkel %s mit dem Gewicht %d kann nicht gespeichert "
                                     "werden: Winkel liegen zwischen %d und %d Grad, Gewichte "
                                     "sind ganze Zahlen von 0 an."),
            {FloatToStr(AAngle.Angle, DefaultFormatSettings()), AAngle.Weight, CMinStoredAngle, CMaxStoredAngle}));
}
} // namespace

bool IsStorable(const TWeightedAngle& AAngle)
{
    // Compared before rounding, which raises beyond 64 bits; NaN fails both comparisons. Halves
    // round to even: the lower bound's half rounds into the range, the upper bound's beyond it.
    return AAngle.Angle >= static_cast<double>(CMinStoredAngle) - 0.5 &&
           AAngle.Angle < static_cast<double>(CMaxStoredAngle) + 0.5 && AAngle.Weight >= 0;
}

// --- Value types -----------------------------------------------------------------------------

bool TWeightedAngle::operator==(const TWeightedAngle& AOther) const
{
    return std::abs(Angle - AOther.Angle) <= CAngleEpsilon && Weight == AOther.Weight;
}

TWeightedAngle TWeightedAngle::Normalized() const
{
    // fmod folds in one step: the repeated ±360 of the plain rule never ends for huge values.
    double folded = std::fmod(Angle, 360.0);
    if (folded < 0)
        folded += 360.0;
    if (folded >= 360.0) // a tiny negative angle plus 360 rounds to 360
        folded = 0;
    return {folded, Weight};
}

std::ostream& operator<<(std::ostream& AStream, const TWeightedAngle& AAngle)
{
    return AStream << "(" << AAngle.Angle << ", " << AAngle.Weight << ")";
}

TWeightedAngle TMapLine::GetAngle() const
{
    const double dx = static_cast<double>(Stop.X) - Start.X;
    const double dy = static_cast<double>(Stop.Y) - Start.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0)
        return {0, 0};
    double angle = std::acos(std::clamp(dy / length, -1.0, 1.0)) / CDegToRad;
    if (dx < 0)
        angle = 360 - angle;
    return {static_cast<double>(Round(angle)), Round(length)};
}

bool TOrthodrome::IsValid() const
{
    const auto latitude = [](double AValue) { return AValue >= -90 && AValue <= 90; };
    const auto longitude = [](double AValue) { return AValue >= -180 && AValue <= 180; };
    return latitude(FromLatitude) && latitude(ToLatitude) && longitude(FromLongitude) && longitude(ToLongitude);
}

TWeightedAngle TOrthodrome::GetAngle() const
{
    const double phi1 = FromLatitude * CDegToRad;
    const double phi2 = ToLatitude * CDegToRad;
    // Longitudes count positive toward the east, as in every GPS or GIS coordinate.
    const double deltaLambda = ToLongitude - FromLongitude;
    const double cosDelta = std::cos(deltaLambda * CDegToRad);
    const double n = std::cos(phi1) * std::sin(phi2) - cosDelta * std::cos(phi2) * std::sin(phi1);
    // Rounding can put the cosine of the central angle and n / s a hair outside [-1, 1] (a route
    // to its own start, one along a meridian); the course would then be NaN.
    const double c =
        std::clamp(std::sin(phi1) * std::sin(phi2) + cosDelta * std::cos(phi1) * std::cos(phi2), -1.0, 1.0);
    const double s = std::sqrt(1 - c * c);
    double course;
    if (s <= 0 || std::abs(static_cast<float>(s)) < 0.0001f)
        course = FromLatitude > ToLatitude ? CPi : 0;
    else
        course = std::acos(std::clamp(n / s, -1.0, 1.0));
    if ((deltaLambda < 0) != (std::abs(deltaLambda) > 180))
        course = -course;
    if (course < 0)
        course += 2 * CPi;
    return {static_cast<double>(Round(course / CDegToRad)), GetDistance()};
}

std::int64_t TOrthodrome::GetDistance() const
{
    const double f = (FromLatitude + ToLatitude) / 2 * CDegToRad;
    const double g = (FromLatitude - ToLatitude) / 2 * CDegToRad;
    const double l = (FromLongitude - ToLongitude) / 2 * CDegToRad;
    const double s = Sqr(std::sin(g)) * Sqr(std::cos(l)) + Sqr(std::cos(f)) * Sqr(std::sin(l));
    const double c = Sqr(std::cos(g)) * Sqr(std::cos(l)) + Sqr(std::sin(f)) * Sqr(std::sin(l));
    const double omega = std::atan2(std::sqrt(s), std::sqrt(c));
    const double d = 2 * omega * CEquatorialRadiusKm;
    if (d == 0)
        return 0;
    const double r = std::sqrt(s * c) / omega;
    const double h1 = (3 * r - 1) / (2 * c);
    const double h2 = (3 * r + 1) / (2 * s);
    const double distance = d * (1 + CFlattening * h1 * Sqr(std::sin(f)) * Sqr(std::cos(g)) -
                                 CFlattening * h2 * Sqr(std::cos(f)) * Sqr(std::sin(g)));
    return Round(distance * 1000);
}

// --- Row parsers -----------------------------------------------------------------------------

namespace
{
// An azimuth of [0, 360) in whole degrees as the rose counts them, 360 being 0; a direction with
// decimals is counted in AReport.
std::int64_t WholeDegrees(double AAzimuth, TAngleImportReport& AReport)
{
    const std::int64_t nearest = Round(AAzimuth);
    const std::int64_t whole = nearest == 360 ? 0 : nearest;
    if (static_cast<double>(nearest) != AAzimuth && AReport.Rounded++ == 0)
    {
        AReport.FirstRounded = AAzimuth;
        AReport.FirstWhole = whole;
    }
    return whole;
}

// The row reader with its callback inlined: the list's import takes a million rows through it,
// and a call through std::function per row was a tenth of its own work. Counts in AReport.
template <class TOnFound>
void ForEachRow(const TDataImportContainer& AContainer, TImportDataType ADataType, TAngleImportReport& AReport,
                TOnFound&& AOnFound)
{
    const TImportRowLayout layout = AngleRowLayout(ADataType);
    TImportRowCells cells;
    for (int row = 0; row < AContainer.GetRowCount(); ++row)
    {
        ReadImportRow(AContainer, row, layout, cells);
        if (cells.Verdict != TImportRowCells::rTaken)
        {
            AReport.Refused += cells.Verdict == TImportRowCells::rRefused ? 1 : 0;
            continue;
        }
        // The layout took the numbers: whole ones within the input bound are exact as doubles.
        double first = 0;
        AContainer.TryGetFloat(row, cells.Numbers[0], first);
        ++AReport.Taken;
        if (ADataType == idtAngle)
        {
            double weight = 1;
            if (cells.Numbers.size() > 1)
                AContainer.TryGetFloat(row, cells.Numbers[1], weight);
            AOnFound(TWeightedAngle{first, static_cast<std::int64_t>(weight)});
            continue;
        }
        std::int64_t d = WholeDegrees(first, AReport);
        if (ADataType == idtPlane)
            d = d < 91 ? d + 90 : d - 90;
        AOnFound(TWeightedAngle{static_cast<double>(d), 1});
    }
}
} // namespace

TAngleImportReport& TAngleImportReport::operator+=(const TAngleImportReport& AOther)
{
    if (Rounded == 0)
    {
        FirstRounded = AOther.FirstRounded;
        FirstWhole = AOther.FirstWhole;
    }
    Taken += AOther.Taken;
    Refused += AOther.Refused;
    Rounded += AOther.Rounded;
    return *this;
}

TImportRowLayout AngleRowLayout(TImportDataType ADataType)
{
    if (ADataType == idtAngle)
        return {{Quantity(qkWholeAngle), Quantity(qkWeight)}, 1};
    return {{Quantity(qkAzimuth), Quantity(qkDip)}, 2};
}

void ParseContainerAngle(const TDataImportContainer& AContainer, const TOnFoundAngle& AOnFound)
{
    TAngleImportReport report;
    ForEachRow(AContainer, idtAngle, report, AOnFound);
}

void ParseContainerLinear(const TDataImportContainer& AContainer, bool AImportPlane, const TOnFoundAngle& AOnFound)
{
    TAngleImportReport report;
    ForEachRow(AContainer, AImportPlane ? idtPlane : idtLinear, report, AOnFound);
}

// --- Events ----------------------------------------------------------------------------------

void TAngleEventSource::DoInsert(const TWeightedAngle& AAngle)
{
    if (FOnInsert)
        FOnInsert(this, AAngle);
}

void TAngleEventSource::DoUpdate(int AIndex, const TWeightedAngle& AOldAngle, const TWeightedAngle& ANewAngle)
{
    if (FOnUpdate)
        FOnUpdate(this, AIndex, AOldAngle, ANewAngle);
}

void TAngleEventSource::DoDelete(int AIndex, const TWeightedAngle& AOldAngle)
{
    if (FOnDelete)
        FOnDelete(this, AIndex, AOldAngle);
}

void TAngleEventSource::CheckIndex(int AIndex, std::size_t ACount)
{
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= ACount)
        throw EListError(Format("Listenindex (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
}

// --- TWeightedAngleList ----------------------------------------------------------------------

TWeightedAngle TWeightedAngleList::GetItem(int AIndex) const
{
    CheckIndex(AIndex, FItems.size());
    return FItems[static_cast<std::size_t>(AIndex)];
}

void TWeightedAngleList::SetItem(int AIndex, const TWeightedAngle& AValue)
{
    CheckIndex(AIndex, FItems.size());
    CheckStorable(AValue);
    TWeightedAngle& item = FItems[static_cast<std::size_t>(AIndex)];
    if (item == AValue)
        return;
    const TWeightedAngle old = item;
    item = AValue;
    DoUpdate(AIndex, old, AValue);
}

void TWeightedAngleList::Add(const TWeightedAngle& AAngle)
{
    CheckStorable(AAngle);
    FItems.push_back(AAngle);
    DoInsert(AAngle);
}

void TWeightedAngleList::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= GetCount())
        return;
    const TWeightedAngle old = FItems[static_cast<std::size_t>(AIndex)];
    FItems.erase(FItems.begin() + AIndex);
    DoDelete(AIndex, old);
}

void TWeightedAngleList::Clear()
{
    FItems.clear();
    DoWholeListDelete();
}

TAngleImportReport TWeightedAngleList::Import(const TDataImportContainer& AContainer, TImportDataType ADataType,
                                              bool AAppend)
{
    // The rows go straight into the list, a replacing import into the list's own memory: gathered
    // in a list of their own first, every import of a million rows took 16 MB of fresh memory,
    // which this system faults in page by page, and moved the old list's memory back to the heap.
    // The row reader raises nothing, so the list cannot be left half filled.
    MakeRoom(FItems, AAppend ? FItems.size() : 0, static_cast<std::size_t>(AContainer.GetRowCount()));
    TAngleImportReport report;
    ForEachRow(AContainer, ADataType, report, [this](const TWeightedAngle& AAngle) { FItems.push_back(AAngle); });
    DoWholeListUpdate();
    return report;
}

void TWeightedAngleList::Export(TDataImportContainer& AContainer) const
{
    AContainer.Resize(GetCount(), 2, false);
    for (int i = 0; i < GetCount(); ++i)
    {
        const TWeightedAngle& item = FItems[static_cast<std::size_t>(i)];
        AContainer.SetText(i, 0, Format("%.0f", {item.Angle}));
        AContainer.SetText(i, 1, Format("%d", {item.Weight}));
    }
}

TAngleImportReport TWeightedAngleList::Load(const std::string& AFileName, bool AAppend)
{
    TLinearParser parser;
    parser.ParseStrixelFileChecked(AFileName);
    const bool planes = UpperExtension(AFileName) == ".PLA";
    const TQuantity& azimuth = Quantity(qkAzimuth);
    const TQuantity& dip = Quantity(qkDip);
    TAngleImportReport report;
    std::vector<TWeightedAngle> found;
    found.reserve(parser.List().size());
    for (const TLinear& linear : parser.List())
    {
        // A file holds what the rows of a paste hold: an azimuth of 360 or a dip of 95 is no
        // direction the rose may count, whatever it would fold into.
        if (!azimuth.Holds(linear.Alpha()) || !dip.Holds(linear.Phi()))
            throw EInvalidOrientation(
                Format(Tr("TWeightedAngleList", "Die Datei \"%s\" enthält die Richtung %s/%s. %s"),
                       {AFileName, FloatToStr(linear.Alpha(), DefaultFormatSettings()),
                        FloatToStr(linear.Phi(), DefaultFormatSettings()),
                        (azimuth.Holds(linear.Alpha()) ? dip : azimuth).Rule()}));
        const double direction = planes ? CalculateStrikeFromPlane(linear).Alpha() : linear.Alpha();
        found.push_back({static_cast<double>(WholeDegrees(direction, report)), 1});
    }
    report.Taken = static_cast<std::int64_t>(found.size());
    AppendTo(FItems, std::move(found), AAppend);
    DoWholeListUpdate();
    return report;
}

void TWeightedAngleList::SetValues(std::vector<TWeightedAngle> AValues)
{
    for (const TWeightedAngle& value : AValues)
        CheckStorable(value);
    AppendTo(FItems, std::move(AValues), false);
    DoWholeListUpdate();
}

// --- TMaplineList ----------------------------------------------------------------------------

TMapLine TMaplineList::GetItem(int AIndex) const
{
    CheckIndex(AIndex, FItems.size());
    return FItems[static_cast<std::size_t>(AIndex)];
}

void TMaplineList::Add(const TMapLine& AMapLine)
{
    FItems.push_back(AMapLine);
    DoInsert(AMapLine.GetAngle());
}

void TMaplineList::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= GetCount())
        return;
    const TWeightedAngle old = FItems[static_cast<std::size_t>(AIndex)].GetAngle();
    FItems.erase(FItems.begin() + AIndex);
    DoDelete(AIndex, old);
}

void TMaplineList::Clear()
{
    FItems.clear();
    DoWholeListDelete();
}

// --- TOrthodromeList -------------------------------------------------------------------------

TOrthodrome TOrthodromeList::GetItem(int AIndex) const
{
    CheckIndex(AIndex, FItems.size());
    return FItems[static_cast<std::size_t>(AIndex)];
}

void TOrthodromeList::SetItem(int AIndex, const TOrthodrome& AValue)
{
    CheckIndex(AIndex, FItems.size());
    TOrthodrome& item = FItems[static_cast<std::size_t>(AIndex)];
    const TWeightedAngle old = item.GetAngle();
    item = AValue;
    DoUpdate(AIndex, old, AValue.GetAngle());
}

void TOrthodromeList::Add(const TOrthodrome& AOrthodrome)
{
    FItems.push_back(AOrthodrome);
    DoInsert(AOrthodrome.GetAngle());
}

void TOrthodromeList::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= GetCount())
        return;
    // The removed route's own angle: after the removal the index names the next route.
    const TWeightedAngle old = FItems[static_cast<std::size_t>(AIndex)].GetAngle();
    FItems.erase(FItems.begin() + AIndex);
    DoDelete(AIndex, old);
}

void TOrthodromeList::Clear()
{
    FItems.clear();
    DoWholeListDelete();
}

TImportRowLayout TOrthodromeList::RowLayout()
{
    const TQuantity& latitude = Quantity(qkLatitude);
    const TQuantity& longitude = Quantity(qkLongitude);
    return {{latitude, longitude, latitude, longitude}, 4};
}

namespace
{
// The rows that fit the route layout as routes, in their order; the others are counted in ARefused.
template <class TOnFound>
void ForEachRoute(const TDataImportContainer& AContainer, std::int64_t& ARefused, TOnFound&& AOnFound)
{
    const TImportRowLayout layout = TOrthodromeList::RowLayout();
    TImportRowCells cells;
    for (int row = 0; row < AContainer.GetRowCount(); ++row)
    {
        ReadImportRow(AContainer, row, layout, cells);
        if (cells.Verdict != TImportRowCells::rTaken)
        {
            ARefused += cells.Verdict == TImportRowCells::rRefused ? 1 : 0;
            continue;
        }
        double values[4] = {};
        for (std::size_t i = 0; i < 4; ++i)
            AContainer.TryGetFloat(row, cells.Numbers[i], values[i]);
        AOnFound(TOrthodrome::Create(values[0], values[1], values[2], values[3]));
    }
}
} // namespace

void TOrthodromeList::ParseContainer(const TDataImportContainer& AContainer, const TOnFoundOrthodrome& AOnFound)
{
    std::int64_t refused = 0;
    ForEachRoute(AContainer, refused, AOnFound);
}

std::int64_t TOrthodromeList::Import(const TDataImportContainer& AContainer, bool AAppend)
{
    std::vector<TOrthodrome> found;
    std::int64_t refused = 0;
    ForEachRoute(AContainer, refused, [&found](const TOrthodrome& ARoute) { found.push_back(ARoute); });
    AppendTo(FItems, std::move(found), AAppend);
    DoWholeListUpdate();
    return refused;
}

TDataImportContainer TOrthodromeList::ColumnsByRole(const TDataImportContainer& AContainer,
                                                    const TColumnInfoArray& ASequence)
{
    TDataImportContainer roles(AContainer.GetRowCount(), ciEndLongitude);
    roles.SetDecimalSeparator(AContainer.GetDecimalSeparator());
    const int cols = std::min(AContainer.GetColCount(), static_cast<int>(ASequence.size()));
    for (int col = 0; col < cols; ++col)
    {
        const TColumnInfo role = ASequence[static_cast<std::size_t>(col)];
        if (role == ciIgnore || role > ciEndLongitude)
            continue;
        for (int row = 0; row < AContainer.GetRowCount(); ++row)
            roles.SetText(row, role - 1, AContainer.GetText(row, col));
    }
    return roles;
}

std::int64_t TOrthodromeList::Import(const TDataImportContainer& AContainer, bool AAppend,
                                     const TColumnInfoArray& ASequence)
{
    return Import(ColumnsByRole(AContainer, ASequence), AAppend);
}

void TOrthodromeList::Export(TDataImportContainer& AContainer, const TFormatSettings& AFormatSettings) const
{
    AContainer.Resize(GetCount(), 4, false);
    for (int i = 0; i < GetCount(); ++i)
    {
        const TOrthodrome& route = FItems[static_cast<std::size_t>(i)];
        AContainer.SetText(i, 0, FloatToStr(route.FromLatitude, AFormatSettings));
        AContainer.SetText(i, 1, FloatToStr(route.FromLongitude, AFormatSettings));
        AContainer.SetText(i, 2, FloatToStr(route.ToLatitude, AFormatSettings));
        AContainer.SetText(i, 3, FloatToStr(route.ToLongitude, AFormatSettings));
    }
}
