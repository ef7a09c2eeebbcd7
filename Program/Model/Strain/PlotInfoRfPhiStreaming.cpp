// The ".rfphi" file of the Rf/phi document: writers and readers.
//
// Rows are stored as typed texts with the writer's separators, or, when the document holds the
// photograph they were digitised on, as their ellipses. The texts are converted to the reader's
// separators, so a file written with "," as decimal separator opens correctly with ".". "Groups"
// comes last: it checks the rows' group names against the stored display settings.

#include "PlotInfoRfPhi.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/DocumentKind.h"
#include "Model/Base/LocaleFormat.h"

#include <algorithm>

namespace
{

// The cast keeps the 32 bits as they are: 0x80000005 is stored as -2147483643, while a colour with
// the top bit clear keeps its positive value.
void WriteColorProperty(TDataStreamer& ADataStreamer, std::string_view AName, TGraphicsColor AColor)
{
    // Colours are signed 32-bit values in the files: system colours (top bit set) are negative.
    TPlotInfoBase::WriteProperty(ADataStreamer, AName, static_cast<std::int32_t>(AColor));
}

} // namespace

// --- writing ---------------------------------------------------------------------------------

void TPlotInfoRfPhi::RegisterObjectWriter(TDataStreamer& ADataStreamer)
{
    // The base class registers its writers first. The lambdas below capture this, so the document
    // must outlive every use the streamer makes of them.
    TPlotInfoBase::RegisterObjectWriter(ADataStreamer);
    ADataStreamer.RegisterObjectWriter("TPlotInfoRfPhi",
                                       [this](TDataStreamer& AStreamer, const TObject&) { WritePlotInfo(AStreamer); });
    // The list object passed to WriteObject is only a tag without content, so this writer ignores
    // its argument and walks the document's own FRiLines. The writer for "TEllipseInputList" does
    // the same with FInput.
    ADataStreamer.RegisterObjectWriter("TRiLineList",
                                       [this](TDataStreamer& AStreamer, const TObject&)
                                       {
                                           for (const auto& line : FRiLines)
                                               AStreamer.WriteObject(*line, "Line");
                                       });
    ADataStreamer.RegisterObjectWriter("TRiLine",
                                       [](TDataStreamer& AStreamer, const TObject& AObject)
                                       {
                                           // The cast to a reference throws std::bad_cast if an
                                           // object of another type arrives under this class name,
                                           // so a wrong object cannot be written as a line.
                                           const auto& line = dynamic_cast<const TRiLine&>(AObject);
                                           WriteProperty(AStreamer, "Show", line.Show());
                                           WriteProperty(AStreamer, "Ri", line.Ri());
                                           WriteColorProperty(AStreamer, "Color", line.Color());
                                       });
    ADataStreamer.RegisterObjectWriter("TEllipseInputList",
                                       [this](TDataStreamer& AStreamer, const TObject&)
                                       {
                                           // Blank rows are dropped here, and WriteGruppenListe
                                           // has to allow for that: on reading, the groups are
                                           // counted from the rows that come back, not from the
                                           // rows that were on screen.
                                           for (const auto& input : FInput)
                                               if (!input->IsBlank())
                                                   AStreamer.WriteObject(*input, "Input");
                                       });
    ADataStreamer.RegisterObjectWriter("TEllipseInput", [this](TDataStreamer& AStreamer, const TObject& AObject)
                                       { WriteEllipseInput(AStreamer, dynamic_cast<const TEllipseInput&>(AObject)); });
    ADataStreamer.RegisterObjectWriter("TGruppenListe", [this](TDataStreamer& AStreamer, const TObject&)
                                       { WriteGruppenListe(AStreamer); });
}

// The order of the entries is part of the format, because the readers act on each value as it
// arrives. Separators must precede every number text, "Image" must precede "BaseAngle",
// "BaseAngle" must precede "Data", and "Groups" must follow "Data". Moving an entry can make files
// unreadable or change the values read from them.
void TPlotInfoRfPhi::WritePlotInfo(TDataStreamer& ADataStreamer) const
{
    const TFormatSettings settings = LocaleFormatSettings();
    // Number texts such as Rs are written exactly as held, in the writer's notation. These two
    // one-character strings are what lets a reader with other settings convert them.
    WriteProperty(ADataStreamer, "DecimalSeparator", std::string(1, settings.DecimalSeparator));
    WriteProperty(ADataStreamer, "ThousandSeparator", std::string(1, settings.ThousandSeparator));
    WriteProperty(ADataStreamer, "Scale", static_cast<std::int32_t>(FScale));
    WriteProperty(ADataStreamer, "Theta", FTheta);
    WriteProperty(ADataStreamer, "VektormittelShow", FShowVektorMittel);
    WriteColorProperty(ADataStreamer, "VektormittelColor", FColorVektorMittel);
    WriteProperty(ADataStreamer, "HarmonischesMittelShow", FShowHamonischesMittel);
    WriteColorProperty(ADataStreamer, "HarmonischesMittelColor", FColorHarmonischesMittel);
    WriteProperty(ADataStreamer, "SelectedEstimation", static_cast<std::int32_t>(FSelectedEstimation));
    WriteProperty(ADataStreamer, "EstimationShow", FShowEstimationLine);
    WriteColorProperty(ADataStreamer, "EstimationColor", FColorEstimationLine);
    WriteProperty(ADataStreamer, "ShowCounts", FShowCounts);
    WriteProperty(ADataStreamer, "Rs", FRs);
    ADataStreamer.WriteObject(FRiLinesTag, "RiLines");
    // Without a picture neither field is written, since the reader refuses a "BaseAngle" in a
    // document that has no picture. The same condition selects the form of each row in
    // WriteEllipseInput, so it must not change while the document is being written.
    if (HasPicture())
    {
        WriteProperty(ADataStreamer, "Image", FPicture);
        WriteProperty(ADataStreamer, "BaseAngle", FBaseAngleRad);
    }
    ADataStreamer.WriteObject(FInputTag, "Data");
    ADataStreamer.WriteObject(FGruppenListe, "Groups");
}

// Each row is stored in one of two forms. With a picture the ellipse is the source and the Rf and
// phi texts are left out, because SetEllipse derives them again on reading; without one the two
// texts are all there is.
void TPlotInfoRfPhi::WriteEllipseInput(TDataStreamer& ADataStreamer, const TEllipseInput& AInput) const
{
    WriteProperty(ADataStreamer, "Show", AInput.Show());
    WriteProperty(ADataStreamer, "Group", AInput.Gruppe());
    if (HasPicture())
    {
        const TEllipseInfo& ellipse = AInput.Ellipse();
        // The five values form a single property, so its start, name and end are written by hand.
        // They carry no names of their own: the "Ellipse" reader takes them by position, three
        // floats and then two integers, and both sides must change together.
        ADataStreamer.WriteToken(dstPropertyStart);
        ADataStreamer.WriteName("Ellipse");
        ADataStreamer.WriteFloat(ellipse.Haupt);
        ADataStreamer.WriteFloat(ellipse.Neben);
        ADataStreamer.WriteFloat(ellipse.Theta);
        ADataStreamer.WriteInteger(ellipse.Center.X);
        ADataStreamer.WriteInteger(ellipse.Center.Y);
        ADataStreamer.WriteToken(dstPropertyEnd);
    }
    else
    {
        WriteProperty(ADataStreamer, "Rf", AInput.SRf());
        WriteProperty(ADataStreamer, "Phi", AInput.SPhi());
    }
}

// Writes the number of groups and then four values for each: name, colour, symbol and symbol size.
// ReadGroups expects the same sequence and compares the number with the groups it finds in the
// rows.
void TPlotInfoRfPhi::WriteGruppenListe(TDataStreamer& ADataStreamer) const
{
    // Blank rows are not written, and the rows read back must name exactly the groups listed: the
    // group without a name goes when only blank rows name it.
    const auto blank =
        std::count_if(FInput.begin(), FInput.end(), [](const auto& AInput) { return AInput->IsBlank(); });
    // With no unnamed group this is -1, and GetRefCount answers -1 for it as well. That can never
    // equal a positive number of blank rows, so nothing is skipped in that case.
    const std::int32_t unnamed = FGruppenListe.IndexOf("");
    // Two blank rows and one row in "A" give the unnamed group a count of 2, equal to blank, so it
    // is skipped and the number written is 1. If a filled row also has no group name, the count is
    // 3 and the group stays.
    const bool skipUnnamed = blank > 0 && FGruppenListe.GetRefCount(unnamed) == blank;
    ADataStreamer.WriteInteger(FGruppenListe.Count() - (skipUnnamed ? 1 : 0));
    for (std::int32_t i = 0; i < FGruppenListe.Count(); ++i)
    {
        // The number above is already reduced by one for this group, so the loop must leave out
        // exactly the same entry.
        if (skipUnnamed && i == unnamed)
            continue;
        ADataStreamer.WriteString(FGruppenListe.GetItem(i));
        ADataStreamer.WriteInteger(static_cast<std::int32_t>(FGruppenListe.GetColor(i)));
        ADataStreamer.WriteInteger(FGruppenListe.GetSymbol(i));
        ADataStreamer.WriteInteger(FGruppenListe.GetSymbolSize(i));
    }
}

// --- reading ---------------------------------------------------------------------------------

std::string TPlotInfoRfPhi::ConvertSeparators(const std::string& AText) const
{
    // The leading :: is needed because the member of the same name hides the free function. The
    // result depends on the separators read so far: with "," as decimal separator in the stream
    // and "." here, "1,5" becomes "1.5".
    return ::ConvertSeparators(AText, FDecimalSeparatorInStream, FThousandSeparatorInStream);
}

// The version is checked before a single reader is registered. Readers are found by entry name,
// and most of them look at the top of the object stack to make sure that the entry stands inside
// the right object.
void TPlotInfoRfPhi::RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer)
{
    RequireFileVersion(AVersion, "1.0");
    TPlotInfoBase::RegisterReader(AVersion, ADataStreamer);
    RegisterDocumentReaders(ADataStreamer);
    RegisterRowReaders(ADataStreamer);
}

void TPlotInfoRfPhi::RegisterDocumentReaders(TDataStreamer& ADataStreamer)
{
    // A property of the document itself: read only while the document is on top.
    const auto documentProperty = [&ADataStreamer](const char* AName, auto ARead)
    {
        // TOSAs is called only for its check of the top object; its result is not needed, as ARead
        // already holds the document. AName is captured as a pointer, so callers must pass text
        // that outlives the registration, such as a string literal.
        ADataStreamer.RegisterReader(AName,
                                     [AName, ARead](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                     {
                                         AStack.TOSAs<TPlotInfoRfPhi>(AName, "TPlotInfoRfPhi");
                                         ARead(AStreamer);
                                     });
    };
    // Puts the document itself on the stack. The readers made by documentProperty, and those that
    // open "RiLines", "Data" and "Groups", depend on finding it there.
    ADataStreamer.RegisterReader("TPlotInfoRfPhi",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(this); });
    documentProperty("DecimalSeparator", [this](TDataStreamer& S) { FDecimalSeparatorInStream = S.ReadString(); });
    documentProperty("ThousandSeparator", [this](TDataStreamer& S) { FThousandSeparatorInStream = S.ReadString(); });
    // The mode is stored as an integer, so it is checked against the first and last enumerator
    // before the cast; a value outside them must not become a TScaleMode. "SelectedEstimation" is
    // handled in the same way.
    documentProperty("Scale",
                     [this](TDataStreamer& S)
                     {
                         FScale = static_cast<TScaleMode>(
                             S.ReadIntegerIn(smLogarithmic, smLinear, "Unerwarteter Wert (%d) für Scalemode"));
                     });
    documentProperty("Theta", [this](TDataStreamer& S) { FTheta = S.ReadInteger32(); });
    documentProperty("VektormittelShow", [this](TDataStreamer& S) { FShowVektorMittel = S.ReadBoolean(); });
    documentProperty("VektormittelColor", [this](TDataStreamer& S) { FColorVektorMittel = S.ReadColor(); });
    documentProperty("HarmonischesMittelShow", [this](TDataStreamer& S) { FShowHamonischesMittel = S.ReadBoolean(); });
    documentProperty("HarmonischesMittelColor", [this](TDataStreamer& S) { FColorHarmonischesMittel = S.ReadColor(); });
    documentProperty("SelectedEstimation",
                     [this](TDataStreamer& S)
                     {
                         FSelectedEstimation = static_cast<TEstimationCase>(
                             S.ReadIntegerIn(ecRsSmallerThanRiMax, ecRsGreaterThanRiMax,
                                             "Unerwarteter Wert (%d) für SelectedEstimation"));
                     });
    documentProperty("EstimationShow", [this](TDataStreamer& S) { FShowEstimationLine = S.ReadBoolean(); });
    documentProperty("EstimationColor", [this](TDataStreamer& S) { FColorEstimationLine = S.ReadColor(); });
    documentProperty("ShowCounts", [this](TDataStreamer& S) { FShowCounts = S.ReadBoolean(); });
    documentProperty("Rs",
                     [this](TDataStreamer& S)
                     {
                         // Held, an Rs the window's box refuses would be saved back as it is.
                         const std::string rs = ConvertSeparators(S.ReadString());
                         // The text is converted first because TakenOrZero parses with the current
                         // locale settings. It gives 0 for a text that is refused, so one
                         // comparison covers both unusable text and a ratio of zero. FRs is
                         // assigned only after the check, and UpdateRs runs once it holds the new
                         // text.
                         if (TakenOrZero(qkRatio, rs) == 0)
                             throw Exception(Format("Unerwarteter Wert (%s) für Rs", {rs}));
                         FRs = rs;
                         UpdateRs();
                     });
    documentProperty("Image", [this](TDataStreamer& S) { FPicture = ReadPicture(S); });
    // Only stores the angle and does not pass it on to rows. A row takes it over when its "Input"
    // entry is opened, which is why this entry has to come before "Data".
    documentProperty("BaseAngle",
                     [this](TDataStreamer& S)
                     {
                         if (!HasPicture())
                             throw Exception("Unerwartetes Feld \"BaseAngle\"");
                         FBaseAngleRad = S.ReadFloat();
                     });
    ADataStreamer.RegisterReader("RiLines",
                                 [this](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     AStack.TOSAs<TPlotInfoRfPhi>("RiLines", "TPlotInfoRfPhi");
                                     // The tag marks that the list is open: "Line" is accepted
                                     // only while it is on top of the stack. The lines themselves
                                     // go into FRiLines.
                                     AStack.Push(&FRiLinesTag);
                                 });
    ADataStreamer.RegisterReader("Line",
                                 [this](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     AStack.TOSAs<TRiLineListTag>("Line", "TRiLineList");
                                     // FRiLines owns the line and the stack gets a plain pointer.
                                     // That pointer stays valid when the vector grows, because
                                     // only the unique_ptr moves and not the line.
                                     FRiLines.push_back(std::make_unique<TRiLine>());
                                     AStack.Push(FRiLines.back().get());
                                 });
    ADataStreamer.RegisterReader("Ri", [this](TDataStreamer& S, TPIObjectStack& AStack)
                                 { AStack.TOSAs<TRiLine>("Ri", "TRiLine")->SetRi(ConvertSeparators(S.ReadString())); });
    ADataStreamer.RegisterReader("Color", [](TDataStreamer& S, TPIObjectStack& AStack)
                                 { AStack.TOSAs<TRiLine>("Color", "TRiLine")->SetColor(S.ReadColor()); });
    ADataStreamer.RegisterReader("Groups", [this](TDataStreamer& S, TPIObjectStack& AStack) { ReadGroups(S, AStack); });
}

void TPlotInfoRfPhi::RegisterRowReaders(TDataStreamer& ADataStreamer)
{
    ADataStreamer.RegisterReader("Data",
                                 [this](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     AStack.TOSAs<TPlotInfoRfPhi>("Data", "TPlotInfoRfPhi");
                                     AStack.Push(&FInputTag);
                                 });
    ADataStreamer.RegisterReader("Input",
                                 [this](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     AStack.TOSAs<TEllipseInputListTag>("Input", "TEllipseInputList");
                                     FInput.push_back(std::make_unique<TEllipseInput>());
                                     // The base angle must be set before the row's "Ellipse" is
                                     // read, as SetEllipse subtracts it to get phi. An ellipse at
                                     // 1.2 rad with a base angle of 0.2 rad gives 1.0 rad, shown
                                     // as 57.30 degrees.
                                     FInput.back()->SetBaseAngle(BaseAngleRad());
                                     AStack.Push(FInput.back().get());
                                 });
    // Both Ri lines and rows have a "Show" entry, but a reader is registered by name alone, so
    // this one decides by the type of the top object. An empty stack is reported as "nil".
    ADataStreamer.RegisterReader("Show",
                                 [](TDataStreamer& S, TPIObjectStack& AStack)
                                 {
                                     TObject* top = AStack.GetTOS();
                                     if (auto* line = dynamic_cast<TRiLine*>(top))
                                         line->SetShow(S.ReadBoolean());
                                     else if (auto* input = dynamic_cast<TEllipseInput*>(top))
                                         input->SetShow(S.ReadBoolean());
                                     else
                                         throw Exception(Format("Unerwartetes Objekt (%s) auf Stack in ReadShow",
                                                                {std::string(top ? top->ClassName() : "nil")}));
                                 });
    ADataStreamer.RegisterReader("Group", [](TDataStreamer& S, TPIObjectStack& AStack)
                                 { AStack.TOSAs<TEllipseInput>("Group", "TEllipseInput")->SetGruppe(S.ReadString()); });
    ADataStreamer.RegisterReader("Ellipse",
                                 [](TDataStreamer& S, TPIObjectStack& AStack)
                                 {
                                     auto* input = AStack.TOSAs<TEllipseInput>("Ellipse", "TEllipseInput");
                                     // The values are read into locals first because C++ leaves
                                     // the order in which function arguments are evaluated open;
                                     // reads placed inside the call could take them in the wrong
                                     // order.
                                     const double haupt = S.ReadFloat();
                                     const double neben = S.ReadFloat();
                                     const double theta = S.ReadFloat();
                                     const std::int32_t x = S.ReadInteger32();
                                     const std::int32_t y = S.ReadInteger32();
                                     input->SetEllipse(TEllipseInfo::Create(haupt, neben, theta, TPoint{x, y}));
                                 });
    // Rf and phi are converted before they reach the row, since its setters parse at once with the
    // current locale settings and keep the text they are given.
    ADataStreamer.RegisterReader(
        "Rf", [this](TDataStreamer& S, TPIObjectStack& AStack)
        { AStack.TOSAs<TEllipseInput>("Rf", "TEllipseInput")->SetSRf(ConvertSeparators(S.ReadString())); });
    ADataStreamer.RegisterReader(
        "Phi", [this](TDataStreamer& S, TPIObjectStack& AStack)
        { AStack.TOSAs<TEllipseInput>("Phi", "TEllipseInput")->SetSPhi(ConvertSeparators(S.ReadString())); });
}

// Needs the rows to be in FInput already. Rows in groups A, B, A give the list A with count 2 and
// B with count 1, so the file must announce two groups. The reference counts come from the rows
// and are never read from the file.
void TPlotInfoRfPhi::ReadGroups(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    AStack.TOSAs<TPlotInfoRfPhi>("Groups", "TPlotInfoRfPhi");
    // The groups the rows name, in the order of their first use, counted; the file then gives
    // each of them its display settings. A second "Groups" entry starts over.
    FGruppenListe.Clear();
    for (const auto& input : FInput)
        FGruppenListe.Add(input->Gruppe());
    // The position is taken before reading, because afterwards the streamer stands behind the
    // value and the error could not point to where it starts.
    const std::int64_t countStart = ADataStreamer.ValuePosition();
    const std::int32_t count = ADataStreamer.ReadInteger32();
    if (count != FGruppenListe.Count())
        ADataStreamer.RaiseInvalidValue(
            countStart,
            Format(Tr("RfPhi", "die Zahl der Gruppen der Daten (%d)"), {std::int64_t{FGruppenListe.Count()}}),
            Format("Falsche Anzahl Gruppeneinträge. Erwartet %d, erhalten %d",
                   {std::int64_t{FGruppenListe.Count()}, std::int64_t{count}}));
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::int64_t start = ADataStreamer.ValuePosition();
        const std::string name = ADataStreamer.ReadString();
        // Entries are matched by name, so their order in the file does not matter; the list keeps
        // the order in which the rows first name the groups.
        TGruppenListe::TItem* item = FGruppenListe.GetItemByName(name);
        if (item == nullptr)
        {
            const std::string explanation =
                MisplacedExplanation(start, name, Tr("RfPhi", "der Name einer Gruppe der Daten"));
            throw EFileSyntax(Format("Gruppe %s nicht gefunden", {TextExcerpt(name)}), start, explanation);
        }
        // The fields are set directly on the item, so the display change handler is not called for
        // each value as it would be through SetColor and its siblings.
        item->Color = ADataStreamer.ReadColor();
        item->Symbol = ADataStreamer.ReadSymbol();
        item->SymbolSize = ADataStreamer.ReadSymbolSize();
    }
    // Notes how many rows the reference counts cover. Rows appended to FInput after this point are
    // not contained in them.
    FRowsCountedByGroups = FInput.size();
    // The object reader's contract: one object pushed, popped again by the ">" of "Groups".
    AStack.Push(&FGruppenListe);
}
