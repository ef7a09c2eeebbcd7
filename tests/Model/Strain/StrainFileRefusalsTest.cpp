// The strain documents read the one version of their files they write, and booleans as they are
// written. A file of another version ("7.5", "NaN", a word) was read as this one and saved back
// as "1.0", and a flag of any number read as set and saved back as 1.

#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "TestFixtures.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct TKind
{
    const char* Fixture;
    std::function<std::unique_ptr<TPlotInfoBase>()> Create;
    // A flag of the fixture as written, or nullptr where the kind has none to damage.
    const char* Flag;
    const char* DamagedFlag;
};

QByteArray Fixture(const char* AName)
{
    QFile file(QStringLiteral(VLT_FIXTURES "/strain/") + QString::fromLatin1(AName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName;
    return file.readAll();
}

template <class T> std::unique_ptr<TPlotInfoBase> Make()
{
    return std::make_unique<T>();
}

const TKind CKinds[] = {
    {"example.fnd", &Make<TPlotInfoFlinnHsue>, nullptr, nullptr},
    {"example.fry", &Make<TPlotInfoFry>, "<Marker;1;10;10;4;>", "<Marker;2147483648;10;10;4;>"},
    {"example.pan", &Make<TPlotInfoPanozzo>, "<Polygon;1;", "<Polygon;2;"},
    {"example.rfphi", &Make<TPlotInfoRfPhi>, "{EstimationShow;1;}", "{EstimationShow;-1;}"},
};

// Loads ABytes into a document that holds the fixture: it must refuse them with AMessage (when
// given) and stay as it was.
void ExpectRefused(const TKind& AKind, const QByteArray& ABytes, const char* AMessage)
{
    const std::unique_ptr<TPlotInfoBase> document = AKind.Create();
    document->LoadFromBytes(Fixture(AKind.Fixture));
    const QByteArray before = document->SaveToBytes();
    try
    {
        document->LoadFromBytes(ABytes);
        ADD_FAILURE() << "read";
    }
    catch (const Exception& e)
    {
        if (AMessage != nullptr)
            EXPECT_STREQ(e.what(), AMessage);
    }
    EXPECT_EQ(document->SaveToBytes(), before);
}
} // namespace

TEST(StrainFiles, AnotherVersionIsRefusedAsTheOtherKindsRefuseIt)
{
    for (const TKind& kind : CKinds)
        for (const std::string version : {"7.5", "NaN", "Wort", "1.00"})
        {
            SCOPED_TRACE(std::string(kind.Fixture) + " " + version);
            QByteArray bytes = Fixture(kind.Fixture);
            ASSERT_TRUE(bytes.contains("\"1.0\";"));
            bytes.replace("\"1.0\";", QByteArray::fromStdString("\"" + version + "\";"));
            ExpectRefused(kind, bytes, ("Unbekannte Dateiversion " + version).c_str());
        }
}

TEST(StrainFiles, AFlagOtherThan0Or1IsRefused)
{
    for (const TKind& kind : CKinds)
    {
        if (kind.Flag == nullptr)
            continue;
        SCOPED_TRACE(kind.Fixture);
        QByteArray bytes = Fixture(kind.Fixture);
        ASSERT_TRUE(bytes.contains(kind.Flag));
        bytes.replace(kind.Flag, kind.DamagedFlag);
        ExpectRefused(kind, bytes, nullptr);
    }
}
