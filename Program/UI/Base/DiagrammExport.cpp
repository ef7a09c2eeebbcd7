/*
 * Asks for the export settings, writes the diagram's picture as long work and hands the finished
 * file to the desktop on request, passing one parameter record through all three steps.
 */
#include "DiagrammExport.h"

#include "DialogService.h"

#include "Model/Base/DiagrammBase.h"
#include "Model/Base/LongWork.h"

#include <QUrl>

bool SaveDiagramm(TDiagrammBase& ADiagramm, QWidget* AParent, int ADefaultWidth, int ADefaultHeight,
                  TDisplayKind ADisplayKind)
{
    TExportParameters parameters;
    parameters.FileName = ADiagramm.LastUsedFileName();
    parameters.Width = ADefaultWidth;
    parameters.Height = ADefaultHeight;
    parameters.DisplayKind = ADisplayKind;
    if (!DialogService().ExportParameters(AParent, parameters))
        return false;
    ADiagramm.SetLastUsedFileName(parameters.FileName);
    // The lambda borrows the local parameters, so the work must be over before this function
    // returns.
    RunLongWork(lwkPicture,
                [&] {
                    ADiagramm.InternalSaveAs(parameters.FileName, parameters.Width, parameters.Height,
                                             parameters.DisplayKind);
                });
    if (parameters.AutoOpen)
        DialogService().OpenUrl(QUrl::fromLocalFile(parameters.FileName));
    return true;
}
