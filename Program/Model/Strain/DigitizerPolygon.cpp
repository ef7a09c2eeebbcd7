/*
 * Collects clicked corners in FList as picture coordinates and converts them to the screen only
 * for drawing. A non-empty list is what marks tracing as in progress, so undoing the last corner
 * ends it just as cancelling does. CreateDigitizedObject copies the corners into a closed outline
 * and empties the list for the next one.
 */
#include "DigitizerPolygon.h"

#include "Mathematik/MyMathRoutines.h"
#include "Model/Base/Canvas.h"

namespace
{
constexpr TGraphicsColor CWhite = 16777215;
} // namespace

TDigitizedPolygon::TDigitizedPolygon(const std::vector<TPoint>& APoints)
{
    if (APoints.empty())
        return;
    FPoints.assign(APoints.begin(), APoints.end());
    // Three corners A, B, C are stored as A, B, C, A; a single corner is stored twice.
    FPoints.push_back(APoints.front());
}

void TDigitizerPolygon::DoAddPoint(TPoint AP)
{
    FList.push_back(KoordinatenTransformer().MathFromScreen(AP));
}

void TDigitizerPolygon::DoUndoLastPoint()
{
    if (!FList.empty())
        FList.pop_back();
}

void TDigitizerPolygon::DoCancel()
{
    FList.clear();
}

std::unique_ptr<TDigitizedObjectBase> TDigitizerPolygon::CreateDigitizedObject()
{
    // The copy must be made before the list is cleared.
    auto result = std::make_unique<TDigitizedPolygon>(FList);
    FList.clear();
    return result;
}

void TDigitizerPolygon::DrawDigitizingObject(TCanvas& ACanvas, TGraphicsColor AColor)
{
    TDigitizerBase::DrawDigitizingObject(ACanvas, AColor);
    if (FList.empty())
        return;
    const TKoordinatenTransformer& transformer = KoordinatenTransformer();
    TCanvasStateSaver saved(ACanvas);
    // Under XOR, drawing the same line a second time restores the pixels beneath it.
    ACanvas.Pen.Mode = pmXor;
    ACanvas.Pen.Color = CWhite;
    ACanvas.MoveTo(transformer.ScreenFromMath(FList.front()));
    for (std::size_t i = 1; i < FList.size(); ++i)
        ACanvas.LineTo(transformer.ScreenFromMath(FList[i]));
    // With a single corner the loop draws nothing and this is the only segment.
    ACanvas.LineTo(transformer.ScreenFromMath(CurrentMousePos()));
}

void TDigitizerPolygon::DrawPolygon(TCanvas& ACanvas, const TPointArray& APolygon, TGraphicsColor AColor)
{
    // A ".pan" file may hold an outline without points: it has no shape and no centre.
    if (APolygon.empty())
        return;
    const TKoordinatenTransformer& transformer = KoordinatenTransformer();
    TPointArray screen;
    screen.reserve(APolygon.size());
    for (const TPoint& p : APolygon)
        screen.push_back(transformer.ScreenFromMath(p));
    TCanvasStateSaver saved(ACanvas);
    ACanvas.Pen.Color = AColor;
    ACanvas.Brush.Color = AColor;
    ACanvas.Brush.Style = bsSolid;
    ACanvas.Polygon(screen);
    // Computed from the converted points, so the centre is already in screen coordinates.
    SetLastCenter(CentroidOfPolygon(screen));
}
