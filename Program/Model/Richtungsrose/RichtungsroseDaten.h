#pragma once

// The directions a rose diagram counts. They come from three sources, each with its own value
// type and list: weighted angles typed, pasted or loaded; line segments digitised on a map
// picture; great-circle routes between two geographic points. Every list reports its changes as
// weighted angles, so the rose document keeps its rose in step without knowing the source.
//
// Every list has three single-listener events. Index -1 means the whole list was replaced or
// emptied; the angles passed with it are (0, 0) and mean nothing. Bulk work (import, load)
// appends silently and ends with one whole-list update.

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/ImportRows.h"
#include "Mathematik/Object.h"
#include "Mathematik/Quantity.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Types2D.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

struct TWeightedAngle
{
    // Degrees clockwise from north; any real value, the rose folds it into [0, 360).
    double Angle = 0;
    // A count for typed angles, a length in pixels for map lines, metres for routes.
    std::int64_t Weight = 0;

    static TWeightedAngle Create(double AAngle, std::int64_t AWeight) { return {AAngle, AWeight}; }
    // Angles within 0.00005 of each other (inclusive) and equal weights.
    bool operator==(const TWeightedAngle& AOther) const;
    // The angle folded into [0, 360): 360 gives 0, -90 gives 270. A non-finite angle gives NaN.
    [[nodiscard]] TWeightedAngle Normalized() const;
};
std::ostream& operator<<(std::ostream& AStream, const TWeightedAngle& AAngle);

// What the lists take of a weighted angle: the angle rounds to a whole number of 32 bits and the
// weight is 0 or more, so that the writer can always write it. The rose file's reader holds to the
// quantities of a rose angle and weight (qkWholeAngle, qkWeight), as every way in of the user does.
inline constexpr std::int64_t CMinStoredAngle = INT32_MIN;
inline constexpr std::int64_t CMaxStoredAngle = INT32_MAX;
bool IsStorable(const TWeightedAngle& AAngle);

// A line digitised on a map picture, in picture coordinates whose y axis points north (up).
struct TMapLine
{
    TPoint Start;
    TPoint Stop;

    static TMapLine Create(TPoint AStart, TPoint AStop) { return {AStart, AStop}; }
    bool operator==(const TMapLine&) const = default;
    // Direction from Start to Stop as a whole degree (0 up, 90 right), weight the rounded
    // length. A line whose points coincide has no direction: (0, 0).
    TWeightedAngle GetAngle() const;
};

// A great-circle route between two points given by latitude and longitude in degrees, longitudes
// counted positive toward the east.
struct TOrthodrome
{
    double FromLatitude = 0;
    double FromLongitude = 0;
    double ToLatitude = 0;
    double ToLongitude = 0;

    static TOrthodrome Create(double AFromLatitude, double AFromLongitude, double AToLatitude, double AToLongitude)
    {
        return {AFromLatitude, AFromLongitude, AToLatitude, AToLongitude};
    }
    bool operator==(const TOrthodrome&) const = default;
    // Latitudes in [-90, 90], longitudes in [-180, 180], bounds included.
    bool IsValid() const;
    // The initial course (true bearing at the start, a whole degree) weighted by GetDistance.
    TWeightedAngle GetAngle() const;
    // Length on the reference ellipsoid in whole metres (Andoyer's formula).
    std::int64_t GetDistance() const;
};

enum TImportDataType : int
{
    idtAngle = 0,
    idtLinear = 1,
    idtPlane = 2
};

// The role of one table column in a route import.
enum TColumnInfo : int
{
    ciIgnore = 0,
    ciStartLatitide = 1,
    ciStartLongitude = 2,
    ciEndLatitude = 3,
    ciEndLongitude = 4
};
using TColumnInfoArray = std::vector<TColumnInfo>;

using TOnFoundAngle = std::function<void(const TWeightedAngle& AAngle)>;
using TOnFoundOrthodrome = std::function<void(const TOrthodrome& AOrthodrome)>;

// What a row of each kind holds (ImportRows): a weighted angle as typed, whole degrees from 0 to
// 359 and an optional whole weight from 0 on; a line as azimuth and plunge, a plane as dip direction
// and dip, each an azimuth from 0 to below 360 and a dip from 0 to 90. Nothing else stands in a row.
TImportRowLayout AngleRowLayout(TImportDataType ADataType);

// What an import or a load did with the rows or lines it was given.
struct TAngleImportReport
{
    std::int64_t Taken = 0;
    // Rows that do not fit AngleRowLayout, passed over: none where the rows were selected by it.
    std::int64_t Refused = 0;
    // Azimuths or strikes with decimals that became whole degrees, as the rose counts them, and
    // the first of them as read and as counted.
    std::int64_t Rounded = 0;
    double FirstRounded = 0;
    std::int64_t FirstWhole = 0;

    // AOther's counts added; its first rounded direction where this report has none.
    TAngleImportReport& operator+=(const TAngleImportReport& AOther);
};

// Table rows to weighted angles, read by AngleRowLayout(idtAngle): the angle and the weight (1
// without one) as they stand. Rows that do not fit are skipped: an import asks about them first
// (SelectImportRows with the same layout).
void ParseContainerAngle(const TDataImportContainer& AContainer, const TOnFoundAngle& AOnFound);
// Table rows of lines (azimuth, plunge) or planes (dip direction, dip), read by AngleRowLayout, to
// angles of weight 1: the azimuth, or for planes the strike (d + 90 below 91, else d - 90), of the
// azimuth rounded to whole degrees, 360 being 0.
void ParseContainerLinear(const TDataImportContainer& AContainer, bool AImportPlane, const TOnFoundAngle& AOnFound);

// The events every list has, and the helpers that fire them.
class TAngleEventSource : public TObject
{
public:
    // Scoped here: the data-tree nodes have a TNotifyUpdate of their own.
    using TNotifyInsert = std::function<void(TObject* ASender, const TWeightedAngle& AAngle)>;
    using TNotifyUpdate = std::function<void(TObject* ASender, int AIndex, const TWeightedAngle& AOldAngle,
                                             const TWeightedAngle& ANewAngle)>;
    using TNotifyDelete = std::function<void(TObject* ASender, int AIndex, const TWeightedAngle& AOldAngle)>;

    void SetOnInsert(TNotifyInsert AValue) { FOnInsert = std::move(AValue); }
    void SetOnUpdate(TNotifyUpdate AValue) { FOnUpdate = std::move(AValue); }
    void SetOnDelete(TNotifyDelete AValue) { FOnDelete = std::move(AValue); }

protected:
    void DoInsert(const TWeightedAngle& AAngle);
    void DoUpdate(int AIndex, const TWeightedAngle& AOldAngle, const TWeightedAngle& ANewAngle);
    void DoDelete(int AIndex, const TWeightedAngle& AOldAngle);
    // The whole list was replaced: update with index -1.
    void DoWholeListUpdate() { DoUpdate(-1, {}, {}); }
    // The whole list was emptied: delete with index -1.
    void DoWholeListDelete() { DoDelete(-1, {}); }
    // Raises the list index error unless 0 <= AIndex < ACount.
    static void CheckIndex(int AIndex, std::size_t ACount);

private:
    TNotifyInsert FOnInsert;
    TNotifyUpdate FOnUpdate;
    TNotifyDelete FOnDelete;
};

class TWeightedAngleList final : public TAngleEventSource
{
public:
    const char* ClassName() const override { return "TWeightedAngleList"; }

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TWeightedAngle GetItem(int AIndex) const;
    const std::vector<TWeightedAngle>& Items() const { return FItems; }
    // Stores the value; an update goes out only when it differs from the old one. A value that
    // is not IsStorable raises ERangeError.
    void SetItem(int AIndex, const TWeightedAngle& AValue);
    // Appends, then the insert event. A value that is not IsStorable raises ERangeError.
    void Add(const TWeightedAngle& AAngle);
    // An index out of range is ignored without event.
    void Delete(int AIndex);
    void Clear();
    // Replaces the list (or appends to it) by the rows of the table that fit AngleRowLayout; the
    // others are skipped and counted, and nothing is raised. Ends with one whole-list update.
    TAngleImportReport Import(const TDataImportContainer& AContainer, TImportDataType ADataType, bool AAppend);
    // count rows by 2 columns: the angle as "%.0f", the weight as "%d".
    void Export(TDataImportContainer& AContainer) const;
    // A Strixel line or plane file (".pla", any case, means planes: their strikes are taken, in
    // whole degrees as the rose counts them). The file is read first: a file that cannot be read,
    // or that holds an orientation whose azimuth or dip is outside its quantity (an azimuth of
    // 360), raises and changes nothing. Ends with one whole-list update.
    TAngleImportReport Load(const std::string& AFileName, bool AAppend);
    // Replaces the whole list by the values, with one whole-list update. A value that is not
    // IsStorable raises ERangeError and changes nothing.
    void SetValues(std::vector<TWeightedAngle> AValues);

    // Swaps the items with AOther's, without events: what listens to the list stays.
    void SwapItems(TWeightedAngleList& AOther) { FItems.swap(AOther.FItems); }

private:
    std::vector<TWeightedAngle> FItems;
};

class TMaplineList final : public TAngleEventSource
{
public:
    const char* ClassName() const override { return "TMaplineList"; }

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TMapLine GetItem(int AIndex) const;
    const std::vector<TMapLine>& Items() const { return FItems; }
    void Add(const TMapLine& AMapLine);
    void Delete(int AIndex);
    void Clear();

    // Swaps the items with AOther's, without events: what listens to the list stays.
    void SwapItems(TMaplineList& AOther) { FItems.swap(AOther.FItems); }

private:
    std::vector<TMapLine> FItems;
};

class TOrthodromeList final : public TAngleEventSource
{
public:
    const char* ClassName() const override { return "TOrthodromeList"; }

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TOrthodrome GetItem(int AIndex) const;
    const std::vector<TOrthodrome>& Items() const { return FItems; }
    // Always raises an update with the old and the new route's angle.
    void SetItem(int AIndex, const TOrthodrome& AValue);
    void Add(const TOrthodrome& AOrthodrome);
    void Delete(int AIndex);
    void Clear();
    // What a row of routes holds (ImportRows): from latitude, from longitude, to latitude, to
    // longitude, latitudes from -90 to 90 and longitudes from -180 to 180 degrees, and nothing else.
    static TImportRowLayout RowLayout();
    // The rows that fit RowLayout become routes; the others are skipped, and their number is
    // answered: none where the rows were selected by the layout.
    std::int64_t Import(const TDataImportContainer& AContainer, bool AAppend);
    // The table's columns in the order of their roles (one per column; columns beyond the roles and
    // those to ignore left out; of two columns of one role the later): a table of four columns that
    // Import reads, in the table's notation. A role without a column stays empty.
    static TDataImportContainer ColumnsByRole(const TDataImportContainer& AContainer,
                                              const TColumnInfoArray& ASequence);
    // Import of ColumnsByRole.
    std::int64_t Import(const TDataImportContainer& AContainer, bool AAppend, const TColumnInfoArray& ASequence);
    // count rows by 4 columns of FloatToStr in the given notation.
    void Export(TDataImportContainer& AContainer, const TFormatSettings& AFormatSettings) const;
    // Calls AOnFound for every row that fits RowLayout.
    static void ParseContainer(const TDataImportContainer& AContainer, const TOnFoundOrthodrome& AOnFound);

    // Swaps the items with AOther's, without events: what listens to the list stays.
    void SwapItems(TOrthodromeList& AOther) { FItems.swap(AOther.FItems); }

private:
    std::vector<TOrthodrome> FItems;
};
