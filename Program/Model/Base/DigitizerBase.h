#pragma once

#include "Mathematik/Broadcaster.h"
#include "Mathematik/KoordinatenTransformer.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/Object.h"
#include "Mathematik/Types2D.h"
#include "Model/Base/StoredPicture.h"

#include <QImage>
#include <QString>

#include <memory>

class TCanvas;
class TScaledPictureCache;

// The empty base of what a digitiser hands over when an object is complete. It lives for one
// ObjectHasBeenDigitized signal; receivers copy what they keep.
class TDigitizedObjectBase : public TObject
{
public:
    const char* ClassName() const override { return "TDigitizedObjectBase"; }
};

// Holds the picture being digitised, the mapping between picture and paint box, and the mouse
// position on the picture, and runs the protocol by which a descendant collects the points of
// one object: AddPoint ... then DigitalisationComplete or Cancel, with UndoLastPoint between.
//
// Every change is signalled on DigitizerHasChanged with the digitiser as payload; the windows
// repaint on it. Points handed to AddPoint are paint-box (screen) points; descendants convert them
// with KoordinatenTransformer().MathFromScreen.
class TDigitizerBase : public TObject
{
public:
    TDigitizerBase();
    ~TDigitizerBase() override;
    TDigitizerBase(const TDigitizerBase&) = delete;
    TDigitizerBase& operator=(const TDigitizerBase&) = delete;

    const char* ClassName() const override { return "TDigitizerBase"; }

    // Reads a PNG, JPEG or BMP picture. Anything else, or a file that cannot be read, raises
    // EVLTException with a message naming the file.
    static QImage ReadPicture(const QString& AFileName);
    // The distance of two picture points in pixels, exact even for points near the ends of the
    // int range (their difference does not fit an int there).
    static double Distance(TPoint A, TPoint B);

    TBroadcaster& DigitizerHasChanged() { return FDigitizerHasChanged; }
    TBroadcaster& ObjectHasBeenDigitized() { return FObjectHasBeenDigitized; }
    TKoordinatenTransformer& KoordinatenTransformer() { return FKoordinatenTransformer; }
    const TKoordinatenTransformer& KoordinatenTransformer() const { return FKoordinatenTransformer; }

    bool AdjustOffsetWhenZooming() const { return FAdjustOffsetWhenZooming; }
    void SetAdjustOffsetWhenZooming(bool AValue) { FAdjustOffsetWhenZooming = AValue; }
    // The last mouse position, in picture coordinates.
    TPoint CurrentMousePos() const { return FCurrentMousePos; }
    // Stores the picture point under the screen point and signals.
    void SetCurrentMousePos(TPoint APosScreen);
    // A screen point descendants remember while drawing; the base does not use it.
    TPoint LastCenter() const { return FLastCenter; }
    void SetLastCenter(TPoint AValue) { FLastCenter = AValue; }

    double ZoomFaktor() const { return FKoordinatenTransformer.ZoomFaktor(); }
    // Zooms within [0.01, 2.14] and the transformer's own limits. With AdjustOffsetWhenZooming
    // the picture point under the mouse stays where it is on the screen; without, the offset
    // stays and the mouse position becomes the picture point now under the unchanged screen
    // point. Signals unless the limited value equals the present zoom.
    void SetZoomFaktor(double AValue);
    int Dx() const { return FKoordinatenTransformer.Dx(); }
    void SetDx(int AValue);
    int Dy() const { return FKoordinatenTransformer.Dy(); }
    void SetDy(int AValue);

    const TStoredPicture& Picture() const { return FPicture; }
    bool PictureAvailable() const;
    // Takes the picture (a stored one shares its bytes); ZeroY becomes its height. It is shown
    // from its display copy until the zoom asks for more pixels than that has.
    void LoadPicture(const TStoredPicture& APicture);
    // Whether the present zoom shows the picture at more pixels than its display copy has and
    // the whole picture has not been decoded yet (LoadFullPicture).
    bool NeedsFullPicture() const;
    // Decodes the whole picture, once, to be shown from then on (seconds for a photograph near
    // the picture memory limit: the window shows the hourglass meanwhile). DrawImage does it
    // itself when needed.
    void LoadFullPicture();

    void AddPoint(TPoint AP);
    void UndoLastPoint();
    void Cancel();
    // Cancels the object under construction, if there is one; reports whether there was, so that
    // a right click either cancels or goes on to its other use.
    bool CancelInProgress();
    // Creates the object, signals it on ObjectHasBeenDigitized and frees it (also when a listener
    // fails), then signals a change.
    void DigitalisationComplete();
    // DoReset, then DoAfterReset.
    void Reset();

    // Zooms so that the whole picture fits into a paint box of the size, offset (0, 0). Nothing
    // without a picture.
    void Fit(int AWidth, int AHeight);
    // Draws the picture at the offset, scaled by the zoom. A reduced picture is kept between
    // paints (TScaledPictureCache), so a repaint after a mouse move or a short pan costs one copy
    // of the visible pixels, even for very large photographs. It is made from the display copy
    // until a zoom has needed the whole picture (LoadFullPicture), and from the whole picture
    // after that.
    void DrawImage(TCanvas& ACanvas);

    virtual bool DigitizingInProgress() const { return false; }
    // Draws the object under construction (the rubber band); nothing in the base.
    virtual void DrawDigitizingObject(TCanvas& ACanvas, TGraphicsColor AColor);

protected:
    // Offset (0, 0), ZeroY 0 and zoom 1.0 on the transformer; the picture stays.
    virtual void DoReset();
    // Signals a change.
    virtual void DoAfterReset();
    // AP is the clicked paint-box point.
    virtual void DoAddPoint(TPoint AP) = 0;
    virtual void DoUndoLastPoint() = 0;
    virtual void DoCancel() = 0;
    virtual std::unique_ptr<TDigitizedObjectBase> CreateDigitizedObject() = 0;

    void SignalChange();

private:
    bool FAdjustOffsetWhenZooming = true;
    TPoint FCurrentMousePos{0, 0};
    TBroadcaster FDigitizerHasChanged;
    TKoordinatenTransformer FKoordinatenTransformer;
    TBroadcaster FObjectHasBeenDigitized;
    TStoredPicture FPicture;
    // The whole picture once decoded for a zoom beyond the display copy; null before, or when that
    // decode failed. It is tried once per picture.
    QImage FFullPicture;
    bool FFullPictureTried = false;
    TPoint FLastCenter{0, 0};

    std::unique_ptr<TScaledPictureCache> FScaledPicture;
};
