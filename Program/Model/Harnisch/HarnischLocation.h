#pragma once

// Fault-slip data grouped by location (outcrop, site), and the reader of Strixel 8 fault-slip
// files (".sli").

#include "HarnischUserInput.h"
#include "Model/LinearParser.h"

#include <string>
#include <string_view>
#include <vector>

// A named, checkable group that owns its data rows in grid order.
class THarnischLocation : public TObject
{
public:
    explicit THarnischLocation(const std::string& AName);

    const char* ClassName() const override { return "THarnischLocation"; }

    // A new location with the same name and check mark and a clone of every row, in order.
    [[nodiscard]] std::unique_ptr<THarnischLocation> Clone() const;

    THarnischUserInputList& List() { return FList; }
    const THarnischUserInputList& List() const { return FList; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& AValue) { FName = AValue; }
    // Checked: its data take part in the analysis.
    bool Selected() const { return FSelected; }
    void SetSelected(bool AValue) { FSelected = AValue; }

private:
    THarnischUserInputList FList;
    std::string FName;
    bool FSelected = true;
};

// A Strixel 8 fault-slip file: a title line, then one datum a line as dip direction, dip,
// striation trend and plunge, unsigned whole numbers between single commas (120,45,130,-40).
// A minus sign in front of the plunge marks a normal fault, none a reverse one. Every datum gets
// the certainty "4 Sehr sicher". Lines that hold something else, or angles a row does not hold
// (THarnischUserInput::Refusal), are no data: they are noted in Skipped.
class THarnischParser : public TObject
{
public:
    THarnischParser() = default;

    const char* ClassName() const override { return "THarnischParser"; }

    const THarnischUserInputList& List() const { return FList; }
    THarnischUserInputList& List() { return FList; }

    // Replaces the list by the rows of the file; a file that cannot be read raises EFOpenError.
    void LoadFromFile(const std::string& AFileName);
    // LoadFromFile for a file that is to add data: one without a single datum (not a fault-slip
    // file at all, or every line damaged) raises EPlotInfoFileError "keine Daten" naming the file;
    // one with skipped lines asks the user (TLinearParser::ConfirmSkippedLines), who may take
    // nothing (EImportDeclined).
    void LoadDataFromFile(const std::string& AFileName);
    // The same for the decoded text of a file (the title line included).
    void LoadFromText(std::string_view AText);
    // Parses one data line into the texts of AInput; true when the line is a complete datum.
    static bool ParseLine(std::string_view ALine, THarnischUserInput& AInput);
    // The lines of the last text read that gave no datum.
    const TSkippedLines& Skipped() const { return FSkipped; }

private:
    THarnischUserInputList FList;
    TSkippedLines FSkipped;
};
