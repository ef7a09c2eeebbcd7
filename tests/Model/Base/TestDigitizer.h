#pragma once

#include "Model/Base/DigitizerBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A digitiser for tests: collects the points it is given; the object it delivers carries the
// last one and reports when it is freed.
class TTestDigitizedObject : public TDigitizedObjectBase
{
public:
    TTestDigitizedObject(TPoint APoint, bool& AFreed) : Point(APoint), FFreed(AFreed) {}
    ~TTestDigitizedObject() override { FFreed = true; }
    const char* ClassName() const override { return "TTestDigitizedObject"; }

    TPoint Point;

private:
    bool& FFreed;
};

class TTestDigitizer : public TDigitizerBase
{
public:
    std::vector<TPoint> Added;
    int Undone = 0;
    int Cancelled = 0;
    bool ObjectFreed = false;
    bool InProgress = false;

    bool DigitizingInProgress() const override { return InProgress; }

protected:
    void DoAddPoint(TPoint AP) override { Added.push_back(AP); }
    void DoUndoLastPoint() override { ++Undone; }
    void DoCancel() override { ++Cancelled; }
    std::unique_ptr<TDigitizedObjectBase> CreateDigitizedObject() override
    {
        return std::make_unique<TTestDigitizedObject>(Added.empty() ? TPoint{} : Added.back(), ObjectFreed);
    }
};

// Counts the change signals and checks that each carries the digitiser.
struct TChangeCounter
{
    explicit TChangeCounter(TDigitizerBase& ADigitizer)
    {
        ADigitizer.DigitizerHasChanged().RegisterCallback(
            this,
            [this, &ADigitizer](int, TObject* APayload)
            {
                EXPECT_EQ(APayload, &ADigitizer);
                ++Count;
            },
            0);
    }
    int Count = 0;
};
