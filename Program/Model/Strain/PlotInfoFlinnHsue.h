#pragma once

// The document of the Flinn/Nadai window: strain ellipsoids typed one per row, either as three
// axis lengths (long, intermediate, short) or as three principal elongations in percent, kept
// exactly as typed. Valid rows become TEllipsoid values for the diagrams and the derived-values
// grid; invalid rows stay in the table and are simply left out. Also the display options of both
// diagrams. Saved as ".fnd" files of version "1.0".
//
// Texts are read as numbers in the user's notation (LocaleFormatSettings). The file stores the
// texts as typed together with the writer's separators and converts them on reading, so a file
// written with "," as decimal separator opens correctly where "." is in use.

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Ellipsoid.h"
#include "Mathematik/ImportRows.h"
#include "Mathematik/MyTypes.h"
#include "Model/Base/PlotInfoBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum TFlinnHsueInputMode : int
{
    fhimAchsen = 0,
    fhimElongationen = 1
};

enum TFlinnScaling : int
{
    fsLinear = 0,
    fsLogarithmic = 1
};

// One typed row. Only the texts of the document's current mode are ever filled.
class TEllipsoidInput : public TObject
{
public:
    // What a text that is no number gives: E1 and E2 the lowest, E3 the highest 32-bit value, so
    // that a row missing them fails the sign checks; axes 0.
    static constexpr double CNoElongation = -2147483647.0;
    static constexpr double CNoElongation3 = 2147483647.0;

    const char* ClassName() const override { return "TEllipsoidInput"; }

    const std::string& Lange() const { return FLange; }
    const std::string& Mittlere() const { return FMittlere; }
    const std::string& Kurze() const { return FKurze; }
    const std::string& Elongation1() const { return FElongation1; }
    const std::string& Elongation2() const { return FElongation2; }
    const std::string& Elongation3() const { return FElongation3; }
    // Each stores a changed text and parses it; an unchanged text changes nothing.
    void SetLange(const std::string& AValue);
    void SetMittlere(const std::string& AValue);
    void SetKurze(const std::string& AValue);
    void SetElongation1(const std::string& AValue);
    void SetElongation2(const std::string& AValue);
    void SetElongation3(const std::string& AValue);

    double LangeAchse() const { return FLangeAchse; }
    double MittlereAchse() const { return FMittlereAchse; }
    double KurzeAchse() const { return FKurzeAchse; }
    double Elong1() const { return FElong1; }
    double Elong2() const { return FElong2; }
    double Elong3() const { return FElong3; }

    // 0 < short <= intermediate <= long, as typed (not sorted).
    bool GetValidAchsen() const;
    // E1 >= 0, E2 given, E3 <= 0, and no elongation of -100 % or less: such an axis would have no
    // length, and its logarithmic strain no value.
    bool GetValidElongation() const;
    // No text at all: a line opened for typing and left empty. The file does not keep such rows.
    bool IsBlank() const;
    // Appends the row's ellipsoid when the row is valid in that mode.
    void PutIntoList(TFlinnHsueInputMode AMode, std::vector<TEllipsoid>& AList) const;

private:
    std::string FElongation1;
    double FElong1 = CNoElongation;
    double FElong2 = CNoElongation;
    double FElong3 = CNoElongation3;
    std::string FElongation2;
    std::string FElongation3;
    std::string FKurze;
    double FKurzeAchse = 0.0;
    std::string FLange;
    double FLangeAchse = 0.0;
    std::string FMittlere;
    double FMittlereAchse = 0.0;
};

// Stand for the two option blocks and the row list on the reading stack and in the writer registry.
class TPlaceHolderForFlinnData : public TObject
{
public:
    const char* ClassName() const override { return "TPlaceHolderForFlinnData"; }
};

class TPlaceHolderForNadaiData : public TObject
{
public:
    const char* ClassName() const override { return "TPlaceHolderForNadaiData"; }
};

class TEllipsoidInputListTag : public TObject
{
public:
    const char* ClassName() const override { return "TEllipsoidInputList"; }
};

class TPlotInfoFlinnHsue : public TPlotInfoKind<TPlotInfoFlinnHsue>
{
public:
    TPlotInfoFlinnHsue();
    ~TPlotInfoFlinnHsue() override;

    const char* ClassName() const override { return "TPlotInfoFlinnHsue"; }

    // Rows, their texts or the input mode changed; payload nil.
    TBroadcaster& InputHasChanged() { return FInputHasChanged; }
    // Payload the document.
    TBroadcaster& FlinnOptionsHaveChanged() { return FFlinnOptionsHaveChanged; }
    TBroadcaster& NadaiOptionsHaveChanged() { return FNadaiOptionsHaveChanged; }

    TFlinnHsueInputMode InputMode() const { return FInputMode; }
    // A real change deletes every row, and the document forgets its file and counts as saved.
    void SetInputMode(TFlinnHsueInputMode AValue);

    TGraphicsColor FlinnColor() const { return FFlinnColor; }
    TSymbol FlinnSymbol() const { return FFlinnSymbol; }
    TSymbolSize FlinnSymbolSize() const { return FFlinnSymbolSize; }
    TFlinnScaling FlinnScaling() const { return FFlinnScaling; }
    void SetFlinnColor(TGraphicsColor AValue);
    void SetFlinnSymbol(TSymbol AValue);
    void SetFlinnSymbolSize(TSymbolSize AValue);
    void SetFlinnScaling(TFlinnScaling AValue);
    TGraphicsColor NadaiColor() const { return FNadaiColor; }
    TSymbol NadaiSymbol() const { return FNadaiSymbol; }
    TSymbolSize NadaiSymbolSize() const { return FNadaiSymbolSize; }
    void SetNadaiColor(TGraphicsColor AValue);
    void SetNadaiSymbol(TSymbol AValue);
    void SetNadaiSymbolSize(TSymbolSize AValue);

    // Rows, valid or not.
    std::int32_t GetInputCount() const { return static_cast<std::int32_t>(FInputList.size()); }
    // The text of column AIndex (1..3: long, intermediate, short, or E1, E2, E3) of row AZeile.
    // Empty rows are appended up to AZeile first; that is announced but is no change of the data.
    std::string GetAchse(std::int32_t AZeile, std::int32_t AIndex);
    // Appends empty rows up to AZeile, then sets the text; marks the data unsaved on any change.
    void SetAchse(std::int32_t AZeile, std::int32_t AIndex, const std::string& AValue);
    // An index outside the rows does nothing.
    void DeleteRow(std::int32_t AIndex);
    // One ellipsoid per valid row, in row order.
    void LoadEllipsoids(std::vector<TEllipsoid>& AList) const;
    // The ellipsoid of row AZeile; nothing for a row that is not valid or not there.
    std::optional<TEllipsoid> GetEllipsoid(std::int32_t AZeile) const;

    void SignalInputHasChanged();
    void SignalFlinnOptionsHaveChanged();
    void SignalNadaiOptionsHaveChanged();

    // What a pasted or dropped row holds in AMode (ImportRows): three axis lengths (long,
    // intermediate, short) or three elongations in percent (E1, E2, E3), and nothing else. A number
    // outside its quantity is taken as typing takes it: its row is not valid and is left out.
    static TImportRowLayout RowLayout(TFlinnHsueInputMode AMode);

    // InputCount rows of the three texts of the current mode, as typed.
    std::unique_ptr<TDataImportContainer> CreateExportData() override;

protected:
    void DoReset() override;
    void DoAfterReset() override;
    void DoBeforeLoad() override;
    void DoLoadComplete() override;
    void TakeOverLoaded(TPlotInfoBase& ALoaded) override;
    void RegisterObjectWriter(TDataStreamer& ADataStreamer) override;
    // The same readers for every version string.
    void RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer) override;
    // Every table row that fits RowLayout makes one row of its three texts; other rows are skipped.
    void DoImportData(const TDataImportContainer& AContainer, TImportMode AImportMode) override;
    void DoImportDataCompleted() override;

private:
    friend class TPlotInfoBase;

    // AVisit(mine, ALoaded's) for everything a load reads or resets.
    template <class TVisit> void VisitLoaded(TPlotInfoFlinnHsue& ALoaded, TVisit&& AVisit);
    // Every broadcaster of the document, unless in radio silence: all may have changed.
    void SignalEverything();
    // Appends empty rows up to AZeile; true when rows were appended.
    bool AddMissingRows(std::int32_t AZeile);
    void SetColumn(TEllipsoidInput& ARow, std::int32_t AIndex, const std::string& AValue, const char* AContext,
                   std::int32_t AZeile);
    void ReadData(TDataStreamer& ADataStreamer, TPIObjectStack& AStack);

    TPlaceHolderForFlinnData FPlaceHolderForFlinnData;
    TPlaceHolderForNadaiData FPlaceHolderForNadaiData;
    TGraphicsColor FFlinnColor = 0;
    TBroadcaster FFlinnOptionsHaveChanged;
    TFlinnScaling FFlinnScaling = fsLinear;
    TSymbol FFlinnSymbol = sySquareFilled;
    TSymbolSize FFlinnSymbolSize = ssNormal;
    bool FIAmLoading = false;
    TBroadcaster FInputHasChanged;
    std::vector<std::unique_ptr<TEllipsoidInput>> FInputList;
    TFlinnHsueInputMode FInputMode = fhimAchsen;
    TGraphicsColor FNadaiColor = 0;
    TBroadcaster FNadaiOptionsHaveChanged;
    TSymbol FNadaiSymbol = sySquareFilled;
    TSymbolSize FNadaiSymbolSize = ssNormal;
    std::string FThousandSeparatorInStream;
    std::string FDecimalSeparatorInStream;
    TEllipsoidInputListTag FInputListTag;
};
