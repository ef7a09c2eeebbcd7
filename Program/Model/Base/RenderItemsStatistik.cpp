/*
 * Draws the results of a direction statistics object as spots and circles, either on a canvas or
 * as SVG text. Each layer first passes the borrowed statistics through DrawableStatistik, and some
 * through a second filter of their own; a null result means that nothing is drawn or an empty
 * string is returned. What remains is turned into a direction, an angle in radians and a colour
 * adapted to the display kind. Draw and AsSVG of a layer share the same filters and geometry, so a
 * change to one has to be made in the other as well.
 */
#include "Model/Base/RenderItemsStatistik.h"

#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/Translate.h"
#include "Model/Base/SVGWriter.h"
#include "Model/Base/ZeichenRoutinen.h"

namespace
{
// Runs during static initialisation, before any layer is asked for. The && chain stops at the
// first registration that returns false, so later classes would then stay unregistered. Only the
// four concrete layers are listed, not their two common bases.
const bool CRegistered = RegisterRenderItemClass<TRISchwerpunkt>() && RegisterRenderItemClass<TRIEigenvektoren>() &&
                         RegisterRenderItemClass<TRIVertrauenskegel>() &&
                         RegisterRenderItemClass<TRISphaerischerOeffnungsgrad>();

// The step along the girdle arc of the spherical aperture.
constexpr double CGuertelStepInRad = 4 * CDegToRad;
// Cylindricity in percent from which the data count as a girdle.
constexpr double CGuertelZylindrizitaet = 50;

// Indexed with the eigenvector number minus 1, because the statistics count eigenvectors from 1.
const char* const CEigenLabels[] = {"1", "2", "3"};

// The element of a circle on the sphere: its path data stroked in the colour, unfilled.
std::string CirclePathElement(const std::string& APathData, const std::string& AColor)
{
    // Both values pass through the XML escaping because they stand inside quoted attributes. The
    // fill is switched off explicitly, since SVG fills a path in black by default and would cover
    // the net inside the circle.
    std::string result = "<path d=\"";
    AppendXMLEscaped(result, APathData);
    result += "\" stroke=\"";
    AppendXMLEscaped(result, AColor);
    result += "\" fill=\"none\" />";
    return result;
}
} // namespace

// --- TRIRichtungsStatistikBase ---------------------------------------------------------------

TRIRichtungsStatistikBase::TRIRichtungsStatistikBase(const TRichtungsStatistik* AStatistik)
    : FRichtungsStatistik(AStatistik)
{
}

// Only the pointer is compared and stored. New results inside the same object are therefore no
// change here, and the object must outlive its use by this layer or be replaced by null first.
void TRIRichtungsStatistikBase::SetRichtungsStatistik(const TRichtungsStatistik* AValue)
{
    ChangeSetting(FRichtungsStatistik, AValue);
}

// The cast is unchecked, so ARI has to be a layer of this family. Source and copy then point to
// the same statistics object, and neither owns it.
void TRIRichtungsStatistikBase::DoAssign(const TRIBase& ARI)
{
    TRIBase::DoAssign(ARI);
    FRichtungsStatistik = static_cast<const TRIRichtungsStatistikBase&>(ARI).FRichtungsStatistik;
}

// The gate in front of every Draw and AsSVG of these layers. Validity of the data is tested before
// that of the eigen solution, and the answer is fetched anew on each call, so a layer disappears
// and returns with the state of the statistics.
const TRichtungsStatistik* TRIRichtungsStatistikBase::DrawableStatistik(bool ANeedsEigenwerte) const
{
    if (FRichtungsStatistik == nullptr || !FRichtungsStatistik->DataValid())
        return nullptr;
    if (ANeedsEigenwerte && !FRichtungsStatistik->GetEigenwerteValid())
        return nullptr;
    return FRichtungsStatistik;
}

// Needs statistics with valid data, which callers ensure by going through DrawableStatistik first.
// The conversion by data type lets planes and lines share the same drawing code.
TLinear TRIRichtungsStatistikBase::Mean(const TRichtungsStatistik& AStatistik)
{
    return AStatistik.SchwerpunktLinear().ToDataType(AStatistik.DataType());
}

// --- TRIRichtungsStatistikSpot ---------------------------------------------------------------

void TRIRichtungsStatistikSpot::SetTextColor(TGraphicsColor AValue)
{
    ChangeSetting(FTextColor, AValue);
}

// The base part copies the statistics pointer, this level adds the label colour. The setter is
// used so that a differing colour passes through ChangeSetting like any other edit.
void TRIRichtungsStatistikSpot::DoAssign(const TRIBase& ARI)
{
    TRIRichtungsStatistikBase::DoAssign(ARI);
    SetTextColor(static_cast<const TRIRichtungsStatistikSpot&>(ARI).TextColor());
}

// Resets the colours only: the lent statistics stay attached, so a reset layer goes on showing the
// same data.
void TRIRichtungsStatistikSpot::DoReset()
{
    TRIBase::DoReset();
    SetTextColor(0);
}

// --- TRISchwerpunkt --------------------------------------------------------------------------

std::string TRISchwerpunkt::GetName() const
{
    return Tr("RenderItems", "Schwerpunkt");
}

// The inherited reset has to come first, because it sets the label colour to 0; run last, it would
// leave a black label on the black spot.
void TRISchwerpunkt::DoReset()
{
    TRIRichtungsStatistikSpot::DoReset();
    SetActive(true);
    SetColor(0x000000);
    SetTextColor(0xFFFFFF);
}

void TRISchwerpunkt::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                          TDisplayKind ADisplayKind)
{
    // The mean needs valid data but no eigen solution, hence false. The spot also appears for data
    // whose eigenvalues could not be determined.
    if (const TRichtungsStatistik* statistik = DrawableStatistik(false))
        DrawSpot(ACanvas, ACenter, ARadius, AProjector, Mean(*statistik), ColorOrMonochrome(ADisplayKind, GetColor()),
                 Tr("RenderItems", "S"), ColorOrMonochrome(ADisplayKind, TextColor()));
}

std::string TRISchwerpunkt::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind)
{
    const TRichtungsStatistik* statistik = DrawableStatistik(false);
    if (statistik == nullptr)
        return {};
    // The label is translated, while the last argument is a fixed identifier that does not change
    // with the program language.
    return SpotAsSVG(ACenter, ARadius, AProjector, Mean(*statistik),
                     HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor())), Tr("RenderItems", "S"),
                     HTMLColor(ColorOrMonochrome(ADisplayKind, TextColor())), "Schwerpunkt");
}

// --- TRIEigenvektoren ------------------------------------------------------------------------

std::string TRIEigenvektoren::GetName() const
{
    return Tr("RenderItems", "Eigenvektoren");
}

void TRIEigenvektoren::DoReset()
{
    TRIRichtungsStatistikSpot::DoReset();
    SetActive(true);
    SetColor(0x000000);
    SetTextColor(0xFFFFFF);
}

// Colours are resolved once before the loop, so all three spots look alike in monochrome display
// too.
void TRIEigenvektoren::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                            TDisplayKind ADisplayKind)
{
    const TRichtungsStatistik* statistik = DrawableStatistik(true);
    if (statistik == nullptr)
        return;
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    const TGraphicsColor textColor = ColorOrMonochrome(ADisplayKind, TextColor());
    // Each eigenvector is tested by itself: if only number 3 is defined, the single spot drawn
    // carries the label "3", not "1".
    for (int i = 1; i <= 3; ++i)
        if (statistik->GetEigenLinearDefined(i))
            DrawSpot(ACanvas, ACenter, ARadius, AProjector, statistik->GetEigenLinear(i), color, CEigenLabels[i - 1],
                     textColor);
}

std::string TRIEigenvektoren::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                    TDisplayKind ADisplayKind)
{
    const TRichtungsStatistik* statistik = DrawableStatistik(true);
    if (statistik == nullptr)
        return {};
    const std::string color = HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor()));
    const std::string textColor = HTMLColor(ColorOrMonochrome(ADisplayKind, TextColor()));
    std::string spots;
    // Same selection as in Draw. The spots get no name of their own here, since the group around
    // them carries it.
    for (int i = 1; i <= 3; ++i)
        if (statistik->GetEigenLinearDefined(i))
            spots += SpotAsSVG(ACenter, ARadius, AProjector, statistik->GetEigenLinear(i), color, CEigenLabels[i - 1],
                               textColor, {});
    return SVGGroup("Eigenvektoren", spots);
}

// --- TRIVertrauenskegel ----------------------------------------------------------------------

namespace
{
// A cone that is not smaller than the spherical aperture says nothing and is left out; so is one
// beside an aperture that the data do not define.
const TRichtungsStatistik* DrawableKegel(const TRichtungsStatistik* AStatistik)
{
    // The comparison is strict and negated. An aperture of 30 with a cone of 12 is drawn, 12 with
    // 12 is not, and a value that is not a number fails the comparison and is left out as well.
    // Testing both optionals first is what allows the dereferencing here and in the callers.
    if (AStatistik == nullptr || !AStatistik->Vertrauenskegel() || !AStatistik->SphaerischerOeffnungsgrad() ||
        !(*AStatistik->SphaerischerOeffnungsgrad() > *AStatistik->Vertrauenskegel()))
        return nullptr;
    return AStatistik;
}
} // namespace

std::string TRIVertrauenskegel::GetName() const
{
    return Tr("RenderItems", "Vertrauenskegel");
}

void TRIVertrauenskegel::DoReset()
{
    TRIBase::DoReset();
    SetActive(true);
    SetColor(0x000000);
}

void TRIVertrauenskegel::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                              TDisplayKind ADisplayKind)
{
    // DrawableStatistik may hand on null, which DrawableKegel accepts. The cone angle is kept in
    // degrees and converted only here: 12 degrees become about 0.209 rad, the opening of the small
    // circle about the mean.
    if (const TRichtungsStatistik* statistik = DrawableKegel(DrawableStatistik(true)))
        DrawKleinKreis(ACanvas, AProjector, ACenter, ARadius, Mean(*statistik),
                       *statistik->Vertrauenskegel() * CDegToRad, ColorOrMonochrome(ADisplayKind, GetColor()));
}

std::string TRIVertrauenskegel::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                      TDisplayKind ADisplayKind)
{
    const TRichtungsStatistik* statistik = DrawableKegel(DrawableStatistik(true));
    if (statistik == nullptr)
        return {};
    return CirclePathElement(
        KleinKreisToSVGPath(AProjector, ACenter, ARadius, Mean(*statistik), *statistik->Vertrauenskegel() * CDegToRad),
        HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor())));
}

// --- TRISphaerischerOeffnungsgrad ------------------------------------------------------------

namespace
{
// The limit itself belongs to the girdles: 49.9 gives a cluster, 50 a girdle. The filter below and
// both output methods ask this one function, so they cannot disagree about the shape.
bool IsGuertel(const TRichtungsStatistik& AStatistik)
{
    return !(AStatistik.Zylindrizitaet() < CGuertelZylindrizitaet);
}

// A cluster draws the circle of its aperture where that is defined and not 0 (data without
// scatter); a girdle draws its arc about its axis from its main direction, where the data fix
// both.
const TRichtungsStatistik* DrawableOeffnungsgrad(const TRichtungsStatistik* AStatistik)
{
    if (AStatistik == nullptr)
        return nullptr;
    // The girdle branch does not look at the spherical aperture at all, so it may be undefined
    // there. Eigenvector 1 serves as the axis and 3 as the starting direction, and without either
    // the arc has no position.
    if (IsGuertel(*AStatistik))
        return AStatistik->GetEigenLinearDefined(1) && AStatistik->GetEigenLinearDefined(3) ? AStatistik : nullptr;
    // A missing aperture counts as 0 and is rejected together with a real 0. Callers may therefore
    // dereference the optional in the cluster case without another test.
    return AStatistik->SphaerischerOeffnungsgrad().value_or(0) > 0 ? AStatistik : nullptr;
}
} // namespace

std::string TRISphaerischerOeffnungsgrad::GetName() const
{
    return Tr("RenderItems", "Sphär. Öffnungsgrad");
}

void TRISphaerischerOeffnungsgrad::DoReset()
{
    TRIBase::DoReset();
    SetActive(true);
    SetColor(0x0000FF);
}

void TRISphaerischerOeffnungsgrad::Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                                        TDisplayKind ADisplayKind)
{
    const TRichtungsStatistik* statistik = DrawableOeffnungsgrad(DrawableStatistik(true));
    if (statistik == nullptr)
        return;
    const TGraphicsColor color = ColorOrMonochrome(ADisplayKind, GetColor());
    // The aperture is a full angle, so half of it is passed: 60 degrees give 30, about 0.524 rad,
    // walked in steps of 4 degrees. In the other branch the spherical aperture is used undivided,
    // as the angle between the mean and the circle.
    if (IsGuertel(*statistik))
        // The largest eigenvector turned about the smallest, over the circular aperture.
        DrawTeilKreis(ACanvas, AProjector, ACenter, ARadius, statistik->GetEigenLinear(3), statistik->GetEigenLinear(1),
                      0, CGuertelStepInRad, statistik->ZirkulaererOeffnungsgrad() / 2 * CDegToRad, color);
    else
        DrawKleinKreis(ACanvas, AProjector, ACenter, ARadius, Mean(*statistik),
                       *statistik->SphaerischerOeffnungsgrad() * CDegToRad, color);
}

std::string TRISphaerischerOeffnungsgrad::AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector,
                                                TDisplayKind ADisplayKind)
{
    const TRichtungsStatistik* statistik = DrawableOeffnungsgrad(DrawableStatistik(true));
    if (statistik == nullptr)
        return {};
    // Mirrors the two branches of Draw with the same arguments; only the path data differ, the
    // element around them is the same for arc and circle.
    const std::string path = IsGuertel(*statistik)
                                 ? TeilKreisToSVGPath(AProjector, ACenter, ARadius, statistik->GetEigenLinear(3),
                                                      statistik->GetEigenLinear(1), 0, CGuertelStepInRad,
                                                      statistik->ZirkulaererOeffnungsgrad() / 2 * CDegToRad)
                                 : KleinKreisToSVGPath(AProjector, ACenter, ARadius, Mean(*statistik),
                                                       *statistik->SphaerischerOeffnungsgrad() * CDegToRad);
    return CirclePathElement(path, HTMLColor(ColorOrMonochrome(ADisplayKind, GetColor())));
}
