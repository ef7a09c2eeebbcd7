#pragma once

// The "Isolinien" panel of the fault-slip window: the contour levels of one of the document's
// three contour sets (right dihedra, P axes, T axes), chosen by a tab strip, with per level its
// threshold, whether it is drawn and filled, and its colour; and the switch of the whole set.

#include "UI/Harnisch/DlgHarnischPlugInBase.h"

#include <string>

class QCheckBox;
class QTabBar;
class TDrawGrid;
class TIsolinie;
class TIsolinienManager;

class TDlgHarnischIsolinien final : public TDlgHarnischPlugInBase
{
    Q_OBJECT

public:
    explicit TDlgHarnischIsolinien(QWidget* TheOwner = nullptr);
    ~TDlgHarnischIsolinien() override;

    const char* ClassName() const override { return "TDlgHarnischIsolinien"; }

    // The window keeps its page while another panel is shown.
    QTabBar* IsolinienSelector() const { return edIsolinienSelector; }
    TIsolinienManager* SelectedIsolinienManager() const { return FSelectedIsolinienManager; }
    std::int32_t SelectedRenderItemIndex() const { return FSelectedRenderItemIndex; }

protected:
    void DoRegistration() override;
    void DoUnRegistration() override;
    void DoUpdateDisplay() override;
    void AfterTranslation() override;

private:
    // Manager and layer of the selector's page; none without document or for another page.
    void SelectSet(int APage);
    void SelectionHasChanged();
    void edIsolinienSelectorChange();
    void edDrawIsolinesChange();
    // The text of a number or threshold cell of a level's row.
    std::string CellText(int ACol, int ARow, const TIsolinie& ALevel) const;
    void dgIsolinienButtonClick(int ACol, int ARow);
    // The level of a grid row, or nullptr.
    TIsolinie* LevelOfRow(int ARow) const;

    TIsolinienManager* FSelectedIsolinienManager = nullptr;
    std::int32_t FSelectedRenderItemIndex = -1;
    TBroadcastHandle FSelectionHandle = 0;

    QTabBar* edIsolinienSelector = nullptr;
    QCheckBox* edDrawIsolines = nullptr;
    TDrawGrid* dgIsolinien = nullptr;
};
