/*
 * Fills a combo box with colours and keeps its current entry in step with one selected colour
 * value. Rebuild makes the entries anew from the style flags and the constant tables, each
 * carrying its colour as item data, and ShowSelected then finds the entry for the selected value.
 * A user's choice arrives through MyIndexChanged, which either takes the entry's colour or asks
 * the dialog service for a custom one. Rebuild and ShowSelected work with signals blocked, so
 * their index changes are not mistaken for a choice.
 */
#include "ColorBox.h"

#include "Model/Base/Canvas.h"
#include "UI/Base/DialogService.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSignalBlocker>

#include <iterator>

namespace
{

struct TNamedColor
{
    TGraphicsColor Color;
    const char* Identifier;
    // Only marked for translation here; Rebuild looks up the translated text, so one table serves
    // whichever language is active.
    const char* PrettyName;
};

// The standard colours, in the usual order of the palette.
constexpr TNamedColor CStandardColors[] = {
    {0x000000, "clBlack", QT_TRANSLATE_NOOP("TColorBox", "Schwarz")},
    {0x000080, "clMaroon", QT_TRANSLATE_NOOP("TColorBox", "Kastanienbraun")},
    {0x008000, "clGreen", QT_TRANSLATE_NOOP("TColorBox", "Grün")},
    {0x008080, "clOlive", QT_TRANSLATE_NOOP("TColorBox", "Olivgrün")},
    {0x800000, "clNavy", QT_TRANSLATE_NOOP("TColorBox", "Marineblau")},
    {0x800080, "clPurple", QT_TRANSLATE_NOOP("TColorBox", "Violett")},
    {0x808000, "clTeal", QT_TRANSLATE_NOOP("TColorBox", "Blaugrün")},
    {0x808080, "clGray", QT_TRANSLATE_NOOP("TColorBox", "Grau")},
    {0xC0C0C0, "clSilver", QT_TRANSLATE_NOOP("TColorBox", "Silber")},
    {0x0000FF, "clRed", QT_TRANSLATE_NOOP("TColorBox", "Rot")},
    {0x00FF00, "clLime", QT_TRANSLATE_NOOP("TColorBox", "Hellgrün")},
    {0x00FFFF, "clYellow", QT_TRANSLATE_NOOP("TColorBox", "Gelb")},
    {0xFF0000, "clBlue", QT_TRANSLATE_NOOP("TColorBox", "Blau")},
    {0xFF00FF, "clFuchsia", QT_TRANSLATE_NOOP("TColorBox", "Pink")},
    {0xFFFF00, "clAqua", QT_TRANSLATE_NOOP("TColorBox", "Türkis")},
    {0xFFFFFF, "clWhite", QT_TRANSLATE_NOOP("TColorBox", "Weiß")},
};

constexpr TNamedColor CExtendedColors[] = {
    {0xC0DCC0, "clMoneyGreen", QT_TRANSLATE_NOOP("TColorBox", "Mintgrün")},
    {0xF0CAA6, "clSkyBlue", QT_TRANSLATE_NOOP("TColorBox", "Himmelblau")},
    {0xF0FBFF, "clCream", QT_TRANSLATE_NOOP("TColorBox", "Cremeweiß")},
    {0xA4A0A0, "clMedGray", QT_TRANSLATE_NOOP("TColorBox", "Mittelgrau")},
};

// The palette colours the desktop draws its controls with, in the order of the GUI's system-colour
// list.
struct TPaletteColor
{
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
    const char* Identifier;
    const char* PrettyName;
};

// Several entries share a palette colour: clBackground and clMenu both read the active Window
// role, clActiveCaption and clHighlight the active Highlight role. IndexOfColor cannot tell such
// entries apart and finds the first.
constexpr TPaletteColor CSystemColors[] = {
    {QPalette::Active, QPalette::Window, "clBackground", QT_TRANSLATE_NOOP("TColorBox", "Desktop")},
    {QPalette::Active, QPalette::Highlight, "clActiveCaption", QT_TRANSLATE_NOOP("TColorBox", "Aktive Titelleiste")},
    {QPalette::Inactive, QPalette::Highlight, "clInactiveCaption",
     QT_TRANSLATE_NOOP("TColorBox", "Inaktive Titelleiste")},
    {QPalette::Active, QPalette::Window, "clMenu", QT_TRANSLATE_NOOP("TColorBox", "Menü")},
    {QPalette::Active, QPalette::Base, "clWindow", QT_TRANSLATE_NOOP("TColorBox", "Fenster")},
    {QPalette::Active, QPalette::Shadow, "clWindowFrame", QT_TRANSLATE_NOOP("TColorBox", "Fensterrahmen")},
    {QPalette::Active, QPalette::WindowText, "clMenuText", QT_TRANSLATE_NOOP("TColorBox", "Menütext")},
    {QPalette::Active, QPalette::Text, "clWindowText", QT_TRANSLATE_NOOP("TColorBox", "Fenstertext")},
    {QPalette::Active, QPalette::HighlightedText, "clCaptionText", QT_TRANSLATE_NOOP("TColorBox", "Titeltext")},
    {QPalette::Active, QPalette::Highlight, "clHighlight", QT_TRANSLATE_NOOP("TColorBox", "Markierung")},
    {QPalette::Active, QPalette::HighlightedText, "clHighlightText", QT_TRANSLATE_NOOP("TColorBox", "Markierter Text")},
    {QPalette::Active, QPalette::Button, "clBtnFace", QT_TRANSLATE_NOOP("TColorBox", "Schaltfläche")},
    {QPalette::Active, QPalette::Dark, "clBtnShadow", QT_TRANSLATE_NOOP("TColorBox", "Schaltflächenschatten")},
    {QPalette::Disabled, QPalette::Text, "clGrayText", QT_TRANSLATE_NOOP("TColorBox", "Grauer Text")},
    {QPalette::Active, QPalette::ButtonText, "clBtnText", QT_TRANSLATE_NOOP("TColorBox", "Schaltflächentext")},
    {QPalette::Active, QPalette::Light, "clBtnHighlight", QT_TRANSLATE_NOOP("TColorBox", "Schaltflächenlicht")},
    {QPalette::Active, QPalette::Shadow, "cl3DDkShadow", QT_TRANSLATE_NOOP("TColorBox", "3D-Schatten")},
    {QPalette::Active, QPalette::Midlight, "cl3DLight", QT_TRANSLATE_NOOP("TColorBox", "3D-Licht")},
    {QPalette::Active, QPalette::ToolTipText, "clInfoText", QT_TRANSLATE_NOOP("TColorBox", "Hinweistext")},
    {QPalette::Active, QPalette::ToolTipBase, "clInfoBk", QT_TRANSLATE_NOOP("TColorBox", "Hinweishintergrund")},
};

// This value and clDefault lie above 0xFFFFFF, so neither can equal a three-byte colour of the
// tables.
constexpr TNamedColor CNone = {clNone, "clNone", QT_TRANSLATE_NOOP("TColorBox", "Keine")};
constexpr TNamedColor CDefault = {clDefault, "clDefault", QT_TRANSLATE_NOOP("TColorBox", "Standard")};

QIcon Swatch(TGraphicsColor AColor)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // No colour and the default colour have no swatch of their own, only the frame.
    if (AColor != clNone && AColor != clDefault)
        painter.setBrush(ToQColor(AColor));
    // The outline reaches one pixel beyond the given size, so 15 by 15 frames the whole 16 by 16
    // picture.
    painter.drawRect(0, 0, 15, 15);
    return QIcon(picture);
}

} // namespace

TColorBox::TColorBox(QWidget* AParent) : QComboBox(AParent)
{
    setEditable(false);
    Rebuild();
    connect(this, &QComboBox::currentIndexChanged, this, &TColorBox::MyIndexChanged);
}

void TColorBox::SetStyle(int AStyle)
{
    if (AStyle == FStyle)
        return;
    // The new style must be stored first: Rebuild, its name lookup and CustomIndex read FStyle.
    FStyle = AStyle;
    Rebuild();
}

void TColorBox::Rebuild()
{
    // Without the blocker, clear() and the first addItem, which makes entry 0 current, would reach
    // MyIndexChanged and change the selection or open the colour dialog.
    const QSignalBlocker blocker(this);
    clear();
    const auto name = [this](const TNamedColor& AColor)
    {
        return (FStyle & cbPrettyNames) != 0 ? QCoreApplication::translate("TColorBox", AColor.PrettyName)
                                             : QString::fromLatin1(AColor.Identifier);
    };
    const auto add = [&](const TNamedColor& AColor) { addItem(Swatch(AColor.Color), name(AColor), AColor.Color); };
    // The custom entry must be added first, because CustomIndex answers 0 for it. Its colour comes
    // from FCustomColor, which outlives clear().
    if ((FStyle & cbCustomColor) != 0)
        addItem(Swatch(FCustomColor), QCoreApplication::translate("TColorBox", "Benutzerdefiniert..."), FCustomColor);
    if ((FStyle & cbIncludeNone) != 0)
        add(CNone);
    if ((FStyle & cbIncludeDefault) != 0)
        add(CDefault);
    if ((FStyle & cbStandardColors) != 0)
        for (const TNamedColor& color : CStandardColors)
            add(color);
    if ((FStyle & cbExtendedColors) != 0)
        for (const TNamedColor& color : CExtendedColors)
            add(color);
    // The palette is read once per rebuild. If it has changed since the last one, FSelected keeps
    // its old value and may no longer match an entry.
    if ((FStyle & cbSystemColors) != 0)
        for (const TPaletteColor& color : CSystemColors)
            add({FromQColor(palette().color(color.Group, color.Role)), color.Identifier, color.PrettyName});
    ShowSelected();
}

void TColorBox::ReloadColorNames()
{
    Rebuild();
}

// An index without an entry yields 0, which is also the value of black, so the index has to be
// checked before the call, not the result after it.
TGraphicsColor TColorBox::Colors(int AIndex) const
{
    return itemData(AIndex).toUInt();
}

int TColorBox::IndexOfColor(TGraphicsColor AColor) const
{
    // Starts at 1 with a custom entry and at 0 without one. Of several entries with the same
    // colour the lowest index wins.
    for (int index = CustomIndex() + 1; index < count(); ++index)
        if (Colors(index) == AColor)
            return index;
    return -1;
}

void TColorBox::SetSelected(TGraphicsColor AValue)
{
    const bool changed = AValue != FSelected;
    FSelected = AValue;
    // Runs even when the value is unchanged, since the current entry may differ from the one
    // ShowSelected picks. The signal follows it, when its blocker is gone and receivers find both
    // the box and FSelected up to date.
    ShowSelected();
    if (changed)
        emit SelectedChanged(FSelected);
}

void TColorBox::ShowSelected()
{
    // Making entry 0 current with signals on would lead MyIndexChanged to open the dialog. Inside
    // Rebuild the blockers nest: this one restores the blocked state it found.
    const QSignalBlocker blocker(this);
    int index = IndexOfColor(FSelected);
    // Take 0x123456 with no entry of that value: entry 0 takes on the colour and becomes current
    // if it is the custom entry; otherwise index stays -1 and the box shows no entry.
    if (index < 0 && CustomIndex() >= 0)
    {
        FCustomColor = FSelected;
        setItemData(CustomIndex(), FCustomColor);
        setItemIcon(CustomIndex(), Swatch(FCustomColor));
        index = CustomIndex();
    }
    setCurrentIndex(index);
}

void TColorBox::MyIndexChanged(int AIndex)
{
    if (AIndex < 0)
        return;
    if (AIndex == CustomIndex())
        AskCustomColor();
    else
        SetSelected(Colors(AIndex));
}

void TColorBox::AskCustomColor()
{
    QColor color = ToQColor(FCustomColor);
    // On cancel the box already stands on the custom entry, so ShowSelected moves it back to the
    // entry that fits the unchanged FSelected.
    if (DialogService().ChooseColor(this, color))
    {
        // The chosen colour stays in the custom entry even when the list has it too.
        FCustomColor = FromQColor(color);
        setItemData(CustomIndex(), FCustomColor);
        setItemIcon(CustomIndex(), Swatch(FCustomColor));
        const bool changed = FCustomColor != FSelected;
        // Set directly rather than through SetSelected, whose ShowSelected would move a chosen
        // 0x0000FF from the custom entry to clRed where the list has it.
        FSelected = FCustomColor;
        if (changed)
            emit SelectedChanged(FSelected);
    }
    else
        ShowSelected();
}
