// Every text the program shows speaks the interface language: in English no German word, in German
// no English one. Each word is looked up in Debian's dictionaries of both languages and each whole
// text in the program's catalogue, so a text that missed its translation, or a translation in the
// wrong language, shows wherever it stands: in a window, a menu, a message, a cell the table editor
// writes from a file or a diagram, fixed in the program or made while it runs.

#include "UI/Base/AnalysisWindows.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/DlgMain.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Harnisch/DlgHarnisch.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Orientierung/TVMRichtungsdaten.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Spreadsheet/DlgSpreadSheet.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"
#include "UI/Strain/DlgRfPhi.h"

#include "Model/Base/DiagrammBase.h"
#include "Model/Calculator/ListsWithNotifications.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/TextBoxes.h"

#include "InBothLanguages.h"
#include "ScriptedDialogs.h"
#include "TestFixtures.h"
#include "WindowTexts.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <hunspell.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// Where Debian's hunspell-de-de and hunspell-en-us put their dictionaries.
const QString CDictionaryFolder = QStringLiteral("/usr/share/hunspell");

class TDictionary
{
public:
    explicit TDictionary(const QString& ALocale)
    {
        const QString aff = QStringLiteral("%1/%2.aff").arg(CDictionaryFolder, ALocale);
        const QString dic = QStringLiteral("%1/%2.dic").arg(CDictionaryFolder, ALocale);
        if (QFile::exists(aff) && QFile::exists(dic))
            FHandle = Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    }
    ~TDictionary()
    {
        if (FHandle != nullptr)
            Hunspell_destroy(FHandle);
    }
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;

    bool Loaded() const { return FHandle != nullptr; }
    bool Knows(const QString& AWord) const { return Hunspell_spell(FHandle, AWord.toUtf8().constData()) != 0; }

private:
    Hunhandle* FHandle = nullptr;
};

// Words that belong to both languages of the program although a dictionary lacks them, each as
// the program writes it; every other word is looked up.
const std::set<QString> CTechnicalWords = []
{
    const char* const groups[] = {
        // Names of methods, people, programs and file formats.
        ("Flinn Nadai Fry Woodcock Naylor Vollmer Panozzo Hoeppener Kavraiskii Lambert Strixel Varvelith "
         "Crystal Imaging Portable Network Scalable Vector Graphic JPEG"),
        // Symbols and short terms of the analyses.
        "Rf Rs RS Ri Phi Sigma ln Min Max bipolar unipolar",
        // The senses of slip and the certainty grades are the tokens of the fault-slip files, shown
        // as they are stored in either language.
        "Dextral Sinistral Reverse Na",
        // German abbreviations the dictionary knows only with their point, and words it lacks.
        "Nr Harm Sphär Elongation Pink",
        // The name of the Control key in shortcuts.
        "Ctrl",
    };
    std::set<QString> words;
    for (const char* group : groups)
        for (const QString& word : QString::fromUtf8(group).split(QLatin1Char(' ')))
            words.insert(word);
    return words;
}();

struct TShownText
{
    QString Where;
    QString Text;
};

// The texts of the program's English catalogue that only one language shows, so seen in the other
// they are out of place.
struct TCatalogue
{
    std::set<QString> GermanOnly;
    std::set<QString> EnglishOnly;
};

// A catalogue text as a whole shown text compares: without accelerator marks and the dots or colon
// that follow a caption.
QString Bare(QString AText)
{
    AText.remove(QLatin1Char('&'));
    static const QRegularExpression tail(QStringLiteral("\\s*(\\.\\.\\.|…|:)\\s*$"));
    AText.remove(tail);
    return AText.trimmed();
}

QString Unescape(const QString& AText)
{
    QString result;
    for (qsizetype i = 0; i < AText.size(); ++i)
    {
        if (AText[i] != QLatin1Char('\\') || i + 1 == AText.size())
        {
            result += AText[i];
            continue;
        }
        const QChar c = AText[++i];
        result += c == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                  : c == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                          : c;
    }
    return result;
}

TCatalogue ReadCatalogue()
{
    QFile file(QStringLiteral(VLT_FIXTURES "/../../Program/i18n/Varvelith.en.po"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression entry(
        QStringLiteral("msgid \"((?:[^\"\\\\]|\\\\.)*)\"\\nmsgstr \"((?:[^\"\\\\]|\\\\.)*)\""));
    std::set<QString> german;
    std::set<QString> english;
    for (const QRegularExpressionMatch& match : entry.globalMatch(text))
    {
        const QString source = Unescape(match.captured(1));
        const QString translation = Unescape(match.captured(2));
        // Texts with placeholders are never shown as they stand; their words are still checked.
        if (source.isEmpty() || translation.isEmpty() || source.contains(QLatin1Char('%')))
            continue;
        german.insert(Bare(source));
        english.insert(Bare(translation));
    }
    TCatalogue result;
    for (const QString& text : german)
        if (english.count(text) == 0)
            result.GermanOnly.insert(text);
    for (const QString& text : english)
        if (german.count(text) == 0)
            result.EnglishOnly.insert(text);
    return result;
}

class TLanguageCheck
{
public:
    bool Ready() const { return FGerman.Loaded() && FEnglish.Loaded(); }

    // Why AText does not belong to the interface language ALanguage ("de" or "en"); empty when it does.
    QString WhyForeign(const QString& AText, const std::string& ALanguage) const
    {
        const bool english = ALanguage == "en";
        const QString bare = Bare(AText);
        if (english && FCatalogue.GermanOnly.count(bare) != 0)
            return QStringLiteral("the German text of the catalogue");
        if (!english && FCatalogue.EnglishOnly.count(bare) != 0)
            return QStringLiteral("the English text of the catalogue");
        // A file's extension (".lin") is no word.
        static const QRegularExpression word(QStringLiteral("(?<![.\\p{L}])\\p{L}+"));
        static const QRegularExpression germanLetter(QStringLiteral("[äöüÄÖÜß]"));
        // A path or an address names files and places, whatever their language.
        static const QRegularExpression path(QStringLiteral("\\S*[/@]\\S*"));
        QStringList foreign;
        for (const QRegularExpressionMatch& match :
             word.globalMatch(QString(AText).remove(QLatin1Char('&')).remove(path)))
        {
            const QString w = match.captured();
            if (w.size() < 2 || CTechnicalWords.count(w) != 0)
                continue;
            const bool isForeign = english ? !FEnglish.Knows(w) && (FGerman.Knows(w) || w.contains(germanLetter))
                                           : !FGerman.Knows(w) && (FEnglish.Knows(w) || IsEnglishCompound(w));
            if (isForeign)
                foreign.append(w);
        }
        if (foreign.isEmpty())
            return {};
        return (english ? QStringLiteral("German: ") : QStringLiteral("English: ")) +
               foreign.join(QStringLiteral(", "));
    }

private:
    // English words written together, as "Sliplines": English dictionaries lack such compounds, the
    // German one lacks at least their last part.
    bool IsEnglishCompound(const QString& AWord) const
    {
        for (qsizetype split = 4; split + 4 <= AWord.size(); ++split)
        {
            const QString tail = AWord.mid(split).toLower();
            if (FEnglish.Knows(AWord.left(split)) && FEnglish.Knows(tail) && !FGerman.Knows(tail))
                return true;
        }
        return false;
    }

    TDictionary FGerman{QStringLiteral("de_DE")};
    TDictionary FEnglish{QStringLiteral("en_US")};
    TCatalogue FCatalogue = ReadCatalogue();
};

// The texts one language shows, with where each stands.
class TShownTexts
{
public:
    void Add(const QString& AWhere, const QString& AText)
    {
        if (!AText.trimmed().isEmpty())
            FTexts.push_back({AWhere, AText});
    }
    void AddWindow(const QString& AWhere, const QWidget& AWindow)
    {
        // The table editor's columns are named by letters, in either language; a command's name
        // stands as its caption only on controls that are hidden until a caption is given.
        static const QRegularExpression columnLetters(QStringLiteral("edSpreadsheet\\.title\\d+$"));
        static const QRegularExpression commandName(QStringLiteral("^Act[A-Z]\\w*$"));
        for (const auto& [path, text] : WindowTexts(AWindow))
            if (!path.contains(columnLetters) && !text.contains(commandName))
                Add(AWhere + QLatin1Char(' ') + path, text);
    }
    void AddDiagrams(const QString& AWhere, const QWidget& AWindow)
    {
        for (const TDiagrammPaintBox* box : AWindow.findChildren<TDiagrammPaintBox*>())
            if (box->Diagramm() != nullptr)
                AddDiagram(AWhere + QLatin1Char(' ') + QString::fromLatin1(box->Diagramm()->ClassName()),
                           *box->Diagramm());
    }
    void AddDiagram(const QString& AWhere, TDiagrammBase& ADiagramm)
    {
        QImage image(1000, 1000, QImage::Format_RGB32);
        QPainter painter(&image);
        TTextRecordingPainterCanvas canvas(painter, true);
        ADiagramm.Draw(canvas, image.width(), image.height(), dkColor);
        for (const TTextBox& box : canvas.Texts())
            Add(AWhere, QString::fromStdString(box.Text));
    }
    void AddMessages(const TScriptedDialogService& ADialogs)
    {
        for (const TScriptedDialogService::TCall& call : ADialogs.Calls())
        {
            Add(QStringLiteral("message caption"), call.Caption);
            Add(QStringLiteral("message"), call.Text);
            for (const QString& button : call.ButtonCaptions)
                Add(QStringLiteral("message button"), button);
        }
    }

    const std::vector<TShownText>& Texts() const { return FTexts; }

private:
    std::vector<TShownText> FTexts;
};

// The cells the table editor shows for a file, but the first (the file's name).
void AddSheet(TShownTexts& ATexts, TDlgSpreadSheet& AEditor, const QString& AFileName)
{
    AEditor.LoadFile(AFileName);
    const TWorksheet& sheet = AEditor.CurrentSheet();
    for (const TCellPosition& pos : sheet.SortedPositions())
        if (const TSpreadsheetCell* cell = sheet.FindCell(pos.Row, pos.Col);
            (pos.Row != 0 || pos.Col != 0) && cell->Kind != ckNumber)
            ATexts.Add(QStringLiteral("table editor, %1 cell %2,%3")
                           .arg(QFileInfo(AFileName).suffix())
                           .arg(pos.Row)
                           .arg(pos.Col),
                       QString::fromStdString(cell->Text));
}

// Files of every kind the table editor lays out, whose own names are numbers: what the editor
// writes around them is all that shows words.
void AddTableEditorTexts(TShownTexts& ATexts, QWidget& AOwner, const QTemporaryDir& AFolder)
{
    auto* editor = TDlgBase::CreateForm<TDlgSpreadSheet>(&AOwner);
    ATexts.AddWindow(QStringLiteral("table editor"), *editor);

    TLinearListWithNotifications list;
    list.SetValues({TLinear::Create(120, 35)});
    for (const char* name : {"l.lin", "p.pla"})
    {
        list.SaveAsStrixel(AFolder.filePath(QString::fromLatin1(name)));
        AddSheet(ATexts, *editor, AFolder.filePath(QString::fromLatin1(name)));
    }

    TPlotInfoRichtungsdatenv3 orientations;
    auto folder = TBaseNode::Create<TRDFolderNode>();
    folder->SetName("1");
    TRDFolderNode* group = folder.get();
    orientations.AddNode(nullptr, std::move(folder));
    auto lines = TBaseNode::Create<TRDLinearNode>();
    lines->SetName("2");
    lines->SetValues({TLinear::Create(10, 20)});
    orientations.AddNode(group, std::move(lines));
    auto planes = TBaseNode::Create<TRDPlaneNode>();
    planes->SetName("3");
    planes->SetValues({TLinear::Create(10, 20)});
    orientations.AddNode(nullptr, std::move(planes));
    orientations.SaveToFile(AFolder.filePath(QStringLiteral("o.od")));
    AddSheet(ATexts, *editor, AFolder.filePath(QStringLiteral("o.od")));

    TPlotInfoEigenwerte eigenvalues;
    auto* evFolder = static_cast<TEVFolderNode*>(eigenvalues.AddNode(nullptr, TBaseNode::Create<TEVFolderNode>()));
    evFolder->SetName("1");
    auto set = TBaseNode::Create<TEVLinearNode>();
    set->SetName("2");
    set->AddValues({TLinear::Create(90, 10)});
    eigenvalues.AddNode(evFolder, std::move(set));
    eigenvalues.SaveToFile(AFolder.filePath(QStringLiteral("e.ewd")));
    AddSheet(ATexts, *editor, AFolder.filePath(QStringLiteral("e.ewd")));

    TPlotInfoHarnischDaten faults;
    faults.AddLocation("1");
    faults.SaveToFile(AFolder.filePath(QStringLiteral("f.hd")));
    AddSheet(ATexts, *editor, AFolder.filePath(QStringLiteral("f.hd")));

    for (const char* fixture : {"strain/example.fnd", "strain/example.rfphi", "rr/values-1.0.rr", "rr/map-2.0.rr"})
        AddSheet(ATexts, *editor, QStringLiteral(VLT_FIXTURES "/") + QString::fromLatin1(fixture));
}

// Windows holding data, with their diagrams and the texts their commands make.
void AddDocumentTexts(TShownTexts& ATexts, QWidget& AOwner, TScriptedDialogs& ADialogs, const QTemporaryDir& AFolder)
{
    // The worked example with its mean and eigenvectors drawn, which are labelled.
    QFile example(QStringLiteral(VLT_FIXTURES "/od/worked-example.od"));
    EXPECT_TRUE(example.open(QIODevice::ReadOnly));
    QByteArray content = example.readAll();
    for (const char* layer : {"TRISchwerpunkt", "TRIEigenvektoren"})
        content.replace(QByteArray(layer) + ";{Checked;0;}{Active;0;}", QByteArray(layer) + ";{Checked;1;}{Active;1;}");
    const QString statistics = AFolder.filePath(QStringLiteral("statistics.od"));
    QFile file(statistics);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    auto* orientations = TDlgBase::CreateForm<TDlgPlotLinearev3>(&AOwner);
    orientations->OpenFile(statistics);
    ATexts.AddDiagrams(QStringLiteral("orientation data"), *orientations);
    // Cutting the data root puts its entries into a group named as the root.
    orientations->TreeViewManager()->SetFocusedNode(orientations->PlotInfo()->Daten());
    orientations->findChild<QAction*>(QStringLiteral("ActCutNode"))->trigger();
    if (const TRDListWithDataNode* cut = TDlgPlotLinearev3::NodeToBeCloned())
        ATexts.Add(QStringLiteral("orientation data, cut data root"), QString::fromStdString(cut->GetName()));

    auto* eigenvalues = TDlgBase::CreateForm<TDlgEigenwerte>(&AOwner);
    eigenvalues->OpenFile(QStringLiteral(VLT_FIXTURES "/ewd/example.ewd"));
    for (int i = 0; i < 3; ++i)
        ATexts.AddDiagram(QStringLiteral("eigenvalues diagram %1").arg(i), *eigenvalues->Diagramm(i));
    eigenvalues->findChild<QAction*>(QStringLiteral("ActCopyEigenvalueList"))->trigger();
    ATexts.Add(QStringLiteral("eigenvalues, copied list header"),
               QGuiApplication::clipboard()->text().section(QLatin1Char('\n'), 0, 0));

    auto* faults = TDlgBase::CreateForm<TDlgHarnisch>(&AOwner);
    for (int i = 0; i < faults->PlotInfo()->Locations().Count(); ++i)
        ATexts.Add(QStringLiteral("fault slip, new location"),
                   QString::fromStdString(faults->PlotInfo()->Locations()[i].Name()));
    faults->OpenFile(QStringLiteral(VLT_FIXTURES "/hd/two-locations.hd"));
    ATexts.AddDiagrams(QStringLiteral("fault slip"), *faults);

    auto* rose = TDlgBase::CreateForm<TDlgRichtungsrose2>(&AOwner);
    rose->OpenFile(QStringLiteral(VLT_FIXTURES "/rr/values-1.0.rr"));
    ATexts.AddDiagrams(QStringLiteral("rose"), *rose);

    const std::pair<const char*, std::function<TDlgBase*()>> strain[] = {
        {"strain/example.fnd", [&] { return TDlgBase::CreateForm<TDlgFlinnHsue>(&AOwner); }},
        {"strain/example.pan", [&] { return TDlgBase::CreateForm<TDlgPanozzo>(&AOwner); }},
        {"strain/example.fry", [&] { return TDlgBase::CreateForm<TDlgFry>(&AOwner); }},
    };
    for (const auto& [fixture, create] : strain)
    {
        TDlgBase* window = create();
        ADialogs->AnswerFileName(QStringLiteral(VLT_FIXTURES "/") + QString::fromLatin1(fixture));
        window->findChild<QAction*>(QStringLiteral("ActOpen"))->trigger();
        ATexts.AddDiagrams(QString::fromLatin1(fixture), *window);
    }
    auto* rfPhi = TDlgBase::CreateForm<TDlgRfPhi>(&AOwner);
    ADialogs->AnswerFileName(QStringLiteral(VLT_FIXTURES "/strain/example.rfphi"));
    rfPhi->findChild<QAction*>(QStringLiteral("ActFileOpen"))->trigger();
    ATexts.AddDiagrams(QStringLiteral("Rf/phi"), *rfPhi);
}

// Texts that stood in the wrong interface: each is seen, by the dictionaries or the catalogue.
TEST(InterfaceLanguage, TheCheckSeesTextsOfTheOtherLanguage)
{
    const TLanguageCheck check;
    ASSERT_TRUE(check.Ready());
    const std::pair<const char*, const char*> foreign[] = {{"en", "Lineare"},     {"en", "Orientierungsdaten"},
                                                           {"en", "Flächen"},     {"en", "Harnischdaten"},
                                                           {"en", "Gruppe"},      {"en", "Flinn-/Nadai"},
                                                           {"en", "Achsen"},      {"en", "Elongationen"},
                                                           {"en", "Nr"},          {"en", "S"},
                                                           {"en", "Daten"},       {"de", "Location 1"},
                                                           {"de", "Sheet1"},      {"de", "Sliplines"},
                                                           {"de", "Marker"},      {"de", "Linearcalculator"},
                                                           {"de", "Upper Sphere"}};
    for (const auto& [language, text] : foreign)
        EXPECT_NE(check.WhyForeign(QString::fromUtf8(text), language).toStdString(), "") << language << " " << text;
    const std::pair<const char*, const char*> own[] = {{"en", "Lines"},
                                                       {"en", "Trend"},
                                                       {"en", "Slickenside data"},
                                                       {"en", "Flinn / Nadai"},
                                                       {"en", "#"},
                                                       {"en", "C"},
                                                       {"de", "Ort 1"},
                                                       {"de", "Tabelle1"},
                                                       {"de", "Gleitlinien"},
                                                       {"de", "Markierungen"},
                                                       {"de", "Linearrechner"},
                                                       {"de", "Obere Halbkugel"},
                                                       {"de", "Rf/phi"}};
    for (const auto& [language, text] : own)
        EXPECT_EQ(check.WhyForeign(QString::fromUtf8(text), language).toStdString(), "") << language << " " << text;
}

TEST(InterfaceLanguage, EveryShownTextIsInTheInterfaceLanguage)
{
    const TLanguageCheck check;
    ASSERT_TRUE(check.Ready()) << "the dictionaries of Debian's hunspell-de-de and hunspell-en-us are missing in "
                               << CDictionaryFolder.toStdString() << ": scripts/setup installs them";
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            TScriptedDialogs dialogs;
            QTemporaryDir folder;
            TShownTexts texts;
            {
                const std::unique_ptr<TDlgMain> main(TDlgBase::CreateForm<TDlgMain>());
                texts.AddWindow(QStringLiteral("main window"), *main);
                for (const TAnalysisWindow& row : AnalysisWindows())
                    if (row.Create != nullptr)
                    {
                        const std::unique_ptr<TDlgBase> window(row.Create(main.get()));
                        texts.AddWindow(QString::fromLatin1(row.ActionName), *window);
                        texts.AddDiagrams(QString::fromLatin1(row.ActionName), *window);
                    }
                for (const THiddenAnalysisWindow& row : HiddenAnalysisWindows())
                {
                    const std::unique_ptr<TDlgBase> window(row.Create(main.get()));
                    texts.AddWindow(QString::fromLatin1(row.ActionName), *window);
                }
            }
            QWidget owner;
            AddTableEditorTexts(texts, owner, folder);
            AddDocumentTexts(texts, owner, dialogs, folder);
            texts.AddMessages(*dialogs);
            EXPECT_GT(texts.Texts().size(), 1000u);
            for (const TShownText& shown : texts.Texts())
                EXPECT_EQ(check.WhyForeign(shown.Text, ALanguage).toStdString(), "")
                    << shown.Where.toStdString() << ": \"" << shown.Text.toStdString() << "\"";
        });
}

} // namespace
