#include "Richtungsstatistik.h"

#include "Exceptions.h"
#include "LinearMathematik.h"
#include "ParallelFor.h"
#include "RunTime.h"
#include "Translate.h"
#include "WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace
{
constexpr double CDefaultKonfidenz = 95;
constexpr double CRadToDeg = 180 / std::numbers::pi;
// R of identical unit vectors misses n by a few ulps.
constexpr double CResultantTolerance = 1e-12;
// Up to this many vectors the plain pairwise test is cheap enough.
constexpr std::size_t CPairwiseLimit = 64;
// Pairs whose angles to the axis add up to less than 90 degrees minus this
// margin cannot have a negative dot product, even after rounding (angles from
// arccos are good to about 1e-8 rad).
constexpr double CAngleMargin = 1e-6;
// Long lists are gone through in parts of this many vectors on several cores.
constexpr std::size_t CChunkSize = 1 << 15;

void CheckEigenIndex(int AIndex)
{
    if (AIndex < 1 || AIndex > 3)
        throw ERangeError(Format("Index %d ungültig (1..3)", {std::int64_t{AIndex}}));
}

bool AllPairsNonNegativeBruteForce(std::span<const TVector3> AVectors)
{
    for (std::size_t I = 0; I < AVectors.size(); ++I)
        for (std::size_t J = I + 1; J < AVectors.size(); ++J)
            if (AVectors[I] * AVectors[J] < 0)
                return false;
    return true;
}

// Whether some vector makes a negative dot product with ADirection; AFarthest
// gets the index of the vector with the smallest product (the first of equal ones).
bool HasNegativePartner(std::span<const TVector3> AVectors, const TVector3& ADirection, std::size_t& AFarthest)
{
    struct TChunk
    {
        double Smallest = 2;
        std::size_t Farthest = 0;
        bool Negative = false;
        bool Found = false;
    };
    std::vector<TChunk> Chunks((AVectors.size() + CChunkSize - 1) / CChunkSize);
    ParallelFor(Chunks.size(), 2,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t Part = ABegin; Part < AEnd; ++Part)
                    {
                        TChunk& Result = Chunks[Part];
                        const std::size_t End = std::min(AVectors.size(), (Part + 1) * CChunkSize);
                        for (std::size_t I = Part * CChunkSize; I < End; ++I)
                        {
                            const double D = AVectors[I] * ADirection;
                            Result.Negative = Result.Negative || D < 0;
                            if (D < Result.Smallest)
                            {
                                Result.Smallest = D;
                                Result.Farthest = I;
                                Result.Found = true;
                            }
                        }
                    }
                });
    double Smallest = 2;
    bool Negative = false;
    for (const TChunk& Chunk : Chunks)
    {
        Negative = Negative || Chunk.Negative;
        if (Chunk.Found && Chunk.Smallest < Smallest)
        {
            Smallest = Chunk.Smallest;
            AFarthest = Chunk.Farthest;
        }
    }
    return Negative;
}

// Whether no two vectors make a negative dot product: the plain pairwise test,
// answered without its quadratic work where the answer is already known. A pair
// whose angles to AAxis add up to less than 90 degrees cannot be negative
// (triangle inequality on the sphere), so only pairs that are both far from the
// axis are compared; a pair with a negative product is looked for first among
// the extreme vectors.
bool AllPairsNonNegative(std::span<const TVector3> AVectors, TVector3 AAxis)
{
    if (AVectors.size() <= CPairwiseLimit)
        return AllPairsNonNegativeBruteForce(AVectors);

    AAxis = AAxis.UnitVector();
    if (AAxis.Length() == 0)
        AAxis = AVectors[0].UnitVector();

    // The vector farthest from the axis, then the one farthest from it: if any
    // pair is negative, one of theirs usually is.
    std::size_t Farthest = 0;
    std::size_t Opposite = 0;
    std::size_t Unused = 0;
    HasNegativePartner(AVectors, AAxis, Farthest);
    if (HasNegativePartner(AVectors, AVectors[Farthest], Opposite) ||
        HasNegativePartner(AVectors, AVectors[Opposite], Unused))
        return false;

    std::vector<double> Angles(AVectors.size());
    ParallelFor(AVectors.size(), CChunkSize,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t I = ABegin; I < AEnd; ++I)
                        Angles[I] = std::acos(std::clamp(AVectors[I] * AAxis, -1.0, 1.0));
                });
    double Largest = 0;
    for (const double Angle : Angles)
        Largest = std::max(Largest, Angle);
    // A vector nearer to the axis than Limit - Largest is within 90 degrees of
    // every other one; only the rest can form a negative pair.
    const double Limit = std::numbers::pi / 2 - CAngleMargin;
    std::vector<std::size_t> Candidates;
    for (std::size_t I = 0; I < AVectors.size(); ++I)
        if (Angles[I] > Limit - Largest)
            Candidates.push_back(I);
    // Measured data repeat themselves (whole degrees); equal vectors have equal products with
    // every partner and a positive one with each other, so one of each suffices.
    const auto Key = [&](std::size_t I)
    { return std::make_tuple(Angles[I], AVectors[I].X, AVectors[I].Y, AVectors[I].Z); };
    std::sort(Candidates.begin(), Candidates.end(), [&](std::size_t A, std::size_t B) { return Key(A) < Key(B); });
    Candidates.erase(std::unique(Candidates.begin(), Candidates.end(),
                                 [&](std::size_t A, std::size_t B) { return Key(A) == Key(B); }),
                     Candidates.end());

    for (std::size_t P = 0; P < Candidates.size(); ++P)
    {
        const double Angle = Angles[Candidates[P]];
        for (std::size_t Q = Candidates.size() - 1; Q > P && Angle + Angles[Candidates[Q]] > Limit; --Q)
            if (AVectors[Candidates[P]] * AVectors[Candidates[Q]] < 0)
                return false;
    }
    return true;
}
} // namespace

void TRichtungsStatistik::LoadLineare(const std::vector<TLinear>& AList, TDataType ADataType)
{
    LoadLineareWithoutSignal(AList, ADataType);
    SignalChange();
}

void TRichtungsStatistik::LoadLineareWithoutSignal(const std::vector<TLinear>& AList, TDataType ADataType)
{
    FDataType = ADataType;
    FList = AList;
    SortLinearList(FList);
    CalculateStatistik();
}

void TRichtungsStatistik::SetKonfidenz(double AValue)
{
    if (!(AValue > 0 && AValue < 100))
        throw ERangeError(
            Format("Konfidenz %s %% ungültig: erlaubt sind Werte über 0 und unter 100 %%", {FloatToStr(AValue)}));
    if (AValue == FKonfidenz)
        return;
    FKonfidenz = AValue;
    // The cone is the only result the confidence enters.
    CalculateVertrauenskegel();
    SignalChange();
}

void TRichtungsStatistik::Reset()
{
    FKonfidenz = CDefaultKonfidenz;
    SignalChange();
}

void TRichtungsStatistik::SignalChange()
{
    FOnChangeBroadcast.Signal(this);
}

double TRichtungsStatistik::GetEigenwert(int AIndex) const
{
    CheckEigenIndex(AIndex);
    return FOrientierungsTensor.GetEigenValue(AIndex);
}

TLinear TRichtungsStatistik::GetEigenLinear(int AIndex) const
{
    CheckEigenIndex(AIndex);
    return FOrientierungsTensor.GetEigenLinear(AIndex);
}

bool TRichtungsStatistik::GetEigenLinearDefined(int AIndex) const
{
    CheckEigenIndex(AIndex);
    return FOrientierungsTensor.GetEigenLinearDefined(AIndex);
}

bool TRichtungsStatistik::WithoutScatter() const
{
    const double N = static_cast<double>(FVektoren.size());
    return N - FSummenVektor.Length() <= CResultantTolerance * N;
}

void TRichtungsStatistik::CalculateStatistik()
{
    FDataValid = false;
    FCenterOfGravityIsStable = true;
    // Into the array of the last computation: a long list then needs no fresh memory.
    FillArrayFromLinearListForRichtungsStatistik(FList, FVektoren);
    const double N = static_cast<double>(FVektoren.size());
    FDataValid = !FVektoren.empty();
    if (!FDataValid)
        return;

    // The centre of gravity (with the test of its stability) and the tensor read the same vectors
    // and nothing of each other; each sums in one order of its own. A long list has them side by
    // side.
    const auto Centre = [this]
    {
        FSummenVektor = CalculateCenterOfGravityVector(FVektoren);
        FSummenEinheitsVektor = FSummenVektor.UnitVector();
        FCenterOfGravityIsStable = AllPairsNonNegative(FVektoren, FSummenEinheitsVektor);
    };
    const auto Tensor = [this] { FOrientierungsTensor = TOrientierungsTensor::Create(FVektoren); };
    if (!TWorkerPool::WorthSharing(FVektoren.size(), CChunkSize))
    {
        Centre();
        Tensor();
    }
    else
        TWorkerPool::Instance().Run(2, [&](std::size_t APart) { APart == 0 ? Centre() : Tensor(); });
    const double R = FSummenVektor.Length();

    FRegelungsgradProzent = std::abs((2 * R - N) * 100 / N);

    // Data without scatter (one datum, identical or opposite ones) give no k: (n - 1)/(n - R) is
    // 0/0 for one datum and infinite for more. Their spread is 0 all the same, the limit of the
    // aperture's formula as k grows.
    FSphaerischerOeffnungsgrad.reset();
    if (WithoutScatter())
    {
        FKonzentrationsparameter.reset();
        FSphaerischerOeffnungsgrad = 0.0;
    }
    else
    {
        const double K = std::abs((N - 1) / (N - R));
        FKonzentrationsparameter = K;
        // The aperture's formula is an approximation for concentrated data (k from 4 on); below,
        // the data define no aperture.
        if (K >= 4)
            FSphaerischerOeffnungsgrad = std::asin(std::sqrt(2 * (1 - 1 / N) / K)) * CRadToDeg;
    }

    // Fisher's cone holds for every concentration: scattered data have a wide cone, not none. It
    // needs a second datum, and widely spread small sets push its arccos argument below -1,
    // where it gives no angle.
    CalculateVertrauenskegel();

    FSchwerpunktLinear = FSummenEinheitsVektor.ToLinearGeologicalSystem().RoundGrad().ToDataType(FDataType);
    if (FOrientierungsTensor.GetEigenwerteValid())
        CalculateEigenStatistik();
}

void TRichtungsStatistik::CalculateVertrauenskegel()
{
    FVertrauenskegel.reset();
    if (!FDataValid)
        return;
    const double N = static_cast<double>(FVektoren.size());
    const double R = FSummenVektor.Length();
    if (N > 1 && WithoutScatter())
        FVertrauenskegel = 0.0;
    else if (N > 1 && R > 0)
    {
        const double Factor = std::pow(100 / (100 - FKonfidenz), 1 / (N - 1)) - 1;
        const double Argument = 1 - ((N - R) / R) * Factor;
        if (Argument >= -1)
            FVertrauenskegel = std::acos(std::min(Argument, 1.0)) * CRadToDeg;
    }
}

void TRichtungsStatistik::CalculateEigenStatistik()
{
    double E[3];
    for (int I = 0; I < 3; ++I)
        E[I] = std::max(FOrientierungsTensor.GetEigenValue(I + 1), 1e-6);
    const double A = std::log(E[1] / E[0]);
    double B = std::log(E[2] / E[1]);
    if (B == 0)
        B = 1e-6;
    FZylindrizitaet = static_cast<double>(Round(std::atan(A / B) * 57.29577951308232 * 1.1111111111111112));

    const double E2 = FOrientierungsTensor.GetEigenValue(2);
    // 2 E2 may exceed 1 by rounding for a perfect girdle.
    FZirkulaererOeffnungsgrad =
        E2 >= 0 ? static_cast<double>(Round(2 * std::asin(std::clamp(std::sqrt(2 * E2), 0.0, 1.0)) * CRadToDeg)) : 0;

    FVerteilungsArt = FZylindrizitaet >= 50 ? vaGuertel : vaCluster;
}

std::unique_ptr<TDataImportContainer>
TRichtungsStatistik::CreateDataImportContainer(const TFormatSettings& ASettings) const
{
    auto Result = std::make_unique<TDataImportContainer>(13, 2);
    const std::string EigenCaption = Tr("Richtungsstatistik", "Eigenwert/Vektor");
    Result->SetText(0, 0, Tr("Richtungsstatistik", "Anzahl Daten"));
    Result->SetText(1, 0, Tr("Richtungsstatistik", "Regelungsgrad [%]"));
    Result->SetText(2, 0, Tr("Richtungsstatistik", "Konzentrationsparameter"));
    Result->SetText(3, 0, Tr("Richtungsstatistik", "Vertrauenskegel"));
    Result->SetText(4, 0, Tr("Richtungsstatistik", "Konfidenz [%]"));
    Result->SetText(5, 0, Tr("Richtungsstatistik", "Sphärischer Öffnungsgrad"));
    Result->SetText(6, 0, Tr("Richtungsstatistik", "Schwerpunkt"));
    for (int I = 1; I <= 3; ++I)
        Result->SetText(6 + I, 0, EigenCaption + " " + std::to_string(I));
    Result->SetText(10, 0, Tr("Richtungsstatistik", "Zylindrizität"));
    Result->SetText(11, 0, Tr("Richtungsstatistik", "Verteilungsart"));
    Result->SetText(12, 0, Tr("Richtungsstatistik", "Zirkulärer Öffnungsgrad"));

    if (!FDataValid)
        return Result;
    Result->SetText(0, 1, Format("%d", {std::int64_t{GetCount()}}));
    Result->SetText(1, 1, Format("%4.1f %%", {FRegelungsgradProzent}, ASettings));
    Result->SetText(2, 1, FormatDefined("%4.1f", FKonzentrationsparameter, ASettings));
    Result->SetText(3, 1, FormatDefined("%5.1f °", FVertrauenskegel, ASettings));
    Result->SetText(4, 1, Format("%2.0f %%", {FKonfidenz}, ASettings));
    Result->SetText(5, 1, FormatDefined("%5.1f °", FSphaerischerOeffnungsgrad, ASettings));
    Result->SetText(6, 1, Format("%3.0f/%2.0f", {FSchwerpunktLinear.Alpha(), FSchwerpunktLinear.Phi()}, ASettings));

    if (!GetEigenwerteValid())
        return Result;
    for (int I = 1; I <= 3; ++I)
    {
        const TLinear L = GetEigenLinear(I);
        // The eigenvalue stands also where its eigenvector has no direction of its own.
        Result->SetText(6 + I, 1,
                        GetEigenLinearDefined(I)
                            ? Format("%4.3f   %3.0f/%2.0f", {GetEigenwert(I), L.Alpha(), L.Phi()}, ASettings)
                            : Format("%4.3f   ", {GetEigenwert(I)}, ASettings) + CNotDefinedText);
    }
    Result->SetText(10, 1, Format("%2.0f %%", {FZylindrizitaet}, ASettings));
    switch (FVerteilungsArt)
    {
    case vaCluster:
        Result->SetText(11, 1, Tr("Richtungsstatistik", "Cluster"));
        break;
    case vaGuertel:
        Result->SetText(11, 1, Tr("Richtungsstatistik", "Gürtel"));
        break;
    default:
        throw Exception(Format("Unerwartete Verteilung (%d) in "
                               "TRichtungsStatistik.CreateDataImportContainer",
                               {std::int64_t{FVerteilungsArt}}));
    }
    Result->SetText(12, 1, Format("%3.0f °", {FZirkulaererOeffnungsgrad}, ASettings));
    return Result;
}

void TRichtungsStatistik::SwapResults(TRichtungsStatistik& ASource)
{
    std::swap(FDataType, ASource.FDataType);
    std::swap(FDataValid, ASource.FDataValid);
    std::swap(FKonfidenz, ASource.FKonfidenz);
    std::swap(FKonzentrationsparameter, ASource.FKonzentrationsparameter);
    std::swap(FList, ASource.FList);
    std::swap(FRegelungsgradProzent, ASource.FRegelungsgradProzent);
    std::swap(FSchwerpunktLinear, ASource.FSchwerpunktLinear);
    std::swap(FSphaerischerOeffnungsgrad, ASource.FSphaerischerOeffnungsgrad);
    std::swap(FCenterOfGravityIsStable, ASource.FCenterOfGravityIsStable);
    std::swap(FVektoren, ASource.FVektoren);
    std::swap(FSummenVektor, ASource.FSummenVektor);
    std::swap(FSummenEinheitsVektor, ASource.FSummenEinheitsVektor);
    std::swap(FVerteilungsArt, ASource.FVerteilungsArt);
    std::swap(FVertrauenskegel, ASource.FVertrauenskegel);
    std::swap(FOrientierungsTensor, ASource.FOrientierungsTensor);
    std::swap(FZirkulaererOeffnungsgrad, ASource.FZirkulaererOeffnungsgrad);
    std::swap(FZylindrizitaet, ASource.FZylindrizitaet);
}
