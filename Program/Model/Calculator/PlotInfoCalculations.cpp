/*
 * Runs one of six calculations on orientations and point triplets and keeps the items of the plot
 * in step with it. A setter or a change in one of the three input lists updates its state, calls
 * Recalculate where results depend on it, and then signals the plot. Recalculate picks the routine
 * by FMode and replaces the result list as a whole. The render items are created once, in a fixed
 * order, and refer to the lists themselves; afterwards only their colour and active state change.
 * What is active follows from the mode, the plane mode and the show flags together.
 */
#include "Model/Calculator/PlotInfoCalculations.h"

#include "Mathematik/LinearMathematik.h"
#include "Mathematik/ParallelFor.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"

#include <array>
#include <cmath>

namespace
{
// The captions are fetched by casting 0 to 5 to a mode, so the modes have to be numbered from 0
// without gaps. A new mode needs this count raised and its own case in CaptionOfMode,
// UsedElementsOf, VisualElementsOf and Recalculate.
constexpr int CModeCount = 6;

// Each element is a bit position and has to be below 32. The elements 0 and 3 give 1 | 8 = 9.
std::uint32_t Bits(std::initializer_list<int> AElements)
{
    std::uint32_t result = 0;
    for (const int element : AElements)
        result |= 1u << element;
    return result;
}
} // namespace

// --- Captions and tables ---------------------------------------------------------------------

std::string TPlotInfoCalculations::CaptionOfMode(TCalcMode AMode)
{
    switch (AMode)
    {
    case cmRotation:
        return Tr("PlotInfoCalculations", "Rotation von Linearen");
    case cmPlane:
        return Tr("PlotInfoCalculations", "Fläche aus 3 Punkten");
    case cmCuttingLines:
        return Tr("PlotInfoCalculations", "Schnittkanten von Flächen");
    case cmAngleBetweenPlanes:
        return Tr("PlotInfoCalculations", "Mittlerer Winkel zwischen Flächen");
    case cmSymmetryplane:
        return Tr("PlotInfoCalculations", "Symmetrieebene");
    case cmApparentDip:
        return Tr("PlotInfoCalculations", "Scheinbares Einfallen aus wahrem Einfallen");
    }
    // A value outside the enumeration gets a text here and an empty set in the two tables below,
    // whereas Recalculate raises for it.
    return "Unbekannter Mode " + IntToStr(AMode);
}

std::vector<std::string> TPlotInfoCalculations::CaptionOfModesAsArray()
{
    std::vector<std::string> result;
    for (int mode = 0; mode < CModeCount; ++mode)
        result.push_back(CaptionOfMode(TCalcMode(mode)));
    return result;
}

// The inputs a mode reads and the results it fills, which must agree with Recalculate.
// cmAngleBetweenPlanes has ueAngleResult but no ueListResult, because it produces one angle and
// leaves the result list empty.
TPlotInfoCalculations::TUsedElements TPlotInfoCalculations::UsedElementsOf(TCalcMode AMode)
{
    switch (AMode)
    {
    case cmRotation:
        return Bits({ueListA, ueRotationLinear, ueAngleInput, ueListResult});
    case cmPlane:
        return Bits({ueVectorTriplet, ueListResult});
    case cmCuttingLines:
        return Bits({ueListA, ueListB, ueListResult});
    case cmAngleBetweenPlanes:
        return Bits({ueListA, ueListB, ueAngleResult});
    case cmSymmetryplane:
        return Bits({ueListA, ueListB, ueListResult, ueLinearResult});
    case cmApparentDip:
        return Bits({ueListA, ueAngleInput, ueProfile, ueListResult});
    }
    return 0;
}

// What a mode can show at all. UpdateRenderItemsActive narrows this further by plane mode and show
// flags, so an element missing here stays hidden whatever the user switches on.
TPlotInfoCalculations::TVisualElements TPlotInfoCalculations::VisualElementsOf(TCalcMode AMode)
{
    switch (AMode)
    {
    case cmRotation:
        return Bits({veLinearA, veLinearListR, veRotationAxis});
    case cmPlane:
        return Bits({vePolarListR, veCircleListR});
    case cmCuttingLines:
        return Bits({vePolarA, veCircleA, vePolarB, veCircleB, veLinearListR});
    case cmAngleBetweenPlanes:
        return Bits({vePolarA, veCircleA, vePolarB, veCircleB});
    case cmSymmetryplane:
        return Bits({vePolarA, veCircleA, vePolarB, veCircleB, vePolarListR, veCircleListR, vePolarSym, veCircleSym});
    case cmApparentDip:
        return Bits({veLinearA, veCircleA, veLinearListR, veProfilLine});
    }
    return 0;
}

// --- Life cycle ------------------------------------------------------------------------------

TPlotInfoCalculations::TPlotInfoCalculations()
{
    // One handler serves the three input lists. The result list must not get it: Recalculate ends
    // by setting that list, and its signal would start Recalculate again without end.
    const auto listHasChanged = [this](TObject*) { ListHasChanged(); };
    // Lists A and B are the user's, in Strixel files; the result list holds what is computed.
    FLinearListA.SetHeldOnly(true);
    FLinearListB.SetHeldOnly(true);
    FLinearListA.SetOnChange(listHasChanged);
    FLinearListB.SetOnChange(listHasChanged);
    FVectorTripletList.SetOnChange(listHasChanged);
    // Has to come before the colours, the angle and the net, whose setters reach into FRenderItems
    // or repaint what is in it.
    CreateRenderItems();
    FPlaneMode = pmCircle;
    SetColorA(0x0000FF);
    SetColorB(0xFF0000);
    SetColorLinear(0x800080);
    SetColorAngle(0x000080);
    SetColorResultList(0x008000);
    SetColorResultLinear(0x800000);
    // Set through the setter and not in the field, because the profile plane is derived from the
    // angle there.
    SetAngle(45);
    // The flags are written directly, without SetShow, and the mode does not pass through SetMode
    // here. The two update calls below make up for what those setters would do.
    FShowA = FShowB = FShowResultLinear = FShowResultList = true;
    UpdateRenderItemsActive();
    UpdateUsedElements();
    SetDrawNet(true);
}

TPlotInfoCalculations::~TPlotInfoCalculations()
{
    // The lists outlive nothing that listens: no change of theirs may reach a model torn down.
    FLinearListA.SetOnChange(nullptr);
    FLinearListB.SetOnChange(nullptr);
    FVectorTripletList.SetOnChange(nullptr);
}

void TPlotInfoCalculations::CreateRenderItems()
{
    // The item receives the address of the vector inside the list. SetValues assigns into that
    // same vector, so the address stays good when the contents are replaced.
    const auto circle = [this](const TLinearList& AList)
    { FRenderItems.push_back(TRIBase::Create<TRIGrosskreis>(&AList)); };
    // The pointer parameter carries nothing but the type: callers pass a null pointer cast to the
    // item class, from which T is deduced.
    const auto symbols = [this]<class T>(T* /*AType*/, const TLinearList& AList)
    {
        auto item = TRIBase::Create<T>(&AList);
        item->SetSymbol(syCircleFilled);
        item->SetSymbolSize(ssNormal);
        FRenderItems.push_back(std::move(item));
    };
    // The order of these entries must match the idx constants, by which the setters and
    // UpdateRenderItemsActive address the items. An entry inserted in the middle shifts all behind
    // it. Items are also listed in this order for whoever draws them.
    FRenderItems.push_back(TRIBase::Create<TRINorth>());
    FRenderItems.push_back(TRIBase::Create<TRIScale>());
    FRenderItems.push_back(TRIBase::Create<TRINetz>());
    circle(FLinearListProfile);
    circle(FLinearListA.List());
    circle(FLinearListB.List());
    circle(FLinearListResult.List());
    symbols(static_cast<TRILinear*>(nullptr), FLinearListA.List());
    symbols(static_cast<TRIPlane*>(nullptr), FLinearListA.List());
    symbols(static_cast<TRILinear*>(nullptr), FLinearListB.List());
    symbols(static_cast<TRIPlane*>(nullptr), FLinearListB.List());
    symbols(static_cast<TRILinear*>(nullptr), FLinearListResult.List());
    symbols(static_cast<TRIPlane*>(nullptr), FLinearListResult.List());
    symbols(static_cast<TRIPlane*>(nullptr), FLinearListSym);
    circle(FLinearListSym);
    symbols(static_cast<TRILinear*>(nullptr), FLinearListRot);
    // Switched on once; UpdateRenderItemsActive does not touch these two, so they stay on in every
    // mode.
    FRenderItems[idxNorth]->SetActive(true);
    FRenderItems[idxScale]->SetActive(true);
}

// --- Setters ---------------------------------------------------------------------------------

void TPlotInfoCalculations::SetAngle(double AValue)
{
    if (AValue == FAngle)
        return;
    FAngle = AValue;
    // The profile is drawn as the great circle of a vertical plane, whose azimuth is at right
    // angles to the profile's direction: an angle of 45 gives 135 with dip 90. From an angle of
    // 270 on the sum reaches 360 or more, hence Normalized.
    FLinearListProfile[0] = TLinear::Create(AValue + 90, 90).Normalized();
    Recalculate();
    SignalPlotHasChanged();
}

void TPlotInfoCalculations::SetDrehachse(const TLinear& AValue)
{
    if (AValue == FDrehachse)
        return;
    FDrehachse = AValue;
    // Render items take lists, so the single axis is mirrored in a list of one element, which has
    // to follow FDrehachse.
    FLinearListRot[0] = AValue;
    Recalculate();
    SignalPlotHasChanged();
}

void TPlotInfoCalculations::SetMode(TCalcMode AValue)
{
    if (AValue == FMode)
        return;
    FMode = AValue;
    // This mode draws no poles, so "both" is reduced to circles, before the items are updated from
    // FPlaneMode. Leaving the mode does not restore it. pmPolar is kept, and the circles of A are
    // then hidden.
    if (AValue == cmApparentDip && FPlaneMode == pmBoth)
        FPlaneMode = pmCircle;
    UpdateUsedElements();
    UpdateRenderItemsActive();
    Recalculate();
    // Both signals come last, so that a listener finds the used elements, the items and the
    // results already those of the new mode.
    SignalModeHasChanged();
    SignalPlotHasChanged();
}

void TPlotInfoCalculations::SetPlaneMode(TPlaneMode AValue)
{
    if (AValue == FPlaneMode)
        return;
    // Poles or circles are two ways to draw the same planes, so nothing is recalculated.
    FPlaneMode = AValue;
    UpdateRenderItemsActive();
    SignalPlotHasChanged();
}

// Common part of the four show setters: AField is the flag itself, passed by reference, and must
// be written before the items are updated from it.
void TPlotInfoCalculations::SetShow(bool& AField, bool AValue)
{
    if (AValue == AField)
        return;
    AField = AValue;
    UpdateRenderItemsActive();
    SignalPlotHasChanged();
}

void TPlotInfoCalculations::SetShowA(bool AValue)
{
    SetShow(FShowA, AValue);
}

void TPlotInfoCalculations::SetShowB(bool AValue)
{
    SetShow(FShowB, AValue);
}

void TPlotInfoCalculations::SetShowResultLinear(bool AValue)
{
    SetShow(FShowResultLinear, AValue);
}

void TPlotInfoCalculations::SetShowResultList(bool AValue)
{
    SetShow(FShowResultList, AValue);
}

// AField is the colour member and AItems the idx constants of the items that share it. An
// unchanged colour returns before the items are reached, so an item must not be recoloured past
// this method.
void TPlotInfoCalculations::SetColor(TGraphicsColor& AField, TGraphicsColor AValue, std::initializer_list<int> AItems)
{
    if (AValue == AField)
        return;
    AField = AValue;
    for (const int item : AItems)
        FRenderItems[static_cast<std::size_t>(item)]->SetColor(AValue);
    SignalPlotHasChanged();
}

void TPlotInfoCalculations::SetColorA(TGraphicsColor AValue)
{
    SetColor(FColorA, AValue, {idxLinearA, idxGrossA, idxPolarA});
}

void TPlotInfoCalculations::SetColorB(TGraphicsColor AValue)
{
    SetColor(FColorB, AValue, {idxLinearB, idxGrossB, idxPolarB});
}

void TPlotInfoCalculations::SetColorResultList(TGraphicsColor AValue)
{
    SetColor(FColorResult, AValue, {idxResultL, idxResultG, idxResultP});
}

void TPlotInfoCalculations::SetColorResultLinear(TGraphicsColor AValue)
{
    SetColor(FColorResultLinear, AValue, {idxSymGross, idxSymPolar});
}

void TPlotInfoCalculations::SetColorLinear(TGraphicsColor AValue)
{
    SetColor(FColorLinear, AValue, {idxRotAxis});
}

void TPlotInfoCalculations::SetColorAngle(TGraphicsColor AValue)
{
    SetColor(FColorAngle, AValue, {idxProfile});
}

void TPlotInfoCalculations::SetDrawNet(bool AValue)
{
    if (AValue == FDrawNet)
        return;
    FDrawNet = AValue;
    // The net depends on this flag alone and is left out of UpdateRenderItemsActive, so a change
    // of mode does not affect it.
    FRenderItems[idxNet]->SetActive(AValue);
    SignalPlotHasChanged();
}

void TPlotInfoCalculations::ListHasChanged()
{
    // Results first, then the signal: a listener that redraws at once would otherwise show the old
    // ones.
    Recalculate();
    SignalPlotHasChanged();
}

void TPlotInfoCalculations::SignalPlotHasChanged()
{
    FPlotHasChanged.Signal(this);
}

void TPlotInfoCalculations::SignalModeHasChanged()
{
    FModeHasChanged.Signal(this);
}

// --- What the mode uses and draws -------------------------------------------------------------

void TPlotInfoCalculations::UpdateUsedElements()
{
    FUsedElements = UsedElementsOf(FMode);
}

void TPlotInfoCalculations::UpdateRenderItemsActive()
{
    const TVisualElements set = VisualElementsOf(FMode);
    // pmBoth makes p and c true together. In cmPlane with pmPolar, idxResultP becomes active and
    // idxResultG does not.
    const bool p = FPlaneMode == pmPolar || FPlaneMode == pmBoth;
    const bool c = FPlaneMode == pmCircle || FPlaneMode == pmBoth;
    const auto activate = [this](int AIndex, bool AValue)
    { FRenderItems[static_cast<std::size_t>(AIndex)]->SetActive(AValue); };
    // The profile, like the rotation axis at the end, follows the mode alone; no show flag hides
    // it.
    activate(idxProfile, Has(set, veProfilLine));
    activate(idxSymGross, Has(set, veCircleSym) && c && FShowResultLinear);
    activate(idxGrossA, Has(set, veCircleA) && c && FShowA);
    activate(idxGrossB, Has(set, veCircleB) && c && FShowB);
    activate(idxResultG, Has(set, veCircleListR) && c && FShowResultList);
    activate(idxLinearA, Has(set, veLinearA) && FShowA);
    activate(idxPolarA, Has(set, vePolarA) && p && FShowA);
    activate(idxLinearB, Has(set, veLinearB));
    activate(idxPolarB, Has(set, vePolarB) && p && FShowB);
    activate(idxResultL, Has(set, veLinearListR) && FShowResultList);
    activate(idxResultP, Has(set, vePolarListR) && p && FShowResultList);
    activate(idxSymPolar, Has(set, vePolarSym) && p && FShowResultLinear);
    activate(idxRotAxis, Has(set, veRotationAxis));
}

// --- Calculations ----------------------------------------------------------------------------

void TPlotInfoCalculations::Recalculate()
{
    // The results are collected first and handed over whole: one change of the result list,
    // however many results there are.
    TLinearList result;
    const TLinearList& a = FLinearListA.List();
    switch (FMode)
    {
    case cmRotation:
        result.reserve(a.size());
        // FAngle is in degrees and the rotation takes radians: 45 is passed as about 0.785. Each
        // line of A gives one result at the same index.
        for (const TLinear& line : a)
            result.push_back(RotateLinear(line, FDrehachse, FAngle * CPi / 180).RoundGrad());
        break;
    case cmPlane:
        CalculatePlanesFromVectors(result);
        break;
    case cmCuttingLines:
        CalculateCrossSections(result);
        break;
    case cmAngleBetweenPlanes:
        // Fills FAngleResult only. The local list stays empty, so the result list is cleared below
        // and keeps nothing of the previous mode.
        CalculateAngleBetweenPlanes();
        break;
    case cmSymmetryplane:
        CalculateSymmetryPlane(result);
        break;
    case cmApparentDip:
        result.reserve(a.size());
        // The angle becomes a horizontal line, the direction of the profile, in which the dip of
        // each plane of A is taken.
        for (const TLinear& plane : a)
            result.push_back(CalculateApparentDipFromTrueDip(plane, TLinear::Create(FAngle, 0)).RoundGrad());
        break;
    default:
        throw Exception(Format("Unerwarteter Modus %s in TPlotInfoCalculations.Recalculate", {IntToStr(FMode)}));
    }
    // Runs in every mode, also with an empty list. SetValues checks each value before it replaces
    // the old ones and announces the change once.
    FLinearListResult.SetValues(std::move(result));
}

namespace
{
// Pairs of planes, one from each list, are this many rows of A before they are worth threads.
constexpr std::size_t CPairRowsParallelMin = 64;

// ARoutine of every plane of AA with every plane of AB, rounded, in the order A by B. Rows of A are
// shared among threads; each writes only its own results, so the list is that of one thread.
void ForEachPair(const TLinearList& AA, const TLinearList& AB, TLinearList& AResult,
                 TLinear (*ARoutine)(const TLinear&, const TLinear&))
{
    // Sized in advance so that threads write to fixed places and the vector never grows meanwhile.
    // With an empty list on either side the size is 0 and nothing is written.
    AResult.resize(AA.size() * AB.size());
    ParallelFor(AA.size(), CPairRowsParallelMin,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    // The place follows from the pair alone: with 4 planes in B, row 2 of A and
                    // row 1 of B go to 2 * 4 + 1 = 9, whichever thread computes them.
                    for (std::size_t i = ABegin; i < AEnd; ++i)
                        for (std::size_t j = 0; j < AB.size(); ++j)
                            AResult[i * AB.size() + j] = ARoutine(AA[i], AB[j]).RoundGrad();
                });
}
} // namespace

void TPlotInfoCalculations::CalculatePlanesFromVectors(TLinearList& AResult) const
{
    AResult.reserve(FVectorTripletList.List().size());
    for (const TVectorTriplet& triplet : FVectorTripletList.List())
    {
        // The cross product of two edges from A is perpendicular to the plane of the points. Its
        // sign depends on the order of the points, so it is oriented before ToNormal turns it into
        // the plane's orientation.
        const TVector3 normal = (triplet.B - triplet.A).Cross(triplet.C - triplet.A).OrientToPositiveZ();
        // Three points on one line span no plane.
        if (normal.Length() > 0)
            AResult.push_back(normal.ToLinearGeologicalSystem().ToNormal().RoundGrad());
    }
}

void TPlotInfoCalculations::CalculateCrossSections(TLinearList& AResult) const
{
    const TLinearList& a = FLinearListA.List();
    const TLinearList& b = FLinearListB.List();
    // Gives one line per pair: 3 planes in A and 4 in B make 12 results.
    ForEachPair(a, b, AResult, &CrossSectionOfTwoPlanes);
}

void TPlotInfoCalculations::CalculateAngleBetweenPlanes()
{
    // The axial mean: angles of planes are axes, so their doubles are averaged as directions.
    double s = 0;
    double k = 0;
    for (const TLinear& planeA : FLinearListA.List())
        for (const TLinear& planeB : FLinearListB.List())
        {
            const double t = AngleBetweenPlanesInRad(planeA, planeB);
            // Doubling makes 0° and 180°, the same axis, fall on one direction. Angles of 80° and
            // 100° become 160° and 200°, whose mean direction is 180°, and halved that is 90°.
            s += std::sin(2 * t);
            k += std::cos(2 * t);
        }
    double mean = std::atan2(s, k) * 180 / CPi;
    // atan2 gives -180 to 180, so the lower half is moved up before halving: a doubled angle of
    // 240° arrives as -120, becomes 240 and results in 120. With no pairs both sums are 0 and the
    // result is 0.
    if (mean < 0)
        mean += 360;
    FAngleResult = mean / 2;
}

void TPlotInfoCalculations::CalculateSymmetryPlane(TLinearList& AResult)
{
    const TLinearList& a = FLinearListA.List();
    const TLinearList& b = FLinearListB.List();
    ForEachPair(a, b, AResult, &SymmetryPlane);
    // The mean is taken over the symmetry planes of all pairs, already rounded by ForEachPair, and
    // is rounded once more itself. It therefore has to follow the pair loop.
    FLinearResult = CalculateCenterOfGravity(AResult).RoundGrad();
    // The items for the mean plane draw from this one-element list, not from FLinearResult, so
    // both are set together.
    FLinearListSym[0] = FLinearResult;
}
