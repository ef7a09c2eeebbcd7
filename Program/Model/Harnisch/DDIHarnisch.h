#pragma once

// What the fault-slip window drags: a whole location or one data row, each with the document it
// comes from, so that a drop can tell a move within a window from one between windows. Neither is
// a TDDIBase: the grid and tree managers' rules must not take them.

#include "Model/Base/DragDrop.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class THarnischUserInput;
class TPlotInfoHarnischDaten;

class TDDIHarnischLocation : public TDragObject
{
public:
    TDDIHarnischLocation(QObject* AControl, std::int32_t ALocationIndex, TPlotInfoHarnischDaten* APlotInfo)
        : FControl(AControl), FLocationIndex(ALocationIndex), FPlotInfo(APlotInfo)
    {
    }
    const char* ClassName() const override { return "TDDIHarnischLocation"; }

    QObject* Control() const { return FControl.data(); }
    std::int32_t LocationIndex() const { return FLocationIndex; }
    TPlotInfoHarnischDaten* PlotInfo() const { return FPlotInfo; }

private:
    QPointer<QObject> FControl;
    std::int32_t FLocationIndex;
    TPlotInfoHarnischDaten* FPlotInfo;
};

class TDDIHarnischUserInput : public TDragObject
{
public:
    TDDIHarnischUserInput(QObject* AControl, THarnischUserInput* AInput, TPlotInfoHarnischDaten* APlotInfo)
        : FControl(AControl), FInput(AInput), FPlotInfo(APlotInfo)
    {
    }
    const char* ClassName() const override { return "TDDIHarnischUserInput"; }

    QObject* Control() const { return FControl.data(); }
    THarnischUserInput* Input() const { return FInput; }
    TPlotInfoHarnischDaten* PlotInfo() const { return FPlotInfo; }

private:
    QPointer<QObject> FControl;
    THarnischUserInput* FInput;
    TPlotInfoHarnischDaten* FPlotInfo;
};
