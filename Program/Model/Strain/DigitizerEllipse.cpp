/*
 * Collects three clicks through a small state machine and turns them into an ellipse. DoAddPoint
 * stores each click and advances FState, which alone tells which of the points are in use;
 * DrawDigitizingObject reads the same state to draw the unfinished shape. Points are kept in
 * picture coordinates and mapped to the screen at each drawing, so they follow the current
 * transformation.
 */
#include "DigitizerEllipse.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"

#include <vector>

void TDigitizerEllipse::DoAddPoint(TPoint AP)
{
    const TPoint p = KoordinatenTransformer().MathFromScreen(AP);
    switch (FState)
    {
    case esNone:
        FFirstPoint = p;
        FState = esHauptachse;
        break;
    case esHauptachse:
        FSecondPoint = p;
        // A second click nearer than 4 picture units leaves the state as it is, so the next click
        // replaces it.
        if (Distance(FFirstPoint, FSecondPoint) >= 4)
            FState = esNebenachse;
        break;
    case esNebenachse:
        FThirdPoint = p;
        // The distance is taken from the second point and must exceed 4; a click at exactly 4 is
        // ignored here, though it would do for the long axis.
        if (Distance(FSecondPoint, FThirdPoint) > 4)
        {
            // The state is reset first, so DigitizingInProgress is already false while completion
            // runs. The three points keep their values.
            FState = esNone;
            DigitalisationComplete();
        }
        break;
    }
}

void TDigitizerEllipse::DoUndoLastPoint()
{
    // Undo steps back one state and clears no point; the next click overwrites the stale one.
    FState = FState == esNebenachse ? esHauptachse : esNone;
}

void TDigitizerEllipse::DoCancel()
{
    FState = esNone;
}

std::unique_ptr<TDigitizedObjectBase> TDigitizerEllipse::CreateDigitizedObject()
{
    TEllipseInfo ellipse = TEllipseInfo::Create(FFirstPoint, FSecondPoint, FThirdPoint);
    // Only the finished ellipse is normalized, not the one previewed while drawing.
    ellipse.Normalize();
    return std::make_unique<TDigitizedEllipse>(ellipse);
}

void TDigitizerEllipse::DrawDigitizingObject(TCanvas& ACanvas, TGraphicsColor AColor)
{
    TDigitizerBase::DrawDigitizingObject(ACanvas, AColor);
    const TKoordinatenTransformer& transformer = KoordinatenTransformer();
    switch (FState)
    {
    case esNone:
        return;
    case esHauptachse:
        DrawSpot(ACanvas, transformer.ScreenFromMath(FFirstPoint), AColor);
        DrawLine(ACanvas, transformer.ScreenFromMath(FFirstPoint), transformer.ScreenFromMath(CurrentMousePos()),
                 AColor);
        return;
    case esNebenachse:
        DrawSpot(ACanvas, transformer.ScreenFromMath(FFirstPoint), AColor);
        DrawLine(ACanvas, transformer.ScreenFromMath(FFirstPoint), transformer.ScreenFromMath(FSecondPoint), AColor);
        // The mouse position stands in for the third click.
        DrawEllipse(ACanvas, TEllipseInfo::Create(FFirstPoint, FSecondPoint, CurrentMousePos()), false, AColor);
        return;
    }
    // Each case above returns, so this is reached only with a value outside the enumeration.
    throw Exception("Unerwarteter FState in TDigitizerEllipse.Paint");
}

void TDigitizerEllipse::DrawSpot(TCanvas& ACanvas, TPoint APoint, TGraphicsColor AColor) const
{
    // Pen and brush are copied and put back at the end, so the caller's settings survive.
    const TCanvasPen pen = ACanvas.Pen;
    const TCanvasBrush brush = ACanvas.Brush;
    ACanvas.Pen.Color = AColor;
    ACanvas.Brush.Color = AColor;
    ACanvas.Brush.Style = bsSolid;
    ACanvas.Ellipse(APoint.X - 2, APoint.Y - 2, APoint.X + 2, APoint.Y + 2);
    ACanvas.Pen = pen;
    ACanvas.Brush = brush;
}

void TDigitizerEllipse::DrawLine(TCanvas& ACanvas, TPoint AFrom, TPoint ATo, TGraphicsColor AColor) const
{
    const TCanvasPen pen = ACanvas.Pen;
    ACanvas.Pen.Color = AColor;
    ACanvas.Line(AFrom, ATo);
    ACanvas.Pen = pen;
}

void TDigitizerEllipse::DrawEllipse(TCanvas& ACanvas, const TEllipseInfo& AEllipse, bool AFilled, TGraphicsColor AColor)
{
    const TCanvasPen pen = ACanvas.Pen;
    const TCanvasBrush brush = ACanvas.Brush;
    TEllipseKoordList outline;
    AEllipse.CalculatePoints(outline);
    std::vector<TPoint> screen;
    screen.reserve(outline.size());
    // Outline points are rounded to whole picture pixels before the mapping, because the
    // transformer is given integer points.
    for (const TEllipseKoord& point : outline)
        screen.push_back(KoordinatenTransformer().ScreenFromMath(TPoint{RoundToPixel(point.X), RoundToPixel(point.Y)}));
    if (AFilled)
    {
        ACanvas.Pen.Color = AColor;
        ACanvas.Brush.Color = AColor;
        ACanvas.Brush.Style = bsSolid;
        if (!screen.empty())
            ACanvas.Polygon(screen);
    }
    else
        for (const TPoint& point : screen)
            ACanvas.SetPixel(point.X, point.Y, AColor);
    // This happens in both modes, even for an empty outline.
    SetLastCenter(KoordinatenTransformer().ScreenFromMath(AEllipse.Center));
    ACanvas.Pen = pen;
    ACanvas.Brush = brush;
}
