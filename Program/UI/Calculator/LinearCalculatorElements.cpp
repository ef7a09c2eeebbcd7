/*
 * Carries out eight calculations on lines and planes given as azimuth and dip in degrees, each
 * writing one line of text to a result list. A constructor declares the caption and the
 * parameters, UpdateGrid lays the parameters out as table rows, InputIsValid checks the cells, and
 * DoCalculation reads them again and computes. Cells are found by row number alone, counted from
 * 1, so these numbers must match the order of the AddParameter calls. The five calculations on two
 * lines or planes share their input through ReadLinears, which has to run before the stored
 * orientations are used.
 */
#include "UI/Calculator/LinearCalculatorElements.h"

#include "Mathematik/LinearMathematik.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Mathematik/Vector.h"
#include "Model/Base/LocaleFormat.h"

#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Pi / 180: multiplying by it turns degrees into radians, dividing by it turns radians into
// degrees.
constexpr double CRad = 0.017453292519943295;
// The value a cell that is no number reads as in the rotation's check.
constexpr double CNoNumber = -2147483647;

QString Text(const std::string& AText)
{
    return QString::fromStdString(AText);
}

// The format filled in: "%s" takes the caption, every "%f" the next number with two decimals in
// the user's notation (the lines have up to eight numbers, more than one Format call takes).
QString ResultLine(const std::string& AFormat, const QString& ACaption, const std::vector<double>& ANumbers)
{
    std::string result;
    std::size_t start = 0;
    std::size_t number = 0;
    // Searches only the format, not the text already put in, so a percent sign in the caption
    // stays plain text. With caption X and the numbers 30 and 45, "%s: (%f,%f)" becomes "X:
    // (30.00,45.00)" where the decimal sign is a point. A lone percent sign at the very end stops
    // the loop and is copied with the tail.
    for (std::size_t at = AFormat.find('%'); at != std::string::npos && at + 1 < AFormat.size();
         at = AFormat.find('%', start))
    {
        result.append(AFormat, start, at - start);
        // A placeholder of another kind, or a "%f" with no number left for it, is copied
        // unchanged.
        const char kind = AFormat[at + 1];
        if (kind == 's')
            result += ACaption.toStdString();
        else if (kind == 'f' && number < ANumbers.size())
            result += Format("%f", {ANumbers[number++]}, LocaleFormatSettings());
        else
            result.append(AFormat, at, 2);
        start = at + 2;
    }
    result.append(AFormat, std::min(start, AFormat.size()), std::string::npos);
    return QString::fromStdString(result);
}

TLinear Normalized(double AAlpha, double APhi)
{
    return TLinear::Create(AAlpha, APhi).Normalized();
}

// Both angles rounded to whole degrees, then normalised.
TLinear RoundedNormalized(const TLinear& ALinear)
{
    // Rounding comes before normalising because it can carry an azimuth such as 359.6 up to 360,
    // which Normalized then gets to handle.
    return TLinear::Create(double(Round(ALinear.Alpha())), double(Round(ALinear.Phi()))).Normalized();
}
} // namespace

// --- TLCEBase --------------------------------------------------------------------------------

void TLCEBase::AddParameter(const QString& ACaption, double AHigh)
{
    // Declares a numeric parameter with the range 0 to AHigh. The order of the calls fixes the
    // rows: the first parameter is row 1 for Value and ValueText.
    FParameterList.push_back(TParameterInfo::Create(ACaption, true, 0, AHigh));
}

void TLCEBase::UpdateGrid(QTableWidget& AGrid) const
{
    // Deletes the old items too, so numbers typed for one calculation do not carry over to the
    // next.
    AGrid.clearContents();
    // The grid keeps at least one row below its titles, as when it is made.
    AGrid.setRowCount(std::max<int>(1, static_cast<int>(FParameterList.size())));
    for (int row = 0; row < AGrid.rowCount(); ++row)
    {
        // The table takes ownership of the items through setItem, so they are not deleted here.
        // The padding row of an empty parameter list gets an empty caption.
        auto* caption = new QTableWidgetItem(row < static_cast<int>(FParameterList.size())
                                                 ? FParameterList[static_cast<std::size_t>(row)].Caption
                                                 : QString());
        // Captions are locked against typing, while the value cells below keep the default flags
        // and stay editable.
        caption->setFlags(caption->flags() & ~Qt::ItemIsEditable);
        caption->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        AGrid.setItem(row, 0, caption);
        auto* value = new QTableWidgetItem;
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        AGrid.setItem(row, 1, value);
    }
    AGrid.resizeColumnToContents(0);
}

QString TLCEBase::ValueText(const QTableWidget& AGrid, int ARow)
{
    // ARow counts from 1 and the table from 0, so row 3 is read from table row 2, column 1. A cell
    // without an item gives an empty text.
    const QTableWidgetItem* item = AGrid.item(ARow - 1, 1);
    return item ? item->text() : QString();
}

double TLCEBase::Value(const QTableWidget& AGrid, int ARow, double ADefault)
{
    // An unreadable cell yields ADefault. The validity checks use this by passing a number that
    // gives such a cell away.
    return StrToFloatDef(ValueText(AGrid, ARow).toStdString(), ADefault, LocaleFormatSettings());
}

// Both ends of a range count as valid: an azimuth of 360 passes, a dip of 91 does not. Parameters
// that are not numeric are skipped.
bool TLCEBase::InputIsValid(const QTableWidget& AGrid) const
{
    for (std::size_t i = 0; i < FParameterList.size(); ++i)
    {
        const TParameterInfo& parameter = FParameterList[i];
        if (!parameter.IsNumeric)
            continue;
        // An empty or unreadable cell reads as the largest number, above every range.
        const double value = Value(AGrid, static_cast<int>(i) + 1, std::numeric_limits<double>::max());
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // rejected as well.
        if (!(parameter.RangeLow <= value && value <= parameter.RangeHigh))
            return false;
    }
    return true;
}

// --- Dip calculations ------------------------------------------------------------------------

TLCEScheinbaresEinfallen::TLCEScheinbaresEinfallen()
{
    SetCaption(Text(Tr("LinearCalculatorElements", "Scheinbares Einfallen aus wahrem Einfallen")));
    // Rows 1 and 2 are the true dip and row 3 is the direction of the profile, as DoCalculation
    // reads them.
    AddParameter(Text(Tr("LinearCalculatorElements", "Wahrer Azimut")), 360);
    AddParameter(Text(Tr("LinearCalculatorElements", "Wahrer Fallwinkel")), 90);
    AddParameter(Text(Tr("LinearCalculatorElements", "Profilwinkel")), 360);
}

// The tangent of the apparent dip is that of the true dip times the cosine of the angle between
// the two azimuths. A true dip of (90,45) on a profile at 30 gives atan(1 * cos 60) = atan 0.5 =
// 26.57, so the result is (30,27).
void TLCEScheinbaresEinfallen::DoCalculation(const QTableWidget& AGrid, QStringList& AResultList)
{
    const TLinear trueDip = Normalized(Value(AGrid, 1), Value(AGrid, 2));
    // Only the azimuth of the profile is used below; the dip of 0 merely fills the second
    // argument.
    const TLinear profile = Normalized(Value(AGrid, 3), 0);
    const double dip =
        std::atan(std::tan(trueDip.GetPhiRad()) * std::cos(trueDip.GetAlphaRad() - profile.GetAlphaRad()));
    // If the azimuths differ by more than 90 and less than 270 degrees, the cosine and with it the
    // dip are negative, which is left to the normalising step.
    const TLinear result = RoundedNormalized(TLinear::CreateRad(profile.GetAlphaRad(), dip));
    AResultList << ResultLine(
        Tr("LinearCalculatorElements", "%s: Wahres Einfallen(%f,%f) -> Scheinbares Einfallen(%f,%f)"), Caption(),
        {trueDip.Alpha(), trueDip.Phi(), result.Alpha(), result.Phi()});
}

TLCEWahresEinfallen::TLCEWahresEinfallen()
{
    SetCaption(Text(Tr("LinearCalculatorElements", "Wahres Einfallen aus scheinbarem Einfallen")));
    // The order differs from the reverse calculation: here the profile azimuth comes first and the
    // true azimuth last.
    AddParameter(Text(Tr("LinearCalculatorElements", "Profilwinkel")), 360);
    AddParameter(Text(Tr("LinearCalculatorElements", "Scheinbarer Fallwinkel")), 90);
    AddParameter(Text(Tr("LinearCalculatorElements", "Wahrer Azimut")), 360);
}

// Solves the apparent dip relation for the true dip by dividing by the cosine. An apparent dip of
// (0,30) with a true azimuth of 60 gives atan(0.577 / 0.5) = 49.1, so the result is (60,49).
void TLCEWahresEinfallen::DoCalculation(const QTableWidget& AGrid, QStringList& AResultList)
{
    const TLinear apparent = Normalized(Value(AGrid, 1), Value(AGrid, 2));
    const TLinear direction = Normalized(Value(AGrid, 3), 0);
    // At right angles the cosine is 0 and the quotient infinite: the arc tangent makes it 90.
    const double dip =
        std::atan(std::tan(apparent.GetPhiRad()) / std::cos(direction.GetAlphaRad() - apparent.GetAlphaRad()));
    const TLinear result = RoundedNormalized(TLinear::CreateRad(direction.GetAlphaRad(), dip));
    AResultList << ResultLine(
        Tr("LinearCalculatorElements", "%s: Scheinbares Einfallen(%f,%f) -> Wahres Einfallen(%f,%f)"), Caption(),
        {apparent.Alpha(), apparent.Phi(), result.Alpha(), result.Phi()});
}

// --- Rotation --------------------------------------------------------------------------------

TLCERotationEinesLinearsUmAchse::TLCERotationEinesLinearsUmAchse()
{
    SetCaption(Text(Tr("LinearCalculatorElements", "Rotation eines Linears")));
    // Rows 1 and 2 are the line, 3 and 4 the axis, 5 the angle of rotation.
    AddParameter(Text(Tr("LinearCalculatorElements", "Azimut")), 360);
    AddParameter(Text(Tr("LinearCalculatorElements", "Fallwinkel")), 90);
    AddParameter(Text(Tr("LinearCalculatorElements", "Drehachse Azimut")), 360);
    AddParameter(Text(Tr("LinearCalculatorElements", "Drehachse Fallwinkel")), 90);
    AddParameter(Text(Tr("LinearCalculatorElements", "Drehwinkel")), 360);
}

// Replaces the range check of the base class and asks only that all five cells hold a number. The
// upper limits set in the constructor therefore do not apply: a rotation by -30 or 400 is
// accepted.
bool TLCERotationEinesLinearsUmAchse::InputIsValid(const QTableWidget& AGrid) const
{
    for (int row = 1; row <= 5; ++row)
        if (Value(AGrid, row, CNoNumber) == CNoNumber)
            return false;
    return true;
}

void TLCERotationEinesLinearsUmAchse::DoCalculation(const QTableWidget& AGrid, QStringList& AResultList)
{
    // Reads without a default value, unlike Value, so InputIsValid has to have passed before.
    const auto value = [&](int ARow)
    { return StrToFloat(ValueText(AGrid, ARow).toStdString(), LocaleFormatSettings()); };
    const TLinear linear = TLinear::Create(value(1), value(2));
    const TLinear axis = TLinear::Create(value(3), value(4));
    const double angle = value(5);
    // The angle is typed in degrees and converted for the call. The result is not rounded to whole
    // degrees, so its decimals show in the line.
    const TLinear result = RotateLinear(linear, axis, angle * CRad);
    AResultList << ResultLine(
        Tr("LinearCalculatorElements", "%s: Linear (%f, %f) gedreht um (%f, %f) um Winkel %f ° -> (%f, %f)"), Caption(),
        {linear.Alpha(), linear.Phi(), axis.Alpha(), axis.Phi(), angle, result.Alpha(), result.Phi()});
}

// --- Two lines or planes ---------------------------------------------------------------------

TLCEZweiLineareBase::TLCEZweiLineareBase()
{
    // Each word is translated once and numbered here, giving rows such as "Azimut 1" and "Azimut
    // 2".
    const QString azimuth = Text(Tr("LinearCalculatorElements", "Azimut"));
    const QString dip = Text(Tr("LinearCalculatorElements", "Fallwinkel"));
    AddParameter(azimuth + " 1", 360);
    AddParameter(dip + " 1", 90);
    AddParameter(azimuth + " 2", 360);
    AddParameter(dip + " 2", 90);
}

// Rows 1 and 2 go to the first orientation, 3 and 4 to the second. The values stay in the members,
// so a calculation that skipped this call would work with those of an earlier run.
void TLCEZweiLineareBase::ReadLinears(const QTableWidget& AGrid)
{
    FLinear1 = Normalized(Value(AGrid, 1), Value(AGrid, 2));
    FLinear2 = Normalized(Value(AGrid, 3), Value(AGrid, 4));
}

// Puts the four input angles ahead of the result, so a format needs four "%f" for the inputs and
// then one for each result number: five in all for an angle, six for an orientation.
QString TLCEZweiLineareBase::ResultLine(const std::string& AFormat, std::initializer_list<double> AResult) const
{
    std::vector<double> numbers = {FLinear1.Alpha(), FLinear1.Phi(), FLinear2.Alpha(), FLinear2.Phi()};
    numbers.insert(numbers.end(), AResult);
    // The leading colons are needed because this method hides the free function of the same name.
    return ::ResultLine(AFormat, Caption(), numbers);
}

TLCEFlaecheAusZweiLinearen::TLCEFlaecheAusZweiLinearen()
{
    SetCaption(Text(Tr("LinearCalculatorElements", "Fläche aus zwei Linearen")));
}

void TLCEFlaecheAusZweiLinearen::DoCalculation(const QTableWidget& AGrid, QStringList& AResultList)
{
    ReadLinears(AGrid);
    // Only the result goes through RoundGrad; the two inputs are printed as read and normalised.
    const TLinear plane = PlaneFromTwoLinears(Linear1(), Linear2()).RoundGrad();
    AResultList << ResultLine(Tr("LinearCalculatorElements", "%s: Linear 1 (%f,%f) Linear 2 (%f,%f) -> Fläche (%f,%f)"),
                              {plane.Alpha(), plane.Phi()});
}

TLCENormaleAufZweiLineare::TLCENormaleAufZweiLineare()
{
    SetCaption(Text(Tr("LinearCalculatorElements", "Normale auf zwei Linearen")));
}

void TLCENormaleAufZweiLineare::DoCalculation(const QTableWidget& AGrid, QStringList& AResultList)
{
    ReadLinears(AGrid);
    const TLinear normal = NormalFromTwoLinears(Linear1(), Linear2()).RoundGrad();
    AResultList << ResultLine(
        Tr("LinearCalculatorElements", "%s: Linear 1 (%f,%f) Linear 2 (%f,%f) -> Normale (%f,%f)"),
        {normal.Alpha(), normal.Phi()});
}

TLCEWinkelZwischenZweiLinearen::TLCEWinkelZwischenZweiLinearen()
{
    SetCaption(Text(Tr("LinearCalculatorElements", "Winkel zwischen zwei Linearen")));
}

// Takes the angle from the dot product of the two direction vectors, divided by the product of
// their lengths.
void TLCEWinkelZwischenZweiLinearen::DoCalculation(const QTableWidget& AGrid, QStringList& AResultList)
{
    ReadLinears(AGrid);
    const TVector3 u1 = TVector3::CreateLinear(Linear1()).OrientToPositiveZ();
    const TVector3 u2 = TVector3::CreateLinear(Linear2()).OrientToPositiveZ();
    const double p = u1.Length() * u2.Length();
    double angle = 0;
    // A vector of length zero has no direction; the angle then stays 0 and the division by zero is
    // avoided.
    if (p != 0)
    {
        // For two equal lines rounding can carry the cosine past 1, where arccos has no value.
        const double cosine = std::clamp((u1 * u2) / p, -1.0, 1.0);
        angle = double(Round(std::acos(cosine) / CPi * 180));
    }
    // Lines have no sense of direction, so the smaller of the two angles between them is reported:
    // a cosine of -0.5 gives 120, which becomes 60.
    if (angle > 90)
        angle = 180 - angle;
    AResultList << ResultLine(Tr("LinearCalculatorElements", "%s: Linear 1 (%f,%f) Linear 2 (%f,%f) -> Winkel %f °"),
                              {angle});
}

TLCESchnittkanteZweierFlaechen::TLCESchnittkanteZweierFlaechen()
{
    SetCaption(Text(Tr("LinearCalculatorElements", "Schnittkante zweier Flächen")));
}

void TLCESchnittkanteZweierFlaechen::DoCalculation(const QTableWidget& AGrid, QStringList& AResultList)
{
    ReadLinears(AGrid);
    const TLinear line = CrossSectionOfTwoPlanes(Flaeche1(), Flaeche2()).RoundGrad();
    AResultList << ResultLine(
        Tr("LinearCalculatorElements", "%s: Fläche 1 (%f,%f) Fläche 2 (%f,%f) -> Schnittkante (%f,%f)"),
        {line.Alpha(), line.Phi()});
}

TLCEWinkelZwischenZweiFlaechen::TLCEWinkelZwischenZweiFlaechen()
{
    SetCaption(Text(Tr("LinearCalculatorElements", "Winkel zwischen zwei Flächen")));
}

void TLCEWinkelZwischenZweiFlaechen::DoCalculation(const QTableWidget& AGrid, QStringList& AResultList)
{
    ReadLinears(AGrid);
    // The helper returns radians, so dividing by CRad gives degrees: 0.7854 becomes 45. Unlike the
    // angle between lines, the value is not folded to 90 or less here.
    const double angle = double(Round(AngleBetweenPlanesInRad(Flaeche1(), Flaeche2()) / CRad));
    AResultList << ResultLine(Tr("LinearCalculatorElements", "%s: Fläche 1 (%f,%f) Fläche 2 (%f,%f) -> Winkel %f °"),
                              {angle});
}

// Builds a fresh set on each call and hands its ownership to the caller. The order of the calls is
// the order of the returned elements. Captions are translated while the elements are constructed,
// so they keep the language in force at that moment.
std::vector<std::unique_ptr<TLCEBase>> CreateCalculatorElements()
{
    std::vector<std::unique_ptr<TLCEBase>> result;
    result.push_back(std::make_unique<TLCEScheinbaresEinfallen>());
    result.push_back(std::make_unique<TLCEWahresEinfallen>());
    result.push_back(std::make_unique<TLCEFlaecheAusZweiLinearen>());
    result.push_back(std::make_unique<TLCENormaleAufZweiLineare>());
    result.push_back(std::make_unique<TLCEWinkelZwischenZweiLinearen>());
    result.push_back(std::make_unique<TLCESchnittkanteZweierFlaechen>());
    result.push_back(std::make_unique<TLCEWinkelZwischenZweiFlaechen>());
    result.push_back(std::make_unique<TLCERotationEinesLinearsUmAchse>());
    return result;
}
