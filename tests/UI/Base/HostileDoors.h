#pragma once

// What the door tests need to run the hostile table (HostileNumbers.h) through a window: the two
// notations a user may work in, and the hostile texts as a pasted cell or a dragged row holds them.

#include "HostileNumbers.h"
#include "LocaleGuard.h"
#include "Model/Base/DragDrop.h"
#include "UI/Base/DragDropSupport.h"

#include <QLocale>

#include <memory>
#include <string>
#include <vector>

struct THostileNotation
{
    const char* Name;
    QLocale Locale;
    const TFormatSettings& Settings;
};

inline const std::vector<THostileNotation>& HostileNotations()
{
    static const std::vector<THostileNotation> notations = {
        {"comma", GermanLocale(), CCommaNotation},
        {"point", QLocale(QLocale::English, QLocale::UnitedStates), CPointNotation},
    };
    return notations;
}

// Whether nothing but blanks is typed or pasted: no value, not even a refused one.
inline bool IsBlankText(const char* AText)
{
    return std::string(AText).find_first_not_of(" \t") == std::string::npos;
}

// AText as one cell of a pasted row: a text holding a TAB is quoted, as spreadsheets copy it.
inline std::string PastedCell(const char* AText)
{
    const std::string text = AText;
    return text.find('\t') == std::string::npos ? text : '"' + text + '"';
}

// A row of table-editor cells in the given notation, as a drag carries them.
inline std::unique_ptr<TDDIMimeData> DraggedRow(const std::vector<std::string>& ACells, char ADecimalSeparator)
{
    auto table = std::make_unique<TDataImportContainer>(1, static_cast<int>(ACells.size()));
    table->SetDecimalSeparator(ADecimalSeparator);
    for (std::size_t col = 0; col < ACells.size(); ++col)
        table->SetText(0, static_cast<int>(col), ACells[col]);
    return std::make_unique<TDDIMimeData>(std::make_unique<TDDISpreadsheetSelection>(nullptr, std::move(table)));
}
