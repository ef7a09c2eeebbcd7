/*
 * Turns a list of THarnisch data, and the stresses, slip lines and counting grid the items point
 * to, into symbols, arcs and circles on a spherical projection, as canvas drawing or as SVG text.
 * The concrete items share one pattern: a calculating or visiting step hands finished elements to
 * a callback, and Draw and AsSVG differ mainly in what that callback does with them, so screen and
 * export agree. The items do not build their sources, and AsSVG returns empty text where the
 * source pointer is null. The P and T item goes further: it keeps its axes and their projected
 * points between calls under FKeptLock, and replaces those objects instead of altering them, so a
 * reader may go on using the ones it holds.
 */
#include "Model/Harnisch/RenderItemsHarnisch.h"

#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/ParallelFor.h"
#include "Mathematik/Projector.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Mathematik/Vector.h"
#include "Model/Base/Canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace
{
// The registration runs as a side effect of initialising this constant. The calls are chained with
// &&, so a registration that returns false stops the ones after it. A new item type in this group
// has to be added to the chain.
const bool CRegistered =
    RegisterRenderItemClass<TRIHarnischVersatz>() && RegisterRenderItemClass<TRIHarnischHoeppener>() &&
    RegisterRenderItemClass<TRIHarnischPandTAxis>() && RegisterRenderItemClass<TRIHarnischStressAxis>() &&
    RegisterRenderItemClass<TRIHarnischStressPlanes>() && RegisterRenderItemClass<TRIHarnischSliplines>() &&
    RegisterRenderItemClass<TRIHDPercentages>();

// The Hoeppener arcs: from 2 to 5 degrees off the pole in steps of 2 (points at 2, 4, 6 degrees),
// and the same to the other side.
constexpr double CArcStart = 2 * CDegToRad;
// CArcStart is handed over twice, as the start and as the step, so changing it moves both the gap
// around the pole and the spacing of the arc's points.
constexpr double CArcEnd = 5 * CDegToRad;
// The slip-line ticks: from 0 to 3 degrees in steps of 2 (points at 0, 2, 4 degrees), each side.
constexpr double CTickStep = 2 * CDegToRad;
// Together with the step this decides where a tick stops. The slip-line item draws one arc with
// these values and one with their negatives, so a tick reaches equally far to both sides of the
// pole.
constexpr double CTickEnd = 3 * CDegToRad;

// Pixels of the slip-sense arrow.
constexpr double CArrowLength = 25;
// Data whose great circles are worked out together: enough to share among threads, few enough to
// keep the points small.
constexpr std::size_t CCircleBlock = 8192;
// Below this many data one thread works out their axes quicker than starting others.
constexpr std::size_t CAxesParallelMin = 4096;
// Data whose status is worked out on several threads at least.
constexpr std::size_t CStatusParallelMin = 8192;

// Serves to compare distances only, so the square root is spared: an offset of 3 and 4 pixels
// gives 25.
std::int64_t SquaredDistance(TPoint A, TPoint B)
{
    // The first operand is widened before subtracting, so the difference and its square are worked
    // out in 64 bits and coordinates far outside the picture cannot overflow an int.
    const std::int64_t dx = std::int64_t(A.X) - B.X;
    const std::int64_t dy = std::int64_t(A.Y) - B.Y;
    return dx * dx + dy * dy;
}

// The last point of a circle on the sphere, as the circle primitives would draw it.
TPoint LastPointOfKreis(const TProjector& AProjector, TPoint ACenter, int ARadius, TLinear AStart, TLinear AAxis,
                        double AStartRad, double AStepRad, double AEndRad)
{
    // The callback for the points is empty because only the end point is wanted; it comes back
    // through the last argument. Going through the same calculation as the drawn arcs keeps a
    // symbol placed here on the end of its arc.
    TPoint last;
    CalculateCircleInSphere(
        AProjector, ACenter, ARadius, AStart, AAxis, AStartRad, AStepRad, AEndRad, [](TPoint, TPointConnectMode) {},
        last);
    return last;
}
} // namespace

// --- TRIHarnischDatenBase --------------------------------------------------------------------

void TRIHarnischDatenBase::Draw(TCanvas&, TPoint, int, const TProjector&, TDisplayKind) {}

void TRIHarnischDatenBase::DoAssign(const TRIBase& ARI)
{
    TRIBase::DoAssign(ARI);
    throw Exception("TRIHarnischDaten.Assign nicht implementiert.");
}

// Returns pointers into the list, in list order, and copies no datum. They hold only as long as
// the list is neither changed nor destroyed. Without a list the result is empty.
std::vector<const THarnisch*> TRIHarnischDatenBase::DataInTheirPlane() const
{
    std::vector<const THarnisch*> result;
    if (FList == nullptr)
        return result;
    const THarnischList& list = *FList;
    // With this flag set, every datum is taken and the status test is left out altogether.
    if (FInTheirPlane)
    {
        result.reserve(list.size());
        for (const THarnisch& datum : list)
            result.push_back(&datum);
        return result;
    }
    // The status of a datum costs trigonometry: many are worked out on several threads.
    std::vector<std::uint8_t> inPlane(list.size());
    // Each thread writes only the bytes of its own range. A std::vector<bool> would not do here:
    // it packs neighbouring flags into one word, and two threads could write to the same one.
    ParallelFor(list.size(), CStatusParallelMin,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t i = ABegin; i < AEnd; ++i)
                        inPlane[i] = list[i].Status() == hsOK ? 1 : 0;
                });
    // The pointers are collected on one thread after the parallel part, which keeps them in list
    // order whichever thread finished first.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (inPlane[i] != 0)
            result.push_back(&list[i]);
    return result;
}

// Splits what a drawing depends on into two parts: the context, which is common to all data, and
// one key for each datum. The colours do not enter here; the Draw methods pass them to
// DrawDataKept separately.
TItemKeys TRIHarnischDatenBase::DataKeys(const std::vector<const THarnisch*>& AData, TPoint ACenter, int ARadius,
                                         const TProjector& AProjector, TDisplayKind ADisplayKind)
{
    TItemKeys keys;
    TItemKeys::Add(keys.Context, ACenter, ARadius, AProjector.ProjectionType(), AProjector.SphereType(), ADisplayKind);
    TItemKeys::AddEach(keys.Items, AData.size(),
                       [&](std::size_t AIndex)
                       {
                           // The key holds the angles and the direction by value, not the pointer,
                           // so a datum edited in place gets a different key although its address
                           // stays the same.
                           const THarnisch& datum = *AData[AIndex];
                           return std::tuple(datum.Plane.Alpha(), datum.Plane.Phi(), datum.Linear.Alpha(),
                                             datum.Linear.Phi(), datum.Direction);
                       });
    return keys;
}

// --- TRIHarnischVersatz ----------------------------------------------------------------------

std::string TRIHarnischVersatz::GetName() const
{
    return Tr("RenderItemsHarnisch", "Versatzdaten");
}

void TRIHarnischVersatz::DoReset()
{
    TRIBase::DoReset();
    SetColor(0x000000);
    SetColorDextral(0x0000FF);
    SetColorNormal(0x0000FF);
    SetColorReverse(0x0000FF);
    SetColorSinistral(0x0000FF);
}

// Hands over the elements of the half-open range from AFirst to ALast. The Circle pointer in an
// element refers to the local block buffer, which the next block fills anew, so a callback must
// use the circle at once and must not keep the pointer.
void TRIHarnischVersatz::CalculateData(const std::vector<const THarnisch*>& AData, std::size_t AFirst,
                                       std::size_t ALast, TPoint ACenter, int ARadius, const TProjector& AProjector,
                                       TDisplayKind ADisplayKind,
                                       const std::function<void(const TElement&)>& AElement) const
{
    // The great circles are worked out ahead, block by block, on several threads when there are
    // many; the elements follow in list order.
    std::vector<TGrosskreisPoints> circles;
    // Steps through the range in blocks, the last one being shorter: 20000 data give blocks of
    // 8192, 8192 and 3616. The points of one block at a time are held, whatever the length of the
    // list.
    for (std::size_t first = AFirst; first < ALast; first += CCircleBlock)
    {
        const std::size_t count = std::min(CCircleBlock, ALast - first);
        // The index passed to the lambda counts from the start of the block, so first has to be
        // added to reach the datum. The circles come back under the same block index.
        GrosskreisOfPolesPoints(
            count, [&AData, first](std::size_t AIndex) { return AData[first + AIndex]->Plane.ToNormal(); }, AProjector,
            ACenter, ARadius, circles);
        for (std::size_t i = 0; i < count; ++i)
            AElement(VersatzElement(*AData[first + i], circles[i], ACenter, ARadius, AProjector, ADisplayKind));
    }
}

// Works out everything about one datum that does not depend on the output, so that Draw and AsSVG
// show the same arrow. The element borrows ACircle, which must outlive it.
TRIHarnischVersatz::TElement TRIHarnischVersatz::VersatzElement(const THarnisch& ADatum,
                                                                const TGrosskreisPoints& ACircle, TPoint ACenter,
                                                                int ARadius, const TProjector& AProjector,
                                                                TDisplayKind ADisplayKind) const
{
    TElement element;
    element.Pole = ADatum.Plane.ToNormal();
    element.Circle = &ACircle;
    element.Striation = AProjector.Project(ADatum.Linear, ACenter, ARadius);
    // The screen direction opposite to the striation's trend (y downward).
    const TVector2D v =
        TVector2D::Create(-std::sin(ADatum.Linear.GetAlphaRad()), std::cos(ADatum.Linear.GetAlphaRad()));
    element.HasArrow = true;
    // The sense of slip picks the colour, the side to which the arrow points and its type. Reverse
    // is the one case that points along v; the other three with an arrow point against it, which
    // is along the trend.
    switch (ADatum.Direction)
    {
    case hrNormal:
        element.ArrowColor = FColorNormal;
        // For a trend of 90 degrees v is (-1, 0), so the arrow runs (25, 0), to the right and
        // along the trend. The reverse case gives (-25, 0) for the same striation.
        element.Direction = -CArrowLength * v;
        element.ArrowType = atNormal;
        break;
    case hrReverse:
        element.ArrowColor = FColorReverse;
        element.Direction = CArrowLength * v;
        element.ArrowType = atReverse;
        break;
    case hrDextral:
        element.ArrowColor = FColorDextral;
        element.Direction = -CArrowLength * v;
        element.ArrowType = atDextral;
        break;
    case hrSinistral:
        // Along the trend in the picture file too: an exported figure that pointed the other
        // way would show the opposite slip to the screen.
        element.ArrowColor = FColorSinistral;
        element.Direction = -CArrowLength * v;
        element.ArrowType = atSinistral;
        break;
    case hrUnknown:
        // Without a known sense neither direction nor arrow type is set, so callers have to test
        // HasArrow before they read them.
        element.HasArrow = false;
        break;
    default:
        // Reached only by a value outside the five handled cases. Throwing keeps such a datum from
        // being shown with an arbitrary arrow.
        throw Exception(
            Format("Unerwartete Versatzrichtung (%d) in TRIHarnischVersatz.Draw", {std::int64_t(ADatum.Direction)}));
    }
    // Applied once after the switch, so the cases can choose the plain setting and need not know
    // about the display kind.
    element.ArrowColor = ColorOrMonochrome(ADisplayKind, element.ArrowColor);
    return element;
}

// The lambda may be handed any part of the data and draws on the canvas given to it as APart, not
// on ACanvas. The colours listed at the end are the settings that the drawing of an element reads.
void TRIHarnischVersatz::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                              TDisplayKind ADisplayKind)
{
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    DrawDataKept(
        ACanvas, ACenter, ARadius, AProjector, ADisplayKind, FKeptParts,
        [&](TCanvas& APart, const std::vector<const THarnisch*>& AData, std::size_t AFirst, std::size_t ALast,
            TItemsProgress& AProgress)
        {
            // Within one datum the order matters where shapes overlap: the great circle comes
            // first, the striation's symbol over it and the arrow on top. AsSVG adds its elements
            // in the same order.
            CalculateData(AData, AFirst, ALast, ACenter, ARadius, AProjector, ADisplayKind,
                          [&](const TElement& AElement)
                          {
                              DrawGrosskreisPoints(APart, *AElement.Circle, color, 1);
                              DrawCircleSymbol(APart, AElement.Striation, color, 8, true);
                              if (AElement.HasArrow)
                                  DrawArrow(APart, AElement.ArrowColor, AElement.Striation, AElement.Direction,
                                            AElement.ArrowType);
                              // Reported once for each datum, not for each shape, so the count
                              // matches the range that was handed over.
                              AProgress.Done();
                          });
        },
        GetColor(), FColorDextral, FColorNormal, FColorReverse, FColorSinistral);
}

std::string TRIHarnischVersatz::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                      TDisplayKind ADisplayKind)
{
    std::string result;
    const std::string color = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    // Numbers the groups HD1, HD2 and so on in the order of the exported data. Where data were
    // left out for their status, the number is therefore not the position in the full list.
    std::int64_t n = 1;
    const std::vector<const THarnisch*> data = DataInTheirPlane();
    // The export takes the whole range in one go and on the calling thread, since the callback
    // appends to one string and the groups have to follow in list order.
    CalculateData(data, 0, data.size(), ACenter, ARadius, AProjector, ADisplayKind,
                  [&](const TElement& AElement)
                  {
                      std::string elements = SVGPath(color, GrosskreisPointsToSVGPath(*AElement.Circle));
                      elements += CircleAsSVG(AElement.Striation, color, 8, true);
                      if (AElement.HasArrow)
                          elements += SVGArrow(ACenter, ARadius, HTMLColor(AElement.ArrowColor), AElement.Striation,
                                               AElement.Direction, AElement.ArrowType);
                      result += SVGGroup(Format("HD%d", {n++}), elements);
                  });
    return result;
}

// --- TRIHarnischHoeppener --------------------------------------------------------------------

std::string TRIHarnischHoeppener::GetName() const
{
    return Tr("RenderItemsHarnisch", "Hoeppener");
}

void TRIHarnischHoeppener::DoReset()
{
    TRIBase::DoReset();
    SetColor(0xFF0000);
    SetColorReverse(0x0000FF);
    SetColorUnbekannt(0x808080);
}

// Works out, for each datum in the half-open range, the pole of its plane, the axis about which
// the two short arcs turn, and the end that gets the small symbol. Both outputs draw the arcs from
// Pole and Axis, so End has to be found with the same angles.
void TRIHarnischHoeppener::CalculateData(const std::vector<const THarnisch*>& AData, std::size_t AFirst,
                                         std::size_t ALast, TPoint ACenter, int ARadius, const TProjector& AProjector,
                                         TDisplayKind ADisplayKind,
                                         const std::function<void(const TElement&)>& AElement) const
{
    std::for_each(AData.begin() + static_cast<std::ptrdiff_t>(AFirst),
                  AData.begin() + static_cast<std::ptrdiff_t>(ALast),
                  [&](const THarnisch* ADatum)
                  {
                      // The direction, the plane and the striation are all read from the converted
                      // copy below. Mixing in values from ADatum could pair a plane with a
                      // direction that was worked out for another one.
                      const THarnisch converted = ADatum->ConvertDirection();
                      TElement element;
                      // Anything that is neither normal nor reverse after the conversion gets the
                      // colour for unknown and, further down, no end symbol.
                      switch (converted.Direction)
                      {
                      case hrNormal:
                          element.Color = GetColor();
                          break;
                      case hrReverse:
                          element.Color = FColorReverse;
                          break;
                      default:
                          element.Color = FColorUnbekannt;
                          break;
                      }
                      element.Color = ColorOrMonochrome(ADisplayKind, element.Color);
                      element.Pole = converted.Plane.ToNormal();
                      element.PolePoint = AProjector.Project(element.Pole, ACenter, ARadius);
                      // The cross product is perpendicular to both pole and striation, so turning
                      // the pole about it moves the pole within the plane that holds the two.
                      // Orienting the axis upward fixes its sign; a flipped axis would merely swap
                      // endA and endB, and the choice by distance below swaps with them.
                      element.Axis = TVector3::CreateLinear(element.Pole)
                                         .Cross(TVector3::CreateLinear(converted.Linear))
                                         .OrientToPositiveZ()
                                         .ToLinear();
                      // Start, step and end are the same as for the drawn arc, so the symbol sits
                      // on the last point of the arc and not at the nominal end angle.
                      const TPoint endA = LastPointOfKreis(AProjector, ACenter, ARadius, element.Pole, element.Axis,
                                                           CArcStart, CArcStart, CArcEnd);
                      // Start, step and end are all negated: the step must have the sign of the
                      // direction in which the arc runs.
                      const TPoint endB = LastPointOfKreis(AProjector, ACenter, ARadius, element.Pole, element.Axis,
                                                           -CArcStart, -CArcStart, -CArcEnd);
                      // Compared in whole pixels on the projected picture. With endA 100 and endB
                      // 110 pixels from the centre, 10000 is less than 12100, so a normal datum
                      // takes endA and a reverse one endB. At equal distance aNearer is false, and
                      // normal slip takes endB.
                      const bool aNearer = SquaredDistance(endA, ACenter) < SquaredDistance(endB, ACenter);
                      // Normal slip: the hanging wall moved down, the end nearer the centre; reverse the other.
                      if (converted.Direction == hrNormal)
                          element.End = aNearer ? endA : endB;
                      else
                          element.End = aNearer ? endB : endA;
                      // End is filled for every datum, but it means something only for normal and
                      // reverse slip. Callers must go by this flag.
                      element.HasEnd = converted.Direction == hrNormal || converted.Direction == hrReverse;
                      AElement(element);
                  });
}

void TRIHarnischHoeppener::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                                TDisplayKind ADisplayKind)
{
    DrawDataKept(
        ACanvas, ACenter, ARadius, AProjector, ADisplayKind, FKeptParts,
        [&](TCanvas& APart, const std::vector<const THarnisch*>& AData, std::size_t AFirst, std::size_t ALast,
            TItemsProgress& AProgress)
        {
            CalculateData(AData, AFirst, ALast, ACenter, ARadius, AProjector, ADisplayKind,
                          [&](const TElement& AElement)
                          {
                              // The arcs begin 2 degrees off the pole, which leaves room for this
                              // larger symbol; the end of the arc gets one of half the size.
                              DrawCircleSymbol(APart, AElement.PolePoint, AElement.Color, 8, true);
                              DrawKreis(APart, AProjector, ACenter, ARadius, AElement.Pole, AElement.Axis,
                                        AElement.Color, 1, CArcStart, CArcStart, CArcEnd);
                              DrawKreis(APart, AProjector, ACenter, ARadius, AElement.Pole, AElement.Axis,
                                        AElement.Color, 1, -CArcStart, -CArcStart, -CArcEnd);
                              if (AElement.HasEnd)
                                  DrawCircleSymbol(APart, AElement.End, AElement.Color, 4, true);
                              AProgress.Done();
                          });
        },
        GetColor(), FColorReverse, FColorUnbekannt);
}

std::string TRIHarnischHoeppener::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                        TDisplayKind ADisplayKind)
{
    std::string result;
    const std::vector<const THarnisch*> data = DataInTheirPlane();
    CalculateData(data, 0, data.size(), ACenter, ARadius, AProjector, ADisplayKind,
                  [&](const TElement& AElement)
                  {
                      const std::string color = HTMLColor(AElement.Color);
                      std::string elements = CircleAsSVG(AElement.PolePoint, color, 8, true);
                      elements += SVGPath(color, KreisToSVGPath(AProjector, ACenter, ARadius, AElement.Pole,
                                                                AElement.Axis, 1, CArcStart, CArcStart, CArcEnd));
                      elements += SVGPath(color, KreisToSVGPath(AProjector, ACenter, ARadius, AElement.Pole,
                                                                AElement.Axis, 1, -CArcStart, -CArcStart, -CArcEnd));
                      if (AElement.HasEnd)
                          elements += CircleAsSVG(AElement.End, color, 4, true);
                      // All groups carry the same name here, unlike the numbered ones of the
                      // Versatz item.
                      result += SVGGroup("HD", elements);
                  });
    return result;
}

// --- TRIHarnischPandTAxis --------------------------------------------------------------------

std::string TRIHarnischPandTAxis::GetName() const
{
    return Tr("RenderItemsHarnisch", "P und T Achsen");
}

void TRIHarnischPandTAxis::DoReset()
{
    TRIBase::DoReset();
    SetColor(0x0000FF);
    SetColorT(0x008000);
    SetSymbolP(syTriangle);
    SetSymbolT(syCircle);
    SetSizeP(ssNormal);
    SetSizeT(ssNormal);
    // Goes through the setter, so a reset that really changes the value also drops the kept axes,
    // which were turned by the old one.
    SetReibung(30);
    SetDrawP(true);
    SetDrawT(true);
}

// An unchanged value returns early, because dropping the kept axes would force all of them to be
// worked out again for nothing. The kept axes depend on this setting, so they go before the new
// value is stored.
void TRIHarnischPandTAxis::SetReibung(std::int32_t AValue)
{
    if (FReibung == AValue)
        return;
    DataHaveChanged();
    ChangeSetting(FReibung, AValue);
}

// To be called whenever the data or the friction value change; the next call of Axes then works
// the axes out anew. The recorded edit goes too, since it only describes the step from one set of
// axes to the next.
void TRIHarnischPandTAxis::DataHaveChanged()
{
    const std::lock_guard lock(FKeptLock);
    FAxes.reset();
    FAxesEdit.reset();
    // The projection stays: it serves only the axes it was made from, and the edited axes taken
    // over next (TakeOverAxes) may carry it on.
}

// Works in two stages: a frame for each datum, which does not depend on AReibung, and the turning
// of that frame into P and T for the given value. Keeping the frames makes a change of AReibung
// cheap, as only the second stage is repeated. AFrom must stem from the same data: what is checked
// is that the number of data with axes agrees, not that the data are the same.
std::shared_ptr<const TRIHarnischPandTAxis::TAxes> TRIHarnischPandTAxis::WorkOutAxes(const THarnischList& AList,
                                                                                     std::int32_t AReibung,
                                                                                     bool AKeepFrames,
                                                                                     const TAxes* AFrom)
{
    auto axes = std::make_shared<TAxes>();
    // Kept frames serve where as many data have axes; the data themselves are collected only
    // where their frames are to be worked out.
    std::shared_ptr<const std::vector<THarnischPandTFrame>> kept;
    // Frames are reused only if the caller asks for it and the earlier axes carry some; axes made
    // without keeping, or by EditedAxes, have none.
    if (AKeepFrames && AFrom != nullptr && AFrom->Frames)
    {
        std::atomic<std::size_t> withAxes{0};
        ParallelFor(AList.size(), CAxesParallelMin,
                    [&](std::size_t ABegin, std::size_t AEnd)
                    {
                        // Each thread counts its own range and adds the sum once, so the shared
                        // counter is touched once per range and not once per datum.
                        withAxes += std::size_t(std::count_if(AList.begin() + std::ptrdiff_t(ABegin),
                                                              AList.begin() + std::ptrdiff_t(AEnd), &HasAxes));
                    });
        if (withAxes == AFrom->Frames->size())
            kept = AFrom->Frames;
    }
    // Stays empty when kept frames serve. Otherwise it lists the data that have axes, so index i
    // in P, T and Frames means the i-th datum with axes, not the i-th datum of the list.
    std::vector<const THarnisch*> known;
    if (!kept)
        for (const THarnisch& datum : AList)
            if (HasAxes(datum))
                known.push_back(&datum);
    const std::size_t count = kept ? kept->size() : known.size();
    // Both lists get their full size before the threads start. Each thread then writes to its own
    // places without a lock, and nothing is reallocated meanwhile.
    axes->P.resize(count);
    axes->T.resize(count);
    std::shared_ptr<std::vector<THarnischPandTFrame>> made;
    if (AKeepFrames && !kept)
        made = std::make_shared<std::vector<THarnischPandTFrame>>(count);
    // Depends on AReibung alone, so it is built once and read by all threads.
    const THarnischPandTTurns turns(AReibung);
    ParallelFor(count, CAxesParallelMin,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t i = ABegin; i < AEnd; ++i)
                    {
                        // Takes the frame from whichever source is in use; known is empty when
                        // kept is set, so the two must not be mixed up.
                        const THarnischPandTFrame frame = kept ? (*kept)[i] : known[i]->PandTFrame();
                        if (made)
                            (*made)[i] = frame;
                        // Writes the results straight into the places of this datum in both lists.
                        THarnisch::PandTOfFrame(frame, turns, axes->P[i], axes->T[i]);
                    }
                });
    // Kept frames are shared with the earlier axes, not copied. If the caller did not ask to keep
    // any, the pointer stays null.
    axes->Frames = kept ? kept : made;
    return axes;
}

// Derives new axes from those in AEdit.From by changing one place and copying the rest, so a
// single edit needs no new calculation for the other data. AEdit.Index counts places in the P and
// T lists, which hold only data with axes.
std::shared_ptr<const TRIHarnischPandTAxis::TAxes>
TRIHarnischPandTAxis::EditedAxes(const TAxesEdit& AEdit, const THarnisch& ADatum, std::int32_t AReibung)
{
    // A typed value changes the data: the frames of those before it do not serve.
    auto axes = std::make_shared<TAxes>();
    // For an insertion or a replacement the empty TLinear is a mere placeholder, which
    // CalculatePandT overwrites below.
    axes->P = EditedList(AEdit.From->P, AEdit.Edit, AEdit.Index, TLinear());
    axes->T = EditedList(AEdit.From->T, AEdit.Edit, AEdit.Index, TLinear());
    // After an erasure the index no longer stands for the edited datum, or may lie past the end,
    // so ADatum is not looked at. In the other cases at() throws if the index does not fit the
    // list.
    if (AEdit.Edit != leErase)
        ADatum.CalculatePandT(AReibung, axes->P.at(AEdit.Index), axes->T.at(AEdit.Index));
    return axes;
}

// Sets the axes and the edit that led to them under one lock, so ProjectedAxes never meets new
// axes with the edit of older ones. Without an edit, the next projection of new axes goes through
// all of them.
void TRIHarnischPandTAxis::TakeOverAxes(std::shared_ptr<const TAxes> AAxes, std::optional<TAxesEdit> AEdit)
{
    const std::lock_guard lock(FKeptLock);
    FAxes = std::move(AAxes);
    FAxesEdit = std::move(AEdit);
}

// Returns what is there, possibly null, and starts no calculation; Axes is the one that fills the
// gap.
std::shared_ptr<const TRIHarnischPandTAxis::TAxes> TRIHarnischPandTAxis::KeptAxes() const
{
    const std::lock_guard lock(FKeptLock);
    return FAxes;
}

// Works the axes out on first need and keeps them. The lock is held during the calculation, so a
// second caller waits and then finds them finished. Without a list it returns empty axes, not
// null.
std::shared_ptr<const TRIHarnischPandTAxis::TAxes> TRIHarnischPandTAxis::Axes() const
{
    const std::lock_guard lock(FKeptLock);
    if (!FAxes)
        FAxes = List() != nullptr ? WorkOutAxes(*List(), FReibung) : std::make_shared<TAxes>();
    return FAxes;
}

// Takes the cheapest of three ways: the kept points if net and axes are the same, a copy with one
// place changed if a single edit lies between, or else a projection of everything.
std::shared_ptr<const TRIHarnischPandTAxis::TProjectedAxes>
TRIHarnischPandTAxis::ProjectedAxes(TPoint ACenter, int ARadius, const TProjector& AProjector) const
{
    // Axes takes FKeptLock itself, so it has to be called before the lock is taken here. Another
    // thread may set new axes in between, which is why FAxes is compared with this pointer further
    // down.
    const std::shared_ptr<const TAxes> axes = Axes();
    const std::lock_guard lock(FKeptLock);
    // The net counts as the same only if projection, sphere, centre and radius all agree; a window
    // made larger or moved fails this test.
    const bool sameNet = FProjected && FProjected->Projection == AProjector.ProjectionType() &&
                         FProjected->Sphere == AProjector.SphereType() && FProjected->Center == ACenter &&
                         FProjected->Radius == ARadius;
    // Axes are compared by pointer, not by content. That suffices because a new set of axes is
    // always a new object.
    if (sameNet && FProjected->From == axes)
        return FProjected;
    // A fresh object is filled and the kept one left alone, since a caller may still be drawing
    // from it.
    auto projected = std::make_shared<TProjectedAxes>();
    projected->From = axes;
    projected->Projection = AProjector.ProjectionType();
    projected->Sphere = AProjector.SphereType();
    projected->Center = ACenter;
    projected->Radius = ARadius;
    // The shortcut holds only if the edit leads from exactly the axes that were projected to
    // exactly those wanted now. After two edits with no projection between them, the second edit
    // starts from axes that were never projected, so the pointers differ and everything is
    // projected again.
    if (sameNet && FAxesEdit && FAxes == axes && FAxesEdit->From == FProjected->From)
    {
        // The axes of one datum changed: the others fall where they fell.
        const TAxesEdit& edit = *FAxesEdit;
        // Copies the old points and changes the one place, for P and for T. With 10000 data that
        // is two projections instead of 20000.
        const auto follow =
            [&](const std::vector<TPoint>& AKept, const TLinearList& AAxes, std::vector<TPoint>& APoints)
        {
            APoints = AKept;
            // An erasure passes an empty point and does not read AAxes, where the index may
            // already lie past the end.
            EditList(APoints, edit.Edit, edit.Index,
                     edit.Edit == leErase ? TPoint() : AProjector.Project(AAxes.at(edit.Index), ACenter, ARadius));
        };
        follow(FProjected->P, axes->P, projected->P);
        follow(FProjected->T, axes->T, projected->T);
    }
    else
    {
        projected->P.resize(axes->P.size());
        projected->T.resize(axes->T.size());
        // P and T have the same length, so one loop over the length of P fills both.
        ParallelFor(axes->P.size(), CAxesParallelMin,
                    [&](std::size_t ABegin, std::size_t AEnd)
                    {
                        for (std::size_t i = ABegin; i < AEnd; ++i)
                        {
                            projected->P[i] = AProjector.Project(axes->P[i], ACenter, ARadius);
                            projected->T[i] = AProjector.Project(axes->T[i], ACenter, ARadius);
                        }
                    });
    }
    // The edit has served: the axes it came from need not stay.
    if (FAxes == axes)
        FAxesEdit.reset();
    // Replaced last, because the shortcut above still reads the old points. Whoever holds the old
    // object keeps it alive through its own pointer.
    FProjected = std::move(projected);
    return FProjected;
}

// A null result tells Draw and AsSVG that there is nothing to show, either for lack of a list or
// because both kinds of axes are switched off. The projection is then not worked out at all.
std::shared_ptr<const TRIHarnischPandTAxis::TProjectedAxes>
TRIHarnischPandTAxis::ShownAxes(TPoint ACenter, int ARadius, const TProjector& AProjector) const
{
    if (List() == nullptr || (!FDrawP && !FDrawT))
        return nullptr;
    return ProjectedAxes(ACenter, ARadius, AProjector);
}

// Calls back for P and then T of each datum in the half-open range, so where symbols overlap, the
// T of a datum lies over its P and later data lie over earlier ones. Draw and AsSVG both rely on
// this order.
void TRIHarnischPandTAxis::VisitSymbols(
    const TProjectedAxes& AAxes, std::size_t AFirst, std::size_t ALast, TDisplayKind ADisplayKind,
    const std::function<void(TPoint APoint, TSymbol ASymbol, int ASizeInPixel, TGraphicsColor AColor)>& ASymbol) const
{
    const TGraphicsColor colorP = ColorOrMonochrome(ADisplayKind, GetColor());
    const TGraphicsColor colorT = ColorOrMonochrome(ADisplayKind, FColorT);
    // The size setting is an index into the table; at() throws for a value outside it.
    const int sizeP = SymbolSizeInPixel.at(std::size_t(FSizeP));
    const int sizeT = SymbolSizeInPixel.at(std::size_t(FSizeT));
    for (std::size_t i = AFirst; i < ALast; ++i)
    {
        if (FDrawP)
            ASymbol(AAxes.P[i], FSymbolP, sizeP, colorP);
        if (FDrawT)
            ASymbol(AAxes.T[i], FSymbolT, sizeT, colorT);
    }
}

void TRIHarnischPandTAxis::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                                TDisplayKind ADisplayKind)
{
    const std::shared_ptr<const TProjectedAxes> axes = ShownAxes(ACenter, ARadius, AProjector);
    if (!axes)
        return;
    // The symbols depend on the settings and the projected places alone.
    TItemKeys keys;
    // Every setting that VisitSymbols reads has to be listed here as well, or a change of it would
    // not show in the keys. The friction value is absent because it acts only through the
    // projected points, which are the item keys.
    TItemKeys::Add(keys.Context, ADisplayKind, GetColor(), FColorT, FDrawP, FDrawT, FSizeP, FSizeT, FSymbolP, FSymbolT);
    TItemKeys::AddEach(keys.Items, axes->P.size(),
                       [&](std::size_t AIndex) { return std::tuple(axes->P[AIndex], axes->T[AIndex]); });
    // The lambda may be called for any part of the range. It reads the points through axes, which
    // this method holds until the call returns, even if another thread replaces the kept
    // projection.
    ACanvas.DrawKeptItems(
        axes->P.size(),
        [&](TCanvas& APart, std::size_t AFirst, std::size_t ALast)
        {
            // Two shapes, each the same everywhere: the canvas may copy the pixels of the first of
            // each.
            const TCanvasSymbolBatch batch(APart);
            VisitSymbols(*axes, AFirst, ALast, ADisplayKind,
                         [&](TPoint APoint, TSymbol ASymbol, int ASize, TGraphicsColor AColor)
                         { DrawSymbol(ASymbol, APart, APoint, AColor, ASize); });
        },
        FKeptParts, std::move(keys));
}

std::string TRIHarnischPandTAxis::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                        TDisplayKind ADisplayKind)
{
    std::string result;
    const std::shared_ptr<const TProjectedAxes> axes = ShownAxes(ACenter, ARadius, AProjector);
    if (!axes)
        return result;
    VisitSymbols(*axes, 0, axes->P.size(), ADisplayKind,
                 [&](TPoint APoint, TSymbol ASymbol, int ASize, TGraphicsColor AColor)
                 { result += SymbolAsSVG(ASymbol, APoint, HTMLColor(AColor), ASize); });
    return result;
}

// --- TRIHarnischStressBase, TRIHarnischStressAxis -------------------------------------------------------------------

std::string TRIHarnischStressAxis::GetName() const
{
    return Tr("RenderItemsHarnisch", "Hauptnormalspannungen");
}

void TRIHarnischStressAxis::DoReset()
{
    TRIBase::DoReset();
    SetColor(0x0000FF);
    SetColorSigma2(0xFF0000);
    SetColorSigma3(0x008000);
    SetDrawSigma1(true);
    SetDrawSigma2(true);
    SetDrawSigma3(true);
}

// Serves both the axes and the planes item: each passes its own switches and colours for sigma 1,
// 2 and 3, in that order. Without stresses the callback is not called, so nothing is drawn and the
// SVG text stays empty.
void TRIHarnischStressBase::VisitAxes(TDisplayKind ADisplayKind, bool ADraw1, TGraphicsColor AColor1, bool ADraw2,
                                      TGraphicsColor AColor2, bool ADraw3, TGraphicsColor AColor3,
                                      const TAxisProc& AAxis) const
{
    if (FNormalSpannungen == nullptr)
        return;
    if (ADraw1)
        AAxis(FNormalSpannungen->Sigma1(), ColorOrMonochrome(ADisplayKind, AColor1));
    if (ADraw2)
        AAxis(FNormalSpannungen->GetSigma2(), ColorOrMonochrome(ADisplayKind, AColor2));
    if (ADraw3)
        AAxis(FNormalSpannungen->Sigma3(), ColorOrMonochrome(ADisplayKind, AColor3));
}

// The general colour of the item is that of sigma 1; only sigma 2 and 3 have colour settings of
// their own.
void TRIHarnischStressAxis::CalculateData(TDisplayKind ADisplayKind, const TAxisProc& AAxis) const
{
    VisitAxes(ADisplayKind, FDrawSigma1, GetColor(), FDrawSigma2, FColorSigma2, FDrawSigma3, FColorSigma3, AAxis);
}

void TRIHarnischStressAxis::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                                 TDisplayKind ADisplayKind)
{
    // The axes are visited from sigma 1 to sigma 3, so where two symbols meet, the one with the
    // higher number lies on top.
    CalculateData(ADisplayKind, [&](const TLinear& AAxis, TGraphicsColor AColor)
                  { DrawCircleSymbol(ACanvas, AProjector.Project(AAxis, ACenter, ARadius), AColor, 12, true); });
}

std::string TRIHarnischStressAxis::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                         TDisplayKind ADisplayKind)
{
    std::string result;
    CalculateData(ADisplayKind, [&](const TLinear& AAxis, TGraphicsColor AColor)
                  { result += CircleAsSVG(AProjector.Project(AAxis, ACenter, ARadius), HTMLColor(AColor), 12, true); });
    return result;
}

// --- TRIHarnischStressPlanes -----------------------------------------------------------------

std::string TRIHarnischStressPlanes::GetName() const
{
    return Tr("RenderItemsHarnisch", "Hauptspannungsebenen");
}

void TRIHarnischStressPlanes::DoReset()
{
    TRIBase::DoReset();
    SetColor(0x0000FF);
    SetColorSigma13(0xFF0000);
    SetColorSigma12(0x008000);
    SetDrawSigma1_2(true);
    SetDrawSigma1_3(true);
    SetDrawSigma2_3(true);
}

// The switches and colours are passed in the order of the normals, not of the plane names.
// Switching off FDrawSigma1_2 therefore suppresses the third slot, the circle whose pole is sigma
// 3.
void TRIHarnischStressPlanes::CalculateData(TDisplayKind ADisplayKind, const TAxisProc& APlaneAxis) const
{
    // Each plane is the great circle normal to the third axis: 2-3 to sigma 1, 1-3 to sigma 2,
    // 1-2 to sigma 3.
    VisitAxes(ADisplayKind, FDrawSigma2_3, GetColor(), FDrawSigma1_3, FColorSigma13, FDrawSigma1_2, FColorSigma12,
              APlaneAxis);
}

void TRIHarnischStressPlanes::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                                   TDisplayKind ADisplayKind)
{
    CalculateData(ADisplayKind, [&](const TLinear& AAxis, TGraphicsColor AColor)
                  { DrawGrosskreisOfPole(ACanvas, AProjector, ACenter, ARadius, AAxis, AColor, 3); });
}

std::string TRIHarnischStressPlanes::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                           TDisplayKind ADisplayKind)
{
    std::string result;
    CalculateData(ADisplayKind,
                  [&](const TLinear& AAxis, TGraphicsColor AColor)
                  {
                      // The exported plane ends on the primitive circle like the one on screen.
                      result +=
                          SVGPath(HTMLColor(AColor), GrosskreisOfPoleToSVGPath(AProjector, ACenter, ARadius, AAxis, 3));
                  });
    return result;
}

// --- TRIHarnischSliplines --------------------------------------------------------------------

std::string TRIHarnischSliplines::GetName() const
{
    return Tr("RenderItemsHarnisch", "Gleitlinien");
}

void TRIHarnischSliplines::DoReset()
{
    TRIBase::DoReset();
    SetColor(0x0000FF);
}

// Hands over the pole and the turning axis of each slip line. Plane goes in as the pole just as it
// is, without the ToNormal that the Hoeppener item needs. Without a manager there are no calls.
void TRIHarnischSliplines::CalculateData(
    const std::function<void(const TLinear& APole, const TLinear& AAxis)>& ATick) const
{
    if (FSlipLinesManager == nullptr)
        return;
    for (const THarnisch& slip : FSlipLinesManager->GetSlipLine())
    {
        // Perpendicular to both pole and slip direction, so turning the pole about this axis moves
        // it along the slip. Its sign does not matter, because the tick is drawn to both sides.
        const TLinear axis =
            TVector3::CreateLinear(slip.Plane).Cross(TVector3::CreateLinear(slip.Linear)).ToLinear().RoundGrad();
        ATick(slip.Plane, axis);
    }
}

void TRIHarnischSliplines::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                                TDisplayKind ADisplayKind)
{
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    CalculateData(
        [&](const TLinear& APole, const TLinear& AAxis)
        {
            // This arc and the next both start at the pole itself, so together they form one
            // unbroken tick with the pole in its middle.
            DrawKreis(ACanvas, AProjector, ACenter, ARadius, APole, AAxis, color, 1, 0, CTickStep, CTickEnd);
            // Negative zero compares equal to zero, so this arc starts at the pole too, while step
            // and end run the other way.
            DrawKreis(ACanvas, AProjector, ACenter, ARadius, APole, AAxis, color, 1, -0.0, -CTickStep, -CTickEnd);
        });
}

std::string TRIHarnischSliplines::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                        TDisplayKind ADisplayKind)
{
    const std::string color = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    std::string groups;
    CalculateData(
        [&](const TLinear& APole, const TLinear& AAxis)
        {
            std::string ticks =
                SVGPath(color, KreisToSVGPath(AProjector, ACenter, ARadius, APole, AAxis, 1, 0, CTickStep, CTickEnd));
            ticks += SVGPath(
                color, KreisToSVGPath(AProjector, ACenter, ARadius, APole, AAxis, 1, -0.0, -CTickStep, -CTickEnd));
            groups += SVGGroup("HD", ticks);
        });
    // Distinguishes a missing manager, which gives empty text, from one without slip lines, which
    // still gives the outer group with nothing in it.
    if (FSlipLinesManager == nullptr)
        return {};
    return SVGGroup("Slipline", groups);
}

// --- TRIHDPercentages ------------------------------------------------------------------------

std::string TRIHDPercentages::GetName() const
{
    return Tr("RenderItemsHarnisch", "Prozente Dieder-Methode");
}

void TRIHDPercentages::DoReset()
{
    TRIBase::DoReset();
    SetColor(0x000000);
    // With 5 the division by 5.0 in Process cancels out, so this is the neutral scale: 10 doubles
    // the radii and 1 reduces them to a fifth.
    SetScaleFactor(5);
}

// Values outside 1 to 10 are pulled to the nearer limit and not refused: 0 becomes 1 and 25
// becomes 10.
void TRIHDPercentages::SetScaleFactor(std::int32_t AValue)
{
    ChangeSetting(FScaleFactor, std::clamp(AValue, 1, 10));
}

// Calls back with the centre and the pixel radius of the circle for each valid grid cell. The
// radius, not the area, grows in proportion to the cell's share of the count.
void TRIHDPercentages::Process(TPoint ACenter, int ARadius, const TProjector& AProjector,
                               const std::function<void(TPoint APoint, int ARadius)>& ACircle) const
{
    // The test for zero also protects the division by count below.
    if (FGrid == nullptr || FGrid->GetCount() == 0)
        return;
    // At scale 5 a cell that holds the full count gets a twentieth of the net's radius. With
    // ARadius 200 the factor is 5 * 200 / 5 / 20 = 10, so a value of 30 out of 60 gives a circle
    // of 30 * 10 / 60 = 5 pixels.
    const double factor = FScaleFactor * double(ARadius) / 5.0 / 20.0;
    // Held as double so that the division in the loop does not drop the fraction before Trunc is
    // applied.
    const double count = FGrid->GetCount();
    for (int row = 0; row < FGrid->RowCount(); ++row)
        for (int col = 0; col < FGrid->ColCount(); ++col)
        {
            // The grid is a rectangle of rows and columns, and cells it marks as not valid get no
            // circle.
            if (!FGrid->GetValid(row, col))
                continue;
            const TPoint p = AProjector.Project(FGrid->GetLinear(row, col), ACenter, ARadius);
            // The fraction is cut off, not rounded, so 0.9 becomes 0. Small shares thus reach the
            // callback with radius 0 and are not filtered out here.
            ACircle(p, int(Trunc(FGrid->GetValue(row, col) * factor / count)));
        }
}

void TRIHDPercentages::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                            TDisplayKind ADisplayKind)
{
    // Has to stand before pen and brush are set, so that it meets the canvas in the state the
    // caller left it in.
    const TCanvasStateSaver saver(ACanvas);
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    ACanvas.Pen.Color = color;
    ACanvas.Brush.Color = color;
    Process(ACenter, ARadius, AProjector,
            [&](TPoint APoint, int ACircleRadius)
            {
                // Ellipse takes the corners of the bounding box, not centre and radius: a centre
                // of (100, 50) with radius 5 gives 95, 45, 105, 55.
                ACanvas.Ellipse(APoint.X - ACircleRadius, APoint.Y - ACircleRadius, APoint.X + ACircleRadius,
                                APoint.Y + ACircleRadius);
            });
}

std::string TRIHDPercentages::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                    TDisplayKind ADisplayKind)
{
    std::string result;
    const std::string color = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    // Uses the same pixel radii as Draw, already cut to whole numbers, so the exported circles
    // have the sizes asked for on screen.
    Process(ACenter, ARadius, AProjector,
            [&](TPoint APoint, int ACircleRadius) { result += SVGCircle(APoint, ACircleRadius, color, color); });
    return result;
}
