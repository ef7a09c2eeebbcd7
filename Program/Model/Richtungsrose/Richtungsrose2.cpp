/*
 * Sums integer weights into direction classes and derives shares and plot radii from the sums. The
 * angles themselves are not stored: Add folds an angle and adds its weight to the matching
 * classes. When a setting changes which class an angle belongs to, the setter empties the classes
 * and asks through the FDataNeeded callback for the angles again. FTotalWeight and FMaxWeight have
 * to stay in step with the classes, since shares and radii are divided by them. Change signals are
 * held back while the callback runs, so listeners hear of the refilled rose once.
 */
#include "Model/Richtungsrose/Richtungsrose2.h"

#include "Mathematik/Linear.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Signed overflow is undefined in C++, so the compiler builtin detects it and an exception
// replaces a wrapped sum. The caller's variable keeps its old value, because the assignment is not
// reached.
std::int64_t CheckedAdd(std::int64_t ALeft, std::int64_t ARight)
{
    std::int64_t result = 0;
    if (__builtin_add_overflow(ALeft, ARight, &result))
        throw EIntOverflow("Arithmetischer Überlauf");
    return result;
}

std::int64_t CheckedSub(std::int64_t ALeft, std::int64_t ARight)
{
    std::int64_t result = 0;
    if (__builtin_sub_overflow(ALeft, ARight, &result))
        throw EIntOverflow("Arithmetischer Überlauf");
    return result;
}

const char* ProportionalityName(TProportionality AValue)
{
    switch (AValue)
    {
    case pRadius:
        return "pRadius";
    case pArea:
        return "pArea";
    }
    return "?";
}

// The angle as the classes see it; a rose never counts an angle that is no number.
TWeightedAngle Folded(const TWeightedAngle& AAngle)
{
    if (!std::isfinite(AAngle.Angle))
        throw ERangeError("Ungültiger Winkel: der Wert ist keine endliche Zahl");
    return AAngle.Normalized();
}
} // namespace

// --- TAngleBucket ----------------------------------------------------------------------------

void TAngleBucket::AddToWeight(std::int64_t ACount)
{
    FWeight = CheckedAdd(FWeight, ACount);
}

void TAngleBucket::CountDownIfInRange(double AAngle, std::int64_t ACount, bool AIsBipolar)
{
    if (IsInRange(AAngle, AIsBipolar))
        FWeight = CheckedSub(FWeight, ACount);
}

TAngleClassData TAngleClassData::Create(std::int32_t AAngleLow, std::int32_t AAngleHigh, double APercentage,
                                        double ANormalizedWeight)
{
    TAngleClassData result;
    result.AngleLowDegree = AAngleLow;
    result.AngleHighDegree = AAngleHigh;
    result.AngleLowRad = AAngleLow * CDegToRad;
    result.AngleHighRad = AAngleHigh * CDegToRad;
    // The mean works because the high bound may exceed 360 and is not folded: 350 to 370 gives 360
    // degrees, north.
    result.AngleMidRad = (result.AngleLowRad + result.AngleHighRad) / 2;
    result.Percentage = APercentage;
    result.NormalizedWeight = ANormalizedWeight;
    return result;
}

// --- TRichtungsrose2 -------------------------------------------------------------------------

TRichtungsrose2::TRichtungsrose2()
{
    SetupBuckets();
}

const TAngleBucket& TRichtungsrose2::GetBucket(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetClassCount())
        throw EListError(Format("Listenindex (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
    return FBucketList[static_cast<std::size_t>(AIndex)];
}

TAngleClassData TRichtungsrose2::GetAngleClassData(int AIndex) const
{
    const TAngleBucket& bucket = GetBucket(AIndex);
    double percentage = 0;
    double normalized = 0;
    // Without weight both values stay 0 and no division takes place. The share refers to the
    // total, the normalized weight to the heaviest class, which therefore gets 1.
    if (FTotalWeight >= 1)
    {
        percentage = static_cast<double>(bucket.Weight()) / static_cast<double>(FTotalWeight);
        if (FMaxWeight > 0)
            normalized = static_cast<double>(bucket.Weight()) / static_cast<double>(FMaxWeight);
    }
    switch (FProportionality)
    {
    case pRadius:
        break;
    case pArea:
        // The area of a sector grows with the square of its radius, so the root makes the area
        // follow the weight: a class with 25 against a maximum of 100 gets radius 0.5 and thus a
        // quarter of the area. The percentage is not affected.
        normalized = std::sqrt(normalized);
        break;
    default:
        throw ERichtungsRose(Format("Unerwarteter Proportionalitätsfaktor %s in GetAngleClassData(%d)",
                                    {std::string(ProportionalityName(FProportionality)), std::int64_t{AIndex}}));
    }
    return TAngleClassData::Create(static_cast<std::int32_t>(Round(bucket.AlphaLow())),
                                   static_cast<std::int32_t>(Round(bucket.AlphaHigh())), percentage, normalized);
}

std::optional<double> TRichtungsrose2::GetClassPercent(int AIndex) const
{
    // Fetched before the weight test so that a wrong index raises an error on an empty rose too.
    const TAngleClassData data = GetAngleClassData(AIndex);
    if (FTotalWeight < 1)
        return std::nullopt;
    return data.Percentage * 100;
}

double TRichtungsrose2::GetAverageNormalizedWeight() const
{
    // Gives the radius of the mean class weight relative to the heaviest class. A total of 36 in
    // 18 classes is 2 on average; against a maximum of 8 that is 0.25. The rose must hold weight,
    // as FMaxWeight is the divisor.
    double x = (static_cast<double>(FTotalWeight) / GetClassCount()) / static_cast<double>(FMaxWeight);
    // A bipolar angle counts in its own class and in the opposite one but once in the total, so
    // the mean class weight is double: 0.25 becomes 0.5, and with pArea the root makes it about
    // 0.71.
    if (FDataKind == adkBipolar)
        x = 2 * x;
    if (FProportionality == pArea)
        x = std::sqrt(x);
    return x;
}

double TRichtungsrose2::PercentageFromNormalizedWeight(double ANormalizedWeight) const
{
    // Reverses the normalization of GetAngleClassData and returns a fraction, not a per cent
    // value; -1 marks a rose without weight. With maximum 40 and total 200, a radius of 0.5 stands
    // for 0.1 under pRadius and for 0.05 under pArea, where it is squared. Radii of 1 and above
    // give the share of the heaviest class.
    if (FTotalWeight == 0)
        return -1;
    if (ANormalizedWeight <= 0)
        return 0;
    const double total = static_cast<double>(FTotalWeight);
    const double max = static_cast<double>(FMaxWeight);
    if (ANormalizedWeight >= 1)
        return max / total;
    switch (FProportionality)
    {
    case pRadius:
        return max * ANormalizedWeight / total;
    case pArea:
        return max * ANormalizedWeight * ANormalizedWeight / total;
    }
    throw ERichtungsRose(
        Format("Unerwartete Proportionalität %s", {std::string(ProportionalityName(FProportionality))}));
}

void TRichtungsrose2::CountIn(double AFolded, std::int64_t AWeight)
{
    const bool bipolar = FDataKind == adkBipolar;
    // The loop does not stop at the first hit: floating classes overlap and bipolar angles match
    // opposite classes. The maximum is only raised here, and the total is left to the caller, who
    // must add the weight once per angle however many classes took it.
    for (TAngleBucket& bucket : FBucketList)
    {
        bucket.CountIfInRange(AFolded, AWeight, bipolar);
        FMaxWeight = std::max(FMaxWeight, bucket.Weight());
    }
}

void TRichtungsrose2::AddToTotal(std::int64_t AWeight)
{
    FTotalWeight = CheckedAdd(FTotalWeight, AWeight);
}

void TRichtungsrose2::Add(const TWeightedAngle& AAngle)
{
    const TWeightedAngle folded = Folded(AAngle);
    CountIn(folded.Angle, folded.Weight);
    AddToTotal(folded.Weight);
    SignalRoseHasChanged();
}

void TRichtungsrose2::Add(std::span<const TWeightedAngle> AAngles)
{
    // A negative weight can lower a class after it set the running maximum, so the maximum would
    // depend on the order of the angles: count such input one by one.
    const bool anyNegative =
        std::any_of(AAngles.begin(), AAngles.end(), [](const TWeightedAngle& A) { return A.Weight < 0; });
    if (anyNegative)
    {
        for (const TWeightedAngle& angle : AAngles)
        {
            const TWeightedAngle folded = Folded(angle);
            CountIn(folded.Angle, folded.Weight);
            AddToTotal(folded.Weight);
        }
        SignalRoseHasChanged();
        return;
    }
    // Whole degrees (every typed, pasted, digitised or route angle) are tallied per degree, so the
    // classes are walked once per distinct degree instead of once per angle. With non-negative
    // weights a class then ends with the same sum, and the maximum with the same value.
    std::array<std::int64_t, 360> perDegree{};
    std::vector<TWeightedAngle> others;
    std::int64_t total = 0;
    for (const TWeightedAngle& angle : AAngles)
    {
        // Angles of 45, 405 and 45.5 with weight 1 end as 2 in perDegree[45] and one entry in
        // others. Folding keeps the angle in the range from 0 to below 360, so a whole value is a
        // valid index.
        const TWeightedAngle folded = Folded(angle);
        total = CheckedAdd(total, folded.Weight);
        const double degree = std::floor(folded.Angle);
        if (degree == folded.Angle)
            perDegree[static_cast<std::size_t>(degree)] += folded.Weight; // at most total: no overflow
        else
            others.push_back(folded);
    }
    // Computed before the first class is touched: an angle that is not finite or a total that
    // overflows raises its error while the rose is still unchanged.
    const std::int64_t newTotal = CheckedAdd(FTotalWeight, total);
    for (std::size_t degree = 0; degree < perDegree.size(); ++degree)
        if (perDegree[degree] != 0)
            CountIn(static_cast<double>(degree), perDegree[degree]);
    for (const TWeightedAngle& angle : others)
        CountIn(angle.Angle, angle.Weight);
    FTotalWeight = newTotal;
    SignalRoseHasChanged();
}

void TRichtungsrose2::Remove(const TWeightedAngle& AAngle)
{
    const TWeightedAngle folded = Folded(AAngle);
    const bool bipolar = FDataKind == adkBipolar;
    for (TAngleBucket& bucket : FBucketList)
    {
        // The same fold and the same range test as in Add, so the weight leaves exactly the
        // classes it went into, provided the data kind and the classes are still those of the
        // adding.
        bucket.CountDownIfInRange(folded.Angle, folded.Weight, bipolar);
        if (bucket.Weight() < 0)
        {
            bucket.ResetCount();
            throw ERichtungsRose(Format("Winkel %f, %d zu oft entfernt", {AAngle.Angle, AAngle.Weight}));
        }
    }
    FTotalWeight = CheckedSub(FTotalWeight, folded.Weight);
    // Removing may have lowered the heaviest class, and the running maximum cannot tell which
    // class comes next, so it is sought again from 0.
    FMaxWeight = 0;
    for (const TAngleBucket& bucket : FBucketList)
        FMaxWeight = std::max(FMaxWeight, bucket.Weight());
    SignalRoseHasChanged();
}

void TRichtungsrose2::Clear()
{
    // The classes are built anew rather than just zeroed because Reset changes the settings first
    // and relies on this call to apply them. No data is requested, so the rose stays empty.
    SetupBuckets();
    SignalRoseHasChanged();
}

void TRichtungsrose2::SwapCounts(TRichtungsrose2& AOther)
{
    // The counts are valid only together with the settings they were made under, so both change
    // hands. The callback and the listeners stay with their own object, and only this rose
    // signals, not AOther.
    FBucketList.swap(AOther.FBucketList);
    std::swap(FClassSize, AOther.FClassSize);
    std::swap(FDataKind, AOther.FDataKind);
    std::swap(FInkrement, AOther.FInkrement);
    std::swap(FOffset, AOther.FOffset);
    std::swap(FProportionality, AOther.FProportionality);
    std::swap(FRoseKind, AOther.FRoseKind);
    std::swap(FMaxWeight, AOther.FMaxWeight);
    std::swap(FTotalWeight, AOther.FTotalWeight);
    SignalRoseHasChanged();
}

void TRichtungsrose2::Reset()
{
    // The fields are set directly instead of through the setters, each of which would signal and
    // some of which would request data; Clear then rebuilds the classes and signals once.
    FClassSize = 20;
    FRoseKind = rkBorders;
    FOffset = 0;
    FInkrement = 5;
    FProportionality = pRadius;
    FDataKind = adkBipolar;
    Clear();
}

void TRichtungsrose2::Export(TDataImportContainer& AContainer, const TFormatSettings& AFormatSettings) const
{
    AContainer.Resize(GetClassCount(), 2, false);
    for (int i = 0; i < GetClassCount(); ++i)
    {
        const TAngleClassData data = GetAngleClassData(i);
        AContainer.SetText(i, 0,
                           Format("%d °... %d °",
                                  {std::int64_t{data.AngleLowDegree}, std::int64_t{data.AngleHighDegree}},
                                  AFormatSettings));
        AContainer.SetText(i, 1, FormatDefined("%.2f%%", GetClassPercent(i), AFormatSettings));
    }
}

void TRichtungsrose2::SetupBuckets()
{
    // The step is the distance between class starts, while the width is FClassSize in each case.
    // With class size 20, borders give 18 adjoining classes; floating with increment 5 gives 72
    // overlapping ones, 0 to 20, 5 to 25 and so on, and a direction lies in four of them.
    int step = 0;
    switch (FRoseKind)
    {
    case rkBorders:
    case rkCenter:
        step = FClassSize;
        break;
    case rkFloating:
        step = FInkrement;
        break;
    default:
        throw Exception(Format("Unerwarteter Wert für RoseKind (%d) in InitializeBucketList",
                               {std::int64_t{static_cast<int>(FRoseKind)}}));
    }
    FBucketList.clear();
    const int count = 360 / step;
    FBucketList.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        FBucketList.emplace_back(FOffset + i * step, FOffset + i * step + FClassSize);
    FTotalWeight = 0;
    FMaxWeight = 0;
}

void TRichtungsrose2::ClearBuckets()
{
    FTotalWeight = 0;
    FMaxWeight = 0;
    for (TAngleBucket& bucket : FBucketList)
        bucket.ResetCount();
}

void TRichtungsrose2::Rebuild()
{
    // The order matters: the callback must find empty classes with the new bounds, or weights
    // would count twice, and listeners must be told after the refill. Without a callback the rose
    // remains empty.
    SetupBuckets();
    SignalDataNeeded();
    SignalRoseHasChanged();
}

void TRichtungsrose2::SetClassSize(int AValue)
{
    // A negative divisor of 360 passes the remainder test but leaves a rose without classes.
    if (AValue <= 0 || 360 % AValue != 0)
        throw Exception(Format("%d ist kein ganzzahliger Teiler von 360", {std::int64_t{AValue}}));
    if (AValue == FClassSize)
        return;
    FClassSize = AValue;
    Rebuild();
}

void TRichtungsrose2::SetDataKind(TAngleDataKind AValue)
{
    if (AValue == FDataKind)
        return;
    FDataKind = AValue;
    // The bounds stay the same, but a class now takes in other angles, so the weights go and the
    // angles are requested again.
    ClearBuckets();
    SignalDataNeeded();
    SignalRoseHasChanged();
}

void TRichtungsrose2::SetInkrement(int AValue)
{
    // The increment must divide the class size: for 20 the values 1, 2, 4, 5, 10 and 20 are
    // accepted. The test below 1 comes first and keeps 0 out of the remainder.
    if (AValue < 1 || FClassSize % AValue != 0)
        throw ERangeError(
            Format("Ungültiges Inkrement %d für Klassengröße %d", {std::int64_t{AValue}, std::int64_t{FClassSize}}));
    if (AValue == FInkrement)
        return;
    FInkrement = AValue;
    // The other kinds step by the class size, so their weights stay valid and the new increment is
    // merely signalled.
    if (FRoseKind == rkFloating)
    {
        SetupBuckets();
        SignalDataNeeded();
    }
    SignalRoseHasChanged();
}

// The remainder keeps the sign of its left operand, so 360 is added before the second one: -30
// becomes 330 and 720 becomes 0.
void TRichtungsrose2::SetOffset(int AValue)
{
    // Any integer may come from a file; folded, the classes still cover the whole circle.
    const int folded = ((AValue % 360) + 360) % 360;
    if (folded == FOffset)
        return;
    FOffset = folded;
    Rebuild();
}

void TRichtungsrose2::SetProportionality(TProportionality AValue)
{
    if (AValue == FProportionality)
        return;
    // Affects just the conversion from weight to radius when values are read; the weights stay and
    // no data is requested.
    FProportionality = AValue;
    SignalRoseHasChanged();
}

void TRichtungsrose2::SetRoseKind(TRoseKind AValue)
{
    if (AValue == FRoseKind)
        return;
    FRoseKind = AValue;
    Rebuild();
}

void TRichtungsrose2::SignalRoseHasChanged()
{
    if (!FInsideDataNeededCallback)
        FRoseHasChanged.Signal(this);
}

void TRichtungsrose2::SignalDataNeeded()
{
    if (!FDataNeeded)
        return;
    // While the flag is set, each Add made by the callback stays silent. It is cleared on the
    // error path as well, since otherwise the rose would never signal a change again.
    FInsideDataNeededCallback = true;
    try
    {
        FDataNeeded(this);
    }
    catch (...)
    {
        FInsideDataNeededCallback = false;
        throw;
    }
    FInsideDataNeededCallback = false;
}
