/*
 * Takes a snapshot of the strings in a window's object tree as a sorted map, which a test can
 * compare with a second one. WindowTexts visits the descendants at any depth, PathOf turns each
 * into a key, and the object's class decides which strings are read; table and tree views pass
 * their model on to CollectModelTexts. Keys depend on object names and sibling order, so two
 * snapshots line up only if both windows were built alike.
 */
#pragma once

// Every text a window shows, keyed by where it shows it: a window that lived through a language
// switch must show the same texts as one made in the new language.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <map>

namespace WindowTextsDetail
{
// Object names where there are some, else the class and the place among the siblings.
inline QString PathOf(const QObject* AObject, const QObject* ARoot)
{
    QStringList parts;
    for (const QObject* object = AObject; object != nullptr && object != ARoot; object = object->parent())
    {
        QString name = object->objectName();
        // Qt names some of its own inner widgets with the prefix qt_, so these count as unnamed
        // here. The index counts all children of the parent, whatever their class: an unnamed
        // QLabel that is the third child becomes QLabel#2. Siblings that share a name share a key,
        // and the later text replaces the earlier.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            name = QStringLiteral("%1#%2")
                       .arg(QString::fromLatin1(object->metaObject()->className()))
                       .arg(object->parent() != nullptr ? object->parent()->children().indexOf(object) : 0);
        parts.prepend(name);
    }
    return parts.join(QLatin1Char('/'));
}

inline void CollectModelTexts(const QAbstractItemModel& AModel, const QModelIndex& AParent, const QString& APath,
                              std::map<QString, QString>& ATexts)
{
    for (int row = 0; row < AModel.rowCount(AParent); ++row)
        for (int col = 0; col < AModel.columnCount(AParent); ++col)
        {
            const QModelIndex index = AModel.index(row, col, AParent);
            const QString path = QStringLiteral("%1/%2,%3").arg(APath).arg(row).arg(col);
            ATexts[path] = index.data(Qt::DisplayRole).toString();
            // By convention in Qt's item models children hang under column 0, so only that column
            // is descended. The child at row 1, column 3 below the top-level cell 2,0 gets the key
            // path/2,0/1,3.
            if (col == 0)
                CollectModelTexts(AModel, index, path, ATexts);
        }
}
} // namespace WindowTextsDetail

inline std::map<QString, QString> WindowTexts(const QWidget& AWindow)
{
    using namespace WindowTextsDetail;
    std::map<QString, QString> texts;
    texts[QStringLiteral("windowTitle")] = AWindow.windowTitle();
    for (const QObject* object : AWindow.findChildren<QObject*>())
    {
        const QString path = PathOf(object, &AWindow);
        if (const auto* action = qobject_cast<const QAction*>(object))
        {
            texts[path + ".text"] = action->text();
            texts[path + ".toolTip"] = action->toolTip();
        }
        else if (const auto* menu = qobject_cast<const QMenu*>(object))
            texts[path + ".title"] = menu->title();
        else if (const auto* label = qobject_cast<const QLabel*>(object))
            texts[path] = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(object))
            texts[path] = button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(object))
            texts[path] = group->title();
        else if (const auto* combo = qobject_cast<const QComboBox*>(object))
        {
            for (int i = 0; i < combo->count(); ++i)
                texts[path + "." + QString::number(i)] = combo->itemText(i);
        }
        else if (const auto* tabs = qobject_cast<const QTabBar*>(object))
        {
            for (int i = 0; i < tabs->count(); ++i)
                texts[path + "." + QString::number(i)] = tabs->tabText(i);
        }
        else if (qobject_cast<const QTableView*>(object) != nullptr ||
                 qobject_cast<const QTreeView*>(object) != nullptr)
        {
            // The casts tested above make this unchecked one valid, as both view classes derive
            // from QAbstractItemView. A view has no model until one is set.
            const QAbstractItemModel* model = static_cast<const QAbstractItemView*>(object)->model();
            if (model == nullptr)
                continue;
            for (int col = 0; col < model->columnCount(); ++col)
                texts[path + ".title" + QString::number(col)] = model->headerData(col, Qt::Horizontal).toString();
            CollectModelTexts(*model, QModelIndex(), path, texts);
        }
    }
    return texts;
}
