#pragma once

// A strain ellipsoid, given either by its three axis lengths or by its three principal
// elongations, with the Lode parameter and the natural octahedral shear strain that the Flinn
// and Nadai diagrams plot. Axis lengths are diameters measured against a sphere of diameter 100,
// so an elongation e belongs to the axis length 100 (1 + e).
//
// A record is filled in one input mode: either through the three axis setters (the elongations
// are then derived from the axes against the sphere of equal volume) or through the three
// elongation setters (the elongations are kept as given). Derived values are computed lazily.

struct TEllipsoid
{
    // A fresh ellipsoid is the reference sphere: every axis 100, every elongation 0. Setting an
    // elongation to the value it already has must leave the matching axis right, so the fresh
    // axes have to agree with the fresh elongations.
    TEllipsoid() = default;

    double LangeAchse() const { return FLangeAchse; }
    double MittlereAchse() const { return FMittlereAchse; }
    double KurzeAchse() const { return FKurzeAchse; }
    void SetLangeAchse(double AValue);
    void SetMittlereAchse(double AValue);
    void SetKurzeAchse(double AValue);

    double GetElongation1() const;
    double GetElongation2() const;
    double GetElongation3() const;
    void SetElongation1(double AValue);
    void SetElongation2(double AValue);
    void SetElongation3(double AValue);

    double GetLode() const;
    double GetEpsilonS() const;

private:
    void SetAxis(double& AAxis, double AValue);
    void SetElongation(double& AElongation, double& AAxis, double AValue);
    void CalculateElongationen() const;
    void CalculateLodeAndEpsilonS() const;

    // The derived values are caches behind dirty flags, so reading them does not change the
    // ellipsoid as seen from outside.
    mutable double FElongation1 = 0.0;
    mutable double FElongation2 = 0.0;
    mutable double FElongation3 = 0.0;
    double FKurzeAchse = 100.0;
    double FLangeAchse = 100.0;
    mutable bool FLodeEpsilonSDirty = true;
    double FMittlereAchse = 100.0;
    mutable double FLode = 0.0;
    mutable double FEpsilonS = 0.0;
    mutable bool FElongationDirty = false;
};
