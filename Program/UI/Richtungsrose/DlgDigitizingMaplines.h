#pragma once

// Lineaments traced on a map picture: two left clicks give a line from the first to the second
// point, which joins the map-line list of a rose document; a right click drops an unfinished
// line. The window also sets the document's north bearing (the direction of geographic north on
// the picture) and can draw a north indicator over the picture.
//
// Points are picture pixels with y pointing up, so a line's direction does not depend on pan or
// zoom. The picture with all stored lines and the north indicator is drawn once into a cached
// layer and renewed only when the lines, the selected line, the colours, the north bearing, the
// pan, the zoom or the pane size change; a mouse move redraws only the rubber band over it.

#include "Model/Base/DigitizerBase.h"
#include "Model/Richtungsrose/RichtungsroseDaten.h"
#include "UI/Base/DlgDigitizingBase.h"

#include <QImage>

#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;
class QSpinBox;
class TColorBox;
class TDrawGrid;
class TGridManagerMapLines;
class TPlotInfoRichtungsRose2;

// What a finished line hands over; it lives for one signal.
class TDigitizedMapLineInfo : public TDigitizedObjectBase
{
public:
    explicit TDigitizedMapLineInfo(const TMapLine& AMapLine) : FMapLine(AMapLine) {}

    const char* ClassName() const override { return "TDigitizedMapLineInfo"; }

    const TMapLine& MapLine() const { return FMapLine; }

private:
    TMapLine FMapLine;
};

class TDigitizerMapLines : public TDigitizerBase
{
public:
    enum TState
    {
        stWaitForFirstPoint = 0,
        stWaitForSecondPoint = 1
    };

    const char* ClassName() const override { return "TDigitizerMapLines"; }

    TState State() const { return FState; }
    bool DigitizingInProgress() const override { return FState == stWaitForSecondPoint; }
    // While a line is in progress: an arrow from the first point to the mouse.
    void DrawDigitizingObject(TCanvas& ACanvas, TGraphicsColor AColor) override;
    // The line (picture points) on the screen with a pen of width 2 and two arrowhead strokes of
    // 10 pixels at its end; a line of length 0 has no strokes.
    void DrawMapLine(TCanvas& ACanvas, const TMapLine& AMapLine, TGraphicsColor AColor) const;

protected:
    // The first click stores the start; the second completes the line, unless it hit the start's
    // picture pixel: a line without length has no direction, so the start stays and waits for a
    // real end point.
    void DoAddPoint(TPoint AP) override;
    // Drops the whole unfinished line.
    void DoUndoLastPoint() override;
    void DoCancel() override;
    std::unique_ptr<TDigitizedObjectBase> CreateDigitizedObject() override;

private:
    TPoint FFirstPoint{0, 0};
    TPoint FSecondPoint{0, 0};
    TState FState = stWaitForFirstPoint;
};

class TDlgDigitizingMaplines : public TDlgDigitizingBase
{
    Q_OBJECT

public:
    explicit TDlgDigitizingMaplines(QWidget* AOwner = nullptr);
    ~TDlgDigitizingMaplines() override;

    TDigitizerMapLines& MapDigitizer() const { return *FMapDigitizer; }
    TGridManagerMapLines* GridManager() const { return FGridManager.get(); }
    // The attached document (lent; nullptr when none).
    TPlotInfoRichtungsRose2* PlotInfo() const { return FPlotInfo; }
    // Attaches a document: its picture, lines and north bearing are shown. nullptr detaches.
    void SetPlotInfo(TPlotInfoRichtungsRose2* AValue);

    // The paint of the picture pane: the cached picture with lines and north indicator, then the
    // rubber band.
    void pbImageBasePaint(TCanvas& ACanvas);
    // The north indicator over the middle of the pane: the reference line through it and an
    // arrowhead 50 pixels out in the direction of north (0 up, 90 right).
    void DrawNorth(TCanvas& ACanvas);
    // How often the cached layer of picture and lines was drawn (for tests of the cache).
    std::int64_t LayerRenewals() const { return FLayerRenewals; }

protected:
    void AfterTranslation() override;
    void RightMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    struct TLayerKey
    {
        int Width = 0;
        int Height = 0;
        int Dx = 0;
        int Dy = 0;
        double Zoom = 0;
        TGraphicsColor LineColor = 0;
        int SelectedIndex = -1;
        std::int64_t Generation = 0;
        bool DrawNorth = false;
        int North = 0;
        TGraphicsColor NorthColor = 0;

        bool operator==(const TLayerKey&) const = default;
    };

    void BuildRightSide();
    TLayerKey CurrentLayerKey() const;
    void RenewLayer(const TLayerKey& AKey);
    void edNorthChange();
    void AnglesHaveChanged();
    // The document's north bearing into edNorth, without writing it back.
    void ShowNorthBearing();
    void ObjectHasBeenDigitized(TObject* APayload);
    void RepaintLines();

    QCheckBox* edDrawNorth = nullptr;
    QLabel* lblNorth = nullptr;
    QSpinBox* edNorth = nullptr;
    QLabel* lblNorthColor = nullptr;
    TColorBox* edNorthColor = nullptr;
    QLabel* lblLineColor = nullptr;
    TColorBox* edLineColor = nullptr;
    QLabel* lblDrawColor = nullptr;
    TColorBox* edDrawColor = nullptr;
    TDrawGrid* edLines = nullptr;

    TDigitizerMapLines* FMapDigitizer = nullptr;
    std::unique_ptr<TGridManagerMapLines> FGridManager;
    TPlotInfoRichtungsRose2* FPlotInfo = nullptr;

    QImage FLayer;
    TLayerKey FLayerKey;
    // Counts changes of the lines and the picture; part of the layer's key.
    std::int64_t FGeneration = 0;
    std::int64_t FLayerRenewals = 0;
};
