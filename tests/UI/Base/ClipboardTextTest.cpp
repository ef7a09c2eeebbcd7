#include "UI/Base/ClipboardTable.h"

#include "Mathematik/Linear.h"
#include "Model/Base/LongWork.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Eigenwerte/TVMEigenwerte.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Orientierung/TVMRichtungsdaten.h"

#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* CUtf8Format = "text/plain;charset=utf-8";

// Another program's text on the clipboard as the platform offers it: its UTF-8 bytes, which every
// text() of the clipboard turns into a QString anew. Records what is asked of it and on which
// thread (the clipboard's data must only be touched on the window's).
class TForeignText : public QMimeData
{
public:
    struct TRead
    {
        QString Format;
        int Type;
        bool OnWindowsThread;
    };

    explicit TForeignText(const QByteArray& AUtf8)
    {
        setData(QString::fromLatin1(CUtf8Format), AUtf8);
        setData(QStringLiteral("text/plain"), AUtf8);
    }

    QStringList formats() const override
    {
        ++FormatQueries;
        return QMimeData::formats();
    }

    mutable std::vector<TRead> Reads;
    mutable int FormatQueries = 0;

protected:
    QVariant retrieveData(const QString& AFormat, QMetaType AType) const override
    {
        Reads.push_back({AFormat, AType.id(), QThread::currentThread() == qApp->thread()});
        return QMimeData::retrieveData(AFormat, AType);
    }
};

// Puts another program's text on the clipboard; the clipboard owns it.
TForeignText* PutForeignText(const QByteArray& AUtf8)
{
    auto* data = new TForeignText(AUtf8);
    QApplication::clipboard()->setMimeData(data);
    data->Reads.clear();
    data->FormatQueries = 0;
    return data;
}

class ClipboardText : public testing::Test
{
protected:
    ~ClipboardText() override { QApplication::clipboard()->clear(); }

    TScriptedDialogs Dialogs;
};
} // namespace

// The clipboard's text for a paste is taken on the window's thread as bytes, without a conversion,
// and read as UTF-8 where the paste's work runs, as the clipboard's text would read: bytes that are
// no UTF-8 become U+FFFD, a closing NUL goes. Text the program put there itself is taken as it is.
TEST_F(ClipboardText, APasteTakesTheBytesAndReadsThemAsTheClipboardsText)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        std::string Read;
    };
    const TCase cases[] = {
        {"UTF-8",
         QByteArray("Kl\xc3\xbc"
                    "fte\t12\r\n"),
         "Kl\xc3\xbc"
         "fte\t12\r\n"},
        {"not UTF-8",
         QByteArray("Kl\xfc"
                    "fte\t12"),
         "Kl\xef\xbf\xbd"
         "fte\t12"},
        {"closing NUL", QByteArray("12\t30\r\n\0", 8), "12\t30\r\n"},
        {"empty", QByteArray(""), ""},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TForeignText* data = PutForeignText(c.Bytes);
        TClipboardText text = TClipboardText::Take();
        for (const TForeignText::TRead& read : data->Reads)
            EXPECT_EQ(read.Type, QMetaType::QByteArray) << read.Format.toStdString() << " converted";
        EXPECT_EQ(std::string(text.Utf8()), c.Read);
    }
    QApplication::clipboard()->setText(QStringLiteral("Gr\u00fcn\t3"));
    EXPECT_EQ(std::string(TClipboardText::Take().Utf8()), "Gr\xc3\xbcn\t3");
    QApplication::clipboard()->clear();
    EXPECT_EQ(std::string(TClipboardText::Take().Utf8()), "");
}

// Whether the paste commands have something to paste is asked of the clipboard's formats, once for
// each change of the clipboard, never of its text: an eigenvalue window that opens orientation
// data of many folders updates its commands for every folder, and read 17 MB of text each time.
TEST_F(ClipboardText, ThePasteCommandsNeverReadTheClipboardsText)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("folders.od"));
    {
        TPlotInfoRichtungsdatenv3 orientation;
        orientation.InBulkUpdate(
            [&]
            {
                for (int i = 0; i < 200; ++i)
                {
                    std::unique_ptr<TRDFolderNode> folder = TBaseNode::Create<TRDFolderNode>();
                    TRDFolderNode* added = folder.get();
                    orientation.AddNode(orientation.Daten(), std::move(folder));
                    auto lines = TBaseNode::Create<TRDLinearNode>();
                    lines->SetValues({TLinear::Create(i % 360, 30)});
                    orientation.AddNode(added, std::move(lines));
                }
            });
        orientation.SaveToFile(fileName);
    }
    // The clipboard is watched from the first window on.
    ClipboardHasText();
    TForeignText* data = PutForeignText(QByteArray(100000, '1'));
    std::unique_ptr<TDlgEigenwerte> eigen(TDlgBase::CreateForm<TDlgEigenwerte>());
    eigen->show();
    {
        const TDlgBase::TCommandScope command(eigen.get());
        eigen->OpenFile(fileName);
    }
    ASSERT_EQ(eigen->PlotInfo()->RootNode()->GetCount(), 200);
    const TEVFolderNode* first = eigen->PlotInfo()->RootNode()->GetNode(0)->AsFolder();
    ASSERT_NE(first, nullptr);
    eigen->DataTreeManager()->SetFocusedNode(first->GetNode(0));
    EXPECT_TRUE(eigen->findChild<QAction*>("ActPaste")->isEnabled());

    std::unique_ptr<TDlgPlotLinearev3> orientation(TDlgBase::CreateForm<TDlgPlotLinearev3>());
    orientation->findChild<QAction*>("ActLinearAdd")->trigger();
    TRDListNode* daten = orientation->PlotInfo()->Daten();
    orientation->TreeViewManager()->SetFocusedNode(daten->Nodes(daten->Count() - 1));
    EXPECT_TRUE(orientation->findChild<QAction*>("ActPasteLinear")->isEnabled());
    orientation->TreeViewManager()->SetFocusedNode(daten);
    EXPECT_FALSE(orientation->findChild<QAction*>("ActPasteLinear")->isEnabled());

    EXPECT_TRUE(data->Reads.empty()) << data->Reads.size() << " reads, the first of "
                                     << data->Reads.front().Format.toStdString();
    EXPECT_EQ(data->FormatQueries, 0) << "the answer is kept until the clipboard changes";

    QApplication::clipboard()->clear();
    EXPECT_FALSE(eigen->findChild<QAction*>("ActPaste")->isEnabled());
    eigen->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    orientation->PlotInfo()->SetDataIsUnsavedAndSignal(false);
}

// A paste of another program's text into a list reads it, split into rows, in the paste's long
// work; the window's thread only takes the bytes.
TEST_F(ClipboardText, APasteReadsTheTextInItsWork)
{
    std::unique_ptr<TDlgPlotLinearev3> window(TDlgBase::CreateForm<TDlgPlotLinearev3>());
    window->findChild<QAction*>("ActLinearAdd")->trigger();
    TRDListNode* daten = window->PlotInfo()->Daten();
    auto* list = dynamic_cast<TRDLinearListNode*>(daten->Nodes(daten->Count() - 1));
    ASSERT_NE(list, nullptr);
    window->TreeViewManager()->SetFocusedNode(list);
    TForeignText* data = PutForeignText("120\t30\r\n200\t45\r\n");
    int works = 0;
    const TLongWorkRunner outer = SetLongWorkRunner(
        [&](TLongWorkKind AKind, const TLongWork& AWork)
        {
            // The window's thread has taken the bytes, and nothing more, when the first work starts.
            if (works++ == 0)
            {
                ASSERT_EQ(data->Reads.size(), 1u);
                EXPECT_EQ(data->Reads[0].Format.toStdString(), CUtf8Format);
                EXPECT_EQ(data->Reads[0].Type, QMetaType::QByteArray);
            }
            outer(AKind, AWork);
        });
    window->findChild<QAction*>("ActPasteLinear")->trigger();
    SetLongWorkRunner(outer);
    EXPECT_GE(works, 1);
    ASSERT_EQ(list->Values().size(), 2u);
    EXPECT_EQ(list->Values()[1], TLinear::Create(200, 45));
    EXPECT_EQ(data->Reads.size(), 1u);
    window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
}
