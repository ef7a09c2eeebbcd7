// The ".rr" file of the rose document: the writers of every class it saves (version "2.0") and
// the readers of the versions "2.0" and "1.0" (the earlier rose window's layout).
//
// Data arrive through the lists' own operations, so the rose is built while reading exactly as if
// the user had typed them. What the program could never have written (a negative weight, a route
// outside the globe, data of one mode in a file of another) ends the load with an error naming
// the property, instead of a rose that disagrees with its lists.

#include "Mathematik/Translate.h"
#include "Model/Base/DocumentKind.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/StreamerReaders.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/RenderItemsRichtungsrose.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// --- Writing -------------------------------------------------------------------------------------

void StartProperty(TDataStreamer& ADataStreamer, std::string_view AName)
{
    // Writes only the opening token and the name. The caller adds the values and must close with
    // dstPropertyEnd itself, which is how one property comes to hold several values, such as an
    // angle with its weight.
    ADataStreamer.WriteToken(dstPropertyStart);
    ADataStreamer.WriteName(AName);
}

// The shared layer settings go first through WriteRIBase, then the one setting only this layer
// has. The "Filled" reader asks for a TRIRichtungsRose on top of the stack, so no other layer's
// writer may use that name.
void WriteRIRichtungsrose(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    TPlotInfoBase::WriteRIBase(ADataStreamer, AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Filled", dynamic_cast<const TRIRichtungsRose&>(AObject).Filled());
}

// The colour is stored as a signed 32-bit integer and comes back through ReadColor. As with
// "Filled", the "TextColor" reader expects just this layer class on top of the stack.
void WriteRIRichtungsroseSkalierung(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    TPlotInfoBase::WriteRIBase(ADataStreamer, AObject);
    TPlotInfoBase::WriteProperty(
        ADataStreamer, "TextColor",
        static_cast<std::int32_t>(dynamic_cast<const TRIRichtungsroseSkalierung&>(AObject).TextColor()));
}

// The readers apply each property as it arrives, so this order is also the order of the setter
// calls on loading. The class size has to stay ahead of the increment, because an increment is
// judged against the class size known at that moment.
void WriteRichtungsrose(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& rose = dynamic_cast<const TRichtungsrose2&>(AObject);
    // Enumerations are saved as their numbers and cast back on reading. Renumbering or reordering
    // the values of such a type would give existing files another meaning.
    TPlotInfoBase::WriteProperty(ADataStreamer, "DataKind", static_cast<std::int32_t>(rose.DataKind()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "RoseKind", static_cast<std::int32_t>(rose.RoseKind()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "Size", static_cast<std::int32_t>(rose.ClassSize()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "Offset", static_cast<std::int32_t>(rose.Offset()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "Inkrement", static_cast<std::int32_t>(rose.Inkrement()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "Proportionality", static_cast<std::int32_t>(rose.Proportionality()));
}

// Every angle becomes one "Angle" property of two integers, the direction and then the weight. The
// reader takes them in the same order, so both sides must change together.
void WriteAngles(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    for (const TWeightedAngle& angle : dynamic_cast<const TWeightedAngleList&>(AObject).Items())
    {
        StartProperty(ADataStreamer, "Angle");
        // The list holds angles as floating-point numbers while the file holds whole degrees: 44.7
        // is written as 45. The fraction is gone after saving and loading.
        ADataStreamer.WriteInteger(Round(angle.Angle));
        ADataStreamer.WriteInteger(angle.Weight);
        ADataStreamer.WriteToken(dstPropertyEnd);
    }
}

// Only the end points of a route are saved, latitude before longitude and start before
// destination. The angles belonging to the routes are not written, since adding the routes on
// loading produces them again.
void WriteOrthodromes(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    for (const TOrthodrome& route : dynamic_cast<const TOrthodromeList&>(AObject).Items())
    {
        StartProperty(ADataStreamer, "Orthodrome");
        ADataStreamer.WriteFloat(route.FromLatitude);
        ADataStreamer.WriteFloat(route.FromLongitude);
        ADataStreamer.WriteFloat(route.ToLatitude);
        ADataStreamer.WriteFloat(route.ToLongitude);
        ADataStreamer.WriteToken(dstPropertyEnd);
    }
}

// Four integers per line, start point before end point. The order carries meaning: swapping the
// points would turn the line's direction around.
void WriteMapLines(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    for (const TMapLine& line : dynamic_cast<const TMaplineList&>(AObject).Items())
    {
        StartProperty(ADataStreamer, "Line");
        ADataStreamer.WriteInteger(line.Start.X);
        ADataStreamer.WriteInteger(line.Start.Y);
        ADataStreamer.WriteInteger(line.Stop.X);
        ADataStreamer.WriteInteger(line.Stop.Y);
        ADataStreamer.WriteToken(dstPropertyEnd);
    }
}

// Layers and rose settings come before the data, so on loading the rose is already set up when the
// first item is counted. Only the list of the current mode is written; the angle list is left out
// in the other two modes because it merely mirrors their items.
void WritePlotInfo(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& document = dynamic_cast<const TPlotInfoRichtungsRose2&>(AObject);
    ADataStreamer.WriteObject(document.RenderList(), "");
    ADataStreamer.WriteObject(document.Richtungsrose(), "");
    switch (document.Mode())
    {
    // No mode is written as a value of its own. The reader infers it from the section it meets:
    // "Orthodromes" and "Map" switch the mode, while "Angles" relies on the document still being
    // in rmAngles, its initial mode.
    case rmAngles:
        ADataStreamer.WriteObject(document.Angles(), "");
        return;
    case rmMapLines:
        // The map section is framed by hand because no separate object stands behind it: picture,
        // bearing and lines all belong to the document. The "Map" reader matches this by pushing
        // the document itself.
        ADataStreamer.WriteToken(dstObjectStart);
        ADataStreamer.WriteName("Map");
        TPlotInfoBase::WriteProperty(ADataStreamer, "Image", document.Map());
        // The bearing goes before the lines. On loading it is then set while the line list is
        // still empty, and no angles have to be rebuilt from lines already read.
        TPlotInfoBase::WriteProperty(ADataStreamer, "Bearing", static_cast<std::int32_t>(document.NorthBearing()));
        ADataStreamer.WriteObject(document.MapLines(), "");
        ADataStreamer.WriteToken(dstObjectEnd);
        return;
    case rmOrthodromes:
        ADataStreamer.WriteObject(document.Orthodromes(), "");
        return;
    }
    // All three modes return above, so this is reached only when the mode holds a number outside
    // the enumeration. Failing here prevents a file without data from being written silently.
    throw EPIRichtungsrose(
        Format("Unerwarteter Mode %s in WritePlotInfo", {std::to_string(static_cast<int>(document.Mode()))}));
}

// --- Reading -------------------------------------------------------------------------------------

[[noreturn]] void RaiseInvalidValue(std::string_view AProperty, const std::string& AValue)
{
    // Never returns, so callers need no exit path of their own. The message names the property and
    // shows AValue, which may be the offending value or a sentence explaining the conflict.
    throw EPIRichtungsrose(Format(Tr("PlotInfoRichtungsrose", "Die Datei enthält einen ungültigen Wert für \"%s\": %s"),
                                  {std::string(AProperty), AValue}));
}

// The largest divisor of the class size below it (1 for a class size of 1): the increment the
// window falls back to when the saved one does not divide the class size.
int LargestDivisorBelow(int AClassSize)
{
    // Counting down makes the first hit the largest divisor: for 10 it tries 9, 8, 7 and 6 and
    // returns 5. A prime such as 7 finds none and falls through to 1, as do sizes of 2 or less,
    // for which the loop never runs.
    for (int divisor = AClassSize - 1; divisor > 1; --divisor)
        if (AClassSize % divisor == 0)
            return divisor;
    return 1;
}

// T alone fixes the type of the returned pointer. The reader and class names are plain text handed
// on, so they have to be kept in step with T by hand.
template <class T> T* TOS(TPIObjectStack& AStack, std::string_view AReader, std::string_view AClass)
{
    return AStack.TOSAs<T>(AReader, AClass);
}
} // namespace

// A class needs an entry here, under its class name, before its objects can be written by these
// functions. A new layer or list therefore needs both a writer and an entry, plus a reader for
// each property name it introduces.
void TPlotInfoRichtungsRose2::RegisterObjectWriter(TDataStreamer& ADataStreamer)
{
    TPlotInfoProjector::RegisterObjectWriter(ADataStreamer);
    ADataStreamer.RegisterObjectWriter("TPlotInfoRichtungsRose2", &WritePlotInfo);
    ADataStreamer.RegisterObjectWriter("TRIRichtungsRose", &WriteRIRichtungsrose);
    ADataStreamer.RegisterObjectWriter("TRIRichtungsroseSkalierung", &WriteRIRichtungsroseSkalierung);
    // The average layer has no settings beyond the shared ones, so the base writer serves it
    // directly.
    ADataStreamer.RegisterObjectWriter("TRIRichtungsroseAverage", &TPlotInfoBase::WriteRIBase);
    ADataStreamer.RegisterObjectWriter("TRichtungsrose2", &WriteRichtungsrose);
    ADataStreamer.RegisterObjectWriter("TWeightedAngleList", &WriteAngles);
    ADataStreamer.RegisterObjectWriter("TOrthodromeList", &WriteOrthodromes);
    ADataStreamer.RegisterObjectWriter("TMaplineList", &WriteMapLines);
}

// Versions are compared as exact text, so "2" or "2.00" counts as unknown. An unknown version
// raises before any reader, including those of the base class, has been registered.
void TPlotInfoRichtungsRose2::RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer)
{
    if (AVersion == "2.0")
        RegisterReaderVersion2(ADataStreamer);
    else if (AVersion == "1.0")
        RegisterReaderVersion1(ADataStreamer);
    else
        throw EPIRichtungsrose(UnknownFileVersionMessage(AVersion));
    TPlotInfoProjector::RegisterReader(AVersion, ADataStreamer);
}

// Holds the readers whose names are the same in both versions. Section readers push an object on
// the stack and property readers act on the object on top, so a property only works inside the
// section of the object it belongs to.
void TPlotInfoRichtungsRose2::RegisterCommonReaders(TDataStreamer& ADataStreamer)
{
    ADataStreamer.RegisterReader(
        "RenderItems", [this](TDataStreamer&, TPIObjectStack& AStack)
        { AStack.Push(&TOS<TPlotInfoRichtungsRose2>(AStack, "PushRenderItems", ClassName())->RenderList()); });
    // "Active" and "Color" ask only for the common layer base, so a single reader serves every
    // kind of layer; which one is meant depends on the layer pushed last.
    ADataStreamer.RegisterReader("Active",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack) {
                                     TOS<TRIBase>(AStack, "ReadActive", "TRIBase")->SetActive(AStreamer.ReadBoolean());
                                 });
    ADataStreamer.RegisterReader("Color", [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 { TOS<TRIBase>(AStack, "ReadColor", "TRIBase")->SetColor(AStreamer.ReadColor()); });
    ADataStreamer.RegisterReader("Filled",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack) {
                                     TOS<TRIRichtungsRose>(AStack, "ReadFilledRichtungsrose", "TRIRichtungsRose")
                                         ->SetFilled(AStreamer.ReadBoolean());
                                 });
    ADataStreamer.RegisterReader("TextColor",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     TOS<TRIRichtungsroseSkalierung>(AStack, "ReadTextColorIfSkalierung",
                                                                     "TRIRichtungsroseSkalierung")
                                         ->SetTextColor(AStreamer.ReadColor());
                                 });
    // The last enumerator is the upper bound that keeps the cast within the known kinds. A kind
    // added after adkUnipolar would be refused on loading until this bound is raised.
    ADataStreamer.RegisterReader("DataKind",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     TRichtungsrose2* rose =
                                         TOS<TRichtungsrose2>(AStack, "ReadDataKind", "TRichtungsrose2");
                                     rose->SetDataKind(static_cast<TAngleDataKind>(AStreamer.ReadIntegerIn(
                                         0, adkUnipolar, "Unerwarteter Wert (%d) für RichtungsroseDataKind.")));
                                 });
    ADataStreamer.RegisterReader(
        "Size",
        [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        {
            TRichtungsrose2* rose = TOS<TRichtungsrose2>(AStack, "ReadSize", "TRichtungsrose2");
            ReadCheckedInteger32(AStreamer, "Size", [rose](std::int32_t AValue) { rose->SetClassSize(AValue); });
        });
    ADataStreamer.RegisterReader(
        "Offset", [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        { TOS<TRichtungsrose2>(AStack, "ReadOffset", "TRichtungsrose2")->SetOffset(AStreamer.ReadInteger32()); });
}

// Registers the readers that do the same work in both versions under different names. ANames is
// needed only during this call, so the readers must capture copies and never the reference.
void TPlotInfoRichtungsRose2::RegisterNamedReaders(TDataStreamer& ADataStreamer, const TReaderNames& ANames)
{
    // The document is pushed without looking at the stack, so this also works while the stack is
    // still empty. In version "1.0" two names lead here, and both put the same document on top.
    const TReadProc pushDocument = [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(this); };
    for (const char* name : ANames.Document)
        ADataStreamer.RegisterReader(name, pushDocument);
    // The position of a name is the index of its layer in the render list: "RIScale" stands third
    // and selects item 2. The names must follow the list's order, and there may not be more of
    // them than the list has items.
    for (std::size_t i = 0; i < ANames.Items.size(); ++i)
        ADataStreamer.RegisterReader(
            ANames.Items[i],
            [i](TDataStreamer&, TPIObjectStack& AStack) {
                AStack.Push((*TOS<TRenderItemList>(AStack, "PushRenderItem", "TRenderItemList"))[static_cast<int>(i)]);
            });
    ADataStreamer.RegisterReader(
        ANames.Rose, [this](TDataStreamer&, TPIObjectStack& AStack)
        { AStack.Push(&TOS<TPlotInfoRichtungsRose2>(AStack, "PushRichtungsrose", ClassName())->Richtungsrose()); });
    ADataStreamer.RegisterReader(
        ANames.RoseKind,
        [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        {
            TRichtungsrose2* rose = TOS<TRichtungsrose2>(AStack, "ReadRoseKind", "TRichtungsrose2");
            rose->SetRoseKind(
                static_cast<TRoseKind>(AStreamer.ReadIntegerIn(0, rkFloating, "Unerwarteter Wert (%d) für RoseKind.")));
        });
    // Copied into a local because the reader runs long after this call, when the names structure
    // the caller built in place no longer exists.
    const bool lenient = ANames.LenientInkrement;
    ADataStreamer.RegisterReader("Inkrement",
                                 [lenient](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     TRichtungsrose2* rose =
                                         TOS<TRichtungsrose2>(AStack, "ReadInkrement", "TRichtungsrose2");
                                     // The test uses the class size read so far, so "Size" must
                                     // precede "Inkrement" in the file. With class size 10, a
                                     // saved 3 leaves a remainder and becomes 5, while 2 stays.
                                     // Testing for values below 1 first also keeps a saved 0 from
                                     // reaching the division. Without leniency the value goes to
                                     // SetInkrement unchanged.
                                     std::int32_t value = AStreamer.ReadInteger32();
                                     // The earlier window saved increments that do not divide the class size; it
                                     // showed, and counted with, the largest divisor below the class size instead.
                                     if (lenient && (value < 1 || rose->ClassSize() % value != 0))
                                         value = LargestDivisorBelow(rose->ClassSize());
                                     rose->SetInkrement(value);
                                 });
}

// Adds what a "1.0" file does not have: the proportionality, weighted angles, routes and map
// lines.
void TPlotInfoRichtungsRose2::RegisterReaderVersion2(TDataStreamer& ADataStreamer)
{
    RegisterCommonReaders(ADataStreamer);
    // The braces fill TReaderNames by position: document names, layer names, rose, rose kind,
    // leniency. The two neighbouring strings could be swapped without the compiler noticing.
    RegisterNamedReaders(ADataStreamer, {{"PlotInfo"},
                                         {"RIRichtungsrose", "RINorth", "RIScale", "RIPercentScale", "RIAverage"},
                                         "Richtungsrose",
                                         "RoseKind",
                                         false});
    ADataStreamer.RegisterReader("Proportionality",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     TRichtungsrose2* rose =
                                         TOS<TRichtungsrose2>(AStack, "ReadProportionality", "TRichtungsrose2");
                                     rose->SetProportionality(static_cast<TProportionality>(AStreamer.ReadIntegerIn(
                                         0, pArea, "Unerwarteter Wert (%d) für Proportionality.")));
                                 });
    // Unlike the sections for routes and the map, this one sets no mode. If it follows one of
    // them, the mode stays as it is and the first "Angle" ends the load.
    ADataStreamer.RegisterReader(
        "Angles", [this](TDataStreamer&, TPIObjectStack& AStack)
        { AStack.Push(&TOS<TPlotInfoRichtungsRose2>(AStack, "PushAngles", ClassName())->Angles()); });
    ADataStreamer.RegisterReader(
        "Angle",
        [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        {
            TWeightedAngleList* list = TOS<TWeightedAngleList>(AStack, "ReadAngle", "TWeightedAngleList");
            // What typing, paste and every import take: a file holds no angle or weight they refuse.
            const std::int64_t angle = ReadWholeHeld(AStreamer, "Angle", Quantity(qkWholeAngle));
            const std::int64_t weight = ReadWholeHeld(AStreamer, "Angle", Quantity(qkWeight));
            // In the other modes the angle list mirrors the routes or lines item by item. An angle
            // added directly would have no partner there and shift the pairing of the two lists.
            if (FMode != rmAngles)
                RaiseInvalidValue(
                    "Angle", Tr("PlotInfoRichtungsrose", "Winkel in einer Datei von Kartenlinien oder Orthodromen"));
            list->Add({static_cast<double>(angle), weight});
        });
    ADataStreamer.RegisterReader("Orthodromes",
                                 [this](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     TPlotInfoRichtungsRose2* document =
                                         TOS<TPlotInfoRichtungsRose2>(AStack, "SetModePushOrthodromes", ClassName());
                                     // The mode must be set before the list is pushed and filled,
                                     // because SetMode empties every list; called later, it would
                                     // throw away the routes just read.
                                     document->SetMode(rmOrthodromes);
                                     AStack.Push(&document->Orthodromes());
                                 });
    ADataStreamer.RegisterReader(
        "Orthodrome",
        [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        {
            TOrthodromeList* list = TOS<TOrthodromeList>(AStack, "ReadOrthodrome", "TOrthodromeList");
            TOrthodrome route;
            // Remembered before the four reads, so that an error about the route as a whole can
            // refer to its beginning and not to the place after its last number.
            const std::int64_t start = AStreamer.ValuePosition();
            route.FromLatitude = AStreamer.ReadFloat();
            route.FromLongitude = AStreamer.ReadFloat();
            route.ToLatitude = AStreamer.ReadFloat();
            route.ToLongitude = AStreamer.ReadFloat();
            // The coordinates are checked before the mode, so a route that fails both tests is
            // reported as an invalid value at its position.
            if (!route.IsValid())
                RaiseInvalidValue(AStreamer, start, "Orthodrome");
            if (FMode != rmOrthodromes)
                RaiseInvalidValue("Orthodrome", Format("%g; %g; %g; %g", {route.FromLatitude, route.FromLongitude,
                                                                          route.ToLatitude, route.ToLongitude}));
            list->Add(route);
        });
    ADataStreamer.RegisterReader("Map",
                                 [this](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     TPlotInfoRichtungsRose2* document =
                                         TOS<TPlotInfoRichtungsRose2>(AStack, "SetModePushMap", ClassName());
                                     // SetMode also sets the bearing to 0, so it has to run before
                                     // the "Bearing" inside this section is read.
                                     document->SetMode(rmMapLines);
                                     // Pushing the document again lets "Image", "Bearing" and
                                     // "Lines", which all ask for the document, find it on top of
                                     // the stack within the map section.
                                     AStack.Push(document);
                                 });
    ADataStreamer.RegisterReader(
        "Image", [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        { TOS<TPlotInfoRichtungsRose2>(AStack, "ReadMapImage", ClassName())->SetMap(ReadPicture(AStreamer)); });
    ADataStreamer.RegisterReader("Bearing",
                                 [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     // Folded: the window's north control holds 0 to 359 and would write a changed
                                     // bearing back.
                                     TOS<TPlotInfoRichtungsRose2>(AStack, "ReadBearing", ClassName())
                                         ->SetNorthBearing(FoldedBearing(AStreamer.ReadInteger32()));
                                 });
    ADataStreamer.RegisterReader(
        "Lines", [this](TDataStreamer&, TPIObjectStack& AStack)
        { AStack.Push(&TOS<TPlotInfoRichtungsRose2>(AStack, "PushMapLines", ClassName())->MapLines()); });
    // Takes the four numbers in the order WriteMapLines puts them. Adding the line also brings its
    // angle into the angle list, which is why no angles are stored for this mode.
    ADataStreamer.RegisterReader(
        "Line",
        [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        {
            TMaplineList* list = TOS<TMaplineList>(AStack, "ReadMapLine", "TMaplineList");
            TMapLine line;
            line.Start.X = AStreamer.ReadInteger32();
            line.Start.Y = AStreamer.ReadInteger32();
            line.Stop.X = AStreamer.ReadInteger32();
            line.Stop.Y = AStreamer.ReadInteger32();
            // Only in the map-line mode do lines and angles run in parallel. In another mode the
            // angle list belongs to other data, so the line is refused before it reaches its list.
            if (FMode != rmMapLines)
                RaiseInvalidValue(
                    "Line", Tr("PlotInfoRichtungsrose", "Kartenlinie in einer Datei von Winkeln oder Orthodromen"));
            list->Add(line);
        });
}

// A "1.0" file knows typed angles only, so nothing here changes the mode. It names four layers,
// leaving the fifth, the average, as the document set it up, and likewise the proportionality of
// the rose.
void TPlotInfoRichtungsRose2::RegisterReaderVersion1(TDataStreamer& ADataStreamer)
{
    RegisterCommonReaders(ADataStreamer);
    RegisterNamedReaders(ADataStreamer, {{"TPlotInfoRichtungsrose", "Daten"},
                                         {"TRIRichtungsRose", "TRINorth", "TRIScale", "TRIRichtungsroseSkalierung"},
                                         "TRichtungsrose",
                                         "PlotKind",
                                         true});
    ADataStreamer.RegisterReader(
        "Values",
        [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        {
            TPlotInfoRichtungsRose2* document = TOS<TPlotInfoRichtungsRose2>(AStack, "ReadValues", ClassName());
            // A count of zero or less reads no strings, and the list is then set to the items it
            // already had.
            const std::int64_t count = AStreamer.ReadInteger();
            // Read string by string: the count is the file's word, never an allocation size.
            std::vector<TWeightedAngle> angles = document->Angles().Items();
            // A reference into the document, so the figures run on if the file has more than one
            // "Values" section. The position of the first skipped value then counts across all of
            // them.
            TSkippedValues& skipped = document->FSkippedValues;
            for (std::int64_t i = 0; i < count; ++i)
            {
                const std::string text = AStreamer.ReadString();
                std::int64_t value = 0;
                // Raised before the test, so during the rest of the pass it is the position of the
                // current value, counted from 1.
                ++skipped.Total;
                // What a "2.0" file may hold: a value beyond it would be saved into a file that
                // cannot be opened again.
                if (TryStrToInt(text, value) && Quantity(qkWholeAngle).Holds(static_cast<double>(value)))
                {
                    // These values carry no weight in the file, so each one counts once.
                    angles.push_back({static_cast<double>(value), 1});
                    continue;
                }
                // The old count is compared before it is raised, so only the first skipped value
                // is recorded. The values "10", "x", "400", "20" give the angles 10 and 20, a
                // Total of 4, a Count of 2, First at 2 and "x" as the text.
                if (skipped.Count++ == 0)
                {
                    skipped.First = skipped.Total;
                    skipped.FirstText = TextExcerpt(text);
                }
            }
            // The list gets everything in one whole-list change instead of one change per value.
            // The vector began as a copy of the existing items, so angles from an earlier section
            // are kept.
            document->Angles().SetValues(std::move(angles));
        });
}
