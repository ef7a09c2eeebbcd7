#pragma once

// Numbers typed outside the grids are read as the grids read them: in the user's notation, and a
// text that is no number there ("2.5" where the decimal separator is ",") is refused with the same
// note instead of being taken as a text that silently means nothing.

#include <QString>

#include <functional>
#include <string>

class QLineEdit;

// Whether a typed text is one the program cannot read as a number: not empty, and no number in
// the user's notation ("4.9" where the decimal separator is ",").
bool IsUnreadableNumber(const std::string& AText);
// "Hier wird eine Zahl erwartet, etwa 2,5." with 2.5 in the user's notation.
std::string NumberExpectedNote();

// Makes AEdit a number field. What the user types is handed to AOnNumber while it is a number (or
// empty); a text that is none is not: the last number handed on stays in force, the field is
// marked and a note below it (objectName "lblRefusal") says a number is expected. Leaving the field
// with such a text beeps and gives the field back the text of the last number handed on.
void MakeNumberField(QLineEdit* AEdit, std::function<void(const QString& AText)> AOnNumber);
