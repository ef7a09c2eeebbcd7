/*
 * Builds a net of great and small circles as a list of pen commands and replays it on a canvas or
 * as SVG paths. TNet::Plot steps along each circle, projects the points through Line and Net and
 * records them in the TPlotter. The setters store a value and mark the net dirty, so PlotIfDirty
 * or Plot has to run before a replay that should show it. TPlotter::DoThePlot turns and shifts the
 * recorded points to pixels and hands them to the callbacks of Draw or AsSVG. Centre and rotation
 * enter only there, so changing them needs no new plot.
 */
#include "Model/Base/Netz.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/SVGWriter.h"
#include "Model/Base/ZeichenRoutinen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Turns the point in polar form: the angle grows by ADrehwinkelRad, the length stays. The point
// (100, 0) turned by 90 degrees gives x near 0 and y = 100, which lies 100 pixels to the right of
// the centre.
TPoint FromKoordinateToPoint(TKoordinate AKoordinate, TPoint ACenter, double ADrehwinkelRad)
{
    const double origAlpha = std::atan2(AKoordinate.Y, AKoordinate.X);
    const double length = std::sqrt(AKoordinate.X * AKoordinate.X + AKoordinate.Y * AKoordinate.Y);
    const double x = std::cos(origAlpha + ADrehwinkelRad) * length;
    const double y = std::sin(origAlpha + ADrehwinkelRad) * length;
    // The generator's X axis points down the picture, its Y axis to the right.
    return TPoint{static_cast<int>(Trunc(ACenter.X + y)), static_cast<int>(Trunc(ACenter.Y + x))};
}

// Collects the SVG replay: runs of draws of one colour and width become one path element.
class TSVGPathCollector
{
public:
    void MoveIt(TPoint ATo)
    {
        // The path has to be closed before the position changes, since one path holds a single M
        // followed by L steps and cannot contain a jump.
        AddPathStatement();
        FLastPosition = ATo;
    }

    void DrawIt(TPoint ATo, TGraphicsColor AColor, int AWidth)
    {
        bool newPath = false;
        if (AColor != FCurrentColor || AWidth != FCurrentWidth)
        {
            // Must come before the new colour and width are stored: AddPathStatement writes the
            // finished path with the current ones.
            AddPathStatement();
            newPath = true;
            FCurrentColor = AColor;
            FCurrentWidth = AWidth;
        }
        // Steps that end on the pixel already reached add nothing to the path, which keeps the
        // text short for a small net.
        if (newPath || ATo != FLastPosition)
        {
            if (FPath.empty())
            {
                FPath = "M ";
                AppendCoordinates(FPath, FLastPosition);
            }
            FPath += " L ";
            AppendCoordinates(FPath, ATo);
        }
        FLastPosition = ATo;
    }

    std::string Finish()
    {
        // The last run is still open here and would be lost without this call.
        AddPathStatement();
        return std::move(FSVG);
    }

private:
    static void AppendCoordinates(std::string& AOut, TPoint APoint)
    {
        AppendInteger(AOut, APoint.X);
        AOut += ' ';
        AppendInteger(AOut, APoint.Y);
    }

    // Empties FPath after writing it, so a second call in a row adds nothing.
    void AddPathStatement()
    {
        if (FPath.empty())
            return;
        if (!FSVG.empty())
            FSVG += "\r\n";
        FSVG += "<path d=\"";
        FSVG += FPath;
        FSVG += "\" stroke=\"";
        FSVG += HTMLColor(FCurrentColor);
        FSVG += "\" stroke-width=\"";
        AppendInteger(FSVG, FCurrentWidth);
        FSVG += "\" fill=\"none\" />";
        FPath.clear();
    }

    std::string FSVG;
    // Empty between runs; DrawIt takes that as the sign to begin with M at FLastPosition.
    std::string FPath;
    TGraphicsColor FCurrentColor = 0;
    int FCurrentWidth = 0;
    TPoint FLastPosition{};
};
} // namespace

bool IsValidKreisAbstand(int AValue)
{
    return std::find(CNetzKreisAbstaende.begin(), CNetzKreisAbstaende.end(), AValue) != CNetzKreisAbstaende.end();
}

void TPlotter::Move(TKoordinate AKoord)
{
    // Colour and width are copied into the command, so a later SetColor leaves lines already
    // recorded as they are.
    if (FPenPos == ppDown)
        FCommands.push_back(std::make_unique<TPCDraw>(AKoord, FColor, FPenWidth));
    else
        FCommands.push_back(std::make_unique<TPCMove>(AKoord));
    FPos = AKoord;
}

void TPlotter::Move(double AX, double AY)
{
    Move(TKoordinate::Create(AX, AY));
}

void TPlotter::DoThePlot(TPoint ACenter, int ATooFar, int ADrehwinkel, const TDrawProc& ADrawProc,
                         const TMoveProc& AMoveProc) const
{
    const double drehwinkelRad = ADrehwinkel * CPi / 180;
    // Squares are compared to spare the root, and in 64 bits because the square of anything above
    // 46340 overflows 32 bits.
    const std::int64_t tooFarSquared = static_cast<std::int64_t>(ATooFar) * ATooFar;
    // Matters only for a list that begins with a draw; Plot lifts the pen first, so its list
    // begins with a move.
    TPoint previous{0, 0};
    for (const std::unique_ptr<TPCBase>& command : FCommands)
    {
        const TPoint b = FromKoordinateToPoint(command->Koordinate(), ACenter, drehwinkelRad);
        if (const auto* draw = dynamic_cast<const TPCDraw*>(command.get()))
        {
            const std::int64_t dx = static_cast<std::int64_t>(previous.X) - b.X;
            const std::int64_t dy = static_cast<std::int64_t>(previous.Y) - b.Y;
            if (dx * dx + dy * dy <= tooFarSquared)
                ADrawProc(b, draw->Color(), draw->PenWidth());
            else
                AMoveProc(b); // the jump is not drawn, and the next line must not start behind it
        }
        else
            AMoveProc(b);
        // Follows moves and undrawn jumps too, so the next step is measured from where the pen
        // really stands.
        previous = b;
    }
}

void TPlotter::Draw(TCanvas& ACanvas, TPoint ACenter, int ATooFar, int ADrehwinkel) const
{
    // The pen is left as the last line set it.
    DoThePlot(
        ACenter, ATooFar, ADrehwinkel,
        [&ACanvas](TPoint ATo, TGraphicsColor AColor, int AWidth)
        {
            ACanvas.Pen.Width = AWidth;
            ACanvas.Pen.Color = AColor;
            ACanvas.LineTo(ATo);
        },
        [&ACanvas](TPoint ATo) { ACanvas.MoveTo(ATo); });
}

std::string TPlotter::AsSVG(TPoint ACenter, int ATooFar, int ADrehwinkel) const
{
    TSVGPathCollector collector;
    DoThePlot(
        ACenter, ATooFar, ADrehwinkel,
        [&collector](TPoint ATo, TGraphicsColor AColor, int AWidth) { collector.DrawIt(ATo, AColor, AWidth); },
        [&collector](TPoint ATo) { collector.MoveIt(ATo); });
    return collector.Finish();
}

void TNet::SetColor(TGraphicsColor AValue)
{
    if (FColor == AValue)
        return;
    FColor = AValue;
    FPlotIsDirty = true;
}

void TNet::SetColorMark(TGraphicsColor AValue)
{
    if (FColorMark == AValue)
        return;
    FColorMark = AValue;
    FPlotIsDirty = true;
}

void TNet::SetKreisAbstand(int AValue)
{
    if (!IsValidKreisAbstand(AValue))
        throw Exception(Format("Unerwarteter Kreisabstand (%d) in TNet.SetKreisAbstand", {std::int64_t(AValue)}));
    if (FKreisAbstand == AValue)
        return;
    FKreisAbstand = AValue;
    FPlotIsDirty = true;
}

void TNet::SetProjectionType(TProjectionType AValue)
{
    if (FProjectionType == AValue)
        return;
    FProjectionType = AValue;
    FPlotIsDirty = true;
}

void TNet::SetRadius(int AValue)
{
    if (FRadius == AValue)
        return;
    // The radius is already multiplied into the recorded points, so a new one cannot be applied at
    // the replay.
    FRadius = AValue;
    FPlotIsDirty = true;
}

void TNet::PlotIfDirty()
{
    if (FPlotIsDirty)
        Plot();
}

// Starts from a unit vector, RPitch away from the X axis and turned about it by RDip, so Z stays
// within the -1 to 1 that asin in Net needs. X and Y come back as net coordinates, Z unchanged.
void TNet::Line(double RPitch, double RDip, double& X, double& Y, double& Z) const
{
    X = std::cos(RPitch);
    Y = -std::sin(RPitch) * std::cos(RDip);
    Z = -std::sin(RPitch) * std::sin(RDip);
    Net(X, Y, Z);
}

void TNet::Net(double& X, double& Y, double Z) const
{
    if (FProjectionType == ptOrthographic)
    {
        X = X * FRadius;
        Y = Y * FRadius;
        return;
    }
    const double phi = std::atan2(Y, X);
    // Points above and below the net's plane project alike through fabs. In the three projections
    // below, el = 0 gives rho = FRadius, the rim, and el = 90 degrees gives 0, the centre.
    const double el = std::fabs(std::asin(Z));
    double rho = 0;
    switch (FProjectionType)
    {
    case ptLambert:
        rho = std::sin(CPi / 4 - el / 2) * FRadius * 1.4142135623730951;
        break;
    case ptStereographic:
        rho = FRadius * std::tan(CPi / 4 - el / 2);
        break;
    case ptKavraiskii:
        rho = (CPi - 2 * el) * FRadius / CPi;
        break;
    default:
        throw Exception(Format("Unerwarteter ProjektionsTyp: %d", {static_cast<std::int64_t>(FProjectionType)}));
    }
    Y = std::sin(phi) * rho;
    X = std::cos(phi) * rho;
}

// One curve in whole-degree steps from AStart down to AEnd (degrees); the other angle is fixed.
void TNet::EmitCurve(double AStart, double AEnd, double AFixed, bool AFixedIsPitch)
{
    const int step = -FZeichenResolution;
    double angle = AStart;
    bool last = false;
    do
    {
        // The last angle is set to AEnd exactly. From -10 to -170 this gives 161 points, hence one
        // move and 160 lines.
        if (angle <= AEnd)
        {
            angle = AEnd;
            last = true;
        }
        double x, y, z;
        if (AFixedIsPitch)
            Line(AFixed, angle * CDegToRad, x, y, z);
        else
            Line(angle * CDegToRad, AFixed, x, y, z);
        // The pen has to be up on entry, so that the first point becomes a move; Up at the end
        // prepares the next curve.
        FPlotter.Move(x, y);
        FPlotter.Down();
        angle += step;
    } while (!last);
    FPlotter.Up();
}

void TNet::Plot()
{
    // A spacing below 1 would divide by zero, and spacings that are not offered leave gaps.
    if (!IsValidKreisAbstand(FKreisAbstand))
        throw Exception(Format("Unerwarteter Kreisabstand (%d) in TNet.Plot", {std::int64_t(FKreisAbstand)}));
    const int inc = FKreisAbstand;
    const int ii = inc + 1;
    FPlotter.ClearCommands();
    FPlotter.Up();

    // Great circles through the two poles of the net's X axis.
    const int greatCount = (181 - inc - ii) / inc;
    // With a spacing of 10, greatCount is (181 - 10 - 11) / 10 = 16, and iDip runs from 10 to 170.
    for (int k = 0; k <= greatCount; ++k)
    {
        const int iDip = ii + inc * k - 1;
        const double rDip = -iDip * CDegToRad;
        // Great circles stop 10 degrees short of the poles, where they would all run together.
        double start = -10, end = -170;
        if (iDip % 10 != 0)
            FPlotter.SetColor(FColor);
        else
        {
            FPlotter.SetColor(FColorMark);
            // iDip lies between 0 and 180, both excluded, so only the circle at 90 is drawn from
            // pole to pole.
            if (iDip % 90 == 0)
            {
                start = 0;
                end = -180;
            }
        }
        EmitCurve(start, end, rDip, false);
    }

    // Small circles about the net's X axis.
    const std::int64_t smallCount = Ceil(static_cast<double>(180 - inc - ii) / inc);
    // Gives the same angles as above: for 10, Ceil(159 / 10) = 16 and i ends at 170; for 90,
    // Ceil(-1 / 90) = 0 and only 90 is left.
    for (std::int64_t k = 0; k <= smallCount; ++k)
    {
        const std::int64_t i = inc * (k + 1);
        FPlotter.SetColor(i % 10 == 0 ? FColorMark : FColor);
        // The dip sweeps half a turn at fixed pitch; Z is 0 at both ends, so each small circle
        // runs from rim to rim.
        EmitCurve(0, -180, -static_cast<double>(i) * CDegToRad, true);
    }

    FPlotter.SetColor(0);
    FPlotIsDirty = false;
}
