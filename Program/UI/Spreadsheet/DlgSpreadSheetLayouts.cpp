// The cell layouts of the program's own data files. Each file is read whole by the class that owns
// its format, through that class's loading and getters; only then is the current sheet replaced,
// so a file that cannot be read leaves the sheet as it was. The captions are shown texts, in the
// interface language; the data cells hold the file's values and names as they are.

#include "DlgSpreadSheet.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/FreeAway.h"
#include "Model/Calculator/ListsWithNotifications.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/LinearParser.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenV1Neu.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Spreadsheet/SpreadsheetGrid.h"

#include <QFileInfo>

#include <memory>
#include <utility>

namespace
{

// Cells by the sheet's names: row 1 and column 1 are A1.
class TLayoutSheet
{
public:
    // Every layout starts with the file name, as passed, in A1; the loaders put their own cells in
    // row 2 or below and so never overwrite it.
    explicit TLayoutSheet(const QString& AFileName) { Text(1, 1, AFileName.toStdString()); }

    // The one place for texts where the layouts' one-based positions become the zero-based ones of
    // TWorksheet: Text(3, 2, ...) is cell B3 and writes to row 2, column 1. Number does the same
    // for numbers, so callers must never subtract 1 themselves.
    void Text(int ARow, int ACol, std::string AText) { Sheet.WriteText(ARow - 1, ACol - 1, std::move(AText)); }
    void Text(int ARow, int ACol, const QString& AText) { Text(ARow, ACol, AText.toStdString()); }
    void Number(int ARow, int ACol, double AValue) { Sheet.WriteNumber(ARow - 1, ACol - 1, AValue); }
    // A number when the text is one in the user's notation, else the text.
    void NumberOrText(int ARow, int ACol, const std::string& AText)
    {
        // The same conversion as for typed cells, so a loaded value gets the cell kind it would
        // have had if typed. With a decimal comma in the user's notation, "12,5" becomes the
        // number 12.5, while "12a" stays text.
        const auto value = TDlgSpreadSheet::ConvertToFloatIfPossible(AText);
        if (const double* number = std::get_if<double>(&value))
            Number(ARow, ACol, *number);
        else
            Text(ARow, ACol, AText);
    }
    void Orientation(int ARow, int ACol, const TLinear& AValue)
    {
        // Takes two cells, ACol and the one to its right. Callers advance the row after each
        // value, so the second cell never meets a neighbour in the tree layouts.
        Number(ARow, ACol, AValue.Alpha());
        Number(ARow, ACol + 1, AValue.Phi());
    }

    // Nameless on purpose: ShowLayout gives it the name of the sheet it replaces.
    TWorksheet Sheet{std::string()};
};

// The first whole character of a UTF-8 text (a code point, not a byte); empty for an empty text.
std::string FirstCharacter(const std::string& AText)
{
    // Counted in UTF-16 rather than bytes: "ü" is two bytes in UTF-8 but one unit here, so cutting
    // the std::string after one byte would leave a broken character.
    const QString text = SpreadsheetText(AText);
    if (text.isEmpty())
        return {};
    // A character beyond U+FFFF is a pair of units, a high surrogate followed by a low one, and
    // has to be kept whole. The size check covers a text that ends after a lone high surrogate.
    const int length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(length).toStdString();
}

// The orientation-data tree below AList from (ARow, ACol) on; ARow is the next free row after it.
void WriteRichtungsdatenNodes(TLayoutSheet& ASheet, const TRDListNode& AList, int ACol, int& ARow)
{
    // ARow is shared by reference through the whole recursion, while ACol belongs to one level. A
    // folder at A3 holding one list gives the list's name in B4, its kind in B5 and its first
    // value in B6 and C6; the folder's next sibling then continues in column A at row 7.
    for (int i = 0; i < AList.Count(); ++i)
    {
        const TRDBaseNode* node = AList.Nodes(i);
        ASheet.Text(ARow++, ACol, node->GetName());
        if (const auto* folder = dynamic_cast<const TRDFolderNode*>(node))
            WriteRichtungsdatenNodes(ASheet, *folder, ACol + 1, ARow);
        else if (const auto* list = dynamic_cast<const TRDLinearListNode*>(node))
        {
            // The plane type only decides the caption. Planes and lineations are both reached as
            // TRDLinearListNode and write their values alike.
            const bool planes = dynamic_cast<const TRDPlaneNode*>(list) != nullptr;
            // A free function has no tr() of the dialog class, so the translation context is named
            // here.
            ASheet.Text(ARow++, ACol, Tr("NodesRichtungsdaten", planes ? "Flächen" : "Lineare"));
            for (const TLinear& value : list->Values())
                ASheet.Orientation(ARow++, ACol, value);
        }
    }
}

// The eigenvalue tree from ANode (its name at (ARow, ACol)) on.
void WriteEigenwertNodes(TLayoutSheet& ASheet, const TEVBaseNode& ANode, int ACol, int& ARow)
{
    // Written before the node's type is tested, so a node that is neither folder nor data still
    // gets its row. Unlike the orientation tree, the root itself appears with its name.
    ASheet.Text(ARow++, ACol, ANode.GetName());
    if (const auto* folder = dynamic_cast<const TEVFolderNode*>(&ANode))
    {
        // Children go one column to the right, below everything written so far, because ARow comes
        // back from each call as the next free row.
        for (int i = 0; i < folder->GetCount(); ++i)
            WriteEigenwertNodes(ASheet, *folder->GetNode(i), ACol + 1, ARow);
    }
    else if (const auto* data = dynamic_cast<const TEVDataNode*>(&ANode))
    {
        // Values stand directly under the node's name in the same column, with no caption for
        // their kind in between.
        for (const TLinear& value : data->Values())
            ASheet.Orientation(ARow++, ACol, value);
    }
}

} // namespace

// Last step of every loader: an error raised while reading or laying out means this is not
// reached, and the shown sheet is untouched.
void TDlgSpreadSheet::ShowLayout(TWorksheet ASheet)
{
    // Only the current sheet changes; its name and the other sheets stay.
    TWorksheet& current = CurrentSheet();
    // Has to come before the exchange, which overwrites the current sheet and its name with it.
    ASheet.SetName(current.Name());
    // The new cells are moved into the existing TWorksheet object instead of replacing the object,
    // so the workbook and the pointer held by the table model go on referring to the same sheet.
    // The old contents come out of the exchange and are passed to LastingFreeAway().
    LastingFreeAway()(std::exchange(current, std::move(ASheet)));
    // The new layout may be larger or smaller than the old sheet, so the model has to count rows
    // and columns afresh, not just repaint cells.
    edSpreadsheet->SheetModel()->SheetReset();
}

void TDlgSpreadSheet::LoadStrixelLinPla(const QString& AFileName, const QString& ACaption)
{
    TLinearParser parser;
    // The parser takes a std::string path, so the name is converted to the encoding Qt uses for
    // file names on this system.
    parser.ParseStrixelFile(QFile::encodeName(AFileName).toStdString());
    TLayoutSheet sheet(AFileName);
    sheet.Text(2, 1, ACaption);
    int row = 3;
    for (const TLinear& value : parser.List())
        sheet.Orientation(row++, 1, value);
    ShowLayout(std::move(sheet.Sheet));
}

void TDlgSpreadSheet::LoadRichtungsdaten(const QString& AFileName)
{
    auto document = std::make_unique<TPlotInfoRichtungsdatenv3>();
    // Lower-cased first, so ".TRE" is recognised too. The reader for this older format is a
    // temporary that works on the v3 document; the tree is then taken from that document in both
    // cases, and the layout below needs no distinction.
    if (QFileInfo(AFileName).suffix().toLower() == QStringLiteral("tre"))
        TPlotInfoRichtungsDatenV1Neu(document.get()).LoadFromFile(AFileName);
    else
        document->LoadFromFile(AFileName);
    TLayoutSheet sheet(AFileName);
    sheet.Text(2, 1, tr("Orientierungsdaten"));
    int row = 3;
    // The list returned by Daten() gets no row of its own: its direct children start in column A
    // at row 3, under the caption.
    WriteRichtungsdatenNodes(sheet, *document->Daten(), 1, row);
    ShowLayout(std::move(sheet.Sheet));
}

void TDlgSpreadSheet::LoadEigenwertDiagramme(const QString& AFileName)
{
    auto document = std::make_unique<TPlotInfoEigenwerte>();
    document->LoadFromFile(AFileName);
    TLayoutSheet sheet(AFileName);
    // The root's name goes to A3; this layout has no caption, so row 2 stays empty.
    int row = 3;
    WriteEigenwertNodes(sheet, *document->RootNode(), 1, row);
    ShowLayout(std::move(sheet.Sheet));
}

void TDlgSpreadSheet::LoadVectors(const QString& AFileName)
{
    auto list = std::make_unique<TVectorTripletList>();
    list->Load(AFileName, false);
    TLayoutSheet sheet(AFileName);
    for (int i = 0; i < list->Count(); ++i)
    {
        const TVectorTriplet triplet = list->Items(i);
        // One row per triplet and nine columns, A to I: X, Y, Z of A, then of B, then of C. There
        // is no caption row, so triplet 0 fills row 2 and its C.X lands in column 7 (G).
        int col = 1;
        for (const TVector3& vector : {triplet.A, triplet.B, triplet.C})
            for (const double coordinate : {vector.X, vector.Y, vector.Z})
                sheet.Number(2 + i, col++, coordinate);
    }
    ShowLayout(std::move(sheet.Sheet));
}

void TDlgSpreadSheet::LoadHarnischDaten(const QString& AFileName)
{
    auto document = std::make_unique<TPlotInfoHarnischDaten>();
    const QFileInfo info(AFileName);
    if (info.suffix().toLower() == QStringLiteral("sli"))
    {
        // Named as the fault-slip window names an imported file: without folder and last extension.
        document->AddLocation(info.completeBaseName().toStdString());
        // AppendFromFile is told no location, so the one just added, the last in the list, is
        // selected before the file is read.
        document->SetSelectedLocation(document->Locations().Count() - 1);
        document->AppendFromFile(QFile::encodeName(AFileName).toStdString());
    }
    else
        document->LoadFromFile(AFileName);
    TLayoutSheet sheet(AFileName);
    sheet.Text(2, 1, tr("Harnischdaten"));
    int row = 3;
    const THarnischLocationList& locations = document->Locations();
    for (int l = 0; l < locations.Count(); ++l)
    {
        const THarnischLocation& location = locations[l];
        // The name takes a row even when the location has no data. A first location with two
        // entries uses row 3 for its name and rows 4 and 5 for the data, so the second location's
        // name follows in row 6.
        sheet.Text(row++, 1, location.Name());
        for (const std::unique_ptr<THarnischUserInput>& item : location.List())
        {
            const THarnischUserInput& input = *item;
            // The four angles are held as the user's input, not as numbers, so each becomes a
            // number cell only if it reads as one; anything else is kept as text and not lost.
            sheet.NumberOrText(row, 1, std::string(input.PlaneAlpha()));
            sheet.NumberOrText(row, 2, std::string(input.PlanePhi()));
            sheet.NumberOrText(row, 3, std::string(input.LinearAlpha()));
            sheet.NumberOrText(row, 4, std::string(input.LinearPhi()));
            sheet.Text(row, 5, FirstCharacter(std::string(input.Direction())));
            sheet.Text(row, 6, FirstCharacter(std::string(input.Certainty())));
            ++row;
        }
    }
    ShowLayout(std::move(sheet.Sheet));
}

void TDlgSpreadSheet::LoadDataRichtungsrose(const QString& AFileName)
{
    auto document = std::make_unique<TPlotInfoRichtungsRose2>();
    document->LoadFromFile(AFileName);
    const TMode mode = document->Mode();
    // Checked before any cell is written: an unknown mode leaves the sheet as it was.
    if (mode != rmAngles && mode != rmMapLines && mode != rmOrthodromes)
        throw ESpreadsheet(Format("Unerwarteter Modus %s", {std::to_string(int(mode))}));
    TLayoutSheet sheet(AFileName);
    sheet.Text(2, 1, tr("Richtungsrose"));
    sheet.Text(3, 1, tr("Winkel"));
    sheet.Text(3, 2, tr("Gewicht"));
    // Column 3 stays empty as a gap between the angles and the coordinates. In mode rmAngles there
    // are no coordinates, and columns 4 to 7 get neither captions nor values.
    if (mode == rmMapLines)
    {
        const QString start = tr("Start");
        const QString end = tr("Ende");
        sheet.Text(3, 4, start + QStringLiteral("-X"));
        sheet.Text(3, 5, start + QStringLiteral("-Y"));
        sheet.Text(3, 6, end + QStringLiteral("-X"));
        sheet.Text(3, 7, end + QStringLiteral("-Y"));
    }
    else if (mode == rmOrthodromes)
    {
        // Latitude comes before longitude here, while map lines have X before Y. The captions and
        // the writes in the loop below have to keep the same order.
        sheet.Text(3, 4, tr("Start-Breitengrad"));
        sheet.Text(3, 5, tr("Start-Längengrad"));
        sheet.Text(3, 6, tr("Ende-Breitengrad"));
        sheet.Text(3, 7, tr("Ende-Längengrad"));
    }
    const TWeightedAngleList& angles = document->Angles();
    for (int i = 0; i < angles.GetCount(); ++i)
    {
        // Rows 1 to 3 hold the file name, the title and the column captions, so angle 0 goes to
        // row 4.
        const int row = 4 + i;
        const TWeightedAngle angle = angles.GetItem(i);
        sheet.Number(row, 1, angle.Angle);
        sheet.Number(row, 2, double(angle.Weight));
        // The i-th line or route belongs to the i-th angle; a list shorter than the angles has
        // nothing for the rest.
        if (mode == rmMapLines && i < document->MapLines().GetCount())
        {
            const TMapLine line = document->MapLines().GetItem(i);
            sheet.Number(row, 4, line.Start.X);
            sheet.Number(row, 5, line.Start.Y);
            sheet.Number(row, 6, line.Stop.X);
            sheet.Number(row, 7, line.Stop.Y);
        }
        else if (mode == rmOrthodromes && i < document->Orthodromes().GetCount())
        {
            const TOrthodrome route = document->Orthodromes().GetItem(i);
            sheet.Number(row, 4, route.FromLatitude);
            sheet.Number(row, 5, route.FromLongitude);
            sheet.Number(row, 6, route.ToLatitude);
            sheet.Number(row, 7, route.ToLongitude);
        }
    }
    ShowLayout(std::move(sheet.Sheet));
}

void TDlgSpreadSheet::LoadRfPhiDiagramm(const QString& AFileName)
{
    auto document = std::make_unique<TPlotInfoRfPhi>();
    document->LoadFromFile(AFileName);
    TLayoutSheet sheet(AFileName);
    // The type is spelled out because a bare literal can convert to both std::string and QString,
    // the two overloads of Text.
    sheet.Text(2, 1, std::string("Rf"));
    sheet.Text(2, 2, std::string("Phi"));
    sheet.Text(2, 3, tr("Gruppe"));
    for (std::int32_t i = 0; i < document->GetCount(); ++i)
    {
        // Entry 0 goes to row 3, directly under the captions in row 2.
        sheet.Text(3 + i, 1, document->GetSRf(i));
        sheet.Text(3 + i, 2, document->GetSPhi(i));
        sheet.Text(3 + i, 3, document->GetGruppe(i));
    }
    ShowLayout(std::move(sheet.Sheet));
}

void TDlgSpreadSheet::LoadFlinnNadaiDiagramm(const QString& AFileName)
{
    auto document = std::make_unique<TPlotInfoFlinnHsue>();
    document->LoadFromFile(AFileName);
    TLayoutSheet sheet(AFileName);
    sheet.Text(2, 1, tr("Flinn-/Nadai"));
    // The values are read by the same getter in both modes, so this caption is what tells the
    // reader of the sheet which kind they are.
    sheet.Text(3, 1, document->InputMode() == fhimElongationen ? tr("Elongationen") : tr("Achsen"));
    for (std::int32_t i = 0; i < document->GetInputCount(); ++i)
        for (std::int32_t column = 1; column <= 3; ++column)
            sheet.Text(4 + i, column, document->GetAchse(i, column));
    ShowLayout(std::move(sheet.Sheet));
}
