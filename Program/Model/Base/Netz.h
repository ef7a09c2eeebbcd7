#pragma once

// The background net of a net diagram: TNet generates the great and small circles of an
// equal-area or equal-angle net once, as a list of pen commands kept by its TPlotter; every paint
// replays that list, on a canvas or as SVG path elements, and the net is generated anew only after
// one of its settings changed.

#include "Mathematik/Koordinaten.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/Object.h"
#include "Mathematik/Projector.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TCanvas;

enum TPenPos : int
{
    ppUp = 0,
    ppDown = 1
};

// The spacings of the net offered to the user, in degrees. Only these divide the half circle
// into whole-degree steps; anything else is refused.
inline constexpr std::array<int, 11> CNetzKreisAbstaende = {2, 3, 5, 6, 9, 10, 15, 18, 30, 45, 90};
bool IsValidKreisAbstand(int AValue);

// A pen command: its target point in net coordinates (pixels relative to the net's centre).
class TPCBase : public TObject
{
public:
    explicit TPCBase(TKoordinate AKoordinate) : FKoordinate(AKoordinate) {}
    const char* ClassName() const override { return "TPCBase"; }
    TKoordinate Koordinate() const { return FKoordinate; }

private:
    TKoordinate FKoordinate;
};

// A move with the pen up.
class TPCMove : public TPCBase
{
public:
    using TPCBase::TPCBase;
    const char* ClassName() const override { return "TPCMove"; }
};

// A line from the previous point to the target, in this colour and pen width.
class TPCDraw : public TPCBase
{
public:
    TPCDraw(TKoordinate AKoordinate, TGraphicsColor AColor, int APenWidth)
        : TPCBase(AKoordinate), FColor(AColor), FPenWidth(APenWidth)
    {
    }
    const char* ClassName() const override { return "TPCDraw"; }
    TGraphicsColor Color() const { return FColor; }
    int PenWidth() const { return FPenWidth; }

private:
    TGraphicsColor FColor;
    int FPenWidth;
};

class TPlotter : public TObject
{
public:
    using TDrawProc = std::function<void(TPoint ATo, TGraphicsColor AColor, int AWidth)>;
    using TMoveProc = std::function<void(TPoint ATo)>;

    TPlotter() = default;
    TPlotter(const TPlotter&) = delete;
    TPlotter& operator=(const TPlotter&) = delete;
    const char* ClassName() const override { return "TPlotter"; }

    TGraphicsColor Color() const { return FColor; }
    void SetColor(TGraphicsColor AValue) { FColor = AValue; }
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int AValue) { FPenWidth = AValue; }
    TPenPos PenPos() const { return FPenPos; }
    TKoordinate Pos() const { return FPos; }
    const std::vector<std::unique_ptr<TPCBase>>& Commands() const { return FCommands; }

    // Records a draw (pen down, with the current colour and width) or a move (pen up) to the point.
    void Move(TKoordinate AKoord);
    void Move(double AX, double AY);
    void Up() { FPenPos = ppUp; }
    void Down() { FPenPos = ppDown; }
    void ClearCommands() { FCommands.clear(); }

    // Replays the commands around ACenter, the net turned by ADrehwinkel degrees. A draw step
    // longer than ATooFar pixels is not drawn: the pen moves to its end instead, so that the next
    // line starts there and never crosses the net.
    void Draw(TCanvas& ACanvas, TPoint ACenter, int ATooFar, int ADrehwinkel) const;
    // The same as SVG path elements, one per run of draws of one colour and width, separated by
    // CR LF.
    std::string AsSVG(TPoint ACenter, int ATooFar, int ADrehwinkel) const;
    void DoThePlot(TPoint ACenter, int ATooFar, int ADrehwinkel, const TDrawProc& ADrawProc,
                   const TMoveProc& AMoveProc) const;

private:
    TGraphicsColor FColor = 0;
    std::vector<std::unique_ptr<TPCBase>> FCommands;
    TPenPos FPenPos = ppUp;
    int FPenWidth = 1;
    TKoordinate FPos{};
};

class TNet : public TObject
{
public:
    TNet() = default;
    TNet(const TNet&) = delete;
    TNet& operator=(const TNet&) = delete;
    const char* ClassName() const override { return "TNet"; }

    TGraphicsColor Color() const { return FColor; }
    TGraphicsColor ColorMark() const { return FColorMark; }
    int KreisAbstand() const { return FKreisAbstand; }
    TProjectionType ProjectionType() const { return FProjectionType; }
    int Radius() const { return FRadius; }
    bool PlotIsDirty() const { return FPlotIsDirty; }
    const TPlotter& Plotter() const { return FPlotter; }

    // Each setter marks the net dirty only when the value changes.
    void SetColor(TGraphicsColor AValue);
    void SetColorMark(TGraphicsColor AValue);
    // A spacing other than CNetzKreisAbstaende raises Exception and changes nothing.
    void SetKreisAbstand(int AValue);
    void SetProjectionType(TProjectionType AValue);
    void SetRadius(int AValue);

    void PlotIfDirty();
    // Generates the net into the plotter. An invalid spacing or an unknown projection raises
    // Exception; the net then stays dirty.
    void Plot();

private:
    void Line(double RPitch, double RDip, double& X, double& Y, double& Z) const;
    void Net(double& X, double& Y, double Z) const;
    void EmitCurve(double AStart, double AEnd, double AFixed, bool AFixedIsPitch);

    TGraphicsColor FColor = 0xC0C0C0;
    TGraphicsColor FColorMark = 0x808080;
    bool FPlotIsDirty = true;
    TPlotter FPlotter;
    int FKreisAbstand = 0;
    TProjectionType FProjectionType = ptLambert;
    int FRadius = 1;
    // The step along each circle in whole degrees.
    static constexpr int FZeichenResolution = 1;
};
