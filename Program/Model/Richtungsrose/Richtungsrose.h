#pragma once

// The model of the earlier rose tool: plain azimuths, each counted once, in fixed-width classes.
// Its angles are kept, so every change of the classing counts them again; a class's share is its
// count divided by the number of angles. Class size 360 is allowed.

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Object.h"
#include "Model/Richtungsrose/Richtungsrose2.h"

#include <span>
#include <vector>

// A class size that does not divide 360.
class EInvalidSize : public ERichtungsRose
{
public:
    using ERichtungsRose::ERichtungsRose;
};

enum TRichtungsroseDataKind : int
{
    rrdBipolar = 0,
    rrdUnipolar = 1
};

enum TRichtungsroseKind : int
{
    rrkBorders = 0,
    rrkCenter = 1,
    rrkFloating = 2
};

struct TAngleRange
{
    double AngleLow = 0;
    double AngleHigh = 0;
};

// One class [AlphaLow, AlphaHigh) with the number of angles in it.
class TBucket
{
public:
    TBucket(double AAlphaLow, double AAlphaHigh) : FAlphaHigh(AAlphaHigh), FAlphaLow(AAlphaLow) {}

    double AlphaLow() const { return FAlphaLow; }
    double AlphaHigh() const { return FAlphaHigh; }
    int Count() const { return FCount; }
    void ResetCount() { FCount = 0; }
    // For an angle in [0, 360): its own direction, and for bipolar data also the opposite one.
    bool IsInRange(double AAngle, TRichtungsroseDataKind ADataKind) const;
    void CountIfInRange(double AAngle, TRichtungsroseDataKind ADataKind);

private:
    double FAlphaHigh;
    double FAlphaLow;
    int FCount = 0;
};

class TRichtungsrose final : public TObject
{
public:
    TRichtungsrose();
    TRichtungsrose(const TRichtungsrose&) = delete;
    TRichtungsrose& operator=(const TRichtungsrose&) = delete;

    const char* ClassName() const override { return "TRichtungsrose"; }

    // Folded into [0, 360), kept and counted; then a change signal.
    void Add(double AAngle);
    void Clear();

    int AngleCount() const { return static_cast<int>(FAngles.size()); }
    int ClassCount() const { return static_cast<int>(FBuckets.size()); }
    // The share of the angles in the class (a fraction); 0 without angles. A wrong index raises
    // ERangeError.
    double GetPercentage(int AIndex) const;
    double GetMaximumPercentage() const;
    TAngleRange GetRange(int AIndex) const;
    const TBucket& Bucket(int AIndex) const { return FBuckets.at(static_cast<std::size_t>(AIndex)); }

    double Offset() const { return FOffset; }
    // A negative offset raises ERangeError.
    void SetOffset(double AValue);
    int ClassSize() const { return FClassSize; }
    // A positive divisor of 360, else EInvalidSize.
    void SetClassSize(int AValue);
    int Inkrement() const { return FInkrement; }
    // At least 1, else ERangeError.
    void SetInkrement(int AValue);
    TRichtungsroseKind Kind() const { return FKind; }
    void SetKind(TRichtungsroseKind AValue);
    TRichtungsroseDataKind DataKind() const { return FDataKind; }
    void SetDataKind(TRichtungsroseDataKind AValue);

    TBroadcaster& ChangeBroadcast() { return FChangeBroadcast; }
    void SignalChange();
    // A setting above took another value (payload the rose), after the change signal it causes:
    // what the rose's owner saves changed, while a recount of the same angles changes nothing.
    TBroadcaster& SettingsHaveChanged() { return FSettingsHaveChanged; }

private:
    void SetupBuckets();
    void CountAngles();
    void UpdateBucketList();

    std::vector<double> FAngles;
    std::vector<TBucket> FBuckets;
    int FMaxCount = 0;
    double FOffset = 0;
    TBroadcaster FChangeBroadcast;
    TBroadcaster FSettingsHaveChanged;
    int FClassSize = 20;
    TRichtungsroseDataKind FDataKind = rrdBipolar;
    int FInkrement = 5;
    TRichtungsroseKind FKind = rrkBorders;
};
