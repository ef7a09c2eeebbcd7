// Every way an orientation gets into the lists of the orientation-data window, the eigenvalue
// window and list A of the calculations window, run with the one table of hostile texts in both
// notations: each text is read exactly as its quantity reads it, or refused with its reason.
//
//     list                 | typing | paste | open (.lin) | azimuth   | dip   | outside the quantity
//     orientation data     | grid   | Data  | Open        | qkAzimuth | qkDip | kept, red
//     eigenvalue set       | grid   | Data  | Open        | qkAzimuth | qkDip | kept whole, red
//     calculations list A  | grid   | List  | List A Open | qkAzimuth | qkDip | refused with the rule

#include "HostileNumbers.h"
#include "LocaleGuard.h"
#include "Mathematik/Quantity.h"
#include "Model/Calculator/PlotInfoCalculations.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Calculator/DlgCalculations.h"
#include "UI/Calculator/GridManagerCalculations.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Eigenwerte/GridManagerEigenwerte.h"
#include "UI/Eigenwerte/TVMEigenwerte.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Orientierung/GridManagerRichtungsdaten.h"
#include "UI/Orientierung/TVMRichtungsdaten.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

enum TKeeps
{
    // The list keeps a number outside its quantity as it is, marked.
    kOutsideAsItIs,
    // The list keeps whole degrees; outside stays outside (TEVDataNode::AsKept).
    kOutsideWhole,
    // The list refuses a number outside its quantity.
    kNoOutside
};

// One hostile text in one column of a row whose other column holds a plain value.
struct TDoorCase
{
    const THostileNumber& Hostile;
    bool German;
    int Column; // 0: the text is the azimuth, 1: the dip
    double Other() const { return Column == 0 ? 30 : 120; }
    double Read() const { return German ? Hostile.Comma : Hostile.Point; }
    std::string Trace() const
    {
        return std::string(Hostile.Name) + (German ? ", \",\" notation, " : ", \".\" notation, ") +
               (Column == 0 ? "azimuth" : "dip");
    }
    // The row a list must hold after the door took the text, or nothing when it must refuse it.
    std::optional<TLinear> Expected(TKeeps AKeeps) const
    {
        if (!IsRead(Read()))
            return std::nullopt;
        const TLinear given = Column == 0 ? TLinear::Create(Read(), Other()) : TLinear::Create(Other(), Read());
        const bool inside = Quantity(LinearColumnQuantity(Column)).Holds(Read());
        if (AKeeps == kNoOutside && !inside)
            return std::nullopt;
        return AKeeps == kOutsideWhole ? TEVDataNode::AsKept(given) : given;
    }
};

std::vector<TDoorCase> DoorCases()
{
    std::vector<TDoorCase> cases;
    for (const THostileNumber& hostile : CHostileNumbers)
        for (const bool german : {true, false})
            for (const int column : {0, 1})
                cases.push_back({hostile, german, column});
    return cases;
}

bool Same(const std::vector<TLinear>& AValues, const std::optional<TLinear>& AExpected)
{
    if (!AExpected)
        return AValues.empty();
    return AValues.size() == 1 && AValues[0].Alpha() == AExpected->Alpha() && AValues[0].Phi() == AExpected->Phi();
}

std::string Shown(const std::vector<TLinear>& AValues)
{
    std::string text;
    for (const TLinear& value : AValues)
        text += FloatToStr(value.Alpha(), DefaultFormatSettings()) + "/" +
                FloatToStr(value.Phi(), DefaultFormatSettings()) + " ";
    return text.empty() ? "nothing" : text;
}

QString Local(double AValue)
{
    return QString::fromStdString(FloatToStr(AValue, LocaleFormatSettings()));
}

// --- Typing --------------------------------------------------------------------------------------

// A grid of orientations on its own, typed into as a user types: each text is put into the cell's
// editor whole (it may hold a TAB or characters no key gives), then Return.
class TypingDoor : public testing::Test
{
protected:
    TypingDoor()
    {
        Grid.setObjectName("edData");
        SetupRichtungsdatenGridColumns(Grid);
        Grid.resize(320, 400);
    }

    void SetUp() override
    {
        Grid.show();
        Grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Grid));
    }

    void Enter(const std::string& AText)
    {
        TypeText(Grid, "x");
        auto* editor = qobject_cast<QLineEdit*>(Grid.Editor());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(QString::fromStdString(AText));
        PressKey(Grid, Qt::Key_Return);
    }

    // Types the case's row into the new-row line of the list the manager shows; whether the grid
    // said why it refused the text.
    bool TypeRow(const TDoorCase& ACase)
    {
        const std::string other = Local(ACase.Other()).toStdString();
        Grid.MoveTo(0, 1);
        Enter(ACase.Column == 0 ? ACase.Hostile.Text : other);
        bool told = false;
        if (ACase.Column == 0)
            told =
                Grid.RefusalNote() != nullptr && Grid.RefusalNote()->text().toStdString() == Quantity(qkAzimuth).Rule();
        if (!told)
            Enter(ACase.Column == 1 ? ACase.Hostile.Text : other);
        if (!told)
            told = Grid.RefusalNote() != nullptr &&
                   Grid.RefusalNote()->text().toStdString() == Quantity(LinearColumnQuantity(ACase.Column)).Rule();
        PressKey(Grid, Qt::Key_Escape);
        return told;
    }

    // Each case into a fresh list: the row it must hold, or a refusal that says why.
    template <class TManager, class TList>
    void Run(TManager& AManager, const std::function<std::unique_ptr<TList>()>& ANewList,
             const std::function<std::vector<TLinear>(const TList&)>& AValues, TKeeps AKeeps)
    {
        for (const TDoorCase& c : DoorCases())
        {
            SCOPED_TRACE(c.Trace());
            const TLocaleGuard notation(c.German ? GermanLocale() : QLocale::c());
            const TScriptedDialogs dialogs;
            std::unique_ptr<TList> list = ANewList();
            AManager.SetDataSource(list.get());
            const bool told = TypeRow(c);
            const std::optional<TLinear> expected = c.Expected(AKeeps);
            EXPECT_TRUE(Same(AValues(*list), expected)) << Shown(AValues(*list));
            if (!expected)
                EXPECT_TRUE(told || std::string(c.Hostile.Text).find_first_not_of(" ") == std::string::npos)
                    << "refused without its reason";
            AManager.GridInput()->Clear();
            AManager.SetDataSource(nullptr);
        }
    }

    TBeepCounter Beeps;
    TDrawGrid Grid;
};

TEST_F(TypingDoor, OrientationListKeepsEveryNumberAsReadAndRefusesTheRest)
{
    TGridManagerRichtungsdaten manager(&Grid);
    Run<TGridManagerRichtungsdaten, TRDLinearListNode>(
        manager, [] { return std::unique_ptr<TRDLinearListNode>(TBaseNode::Create<TRDLinearNode>()); },
        [](const TRDLinearListNode& AList) { return AList.Values(); }, kOutsideAsItIs);
}

TEST_F(TypingDoor, EigenvalueSetKeepsWholeDegreesAndOutsideStaysOutside)
{
    TGridManagerEigenwerteData manager(&Grid);
    Run<TGridManagerEigenwerteData, TEVDataNode>(
        manager, [] { return std::unique_ptr<TEVDataNode>(TBaseNode::Create<TEVLinearNode>()); },
        [](const TEVDataNode& ASet) { return ASet.Values(); }, kOutsideWhole);
}

TEST_F(TypingDoor, CalculationsListTakesOnlyWhatItsFileHolds)
{
    TGridManagerLinearList manager(&Grid, true);
    Run<TGridManagerLinearList, TLinearListWithNotifications>(
        manager, [] { return std::make_unique<TLinearListWithNotifications>(); },
        [](const TLinearListWithNotifications& AList) { return AList.List(); }, kNoOutside);
}

// --- Paste and open ------------------------------------------------------------------------------

// A window with one list to paste into and to open a Strixel file into.
struct TDoorWindow
{
    virtual ~TDoorWindow() = default;
    // An empty list, focused, the window clean.
    virtual void Prepare() = 0;
    virtual const char* PasteAction() const = 0;
    virtual const char* AppendAction() const = 0;
    virtual const char* OpenAction() const = 0;
    virtual std::vector<TLinear> Values() const = 0;
    virtual TDlgBase& Window() const = 0;
    void Run(const char* AAction) const
    {
        auto* action = Window().findChild<QAction*>(QString::fromLatin1(AAction));
        ASSERT_NE(action, nullptr) << AAction;
        // Through the event loop, as a menu click: its handler shows what the action raises.
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(action, QEvent::MetaCall);
    }
};

struct TOrientationDoor : TDoorWindow
{
    std::unique_ptr<TDlgPlotLinearev3> Dlg{TDlgBase::CreateForm<TDlgPlotLinearev3>()};
    ~TOrientationDoor() override { Dlg->PlotInfo()->SetDataIsUnsavedAndSignal(false); }
    void Prepare() override
    {
        Dlg->PlotInfo()->Reset();
        auto list = TBaseNode::Create<TRDLinearNode>();
        TRDLinearNode* shown = list.get();
        Dlg->PlotInfo()->AddNode(nullptr, std::move(list));
        Dlg->TreeViewManager()->SetFocusedNode(shown);
        Dlg->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    }
    const char* PasteAction() const override { return "ActPasteLinear"; }
    const char* AppendAction() const override { return "ActPasteLineareAppend"; }
    const char* OpenAction() const override { return "ActFileOpen"; }
    std::vector<TLinear> Values() const override
    {
        TRDDatenNode* daten = Dlg->PlotInfo()->Daten();
        const auto* list = daten->Count() == 1 ? dynamic_cast<TRDLinearListNode*>(daten->Nodes(0)) : nullptr;
        return list != nullptr ? list->Values() : std::vector<TLinear>{};
    }
    TDlgBase& Window() const override { return *Dlg; }
};

struct TEigenvalueDoor : TDoorWindow
{
    std::unique_ptr<TDlgEigenwerte> Dlg{TDlgBase::CreateForm<TDlgEigenwerte>()};
    ~TEigenvalueDoor() override { Dlg->PlotInfo()->SetDataIsUnsavedAndSignal(false); }
    void Prepare() override
    {
        Dlg->PlotInfo()->Reset();
        auto set = TBaseNode::Create<TEVLinearNode>();
        TEVLinearNode* shown = set.get();
        Dlg->PlotInfo()->AddNode(nullptr, std::move(set), nullptr);
        Dlg->DataTreeManager()->SetFocusedNode(shown);
        Dlg->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    }
    const char* PasteAction() const override { return "ActPaste"; }
    const char* AppendAction() const override { return "ActAppend"; }
    const char* OpenAction() const override { return "ActOpen"; }
    std::vector<TLinear> Values() const override
    {
        TEVRootNode* root = Dlg->PlotInfo()->RootNode();
        const auto* set = root->GetCount() == 1 ? dynamic_cast<TEVDataNode*>(root->GetNode(0)) : nullptr;
        return set != nullptr ? set->Values() : std::vector<TLinear>{};
    }
    TDlgBase& Window() const override { return *Dlg; }
};

struct TCalculationsDoor : TDoorWindow
{
    std::unique_ptr<TDlgCalculations> Dlg{TDlgBase::CreateForm<TDlgCalculations>()};
    void Prepare() override
    {
        // A fresh window: its list A in no file and empty, nothing to ask before it is replaced.
        Dlg.reset(TDlgBase::CreateForm<TDlgCalculations>());
    }
    const char* PasteAction() const override { return "ActPasteListA"; }
    const char* AppendAction() const override { return "ActAppendListA"; }
    const char* OpenAction() const override { return "ActOpenListA"; }
    std::vector<TLinear> Values() const override { return Dlg->PlotInfo().LinearListA().List(); }
    TDlgBase& Window() const override { return *Dlg; }
};

struct TWindowKind
{
    const char* Name;
    std::function<std::unique_ptr<TDoorWindow>()> Make;
    TKeeps Keeps;
};

const TWindowKind CWindowKinds[] = {
    {"orientation data", [] { return std::make_unique<TOrientationDoor>(); }, kOutsideAsItIs},
    {"eigenvalue set", [] { return std::make_unique<TEigenvalueDoor>(); }, kOutsideWhole},
    {"calculations list A", [] { return std::make_unique<TCalculationsDoor>(); }, kNoOutside},
};

class Doors : public testing::TestWithParam<TWindowKind>
{
protected:
    void TearDown() override { QApplication::clipboard()->clear(); }
};

// A row pasted holds what typing it holds: the value as read, or nothing and a message that says
// which row was refused.
TEST_P(Doors, PasteReadsEachTextExactlyOrRefusesItWithAMessage)
{
    const std::unique_ptr<TDoorWindow> door = GetParam().Make();
    for (const TDoorCase& c : DoorCases())
    {
        SCOPED_TRACE(c.Trace());
        const TLocaleGuard notation(c.German ? GermanLocale() : QLocale::c());
        const TScriptedDialogs dialogs;
        door->Prepare();
        const QString hostile = QString::fromUtf8(c.Hostile.Text);
        QApplication::clipboard()->setText(c.Column == 0 ? hostile + "\t" + Local(c.Other()) + "\r\n"
                                                         : Local(c.Other()) + "\t" + hostile + "\r\n");
        door->Run(door->PasteAction());
        const std::optional<TLinear> expected = c.Expected(GetParam().Keeps);
        EXPECT_TRUE(Same(door->Values(), expected)) << Shown(door->Values());
        // A message that the row holds no value the list takes, with its reason; a row taken may
        // be told of its rounding.
        if (!expected)
            EXPECT_FALSE(dialogs->Calls().empty()) << "refused without a word";
    }
}

// A Strixel file uses "." and puts a comma between azimuth and dip: a line is read exactly as the
// "." notation reads its azimuth, or it is refused and the user told, the file's other lines kept
// only if the user says so.
TEST_P(Doors, OpenReadsEachAzimuthExactlyOrTellsTheLineItRefuses)
{
    QTemporaryDir dir;
    const std::unique_ptr<TDoorWindow> door = GetParam().Make();
    for (const THostileNumber& hostile : CHostileNumbers)
    {
        SCOPED_TRACE(hostile.Name);
        const TDoorCase c{hostile, false, 0};
        const TScriptedDialogs dialogs;
        door->Prepare();
        const QString file = dir.filePath(QStringLiteral("werte.lin"));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(QByteArray("werte\r\n10,20\r\n") + hostile.Text + ",30\r\n");
        }
        dialogs->AnswerFileName(file);
        door->Run(door->OpenAction());
        const std::vector<TLinear> values = door->Values();
        std::optional<TLinear> expected = c.Expected(GetParam().Keeps);
        const bool taken = values.size() == 2 && values[0] == TLinear::Create(10, 20);
        if (taken)
        {
            ASSERT_TRUE(expected.has_value()) << Shown(values);
            EXPECT_TRUE(values[1].Alpha() == expected->Alpha() && values[1].Phi() == expected->Phi()) << Shown(values);
        }
        else
        {
            // Refused: the question about the line or the refusal of the file, and no value read
            // from the line.
            EXPECT_GE(dialogs->Calls().size(), 2u) << "refused without a word: " << Shown(values);
            EXPECT_LE(values.size(), 1u) << Shown(values);
        }
    }
}

// A first row written with the typographic minus holds numbers, no title: appended with a second
// row, both reach a list that keeps them, and a list that refuses them says so. The row was once
// dropped as a title without a word.
TEST_P(Doors, AFirstRowWithTypographicMinusIsNoTitle)
{
    const std::unique_ptr<TDoorWindow> door = GetParam().Make();
    const TScriptedDialogs dialogs;
    door->Prepare();
    QApplication::clipboard()->setText(QString::fromUtf8("\xE2\x88\x92"
                                                         "5\t\xE2\x88\x92"
                                                         "10\r\n20\t30\r\n"));
    door->Run(door->AppendAction());
    const std::vector<TLinear> values = door->Values();
    if (GetParam().Keeps == kNoOutside)
    {
        ASSERT_FALSE(dialogs->Calls().empty());
        EXPECT_TRUE(dialogs->Calls().front().Text.contains(QString::fromStdString(Quantity(qkAzimuth).Rule())))
            << dialogs->Calls().front().Text.toStdString();
        return;
    }
    ASSERT_EQ(values.size(), 2u) << Shown(values);
    EXPECT_EQ(values[0], TLinear::Create(-5, -10));
    EXPECT_EQ(values[1], TLinear::Create(20, 30));
}

INSTANTIATE_TEST_SUITE_P(Lists, Doors, testing::ValuesIn(CWindowKinds),
                         [](const testing::TestParamInfo<TWindowKind>& AInfo)
                         {
                             std::string name = AInfo.param.Name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

} // namespace
