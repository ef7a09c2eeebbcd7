/*
 * Keeps two tables that map action names to functions creating windows: a changeable one for the
 * buttons of the main window and a constant one for the hidden windows. Lookup and replacement
 * both go through Find, which hands out a pointer into the changeable table, so a replaced creator
 * is what every later lookup returns. An unknown name yields null when a creator is asked for, but
 * an exception when one is to be replaced.
 */
#include "AnalysisWindows.h"

#include "Mathematik/Exceptions.h"
#include "UI/Calculator/DlgCalculations.h"
#include "UI/Calculator/DlgLinearCalculator.h"
#include "UI/Calculator/DlgLinearCalculatorV2.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Harnisch/DlgHarnisch.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Richtungsrose/DlgRichtungsroseV1.h"
#include "UI/Spreadsheet/DlgSpreadSheet.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"
#include "UI/Strain/DlgRfPhi.h"

#include <QtGlobal>

#include <array>
#include <string>

namespace
{
// A window joins its row here when its analysis becomes part of the program, for example
//     [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgFry>(AOwner); }
std::array<TAnalysisWindow, 11>& Table()
{
    // Built on the first call and kept until the program ends, so pointers and spans into it stay
    // valid. The size has to equal the number of rows: with a larger one the rest would be filled
    // with null names, which Find cannot compare.
    static std::array<TAnalysisWindow, 11> Result{{
        {"ActPlotOrientationDataV3", "TDlgPlotLinearev3",
         [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgPlotLinearev3>(AOwner); }},
        {"ActEigenwerte", "TDlgEigenwerte",
         [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgEigenwerte>(AOwner); }},
        {"ActRichtungsRose2", "TDlgRichtungsrose2",
         [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgRichtungsrose2>(AOwner); }},
        {"ActHarnisch", "TDlgHarnisch",
         [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgHarnisch>(AOwner); }},
        {"ActFlinnHsue", "TDlgFlinnHsue",
         [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgFlinnHsue>(AOwner); }},
        {"ActRFPhi", "TDlgRfPhi", [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgRfPhi>(AOwner); }},
        {"ActPanozzo", "TDlgPanozzo",
         [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgPanozzo>(AOwner); }},
        {"ActFry", "TDlgFry", [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgFry>(AOwner); }},
        {"ActTableEditor", "TDlgSpreadSheet",
         [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgSpreadSheet>(AOwner); }},
        {"ActLinearCalculatorV2", "TDlgLinearCalculatorV2",
         [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgLinearCalculatorV2>(AOwner); }},
        {"ActCalculations", "TDlgCalculations",
         [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgCalculations>(AOwner); }},
    }};
    return Result;
}

// A hidden window joins here, for example
//     {"ActRichtungsrose", "TDlgRichtungsrose", QT_TRANSLATE_NOOP("TDlgMain", "Richtungsrose"),
//      [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgRichtungsrose>(AOwner); }},
const THiddenAnalysisWindow CHiddenWindows[] = {
    {"ActLinearCalculator", "TDlgLinearCalculator", QT_TRANSLATE_NOOP("TDlgMain", "Linearrechner"),
     [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgLinearCalculator>(AOwner); }},
    {"ActRichtungsrose", "TDlgRichtungsrose", QT_TRANSLATE_NOOP("TDlgMain", "Richtungsrose"),
     [](QWidget* AOwner) -> TDlgBase* { return TDlgBase::CreateForm<TDlgRichtungsrose>(AOwner); }},
};

// Compares names exactly, including case: "ActFry" finds its row, "actfry" gives null. The result
// points at the row itself, not a copy, which is what lets SetAnalysisWindowCreator change the
// table through it.
TAnalysisWindow* Find(std::string_view AActionName)
{
    for (TAnalysisWindow& Row : Table())
        if (AActionName == Row.ActionName)
            return &Row;
    return nullptr;
}
} // namespace

std::span<const TAnalysisWindow> AnalysisWindows()
{
    // The span looks at the live table, so a holder also sees creators replaced later.
    return Table();
}

std::span<const THiddenAnalysisWindow> HiddenAnalysisWindows()
{
    return CHiddenWindows;
}

TAnalysisWindowCreator AnalysisWindowCreator(std::string_view AActionName)
{
    const TAnalysisWindow* Row = Find(AActionName);
    // Null has two sources here: no row of that name, or a row whose creator is null.
    return Row ? Row->Create : nullptr;
}

TAnalysisWindowCreator SetAnalysisWindowCreator(std::string_view AActionName, TAnalysisWindowCreator ACreate)
{
    TAnalysisWindow* Row = Find(AActionName);
    if (!Row)
        throw Exception("Unerwartete Aktion " + std::string(AActionName) + " in SetAnalysisWindowCreator");
    // Read before the row is overwritten. Passing the returned value back in a second call
    // restores the row; a null ACreate is stored as well and leaves the action without a window.
    const TAnalysisWindowCreator Previous = Row->Create;
    Row->Create = ACreate;
    return Previous;
}
