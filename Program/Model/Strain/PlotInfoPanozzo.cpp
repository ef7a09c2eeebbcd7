/*
 * Keeps a list of outlines and a table of 180 projected sums in step, and answers the strain
 * results from that table. Adding, deleting or switching an outline ends in ListHasChanged, which
 * sums and signals at once or, inside a bulk update, leaves both to EndBulkUpdate. Loading takes
 * another path: the readers fill the fields directly, DoLoadComplete sums once, and TakeOverLoaded
 * swaps the finished state in before it signals. The table is indexed without the reference angle,
 * which enters only when a result is read.
 */
#include "PlotInfoPanozzo.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"
#include "Mathematik/Translate.h"
#include "Model/Base/DigitizerBase.h"
#include "Model/Base/DocumentKind.h"

#include <cmath>
#include <limits>

namespace
{

// The ray ends of the point-in-outline test.
constexpr int CRayEnd = 1000000;

} // namespace

// In C++ the remainder takes the sign of the dividend, so a negative one is lifted by a half-turn:
// -30 gives 150, -180 gives 0 and 190 gives 10. The result is therefore always a valid index into
// the tables of 180 degrees.
int FoldDegree0To179(std::int64_t AValue)
{
    std::int64_t folded = AValue % 180;
    if (folded < 0)
        folded += 180;
    return static_cast<int>(folded);
}

// --- TPolygonInput ---------------------------------------------------------------------------

namespace
{

struct TDirections
{
    std::array<double, 180> Cos;
    std::array<double, 180> Sin;
};

// Built on the first call and then shared by all outlines. Both projection methods read this one
// table, which their agreement to the last bit depends on.
const TDirections& Directions()
{
    static const TDirections directions = []
    {
        TDirections result{};
        for (std::size_t a = 0; a < 180; ++a)
        {
            result.Cos[a] = std::cos(static_cast<double>(a) * CDegToRad);
            result.Sin[a] = std::sin(static_cast<double>(a) * CDegToRad);
        }
        return result;
    }();
    return directions;
}

} // namespace

// Projects each point as X*cos - Y*sin and sums the absolute steps between neighbours. A closed
// square of side 10 gives 10 + 0 + 10 + 0 = 20 at 0 degrees and about 28.28 at 45. No step leads
// from the last point back to the first, so an outline counts as closed only if it repeats its
// first point.
double TPolygonInput::ProjectedLength(std::int64_t AAngleInDeg) const
{
    const auto a = static_cast<std::size_t>(FoldDegree0To179(AAngleInDeg));
    const double c = Directions().Cos[a];
    const double s = Directions().Sin[a];
    double sum = 0;
    // Written as i + 1 < size because size() - 1 would wrap around for an empty outline; with 0 or
    // 1 points the sum is 0.
    for (std::size_t i = 0; i + 1 < FPolygon.size(); ++i)
        sum += std::fabs((FPolygon[i + 1].X * c - FPolygon[i + 1].Y * s) - (FPolygon[i].X * c - FPolygon[i].Y * s));
    return sum;
}

void TPolygonInput::AddProjectedLengths(std::array<double, 180>& ASums) const
{
    // Segment by segment over all degrees at once (the compiler runs the degrees side by side);
    // each degree still adds its segments in order from 0, so the sums are those of
    // ProjectedLength to the last bit.
    const TDirections& directions = Directions();
    std::array<double, 180> lengths{};
    for (std::size_t i = 0; i + 1 < FPolygon.size(); ++i)
    {
        const double x0 = FPolygon[i].X;
        const double y0 = FPolygon[i].Y;
        const double x1 = FPolygon[i + 1].X;
        const double y1 = FPolygon[i + 1].Y;
        for (std::size_t a = 0; a < 180; ++a)
        {
            const double c = directions.Cos[a];
            const double s = directions.Sin[a];
            lengths[a] += std::fabs((x1 * c - y1 * s) - (x0 * c - y0 * s));
        }
    }
    // The finished length of the outline is added in one step. Adding its segments straight to
    // ASums would group the additions differently and could change the last bits.
    for (std::size_t a = 0; a < 180; ++a)
        ASums[a] += lengths[a];
}

// Counts the edges that the segment from APoint to AEnd meets. The modulo adds the edge from the
// last point to the first, so this test closes an open outline, which the projection does not.
bool TPolygonInput::NumberOfIntersectionsAreOdd(TPoint APoint, TPoint AEnd) const
{
    int counter = 0;
    const std::size_t n = FPolygon.size();
    for (std::size_t j = 0; j < n; ++j)
    {
        const TPoint& start = FPolygon[j];
        const TPoint& end = FPolygon[(j + 1) % n];
        if (!DoesIntersect(start, end, APoint, AEnd))
            continue;
        // A point in line with an edge that is met is decided here and the count is dropped: it is
        // inside exactly when it lies on that edge.
        if (OrientationOfThreePoints(start, APoint, end) == oCollinear)
            return IsOnSegment(start, APoint, end);
        ++counter;
    }
    return counter % 2 == 1;
}

// Casts one ray to the right and one upward, and both must find the point inside. The rays end at
// the fixed coordinate CRayEnd, so outlines have to lie below it in X and Y.
bool TPolygonInput::IsPointInside(TPoint APoint) const
{
    if (FPolygon.size() < 3)
        return false;
    return NumberOfIntersectionsAreOdd(APoint, TPoint{CRayEnd, APoint.Y}) &&
           NumberOfIntersectionsAreOdd(APoint, TPoint{APoint.X, CRayEnd});
}

// --- TPlotInfoPanozzo ------------------------------------------------------------------------

TPlotInfoPanozzo::TPlotInfoPanozzo()
{
    DoReset();
}

TPlotInfoPanozzo::~TPlotInfoPanozzo() = default;

// Also run by the constructor, so a new document and a reset one start alike. FBulkDepth stays
// untouched: a reset inside a bulk update must leave the depth for the EndBulkUpdate still to
// come.
void TPlotInfoPanozzo::DoReset()
{
    TPlotInfoBase::DoReset();
    FInput.clear();
    FBaseAngleInDeg = 0;
    FAngleWithMaxLength = 0;
    FMaxLength = 0;
    FMinLength = 0;
    FPicture = TStoredPicture();
    FProjectedLengths.fill(0);
}

void TPlotInfoPanozzo::SignalEverything()
{
    SignalUnlessSilent(FPictureHasChanged, this);
    SignalUnlessSilent(FListOfPolygonsHasChanged, this);
    SignalUnlessSilent(FBaseAngleHasChanged, this);
}

void TPlotInfoPanozzo::DoAfterReset()
{
    TPlotInfoBase::DoAfterReset();
    SignalEverything();
}

void TPlotInfoPanozzo::DoLoadComplete()
{
    TPlotInfoBase::DoLoadComplete();
    // The buffer serves only while a file is read. It is emptied before the LoadFailed test, so a
    // failed load drops it too.
    FReadPoints = TPointArray();
    if (LoadFailed())
        return;
    UpdateProjectedLengths();
}

// The sums travel with the outlines they were made from, so TakeOverLoaded need not sum again. A
// new field that the file holds has to be added here, or the document would keep its old value
// after a load.
template <class TVisit> void TPlotInfoPanozzo::VisitLoaded(TPlotInfoPanozzo& ALoaded, TVisit&& AVisit)
{
    AVisit(FInput, ALoaded.FInput);
    AVisit(FBaseAngleInDeg, ALoaded.FBaseAngleInDeg);
    AVisit(FAngleWithMaxLength, ALoaded.FAngleWithMaxLength);
    AVisit(FMaxLength, ALoaded.FMaxLength);
    AVisit(FMinLength, ALoaded.FMinLength);
    AVisit(FPicture, ALoaded.FPicture);
    AVisit(FProjectedLengths, ALoaded.FProjectedLengths);
}

void TPlotInfoPanozzo::TakeOverLoaded(TPlotInfoBase& ALoaded)
{
    SwapLoaded(*this, ALoaded);
    SignalEverything();
}

void TPlotInfoPanozzo::LoadPicture(const QString& AFileName)
{
    // If reading throws, the assignment is never reached: the old picture stays and no signal goes
    // out.
    FPicture = TDigitizerBase::ReadPicture(AFileName);
    SignalUnlessSilent(FPictureHasChanged, this);
}

void TPlotInfoPanozzo::LoadPicture(const TStoredPicture& APicture)
{
    FPicture = APicture;
    SignalUnlessSilent(FPictureHasChanged, this);
}

// Every change to the list ends here. Inside a bulk update only a mark is set, so results read
// before its end still describe the earlier outlines; the document is marked unsaved in both
// cases.
void TPlotInfoPanozzo::ListHasChanged()
{
    if (FBulkDepth > 0)
        FBulkChanged = true;
    else
    {
        UpdateProjectedLengths();
        SignalUnlessSilent(FListOfPolygonsHasChanged, this);
    }
    SetDataIsUnsavedAndSignal(true);
}

// Bulk updates may nest: with two open, the inner end lowers the depth from 2 to 1 and returns,
// and the outer one sums. Without a change in between nothing is summed or signalled.
void TPlotInfoPanozzo::EndBulkUpdate()
{
    if (--FBulkDepth > 0 || !FBulkChanged)
        return;
    FBulkChanged = false;
    UpdateProjectedLengths();
    SignalUnlessSilent(FListOfPolygonsHasChanged, this);
}

void TPlotInfoPanozzo::AddPolygon(const TPointArray& APolygon)
{
    FInput.push_back(std::make_unique<TPolygonInput>(APolygon));
    ListHasChanged();
}

void TPlotInfoPanozzo::Delete(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= GetCount())
        return;
    // Later outlines move down by one, so an index kept from before the deletion may now mean
    // another outline.
    FInput.erase(FInput.begin() + AIndex);
    ListHasChanged();
}

std::int32_t TPlotInfoPanozzo::GetCountActive() const
{
    std::int32_t result = 0;
    for (const auto& input : FInput)
        if (input->Active())
            ++result;
    return result;
}

bool TPlotInfoPanozzo::GetActive(std::int32_t AIndex) const
{
    return AIndex >= 0 && AIndex < GetCount() && FInput[static_cast<std::size_t>(AIndex)]->Active();
}

void TPlotInfoPanozzo::SetActive(std::int32_t AIndex, bool AValue)
{
    if (AIndex < 0 || AIndex >= GetCount() || FInput[static_cast<std::size_t>(AIndex)]->Active() == AValue)
        return;
    FInput[static_cast<std::size_t>(AIndex)]->SetActive(AValue);
    ListHasChanged();
}

TPointArray TPlotInfoPanozzo::GetPolygon(std::int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GetCount())
        return {};
    return FInput[static_cast<std::size_t>(AIndex)]->Polygon();
}

std::int32_t TPlotInfoPanozzo::IndexOf(TPoint APoint) const
{
    for (std::size_t i = 0; i < FInput.size(); ++i)
        if (FInput[i]->IsPointInside(APoint))
            return static_cast<std::int32_t>(i);
    return -1;
}

// Compares folded angles, so an equal direction changes nothing. If the file held 200,
// BaseAngleInDeg() is 20, and setting 20 returns early and leaves the 200 to be written back.
void TPlotInfoPanozzo::SetBaseAngleInDeg(std::int64_t AValue)
{
    const std::int32_t folded = FoldDegreeMinus90To90(AValue);
    if (folded == BaseAngleInDeg())
        return;
    FBaseAngleInDeg = folded;
    SignalUnlessSilent(FBaseAngleHasChanged, this);
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoPanozzo::UpdateProjectedLengths()
{
    // Starts high so that the first smaller sum replaces it. Without an active outline all sums
    // are 0, and minimum, maximum and angle end as 0.
    FMinLength = 2147483647.0;
    FMaxLength = 0;
    FAngleWithMaxLength = 0;
    FProjectedLengths.fill(0);
    for (const auto& input : FInput)
        if (input->Active())
            input->AddProjectedLengths(FProjectedLengths);
    for (int a = 0; a < 180; ++a)
    {
        const double sum = FProjectedLengths[static_cast<std::size_t>(a)];
        // The strict comparison keeps the smallest degree when several share the largest sum.
        if (sum > FMaxLength)
        {
            FMaxLength = sum;
            FAngleWithMaxLength = a;
        }
        if (sum < FMinLength)
            FMinLength = sum;
    }
}

// Shifts the index instead of the table: with a reference angle of 30, direction 120 reads entry
// 90 and direction 10 reads -20, folded to 160.
double TPlotInfoPanozzo::ProjectedLength(std::int64_t AAngleInDeg) const
{
    return FProjectedLengths[static_cast<std::size_t>(FoldDegree0To179(AAngleInDeg - BaseAngleInDeg()))];
}

double TPlotInfoPanozzo::GetEllipticity() const
{
    return FMaxLength > 0 ? FMinLength / FMaxLength : 0.0;
}

// The projection X*cos - Y*sin measures along a line turned by minus the table angle, and -a
// equals 180 - a for a line. With the largest sum at 120 and a reference angle of 30 this gives
// 180 - 120 - 30 = 30.
std::int32_t TPlotInfoPanozzo::GetThetaInDeg() const
{
    if (!(FMaxLength > 0))
        return 0;
    return FoldDegree0To179(std::int64_t{180} - FAngleWithMaxLength - BaseAngleInDeg());
}

std::int32_t TPlotInfoPanozzo::GetAngleInDegreeWithMaximumLength() const
{
    return FoldDegree0To179(std::int64_t{FAngleWithMaxLength} + BaseAngleInDeg());
}

std::unique_ptr<TDataImportContainer>
TPlotInfoPanozzo::CreateDataImportContainer(const TFormatSettings& ASettings) const
{
    auto result = std::make_unique<TDataImportContainer>(5, 2);
    const double ellipticity = GetEllipticity();
    // Without an active outline nothing is measured: neither shape nor direction (a flat outline
    // has a direction and the ellipticity 0, but no R).
    const bool measured = FMaxLength > 0;
    const std::string notDefined = CNotDefinedText;
    result->SetText(0, 0, Tr("Panozzo", "Anzahl Polygone"));
    result->SetText(0, 1, IntToStr(GetCountActive()));
    result->SetText(1, 0, Tr("Panozzo", "Elliptizität"));
    result->SetText(1, 1, measured ? Format("%.2f", {ellipticity}, ASettings) : notDefined);
    result->SetText(2, 0, Tr("Panozzo", "R"));
    result->SetText(2, 1, ellipticity > 0 ? Format("%.2f", {1 / ellipticity}, ASettings) : notDefined);
    result->SetText(3, 0, Tr("Panozzo", "Theta"));
    // GetThetaInDeg stays within 0..179, while the table shows -90..90: 150 appears as -30°.
    result->SetText(
        3, 1, measured ? Format("%d°", {std::int64_t{FoldDegreeMinus90To90(GetThetaInDeg())}}, ASettings) : notDefined);
    result->SetText(4, 0, Tr("Panozzo", "Referenzwinkel"));
    result->SetText(4, 1, Format("%d°", {std::int64_t{BaseAngleInDeg()}}, ASettings));
    return result;
}

// --- ".pan" file -----------------------------------------------------------------------------

void TPlotInfoPanozzo::RegisterObjectWriter(TDataStreamer& ADataStreamer)
{
    TPlotInfoBase::RegisterObjectWriter(ADataStreamer);
    ADataStreamer.RegisterObjectWriter("TPlotInfoPanozzo",
                                       [this](TDataStreamer& AStreamer, const TObject&)
                                       {
                                           WriteProperty(AStreamer, "BaseAngle", FBaseAngleInDeg);
                                           WriteProperty(AStreamer, "Image", FPicture);
                                           // FInput is a plain vector and no TObject, so the tag
                                           // stands in for it; its class name is the one the list
                                           // writer below is registered under.
                                           AStreamer.WriteObject(FInputTag, "Data");
                                       });
    ADataStreamer.RegisterObjectWriter("TPolygonInputList",
                                       [this](TDataStreamer& AStreamer, const TObject&)
                                       {
                                           for (const auto& input : FInput)
                                               AStreamer.WriteObject(*input, "Polygon");
                                       });
    ADataStreamer.RegisterObjectWriter("TPolygonInput",
                                       [](TDataStreamer& AStreamer, const TObject& AObject)
                                       {
                                           const auto& input = dynamic_cast<const TPolygonInput&>(AObject);
                                           // ReadPolygon takes the values back in this order:
                                           // active flag, number of points, then X and Y of each
                                           // point. Both sides must change together.
                                           AStreamer.WriteInteger(input.Active() ? 1 : 0);
                                           AStreamer.WriteInteger(static_cast<std::int64_t>(input.Polygon().size()));
                                           for (const TPoint& p : input.Polygon())
                                           {
                                               AStreamer.WriteInteger(p.X);
                                               AStreamer.WriteInteger(p.Y);
                                           }
                                       });
}

void TPlotInfoPanozzo::RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer)
{
    RequireFileVersion(AVersion, "1.0");
    TPlotInfoBase::RegisterReader(AVersion, ADataStreamer);
    ADataStreamer.RegisterReader("TPlotInfoPanozzo",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(this); });
    ADataStreamer.RegisterReader("BaseAngle",
                                 [this](TDataStreamer& S, TPIObjectStack& AStack)
                                 {
                                     AStack.TOSAs<TPlotInfoPanozzo>("BaseAngle", "TPlotInfoPanozzo");
                                     FBaseAngleInDeg = S.ReadInteger32();
                                 });
    ADataStreamer.RegisterReader("Image",
                                 [this](TDataStreamer& S, TPIObjectStack& AStack)
                                 {
                                     AStack.TOSAs<TPlotInfoPanozzo>("Image", "TPlotInfoPanozzo");
                                     FPicture = ReadPicture(S);
                                 });
    ADataStreamer.RegisterReader("Data",
                                 [this](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     AStack.TOSAs<TPlotInfoPanozzo>("Data", "TPlotInfoPanozzo");
                                     AStack.Push(&FInputTag);
                                 });
    ADataStreamer.RegisterReader("Polygon",
                                 [this](TDataStreamer& S, TPIObjectStack& AStack) { ReadPolygon(S, AStack); });
}

// Appends directly and not through AddPolygon, so no outline causes a sum or a signal of its own;
// DoLoadComplete sums them all at the end.
void TPlotInfoPanozzo::ReadPolygon(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    AStack.TOSAs<TPolygonInputListTag>("Polygon", "TPolygonInputList");
    const bool active = ADataStreamer.ReadBoolean();
    const auto count = static_cast<std::int32_t>(ADataStreamer.ReadIntegerIn(
        0, std::numeric_limits<std::int32_t>::max(), "Ungültige Anzahl Punkte (%d) in Polygon"));
    // Read one point at a time: the count comes from the file, the points must be there. They
    // gather in one buffer for the whole load, and each outline takes an exact copy.
    FReadPoints.clear();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::int32_t x = ADataStreamer.ReadInteger32();
        const std::int32_t y = ADataStreamer.ReadInteger32();
        FReadPoints.push_back(TPoint{x, y});
    }
    FInput.push_back(std::make_unique<TPolygonInput>(FReadPoints));
    FInput.back()->SetActive(active);
    // The pointer stays valid while FInput grows, because the vector moves its unique_ptrs and not
    // the outlines.
    AStack.Push(FInput.back().get());
}
