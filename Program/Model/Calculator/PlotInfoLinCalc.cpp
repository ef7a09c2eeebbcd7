/*
 * Computes one of eleven constructions on lines and planes from two inputs and an angle, and keeps
 * a flat net and a 3D scene in step with the result. The inputs and the result sit in element 0 of
 * their lists; a setter that changes an input writes there, runs Recalculate, which also pushes
 * the directions into the scenery elements, and then signals. Mode and plane mode decide
 * visibility through two bit-mask tables, one for the net and one for the scene. Render items and
 * scenery elements are reached by position, so the order in which the constructor's helpers create
 * them must match the index constants.
 */
#include "Model/Calculator/PlotInfoLinCalc.h"

#include "Mathematik/LinearMathematik.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Calculator/SceneryElements.h"

#include <array>

namespace
{
// The red component is in the lowest byte and blue in the highest, so red is 0x0000FF and not
// 0xFF0000.
constexpr TGraphicsColor clBlack = 0x000000;
constexpr TGraphicsColor clRed = 0x0000FF;
constexpr TGraphicsColor clBlue = 0xFF0000;
constexpr TGraphicsColor clGreen = 0x008000;
constexpr TGraphicsColor clSilver = 0xC0C0C0;

// Sizes both mask tables and bounds the mode check and the caption loop. A new mode needs this
// count raised, an entry in each table and a case in CaptionOfMode and Recalculate; a table entry
// left out would be filled with zero and show nothing.
constexpr int CModeCount = 11;

[[noreturn]] void RaiseModeError(int AMode)
{
    throw Exception(Format(Tr("PlotInfoLinCalc", "Unerwarteter Modus (%d)"), {std::int64_t(AMode)}));
}

// Guards the table lookups below, whose operator[] does not check the index. Ordinals 0 to 10
// pass; -1 or 11 throws.
void CheckMode(TPIMode AMode)
{
    if (AMode < 0 || AMode >= CModeCount)
        RaiseModeError(AMode);
}

// The ordinal of an element is its bit position: ordinal 4 tests mask 0x10.
bool Has(TPlotInfoLinCalc::TVisibleElementSet ASet, TPlotInfoLinCalc::TVisibleElement AElement)
{
    return (ASet & (1u << AElement)) != 0;
}
} // namespace

// --- Captions and sets ------------------------------------------------------------------------

std::string TPlotInfoLinCalc::CaptionOfMode(TPIMode AMode)
{
    // The switch has no default; a value outside the cases falls through to the formatted text, so
    // asking for a caption does not throw, unlike asking for a set.
    switch (AMode)
    {
    case piRotate:
        return Tr("PlotInfoLinCalc", "Rotation eines Linears");
    case piPolarPoint:
        return Tr("PlotInfoLinCalc", "Polpunkt");
    case piStrike:
        return Tr("PlotInfoLinCalc", "Streichrichtung");
    case piNormalLinear:
        return Tr("PlotInfoLinCalc", "Normale auf zwei Linearen");
    case piPlaneLinear:
        return Tr("PlotInfoLinCalc", "Fläche aus zwei Linearen");
    case piAngleLinear:
        return Tr("PlotInfoLinCalc", "Winkel zwischen zwei Linearen");
    case piAnglePlane:
        return Tr("PlotInfoLinCalc", "Winkel zwischen zwei Flächen");
    case piCuttingLinePlanes:
        return Tr("PlotInfoLinCalc", "Schnittkante zweier Flächen");
    case piSymmetryPlane:
        return Tr("PlotInfoLinCalc", "Symmetrieebene zweier Flächen");
    case piApparentDipFromTrueDip:
        return Tr("PlotInfoLinCalc", "Scheinbares Einfallen aus wahrem Einfallen");
    case piTrueDipFromApparentDip:
        return Tr("PlotInfoLinCalc", "Wahres Einfallen aus scheinbarem Einfallen");
    }
    return Format(Tr("PlotInfoLinCalc", "Unerwarteter Modus (%d)"), {std::int64_t(AMode)});
}

// The position of a caption equals the ordinal of its mode, so an index into this list can be cast
// back to TPIMode.
std::vector<std::string> TPlotInfoLinCalc::CaptionOfModesAsArray()
{
    std::vector<std::string> result;
    for (int mode = 0; mode < CModeCount; ++mode)
        result.push_back(CaptionOfMode(TPIMode(mode)));
    return result;
}

// What the net draws in a mode, before the plane mode is applied by SetRenderItemActives. Entries
// stand in ordinal order of TPIMode, and an unknown mode throws.
TPlotInfoLinCalc::TVisibleElementSet TPlotInfoLinCalc::NetSet(TPIMode AMode)
{
    static constexpr std::array<TVisibleElementSet, CModeCount> sets = {0x111, 0x101, 0x101, 0x111,  0x211,  0x11,
                                                                        0x22,  0x122, 0x222, 0x8109, 0x28901};
    CheckMode(AMode);
    return sets[static_cast<std::size_t>(AMode)];
}

// The counterpart of NetSet for the 3D scene. Some modes have different masks here, so a change to
// one table does not carry over to the other.
TPlotInfoLinCalc::TVisibleElementSet TPlotInfoLinCalc::ScenerySet(TPIMode AMode)
{
    static constexpr std::array<TVisibleElementSet, CModeCount> sets = {0x111,  0x101, 0x101, 0x111,   0x211, 0x1011,
                                                                        0x2022, 0x122, 0x222, 0x1C111, 0x4B11};
    CheckMode(AMode);
    return sets[static_cast<std::size_t>(AMode)];
}

// --- Life cycle ------------------------------------------------------------------------------

TPlotInfoLinCalc::TPlotInfoLinCalc()
{
    // The order matters: items and elements must exist before their flags are set by index, and
    // Recalculate comes last because it writes the directions into the scenery elements. No change
    // signal is sent from here.
    CreateRenderItems();
    SetRenderItemActives();
    CreateSceneryElements();
    FSphereType = stLower;
    SetSceneryElementsShow();
    Recalculate();
}

// Defaulted here, where the item and element classes are complete, which deleting the owned
// objects requires.
TPlotInfoLinCalc::~TPlotInfoLinCalc() = default;

// Fills FRenderItems in the order the idx constants expect; inserting an item in the middle shifts
// all those behind it. Each item gets the address of a member list, so the setters only write the
// list and leave the items alone.
void TPlotInfoLinCalc::CreateRenderItems()
{
    // With ASetColor false the item keeps its own default colour and AColor is ignored.
    const auto circle = [this](const TLinearList& AList, TGraphicsColor AColor, bool ASetColor)
    {
        auto item = TRIBase::Create<TRIGrosskreis>(&AList);
        if (ASetColor)
            item->SetColor(AColor);
        FRenderItems.push_back(std::move(item));
    };
    // The pointer argument serves only to deduce T, the item class to create; it is passed as null
    // and not dereferenced.
    const auto symbols = [this]<class T>(T* /*AType*/, const TLinearList& AList, TGraphicsColor AColor, TSymbol ASymbol)
    {
        auto item = TRIBase::Create<T>(&AList);
        item->SetColor(AColor);
        item->SetSymbol(ASymbol);
        item->SetSymbolSize(ssNormal);
        FRenderItems.push_back(std::move(item));
    };
    FRenderItems.push_back(TRIBase::Create<TRINorth>());
    FRenderItems.push_back(TRIBase::Create<TRIScale>());
    FRenderItems.push_back(TRIBase::Create<TRINetz>());
    circle(FListProfilSAusW, clBlue, true);
    circle(FListProfilWAusS, 0, false);
    circle(FListA, clRed, true);
    circle(FListB, clBlue, true);
    circle(FListResult, clGreen, true);
    symbols(static_cast<TRILinear*>(nullptr), FListA, clRed, syCircleFilled);
    symbols(static_cast<TRIPlane*>(nullptr), FListA, clRed, syCircleFilled);
    symbols(static_cast<TRILinear*>(nullptr), FListB, clBlue, syCircleFilled);
    symbols(static_cast<TRIPlane*>(nullptr), FListB, clBlue, syCircleFilled);
    symbols(static_cast<TRILinear*>(nullptr), FListResult, clGreen, syDiamondFilled);
    symbols(static_cast<TRIPlane*>(nullptr), FListResult, clGreen, syDiamondFilled);
    // North, scale and net are switched on once here. SetRenderItemActives does not touch them, so
    // the user's choice for the net survives a mode change.
    for (int index = idxNorth; index <= idxNet; ++index)
        FRenderItems[static_cast<std::size_t>(index)]->SetActive(true);
}

// Fills FSceneryElements in the order the idxSc constants expect: sphere and axes at 0 and 1, then
// six elements each for A (2 to 7), B (8 to 13) and the result (14 to 19), then the angles and
// profile elements from 20 to 24.
void TPlotInfoLinCalc::CreateSceneryElements()
{
    FSceneryElements.push_back(std::make_unique<TSEHalfSphere>("Sphere", clSilver));
    FSceneryElements.push_back(
        std::make_unique<TSEAxis>("Achsen", clBlack, clSilver, clBlack, clSilver, clBlack, clSilver));
    for (const auto& [suffix, colour] :
         {std::pair<const char*, TGraphicsColor>{"A", clRed}, {"B", clBlue}, {"R", clGreen}})
    {
        const std::string group = suffix;
        // The order of these six is fixed: UpdateLinearsInSceneryElements addresses them as the
        // group's first index plus 0 to 5.
        FSceneryElements.push_back(std::make_unique<TSELinear>("Linear" + group, colour));
        FSceneryElements.push_back(std::make_unique<TSEPoint>("Point" + group, colour, true));
        FSceneryElements.push_back(std::make_unique<TSELinear>("Polar" + group, colour));
        FSceneryElements.push_back(std::make_unique<TSEPoint>("PolarPoint" + group, colour, true));
        FSceneryElements.push_back(std::make_unique<TSEPlane>("Plane" + group, colour));
        FSceneryElements.push_back(std::make_unique<TSEPlaneCut>("Cut" + group, colour));
    }
    FSceneryElements.push_back(std::make_unique<TSEAngle>("AngleL", clGreen));
    FSceneryElements.push_back(std::make_unique<TSEAngle>("AngleP", clGreen));
    FSceneryElements.push_back(std::make_unique<TSEPlane>("Profil", clBlue));
    FSceneryElements.push_back(std::make_unique<TSEAngle>("AngleProfile", clGreen));
    FSceneryElements.push_back(std::make_unique<TSEPlaneCut>("ProfilCut", clBlue));
}

// Fetches a scenery element as its concrete class. A position beyond the list throws from at(),
// and a class that does not match throws std::bad_cast, so an index out of step with the creation
// order tends to show up at the first Recalculate.
template <class T> T& TPlotInfoLinCalc::Element(int AIndex) const
{
    return dynamic_cast<T&>(*FSceneryElements.at(static_cast<std::size_t>(AIndex)));
}

// --- Read accessors --------------------------------------------------------------------------

std::int32_t TPlotInfoLinCalc::GetAzimut1() const
{
    // Rounds to whole degrees for the input field; the list keeps the unrounded angle, which is
    // what the calculations use.
    return static_cast<std::int32_t>(Round(FListA[0].Alpha()));
}

std::int32_t TPlotInfoLinCalc::GetPhi1() const
{
    return static_cast<std::int32_t>(Round(FListA[0].Phi()));
}

std::int32_t TPlotInfoLinCalc::GetAzimut2() const
{
    return static_cast<std::int32_t>(Round(FListB[0].Alpha()));
}

std::int32_t TPlotInfoLinCalc::GetPhi2() const
{
    return static_cast<std::int32_t>(Round(FListB[0].Phi()));
}

double TPlotInfoLinCalc::GetAzimutResult() const
{
    // Rounded like the inputs, though returned as double. In the two angle modes the result line
    // is just 0/0, and the value of interest is FAngleResult.
    return double(Round(FListResult[0].Alpha()));
}

double TPlotInfoLinCalc::GetPhiResult() const
{
    return double(Round(FListResult[0].Phi()));
}

TGraphicsColor TPlotInfoLinCalc::GetColor1() const
{
    // One item stands for the whole colour group, which works because SetColor1 gives the same
    // colour to all its members.
    return FRenderItems[idxLinearA]->GetColor();
}

TGraphicsColor TPlotInfoLinCalc::GetColor2() const
{
    return FRenderItems[idxLinearB]->GetColor();
}

TGraphicsColor TPlotInfoLinCalc::GetColorResult() const
{
    return FRenderItems[idxResultL]->GetColor();
}

bool TPlotInfoLinCalc::GetDrawNet() const
{
    // The item's active flag is itself the setting; there is no separate field to keep in step.
    return FRenderItems[idxNet]->GetActive();
}

bool TPlotInfoLinCalc::GetDrawSphere() const
{
    return FSceneryElements[idxScSphere]->Show();
}

bool TPlotInfoLinCalc::GetDrawAxis() const
{
    return FSceneryElements[idxScAxis]->Show();
}

// --- Captions of the window's labels ---------------------------------------------------------

std::string TPlotInfoLinCalc::GetCaptionInput1Alpha() const
{
    switch (FMode)
    {
    case piRotate:
        return Tr("PlotInfoLinCalc", "Linear");
    case piPolarPoint:
    case piStrike:
    case piApparentDipFromTrueDip:
        return Tr("PlotInfoLinCalc", "Falllinear");
    case piNormalLinear:
    case piPlaneLinear:
    case piAngleLinear:
        return Tr("PlotInfoLinCalc", "Linear A");
    case piAnglePlane:
    case piCuttingLinePlanes:
    case piSymmetryPlane:
        return Tr("PlotInfoLinCalc", "Fläche A");
    case piTrueDipFromApparentDip:
        return Tr("PlotInfoLinCalc", "Profilrichtung");
    }
    return {};
}

std::string TPlotInfoLinCalc::GetCaptionInput1Phi() const
{
    // Only this mode names the dip separately, because its two input 1 numbers belong to different
    // things: the profile's direction and the dip seen in it. Elsewhere the Alpha caption covers
    // both.
    return FMode == piTrueDipFromApparentDip ? Tr("PlotInfoLinCalc", "Scheinbares Einfallen") : std::string();
}

std::string TPlotInfoLinCalc::GetCaptionInput2() const
{
    switch (FMode)
    {
    case piRotate:
        return Tr("PlotInfoLinCalc", "Drehachse");
    case piPolarPoint:
    case piStrike:
        // These modes compute from input 1 alone, so input 2 has no caption.
        return {};
    case piNormalLinear:
    case piPlaneLinear:
    case piAngleLinear:
        return Tr("PlotInfoLinCalc", "Linear B");
    case piAnglePlane:
    case piCuttingLinePlanes:
    case piSymmetryPlane:
        return Tr("PlotInfoLinCalc", "Fläche B");
    case piApparentDipFromTrueDip:
        return Tr("PlotInfoLinCalc", "Profilrichtung");
    case piTrueDipFromApparentDip:
        return Tr("PlotInfoLinCalc", "Wahre Fallrichtung");
    }
    return {};
}

std::string TPlotInfoLinCalc::GetCaptionAngle() const
{
    // The rotation angle is read by Recalculate only in piRotate, hence the empty caption in the
    // other modes.
    return FMode == piRotate ? Tr("PlotInfoLinCalc", "Drehwinkel") : std::string();
}

std::string TPlotInfoLinCalc::GetCaptionResult() const
{
    switch (FMode)
    {
    case piRotate:
        return Tr("PlotInfoLinCalc", "Gedrehtes Linear");
    case piPolarPoint:
        return Tr("PlotInfoLinCalc", "Polpunkt");
    case piStrike:
        return Tr("PlotInfoLinCalc", "Streichrichtung");
    case piNormalLinear:
        return Tr("PlotInfoLinCalc", "Normallinear");
    case piPlaneLinear:
        return Tr("PlotInfoLinCalc", "Fläche");
    case piAngleLinear:
    case piAnglePlane:
        return Tr("PlotInfoLinCalc", "Winkel");
    case piCuttingLinePlanes:
        return Tr("PlotInfoLinCalc", "Linear");
    case piSymmetryPlane:
        return Tr("PlotInfoLinCalc", "Symmetrieebene");
    case piApparentDipFromTrueDip:
        return Tr("PlotInfoLinCalc", "Scheinbares Falllinear");
    case piTrueDipFromApparentDip:
        return Tr("PlotInfoLinCalc", "Wahres  Falllinear");
    }
    return {};
}

// --- Setters ---------------------------------------------------------------------------------

void TPlotInfoLinCalc::SetAzimut1(std::int32_t AValue)
{
    // Compared with a tolerance because the stored angle is a floating-point value; an unchanged
    // input causes neither a calculation nor a signal.
    if (std::abs(AValue - FListA[0].Alpha()) < TLinear::CEpsilon)
        return;
    FListA[0] = TLinear::Create(AValue, FListA[0].Phi());
    // The profile is the vertical plane that contains the input's azimuth, given by its fall line:
    // azimuth 30 becomes 120/90, a plane striking 30. It depends on the azimuth only, so SetPhi1
    // leaves it alone.
    FListProfilWAusS[0] = TLinear::Create(AValue + 90, 90);
    Recalculate();
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SetAzimut2(std::int32_t AValue)
{
    if (std::abs(AValue - FListB[0].Alpha()) < TLinear::CEpsilon)
        return;
    FListB[0] = TLinear::Create(AValue, FListB[0].Phi());
    // The same construction for input 2. This must follow each change of its azimuth, since the
    // net's profile circle is drawn from this list and not from FListB.
    FListProfilSAusW[0] = TLinear::Create(AValue + 90, 90);
    Recalculate();
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SetPhi1(std::int32_t AValue)
{
    if (std::abs(AValue - FListA[0].Phi()) < TLinear::CEpsilon)
        return;
    FListA[0] = TLinear::Create(FListA[0].Alpha(), AValue);
    Recalculate();
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SetPhi2(std::int32_t AValue)
{
    if (std::abs(AValue - FListB[0].Phi()) < TLinear::CEpsilon)
        return;
    FListB[0] = TLinear::Create(FListB[0].Alpha(), AValue);
    Recalculate();
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SetAngleInput(std::int32_t AValue)
{
    if (AValue == FAngleInput)
        return;
    // Stored and recalculated in whichever mode is current, so the angle is already in place when
    // the mode changes to piRotate.
    FAngleInput = AValue;
    Recalculate();
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SetMode(TPIMode AValue)
{
    if (AValue == FMode)
        return;
    // Stored first, because the visibility helpers and Recalculate all read FMode.
    FMode = AValue;
    // The dip calculations take input 2 as a direction only.
    if (AValue == piApparentDipFromTrueDip || AValue == piTrueDipFromApparentDip)
    {
        // Only the dip is cleared: 120/35 becomes 120/0. The azimuth stays, so the profile list
        // remains valid. Leaving the dip mode does not bring the old dip back.
        FListB[0] = TLinear::Create(FListB[0].Alpha(), 0);
        // Poles and circles together are reduced to circles on entering a dip mode, before the
        // helpers below read FPlaneMode. The reduced setting also stays after leaving the mode.
        if (FPlaneMode == pmBoth)
            FPlaneMode = pmBigCircle;
    }
    SetRenderItemActives();
    SetSceneryElementsShow();
    Recalculate();
    // Both signals go out after flags and result are up to date, so a receiver can read the
    // complete new state. The mode signal comes first.
    SignalModeHasChanged();
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SetPlaneMode(TPlaneMode AValue)
{
    if (AValue == FPlaneMode)
        return;
    // Only visibility depends on the plane mode. Hidden elements are kept up to date by
    // Recalculate as well, so no calculation is needed here.
    FPlaneMode = AValue;
    SetRenderItemActives();
    SetSceneryElementsShow();
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SetSphereType(TSphereType AValue)
{
    if (AValue == FSphereType)
        return;
    FSphereType = AValue;
    // Only elements that derive from TSESphereAware depend on the chosen half; the pointer cast
    // gives null for the others and they are skipped.
    for (const auto& element : FSceneryElements)
        if (auto* aware = dynamic_cast<TSESphereAware*>(element.get()))
            aware->SetShowLowerSphere(AValue == stLower);
    SignalPlotHasChanged();
}

// Colours one logical group in both views and signals once after all writes. The indices are not
// checked, so callers must pass valid idx and idxSc constants.
void TPlotInfoLinCalc::SetItemColors(std::initializer_list<int> AItems, std::initializer_list<int> AElements,
                                     TGraphicsColor AValue)
{
    for (const int item : AItems)
        FRenderItems[static_cast<std::size_t>(item)]->SetColor(AValue);
    // Scenery elements have no change signal of their own: the plot signal below repaints them.
    for (const int element : AElements)
        FSceneryElements[static_cast<std::size_t>(element)]->SetColor(AValue);
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SetColor1(TGraphicsColor AValue)
{
    if (AValue == GetColor1())
        return;
    SetItemColors({idxLinearA, idxPlaneA, idxGrossA, idxProfileA},
                  {idxScLinearA, idxScPointA, idxScPolarA, idxScPolPntA, idxScPlaneA, idxScCutA}, AValue);
}

void TPlotInfoLinCalc::SetColor2(TGraphicsColor AValue)
{
    if (AValue == GetColor2())
        return;
    // The profile elements in the scene belong to input 2, as their pole is computed from its
    // azimuth, and so they take its colour.
    SetItemColors(
        {idxLinearB, idxPlaneB, idxGrossB, idxProfileB},
        {idxScLinearB, idxScPointB, idxScPolarB, idxScPolPntB, idxScPlaneB, idxScCutB, idxScProfileB, idxScCutProfileB},
        AValue);
}

void TPlotInfoLinCalc::SetColorResult(TGraphicsColor AValue)
{
    if (AValue == GetColorResult())
        return;
    // The angle arcs count as results and follow the result colour.
    SetItemColors({idxResultL, idxResultP, idxResultG},
                  {idxScLinearR, idxScPointR, idxScPolarR, idxScPolPntR, idxScPlaneR, idxScCutR, idxScAngleL,
                   idxScAngleP, idxScAngleProfileB},
                  AValue);
}

void TPlotInfoLinCalc::SetDrawNet(bool AValue)
{
    if (AValue == GetDrawNet())
        return;
    FRenderItems[idxNet]->SetActive(AValue);
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SetDrawSphere(bool AValue)
{
    if (AValue == GetDrawSphere())
        return;
    // SetSceneryElementsShow leaves sphere and axes alone, so this choice outlasts changes of mode
    // and plane mode.
    FSceneryElements[idxScSphere]->SetShow(AValue);
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SetDrawAxis(bool AValue)
{
    if (AValue == GetDrawAxis())
        return;
    FSceneryElements[idxScAxis]->SetShow(AValue);
    SignalPlotHasChanged();
}

void TPlotInfoLinCalc::SignalPlotHasChanged()
{
    FPlotHasChanged.Signal(this);
}

void TPlotInfoLinCalc::SignalModeHasChanged()
{
    FModeHasChanged.Signal(this);
}

// --- Computation -----------------------------------------------------------------------------

void TPlotInfoLinCalc::Recalculate()
{
    const TLinear a = FListA[0];
    const TLinear b = FListB[0];
    // The angle modes leave this neutral 0/0 line in place and set FAngleResult instead; the other
    // modes leave FAngleResult at its last value.
    TLinear r = TLinear::Create(0, 0);
    switch (FMode)
    {
    case piRotate:
        // The angle is entered in degrees and needed in radians: 90 becomes about 1.571.
        r = RotateLinear(a, b, FAngleInput * CPi / 180);
        break;
    case piPolarPoint:
        r = a.ToNormal();
        break;
    case piStrike:
        r = CalculateStrikeFromPlane(a);
        break;
    case piNormalLinear:
        r = NormalFromTwoLinears(a, b);
        break;
    case piPlaneLinear:
        r = PlaneFromTwoLinears(a, b);
        break;
    case piAngleLinear:
        FAngleResult = AngleBetweenLinearsInRad(a, b) * 180 / CPi;
        break;
    case piAnglePlane:
        FAngleResult = AngleBetweenPlanesInRad(a, b) * 180 / CPi;
        break;
    case piCuttingLinePlanes:
        r = CrossSectionOfTwoPlanes(a, b);
        break;
    case piSymmetryPlane:
        r = SymmetryPlane(a, b);
        break;
    case piApparentDipFromTrueDip:
        r = CalculateApparentDipFromTrueDip(a, b);
        break;
    case piTrueDipFromApparentDip:
        r = CalculateTrueDipFromApparentDip(a, b);
        break;
    default:
        RaiseModeError(FMode);
    }
    // Must precede the scene update, which reads the result back from this list.
    FListResult[0] = r;
    UpdateLinearsInSceneryElements();
}

// Copies inputs and result into all direction-dependent scenery elements, shown or not, so that
// switching visibility needs no new calculation.
void TPlotInfoLinCalc::UpdateLinearsInSceneryElements()
{
    // One group of six elements: line, point, pole line, pole point, plane patch, great circle.
    const auto group = [this](int AFirst, const TLinear& ALinear)
    {
        // Planes are held as their fall line, while the plane elements expect the pole, so the
        // normal is computed once and used for pole line, pole point, patch and circle.
        const TLinear normal = ALinear.ToNormal();
        Element<TSELinear>(AFirst).SetLinear(ALinear);
        Element<TSEPoint>(AFirst + 1).SetLinear(ALinear);
        Element<TSELinear>(AFirst + 2).SetLinear(normal);
        Element<TSEPoint>(AFirst + 3).SetLinear(normal);
        Element<TSEPlane>(AFirst + 4).SetPolarPoint(normal);
        Element<TSEPlaneCut>(AFirst + 5).SetPolarPoint(normal);
    };
    const TLinear a = FListA[0];
    group(idxScLinearA, a);
    // Two arcs are kept ready: one between the inputs as given and one between their normals.
    // SetSceneryElementsShow picks which of them appears.
    Element<TSEAngle>(idxScAngleL).SetStart(a);
    Element<TSEAngle>(idxScAngleP).SetStart(a.ToNormal());

    const TLinear b = FListB[0];
    // The pole of the vertical profile plane is horizontal and at right angles to the azimuth:
    // input 2 at 30 gives 120/0. The net describes the same plane by its fall line, 120/90.
    const TLinear profilePole = TLinear::Create(b.Alpha() + 90, 0);
    group(idxScLinearB, b);
    Element<TSEAngle>(idxScAngleL).SetStop(b);
    Element<TSEAngle>(idxScAngleP).SetStop(b.ToNormal());
    Element<TSEPlane>(idxScProfileB).SetPolarPoint(profilePole);
    Element<TSEPlaneCut>(idxScCutProfileB).SetPolarPoint(profilePole);
    // The arc runs from the horizontal in the profile's direction to the result, so it spans the
    // dip. The dip of input 2 is left out on purpose of the start point: azimuth 30 starts at
    // 30/0.
    Element<TSEAngle>(idxScAngleProfileB).SetStart(TLinear::Create(b.Alpha(), 0));

    const TLinear r = FListResult[0];
    group(idxScLinearR, r);
    Element<TSEAngle>(idxScAngleProfileB).SetStop(r);
}

// Combines the mode's mask with the plane mode. Lines depend on the mask alone, whereas a plane is
// split into a pole item and a great-circle item, each needing its part of the plane mode. Run it
// after each change of FMode or FPlaneMode.
void TPlotInfoLinCalc::SetRenderItemActives()
{
    const TVisibleElementSet set = NetSet(FMode);
    const bool p = DrawsPoles();
    const bool c = DrawsCircles();
    const auto activate = [this](int AIndex, bool AValue)
    { FRenderItems[static_cast<std::size_t>(AIndex)]->SetActive(AValue); };
    activate(idxLinearA, Has(set, vseLinearA));
    activate(idxPlaneA, Has(set, vsePlaneA) && p);
    // The circle bit lets a mode ask for the great circle without the pole: with only that bit
    // set, idxPlaneA stays off and idxGrossA follows the plane mode.
    activate(idxGrossA, (Has(set, vsePlaneA) || Has(set, vseCircleA)) && c);
    activate(idxLinearB, Has(set, vseLinearB));
    activate(idxPlaneB, Has(set, vsePlaneB) && p);
    activate(idxGrossB, Has(set, vsePlaneB) && c);
    activate(idxResultL, Has(set, vseLinearR));
    activate(idxResultP, Has(set, vsePlaneR) && p);
    activate(idxResultG, (Has(set, vsePlaneR) || Has(set, vseCircleR)) && c);
    activate(idxProfileB, Has(set, vseProfileB));
    activate(idxProfileA, Has(set, vseProfileA));
}

// The scene's counterpart of SetRenderItemActives. The plane patches of A, B and the result follow
// the mask alone; their poles and circles also depend on the plane mode.
void TPlotInfoLinCalc::SetSceneryElementsShow()
{
    const TVisibleElementSet set = ScenerySet(FMode);
    const bool p = DrawsPoles();
    const bool c = DrawsCircles();
    const bool dipMode = FMode == piApparentDipFromTrueDip || FMode == piTrueDipFromApparentDip;
    const auto show = [this](std::initializer_list<int> AIndices, bool AValue)
    {
        for (const int index : AIndices)
            FSceneryElements[static_cast<std::size_t>(index)]->SetShow(AValue);
    };
    show({idxScLinearA, idxScPointA}, Has(set, vseLinearA));
    show({idxScPlaneA}, Has(set, vsePlaneA));
    show({idxScPolarA, idxScPolPntA}, Has(set, vsePlaneA) && p);
    show({idxScCutA}, Has(set, vsePlaneA) && c);
    show({idxScLinearB, idxScPointB}, Has(set, vseLinearB));
    show({idxScPlaneB}, Has(set, vsePlaneB));
    show({idxScPolarB, idxScPolPntB}, Has(set, vsePlaneB) && p);
    show({idxScCutB}, Has(set, vsePlaneB) && c);
    show({idxScLinearR, idxScPointR}, Has(set, vseLinearR));
    show({idxScPlaneR}, Has(set, vsePlaneR));
    // In the two dip modes the result's pole stays hidden even if the mask contains the result
    // plane and poles are drawn.
    show({idxScPolarR, idxScPolPntR}, Has(set, vsePlaneR) && p && !dipMode);
    show({idxScCutR}, Has(set, vsePlaneR) && c);
    // This arc serves two cases: the angle between two lines, whatever the plane mode, and the
    // angle between two planes when circles are drawn. If poles are drawn too, the arc between the
    // normals appears beside it.
    show({idxScAngleL}, Has(set, vseAngleLinear) || (Has(set, vseAnglePlane) && c));
    show({idxScAngleP}, Has(set, vseAnglePlane) && p);
    // Unlike the other patches, the profile patch also needs circles to be drawn, as does its cut
    // line, which has a mask bit of its own.
    show({idxScProfileB}, Has(set, vseProfileB) && c);
    show({idxScCutProfileB}, Has(set, vseCircleProfile) && c);
    show({idxScAngleProfileB}, Has(set, vseAngleProfil));
}
