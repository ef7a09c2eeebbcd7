// Every setting the windows offer, on every kind of document: after the change the document
// counts as unsaved exactly when its file would differ. A setting that reaches the file without
// the mark is lost when the window closes without asking; a mark without a difference asks for
// nothing.

#include "Mathematik/CountingGrid.h"
#include "Mathematik/Fry.h"
#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Model/Base/RenderItemList.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/RenderItemsStatistik.h"
#include "Model/Calculator/PlotInfoCalculations.h"
#include "Model/Calculator/PlotInfoLinCalc.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"
#include "Model/Richtungsrose/RenderItemsRichtungsrose.h"
#include "Model/Richtungsrose/RenderItemsRichtungsroseV1.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// One setting of one kind of object: AApply changes it on an object of that kind to another
// value and says whether the object was of that kind.
struct TSetting
{
    // Appears in failure messages and is compared as a whole with the entries of
    // TDocumentKind::NotInFile. Names need not be unique: "Filled" stands for three classes and
    // "Color" for two, so an exception listed for a document covers each setting of that name on
    // its objects.
    std::string Name;
    // Returning false means the object was left untouched, and the test then skips the comparison
    // for this pair. Returning true means the setter was called.
    std::function<bool(TObject&)> Apply;
};

// The setting read by AGet and written by ASet (member pointers or callables) on objects of class
// T: set to AOne, or to AOther where it is AOne already.
template <class T, class TValue, class TGet, class TSet>
TSetting Setting(std::string AName, TGet AGet, TSet ASet, TValue AOne, TValue AOther)
{
    // The lambda outlives this call inside the returned TSetting, so it copies the getter, the
    // setter and both values. Capturing by reference would leave it reading dead parameters.
    return {std::move(AName), [=](TObject& AObject)
            {
                // The cast also succeeds for classes derived from T. One entry written for a base
                // such as TRIBase therefore reaches each layer built on it, and one object can
                // take settings from several entries.
                auto* object = dynamic_cast<T*>(&AObject);
                // A mismatch is the normal case, not an error, since the test offers every setting
                // to every object.
                if (object == nullptr)
                    return false;
                // std::invoke calls a member pointer and a lambda taking the object in the same
                // way, which lets the table mix both. The comparison is exact, for floating-point
                // values too: if a getter gave back something slightly different from what was
                // set, isOne would stay false and AOne would be written again.
                const bool isOne = std::invoke(AGet, *object) == AOne;
                // As long as AOne and AOther differ, the setter is asked for a value other than
                // the present one. With 10 and 15, an object at 5 goes to 10 and on the next call
                // to 15; one that starts at 10 goes to 15 and then back to 10. An entry with two
                // equal values could end up changing nothing.
                std::invoke(ASet, *object, isOne ? AOther : AOne);
                // This reports the call, not its success. Whether the setter accepted the value
                // shows later in the saved bytes and the mark.
                return true;
            }};
}

// T has to be written out at each use, because only the getter and setter types can be deduced.
// The class searched for may also differ from the one that declares the member: the "Name" entry
// for TRDListWithDataNode, made with Setting, uses members of TBaseNode.
template <class T, class TGet, class TSet> TSetting Switch(std::string AName, TGet AGet, TSet ASet)
{
    // With just two possible values, choosing AOther where AOne is set amounts to a flip: true
    // becomes false and false becomes true.
    return Setting<T>(std::move(AName), AGet, ASet, true, false);
}

// Like Switch, but for colours, so that the entries need not repeat a pair of test values.
template <class T, class TGet, class TSet> TSetting Colour(std::string AName, TGet AGet, TSet ASet)
{
    // Any colour other than 0x123456 first becomes 0x123456, and the next call turns that into
    // 0x654321. The two must stay different, or the second change would be none.
    return Setting<T>(std::move(AName), AGet, ASet, TGraphicsColor{0x123456}, TGraphicsColor{0x654321});
}

// ASetting, but not on objects of class T, whose windows do not offer it (the colour of a contour
// layer: its levels have their own).
template <class T> TSetting Except(TSetting ASetting)
{
    // The class test comes first and short-circuits, so the wrapped setter is not called on a T or
    // on a class derived from it. The result is then false, as for an object of a foreign class,
    // and the test skips it. The wrapped function is copied into the lambda because ASetting ends
    // with this call.
    return {ASetting.Name, [apply = ASetting.Apply](TObject& AObject)
            { return dynamic_cast<T*>(&AObject) == nullptr && apply(AObject); }};
}

// Every setting that a window's panels, grids, menus and tree views let the user change, for
// every kind of object that a document hands to them. Switching the input mode of the Flinn/Nadai
// document or the mode of the rose document is left out: both start an empty document without a
// file, clean like a new one.
std::vector<TSetting> Settings()
{
    using TPT = TRIHarnischPandTAxis;
    using TRf = TPlotInfoRfPhi;
    // Entries are applied to an object in this order, each on the state that the earlier ones
    // left. An entry is exercised only if some Make in CDocumentKinds hands over an object of its
    // class, so a setting on a new class needs an object there too. The entries that read or write
    // index 0 (Rf/phi rows, groups and Ri lines, Panozzo and Fry items) rely on Make having added
    // at least one such element.
    return {
        // Layers of every net and diagram, a contour level's included.
        Switch<TRIBase>("Active", &TRIBase::GetActive, &TRIBase::SetActive),
        Except<TRIIsolinienBase>(Colour<TRIBase>("Color", &TRIBase::GetColor, &TRIBase::SetColor)),
        Switch<TRIIsoLinie>("Filled", &TRIIsoLinie::GetFilled, &TRIIsoLinie::SetFilled),
        Setting<TRINetz>("AngleDistance", &TRINetz::AngleDistance, &TRINetz::SetAngleDistance, 10, 15),
        Setting<TRICenter>("Width", &TRICenter::Width, &TRICenter::SetWidth, 4, 6),
        Setting<TRILineareBase>("Symbol", &TRILineareBase::Symbol, &TRILineareBase::SetSymbol, syCircle, sySquare),
        Setting<TRILineareBase>("SymbolSize", &TRILineareBase::SymbolSize, &TRILineareBase::SetSymbolSize, ssLarge,
                                ssSmall),
        Setting<TRIGrosskreis>("Width", &TRIGrosskreis::Width, &TRIGrosskreis::SetWidth, 2, 3),
        Colour<TRIRichtungsStatistikSpot>("TextColor", &TRIRichtungsStatistikSpot::TextColor,
                                          &TRIRichtungsStatistikSpot::SetTextColor),
        Switch<TRIRichtungsRose>("Filled", &TRIRichtungsRose::Filled, &TRIRichtungsRose::SetFilled),
        Colour<TRIRichtungsroseSkalierung>("TextColor", &TRIRichtungsroseSkalierung::TextColor,
                                           &TRIRichtungsroseSkalierung::SetTextColor),
        Switch<TRIRichtungsRoseV1>("Filled", &TRIRichtungsRoseV1::Filled, &TRIRichtungsRoseV1::SetFilled),
        Colour<TRIRichtungsroseSkalierungV1>("TextColor", &TRIRichtungsroseSkalierungV1::TextColor,
                                             &TRIRichtungsroseSkalierungV1::SetTextColor),
        Colour<TRIHarnischVersatz>("ColorNormal", &TRIHarnischVersatz::ColorNormal,
                                   &TRIHarnischVersatz::SetColorNormal),
        Colour<TRIHarnischVersatz>("ColorReverse", &TRIHarnischVersatz::ColorReverse,
                                   &TRIHarnischVersatz::SetColorReverse),
        Colour<TRIHarnischVersatz>("ColorDextral", &TRIHarnischVersatz::ColorDextral,
                                   &TRIHarnischVersatz::SetColorDextral),
        Colour<TRIHarnischVersatz>("ColorSinistral", &TRIHarnischVersatz::ColorSinistral,
                                   &TRIHarnischVersatz::SetColorSinistral),
        Colour<TRIHarnischHoeppener>("ColorReverse", &TRIHarnischHoeppener::ColorReverse,
                                     &TRIHarnischHoeppener::SetColorReverse),
        Colour<TRIHarnischHoeppener>("ColorUnbekannt", &TRIHarnischHoeppener::ColorUnbekannt,
                                     &TRIHarnischHoeppener::SetColorUnbekannt),
        Setting<TPT>("SymbolP", &TPT::SymbolP, &TPT::SetSymbolP, syCircle, sySquare),
        Setting<TPT>("SizeP", &TPT::SizeP, &TPT::SetSizeP, ssLarge, ssSmall),
        Switch<TPT>("DrawP", &TPT::DrawP, &TPT::SetDrawP),
        Colour<TPT>("ColorT", &TPT::ColorT, &TPT::SetColorT),
        Setting<TPT>("SymbolT", &TPT::SymbolT, &TPT::SetSymbolT, syCircle, sySquare),
        Setting<TPT>("SizeT", &TPT::SizeT, &TPT::SetSizeT, ssLarge, ssSmall),
        Switch<TPT>("DrawT", &TPT::DrawT, &TPT::SetDrawT),
        Colour<TRIHarnischStressAxis>("ColorSigma2", &TRIHarnischStressAxis::ColorSigma2,
                                      &TRIHarnischStressAxis::SetColorSigma2),
        Colour<TRIHarnischStressAxis>("ColorSigma3", &TRIHarnischStressAxis::ColorSigma3,
                                      &TRIHarnischStressAxis::SetColorSigma3),
        Switch<TRIHarnischStressAxis>("DrawSigma1", &TRIHarnischStressAxis::DrawSigma1,
                                      &TRIHarnischStressAxis::SetDrawSigma1),
        Switch<TRIHarnischStressAxis>("DrawSigma2", &TRIHarnischStressAxis::DrawSigma2,
                                      &TRIHarnischStressAxis::SetDrawSigma2),
        Switch<TRIHarnischStressAxis>("DrawSigma3", &TRIHarnischStressAxis::DrawSigma3,
                                      &TRIHarnischStressAxis::SetDrawSigma3),
        Colour<TRIHarnischStressPlanes>("ColorSigma12", &TRIHarnischStressPlanes::ColorSigma12,
                                        &TRIHarnischStressPlanes::SetColorSigma12),
        Colour<TRIHarnischStressPlanes>("ColorSigma13", &TRIHarnischStressPlanes::ColorSigma13,
                                        &TRIHarnischStressPlanes::SetColorSigma13),
        Switch<TRIHarnischStressPlanes>("DrawSigma1_2", &TRIHarnischStressPlanes::DrawSigma1_2,
                                        &TRIHarnischStressPlanes::SetDrawSigma1_2),
        Switch<TRIHarnischStressPlanes>("DrawSigma1_3", &TRIHarnischStressPlanes::DrawSigma1_3,
                                        &TRIHarnischStressPlanes::SetDrawSigma1_3),
        Switch<TRIHarnischStressPlanes>("DrawSigma2_3", &TRIHarnischStressPlanes::DrawSigma2_3,
                                        &TRIHarnischStressPlanes::SetDrawSigma2_3),
        Setting<TRIHDPercentages>("ScaleFactor", &TRIHDPercentages::ScaleFactor, &TRIHDPercentages::SetScaleFactor, 5,
                                  8),

        // Contour levels as the contour panels set them, and what the nets are drawn with.
        Colour<TIsolinie>("Level colour", &TIsolinie::Color, &TIsolinie::SetColor),
        Switch<TIsolinie>("Level shown", &TIsolinie::Show, &TIsolinie::SetShow),
        Switch<TIsolinie>("Level filled", &TIsolinie::Filled, &TIsolinie::SetFilled),
        Setting<TIsolinienManager>("Contour mode", &TIsolinienManager::Mode, &TIsolinienManager::SetMode, imManual,
                                   imAutomatic),
        Setting<TProjector>("Projection", &TProjector::ProjectionType, &TProjector::SetProjectionType, ptStereographic,
                            ptLambert),
        Setting<TProjector>("Sphere", &TProjector::SphereType, &TProjector::SetSphereType, stUpper, stLower),
        Setting<TCountingGridRichtungsDaten>("Cap mode", &TCountingGridRichtungsDaten::KalottenMode,
                                             &TCountingGridRichtungsDaten::SetKalottenMode, kmManual, kmAutomatic),
        Setting<TCountingGridRichtungsDaten>("Cap size", &TCountingGridRichtungsDaten::KalottenGroesseInProzent,
                                             &TCountingGridRichtungsDaten::SetKalottenGroesseInProzent, 2.0, 3.0),
        Setting<TRichtungsStatistik>("Confidence", &TRichtungsStatistik::Konfidenz, &TRichtungsStatistik::SetKonfidenz,
                                     95.0, 99.0),

        // Nodes of the data trees.
        Switch<TRDBaseNode>("Checked", &TRDBaseNode::GetChecked, &TRDBaseNode::SetChecked),
        Setting<TRDListWithDataNode>("Name", &TBaseNode::Name, &TBaseNode::SetName, std::string("Eins"),
                                     std::string("Zwei")),
        Setting<TEVBaseNode>("Name", &TBaseNode::Name, &TBaseNode::SetName, std::string("Eins"), std::string("Zwei")),
        Switch<TRenderConfigNodeBase>("Show", &TRenderConfigNodeBase::Show, &TRenderConfigNodeBase::SetShow),
        Colour<TRCEigenValueBase>("Color", &TRCEigenValueBase::Color, &TRCEigenValueBase::SetColor),
        Setting<TRCEigenValueBase>("Symbol", &TRCEigenValueBase::Symbol, &TRCEigenValueBase::SetSymbol, syCircle,
                                   sySquare),
        Setting<TRCEigenValueBase>("SymbolSize", &TRCEigenValueBase::SymbolSize, &TRCEigenValueBase::SetSymbolSize,
                                   ssLarge, ssSmall),
        Switch<TEVBaseNode>("UseInCalculations", &TEVBaseNode::UseInCalculations, &TEVBaseNode::SetUseInCalculations),

        // Orientation data and eigenvalues.
        Setting<TPlotInfoRichtungsdatenv3>("SelectedDataType", &TPlotInfoRichtungsdatenv3::SelectedDataType,
                                           &TPlotInfoRichtungsdatenv3::SetSelectedDataType, dtPlane, dtLinear),
        Switch<TPlotInfoEigenwerte>("AutomaticAutoFit", &TPlotInfoEigenwerte::AutomaticAutoFit,
                                    &TPlotInfoEigenwerte::SetAutomaticAutoFit),
        Switch<TPlotInfoEigenwerte>("ShowNumbers", &TPlotInfoEigenwerte::ShowNumbers,
                                    &TPlotInfoEigenwerte::SetShowNumbers),

        // Fault slip.
        Setting<TPlotInfoHarnischDaten>("Friction", &TPlotInfoHarnischDaten::GetReibung,
                                        &TPlotInfoHarnischDaten::SetReibung, 30, 45),
        Setting<TPlotInfoHarnischDaten>("Certainties", &TPlotInfoHarnischDaten::SelectionOfCertainty,
                                        &TPlotInfoHarnischDaten::SetSelectionOfCertainty, CAllHarnischCertainties,
                                        HarnischCertaintyBit(hicFour)),
        Setting<TNormalSpannungen>("Sigma1", &TNormalSpannungen::Sigma1, &TNormalSpannungen::SetSigma1,
                                   TLinear::Create(10, 80), TLinear::Create(20, 70)),
        Setting<TNormalSpannungen>("Sigma3", &TNormalSpannungen::Sigma3, &TNormalSpannungen::SetSigma3,
                                   TLinear::Create(100, 10), TLinear::Create(110, 20)),
        Setting<TSliplinesManager>("ShapeFactor", &TSliplinesManager::ShapeFactor, &TSliplinesManager::SetShapeFactor,
                                   0.5, 0.25),

        // Roses: the classing of either model and the bearing of the map.
        Setting<TRichtungsrose2>("ClassSize", &TRichtungsrose2::ClassSize, &TRichtungsrose2::SetClassSize, 30, 20),
        Setting<TRichtungsrose2>("DataKind", &TRichtungsrose2::DataKind, &TRichtungsrose2::SetDataKind, adkUnipolar,
                                 adkBipolar),
        Setting<TRichtungsrose2>("Inkrement", &TRichtungsrose2::Inkrement, &TRichtungsrose2::SetInkrement, 2, 5),
        Setting<TRichtungsrose2>("Offset", &TRichtungsrose2::Offset, &TRichtungsrose2::SetOffset, 7, 3),
        Setting<TRichtungsrose2>("Proportionality", &TRichtungsrose2::Proportionality,
                                 &TRichtungsrose2::SetProportionality, pArea, pRadius),
        Setting<TRichtungsrose2>("RoseKind", &TRichtungsrose2::RoseKind, &TRichtungsrose2::SetRoseKind, rkFloating,
                                 rkCenter),
        Setting<TPlotInfoRichtungsRose2>("NorthBearing", &TPlotInfoRichtungsRose2::NorthBearing,
                                         &TPlotInfoRichtungsRose2::SetNorthBearing, 15, 30),
        Setting<TRichtungsrose>("ClassSize", &TRichtungsrose::ClassSize, &TRichtungsrose::SetClassSize, 30, 20),
        Setting<TRichtungsrose>("DataKind", &TRichtungsrose::DataKind, &TRichtungsrose::SetDataKind, rrdUnipolar,
                                rrdBipolar),
        Setting<TRichtungsrose>("Inkrement", &TRichtungsrose::Inkrement, &TRichtungsrose::SetInkrement, 2, 5),
        Setting<TRichtungsrose>("Offset", &TRichtungsrose::Offset, &TRichtungsrose::SetOffset, 7.0, 3.0),
        Setting<TRichtungsrose>("Kind", &TRichtungsrose::Kind, &TRichtungsrose::SetKind, rrkFloating, rrkCenter),

        // Rf/phi: rows, groups, Ri lines, Rs and theta, and the diagram.
        Switch<TRf>(
            "Show", [](TRf& A) { return A.GetShow(0); }, [](TRf& A, bool V) { A.SetShow(0, V); }),
        Setting<TRf>(
            "Gruppe", [](TRf& A) { return A.GetGruppe(0); }, [](TRf& A, const std::string& V) { A.SetGruppe(0, V); },
            std::string("A"), std::string("B")),
        Setting<TRf>("BaseAngle", &TRf::BaseAngleRad, &TRf::SetBaseAngleRad, 0.5, 0.25),
        Colour<TRf>(
            "GruppenColor", [](TRf& A) { return A.GetGruppenColor(0); },
            [](TRf& A, TGraphicsColor V) { A.SetGruppenColor(0, V); }),
        Setting<TRf>(
            "GruppenSymbol", [](TRf& A) { return A.GetGruppenSymbol(0); },
            [](TRf& A, TSymbol V) { A.SetGruppenSymbol(0, V); }, syCircle, sySquare),
        Setting<TRf>(
            "GruppenSymbolSize", [](TRf& A) { return A.GetGruppenSymbolSize(0); },
            [](TRf& A, TSymbolSize V) { A.SetGruppenSymbolSize(0, V); }, ssLarge, ssSmall),
        Colour<TRf>(
            "RiLinesColor", [](TRf& A) { return A.GetRiLinesColor(0); },
            [](TRf& A, TGraphicsColor V) { A.SetRiLinesColor(0, V); }),
        Switch<TRf>(
            "RiLinesShow", [](TRf& A) { return A.GetRiLinesShow(0); }, [](TRf& A, bool V) { A.SetRiLinesShow(0, V); }),
        Setting<TRf>(
            "RiLinesValue", [](TRf& A) { return A.GetRiLinesValue(0); },
            [](TRf& A, const std::string& V) { A.SetRiLinesValue(0, V); }, std::string("1.7"), std::string("1.9")),
        Setting<TRf>("Rs", &TRf::Rs, &TRf::SetRs, std::string("2.5"), std::string("3")),
        Setting<TRf>("Theta", &TRf::Theta, &TRf::SetTheta, 20, 40),
        Setting<TRf>("Scale", &TRf::Scale, &TRf::SetScale, smLinear, smLogarithmic),
        Switch<TRf>("ShowCounts", &TRf::ShowCounts, &TRf::SetShowCounts),
        Switch<TRf>("ShowHamonischesMittel", &TRf::ShowHamonischesMittel, &TRf::SetShowHamonischesMittel),
        Switch<TRf>("ShowVektorMittel", &TRf::ShowVektorMittel, &TRf::SetShowVektorMittel),
        Colour<TRf>("ColorHarmonischesMittel", &TRf::ColorHarmonischesMittel, &TRf::SetColorHarmonischesMittel),
        Colour<TRf>("ColorVektorMittel", &TRf::ColorVektorMittel, &TRf::SetColorVektorMittel),
        Switch<TRf>("ShowEstimationLine", &TRf::ShowEstimationLine, &TRf::SetShowEstimationLine),
        Setting<TRf>("SelectedEstimation", &TRf::SelectedEstimation, &TRf::SetSelectedEstimation, ecRsGreaterThanRiMax,
                     ecRsSmallerThanRiMax),
        Colour<TRf>("ColorEstimationLine", &TRf::ColorEstimationLine, &TRf::SetColorEstimationLine),

        // Flinn/Nadai.
        Colour<TPlotInfoFlinnHsue>("FlinnColor", &TPlotInfoFlinnHsue::FlinnColor, &TPlotInfoFlinnHsue::SetFlinnColor),
        Setting<TPlotInfoFlinnHsue>("FlinnSymbol", &TPlotInfoFlinnHsue::FlinnSymbol,
                                    &TPlotInfoFlinnHsue::SetFlinnSymbol, syCircle, sySquare),
        Setting<TPlotInfoFlinnHsue>("FlinnSymbolSize", &TPlotInfoFlinnHsue::FlinnSymbolSize,
                                    &TPlotInfoFlinnHsue::SetFlinnSymbolSize, ssLarge, ssSmall),
        Setting<TPlotInfoFlinnHsue>("FlinnScaling", &TPlotInfoFlinnHsue::FlinnScaling,
                                    &TPlotInfoFlinnHsue::SetFlinnScaling, fsLogarithmic, fsLinear),
        Colour<TPlotInfoFlinnHsue>("NadaiColor", &TPlotInfoFlinnHsue::NadaiColor, &TPlotInfoFlinnHsue::SetNadaiColor),
        Setting<TPlotInfoFlinnHsue>("NadaiSymbol", &TPlotInfoFlinnHsue::NadaiSymbol,
                                    &TPlotInfoFlinnHsue::SetNadaiSymbol, syCircle, sySquare),
        Setting<TPlotInfoFlinnHsue>("NadaiSymbolSize", &TPlotInfoFlinnHsue::NadaiSymbolSize,
                                    &TPlotInfoFlinnHsue::SetNadaiSymbolSize, ssLarge, ssSmall),

        // Panozzo and Fry.
        Switch<TPlotInfoPanozzo>(
            "Active", [](TPlotInfoPanozzo& A) { return A.GetActive(0); },
            [](TPlotInfoPanozzo& A, bool V) { A.SetActive(0, V); }),
        Setting<TPlotInfoPanozzo>(
            "BaseAngle", &TPlotInfoPanozzo::BaseAngleInDeg,
            [](TPlotInfoPanozzo& A, std::int32_t V) { A.SetBaseAngleInDeg(V); }, 20, 40),
        Switch<TPlotInfoFry>(
            "Active", [](TPlotInfoFry& A) { return A.GetActive(0); },
            [](TPlotInfoFry& A, bool V) { A.SetActive(0, V); }),
        Colour<TPlotInfoFry>("CalcEllipseColor", &TPlotInfoFry::CalcEllipseColor, &TPlotInfoFry::SetCalcEllipseColor),
        Switch<TPlotInfoFry>("CalcEllipseShow", &TPlotInfoFry::CalcEllipseShow, &TPlotInfoFry::SetCalcEllipseShow),
        Colour<TPlotInfoFry>("UserEllipseColor", &TPlotInfoFry::UserEllipseColor, &TPlotInfoFry::SetUserEllipseColor),
        Switch<TPlotInfoFry>("UserEllipseShow", &TPlotInfoFry::UserEllipseShow, &TPlotInfoFry::SetUserEllipseShow),
        Setting<TPlotInfoFry>(
            "BaseAngle", &TPlotInfoFry::BaseAngleInDeg, [](TPlotInfoFry& A, std::int32_t V) { A.SetBaseAngleInDeg(V); },
            20, 40),
        Colour<TPlotInfoFry>("BaseLineColor", &TPlotInfoFry::BaseLineColor, &TPlotInfoFry::SetBaseLineColor),
        Switch<TPlotInfoFry>("BaseLineShow", &TPlotInfoFry::BaseLineShow, &TPlotInfoFry::SetBaseLineShow),
        Setting<TPlotInfoFry>("DataMode", &TPlotInfoFry::DataMode, &TPlotInfoFry::SetDataMode, fdmWithRadius,
                              fdmCenterOnly),
        Setting<TPlotInfoFry>("Mode", &TPlotInfoFry::Mode, &TPlotInfoFry::SetMode, fmNormalized, fmStandard),

        // The calculators.
        Setting<TPlotInfoCalculations>("Angle", &TPlotInfoCalculations::Angle, &TPlotInfoCalculations::SetAngle, 30.0,
                                       45.0),
        Setting<TPlotInfoCalculations>("Drehachse", &TPlotInfoCalculations::Drehachse,
                                       &TPlotInfoCalculations::SetDrehachse, TLinear::Create(10, 20),
                                       TLinear::Create(30, 40)),
        Setting<TPlotInfoCalculations>("Mode", &TPlotInfoCalculations::Mode, &TPlotInfoCalculations::SetMode, cmPlane,
                                       cmRotation),
        Setting<TPlotInfoCalculations>("PlaneMode", &TPlotInfoCalculations::PlaneMode,
                                       &TPlotInfoCalculations::SetPlaneMode, TPlotInfoCalculations::pmCircle,
                                       TPlotInfoCalculations::pmPolar),
        Switch<TPlotInfoCalculations>("ShowA", &TPlotInfoCalculations::ShowA, &TPlotInfoCalculations::SetShowA),
        Switch<TPlotInfoCalculations>("ShowB", &TPlotInfoCalculations::ShowB, &TPlotInfoCalculations::SetShowB),
        Switch<TPlotInfoCalculations>("ShowResultLinear", &TPlotInfoCalculations::ShowResultLinear,
                                      &TPlotInfoCalculations::SetShowResultLinear),
        Switch<TPlotInfoCalculations>("ShowResultList", &TPlotInfoCalculations::ShowResultList,
                                      &TPlotInfoCalculations::SetShowResultList),
        Colour<TPlotInfoCalculations>("ColorA", &TPlotInfoCalculations::ColorA, &TPlotInfoCalculations::SetColorA),
        Colour<TPlotInfoCalculations>("ColorB", &TPlotInfoCalculations::ColorB, &TPlotInfoCalculations::SetColorB),
        Colour<TPlotInfoCalculations>("ColorResultList", &TPlotInfoCalculations::ColorResultList,
                                      &TPlotInfoCalculations::SetColorResultList),
        Colour<TPlotInfoCalculations>("ColorResultLinear", &TPlotInfoCalculations::ColorResultLinear,
                                      &TPlotInfoCalculations::SetColorResultLinear),
        Colour<TPlotInfoCalculations>("ColorLinear", &TPlotInfoCalculations::ColorLinear,
                                      &TPlotInfoCalculations::SetColorLinear),
        Colour<TPlotInfoCalculations>("ColorAngle", &TPlotInfoCalculations::ColorAngle,
                                      &TPlotInfoCalculations::SetColorAngle),
        Switch<TPlotInfoCalculations>("DrawNet", &TPlotInfoCalculations::DrawNet, &TPlotInfoCalculations::SetDrawNet),
        Setting<TPlotInfoLinCalc>("Azimut1", &TPlotInfoLinCalc::GetAzimut1, &TPlotInfoLinCalc::SetAzimut1, 10, 20),
        Setting<TPlotInfoLinCalc>("Azimut2", &TPlotInfoLinCalc::GetAzimut2, &TPlotInfoLinCalc::SetAzimut2, 10, 20),
        Setting<TPlotInfoLinCalc>("Phi1", &TPlotInfoLinCalc::GetPhi1, &TPlotInfoLinCalc::SetPhi1, 10, 20),
        Setting<TPlotInfoLinCalc>("Phi2", &TPlotInfoLinCalc::GetPhi2, &TPlotInfoLinCalc::SetPhi2, 10, 20),
        Setting<TPlotInfoLinCalc>("AngleInput", &TPlotInfoLinCalc::AngleInput, &TPlotInfoLinCalc::SetAngleInput, 10,
                                  20),
        Setting<TPlotInfoLinCalc>("Mode", &TPlotInfoLinCalc::Mode, &TPlotInfoLinCalc::SetMode, piPolarPoint, piRotate),
        Setting<TPlotInfoLinCalc>("PlaneMode", &TPlotInfoLinCalc::PlaneMode, &TPlotInfoLinCalc::SetPlaneMode,
                                  TPlotInfoLinCalc::pmBigCircle, TPlotInfoLinCalc::pmPolarPoint),
        Setting<TPlotInfoLinCalc>("SphereType", &TPlotInfoLinCalc::SphereType, &TPlotInfoLinCalc::SetSphereType,
                                  stUpper, stLower),
        Colour<TPlotInfoLinCalc>("Color1", &TPlotInfoLinCalc::GetColor1, &TPlotInfoLinCalc::SetColor1),
        Colour<TPlotInfoLinCalc>("Color2", &TPlotInfoLinCalc::GetColor2, &TPlotInfoLinCalc::SetColor2),
        Colour<TPlotInfoLinCalc>("ColorResult", &TPlotInfoLinCalc::GetColorResult, &TPlotInfoLinCalc::SetColorResult),
        Switch<TPlotInfoLinCalc>("DrawNet", &TPlotInfoLinCalc::GetDrawNet, &TPlotInfoLinCalc::SetDrawNet),
        Switch<TPlotInfoLinCalc>("DrawSphere", &TPlotInfoLinCalc::GetDrawSphere, &TPlotInfoLinCalc::SetDrawSphere),
        Switch<TPlotInfoLinCalc>("DrawAxis", &TPlotInfoLinCalc::GetDrawAxis, &TPlotInfoLinCalc::SetDrawAxis),
    };
}

// --- What each kind of document hands to its windows --------------------------------------------

using TObjects = std::vector<TObject*>;

// Collects borrowed pointers: the layers stay owned through the list, so AObjects is usable only
// while the document lives and keeps these same layers. A layer replaced after this call would
// leave a dangling pointer behind.
void AddLayers(TObjects& AObjects, const TRenderItemList& AList)
{
    // Only layers present now are collected, which is why the documents are filled before this is
    // called.
    for (const auto& item : AList)
    {
        AObjects.push_back(item.get());
        // A contour layer holds further layers, one per level, that are not reached by walking
        // AList alone. They are added right behind their parent because they have settings of
        // their own, the colour among them, which Except withholds from the parent.
        if (const auto* contours = dynamic_cast<const TRIIsolinienBase*>(item.get()))
            for (const auto& level : contours->RIIsolines())
                AObjects.push_back(level.get());
    }
}

// Puts the manager in front of its levels, so that the contour mode is switched before the levels
// are changed. As the mode alternates between its two values, the levels meet one mode in the
// first round of the test and the other in the second, unless another setting changes it in
// between.
void AddLevels(TObjects& AObjects, TIsolinienManager& AManager)
{
    AObjects.push_back(&AManager);
    // The count is read at the time of the call. Levels created later are missed, so callers add
    // their contour lines first.
    for (std::int32_t i = 0; i < AManager.GetCount(); ++i)
        AObjects.push_back(AManager.GetLine(i));
}

// Walks the tree depth first: the node, then the layer it holds, then its children. The checks are
// independent of each other, so a node that is both a layer holder and a list contributes in both
// ways.
void AddOrientationNodes(TObjects& AObjects, TRDBaseNode& ANode)
{
    AObjects.push_back(&ANode);
    // The node and its layer are separate objects with separate settings: "Checked" belongs to the
    // node, while entries such as "Active" are written for the layer classes.
    if (auto* item = dynamic_cast<TRDRenderItemNode*>(&ANode))
        AObjects.push_back(item->RI());
    // Recursion ends at nodes that are not lists and at empty lists, whose loop does not run.
    if (auto* list = dynamic_cast<TRDListNode*>(&ANode))
        for (int i = 0; i < list->Count(); ++i)
            AddOrientationNodes(AObjects, *list->Nodes(i));
}

// The root is no node the user edits; its configurations are.
void AddEigenvalueNodes(TObjects& AObjects, TEVBaseNode& ANode)
{
    // The root is recognised by its missing parent. Only the root itself is held back; the code
    // below still runs for it, so its configurations and its children are collected.
    if (ANode.Parent() != nullptr)
        AObjects.push_back(&ANode);
    // Only the configurations present are shown, edited and saved.
    if (ANode.RenderConfigValid(true))
        AObjects.push_back(ANode.GetRenderLinear());
    // The flag has to match the getter: true goes with GetRenderLinear and false with
    // GetRenderPlane. Swapping them would hand over a configuration whose presence was not
    // checked.
    if (ANode.RenderConfigValid(false))
        AObjects.push_back(ANode.GetRenderPlane());
    // Folders are the only nodes with children here. Each child has a parent, so it passes the
    // root check above and is added itself.
    if (auto* folder = dynamic_cast<TEVFolderNode*>(&ANode))
        for (int i = 0; i < folder->GetCount(); ++i)
            AddEigenvalueNodes(AObjects, *folder->GetNode(i));
}

// Shared by the orientation and the eigenvalue document, which both enter each value twice, once
// as a line and once as a plane: three directions give six data entries in two nodes.
const TLinearList CLines = {TLinear::Create(10, 20), TLinear::Create(15, 30), TLinear::Create(200, 45)};

// One row of the table that drives the test. Make returns the owner and fills a list of plain
// pointers into it, so the caller must keep the returned document alive for as long as it uses the
// list.
struct TDocumentKind
{
    // Also the source of the test's name, from which everything but letters and digits is removed.
    // Two kinds must still differ after that, as GoogleTest refuses duplicate test names.
    const char* Name;
    // The calculators keep nothing in a document file: none of their settings may mark them.
    bool HasFile;
    // Settings the window offers but the file has no place for; they still mark the document,
    // which asks one question too many but loses nothing.
    std::vector<std::string> NotInFile;
    // A document with some data, and every object of it whose settings its windows change.
    std::function<std::unique_ptr<TPlotInfoBase>(TObjects&)> Make;
};

// Returns the concrete class so that each Make can call its own members. The std::function in
// TDocumentKind converts the result to a pointer to TPlotInfoBase afterwards; the document stays
// at the same address, so pointers collected into it remain valid.
template <class T> std::unique_ptr<T> Document()
{
    auto document = std::make_unique<T>();
    // Every document kind starts from its reset state, and this has to come before the caller adds
    // data.
    document->Reset();
    return document;
}

// Each row gives the name, whether there is a file, the settings missing from that file, and the
// builder, in the order of the fields. The builders share a pattern that matters: fill the
// document completely first, then collect its objects, because the collecting functions see only
// what exists when they run. A row added here becomes a test of its own without further
// registration.
const TDocumentKind CDocumentKinds[] = {
    {"orientation data",
     true,
     {"Filled", "Level filled"},
     [](TObjects& AObjects)
     {
         // This document spreads its settings over the widest range of objects: itself, projector,
         // counting grid, statistics, contour manager with levels, and four trees of nodes.
         auto document = Document<TPlotInfoRichtungsdatenv3>();
         auto lines = TBaseNode::Create<TRDLinearNode>();
         auto planes = TBaseNode::Create<TRDPlaneNode>();
         for (const TLinear& value : CLines)
         {
             lines->AddData(value);
             planes->AddData(value);
         }
         // Ownership moves into the data tree, so both nodes are filled before this point and the
         // local pointers are empty after it. The walk over Daten() below picks the nodes up
         // again.
         document->Daten()->Add(std::move(lines));
         document->Daten()->Add(std::move(planes));
         // Contour levels are created before AddLevels counts them, so that the "Level ..."
         // settings have objects to work on.
         document->IsolinienManager()->AddIsoline();
         document->IsolinienManager()->AddIsoline();
         // An assignment, not an append: it discards whatever the list held, so it has to stand
         // before the calls that add to it.
         AObjects = {document.get(), &document->Projector(), document->CountingGrid(), document->RichtungsStatistik()};
         AddLevels(AObjects, *document->IsolinienManager());
         // The casts bring the four roots to one pointer type, which the braced list needs in
         // order to be deduced.
         for (TRDBaseNode* root :
              {static_cast<TRDBaseNode*>(document->Diagramm()), static_cast<TRDBaseNode*>(document->Statistik()),
               static_cast<TRDBaseNode*>(document->Isolinien()), static_cast<TRDBaseNode*>(document->Daten())})
             AddOrientationNodes(AObjects, *root);
         return document;
     }},
    {"eigenvalues",
     true,
     {},
     [](TObjects& AObjects)
     {
         auto document = Document<TPlotInfoEigenwerte>();
         auto lines = TBaseNode::Create<TEVLinearNode>();
         auto planes = TBaseNode::Create<TEVPlaneNode>();
         for (const TLinear& value : CLines)
         {
             lines->Add(value);
             planes->Add(value);
         }
         // As with the orientation data, the nodes are filled first and then moved into the
         // document. After that they are reachable only through the document, here by the walk
         // that begins at its root node.
         document->AddNode(nullptr, std::move(lines));
         document->AddNode(nullptr, std::move(planes));
         AObjects = {document.get()};
         AddEigenvalueNodes(AObjects, *document->RootNode());
         return document;
     }},
    {"fault slip",
     true,
     {},
     [](TObjects& AObjects)
     {
         // Builds one location with three complete rows, so that the layers and the stress
         // settings work on data.
         auto document = Document<TPlotInfoHarnischDaten>();
         document->AddLocation("A");
         // UpdateInput names a row and a column but no location, so the location is added and
         // chosen before the rows are filled.
         document->SetSelectedLocation(0);
         for (int row = 0; row < 3; ++row)
         {
             // Values go in as text, hence the conversion. The rows get 90, 110 and 130 here (90 +
             // 20 * row for rows 0 to 2), and the line further down repeats the numbers of its
             // plane.
             document->UpdateInput(row, pidPlaneAlpha, std::to_string(90 + 20 * row));
             document->UpdateInput(row, pidPlanePhi, "60");
             document->UpdateInput(row, pidLinearAlpha, std::to_string(90 + 20 * row));
             document->UpdateInput(row, pidLinearPhi, "60");
             document->UpdateInput(row, pidVersatz, "Normal");
             document->UpdateInput(row, pidCertainty, "4 Sehr sicher");
         }
         // The addresses are those of parts that belong to the document. The projector, the normal
         // stresses and the slip line manager each have entries of their own in Settings.
         AObjects = {document.get(), &document->Projector(), &document->NormalSpannungen(),
                     &document->SliplinesManager()};
         AddLayers(AObjects, document->RenderItems());
         // Only the levels of the three managers are collected, not the managers themselves, so
         // "Contour mode" is not applied to this document. AddLevels would add the managers too
         // and cannot be used here.
         for (TIsolinienManager* manager : {&document->IMDihedral(), &document->IMPAxis(), &document->IMTAxis()})
             for (std::int32_t i = 0; i < manager->GetCount(); ++i)
                 AObjects.push_back(manager->GetLine(i));
         return document;
     }},
    {"rose",
     true,
     {},
     [](TObjects& AObjects)
     {
         // The settings are divided among three places: the document holds the north bearing, the
         // rose object the classing, and the layers colours and visibility. All three have to be
         // in the list.
         auto document = Document<TPlotInfoRichtungsRose2>();
         document->Angles().Add({12, 3});
         document->Angles().Add({100, 1});
         AObjects = {document.get(), &document->Richtungsrose()};
         AddLayers(AObjects, document->RenderList());
         return document;
     }},
    {"version-1 rose",
     true,
     {},
     [](TObjects& AObjects)
     {
         // The older model has its own rose class, TRichtungsrose, and its own entries in
         // Settings. No entry names the document class TPlotInfoRichtungsrose itself; it is listed
         // like the others, and entries for foreign classes pass it by.
         auto document = Document<TPlotInfoRichtungsrose>();
         document->AddInput({"12", "100", "250"});
         AObjects = {document.get(), &document->Richtungsrose()};
         AddLayers(AObjects, document->RenderList());
         return document;
     }},
    {"Rf/phi",
     true,
     {},
     [](TObjects& AObjects)
     {
         auto document = Document<TPlotInfoRfPhi>();
         // With a photograph, whose reference angle the file keeps.
         QImage picture(8, 8, QImage::Format_RGB32);
         // A QImage created from a size alone has undefined pixels; filling it gives the document
         // a picture with known content.
         picture.fill(Qt::white);
         document->LoadPicture(picture);
         // Provides row 0, which the "Show" and "Gruppe" entries address. The ellipse is placed in
         // the middle of the 8 by 8 picture.
         document->AddEllipse(TEllipseInfo::Create(3, 2, 0.3, TPoint{4, 4}));
         // Gives the row a group, so that the colour, symbol and size entries find a group 0. As
         // "A" is also the first value of the "Gruppe" entry, that setting goes to "B" in the
         // first round and back to "A" in the second.
         document->SetGruppe(0, "A");
         // Provides the line at index 0 that the entries "RiLinesColor", "RiLinesShow" and
         // "RiLinesValue" read and write.
         document->AddRiLine();
         AObjects = {document.get()};
         return document;
     }},
    {"Flinn/Nadai",
     true,
     {},
     [](TObjects& AObjects)
     {
         auto document = Document<TPlotInfoFlinnHsue>();
         // Row 0 gets three different axes, entered as text; the axis index runs from 1 to 3, not
         // from 0. The settings of this kind all sit on the document, so the list below has one
         // object.
         document->SetAchse(0, 1, "3");
         document->SetAchse(0, 2, "2");
         document->SetAchse(0, 3, "1");
         AObjects = {document.get()};
         return document;
     }},
    {"Panozzo",
     true,
     {},
     [](TObjects& AObjects)
     {
         auto document = Document<TPlotInfoPanozzo>();
         // One rectangle of 40 by 10 is enough: it is the polygon at index 0 whose "Active" flag
         // the table switches.
         document->AddPolygon({{0, 0}, {40, 0}, {40, 10}, {0, 10}});
         AObjects = {document.get()};
         return document;
     }},
    {"Fry",
     true,
     {},
     [](TObjects& AObjects)
     {
         auto document = Document<TPlotInfoFry>();
         // Three points that do not lie on one line. The first is the one at index 0 that the
         // "Active" entry switches.
         document->Add({{10, 10}, 3});
         document->Add({{30, 12}, 3});
         document->Add({{20, 30}, 3});
         AObjects = {document.get()};
         return document;
     }},
    {"calculations",
     false,
     {},
     [](TObjects& AObjects)
     {
         auto document = Document<TPlotInfoCalculations>();
         // Each of the two lists gets an entry. As this kind has no file, the test asks only that
         // no setting marks the document as unsaved.
         document->LinearListA().Add(TLinear::Create(10, 20));
         document->LinearListB().Add(TLinear::Create(100, 30));
         AObjects = {document.get()};
         return document;
     }},
    {"linear calculator",
     false,
     {},
     [](TObjects& AObjects)
     {
         // Nothing is added, since the entries for this class address no list: they set plain
         // values of the calculator itself.
         auto document = Document<TPlotInfoLinCalc>();
         AObjects = {document.get()};
         return document;
     }},
};

// Holds no state of its own. It ties the test to TDocumentKind, and each run builds a fresh
// document through Make.
class UnsavedMark : public testing::TestWithParam<TDocumentKind>
{
};

// For each matching pair of object and setting, the test applies the change, saves, compares the
// bytes with those of the previous step and expects the unsaved mark to say the same. It then
// clears the mark and takes the new bytes as the next reference, so every change is judged alone
// although the state carries on.
TEST_P(UnsavedMark, FollowsTheSavedBytesThroughEverySettingTheWindowsOffer)
{
    const TDocumentKind& kind = GetParam();
    TObjects objects;
    // Owns everything that the pointers in objects refer to, so it has to live until the loops are
    // done.
    const std::unique_ptr<TPlotInfoBase> document = kind.Make(objects);
    // For a kind without a file the result is empty each time. The bytes then never differ, and
    // the general comparison below turns into the demand that the mark stays off.
    const auto file = [&] { return kind.HasFile ? document->SaveToBytes() : QByteArray(); };
    const std::vector<TSetting> settings = Settings();
    int changesOfTheFile = 0;
    // Adding data in Make may already have set the mark. It is cleared here so that the first
    // setting is not judged by that.
    document->SetDataIsUnsavedAndSignal(false);
    // The reference for the first change, taken after the document is complete.
    QByteArray before = file();
    // Twice: the second round finds every setting changed once, so each is also changed in the
    // state the others leave (a manual contour mode, a hidden layer).
    for (int round = 0; round < 2; ++round)
        for (TObject* object : objects)
            for (const TSetting& setting : settings)
            {
                // Nothing was changed on an object of another class, so there is nothing to
                // compare, and a save is spared.
                if (!setting.Apply(*object))
                    continue;
                // The save runs before the mark is read below, so this relies on SaveToBytes
                // leaving the mark as it is.
                const QByteArray after = file();
                const bool differs = after != before;
                // Counted over both rounds and used only after the loops, to show that the
                // comparison had something to detect.
                changesOfTheFile += differs ? 1 : 0;
                // Names the setting and the class of the object. In a failure of the general
                // comparison, the ending "changed the file" means a change without the mark, and
                // "kept the file" means a mark without a change.
                const std::string what = setting.Name + " of " + object->ClassName();
                // For the listed names only the bytes are checked, and the mark is left open.
                // Should the file begin to store such a setting, the expectation fails, and the
                // name has to leave NotInFile to come under the full comparison.
                if (std::ranges::find(kind.NotInFile, setting.Name) != kind.NotInFile.end())
                    EXPECT_FALSE(differs) << what;
                else
                    EXPECT_EQ(document->DataIsUnsaved(), differs)
                        << what << (differs ? " changed" : " kept") << " the file";
                // Without this, the mark of one change would still be set for the next, and a
                // following setting that leaves the file alone would fail wrongly.
                document->SetDataIsUnsavedAndSignal(false);
                // Each step is compared with the one before it, not with the start. A switch that
                // goes from true to false in the first round and back to true in the second thus
                // counts as a change both times, even if the file then equals the original again.
                before = after;
            }
    // Guards against a test that passes by checking nothing: a kind with a file must show at least
    // one difference, or its list of objects or its saving is not being exercised. For a kind
    // without a file the count stays 0, so both sides are false.
    EXPECT_EQ(changesOfTheFile > 0, kind.HasFile);
}

// Turns each row of the table into its own test, so a failure in one kind of document does not
// hide the others.
INSTANTIATE_TEST_SUITE_P(EveryDocument, UnsavedMark, testing::ValuesIn(CDocumentKinds),
                         [](const testing::TestParamInfo<TDocumentKind>& AInfo)
                         {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the display name is filtered: "Rf/phi" becomes "Rfphi"
                             // and "version-1 rose" becomes "version1rose".
                             std::string name;
                             // The cast inside the loop is needed because std::isalnum is
                             // undefined for negative values, which a plain char can have.
                             for (const char c : std::string(AInfo.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

} // namespace
