#pragma once

// The stress state of the fault-slip analysis and the theoretical slip lines it predicts: for a
// fixed set of planes covering the net evenly, the direction of greatest resolved shear stress
// for the principal stresses sigma 1 and sigma 3 and the shape factor R.

#include "Broadcaster.h"
#include "Harnisch.h"
#include "Linear.h"
#include "Object.h"
#include "RotationsMatrix.h"

#include <array>
#include <cstdint>

inline constexpr int CSliplineCount = 316;

// The directions of the greatest (sigma 1) and least (sigma 3) principal stress.
class TNormalSpannungen : public TObject
{
public:
    // Sigma 1 000/00, sigma 3 090/00.
    TNormalSpannungen() = default;
    TNormalSpannungen(const TNormalSpannungen&) = delete;
    TNormalSpannungen& operator=(const TNormalSpannungen&) = delete;

    const char* ClassName() const override { return "TNormalSpannungen"; }

    TLinear Sigma1() const { return FSigma1; }
    TLinear Sigma3() const { return FSigma3; }
    // A value equal to the stored one (within 0.0005 degrees) changes nothing; otherwise stored
    // and signalled with this object as payload.
    void SetSigma1(const TLinear& AValue);
    void SetSigma3(const TLinear& AValue);
    // The direction normal to sigma 1 and sigma 3, lower hemisphere, whole degrees; parallel
    // axes give 000/00. Nothing checks that sigma 1 and sigma 3 are perpendicular.
    TLinear GetSigma2() const;

    TBroadcaster& StressesHaveChanged() { return FStressesHaveChanged; }

private:
    TLinear FSigma1 = TLinear::Create(0, 0);
    TLinear FSigma3 = TLinear::Create(90, 0);
    TBroadcaster FStressesHaveChanged;
};

using THarnischArray = std::array<THarnisch, CSliplineCount>;

// The table plane of an index 0..315, as dip direction and dip; another index raises ERangeError.
TLinear SliplinePlane(int AIndex);

// Slip lines of the stress state on the table planes, recomputed on request after a change.
class TSliplinesManager : public TObject
{
public:
    // The stress state is lent and must outlive the manager.
    explicit TSliplinesManager(TNormalSpannungen& ANormalSpannungen);
    ~TSliplinesManager() override;
    TSliplinesManager(const TSliplinesManager&) = delete;
    TSliplinesManager& operator=(const TSliplinesManager&) = delete;

    const char* ClassName() const override { return "TSliplinesManager"; }

    bool Dirty() const { return FDirty; }
    // R = (sigma 2 - sigma 3) / (sigma 1 - sigma 3), valid within 0..1.
    double ShapeFactor() const { return FShapeFactor; }
    // A differing value is stored (unchecked: the slip lines refuse it when requested), marks
    // the slip lines dirty and is signalled with the manager as payload.
    void SetShapeFactor(double AValue);
    TBroadcaster& ShapeFactorHasChanged() { return FShapeFactorHasChanged; }

    // The slip lines, computed first when dirty. Each result holds the pole of its table plane
    // in Plane, the slip line in Linear (both turned into the stress frame, whole degrees) and the
    // sense hrUnknown. A shape factor outside 0..1 raises Exception, every time it is asked.
    const THarnischArray& GetSlipLine();
    void CalculateSliplines();

    // One result of a pole in the model frame (x sigma 3, y sigma 2, z sigma 1) with the frame
    // rotations of the last computation.
    THarnisch CalculateSlipLineHarnisch(const TLinear& AInputPlane, double AFaktor) const;
    // The angle of the slip line from the strike in the pole's plane, whole degrees in [0, pi).
    static double ThetaNachBottscherFormelInRad(const TLinear& AInputPlane, double AFaktor);

private:
    TRotationsMatrix FDrehtensorFuerZweiteDrehung;
    TRotationsMatrix FDrehtensorFuerDritterDrehung;
    TNormalSpannungen& FNormalSpannungen;
    TBroadcastHandle FStressHandle = 0;
    bool FDirty = true;
    double FShapeFactor = 0.0;
    TBroadcaster FShapeFactorHasChanged;
    THarnischArray FSlipLine{};
};
