#pragma once

// The eight calculations of the version-1 linear calculator. Each describes its parameters (one
// row of the window's two-column grid each), checks whether the grid's values allow it and, when
// run, appends one line of text to the result list. Values are read from the grid's second
// column; captions are taken in the language current when an element is made.

#include "Mathematik/Linear.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QTableWidget;

struct TParameterInfo
{
    QString Caption;
    double RangeLow = 0;
    double RangeHigh = 0;
    bool IsNumeric = true;

    static TParameterInfo Create(const QString& ACaption, bool AIsNumeric, double ALow, double AHigh)
    {
        return {ACaption, ALow, AHigh, AIsNumeric};
    }
};

class TLCEBase
{
public:
    virtual ~TLCEBase() = default;

    const std::vector<TParameterInfo>& ParameterList() const { return FParameterList; }
    const QString& Caption() const { return FCaption; }

    // Empties the grid, gives it one row per parameter with the parameter's caption in column 0,
    // and sizes that column to its contents. Typed values are lost.
    void UpdateGrid(QTableWidget& AGrid) const;
    // Reads the grid, computes, and appends exactly one line.
    virtual void DoCalculation(const QTableWidget& AGrid, QStringList& AResultList) = 0;
    // Every numeric parameter reads as a number within its range.
    virtual bool InputIsValid(const QTableWidget& AGrid) const;

protected:
    TLCEBase() = default;
    void SetCaption(const QString& AValue) { FCaption = AValue; }
    void AddParameter(const QString& ACaption, double AHigh);

    // The text of parameter row ARow (from 1), and that text as a number in the user's notation,
    // ADefault when it is none.
    static QString ValueText(const QTableWidget& AGrid, int ARow);
    static double Value(const QTableWidget& AGrid, int ARow, double ADefault = -1);

private:
    std::vector<TParameterInfo> FParameterList;
    QString FCaption;
};

class TLCEScheinbaresEinfallen : public TLCEBase
{
public:
    TLCEScheinbaresEinfallen();
    void DoCalculation(const QTableWidget& AGrid, QStringList& AResultList) override;
};

class TLCEWahresEinfallen : public TLCEBase
{
public:
    TLCEWahresEinfallen();
    void DoCalculation(const QTableWidget& AGrid, QStringList& AResultList) override;
};

// Takes the line and axis as typed and accepts any numbers.
class TLCERotationEinesLinearsUmAchse : public TLCEBase
{
public:
    TLCERotationEinesLinearsUmAchse();
    void DoCalculation(const QTableWidget& AGrid, QStringList& AResultList) override;
    bool InputIsValid(const QTableWidget& AGrid) const override;
};

// Two lines (azimuth and plunge each), read and normalised before the calculation.
class TLCEZweiLineareBase : public TLCEBase
{
public:
    const TLinear& Linear1() const { return FLinear1; }
    const TLinear& Linear2() const { return FLinear2; }

protected:
    TLCEZweiLineareBase();
    void ReadLinears(const QTableWidget& AGrid);
    // One line of the format with the caption, both lines and the two result numbers.
    QString ResultLine(const std::string& AFormat, std::initializer_list<double> AResult) const;

private:
    TLinear FLinear1;
    TLinear FLinear2;
};

class TLCEFlaecheAusZweiLinearen : public TLCEZweiLineareBase
{
public:
    TLCEFlaecheAusZweiLinearen();
    void DoCalculation(const QTableWidget& AGrid, QStringList& AResultList) override;
};

class TLCENormaleAufZweiLineare : public TLCEZweiLineareBase
{
public:
    TLCENormaleAufZweiLineare();
    void DoCalculation(const QTableWidget& AGrid, QStringList& AResultList) override;
};

class TLCEWinkelZwischenZweiLinearen : public TLCEZweiLineareBase
{
public:
    TLCEWinkelZwischenZweiLinearen();
    void DoCalculation(const QTableWidget& AGrid, QStringList& AResultList) override;
};

// Two planes (dip direction and dip each), read and normalised before the calculation.
class TLCEZweiFlaechenBase : public TLCEZweiLineareBase
{
public:
    const TLinear& Flaeche1() const { return Linear1(); }
    const TLinear& Flaeche2() const { return Linear2(); }

protected:
    TLCEZweiFlaechenBase() = default;
};

class TLCESchnittkanteZweierFlaechen : public TLCEZweiFlaechenBase
{
public:
    TLCESchnittkanteZweierFlaechen();
    void DoCalculation(const QTableWidget& AGrid, QStringList& AResultList) override;
};

class TLCEWinkelZwischenZweiFlaechen : public TLCEZweiFlaechenBase
{
public:
    TLCEWinkelZwischenZweiFlaechen();
    void DoCalculation(const QTableWidget& AGrid, QStringList& AResultList) override;
};

// The eight calculations in the order of the window's selector.
std::vector<std::unique_ptr<TLCEBase>> CreateCalculatorElements();
