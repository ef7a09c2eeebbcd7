#pragma once

// The grids of the rose windows: the editable table of weighted angles, the read-only table of
// rose classes, the editable table of great-circle routes and the read-only table of map lines
// with a delete button. The angle and route grids take tables dropped from the table editor (with
// Ctrl: appended); the angle grid also takes line and plane lists dragged from the
// orientation-data tree. Numbers are shown and typed in the user's notation.

#include "Model/Richtungsrose/RichtungsroseDaten.h"
#include "UI/Base/GridManagerBase.h"

#include "UI/Base/ImportQuestion.h"

#include <QString>

#include <optional>
#include <string>

class TRichtungsrose2;
class QWidget;

// What a pasted or dropped row of each kind holds, as the user is told of refused rows.
QString AngleRowText(TImportDataType ADataType);
QString RouteRowText();

// The rows of ATable, pasted or dropped into a rose as ADataType, that fit its layout
// (AngleRowLayout), after the user was told of the others; nothing when none fits or the user
// declines.
std::optional<TDataImportContainer> AngleRowsToImport(QWidget* AParent, const TDataImportContainer& ATable,
                                                      TImportDataType ADataType, TImportSource ASource);
// Tells the user how many directions of an import or a load were rounded to whole degrees, and the
// first, and how many rows of lines or planes were left out as no direction; nothing when neither.
void TellAngleImport(QWidget* AParent, const TAngleImportReport& AReport);

// An angle (column 0, a whole degree from 0 to 359) and its weight (column 1, a whole number of
// 0 or more) as typed.
class TGridInputWeightedAngle : public TGridInputBase
{
public:
    const char* ClassName() const override { return "TGridInputWeightedAngle"; }

    const std::string& Angle() const { return FAngle; }
    const std::string& Weight() const { return FWeight; }

    void SetData(int ACol, const std::string& AValue) override;
    std::string GetData(int ACol) const override;
    void SetCheck(int, bool) override {}
    bool GetCheck(int) const override { return false; }
    // No angle, and the weight empty or the default "1".
    bool IsCompleteEmpty() const override;
    bool IsInputValid(int ACol) const override;
    bool IsCompleteInputValid() const override;
    // No angle, weight "1".
    void SetToDefaults() override;
    void Clear() override;
    std::string InputRule(int ACol) const override;

private:
    std::string FAngle;
    std::string FWeight;
};

// A route as typed: start latitude, start longitude, end latitude, end longitude (columns 0 to 3),
// numbers in the user's notation within the globe.
class TGridInputOrthodrome : public TGridInputBase
{
public:
    const char* ClassName() const override { return "TGridInputOrthodrome"; }

    void SetData(int ACol, const std::string& AValue) override;
    std::string GetData(int ACol) const override;
    void SetCheck(int, bool) override {}
    bool GetCheck(int) const override { return false; }
    bool IsCompleteEmpty() const override;
    bool IsInputValid(int ACol) const override;
    bool IsCompleteInputValid() const override;
    void SetToDefaults() override { Clear(); }
    void Clear() override;
    std::string InputRule(int ACol) const override;
    // The typed value of the column as a number (a valid column only).
    double Value(int ACol) const;
    // What column ACol holds.
    static const TQuantity& ColumnQuantity(int ACol);

private:
    std::string FTexts[4];
};

class TGridManagerWeightedAngle : public TGridManagerBase
{
public:
    explicit TGridManagerWeightedAngle(TDrawGrid* AGrid);
    const char* ClassName() const override { return "TGridManagerWeightedAngle"; }

    TWeightedAngleList* List() const { return FList; }
    // The delete column shows only while the grid is editable.
    void SetEditable(bool AValue) override;

    bool DataSourceIsEditable(TObject* ADataSource) const override;
    void DoUpdateDataSource(TObject* ADataSource) override;
    int GetDataCount() const override;
    std::string GetAsText(int ADataRow, int ADataCol) const override;
    void ButtonClick(int ADataCol, int ADataRow) override;
    void UpdateData(int ADataRow, int ADataCol) override;
    void AppendData() override;

private:
    TGridInputWeightedAngle& Input() const;
    bool HasRow(int ADataRow) const;
    void LoadInput(TGridInputBase* AGridInput, int ADataRow);

    TWeightedAngleList* FList = nullptr;
};

class TGridManagerAngleClasses : public TGridManagerBase
{
public:
    explicit TGridManagerAngleClasses(TDrawGrid* AGrid);
    const char* ClassName() const override { return "TGridManagerAngleClasses"; }

    TRichtungsrose2* Rose() const { return FRose; }

    void DoUpdateDataSource(TObject* ADataSource) override;
    int GetDataCount() const override;
    std::string GetAsText(int ADataRow, int ADataCol) const override;

private:
    TRichtungsrose2* FRose = nullptr;
};

class TGridManagerOrthodrome : public TGridManagerBase
{
public:
    explicit TGridManagerOrthodrome(TDrawGrid* AGrid);
    const char* ClassName() const override { return "TGridManagerOrthodrome"; }

    TOrthodromeList* List() const { return FList; }

    bool DataSourceIsEditable(TObject* ADataSource) const override;
    void DoUpdateDataSource(TObject* ADataSource) override;
    int GetDataCount() const override;
    std::string GetAsText(int ADataRow, int ADataCol) const override;
    void ButtonClick(int ADataCol, int ADataRow) override;
    void UpdateData(int ADataRow, int ADataCol) override;
    void AppendData() override;

private:
    TGridInputOrthodrome& Input() const;
    bool HasRow(int ADataRow) const;
    void LoadInput(TGridInputBase* AGridInput, int ADataRow);

    TOrthodromeList* FList = nullptr;
};

class TGridManagerMapLines : public TGridManagerBase
{
public:
    explicit TGridManagerMapLines(TDrawGrid* AGrid);
    const char* ClassName() const override { return "TGridManagerMapLines"; }

    TMaplineList* Lines() const { return FLines; }

    void DoUpdateDataSource(TObject* ADataSource) override;
    int GetDataCount() const override;
    std::string GetAsText(int ADataRow, int ADataCol) const override;
    void ButtonClick(int ADataCol, int ADataRow) override;

private:
    TMaplineList* FLines = nullptr;
};
