/*
 * Counts folded azimuths into classes and reports each class as a share of all angles. FAngles is
 * the source and FBuckets and FMaxCount are derived from it: Add updates them in passing, while a
 * changed setting rebuilds or recounts them from the kept angles. FMaxCount must match the
 * buckets, because the drawing scales by it. Listeners are told after the counts are consistent
 * again.
 */
#include "Model/Richtungsrose/Richtungsrose.h"

#include "Mathematik/RunTime.h"

#include <algorithm>
#include <cmath>

namespace
{
// Folded in one step: the repeated ±360 never ends for huge values.
double PutInRange(double AValue)
{
    return TWeightedAngle::Create(AValue, 0).Normalized().Angle;
}
} // namespace

bool TBucket::IsInRange(double AAngle, TRichtungsroseDataKind ADataKind) const
{
    // For bipolar data an angle of 200 also belongs to the class from 20 to 40, because its
    // opposite direction is 20. The answer is a single yes or no, so an angle adds at most 1 to a
    // class even when both directions lie in it.
    return AngleOrOppositeInClass(FAlphaLow, FAlphaHigh, AAngle, ADataKind == rrdBipolar);
}

void TBucket::CountIfInRange(double AAngle, TRichtungsroseDataKind ADataKind)
{
    if (IsInRange(AAngle, ADataKind))
        ++FCount;
}

TRichtungsrose::TRichtungsrose()
{
    SetupBuckets();
}

void TRichtungsrose::Add(double AAngle)
{
    // Checked before anything is stored, so a rejected angle leaves the counts and the kept angles
    // as they were.
    if (!std::isfinite(AAngle))
        throw ERangeError("Ungültiger Winkel: der Wert ist keine endliche Zahl");
    const double folded = PutInRange(AAngle);
    FAngles.push_back(folded);
    for (TBucket& bucket : FBuckets)
    {
        bucket.CountIfInRange(folded, FDataKind);
        FMaxCount = std::max(FMaxCount, bucket.Count());
    }
    SignalChange();
}

void TRichtungsrose::Clear()
{
    FAngles.clear();
    for (TBucket& bucket : FBuckets)
        bucket.ResetCount();
    FMaxCount = 0;
    SignalChange();
}

double TRichtungsrose::GetPercentage(int AIndex) const
{
    if (AIndex < 0 || AIndex >= ClassCount())
        throw ERangeError(Format("0 <= %d < %d gilt nicht in TRichtungsrose.Percentage",
                                 {std::int64_t{AIndex}, std::int64_t{ClassCount()}}));
    if (FAngles.empty())
        return 0;
    // The divisor is the number of angles, not the sum of the counts, so the shares need not add
    // up to 1. One bipolar angle of 10 puts a count into 0 to 20 and 180 to 200, and both show a
    // share of 1.
    return static_cast<double>(FBuckets[static_cast<std::size_t>(AIndex)].Count()) / AngleCount();
}

double TRichtungsrose::GetMaximumPercentage() const
{
    return FAngles.empty() ? 0 : static_cast<double>(FMaxCount) / AngleCount();
}

TAngleRange TRichtungsrose::GetRange(int AIndex) const
{
    // A wrong index raises std::out_of_range here, from at(), and not the ERangeError of
    // GetPercentage.
    const TBucket& bucket = Bucket(AIndex);
    return {bucket.AlphaLow(), bucket.AlphaHigh()};
}

void TRichtungsrose::SetOffset(double AValue)
{
    if (AValue < 0)
        throw ERangeError("TRichtungsRose.Offset kann nicht kleiner als 0 sein.");
    if (AValue == FOffset)
        return;
    FOffset = AValue;
    UpdateBucketList();
    FSettingsHaveChanged.Signal(this);
}

void TRichtungsrose::SetClassSize(int AValue)
{
    if (AValue <= 0 || 360 % AValue != 0)
        throw EInvalidSize(Format("%d ist kein ganzzahliger Teiler von 360", {std::int64_t{AValue}}));
    if (AValue == FClassSize)
        return;
    FClassSize = AValue;
    UpdateBucketList();
    FSettingsHaveChanged.Signal(this);
}

void TRichtungsrose::SetInkrement(int AValue)
{
    if (AValue < 1)
        throw ERangeError(
            Format("%d verletzt die untere Schranke in TRichtungsrose.SetInkrement", {std::int64_t{AValue}}));
    if (AValue == FInkrement)
        return;
    FInkrement = AValue;
    if (FKind == rrkFloating)
        UpdateBucketList();
    FSettingsHaveChanged.Signal(this);
}

void TRichtungsrose::SetKind(TRichtungsroseKind AValue)
{
    if (AValue == FKind)
        return;
    FKind = AValue;
    UpdateBucketList();
    FSettingsHaveChanged.Signal(this);
}

void TRichtungsrose::SetDataKind(TRichtungsroseDataKind AValue)
{
    if (AValue == FDataKind)
        return;
    FDataKind = AValue;
    // The class bounds do not depend on the data kind, so a recount is enough.
    CountAngles();
    SignalChange();
    FSettingsHaveChanged.Signal(this);
}

void TRichtungsrose::SignalChange()
{
    FChangeBroadcast.Signal(this);
}

void TRichtungsrose::SetupBuckets()
{
    int step = 0;
    switch (FKind)
    {
    case rrkBorders:
    case rrkCenter:
        step = FClassSize;
        break;
    case rrkFloating:
        step = FInkrement;
        break;
    default:
        throw Exception(
            Format("Unerwarteter Wert für Kind (%d) in InitializeBucketList", {std::int64_t{static_cast<int>(FKind)}}));
    }
    FBuckets.clear();
    const int count = 360 / step;
    for (int i = 0; i < count; ++i)
    {
        // Only the low bound is folded. With offset 350 and class size 20 the first class is 350
        // to 370, so high stays above low and the middle can be taken as their mean.
        const double low = PutInRange(i * step + FOffset);
        FBuckets.emplace_back(low, low + FClassSize);
    }
}

void TRichtungsrose::CountAngles()
{
    // Starting from 0 lets the maximum fall as well as rise; Add can do without this because its
    // counts only grow.
    FMaxCount = 0;
    for (TBucket& bucket : FBuckets)
    {
        bucket.ResetCount();
        for (const double angle : FAngles)
            bucket.CountIfInRange(angle, FDataKind);
        FMaxCount = std::max(FMaxCount, bucket.Count());
    }
}

void TRichtungsrose::UpdateBucketList()
{
    SetupBuckets();
    CountAngles();
    SignalChange();
}
