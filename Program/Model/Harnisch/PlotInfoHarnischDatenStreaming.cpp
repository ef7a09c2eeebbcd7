// The ".hd" file of the fault-slip document, version "1.0": the projector, the thirteen layers
// (filled in place, whatever their order in the file), the stress state, the shape factor and the
// locations with their rows as typed. Values the program could never have written end the load
// with an error naming the property.

#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DocumentKind.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/StreamerReaders.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"

#include <cmath>

namespace
{
// --- Writing -------------------------------------------------------------------------------------

void WriteColor(TDataStreamer& ADataStreamer, std::string_view AName, TGraphicsColor AColor)
{
    // Colours are signed 32-bit values in the files: system colours (top bit set) are negative.
    TPlotInfoBase::WriteProperty(ADataStreamer, AName, static_cast<std::int32_t>(AColor));
}

// Writes the two properties that the layers and the contour lines have in common. The reading side
// has a single Active and a single Color reader, both working on TRIBase, so a class written
// through here needs no reader of its own for these two.
void WriteActiveAndColor(TDataStreamer& ADataStreamer, const TRIBase& AItem)
{
    TPlotInfoBase::WriteProperty(ADataStreamer, "Active", AItem.GetActive());
    WriteColor(ADataStreamer, "Color", AItem.GetColor());
}

// Writes the layer's own Active and then its lines as nested objects, numbered from 1: the line at
// index 0 becomes "Iso1", the one at index 2 "Iso3". The numbers must stay within the Iso1 to Iso5
// that RegisterRenderItemReaders knows. Unlike the other layers written here, a contour layer
// stores no Color of its own; the colours belong to its lines.
void WriteIsolinien(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    // The cast to a reference raises std::bad_cast on a wrong class instead of giving null, so a
    // writer registered under the wrong class name ends the saving rather than writing nonsense.
    const auto& item = dynamic_cast<const TRIIsolinienBase&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Active", item.GetActive());
    for (std::size_t i = 0; i < item.RIIsolines().size(); ++i)
        ADataStreamer.WriteObject(*item.RIIsolines()[i], "Iso" + std::to_string(i + 1));
}

// Called through WriteObject for a line that WriteIsolinien passes on. On reading, the line lies
// on top of the stack, and so Active, Color and Filled go to the line and not to the layer around
// it.
void WriteIsoLinie(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRIIsoLinie&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Filled", item.GetFilled());
}

void WritePercentages(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRIHDPercentages&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    TPlotInfoBase::WriteProperty(ADataStreamer, "ScaleFactor", item.ScaleFactor());
}

// Writes one colour per sense of slip besides the common Color. ColorReverse is a name
// WriteHoeppener uses as well, which is why its reader has to look at the class of the item.
void WriteVersatz(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRIHarnischVersatz&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    WriteColor(ADataStreamer, "ColorNormal", item.ColorNormal());
    WriteColor(ADataStreamer, "ColorReverse", item.ColorReverse());
    WriteColor(ADataStreamer, "ColorDextral", item.ColorDextral());
    WriteColor(ADataStreamer, "ColorSinistral", item.ColorSinistral());
}

void WriteHoeppener(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRIHarnischHoeppener&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    WriteColor(ADataStreamer, "ColorReverse", item.ColorReverse());
    WriteColor(ADataStreamer, "ColorUnbekannt", item.ColorUnbekannt());
}

// Sigma 2 and sigma 3 have colour properties of their own, while there is no ColorSigma1 in the
// file; the draw flags exist for all three axes.
void WriteStressAxis(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRIHarnischStressAxis&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    WriteColor(ADataStreamer, "ColorSigma2", item.ColorSigma2());
    WriteColor(ADataStreamer, "ColorSigma3", item.ColorSigma3());
    TPlotInfoBase::WriteProperty(ADataStreamer, "DrawSigma1", item.DrawSigma1());
    TPlotInfoBase::WriteProperty(ADataStreamer, "DrawSigma2", item.DrawSigma2());
    TPlotInfoBase::WriteProperty(ADataStreamer, "DrawSigma3", item.DrawSigma3());
}

// The property names carry an underscore that the colour getters lack: ColorSigma13() is stored as
// "ColorSigma1_3". Three draw flags stand beside two extra colours, as there is no ColorSigma2_3
// in the file.
void WriteStressPlanes(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRIHarnischStressPlanes&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    WriteColor(ADataStreamer, "ColorSigma1_3", item.ColorSigma13());
    WriteColor(ADataStreamer, "ColorSigma1_2", item.ColorSigma12());
    TPlotInfoBase::WriteProperty(ADataStreamer, "DrawSigma2_3", item.DrawSigma2_3());
    TPlotInfoBase::WriteProperty(ADataStreamer, "DrawSigma1_3", item.DrawSigma1_3());
    TPlotInfoBase::WriteProperty(ADataStreamer, "DrawSigma1_2", item.DrawSigma1_2());
}

// Symbols and sizes are enumerations stored as their numbers, so renumbering their values would
// change the meaning of files already saved. ColorT, SymbolT, SizeT and DrawT describe the T axes;
// the P axes have SymbolP, SizeP and DrawP but no ColorP.
void WritePandTAxis(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRIHarnischPandTAxis&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    TPlotInfoBase::WriteProperty(ADataStreamer, "SymbolP", static_cast<std::int32_t>(item.SymbolP()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "SizeP", static_cast<std::int32_t>(item.SizeP()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "DrawP", item.DrawP());
    WriteColor(ADataStreamer, "ColorT", item.ColorT());
    TPlotInfoBase::WriteProperty(ADataStreamer, "SymbolT", static_cast<std::int32_t>(item.SymbolT()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "SizeT", static_cast<std::int32_t>(item.SizeT()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "DrawT", item.DrawT());
    // The friction angle is kept in this layer and saved with it. The reader asks for a value from
    // 0 to 90, so a value outside that range must not get into the layer, or the saved file could
    // not be loaded again.
    TPlotInfoBase::WriteProperty(ADataStreamer, "Reibung", item.Reibung());
}

// Stores the two outer stress axes; sigma 2 is not written. ReadOrientation takes each of them
// back as two numbers, the azimuth before the plunge.
void WriteNormalSpannungen(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& stresses = dynamic_cast<const TNormalSpannungen&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Sigma1", stresses.Sigma1());
    TPlotInfoBase::WriteProperty(ADataStreamer, "Sigma3", stresses.Sigma3());
}

// The shape factor is the one thing stored; the slip lines themselves are not written.
void WriteSliplinesManager(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    TPlotInfoBase::WriteProperty(ADataStreamer, "ShapeFactor",
                                 dynamic_cast<const TSliplinesManager&>(AObject).ShapeFactor());
}

// Locations are written in list order, the unchecked ones included. The reader appends them one by
// one, so the order survives saving and loading.
void WriteLocationList(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    for (const auto& location : dynamic_cast<const THarnischLocationList&>(AObject).Items)
        ADataStreamer.WriteObject(*location, "Location");
}

// Writes name and tick, then the rows inside a nested object. That object has no class behind it,
// so its start, name and end are written by hand, and the two tokens must stay paired.
void WriteLocation(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& location = dynamic_cast<const THarnischLocation&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Name", std::string_view(location.Name()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "Checked", location.Selected());
    // The rows are an object of their own, "Data", inside the location.
    ADataStreamer.WriteToken(dstObjectStart);
    ADataStreamer.WriteName("Data");
    // An empty row is the line the grid adds below the last one for the next datum, not a datum:
    // saved, it would come back as a wrong one.
    for (const auto& input : location.List())
        if (!input->IsEmpty())
            ADataStreamer.WriteObject(*input, "Value");
    // Closes "Data", not the location. Without it the nesting would be out of step, and what
    // follows would be read as part of these rows.
    ADataStreamer.WriteToken(dstObjectEnd);
}

// The six quantities go out as the text held by the row and come back through ReadString, so no
// rounding happens on the way. A rename of a property has to be made in RegisterLocationReaders
// too.
void WriteUserInput(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& input = dynamic_cast<const THarnischUserInput&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Selected", input.Selected);
    TPlotInfoBase::WriteProperty(ADataStreamer, "PlaneAlpha", input.PlaneAlpha());
    TPlotInfoBase::WriteProperty(ADataStreamer, "PlanePhi", input.PlanePhi());
    TPlotInfoBase::WriteProperty(ADataStreamer, "LinearAlpha", input.LinearAlpha());
    TPlotInfoBase::WriteProperty(ADataStreamer, "LinearPhi", input.LinearPhi());
    // The file calls this field Versatz, the row calls it Direction; the reader of "Versatz" maps
    // it back with SetDirection.
    TPlotInfoBase::WriteProperty(ADataStreamer, "Versatz", input.Direction());
    TPlotInfoBase::WriteProperty(ADataStreamer, "Certainty", input.Certainty());
}

// --- Reading -------------------------------------------------------------------------------------

template <class T> T* Top(TPIObjectStack& AStack, const char* AProperty, const char* AClass)
{
    // The property and class names are passed along to describe the place. PropertyOf dereferences
    // the result without a test, so it relies on TOSAs not handing back null.
    return AStack.TOSAs<T>(AProperty, AClass);
}

// A reader of one property of the item of class T on top.
template <class T, class TRead> TReadProc PropertyOf(const char* AProperty, const char* AClass, TRead ARead)
{
    // The returned reader runs long after this call. It copies ARead but keeps just the pointers
    // of the two names, so these must be string literals or otherwise outlive the streamer's use
    // of the reader. ARead is called as a const object and may not be a mutable lambda.
    return [AProperty, AClass, ARead](TDataStreamer& AStreamer, TPIObjectStack& AStack)
    { ARead(*Top<T>(AStack, AProperty, AClass), AStreamer); };
}

// Reads azimuth and plunge of a stress axis and refuses NaN and infinity, which would otherwise
// spread through everything calculated from the stress state. Finite angles are not limited here;
// they go to TLinear::Create as they are.
TLinear ReadOrientation(TDataStreamer& AStreamer, const char* AProperty)
{
    // Taken before the first read, so that the error points at the start of the value and not
    // behind it.
    const std::int64_t start = AStreamer.ValuePosition();
    // The two reads stand in statements of their own because their order matters: written as
    // arguments of one call, C++ would leave open which number is read first, and azimuth and
    // plunge could change places.
    const double alpha = AStreamer.ReadFloat();
    const double phi = AStreamer.ReadFloat();
    if (!std::isfinite(alpha) || !std::isfinite(phi))
        RaiseInvalidValue(AStreamer, start, AProperty);
    return TLinear::Create(alpha, phi);
}
} // namespace

// Registers by class name the functions that write this document's objects. The north, scale and
// centre layers and the projector have no writer below, so theirs must come from the base call.
// The readers go by the name in the file instead: a THarnischLocation, for instance, is written
// under the name "Location" and read by the reader of that name.
void TPlotInfoHarnischDaten::RegisterObjectWriter(TDataStreamer& ADataStreamer)
{
    TPlotInfoProjector::RegisterObjectWriter(ADataStreamer);
    ADataStreamer.RegisterObjectWriter("THarnischLocationList", &WriteLocationList);
    ADataStreamer.RegisterObjectWriter("THarnischLocation", &WriteLocation);
    ADataStreamer.RegisterObjectWriter("THarnischUserInput", &WriteUserInput);
    // This writer fixes the sequence of the parts in the file: projector, layers, stress state
    // with shape factor, locations. Being a lambda inside a member, it may call the private
    // WriteKeptByReset.
    ADataStreamer.RegisterObjectWriter("TPlotInfoHarnischDaten",
                                       [](TDataStreamer& AStreamer, const TObject& AObject)
                                       {
                                           const auto& document = dynamic_cast<const TPlotInfoHarnischDaten&>(AObject);
                                           AStreamer.WriteObject(document.Projector(), "");
                                           AStreamer.WriteObject(document.RenderItems(), "");
                                           WriteKeptByReset(AStreamer, document);
                                           AStreamer.WriteObject(document.Locations(), "Locations");
                                       });
    ADataStreamer.RegisterObjectWriter("TRIHarnischVersatz", &WriteVersatz);
    ADataStreamer.RegisterObjectWriter("TRIHarnischHoeppener", &WriteHoeppener);
    // The slip-line layer uses the writer of the base class, and no reader is registered here for
    // a property of this layer alone. A new property of that layer would need a writer of its own.
    ADataStreamer.RegisterObjectWriter("TRIHarnischSliplines", &TPlotInfoBase::WriteRIBase);
    ADataStreamer.RegisterObjectWriter("TRIHarnischStressAxis", &WriteStressAxis);
    ADataStreamer.RegisterObjectWriter("TRIHarnischStressPlanes", &WriteStressPlanes);
    ADataStreamer.RegisterObjectWriter("TNormalSpannungen", &WriteNormalSpannungen);
    ADataStreamer.RegisterObjectWriter("TSliplinesManager", &WriteSliplinesManager);
    // The three contour layers differ in class name but share one writer, because WriteIsolinien
    // looks at them through TRIIsolinienBase.
    for (const char* contour : {"TRIHarnischRightDihedral", "TRIIsolinesPAxis", "TRIIsolinesTAxis"})
        ADataStreamer.RegisterObjectWriter(contour, &WriteIsolinien);
    ADataStreamer.RegisterObjectWriter("TRIIsoLinie", &WriteIsoLinie);
    ADataStreamer.RegisterObjectWriter("TRIHDPercentages", &WritePercentages);
    ADataStreamer.RegisterObjectWriter("TRIHarnischPandTAxis", &WritePandTAxis);
}

// The base class registers its readers first, then the version is compared as text, so "1" or
// "1.00" is refused just as "2.0" is. The check comes before the document's own readers, and a
// refused version therefore leaves them unregistered.
void TPlotInfoHarnischDaten::RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer)
{
    TPlotInfoProjector::RegisterReader(AVersion, ADataStreamer);
    if (AVersion != "1.0")
        throw Exception(UnknownFileVersionMessage(AVersion));
    RegisterDocumentReaders(ADataStreamer);
    RegisterRenderItemReaders(ADataStreamer);
    RegisterLocationReaders(ADataStreamer);
}

// Readers come in two kinds. Those of objects push an object on the stack; those of properties
// change the object on top. The projector, the stress state and the slip-line manager exist
// already and are filled in place. The readers hold plain pointers to them and to the document, so
// the document must live as long as the streamer may call them.
void TPlotInfoHarnischDaten::RegisterDocumentReaders(TDataStreamer& ADataStreamer)
{
    // Makes a reader that consumes no value and just puts the given object on the stack, where the
    // properties that follow find it.
    const auto push = [](TObject* AObject)
    { return [AObject](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(AObject); }; };
    ADataStreamer.RegisterReader("TPlotInfoHarnischDaten", push(this));
    ADataStreamer.RegisterReader("TProjector", push(&Projector()));
    ADataStreamer.RegisterReader("Type", [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 { ReadProjectionType(AStreamer, AStack); });
    ADataStreamer.RegisterReader("Sphere", [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 { ReadSphere(AStreamer, AStack); });
    // The document itself is pushed a second time, as a mere place on the stack for this level.
    // The layers inside do not ask what lies below them, since each layer's reader pushes its own
    // item.
    ADataStreamer.RegisterReader("RenderItems", push(this));
    ADataStreamer.RegisterReader("Stress", push(FNormalSpannungen.get()));
    ADataStreamer.RegisterReader("Sigma1",
                                 PropertyOf<TNormalSpannungen>("Sigma1", "TNormalSpannungen",
                                                               [](TNormalSpannungen& AItem, auto& AS)
                                                               { AItem.SetSigma1(ReadOrientation(AS, "Sigma1")); }));
    ADataStreamer.RegisterReader("Sigma3",
                                 PropertyOf<TNormalSpannungen>("Sigma3", "TNormalSpannungen",
                                                               [](TNormalSpannungen& AItem, auto& AS)
                                                               { AItem.SetSigma3(ReadOrientation(AS, "Sigma3")); }));
    ADataStreamer.RegisterReader("Sliplines", push(FSliplinesManager.get()));
    // Accepts 0 and 1 themselves; 1.01 is refused, and so is -0.1. The test is written as the
    // negation of "inside the range", because comparisons with NaN are false and a plain test for
    // "below 0 or above 1" would let NaN through.
    ADataStreamer.RegisterReader("ShapeFactor",
                                 PropertyOf<TSliplinesManager>("ShapeFactor", "TSliplinesManager",
                                                               [](TSliplinesManager& AManager, auto& AS)
                                                               {
                                                                   const std::int64_t start = AS.ValuePosition();
                                                                   const double value = AS.ReadFloat();
                                                                   // Outside 0..1 the slip lines could never be drawn.
                                                                   if (!(value >= 0 && value <= 1))
                                                                       RaiseInvalidValue(AS, start, "ShapeFactor");
                                                                   AManager.SetShapeFactor(value);
                                                               }));
}

// Readers are looked up by name alone, not by name and class, so a property name shared by several
// classes needs one reader that serves them all. PropertyOf then ties a property to its class by
// looking at the top of the stack.
void TPlotInfoHarnischDaten::RegisterRenderItemReaders(TDataStreamer& ADataStreamer)
{
    for (int i = 0; i < FRenderItems.Count(); ++i)
    {
        // The layer is found by its class name and not by its place in the file, so no two layers
        // may have the same class name. The lambda copies this pointer, and so each reader keeps
        // its own layer after the loop has moved on.
        TRIBase* item = FRenderItems[i];
        ADataStreamer.RegisterReader(item->ClassName(),
                                     [item](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(item); });
    }
    ADataStreamer.RegisterReader(
        "Active",
        PropertyOf<TRIBase>("Active", "TRIBase", [](TRIBase& AItem, auto& AS) { AItem.SetActive(AS.ReadBoolean()); }));
    ADataStreamer.RegisterReader(
        "Color",
        PropertyOf<TRIBase>("Color", "TRIBase", [](TRIBase& AItem, auto& AS) { AItem.SetColor(AS.ReadColor()); }));
    ADataStreamer.RegisterReader("Width", PropertyOf<TRICenter>("Width", "TRICenter",
                                                                [](TRICenter& AItem, auto& AS)
                                                                { AItem.SetWidth(AS.ReadInteger32()); }));
    // The line numbers in the names count from 1 and the list from 0. For a layer with three
    // lines, "Iso3" pushes the line at index 2, while "Iso4" raises the list error with index 3.
    for (int n = 1; n <= 5; ++n)
        ADataStreamer.RegisterReader(
            "Iso" + std::to_string(n),
            [n](TDataStreamer&, TPIObjectStack& AStack)
            {
                // The top is fetched without a class demand, so that the error can name what was
                // found. It may be null: dynamic_cast then gives null as well, and the message
                // says "nil".
                TObject* top = AStack.GetTOS();
                auto* contour = dynamic_cast<TRIIsolinienBase*>(top);
                if (contour == nullptr)
                    throw EPlotInfoHarnischData(Format("Unerwartetes Iso%d für %s",
                                                       {std::int64_t(n), std::string(top ? top->ClassName() : "nil")}));
                // Tested before the list is indexed, as the number comes from the file and the
                // layer may have fewer than five lines.
                if (std::size_t(n) > contour->RIIsolines().size())
                    throw EListError(Format("Listenindex (%d) außerhalb des gültigen Bereichs", {std::int64_t(n - 1)}));
                AStack.Push(contour->RIIsolines()[std::size_t(n - 1)].get());
            });
    ADataStreamer.RegisterReader("Filled", PropertyOf<TRIIsoLinie>("Filled", "TRIIsoLinie",
                                                                   [](TRIIsoLinie& AItem, auto& AS)
                                                                   { AItem.SetFilled(AS.ReadBoolean()); }));
    ADataStreamer.RegisterReader("ScaleFactor",
                                 PropertyOf<TRIHDPercentages>("ScaleFactor", "TRIHDPercentages",
                                                              [](TRIHDPercentages& AItem, auto& AS)
                                                              { AItem.SetScaleFactor(AS.ReadInteger32()); }));
    // Both slip-sense and Hoeppener layers have a reverse colour.
    ADataStreamer.RegisterReader("ColorReverse",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     // PropertyOf cannot serve here, since it expects one class.
                                     // Each of the two layers is tried in turn; with any other
                                     // object, or none, on top, both casts give null and the load
                                     // ends with an error.
                                     TObject* top = AStack.GetTOS();
                                     if (auto* versatz = dynamic_cast<TRIHarnischVersatz*>(top))
                                         versatz->SetColorReverse(AStreamer.ReadColor());
                                     else if (auto* hoeppener = dynamic_cast<TRIHarnischHoeppener*>(top))
                                         hoeppener->SetColorReverse(AStreamer.ReadColor());
                                     else
                                         throw EPlotInfoHarnischData(
                                             Format("Unerwartete Property ColorReverse für %s in LoadFromStream",
                                                    {std::string(top ? top->ClassName() : "nil")}));
                                 });
    using TV = TRIHarnischVersatz;
    ADataStreamer.RegisterReader("ColorNormal",
                                 PropertyOf<TV>("ColorNormal", "TRIHarnischVersatz",
                                                [](TV& AItem, auto& AS) { AItem.SetColorNormal(AS.ReadColor()); }));
    ADataStreamer.RegisterReader("ColorDextral",
                                 PropertyOf<TV>("ColorDextral", "TRIHarnischVersatz",
                                                [](TV& AItem, auto& AS) { AItem.SetColorDextral(AS.ReadColor()); }));
    ADataStreamer.RegisterReader("ColorSinistral",
                                 PropertyOf<TV>("ColorSinistral", "TRIHarnischVersatz",
                                                [](TV& AItem, auto& AS) { AItem.SetColorSinistral(AS.ReadColor()); }));
    ADataStreamer.RegisterReader("ColorUnbekannt",
                                 PropertyOf<TRIHarnischHoeppener>("ColorUnbekannt", "TRIHarnischHoeppener",
                                                                  [](TRIHarnischHoeppener& AItem, auto& AS)
                                                                  { AItem.SetColorUnbekannt(AS.ReadColor()); }));
    using TA = TRIHarnischStressAxis;
    ADataStreamer.RegisterReader("ColorSigma2",
                                 PropertyOf<TA>("ColorSigma2", "TRIHarnischStressAxis",
                                                [](TA& AItem, auto& AS) { AItem.SetColorSigma2(AS.ReadColor()); }));
    ADataStreamer.RegisterReader("ColorSigma3",
                                 PropertyOf<TA>("ColorSigma3", "TRIHarnischStressAxis",
                                                [](TA& AItem, auto& AS) { AItem.SetColorSigma3(AS.ReadColor()); }));
    ADataStreamer.RegisterReader("DrawSigma1",
                                 PropertyOf<TA>("DrawSigma1", "TRIHarnischStressAxis",
                                                [](TA& AItem, auto& AS) { AItem.SetDrawSigma1(AS.ReadBoolean()); }));
    ADataStreamer.RegisterReader("DrawSigma2",
                                 PropertyOf<TA>("DrawSigma2", "TRIHarnischStressAxis",
                                                [](TA& AItem, auto& AS) { AItem.SetDrawSigma2(AS.ReadBoolean()); }));
    ADataStreamer.RegisterReader("DrawSigma3",
                                 PropertyOf<TA>("DrawSigma3", "TRIHarnischStressAxis",
                                                [](TA& AItem, auto& AS) { AItem.SetDrawSigma3(AS.ReadBoolean()); }));
    // Written by earlier versions of the program; it no longer means anything.
    ADataStreamer.RegisterReader("DrawPlanes",
                                 [](TDataStreamer& AStreamer, TPIObjectStack&) { (void)AStreamer.ReadBoolean(); });
    using TP = TRIHarnischStressPlanes;
    ADataStreamer.RegisterReader("ColorSigma1_3",
                                 PropertyOf<TP>("ColorSigma1_3", "TRIHarnischStressPlanes",
                                                [](TP& AItem, auto& AS) { AItem.SetColorSigma13(AS.ReadColor()); }));
    ADataStreamer.RegisterReader("ColorSigma1_2",
                                 PropertyOf<TP>("ColorSigma1_2", "TRIHarnischStressPlanes",
                                                [](TP& AItem, auto& AS) { AItem.SetColorSigma12(AS.ReadColor()); }));
    ADataStreamer.RegisterReader("DrawSigma1_2",
                                 PropertyOf<TP>("DrawSigma1_2", "TRIHarnischStressPlanes",
                                                [](TP& AItem, auto& AS) { AItem.SetDrawSigma1_2(AS.ReadBoolean()); }));
    ADataStreamer.RegisterReader("DrawSigma1_3",
                                 PropertyOf<TP>("DrawSigma1_3", "TRIHarnischStressPlanes",
                                                [](TP& AItem, auto& AS) { AItem.SetDrawSigma1_3(AS.ReadBoolean()); }));
    ADataStreamer.RegisterReader("DrawSigma2_3",
                                 PropertyOf<TP>("DrawSigma2_3", "TRIHarnischStressPlanes",
                                                [](TP& AItem, auto& AS) { AItem.SetDrawSigma2_3(AS.ReadBoolean()); }));
    using TT = TRIHarnischPandTAxis;
    // A pointer to a string literal, which lasts as long as the program. The readers may therefore
    // copy it although this variable ends with the method.
    const char* pt = "TRIHarnischPandTAxis";
    ADataStreamer.RegisterReader(
        "SymbolP", PropertyOf<TT>("SymbolP", pt, [](TT& AItem, auto& AS) { AItem.SetSymbolP(AS.ReadSymbol()); }));
    ADataStreamer.RegisterReader(
        "SizeP", PropertyOf<TT>("SizeP", pt, [](TT& AItem, auto& AS) { AItem.SetSizeP(AS.ReadSymbolSize()); }));
    ADataStreamer.RegisterReader(
        "DrawP", PropertyOf<TT>("DrawP", pt, [](TT& AItem, auto& AS) { AItem.SetDrawP(AS.ReadBoolean()); }));
    ADataStreamer.RegisterReader(
        "ColorT", PropertyOf<TT>("ColorT", pt, [](TT& AItem, auto& AS) { AItem.SetColorT(AS.ReadColor()); }));
    ADataStreamer.RegisterReader(
        "SymbolT", PropertyOf<TT>("SymbolT", pt, [](TT& AItem, auto& AS) { AItem.SetSymbolT(AS.ReadSymbol()); }));
    ADataStreamer.RegisterReader(
        "SizeT", PropertyOf<TT>("SizeT", pt, [](TT& AItem, auto& AS) { AItem.SetSizeT(AS.ReadSymbolSize()); }));
    ADataStreamer.RegisterReader(
        "DrawT", PropertyOf<TT>("DrawT", pt, [](TT& AItem, auto& AS) { AItem.SetDrawT(AS.ReadBoolean()); }));
    // The range 0 to 90 makes the narrowing to 32 bits lossless. The angle is set on the layer and
    // not through the document's SetReibung, which would recount the grids while the rows are
    // still being read; the loaded rows are analysed in DoLoadComplete.
    ADataStreamer.RegisterReader(
        "Reibung", PropertyOf<TT>("Reibung", pt,
                                  [](TT& AItem, auto& AS)
                                  { AItem.SetReibung(static_cast<std::int32_t>(AS.ReadIntegerIn(0, 90))); }));
}

// Builds the tree Locations, Location, Data, Value from the outside in: each level leaves on the
// stack the object that the next one needs. Locations and rows are created here as they are met,
// unlike the layers, which exist beforehand. They are owned by their lists; the stack holds plain
// pointers.
void TPlotInfoHarnischDaten::RegisterLocationReaders(TDataStreamer& ADataStreamer)
{
    // The list is not cleared here. Locations are appended to whatever it holds, so a load has to
    // start with an empty one.
    ADataStreamer.RegisterReader("Locations",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&FLocations); });
    ADataStreamer.RegisterReader("Location",
                                 [](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     auto* list =
                                         AStack.TOSAs<THarnischLocationList>("Location", "THarnischLocationList");
                                     // "Temp" stands until the Name property is read; a location
                                     // without that property would keep it.
                                     list->Items.push_back(std::make_unique<THarnischLocation>("Temp"));
                                     // The pointer stays valid when further locations are
                                     // appended: the vector may move its unique_ptr elements, but
                                     // not the objects they own.
                                     AStack.Push(list->Items.back().get());
                                 });
    ADataStreamer.RegisterReader("Name", PropertyOf<THarnischLocation>("Name", "THarnischLocation",
                                                                       [](THarnischLocation& ALocation, auto& AS)
                                                                       { ALocation.SetName(AS.ReadString()); }));
    // The location's tick is called Checked in the file, the row's tick Selected. It is set
    // directly on the location, not through IncludeLocation, as loading is no edit.
    ADataStreamer.RegisterReader("Checked", PropertyOf<THarnischLocation>("Checked", "THarnischLocation",
                                                                          [](THarnischLocation& ALocation, auto& AS) {
                                                                              ALocation.SetSelected(AS.ReadBoolean());
                                                                          }));
    // Pushes the same location once more, so that this nested object has a place of its own on the
    // stack and the rows inside still find their location on top.
    ADataStreamer.RegisterReader("Data", [](TDataStreamer&, TPIObjectStack& AStack)
                                 { AStack.Push(AStack.TOSAs<THarnischLocation>("Data", "THarnischLocation")); });
    ADataStreamer.RegisterReader("Value",
                                 [](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     // Asks for a location, which is what "Data" has left on top.
                                     // The new row is appended, so rows keep the order they have
                                     // in the file.
                                     auto* location = AStack.TOSAs<THarnischLocation>("Value", "THarnischLocation");
                                     location->List().push_back(std::make_unique<THarnischUserInput>());
                                     AStack.Push(location->List().back().get());
                                 });
    using TU = THarnischUserInput;
    // From here on the row pushed by "Value" is on top. The tick is a plain field of the row, the
    // other properties go through its setters.
    ADataStreamer.RegisterReader("Selected",
                                 PropertyOf<TU>("Selected", "THarnischUserInput",
                                                [](TU& AInput, auto& AS) { AInput.Selected = AS.ReadBoolean(); }));
    // Reads the entry as text, as do the readers of the five that follow. No number is parsed at
    // this point, so an entry that is no valid angle is handed to the row like any other, in
    // contrast to the stress axes, where an impossible value ends the load.
    ADataStreamer.RegisterReader("PlaneAlpha",
                                 PropertyOf<TU>("PlaneAlpha", "THarnischUserInput",
                                                [](TU& AInput, auto& AS) { AInput.SetPlaneAlpha(AS.ReadString()); }));
    ADataStreamer.RegisterReader("PlanePhi",
                                 PropertyOf<TU>("PlanePhi", "THarnischUserInput",
                                                [](TU& AInput, auto& AS) { AInput.SetPlanePhi(AS.ReadString()); }));
    ADataStreamer.RegisterReader("LinearAlpha",
                                 PropertyOf<TU>("LinearAlpha", "THarnischUserInput",
                                                [](TU& AInput, auto& AS) { AInput.SetLinearAlpha(AS.ReadString()); }));
    ADataStreamer.RegisterReader("LinearPhi",
                                 PropertyOf<TU>("LinearPhi", "THarnischUserInput",
                                                [](TU& AInput, auto& AS) { AInput.SetLinearPhi(AS.ReadString()); }));
    ADataStreamer.RegisterReader("Versatz",
                                 PropertyOf<TU>("Versatz", "THarnischUserInput",
                                                [](TU& AInput, auto& AS) { AInput.SetDirection(AS.ReadString()); }));
    ADataStreamer.RegisterReader("Certainty",
                                 PropertyOf<TU>("Certainty", "THarnischUserInput",
                                                [](TU& AInput, auto& AS) { AInput.SetCertainty(AS.ReadString()); }));
}
