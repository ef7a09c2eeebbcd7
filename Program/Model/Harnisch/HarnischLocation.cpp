#include "HarnischLocation.h"

#include "Mathematik/WorkProgress.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/LongWork.h"
#include "Model/Base/TextFile.h"

#include <array>
#include <utility>

THarnischLocation::THarnischLocation(const std::string& AName) : FName(AName) {}

std::unique_ptr<THarnischLocation> THarnischLocation::Clone() const
{
    auto result = std::make_unique<THarnischLocation>(FName);
    result->FSelected = FSelected;
    result->FList.reserve(FList.size());
    for (const auto& input : FList)
        result->FList.push_back(input->Clone());
    return result;
}

void THarnischParser::LoadFromFile(const std::string& AFileName)
{
    LoadFromText(LoadText(AFileName));
}

void THarnischParser::LoadDataFromFile(const std::string& AFileName)
{
    // A file of many rows takes long to read and parse; nothing else is touched meanwhile.
    RunLongWork(lwkRead,
                [&]
                {
                    LoadFromFile(AFileName);
                    CheckWorkCancelled();
                });
    if (FList.empty())
        RaiseNoData(QString::fromStdString(AFileName));
    FSkipped.FileName = AFileName;
    TLinearParser::ConfirmSkippedLines(FSkipped);
}

void THarnischParser::LoadFromText(std::string_view AText)
{
    FList.clear();
    FSkipped = {};
    FSkipped.Kind = TSkippedLines::skFaultSlip;
    std::int64_t line = 0;
    ForEachLine(AText,
                [this, &line](std::string_view ALine)
                {
                    // The first line is the file's title.
                    if (++line == 1)
                        return;
                    // A fresh row for every line, kept when the line is a datum: the same row as a
                    // clone of one working row, whose texts are parsed afresh from an empty row.
                    auto input = std::make_unique<THarnischUserInput>();
                    input->SetCertainty(InternalHarnischInfoCertainty[hicFour]);
                    if (!ParseLine(ALine, *input))
                    {
                        if (ALine.find_first_not_of(" \t") != std::string_view::npos)
                            FSkipped.Add(line, ALine);
                        return;
                    }
                    if (std::string reason = input->Refusal(); !reason.empty())
                        FSkipped.Add(line, ALine, reason);
                    else
                        FList.push_back(std::move(input));
                });
    FSkipped.Read = std::int64_t(FList.size());
}

bool THarnischParser::ParseLine(std::string_view ALine, THarnischUserInput& AInput)
{
    enum TState
    {
        sPlaneAlpha,
        sPlanePhi,
        sLinearAlpha,
        sLinearPhi,
        sLinearPhiAfterMinus,
        sDone,
        sRejected
    };
    // The four texts are gathered here and handed to the row once each: setting them character
    // by character would parse every prefix again, quadratic in the length of a damaged line.
    std::array<std::string, 4> fields;
    int opened = 1;
    TState state = sPlaneAlpha;
    const char* direction = nullptr;
    for (const char c : ALine)
    {
        if (state == sDone || state == sRejected)
            break;
        const bool digit = c >= '0' && c <= '9';
        const bool lineEnd = c == '\r' || c == '\n';
        switch (state)
        {
        case sPlaneAlpha:
        case sPlanePhi:
        case sLinearAlpha:
            if (digit)
                fields[std::size_t(state)] += c;
            else if (c == ',' && !fields[std::size_t(state)].empty())
            {
                state = TState(state + 1);
                ++opened;
            }
            else
                state = sRejected;
            break;
        case sLinearPhi:
        case sLinearPhiAfterMinus:
            // A minus sign only in front of the first digit: it marks a normal fault.
            if (digit)
                fields[3] += c;
            else if (c == '-' && state == sLinearPhi && fields[3].empty())
                state = sLinearPhiAfterMinus;
            else if (lineEnd && !fields[3].empty())
            {
                direction = InternalHarnischVersatz[state == sLinearPhi ? hrReverse : hrNormal];
                state = sDone;
            }
            else
                state = sRejected;
            break;
        case sDone:
        case sRejected:
            break;
        }
    }
    if ((state == sLinearPhi || state == sLinearPhiAfterMinus) && !fields[3].empty())
    {
        direction = InternalHarnischVersatz[state == sLinearPhi ? hrReverse : hrNormal];
        state = sDone;
    }
    // Each field is written only once its comma opened it, so no text of an earlier line
    // survives into an accepted one.
    AInput.SetPlaneAlpha(fields[0]);
    if (opened > 1)
        AInput.SetPlanePhi(fields[1]);
    if (opened > 2)
        AInput.SetLinearAlpha(fields[2]);
    if (opened > 3)
        AInput.SetLinearPhi(fields[3]);
    if (direction != nullptr)
        AInput.SetDirection(direction);
    return state == sDone;
}
