#pragma once

// The document of the earlier rose tool: the input as typed text lines, every line that reads as
// a number counted as an angle of the model, whether the whole input is valid, the four layers of
// the plot, and the "1.0" rose file (which the current rose document also opens).
//
// The model follows the input: every transfer counts all lines again. Bulk input (a paste, an
// import, a file) is transferred once, not once per line.

#include "Model/Base/PlotInfoBase.h"
#include "Model/Base/RenderItemList.h"
#include "Model/Richtungsrose/Richtungsrose.h"

#include <memory>
#include <string>
#include <vector>

class TRIRichtungsRoseV1;
class TRIRichtungsroseSkalierungV1;

class TPlotInfoRichtungsrose : public TPlotInfoKind<TPlotInfoRichtungsrose, TPlotInfoProjector>
{
public:
    TPlotInfoRichtungsrose();
    ~TPlotInfoRichtungsrose() override;

    const char* ClassName() const override { return "TPlotInfoRichtungsrose"; }

    bool DataIsValid() const { return FDataIsValid; }
    TBroadcaster& InputHasChanged() { return FInputHasChanged; }
    TRenderItemList& RenderList() { return FRenderList; }
    const TRenderItemList& RenderList() const { return FRenderList; }
    TRichtungsrose& Richtungsrose() { return FRichtungsrose; }
    const TRichtungsrose& Richtungsrose() const { return FRichtungsrose; }
    TRIRichtungsRoseV1& RIRichtungsRose() const { return *FRIRichtungsRose; }
    TRIRichtungsroseSkalierungV1& RISkalierung() const { return *FRISkalierung; }

    int GetCount() const { return static_cast<int>(FInput.size()); }
    // The line, or "" outside the input.
    std::string GetInput(int AIndex) const;
    const std::vector<std::string>& Input() const { return FInput; }
    // Replaces the line (a changed text marks the document unsaved); any other index appends.
    void SetInput(int AIndex, const std::string& AValue);
    // Appends the lines with one transfer.
    void AddInput(const std::vector<std::string>& ALines);
    // Unless AIndex is Count, the line is removed; a wrong index raises EListError.
    void Delete(int AIndex);
    void Clear();

    // "%d ° ...  %d °" of the class, "" for a wrong index.
    std::string GetResultRange(int AIndex) const;
    // "%f %%" of the class's share in the user's notation, "---" without angles, "" for a wrong
    // index.
    std::string GetResultPercentage(int AIndex) const;
    // Title row and one row per class: range and percentage.
    std::unique_ptr<TDataImportContainer> CreateExportResult() const;
    // One row per input line.
    std::unique_ptr<TDataImportContainer> CreateExportData() override;

    // The notation in which the input lines are read and percentages written: the user's.
    void SetFormatSettings(const TFormatSettings& AValue);

protected:
    void DoReset() override;
    // DoReset leaves layers and rose settings as they are, and so the load target has them.
    // The lines come over; layers and rose stay the objects the window points at and take the
    // loaded settings; the rose counts the lines once, with one signal.
    void TakeOverLoaded(TPlotInfoBase& ALoaded) override;
    void RegisterObjectWriter(TDataStreamer& ADataStreamer) override;
    void RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer) override;
    void DoImportData(const TDataImportContainer& AContainer, TImportMode AImportMode) override;
    void DoImportDataCompleted() override;

private:
    friend class TPlotInfoBase;

    // What the window's objects hold of a file, which DoReset leaves as it is: the layers and the
    // rose's settings.
    static void WriteKeptByReset(TDataStreamer& ADataStreamer, const TPlotInfoRichtungsrose& ADocument);
    void TransferValidAnglesInRichtungsroseAndUpdateIsValid();
    void SignalInputHasChanged();

    bool FDataIsValid = true;
    std::vector<std::string> FInput;
    TBroadcaster FInputHasChanged;
    TRenderItemList FRenderList;
    TRichtungsrose FRichtungsrose;
    TRIRichtungsRoseV1* FRIRichtungsRose = nullptr;
    TRIRichtungsroseSkalierungV1* FRISkalierung = nullptr;
    TFormatSettings FFormatSettings;
};
