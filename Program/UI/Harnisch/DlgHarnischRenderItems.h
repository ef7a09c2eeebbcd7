#pragma once

// The "Diagramm" panel of the fault-slip window: the document's layers in a check list (the
// check mark is the layer's visibility) and, below, the property editors of the selected layer.

#include "UI/Harnisch/DlgHarnischPlugInBase.h"

#include <memory>

class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QSplitter;
class TRenderItemEditorManager;
class TRIBase;

class TDlgHarnischRenderItems final : public TDlgHarnischPlugInBase
{
    Q_OBJECT

public:
    explicit TDlgHarnischRenderItems(QWidget* TheOwner = nullptr);
    ~TDlgHarnischRenderItems() override;

    const char* ClassName() const override { return "TDlgHarnischRenderItems"; }

    TRenderItemEditorManager& RenderItemEditorManager() const { return *FRenderItemEditorManager; }

protected:
    void DoRegistration() override;
    void DoUnRegistration() override;
    void DoUpdateDisplay() override;
    void BeforeTranslation() override;
    void AfterTranslation() override;

private:
    void SetupRenderItemEditorInfos();
    void UpdateRenderItemEditors();
    void CreateEditors(TRIBase* ARI);
    void edRenderItemsClickCheck(QListWidgetItem* AItem);
    // The layer an entry stands for; nullptr without document.
    TRIBase* RenderItemOf(int ARow) const;

    std::unique_ptr<TRenderItemEditorManager> FRenderItemEditorManager;
    TRIBase* FSelectedRIBeforeTranslation = nullptr;

    QSplitter* Splitter1 = nullptr;
    QListWidget* edRenderItems = nullptr;
    QScrollArea* edEditors = nullptr;
};
