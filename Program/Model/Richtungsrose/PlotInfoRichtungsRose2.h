#pragma once

// The document behind a rose window: the input data in one of three modes (typed angles, lines
// on a map picture, great-circle routes), the rose model counting them, and the render items
// that draw it. It keeps the rose exactly in step with its lists: in every mode the angle list
// alone feeds the rose, and in the map-line and route modes the angle list mirrors the other
// list item by item. Every change reaches the views as three signals (angles, plot, mode), marks
// the document unsaved and announces the file status once after a save or load.
//
// The ".rr" file (writers and the readers of the versions "2.0" and "1.0") lives in
// PlotInfoRichtungsRose2Streaming.cpp.

#include "Model/Base/PlotInfoBase.h"
#include "Model/Base/RenderItemList.h"
#include "Model/Richtungsrose/Richtungsrose2.h"
#include "Model/Richtungsrose/RichtungsroseDaten.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TRIRichtungsRose;
class TRIRichtungsroseSkalierung;
class TRIRichtungsroseAverage;

enum TMode : int
{
    rmAngles = 0,
    rmMapLines = 1,
    rmOrthodromes = 2
};

class EPIRichtungsrose : public EVLTException
{
public:
    using EVLTException::EVLTException;
};

// The values of a first-version rose file that are no whole angle of 0 to 359 degrees. That file
// holds angles in whole degrees only and such values are passed over, as its format has it; the
// user is told how many and where the first one stands (from 1, with its text).
struct TSkippedValues
{
    std::int64_t Count = 0;
    std::int64_t Total = 0;
    std::int64_t First = 0;
    std::string FirstText;
};

class TPlotInfoRichtungsRose2 : public TPlotInfoKind<TPlotInfoRichtungsRose2, TPlotInfoProjector>
{
public:
    TPlotInfoRichtungsRose2();
    ~TPlotInfoRichtungsRose2() override;

    const char* ClassName() const override { return "TPlotInfoRichtungsRose2"; }

    TWeightedAngleList& Angles() { return FAngles; }
    const TWeightedAngleList& Angles() const { return FAngles; }
    TMaplineList& MapLines() { return FMapLines; }
    const TMaplineList& MapLines() const { return FMapLines; }
    TOrthodromeList& Orthodromes() { return FOrthodromes; }
    const TOrthodromeList& Orthodromes() const { return FOrthodromes; }
    TRichtungsrose2& Richtungsrose() { return FRichtungsrose; }
    const TRichtungsrose2& Richtungsrose() const { return FRichtungsrose; }
    TRenderItemList& RenderList() { return FRenderList; }
    const TRenderItemList& RenderList() const { return FRenderList; }
    TRIRichtungsRose& RIRichtungsRose() const { return *FRIRichtungsRose; }
    TRIRichtungsroseSkalierung& RISkalierung() const { return *FRISkalierung; }
    TRIRichtungsroseAverage& RIAverage() const { return *FRIAverage; }

    TBroadcaster& AnglesHaveChanged() { return FAnglesHaveChanged; }
    TBroadcaster& ModeHasChanged() { return FModeHasChanged; }
    TBroadcaster& PlotHasChanged() { return FPlotHasChanged; }

    // The map picture of the map-line mode.
    const TStoredPicture& Map() const { return FMap; }
    void SetMap(const TStoredPicture& AValue) { FMap = AValue; }
    // Reads a PNG, JPEG or BMP file into Map; a file that is no picture raises and leaves Map
    // as it was. No signal.
    void LoadMap(const QString& AFileName);

    TMode Mode() const { return FMode; }
    // Empties every list, sets the bearing to 0 and, outside radio silence, forgets the file name.
    void SetMode(TMode AValue);
    // Direction of north on the map picture, clockwise from the picture's up direction.
    int NorthBearing() const { return FNorthBearing; }
    // In the map-line mode the angles are rebuilt from the lines.
    void SetNorthBearing(int AValue);
    // A bearing as the same direction within 0..359.
    static int FoldedBearing(int AValue);

    static TWeightedAngle AdjustAngle(const TWeightedAngle& AAngle, int ANorthBearing);

    // What the last load passed over (a first-version file's values that are no whole angle);
    // nothing after any other load.
    const TSkippedValues& SkippedValues() const { return FSkippedValues; }

    // The document's number notation for texts it makes for the user (the class table); the
    // windows pass the user's.
    void SetFormatSettings(const TFormatSettings& AValue);

protected:
    void DoReset() override;
    void DoAfterReset() override;
    void DoLoadComplete() override;
    // Lists, rose counts, map and mode come over; the lists, the rose and the layers stay the
    // objects the windows point at, and the layers take the loaded settings.
    void TakeOverLoaded(TPlotInfoBase& ALoaded) override;
    void RegisterObjectWriter(TDataStreamer& ADataStreamer) override;
    void RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer) override;

private:
    // The common shape of the list handlers: the work in radio silence, then the angle and plot
    // signals, and the file status once on the first change after a save or load.
    void ChangeStep(const std::function<void()>& AWork);
    void AnglesInsert(const TWeightedAngle& AAngle);
    void AnglesUpdate(int AIndex, const TWeightedAngle& AOldAngle, const TWeightedAngle& ANewAngle);
    void AnglesDelete(int AIndex, const TWeightedAngle& AOldAngle);
    void MapLinesInsert(const TWeightedAngle& AAngle);
    void MapLinesDelete(int AIndex);
    // Angles rebuilt from the map lines (a whole-list update, a new bearing).
    void MapLinesRebuild();
    void OrthodromesInsert(const TWeightedAngle& AAngle);
    void OrthodromesUpdate(int AIndex, const TWeightedAngle& ANewAngle);
    void RichtungsroseRoseHasChanged();
    void RenderItemHasChanged();
    void SignalPlotHasChanged();
    void SignalModeHasChanged();
    void SignalAnglesHaveChanged();
    void SignalAll();

    // The names that differ between the versions "2.0" and "1.0" of the file.
    struct TReaderNames
    {
        std::vector<const char*> Document;
        std::vector<const char*> Items; // in render-list order
        const char* Rose;
        const char* RoseKind;
        // An increment that does not divide the class size becomes the largest divisor below it.
        bool LenientInkrement;
    };
    void RegisterReaderVersion2(TDataStreamer& ADataStreamer);
    void RegisterReaderVersion1(TDataStreamer& ADataStreamer);
    void RegisterCommonReaders(TDataStreamer& ADataStreamer);
    void RegisterNamedReaders(TDataStreamer& ADataStreamer, const TReaderNames& ANames);

    TWeightedAngleList FAngles;
    TBroadcaster FAnglesHaveChanged;
    TStoredPicture FMap;
    TMaplineList FMapLines;
    TMode FMode = rmAngles;
    TBroadcaster FModeHasChanged;
    int FNorthBearing = 0;
    TSkippedValues FSkippedValues;
    TOrthodromeList FOrthodromes;
    TBroadcaster FPlotHasChanged;
    TRichtungsrose2 FRichtungsrose;
    TRenderItemList FRenderList;
    TRIRichtungsRose* FRIRichtungsRose = nullptr;
    TRIRichtungsroseSkalierung* FRISkalierung = nullptr;
    TRIRichtungsroseAverage* FRIAverage = nullptr;
};
