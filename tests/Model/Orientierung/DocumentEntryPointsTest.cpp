// Values enter the orientation-data and eigenvalue documents through a few doors: typing into a
// list, pasting or dropping a table, a CIS K40 import and the file readers. What comes in must be
// something every later step can compute with, what is refused must leave the document as it was,
// and whatever a document holds must save to a file that opens again to the same bytes.

#include "EigenwerteTestSupport.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/DataImportContainer.h"
#include "Mathematik/IsolinienManager.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/OrientationInput.h"
#include "Model/Base/TextFile.h"
#include "Model/CISK40Parser.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "RichtungsdatenTestSupport.h"
#include "TestFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace
{

// Values no later step could handle: sorting rounds differences of 2^63 and more, the eigenvalue
// file rounds each value to a whole degree.
const double CRefused[] = {1e19,
                           -1.2e19,
                           1e308,
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           TLinear::CMaxInputAngle * 1.5};

TEST(DocumentEntryPoints, TheInputRangeIsFiniteAndBounded)
{
    EXPECT_TRUE(TLinear::Create(-TLinear::CMaxInputAngle, TLinear::CMaxInputAngle).IsAcceptableInput());
    EXPECT_TRUE(TLinear::Create(400, -10).IsAcceptableInput()); // invalid, but data
    for (const double value : CRefused)
    {
        EXPECT_FALSE(TLinear::Create(value, 10).IsAcceptableInput()) << value;
        EXPECT_FALSE(TLinear::Create(10, value).IsAcceptableInput()) << value;
    }
    try
    {
        RequireAcceptableInput(TLinearList{TLinear::Create(1, 2), TLinear::Create(1e19, 0)});
        FAIL() << "no exception";
    }
    catch (const EInvalidOrientation& e)
    {
        EXPECT_NE(std::string(e.what()).find("(1E+19; 0)"), std::string::npos) << e.what();
    }
}

TEST(DocumentEntryPoints, OrientationListsRefuseValuesAndKeepWhatTheyHeld)
{
    // A paste of "0 TAB 0" and "1e19 TAB 0" kept its values although it reported an error; the
    // save succeeded and the file could not be opened again.
    for (const double value : CRefused)
    {
        SCOPED_TRACE(value);
        TPlotInfoRichtungsdatenv3 document;
        auto* list = AddList<TRDLinearNode>(*document.Daten(), "L", {TLinear::Create(10, 20)});
        const QByteArray before = SaveDocument(document);
        const TLinear refused = TLinear::Create(value, 0);

        EXPECT_THROW(list->AddData(refused), EInvalidOrientation);
        EXPECT_THROW(list->SetData(0, refused), EInvalidOrientation);
        EXPECT_THROW(list->SetValues({TLinear::Create(1, 1), refused}), EInvalidOrientation);
        for (const bool append : {false, true})
        {
            TDataImportContainer table(2, 2);
            table.SetText(0, 0, "0");
            table.SetText(0, 1, "0");
            table.SetText(1, 0, FloatToStr(value));
            table.SetText(1, 1, "0");
            if (table.GetIsFloat(1, 0))
            {
                EXPECT_THROW(list->Import(table, append), EInvalidOrientation);
            }
        }
        EXPECT_EQ(SaveDocument(document), before);
    }
}

TEST(DocumentEntryPoints, EigenvalueSetsRefuseValuesAndStillSave)
{
    // A pasted 1.2e19 made every later save fail in the rounding of the value writer.
    TPlotInfoEigenwerte document;
    auto node = TBaseNode::Create<TEVLinearNode>();
    node->AddValues({TLinear::Create(10, 20)});
    TEVDataNode* data = node.get();
    document.AddNode(nullptr, std::move(node), nullptr);
    const QByteArray before = SaveEwd(document);
    for (const double value : CRefused)
    {
        SCOPED_TRACE(value);
        EXPECT_THROW(data->Add(TLinear::Create(0, value)), EInvalidOrientation);
        EXPECT_THROW(data->SetData(0, TLinear::Create(value, 0)), EInvalidOrientation);
        TDataImportContainer table(1, 2);
        table.SetText(0, 0, FloatToStr(value));
        table.SetText(0, 1, "0");
        if (table.GetIsFloat(0, 0))
        {
            EXPECT_THROW(data->Import(table, false), EInvalidOrientation);
        }
    }
    EXPECT_EQ(SaveEwd(document), before);
}

TEST(DocumentEntryPoints, CISK40ImportIsAllOrNothing)
{
    TPlotInfoRichtungsdatenv3 document;
    AddList<TRDLinearNode>(*document.Daten(), "vorher", {TLinear::Create(10, 20)});
    const QByteArray before = SaveDocument(document);
    TCISK40Parser parser;
    parser.ParseLines(SplitLines("[pointset]\r\nname=gut\r\n1 2 10.0 20.0 70.0 1 1 1\r\n\r\n"
                                 "[pointset]\r\nname=schlecht\r\n1 2 1e308 20.0 70.0 1 1 1\r\n"));
    ASSERT_EQ(parser.List().size(), 2u);
    EXPECT_THROW(document.ImportCISK40(parser), EInvalidOrientation);
    EXPECT_EQ(SaveDocument(document), before);
    EXPECT_EQ(document.Daten()->Count(), 1);
}

// A file that holds no set is no K40 export: a spreadsheet, another window's file, an empty file
// or a text of something else once imported nothing and said nothing.
TEST(DocumentEntryPoints, AFileThatIsNoK40ExportIsRefused)
{
    TPlotInfoRichtungsdatenv3 document;
    AddList<TRDLinearNode>(*document.Daten(), "vorher", {TLinear::Create(10, 20)});
    const QByteArray before = SaveDocument(document);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath("leer.dat");
    const QString text = dir.filePath("text.dat");
    QFile(empty).open(QIODevice::WriteOnly);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Kopf\r\n101 57 123.4 35.6 54.4 210 3 2\r\n");
    file.close();
    for (const QString& name : {empty, text, QStringLiteral(VLT_FIXTURES "/od/worked-example.od"),
                                QStringLiteral(VLT_FIXTURES "/spreadsheet/dates-before-1900.xlsx")})
    {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(document.ImportCISK40File(name.toStdString()), EPlotInfoFileError);
        EXPECT_EQ(SaveDocument(document), before);
    }
}

TEST(DocumentEntryPoints, EigenvalueFilesWithManyFoldersLoadWithTheTensorsOfSingleAdds)
{
    // Loading recomputes the tree once at the end; the tensors must be those of adding the nodes
    // one by one.
    TPlotInfoEigenwerte built;
    TEVFolderNode* outer = nullptr;
    for (int i = 0; i < 40; ++i)
    {
        auto folder = TBaseNode::Create<TEVFolderNode>();
        folder->SetUseInCalculations(i % 3 != 0);
        auto* added = static_cast<TEVFolderNode*>(built.AddNode(outer, std::move(folder), nullptr));
        auto data = TBaseNode::Create<TEVPlaneNode>();
        data->SetUseInCalculations(true);
        data->AddValues({TLinear::Create(i * 7.0, 10 + i), TLinear::Create(i * 3.0, 80 - i)});
        built.AddNode(added, std::move(data), nullptr);
        if (i % 4 == 0)
            outer = added;
    }
    TPlotInfoEigenwerte loaded;
    LoadEwd(loaded, SaveEwd(built));
    const auto eigen = [](const TOrientierungsTensor& ATensor) {
        return std::vector<double>{ATensor.GetEigenValue(1), ATensor.GetEigenValue(2), ATensor.GetEigenValue(3)};
    };
    EXPECT_EQ(eigen(loaded.RootNode()->TensorPlane()), eigen(built.RootNode()->TensorPlane()));
    EXPECT_EQ(SaveEwd(loaded), SaveEwd(built));
}

// Random documents built through the entry points: a document saves, loads and saves to the same
// bytes, whatever it holds.
TEST(DocumentEntryPoints, RandomDocumentsSaveLoadAndSaveToTheSameBytes)
{
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> angle(-TLinear::CMaxInputAngle, TLinear::CMaxInputAngle);
    std::uniform_real_distribution<double> usual(-10, 400);
    std::uniform_int_distribution<int> pick(0, 9);
    const auto value = [&] { return pick(random) < 2 ? angle(random) : usual(random); };
    for (int round = 0; round < 30; ++round)
    {
        SCOPED_TRACE(round);
        TPlotInfoRichtungsdatenv3 document;
        TPlotInfoEigenwerte eigenwerte;
        std::vector<TRDListNode*> parents{document.Daten()};
        for (int step = 0; step < 12; ++step)
        {
            TRDListNode* parent = parents[std::size_t(pick(random)) % parents.size()];
            switch (pick(random) % 4)
            {
            case 0:
                parents.push_back(AddList<TRDFolderNode>(*parent, "Gruppe " + std::to_string(step)));
                break;
            case 1:
            {
                // Pasted text in the user's notation.
                std::string text;
                for (int row = pick(random); row >= 0; --row)
                    text += FloatToStr(value()) + "\t" + FloatToStr(value()) + "\r\n";
                AddList<TRDPlaneNode>(*parent, "\"Flächen\"")->Import(TDataImportContainer(text), false);
                break;
            }
            case 2:
            {
                auto* list = AddList<TRDLinearNode>(*parent, "Linien");
                for (int i = pick(random); i >= 0; --i)
                    list->AddData(TLinear::Create(value(), value()));
                break;
            }
            default:
            {
                auto data = TBaseNode::Create<TEVLinearNode>();
                data->SetUseInCalculations(pick(random) < 7);
                data->AddValues({TLinear::Create(value(), value()), TLinear::Create(value(), value())});
                eigenwerte.AddNode(nullptr, std::move(data), nullptr);
                break;
            }
            }
        }
        document.CountingGrid()->SetKalottenMode(pick(random) < 5 ? kmAutomatic : kmManual);
        if (document.CountingGrid()->KalottenMode() == kmManual)
            document.CountingGrid()->SetKalottenGroesseInProzent(std::ldexp(usual(random), pick(random) * 100));
        document.IsolinienManager()->AddIsoline();

        const QByteArray first = SaveDocument(document);
        TPlotInfoRichtungsdatenv3 reopened;
        LoadDocument(reopened, first);
        EXPECT_EQ(SaveDocument(reopened), first);

        const QByteArray firstEwd = SaveEwd(eigenwerte);
        TPlotInfoEigenwerte reopenedEwd;
        LoadEwd(reopenedEwd, firstEwd);
        EXPECT_EQ(SaveEwd(reopenedEwd), firstEwd);
    }
}

} // namespace
