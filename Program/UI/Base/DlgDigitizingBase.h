#pragma once

#include "DialogService.h"
#include "DlgBase.h"

#include "Mathematik/MyTypes.h"
#include "Mathematik/Types2D.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMouseEvent;
class QSplitter;
class QToolButton;
class QWheelEvent;
class TCanvas;
class TDigitizerBase;

// The paint box of a digitising window: paints through the canvas adapter with the handler the
// window sets (after the window's preparation for painting, if it sets one), and hands its mouse
// events to the window. It tracks the mouse, so moves arrive
// without a button held. A paint that fails ends the paint; its message is shown once, after it.
class TDigitizingPaintBox : public QWidget
{
    Q_OBJECT

public:
    using TPaintEvent = std::function<void(TCanvas& ACanvas)>;
    using TMouseEvent = std::function<void(QMouseEvent* AEvent)>;
    using TWheelEvent = std::function<void(QWheelEvent* AEvent)>;

    explicit TDigitizingPaintBox(QWidget* AParent = nullptr);

    void SetOnPaint(TPaintEvent AValue) { FOnPaint = std::move(AValue); }
    void SetOnBeforePaint(std::function<void()> AValue) { FOnBeforePaint = std::move(AValue); }
    void SetOnMouseDown(TMouseEvent AValue) { FOnMouseDown = std::move(AValue); }
    void SetOnMouseMove(TMouseEvent AValue) { FOnMouseMove = std::move(AValue); }
    void SetOnMouseUp(TMouseEvent AValue) { FOnMouseUp = std::move(AValue); }
    void SetOnMouseWheel(TWheelEvent AValue) { FOnMouseWheel = std::move(AValue); }

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;

private:
    TPaintEvent FOnPaint;
    std::function<void()> FOnBeforePaint;
    TMouseEvent FOnMouseDown;
    TMouseEvent FOnMouseMove;
    TMouseEvent FOnMouseUp;
    TWheelEvent FOnMouseWheel;
    TPaintErrorReport FPaintErrors;
};

// The base of every window that digitises objects on a picture: the picture pane pbImageBase
// with buttons to pan (5 pixels a step) and zoom (by 1.1), which repeat every 250 ms while held,
// a fit button, and a right-hand panel pnRightSide that the descendant fills.
//
// Mouse on the picture pane, with a picture loaded: every press first sets the digitiser's mouse
// position; the left button then calls LeftMouseButtonClicked (base: Digitizer().AddPoint with the
// clicked point), the right button RightMouseButtonClicked (base: nothing), and the middle button
// drags the picture until it is released. The wheel zooms about the mouse. Every move updates the
// mouse position, with or without a picture.
//
// A digitising window never magnifies the picture beyond its own pixel size (zoom at most 1.0).
// The descendant creates its digitiser and hands it to this constructor, so the digitiser exists
// by the time the descendant's constructor registers on its broadcasters; it sets the picture
// pane's paint handler (pbImageBase->SetOnPaint), which usually starts with
// Digitizer().DrawImage and ends with Digitizer().DrawDigitizingObject.
class TDlgDigitizingBase : public TDlgBase
{
    Q_OBJECT

public:
    TDlgDigitizingBase(QWidget* AOwner, std::unique_ptr<TDigitizerBase> ADigitizer);
    ~TDlgDigitizingBase() override;

    TDigitizerBase& Digitizer() const { return *FDigitizer; }

    // Reads a PNG, JPEG or BMP picture into the digitiser and fits it into the pane. A file that
    // is no such picture leaves the digitiser as it was, shows why and returns false.
    bool LoadPictureFromFile(const QString& AFileName);

    // Enables the pan and fit actions while a picture is loaded; In only below the highest zoom,
    // Out only above the lowest.
    void ActionListUpdate();
    void MakeImageLarger();
    void MakeImageSmaller();

    void MyActLeftExecute();
    void MyActRightExecute();
    void MyActUpExecute();
    void MyActDownExecute();
    // Zoom with the picture's top-left corner fixed on the screen.
    void MyActInExecute();
    void MyActOutExecute();
    // Fits the picture into the pane. Before the window is first shown the pane has no size of
    // its own yet; the fit then waits until the window shows.
    void MyActFitExecute();

protected:
    void showEvent(QShowEvent* AEvent) override;

    virtual void LeftMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift);
    virtual void RightMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift);

    // The straight line through ACenter at the angle (radians, 0 to the right, growing
    // anticlockwise on the screen), cut to the rectangle (0, 0)-(2 ACenter.X, 2 ACenter.Y).
    void DrawBaseLine(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, double ADegreeInRad);

    QWidget* pnImageBase;
    TDigitizingPaintBox* pbImageBase;
    QSplitter* Splitter1;
    QWidget* pnRightSide;

    QAction* MyActLeft;
    QAction* MyActRight;
    QAction* MyActUp;
    QAction* MyActDown;
    QAction* MyActIn;
    QAction* MyActOut;
    QAction* MyActFit;

private:
    QToolButton* ActionButton(QAction* AAction, const char* AName, bool AAutoRepeat);
    void pbImageBaseMouseDown(QMouseEvent* AEvent);
    void pbImageBaseMouseMove(QMouseEvent* AEvent);
    void pbImageBaseMouseUp(QMouseEvent* AEvent);
    void pbImageBaseMouseWheel(QWheelEvent* AEvent);
    void DigitizerHasChanged();

    std::unique_ptr<TDigitizerBase> FDigitizer;
    bool FMouseWheelPressed = false;
    TPoint FMousePosWhenPressed{0, 0};
    TPoint FOffsetWhenPressed{0, 0};
    bool FFitWhenShown = false;
};
