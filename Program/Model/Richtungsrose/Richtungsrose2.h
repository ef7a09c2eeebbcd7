#pragma once

// The counting model behind every rose diagram: angle classes over the full circle, each holding
// the summed weight of the angles that fall into it, with the total and the largest class weight
// from which percentages and plot radii follow. It does not know where the angles come from: its
// owner adds and removes them as its lists change, and re-adds all of them (DataNeeded) after a
// setting rebuilt or zeroed the classes.

#include "Mathematik/Broadcaster.h"
#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/Object.h"
#include "Mathematik/RunTime.h"
#include "Model/Richtungsrose/RichtungsroseDaten.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Faults of the rose model (and, with EInvalidSize, of the earlier rose).
class ERichtungsRose : public Exception
{
public:
    using Exception::Exception;
};

enum TAngleDataKind : int
{
    adkBipolar = 0, // a direction and its opposite are one line: each angle also counts at ±180
    adkUnipolar = 1
};

enum TRoseKind : int
{
    rkBorders = 0, // sectors between the class borders
    rkCenter = 1,  // a polygon through the class centres
    rkFloating = 2 // classes of ClassSize every Inkrement degrees, as a polygon
};

enum TProportionality : int
{
    pRadius = 0, // the plot radius goes with the weight
    pArea = 1    // the sector area goes with the weight
};

// Whether an angle in [0, 360) lies in the class [ALow, AHigh), directly or one turn further on
// (a class may reach beyond 360): the membership rule of both roses. Inline, as the bulk count
// asks it for every class and every degree.
inline bool AngleInClass(double ALow, double AHigh, double AAngle)
{
    return (ALow <= AAngle && AAngle < AHigh) || (ALow <= AAngle + 360 && AAngle + 360 < AHigh);
}

// AngleInClass of the angle, or when ABipolar also of the opposite direction.
inline bool AngleOrOppositeInClass(double ALow, double AHigh, double AAngle, bool ABipolar)
{
    return AngleInClass(ALow, AHigh, AAngle) ||
           (ABipolar && AngleInClass(ALow, AHigh, AAngle < 180 ? AAngle + 180 : AAngle - 180));
}

// One class: the half-open range [AlphaLow, AlphaHigh); AlphaHigh may exceed 360.
class TAngleBucket
{
public:
    TAngleBucket(double AAlphaLow, double AAlphaHigh) : FAlphaLow(AAlphaLow), FAlphaHigh(AAlphaHigh) {}

    double AlphaLow() const { return FAlphaLow; }
    double AlphaHigh() const { return FAlphaHigh; }
    std::int64_t Weight() const { return FWeight; }
    void ResetCount() { FWeight = 0; }
    // For an angle folded into [0, 360): in the range directly or 360 further on; when bipolar also
    // when the opposite direction is.
    bool IsInRange(double AAngle, bool AIsBipolar) const
    {
        return AngleOrOppositeInClass(FAlphaLow, FAlphaHigh, AAngle, AIsBipolar);
    }
    // At most once per call, even when both ends of a bipolar angle fall in. An overflow of the
    // weight raises EIntOverflow.
    void CountIfInRange(double AAngle, std::int64_t ACount, bool AIsBipolar)
    {
        if (IsInRange(AAngle, AIsBipolar))
            AddToWeight(ACount);
    }
    void CountDownIfInRange(double AAngle, std::int64_t ACount, bool AIsBipolar);

private:
    void AddToWeight(std::int64_t ACount);

    double FAlphaLow;
    double FAlphaHigh;
    std::int64_t FWeight = 0;
};

// What one class looks like to the drawing and the tables.
struct TAngleClassData
{
    std::int32_t AngleHighDegree = 0;
    double AngleHighRad = 0;
    std::int32_t AngleLowDegree = 0;
    double AngleLowRad = 0;
    double AngleMidRad = 0;
    double NormalizedWeight = 0;
    double Percentage = 0; // a fraction: 0.25 is 25 %

    static TAngleClassData Create(std::int32_t AAngleLow, std::int32_t AAngleHigh, double APercentage,
                                  double ANormalizedWeight);
};

class TRichtungsrose2 final : public TObject
{
public:
    using TDataNeeded = std::function<void(TRichtungsrose2* ASender)>;

    TRichtungsrose2();
    TRichtungsrose2(const TRichtungsrose2&) = delete;
    TRichtungsrose2& operator=(const TRichtungsrose2&) = delete;

    const char* ClassName() const override { return "TRichtungsrose2"; }

    int GetClassCount() const { return static_cast<int>(FBucketList.size()); }
    const TAngleBucket& GetBucket(int AIndex) const;
    TAngleClassData GetAngleClassData(int AIndex) const;
    // The share of class AIndex in the total weight, in percent; none while the rose holds no
    // weight, where a share of nothing is no number.
    std::optional<double> GetClassPercent(int AIndex) const;
    // Radius of the average circle relative to the largest class; only meaningful with weights.
    double GetAverageNormalizedWeight() const;
    // The fraction of the total weight a normalised plot radius stands for; -1 without weights.
    double PercentageFromNormalizedWeight(double ANormalizedWeight) const;

    // Counts one angle in, then signals.
    void Add(const TWeightedAngle& AAngle);
    // Counts all the angles in with one signal; the classes end exactly as after adding them one
    // by one. Angles that repeat (whole degrees) are counted once with their summed weight.
    void Add(std::span<const TWeightedAngle> AAngles);
    // Counts one angle out; an angle removed more often than it was added raises ERichtungsRose.
    void Remove(const TWeightedAngle& AAngle);
    // All weights 0, the classes rebuilt; signals.
    void Clear();
    // The defaults, then Clear.
    void Reset();
    // One row per class: "%d °... %d °" and the percentage as "%.2f%%" in the given notation.
    void Export(TDataImportContainer& AContainer, const TFormatSettings& AFormatSettings) const;

    int ClassSize() const { return FClassSize; }
    // A positive divisor of 360, else Exception "%d ist kein ganzzahliger Teiler von 360".
    void SetClassSize(int AValue);
    TAngleDataKind DataKind() const { return FDataKind; }
    void SetDataKind(TAngleDataKind AValue);
    int Inkrement() const { return FInkrement; }
    // At least 1 and a divisor of ClassSize, else ERangeError.
    void SetInkrement(int AValue);
    int Offset() const { return FOffset; }
    // Folded into [0, 360), so the classes cover every angle.
    void SetOffset(int AValue);
    TProportionality Proportionality() const { return FProportionality; }
    void SetProportionality(TProportionality AValue);
    TRoseKind RoseKind() const { return FRoseKind; }
    void SetRoseKind(TRoseKind AValue);

    std::int64_t MaxWeight() const { return FMaxWeight; }
    std::int64_t TotalWeight() const { return FTotalWeight; }

    TBroadcaster& RoseHasChanged() { return FRoseHasChanged; }
    void SetDataNeeded(TDataNeeded AValue) { FDataNeeded = std::move(AValue); }
    // Swaps settings and counts with AOther's, then signals: a rose counted elsewhere is taken
    // over as it is. Who is asked for the data and who listens stays.
    void SwapCounts(TRichtungsrose2& AOther);

private:
    void SetupBuckets();
    void ClearBuckets();
    void CountIn(double AFolded, std::int64_t AWeight);
    void AddToTotal(std::int64_t AWeight);
    void SignalRoseHasChanged();
    void SignalDataNeeded();
    // Rebuilds the classes, asks for the data again and signals: the end of most setters.
    void Rebuild();

    std::vector<TAngleBucket> FBucketList;
    int FClassSize = 20;
    TAngleDataKind FDataKind = adkBipolar;
    TDataNeeded FDataNeeded;
    bool FInsideDataNeededCallback = false;
    int FInkrement = 5;
    int FOffset = 0;
    TProportionality FProportionality = pRadius;
    TBroadcaster FRoseHasChanged;
    TRoseKind FRoseKind = rkBorders;
    std::int64_t FMaxWeight = 0;
    std::int64_t FTotalWeight = 0;
};
