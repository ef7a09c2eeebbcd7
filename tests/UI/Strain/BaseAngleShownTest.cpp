// The reference angle of a Panozzo or Fry file as the window shows it: a file may hold an angle
// beyond the spin box's -90..90 (written by hand or elsewhere); the box and the reference line show
// the same direction, and opening the file changes nothing in it.

#include "Model/Base/PlotInfoBase.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"

#include "TestFixtures.h"

#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

QByteArray ReadFile(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TBaseAngleCase
{
    const char* Name;
    const char* Fixture;
    // A window with the fixture opened: the window and its document.
    std::function<std::pair<std::unique_ptr<TDlgBase>, TPlotInfoBase*>(const QString&)> Open;
};

template <class TWindow> std::pair<std::unique_ptr<TDlgBase>, TPlotInfoBase*> OpenIn(const QString& AFileName)
{
    auto* window = TDlgBase::CreateForm<TWindow>();
    window->PlotInfo()->LoadFromFile(AFileName);
    return {std::unique_ptr<TDlgBase>(window), window->PlotInfo()};
}

class BaseAngleShown : public testing::TestWithParam<TBaseAngleCase>
{
};

// An angle of 120° is the direction of -60°: the box showed 90 (its bound), and the reference
// line was drawn at 90° while the results used 120°.
TEST_P(BaseAngleShown, AnAngleBeyondTheBoxShowsItsDirection)
{
    const QString fixture = QStringLiteral(VLT_FIXTURES "/strain/") + QString::fromLatin1(GetParam().Fixture);
    auto [window, document] = GetParam().Open(fixture);
    auto* angle = window->findChild<QSpinBox*>(QStringLiteral("edBaseAngle"));
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->value(), -60);
    EXPECT_FALSE(document->DataIsUnsaved());
    // The file keeps its angle: the box showing it wrote nothing.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved"));
    document->SaveToFile(saved);
    EXPECT_TRUE(ReadFile(saved).contains("{BaseAngle;120;}"));
}

const TBaseAngleCase CBaseAngleCases[] = {
    {"Panozzo", "base-angle-120.pan", OpenIn<TDlgPanozzo>},
    {"Fry", "base-angle-120.fry", OpenIn<TDlgFry>},
};

INSTANTIATE_TEST_SUITE_P(Windows, BaseAngleShown, testing::ValuesIn(CBaseAngleCases),
                         [](const testing::TestParamInfo<TBaseAngleCase>& AInfo) { return AInfo.param.Name; });

} // namespace
