#pragma once

// Statistics of one set of directions (lines, or plane poles): resultant,
// degree of preferred orientation, Fisher's concentration, apertures, cone of
// confidence, mean direction, the orientation tensor with cylindricity and the
// kind of distribution. Recomputed at once whenever data or confidence change,
// then one change signal.

#include "Broadcaster.h"
#include "DataImportContainer.h"
#include "Linear.h"
#include "Object.h"
#include "OrientierungsTensor.h"
#include "Vector.h"

#include <memory>
#include <optional>
#include <vector>

enum TVerteilungsArt : int
{
    vaCluster = 0,
    vaGuertel = 1
};

class TRichtungsStatistik : public TObject
{
public:
    TRichtungsStatistik() = default;
    TRichtungsStatistik(const TRichtungsStatistik&) = delete;
    TRichtungsStatistik& operator=(const TRichtungsStatistik&) = delete;

    const char* ClassName() const override { return "TRichtungsStatistik"; }

    // Replaces the data by a sorted copy of AList (lines, or poles for plane
    // data), computes and signals once. ADataType decides only how the mean is
    // reported.
    void LoadLineare(const std::vector<TLinear>& AList, TDataType ADataType);
    // LoadLineare without the signal: touches nothing but this object, so it may run on another
    // thread beside readers of AList; the caller signals afterwards on its own thread.
    void LoadLineareWithoutSignal(const std::vector<TLinear>& AList, TDataType ADataType);
    // Confidence of the cone in percent, 0 < AValue < 100 (else ERangeError). An
    // equal value does nothing; another recomputes the cone and signals.
    void SetKonfidenz(double AValue);
    // Confidence back to 95 and one signal; the results stay until the next load.
    void Reset();
    void SignalChange();
    // Takes the data and every result ASource holds, its confidence included, as they are: no
    // recomputation, no signal. ASource is left with this object's former data and results.
    void SwapResults(TRichtungsStatistik& ASource);

    int GetCount() const { return static_cast<int>(FList.size()); }
    // Index 1..3, ascending by eigenvalue; outside raises ERangeError.
    double GetEigenwert(int AIndex) const;
    TLinear GetEigenLinear(int AIndex) const;
    // Whether eigenvector AIndex has a direction the data fix: its eigenvalue differs from the others.
    bool GetEigenLinearDefined(int AIndex) const;
    bool GetEigenwerteValid() const { return FOrientierungsTensor.GetEigenwerteValid(); }

    // The 13 x 2 table of captions and values; the caller owns it. The values are text for the
    // user: a window passes the number format of the user's locale.
    std::unique_ptr<TDataImportContainer>
    CreateDataImportContainer(const TFormatSettings& ASettings = DefaultFormatSettings()) const;

    TBroadcaster& OnChangeBroadcast() { return FOnChangeBroadcast; }
    TDataType DataType() const { return FDataType; }
    bool DataValid() const { return FDataValid; }
    double Konfidenz() const { return FKonfidenz; }
    // Fisher's k; none where the data have no scatter (R = n): one datum leaves it undefined, and
    // identical data make it infinite.
    std::optional<double> Konzentrationsparameter() const { return FKonzentrationsparameter; }
    const std::vector<TLinear>& List() const { return FList; }
    double RegelungsgradProzent() const { return FRegelungsgradProzent; }
    TLinear SchwerpunktLinear() const { return FSchwerpunktLinear; }
    // Degrees; none below k = 4, where its formula does not hold; 0 for data without scatter.
    std::optional<double> SphaerischerOeffnungsgrad() const { return FSphaerischerOeffnungsgrad; }
    bool CenterOfGravityIsStable() const { return FCenterOfGravityIsStable; }
    TVerteilungsArt VerteilungsArt() const { return FVerteilungsArt; }
    // Degrees; none for a single datum or where the formula gives no angle (its arccos argument
    // below -1, widely spread small sets).
    std::optional<double> Vertrauenskegel() const { return FVertrauenskegel; }
    double ZirkulaererOeffnungsgrad() const { return FZirkulaererOeffnungsgrad; }
    double Zylindrizitaet() const { return FZylindrizitaet; }

private:
    void CalculateStatistik();
    // Whether the resultant is as long as the count: one datum, or identical or opposite ones.
    bool WithoutScatter() const;
    void CalculateEigenStatistik();
    // Fisher's cone from the data's count and resultant, at the confidence set.
    void CalculateVertrauenskegel();

    TDataType FDataType = dtLinear;
    bool FDataValid = false;
    double FKonfidenz = 95;
    std::optional<double> FKonzentrationsparameter;
    std::vector<TLinear> FList;
    TBroadcaster FOnChangeBroadcast;
    double FRegelungsgradProzent = 0;
    TLinear FSchwerpunktLinear{};
    std::optional<double> FSphaerischerOeffnungsgrad;
    bool FCenterOfGravityIsStable = true;
    TVector3Array FVektoren;
    TVector3 FSummenVektor{};
    TVector3 FSummenEinheitsVektor{};
    TVerteilungsArt FVerteilungsArt = vaCluster;
    std::optional<double> FVertrauenskegel;
    TOrientierungsTensor FOrientierungsTensor;
    double FZirkulaererOeffnungsgrad = 0;
    double FZylindrizitaet = 0;
};
