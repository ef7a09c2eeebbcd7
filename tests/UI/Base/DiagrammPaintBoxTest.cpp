/*
 * Checks how a paint box draws and keeps a diagram, how the diagram is exported, and how a window
 * answers while long work runs. The layers defined here set one pixel and count their drawings, so
 * a pixel and a number tell a fresh drawing from a kept picture. Grabbing the box paints it, so
 * the number and order of grabs matter wherever drawings are counted. Dialog answers are queued
 * before the call that asks. For background work a zero-delay timer is set first; its body then
 * runs on the window's thread inside the call that waits for the work.
 */
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DlgBase.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Projector.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/RenderItemBase.h"

#include "BlockedWork.h"
#include "GridTestSupport.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Sets the net's centre pixel in its colour, or fails.
class TCentreDot : public TRIBase
{
public:
    const char* ClassName() const override { return "TCentreDot"; }
    bool Fail = false;
    int Draws = 0;
    // The thread of the last drawing, and what it does first.
    std::thread::id DrawnOn;
    // Runs after the drawing is counted but before it can fail or set its pixel, so a test can
    // hold the drawing thread here for as long as it needs.
    std::function<void()> OnDraw;

    void Draw(TCanvas& ACanvas, TPoint ACenter, int, const TProjector&, TDisplayKind ADisplayKind) override
    {
        // Counted before anything can throw, so a failed drawing counts as well.
        ++Draws;
        DrawnOn = std::this_thread::get_id();
        if (OnDraw)
            OnDraw();
        if (Fail)
            throw Exception("Zeichnen misslungen");
        ACanvas.SetPixel(ACenter.X, ACenter.Y, ColorOrMonochrome(ADisplayKind, GetColor()));
    }
};

// Sets the pixel right of the net's centre in its colour; a layer kept apart.
class TKeptDot : public TRIBase
{
public:
    const char* ClassName() const override { return "TKeptDot"; }
    bool KeptApart() const override { return true; }
    int Draws = 0;

    // Ten pixels to the right of the centre keeps this pixel clear of the one TCentreDot sets. In
    // a 400 x 300 box it lies at (210, 150).
    void Draw(TCanvas& ACanvas, TPoint ACenter, int, const TProjector&, TDisplayKind ADisplayKind) override
    {
        ++Draws;
        ACanvas.SetPixel(ACenter.X + 10, ACenter.Y, ColorOrMonochrome(ADisplayKind, GetColor()));
    }
};

// Holds a diagram with one layer and a box of 400 x 300 that shows it, so the net's centre lies at
// (200, 150). The box is declared last and therefore destroyed first, before the renderer it
// points to.
class DiagrammPaintBox : public testing::Test
{
protected:
    DiagrammPaintBox() : Renderer(Projector), Dot(TRIBase::Create<TCentreDot>())
    {
        Dot->SetActive(true);
        Dot->SetColor(0x0000FF);
        // The renderer gets a plain pointer; the layer stays owned by the fixture.
        Renderer.AddRenderItem(Dot.get());
        PaintBox.resize(400, 300);
        PaintBox.SetDiagramm(&Renderer);
    }

    // Each call paints the box once more, which the tests that count drawings rely on. The mask
    // drops the alpha byte, so opaque red reads as 0xFF0000.
    QRgb Pixel(int AX, int AY) { return PaintBox.grab().toImage().pixel(AX, AY) & 0xFFFFFF; }

    TScriptedDialogs Dialogs;
    TProjector Projector;
    TDiagrammRenderer Renderer;
    std::unique_ptr<TCentreDot> Dot;
    TDiagrammPaintBox PaintBox;
};
} // namespace

TEST_F(DiagrammPaintBox, PaintsTheDiagramAtItsOwnSize)
{
    // The layer's colour 0x0000FF has red in its lowest byte, while QRgb has red in its highest,
    // so the same red reads here as 0xFF0000.
    EXPECT_EQ(Pixel(200, 150), 0xFF0000u);
    EXPECT_EQ(Pixel(200, 20), 0x000000u);
    EXPECT_EQ(Pixel(200, 100), 0xFFFFFFu);

    // Only the width doubles, so the centre moves from x = 200 to x = 400 and stays at y = 150.
    PaintBox.resize(800, 300);
    EXPECT_EQ(Pixel(400, 150), 0xFF0000u);

    PaintBox.SetDisplayKind(dkMonochrome);
    // Equal red, green and blue prove a grey without fixing which grey the conversion picks.
    const QRgb grey = Pixel(400, 150);
    EXPECT_TRUE(qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey)) << std::hex << grey;
}

TEST_F(DiagrammPaintBox, CachedDrawingRedrawsOnlyWhenInvalidatedOrResized)
{
    PaintBox.SetCacheDrawing(true);
    EXPECT_EQ(Pixel(200, 150), 0xFF0000u);
    EXPECT_EQ(Pixel(200, 150), 0xFF0000u);
    EXPECT_EQ(Dot->Draws, 1) << "a second paint drew the diagram again";

    // The fixture connects no change handler to the layer, so the box does not hear of the new
    // colour and goes on showing red.
    Dot->SetColor(0x00FF00);
    EXPECT_EQ(Pixel(200, 150), 0xFF0000u) << "the picture is kept until the owner invalidates it";
    PaintBox.Invalidate();
    EXPECT_EQ(Pixel(200, 150), 0x00FF00u);

    PaintBox.resize(800, 300);
    EXPECT_EQ(Pixel(400, 150), 0x00FF00u);
    PaintBox.SetDisplayKind(dkMonochrome);
    const QRgb grey = Pixel(400, 150);
    EXPECT_TRUE(qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey)) << std::hex << grey;
    // One drawing each for the first paint, the call of Invalidate, the new size and the new
    // display kind. The other paint, made while the colour had changed unheard, added none.
    EXPECT_EQ(Dot->Draws, 4);
}

TEST_F(DiagrammPaintBox, OverlayIsDrawnOverTheKeptPictureAtEveryPaint)
{
    PaintBox.SetCacheDrawing(true);
    // Taken before the overlay is set. This paint makes the kept picture, the one drawing that the
    // count further down expects.
    const QRgb outsideTheNet = Pixel(10, 10);
    // The overlay captures the position by reference, so assigning a new one moves the band
    // without telling the box.
    TPoint band{10, 10};
    int overlays = 0;
    PaintBox.SetOnPaintOverlay(
        [&](TCanvas& ACanvas)
        {
            ++overlays;
            ACanvas.SetPixel(band.X, band.Y, 0x00FF00);
        });
    EXPECT_EQ(Pixel(10, 10), 0x00FF00u);
    band = {30, 30};
    EXPECT_EQ(Pixel(30, 30), 0x00FF00u);
    EXPECT_EQ(Pixel(10, 10), outsideTheNet) << "the band's old place shows the kept picture again";
    EXPECT_EQ(Pixel(200, 150), 0xFF0000u);
    EXPECT_EQ(Dot->Draws, 1) << "the diagram was drawn again for the band";
    // Four pixels were read since the overlay was set, each by a paint of its own, and the overlay
    // ran in all of them. The diagram was drawn only for the read before that.
    EXPECT_EQ(overlays, 4);
    PaintBox.Invalidate();
    EXPECT_EQ(Pixel(30, 30), 0x00FF00u);
    EXPECT_EQ(Dot->Draws, 2);
}

// A layer kept apart that is only switched off and on again is put in again as it was drawn, also
// when the box painted while it was off. Anything else that changes what it draws meanwhile (a
// setting of its own, its defaults, its data as its owner tells) draws it afresh; a change below
// it does not. What shows is always what the diagram draws with nothing kept.
TEST_F(DiagrammPaintBox, ALayerKeptApartIsDrawnAgainOnlyWhenWhatItDrawsChanged)
{
    std::unique_ptr<TKeptDot> kept = TRIBase::Create<TKeptDot>();
    kept->SetActive(true);
    kept->SetColor(0x00FF00);
    Renderer.AddRenderItem(kept.get());
    // As a window hears its layers.
    for (TRIBase* layer : {static_cast<TRIBase*>(Dot.get()), static_cast<TRIBase*>(kept.get())})
        layer->SetOnChange([this](TRIBase* ASender) { PaintBox.LayerSettingHasChanged(ASender); });
    PaintBox.SetCacheDrawing(true);
    // Both pictures are brought to the same format, so that comparing them compares what is seen
    // and not how the pixels are stored.
    const auto shown = [this] { return PaintBox.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Draws the whole diagram past the box and whatever it keeps, as the reference for what the
    // box should show. It goes through the same layers, so it raises their counters too.
    const auto drawnAfresh = [this]
    {
        QImage result(PaintBox.size(), QImage::Format_ARGB32_Premultiplied);
        // The box's own background colour goes underneath, since a grab of the widget shows it
        // wherever the diagram leaves pixels untouched.
        result.fill(PaintBox.palette().color(PaintBox.backgroundRole()));
        QPainter painter(&result);
        TPainterCanvas canvas(painter);
        Renderer.Draw(canvas, PaintBox.width(), PaintBox.height(), PaintBox.DisplayKind());
        // The canvas draws through the painter, so it has to hand over its output before the
        // painter ends.
        canvas.Flush();
        painter.end();
        return result.convertToFormat(QImage::Format_RGB32);
    };
    // Each case switches the layer off, applies Change and switches it on again. PaintedWhileOff
    // decides whether the box paints in between; DrawnAgain says whether the layer must then be
    // drawn once more or be put in as it was kept.
    const struct
    {
        const char* Name;
        bool PaintedWhileOff;
        std::function<void()> Change;
        bool DrawnAgain;
    } cases[] = {
        {"nothing", true, [] {}, false},
        {"nothing, unpainted", false, [] {}, false},
        {"the layer below", true, [&] { Dot->SetColor(0x00FFFF); }, false},
        {"its colour", true, [&] { kept->SetColor(0xFF00FF); }, true},
        {"its colour, unpainted", false, [&] { kept->SetColor(0x0000FF); }, true},
        {"its defaults", true, [&] { kept->ResetToDefaults(); }, true},
        {"its data", true, [&] { PaintBox.LayerHasChanged(kept.get()); }, true},
        {"its data, unpainted", false, [&] { PaintBox.LayerHasChanged(kept.get()); }, true},
    };
    for (const auto& change : cases)
    {
        SCOPED_TRACE(change.Name);
        // Brings the box up to date first, so that a drawing still owed from the previous case is
        // not counted in this one.
        shown();
        const int draws = kept->Draws;
        kept->SetActive(false);
        if (change.PaintedWhileOff)
            EXPECT_EQ(shown(), drawnAfresh());
        // Made while the layer is off, so the box must remember the change until the layer is
        // wanted again, even if no paint happens before that.
        change.Change();
        kept->SetActive(true);
        const QImage switchedOn = shown();
        // Must be read before the next comparison: drawnAfresh() draws the active layer as well
        // and would add one to the count.
        EXPECT_EQ(kept->Draws - draws, change.DrawnAgain ? 1 : 0);
        EXPECT_EQ(switchedOn, drawnAfresh());
        EXPECT_EQ(switchedOn.pixel(210, 150), ToQColor(kept->GetColor()).rgb()) << "the layer shows";
    }
    // The layer is local to this test while the renderer belongs to the fixture and lives longer,
    // so it must not keep the pointer.
    Renderer.RemoveRenderItem(kept.get());
}

TEST_F(DiagrammPaintBox, MouseWheelAndSizeReachTheirHandlers)
{
    PaintBox.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&PaintBox));
    // Without tracking, Qt delivers moves only while a button is held. Setting the move handler
    // below is what turns it on.
    EXPECT_FALSE(PaintBox.hasMouseTracking());
    std::vector<QString> events;
    PaintBox.SetOnMouseDown([&](QMouseEvent* AEvent)
                            { events.push_back(QStringLiteral("down %1").arg(AEvent->position().x())); });
    PaintBox.SetOnMouseMove([&](QMouseEvent* AEvent)
                            { events.push_back(QStringLiteral("move %1").arg(AEvent->position().x())); });
    PaintBox.SetOnMouseWheel([&](QWheelEvent* AEvent)
                             { events.push_back(QStringLiteral("wheel %1").arg(AEvent->angleDelta().y())); });
    // Set after the window was shown, so the sizes it took on while opening are not among the
    // recorded events.
    PaintBox.SetOnResize([&] { events.push_back(QStringLiteral("size %1").arg(PaintBox.width())); });
    EXPECT_TRUE(PaintBox.hasMouseTracking()) << "moves arrive without a button held";
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 5), QPointF(12, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&PaintBox, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(17, 5), QPointF(17, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&PaintBox, &move);
    // The two points are the pixel and the angle delta. Only the angle, 120, is filled in, and it
    // is what the handler records.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&PaintBox, &wheel);
    PaintBox.resize(500, 300);
    const std::vector<QString> expected = {"down 12", "move 17", "wheel 120", "size 500"};
    EXPECT_EQ(events, expected);
}

TEST_F(DiagrammPaintBox, DrawingErrorIsReportedOnceAfterThePaint)
{
    Dot->Fail = true;
    PaintBox.grab();
    // The paint itself must not open a dialog. The report waits for the event loop, which runs in
    // the next step.
    EXPECT_TRUE(Dialogs->Calls().empty());
    QApplication::processEvents();
    PaintBox.grab();
    QApplication::processEvents();
    // The second paint failed in the same way but added no message; otherwise a box that cannot
    // draw would report at every repaint.
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_EQ(Dialogs->Calls()[0].Type, mtError);
    EXPECT_EQ(Dialogs->Calls()[0].Text, QStringLiteral("Zeichnen misslungen"));

    // Once it draws again, a new failure is news again.
    Dot->Fail = false;
    // This paint succeeds and so ends the first failure. Without it the next one would count as
    // the same failure and stay silent.
    PaintBox.grab();
    Dot->Fail = true;
    PaintBox.grab();
    QApplication::processEvents();
    EXPECT_EQ(Dialogs->Calls().size(), 2u);
}

TEST_F(DiagrammPaintBox, ExportAsksWritesRemembersAndOpens)
{
    QTemporaryDir folder;
    const QString first = folder.filePath("netz.png");

    // Cancelled: nothing happens.
    Dialogs->AnswerCancel();
    EXPECT_FALSE(SaveDiagramm(Renderer, &PaintBox, 1000, 1000, dkColor));
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    // Nothing was exported yet, so the dialog is offered an empty name along with the presets
    // passed to SaveDiagramm. Cancelling leaves the remembered name empty too.
    EXPECT_EQ(Dialogs->Calls()[0].Export.FileName, QString());
    EXPECT_EQ(Dialogs->Calls()[0].Export.Width, 1000);
    EXPECT_EQ(Dialogs->Calls()[0].Export.Height, 1000);
    EXPECT_EQ(Dialogs->Calls()[0].Export.DisplayKind, dkColor);
    EXPECT_EQ(Renderer.LastUsedFileName(), QString());

    // The answer overrides the presets: 300 x 200 in monochrome instead of 1000 x 1000 in colour.
    // The last value asks for the file to be opened afterwards.
    Dialogs->AnswerExport({first, 300, 200, dkMonochrome, true});
    EXPECT_TRUE(SaveDiagramm(Renderer, &PaintBox, 1000, 1000, dkColor));
    const QImage picture = QImageReader(first).read();
    EXPECT_EQ(picture.size(), QSize(300, 200));
    const QRgb centre = picture.pixel(150, 100) & 0xFFFFFF;
    // White is grey as well, so it is ruled out separately: the dot must really be in the picture.
    EXPECT_TRUE(qRed(centre) == qGreen(centre) && qGreen(centre) == qBlue(centre) && centre != 0xFFFFFF);
    // The cancelled dialog, the answered one and the opening of the file make three calls.
    ASSERT_EQ(Dialogs->Calls().size(), 3u);
    EXPECT_EQ(Dialogs->Calls()[2].Kind, TScriptedDialogService::TCallKind::Url);
    EXPECT_EQ(Dialogs->Calls()[2].Url, QUrl::fromLocalFile(first));

    // The next export offers the last file; a failed one has remembered its name already.
    const QString second = folder.filePath("netz.jpg");
    Dialogs->AnswerExport({second, 300, 200, dkColor, true});
    EXPECT_THROW(SaveDiagramm(Renderer, &PaintBox, 1000, 1000, dkColor), Exception);
    EXPECT_EQ(Dialogs->Calls()[3].Export.FileName, first);
    EXPECT_EQ(Renderer.LastUsedFileName(), second);
    EXPECT_FALSE(QFile::exists(second));
    // Only the dialog was added. The failed export opened nothing, although the answer asked for
    // it.
    EXPECT_EQ(Dialogs->Calls().size(), 4u);
}

namespace
{
// A window that shows the diagram and has one command, with its own keys.
class BackgroundWork : public DiagrammPaintBox
{
protected:
    // The window owns the box and the command, so both are plain pointers. It is destroyed before
    // the renderer, which belongs to the base fixture.
    BackgroundWork() : Window(TDlgBase::CreateForm<TDlgBase>(nullptr)), Box(new TDiagrammPaintBox(Window.get()))
    {
        Box->setGeometry(0, 0, 400, 300);
        Box->SetDiagramm(&Renderer);
        Command = new QAction(Window.get());
        Command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        Window->addAction(Command);
        QObject::connect(Command, &QAction::triggered, [this] { ++Commands; });
        Window->resize(400, 300);
        Window->show();
    }

    // Sends the shortcut straight to the action, so the outcome does not depend on keyboard focus
    // or on which window is active.
    void PressCommandKeys()
    {
        QShortcutEvent Shortcut(Command->shortcut(), 0);
        QCoreApplication::sendEvent(Command, &Shortcut);
    }

    std::unique_ptr<TDlgBase> Window;
    TDiagrammPaintBox* Box;
    QAction* Command;
    int Commands = 0;
};
} // namespace

// While its work runs the window repaints the picture it showed, shows how far the work is, and
// refuses its commands and Close with a word; Cancel stops the work, and the window takes
// commands again. What the work raises reaches the caller.
TEST_F(BackgroundWork, TheWindowAnswersWhileItsWorkRunsAndCancelStopsIt)
{
    // The reference for the repaint during the work, taken while nothing runs.
    const QImage Before = Box->grab().toImage();
    TBeepCounter Beeps;
    std::atomic<bool> Drawn = false;
    // Queued before the work starts, because RunInBackground returns only when the work has ended.
    // The timer fires in the events handled while it waits.
    QTimer::singleShot(0,
                       [&]
                       {
                           const auto* Bar = Window->findChild<QProgressBar*>(QStringLiteral("pbBackgroundWork"));
                           ASSERT_NE(Bar, nullptr);
                           // Shown after a moment, however busy the machine is.
                           for (int Wait = 0; Wait < 500 && !Bar->isVisible(); ++Wait)
                               QTest::qWait(20);
                           EXPECT_TRUE(Bar->isVisible());
                           // The work reports 0.25, which the bar shows as 250, so its full length
                           // stands for 1000.
                           EXPECT_EQ(Bar->value(), 250);
                           // The diagram is the work's: the box shows what it showed.
                           Renderer.RemoveRenderItem(Dot.get());
                           // The dot has been taken out of the diagram, so a box that drew now
                           // would lose its red centre. An equal picture proves that it repainted
                           // what it had.
                           EXPECT_EQ(Box->grab().toImage(), Before);
                           Renderer.AddRenderItem(Dot.get());
                           PressCommandKeys();
                           EXPECT_FALSE(Window->close());
                           EXPECT_EQ(Commands, 0);
                           // One beep for the refused command and one for the refused Close.
                           EXPECT_EQ(Beeps.Count, 2);
                           const auto* Label = Window->findChild<QLabel*>(QStringLiteral("lblBackgroundWork"));
                           EXPECT_TRUE(Label->text().contains(QStringLiteral("erst danach wieder Befehle")));
                           Window->findChild<QPushButton*>(QStringLiteral("btnCancelBackgroundWork"))->click();
                           Drawn = true;
                       });
    EXPECT_THROW(Window->RunInBackground(
                     QStringLiteral("Rechnet …"),
                     []
                     {
                         for (;;)
                         {
                             // The loop has no end of its own, so only an exception can leave it.
                             // Reporting progress is where the Cancel of the window reaches the
                             // work.
                             ReportWorkProgress(0.25);
                             std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         }
                     },
                     true),
                 ECancelled);
    // Set as the last step of the timer's body, so it shows that the checks in there ran to their
    // end.
    EXPECT_TRUE(Drawn);
    EXPECT_FALSE(Window->IsBusy());
    EXPECT_EQ(Window->findChild<QProgressBar*>(QStringLiteral("pbBackgroundWork")), nullptr);
    PressCommandKeys();
    EXPECT_EQ(Commands, 1);
    EXPECT_TRUE(Window->isVisible());

    // Caught by hand so that the text can be compared too: type and message must both survive the
    // way from the work to the caller.
    try
    {
        Window->RunInBackground(QStringLiteral("Rechnet …"), [] { throw EConvertError("kaputt"); });
        ADD_FAILURE() << "the work's error is lost";
    }
    catch (const EConvertError& E)
    {
        EXPECT_STREQ(E.what(), "kaputt");
    }
}

// The strip of the work lies along the bottom of the window, also after the window was made
// larger or smaller while the work runs.
TEST_F(BackgroundWork, TheStripFollowsTheWindowWhenItIsResized)
{
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* Strip = Window->findChild<QWidget*>(QStringLiteral("pnlBackgroundWork"));
                           ASSERT_NE(Strip, nullptr);
                           for (int Wait = 0; Wait < 500 && !Strip->isVisible(); ++Wait)
                               QTest::qWait(20);
                           // The window starts at 400 x 300, so the first size enlarges it and the
                           // second makes it smaller than it was.
                           for (const QSize Size : {QSize(560, 420), QSize(380, 260)})
                           {
                               Window->resize(Size);
                               // The new size may arrive only with later events, so this waits for
                               // it before the strip is measured.
                               QTRY_COMPARE(Window->size(), Size);
                               // QRect::bottom() is the last row inside the rectangle: 419 for a
                               // height of 420, and 259 for 260.
                               EXPECT_EQ(Strip->geometry().bottom(), Size.height() - 1);
                               EXPECT_EQ(Strip->geometry().left(), 0);
                               EXPECT_EQ(Strip->width(), Size.width());
                           }
                           // Ends the endless work below; without it RunInBackground would not
                           // return.
                           TBlockedWork::Cancel(*Window);
                       });
    EXPECT_THROW(Window->RunInBackground(QStringLiteral("Rechnet …"),
                                         []
                                         {
                                             for (;;)
                                             {
                                                 ReportWorkProgress(0.5);
                                                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                             }
                                         }),
                 ECancelled);
}

// After a command of the window changed what the diagram shows, the box draws it as the window's
// work, away from the window's thread and without Cancel, and holds the picture it showed until
// then; the paint after the work draws nothing. What the window hears meanwhile is drawn by that
// paint. Outside a command of the window the paint draws.
TEST_F(BackgroundWork, ADueDrawingIsDrawnAheadAsTheWindowsWork)
{
    Box->SetCacheDrawing(true);
    // Makes the first drawing, so there is a picture to hold. The count of 1 checked below is this
    // one.
    Box->grab();
    Dot->SetColor(0x00FF00);
    Box->Invalidate();
    Window->DrawDiagramsAhead();
    EXPECT_EQ(Dot->Draws, 1) << "drawn ahead outside a command of the window";
    EXPECT_TRUE(Box->DrawingIsDue());
    const std::thread::id WindowThread = std::this_thread::get_id();
    for (const bool HeardMeanwhile : {false, true})
    {
        SCOPED_TRACE(HeardMeanwhile);
        // Also settles any drawing still due, so the round starts from an up-to-date picture. In
        // the first round this draws the green dot; in the second nothing is due.
        const QImage Shown = Box->grab().toImage();
        Dot->SetColor(HeardMeanwhile ? 0xFF0000 : 0x0000FF);
        Box->Invalidate();
        const int Draws = Dot->Draws;
        // A promise can be fulfilled only once, so each round makes its own.
        std::promise<void> Go;
        const std::shared_future<void> Going = Go.get_future().share();
        // Stops the drawing inside the layer until the timer's body has looked at the window. The
        // future is shared because std::function needs something it can copy.
        Dot->OnDraw = [Going] { Going.wait(); };
        QTimer::singleShot(0,
                           [&]
                           {
                               EXPECT_EQ(Box->grab().toImage(), Shown) << "the box holds what it showed";
                               const auto* Cancel =
                                   Window->findChild<QPushButton*>(QStringLiteral("btnCancelBackgroundWork"));
                               ASSERT_NE(Cancel, nullptr);
                               EXPECT_FALSE(Cancel->isVisibleTo(Window.get()));
                               // Comes while the drawing is held, so the picture being made is
                               // already out of date when it is finished.
                               if (HeardMeanwhile)
                                   Box->Invalidate();
                               Go.set_value();
                           });
        {
            // The scope makes the call count as part of a command, which is what the call before
            // the loop lacked.
            const TDlgBase::TCommandScope Command(Window.get());
            Window->DrawDiagramsAhead();
        }
        Dot->OnDraw = nullptr;
        EXPECT_EQ(Dot->Draws, Draws + 1);
        EXPECT_NE(Dot->DrawnOn, WindowThread);
        EXPECT_EQ(Box->DrawingIsDue(), HeardMeanwhile);
        EXPECT_EQ(Box->grab().toImage().pixel(200, 150) & 0xFFFFFF, ToQColor(Dot->GetColor()).rgb() & 0xFFFFFF);
        // In the first round the drawing made ahead is the only one. In the second the grab above
        // had to draw again, because the box was invalidated while the work ran. The counter goes
        // from 2 to 3, then from 3 to 5.
        EXPECT_EQ(Dot->Draws, Draws + (HeardMeanwhile ? 2 : 1));
    }
}

// An export runs as the window's work: cancelled, it writes no file; else it writes the picture.
TEST_F(BackgroundWork, ACancelledExportWritesNoFile)
{
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("netz.png"));
    // The cancelled round goes first: both use the same file name, so a picture left by the other
    // round would hide that nothing was written.
    for (const bool Cancel : {true, false})
    {
        TBlockedWork Blocked(
            [&]
            {
                if (Cancel)
                    TBlockedWork::Cancel(*Window);
            });
        Dialogs->AnswerExport({FileName, 300, 200, dkColor, false});
        const TDlgBase::TCommandScope Command(Window.get());
        if (Cancel)
            EXPECT_THROW(SaveDiagramm(Renderer, Window.get(), 1000, 1000, dkColor), ECancelled);
        else
            EXPECT_TRUE(SaveDiagramm(Renderer, Window.get(), 1000, 1000, dkColor));
        // The export was started as work exactly once, whether it was cancelled or not.
        EXPECT_EQ(Blocked.Started(), 1);
        EXPECT_EQ(QFile::exists(FileName), !Cancel);
    }
    EXPECT_EQ(QImageReader(FileName).size(), QSize(300, 200));
}
