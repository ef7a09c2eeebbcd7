#pragma once

// Layers that draw the orientations of one data list: every line as a plot symbol (TRILinear),
// every plane as the symbol of its pole (TRIPlane), or every plane as its great circle
// (TRIGrosskreis). The list belongs to somebody else (a list node of the data tree); the layer
// only borrows it and never frees it.

#include "Mathematik/Linear.h"
#include "Model/Base/RenderItemBase.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Holds the borrowed list and how its values are to be read.
class TRILinearList : public TRIWithName
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRILinearList"; }

    TDataType DataType() const { return FDataType; }
    const TLinearList* List() const { return FList; }
    // Gives a list to an item that has none (one made without a list, or a clone); no signal.
    // An item that has a list raises ERenderItem and keeps it.
    void SetList(const TLinearList* AList);

    // Draws nothing.
    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;

protected:
    TRILinearList() = default;
    TRILinearList(std::string AName, const TLinearList* AList, TDataType ADataType);

    // For classes that copy the data type in their DoAssign.
    void SetDataTypeSilently(TDataType ADataType) { FDataType = ADataType; }

private:
    TDataType FDataType = dtLinear;
    const TLinearList* FList = nullptr;
};

// One plot symbol per value of the list, at the line itself or at the pole of the plane.
class TRILineareBase : public TRILinearList
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRILineareBase"; }

    TSymbol Symbol() const { return FSymbol; }
    void SetSymbol(TSymbol AValue);
    TSymbolSize SymbolSize() const { return FSymbolSize; }
    void SetSymbolSize(TSymbolSize AValue);

    // One symbol per value: a list of many values is kept apart.
    bool KeptApart() const override { return true; }
    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    TRILineareBase() = default;
    TRILineareBase(std::string AName, const TLinearList* AList, TDataType ADataType);

    void DoAssign(const TRIBase& ARI) override;
    void DoReset() override;

private:
    // The pixels the symbols sit at, each once, in no particular order: every symbol of the layer
    // is the same shape in the same colour, so the order they are drawn in shows nowhere.
    const std::vector<TPoint>& Places(TPoint ACenter, int ARadius, const TProjector& AProjector);

    TSymbol FSymbol = syTriangleFilled;
    TSymbolSize FSymbolSize = ssNormal;
    // The places last worked out and what from: drawn again with the same values, projection and
    // net (after a colour, another layer or the window's display changed) the layer projects
    // nothing. The list is borrowed and may change without a word, so its values are kept and
    // compared byte for byte.
    struct TKeptPlaces
    {
        int ProjectionType = -1;
        int SphereType = -1;
        TPoint Center{0, 0};
        int Radius = 0;
        TDataType DataType = dtLinear;
        // The values' bytes, only compared. Written by the threads that project them, which
        // touch its memory first: filling 10^6 values' worth of new memory on the window's
        // thread alone held it several frames where the system was slow to hand out pages.
        std::unique_ptr<std::byte[]> Values;
        std::size_t ValueCount = 0;
        std::vector<TPoint> Places;
    };
    TKeptPlaces FKept;
    // An export may draw the layer away from the window's thread.
    std::mutex FKeptMutex;
};

class TRILinear : public TRILineareBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRILinear"; }
    std::string GetName() const override;

protected:
    TRILinear() = default;
    // Over a list of lines.
    explicit TRILinear(const TLinearList* AList);
};

class TRIPlane : public TRILineareBase
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIPlane"; }
    std::string GetName() const override;

protected:
    TRIPlane() = default;
    // Over a list of planes; the symbols sit at the poles.
    explicit TRIPlane(const TLinearList* AList);
};

// The great circle of every plane of the list.
class TRIGrosskreis : public TRILinearList
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TRIGrosskreis"; }
    std::string GetName() const override;

    int Width() const { return FWidth; }
    void SetWidth(int AValue);

    // One great circle per value: a list of many values is kept apart.
    bool KeptApart() const override { return true; }
    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
              TDisplayKind ADisplayKind) override;
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind) override;

protected:
    TRIGrosskreis() = default;
    explicit TRIGrosskreis(const TLinearList* AList);

    void DoAssign(const TRIBase& ARI) override;
    void DoReset() override;

private:
    int FWidth = 2;
};
