#pragma once

// Whether the controls of a window show their texts whole: combo boxes as wide as their widest
// item, grids with every column whole and as wide as its title and widest text need, line edits
// with their whole text in view, trees with their entries unelided. Hidden controls are skipped.

#include "UI/Base/DrawGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeView>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

namespace CutTextsDetail
{
// The text is whole in view when the cursor crosses its full width without the edit scrolling.
inline bool ShowsWholeText(QLineEdit& AEdit)
{
    const int position = AEdit.cursorPosition();
    AEdit.setCursorPosition(0);
    const int first = AEdit.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    AEdit.setCursorPosition(int(AEdit.text().size()));
    const int last = AEdit.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    AEdit.setCursorPosition(position);
    return std::abs(last - first - AEdit.fontMetrics().horizontalAdvance(AEdit.text())) <= 1;
}
} // namespace CutTextsDetail

inline testing::AssertionResult NoTextIsCut(QWidget& AWindow)
{
    using namespace CutTextsDetail;
    testing::AssertionResult result = testing::AssertionSuccess();
    bool cut = false;
    const auto report = [&](const QObject& AControl, const QString& AWhat)
    {
        if (!cut)
            result = testing::AssertionFailure();
        cut = true;
        result << AControl.objectName().toStdString() << ": " << AWhat.toStdString() << "; ";
    };
    for (QComboBox* box : AWindow.findChildren<QComboBox*>())
        if (box->isVisible() && box->width() < box->sizeHint().width())
            report(*box, QStringLiteral("%1 wide for \"%2\"").arg(box->width()).arg(box->currentText()));
    for (TDrawGrid* grid : AWindow.findChildren<TDrawGrid*>())
    {
        if (!grid->isVisible())
            continue;
        if (grid->horizontalScrollBar()->maximum() > 0)
            report(*grid, QStringLiteral("columns cut off at the right"));
        for (int col = 0; col < grid->ColCount(); ++col)
            if (grid->columnWidth(col) < grid->NeededColumnWidth(col))
                report(*grid, QStringLiteral("column %1 narrower than its texts").arg(col));
    }
    for (QLineEdit* edit : AWindow.findChildren<QLineEdit*>())
        if (edit->isVisible() && !ShowsWholeText(*edit))
            report(*edit, QStringLiteral("\"%1\" not whole in view").arg(edit->text()));
    for (QTreeView* tree : AWindow.findChildren<QTreeView*>())
        if (tree->isVisible() && tree->viewport()->width() < static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0))
            report(*tree, QStringLiteral("entries elided"));
    return result;
}
