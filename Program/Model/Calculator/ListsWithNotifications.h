#pragma once

// The lists the calculations window works on: orientations and point triplets. Each announces
// every change through one OnChange event, so that the calculations recompute and the grids
// redraw; a bulk change (import, load) announces itself once. Both exchange their contents with
// tables (clipboard, drag and drop) and files: orientation lists as Strixel 8 line and plane
// files, triplet lists as ".vec" files of nine ";"-separated numbers a line.

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Linear.h"
#include "Mathematik/Object.h"
#include "Mathematik/Vector.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

using TListChangeEvent = std::function<void(TObject* ASender)>;

[[noreturn]] void RaiseListIndexError(const char* AClassName, int AIndex);

struct TVectorTriplet;

// Every value a list takes in passes its check, so that the file the list is saved as opens
// again: an orientation as every orientation list takes it (EInvalidOrientation otherwise), a
// triplet of finite coordinates as it comes.
void RequireListValue(const TLinear& AValue);
inline void RequireListValue(const TVectorTriplet&) {}
// Exactly the same value (TLinear's == allows a tolerance).
inline bool SameListValue(const TLinear& ALeft, const TLinear& ARight)
{
    return ALeft.Alpha() == ARight.Alpha() && ALeft.Phi() == ARight.Phi();
}
inline bool SameListValue(const TVectorTriplet& ALeft, const TVectorTriplet& ARight);

// A list of values that announces every change through OnChange (with the list as sender). Reads
// and writes of an index outside the list raise EListError; Delete ignores it.
template <class T> class TListWithNotifications : public TObject
{
public:
    const std::vector<T>& List() const { return FList; }
    int Count() const { return static_cast<int>(FList.size()); }
    T Items(int AIndex) const
    {
        CheckIndex(AIndex);
        return FList[static_cast<std::size_t>(AIndex)];
    }
    void SetItem(int AIndex, const T& AValue)
    {
        CheckIndex(AIndex);
        Accept(AValue);
        // A row written back as it was (a grid takes the row under its cursor before every command)
        // is no change: it would count as one that is in no file.
        if (SameListValue(FList[static_cast<std::size_t>(AIndex)], AValue))
            return;
        FList[static_cast<std::size_t>(AIndex)] = AValue;
        SignalChange();
    }
    void Add(const T& AValue)
    {
        Accept(AValue);
        FList.push_back(AValue);
        SignalChange();
    }
    void Delete(int AIndex)
    {
        if (AIndex < 0 || AIndex >= Count())
            return;
        FList.erase(FList.begin() + AIndex);
        SignalChange();
    }
    // Replaces every value at once, with one signal.
    void SetValues(std::vector<T> AValues)
    {
        for (const T& value : AValues)
            Accept(value);
        FList = std::move(AValues);
        SignalChange();
    }

    const TListChangeEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TListChangeEvent AValue) { FOnChange = std::move(AValue); }
    // How many changes the list has announced: a window compares it with the count at its last
    // Open or Save to tell whether the list holds rows that are in no file.
    std::uint64_t ChangeCount() const { return FChangeCount; }
    void SignalChange()
    {
        ++FChangeCount;
        if (FOnChange)
            FOnChange(this);
    }

protected:
    // The one check of every value that comes in, by any way: raises for a value the list does not
    // take, before anything changes.
    virtual void Accept(const T& AValue) const { RequireListValue(AValue); }
    // For bulk changes that signal once at their end.
    std::vector<T>& Values() { return FList; }

private:
    void CheckIndex(int AIndex) const
    {
        if (AIndex < 0 || AIndex >= Count())
            RaiseListIndexError(ClassName(), AIndex);
    }

    std::vector<T> FList;
    TListChangeEvent FOnChange;
    std::uint64_t FChangeCount = 0;
};

class TLinearListWithNotifications : public TListWithNotifications<TLinear>
{
public:
    const char* ClassName() const override { return "TLinearListWithNotifications"; }

    // Signals even when the list was empty.
    void Clear() { SetValues({}); }
    // The names the orientation grids read and write by.
    TLinear GetData(int AIndex) const { return Items(AIndex); }
    void SetData(int AIndex, const TLinear& AValue) { SetItem(AIndex, AValue); }

    // A list that holds only what its quantities take (qkAzimuth, qkDip), as lists A and B do,
    // since their Strixel file holds nothing else: a value outside raises EInvalidOrientation with
    // the rule at every way in (Add, SetItem, Import, LoadFromStrixel) before the list changes. A
    // list of computed results takes what the calculation gives. Off by default.
    void SetHeldOnly(bool AValue) { FHeldOnly = AValue; }

    // Per row the first number is the azimuth and the next one the dip; other rows are skipped.
    // Without AAppend the list is emptied first. One signal.
    void Import(const TDataImportContainer& AContainer, bool AAppend);
    // Count rows of azimuth and plunge as the list holds them, in the user's notation.
    void Export(TDataImportContainer& AContainer) const;
    // A file that cannot be read, or that holds no orientation but other text (another window's
    // file, a picture), raises before the list is touched (TLinearParser::ParseStrixelFile). One
    // signal.
    void LoadFromStrixel(const QString& AFileName, bool AAppend);
    // The file's own name as the title line, then "azimuth,dip" as the list holds them, with "."
    // as decimal separator ("135,41.8"); CR LF. A file that cannot be written raises
    // EPlotInfoFileError with the system's reason.
    void SaveAsStrixel(const QString& AFileName) const;

protected:
    void Accept(const TLinear& AValue) const override;

private:
    void Append(const TLinearList& AValues, bool AAppend);

    bool FHeldOnly = false;
};

// Three points in space, read by the calculations as east, north, up.
struct TVectorTriplet
{
    TVector3 A;
    TVector3 B;
    TVector3 C;

    static TVectorTriplet Create(const TVector3& AA, const TVector3& AB, const TVector3& AC) { return {AA, AB, AC}; }
    friend bool operator==(const TVectorTriplet& ALeft, const TVectorTriplet& ARight)
    {
        const auto same = [](const TVector3& AV, const TVector3& AW)
        { return AV.X == AW.X && AV.Y == AW.Y && AV.Z == AW.Z; };
        return same(ALeft.A, ARight.A) && same(ALeft.B, ARight.B) && same(ALeft.C, ARight.C);
    }
};

inline bool SameListValue(const TVectorTriplet& ALeft, const TVectorTriplet& ARight)
{
    return ALeft == ARight;
}

class TVectorTripletList : public TListWithNotifications<TVectorTriplet>
{
public:
    using TOnFoundTriplet = std::function<void(const TVectorTriplet& ATriplet)>;

    const char* ClassName() const override { return "TVectorTripletList"; }

    // Every row whose first nine cells are numbers (in the container's notation) gives one
    // triplet: A.x, A.y, A.z, B.x, ... C.z; other rows, also rows of fewer columns, give nothing.
    static void ParseContainer(const TDataImportContainer& AContainer, const TOnFoundTriplet& AOnFound);
    // One line of a ".vec" file with ";" appended: exactly nine fields, each a number in the
    // writer's notation or empty (0). Anything else gives nothing.
    static std::optional<TVectorTriplet> ParseLine(std::string_view ALine);

    // Without AAppend the list is emptied first. One signal.
    void Import(const TDataImportContainer& AContainer, bool AAppend);
    // Count rows of nine coordinates (qkVectorComponent) in the user's notation, exactly.
    void Export(TDataImportContainer& AContainer) const;
    // A file that cannot be read raises before the list is touched, as does one whose lines give
    // no triplet (RaiseNoData). Lines that do not fit are skipped otherwise. One signal.
    void Load(const QString& AFileName, bool AAppend);
    // One line a triplet, nine numbers with "." joined by ";", exactly, CR LF. A file that cannot be
    // written raises EPlotInfoFileError with the system's reason.
    void Save(const QString& AFileName) const;
};
