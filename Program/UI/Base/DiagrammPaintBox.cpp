#include "DiagrammPaintBox.h"

#include "DialogService.h"

#include "Model/Base/Canvas.h"
#include "Model/Base/DiagrammBase.h"

#include <QPainter>
#include <QPointer>

#include <exception>

TDiagrammPaintBox::TDiagrammPaintBox(QWidget* AParent) : QWidget(AParent) {}

void TDiagrammPaintBox::SetDiagramm(TDiagrammBase* ADiagramm)
{
    if (FDiagramm == ADiagramm)
        return;
    FDiagramm = ADiagramm;
    update();
}

void TDiagrammPaintBox::SetDisplayKind(TDisplayKind AValue)
{
    if (FDisplayKind == AValue)
        return;
    FDisplayKind = AValue;
    update();
}

void TDiagrammPaintBox::paintEvent(QPaintEvent* /*AEvent*/)
{
    if (FDiagramm == nullptr)
        return;
    QPainter painter(this);
    try
    {
        TPainterCanvas canvas(painter);
        FDiagramm->Draw(canvas, width(), height(), FDisplayKind);
        canvas.Flush();
        FLastError.clear();
    }
    catch (const std::exception& e)
    {
        ReportDrawingError(QString::fromUtf8(e.what()));
    }
}

void TDiagrammPaintBox::ReportDrawingError(const QString& AMessage)
{
    if (AMessage == FLastError)
        return;
    FLastError = AMessage;
    // A message box inside a paint event would paint again beneath it: shown once the paint is over.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<TDiagrammPaintBox>(this), AMessage] { DialogService().ShowError(self.data(), AMessage); },
        Qt::QueuedConnection);
}
