#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "SVGTestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace
{
const TPoint CCenter{200, 200};
constexpr int CRadius = 100;
} // namespace

TEST(OrientationLayers, DefaultsAndNames)
{
    TLinearList list;
    const auto lines = TRIBase::Create<TRILinear>(&list);
    const auto poles = TRIBase::Create<TRIPlane>(&list);
    const auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    EXPECT_EQ(lines->GetName(), "Datenpunkte");
    EXPECT_EQ(poles->GetName(), "Polpunkte");
    EXPECT_EQ(circles->GetName(), "Großkreise");
    EXPECT_EQ(lines->DataType(), dtLinear);
    EXPECT_EQ(poles->DataType(), dtPlane);
    EXPECT_EQ(lines->Symbol(), syTriangleFilled);
    EXPECT_EQ(lines->SymbolSize(), ssNormal);
    EXPECT_FALSE(lines->GetActive());
    EXPECT_EQ(lines->GetColor(), 0u);
    EXPECT_EQ(circles->GetColor(), 0x0000FFu);
    EXPECT_EQ(circles->Width(), 2);
    EXPECT_EQ(lines->List(), &list);
}

TEST(OrientationLayers, EmptyListDrawsNothing)
{
    TProjector projector;
    TLinearList list;
    TRecordingCanvas canvas;
    for (TRIBase* item : std::initializer_list<TRIBase*>{TRIBase::Create<TRILinear>(&list).release(),
                                                         TRIBase::Create<TRIGrosskreis>(&list).release()})
    {
        const std::unique_ptr<TRIBase> owner(item);
        item->Draw(canvas, CCenter, CRadius, projector, dkColor);
        EXPECT_EQ(item->AsSVG(CCenter, CRadius, projector, dkColor), "");
    }
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST(OrientationLayers, SymbolsSitAtLinesAndAtPolesOfPlanes)
{
    TProjector projector;
    TLinearList list{TLinear::Create(90, 30)};
    auto lines = TRIBase::Create<TRILinear>(&list);
    auto poles = TRIBase::Create<TRIPlane>(&list);
    poles->SetColor(0x0000FF);
    poles->SetSymbol(syCircle);
    poles->SetSymbolSize(ssLarge);

    TRecordingCanvas canvas;
    lines->Draw(canvas, CCenter, CRadius, projector, dkColor);
    poles->Draw(canvas, CCenter, CRadius, projector, dkMonochrome);
    ASSERT_EQ(canvas.Calls().size(), 2u);
    const TPoint linePixel = projector.Project(TLinear::Create(90, 30), CCenter, CRadius);
    const TPoint polePixel = projector.Project(TLinear::Create(270, 60), CCenter, CRadius);
    EXPECT_EQ(canvas.Calls()[0].Op, coPolygon);
    EXPECT_EQ(canvas.Calls()[0].Points.front(), (TPoint{linePixel.X, linePixel.Y - 4}));
    EXPECT_EQ(canvas.Calls()[1].Op, coEllipse);
    EXPECT_EQ(canvas.Calls()[1].Points.front(), (TPoint{polePixel.X - 6, polePixel.Y - 6}));
    EXPECT_EQ(canvas.Calls()[1].Pen.Color, 0x363636u) << "monochrome red";

    const std::string svg = poles->AsSVG(CCenter, CRadius, projector, dkColor);
    EXPECT_EQ(svg, CircleAsSVG(polePixel, "#FF0000", 6, false));
    list.push_back(TLinear::Create(10, 10));
    const std::string two = lines->AsSVG(CCenter, CRadius, projector, dkColor);
    EXPECT_EQ(CountOf(two, "<polygon"), 2);
    EXPECT_TRUE(IsWellFormedSVG(two + svg));
}

TEST(OrientationLayers, SettersSignalOnlyOnChange)
{
    TLinearList list;
    auto lines = TRIBase::Create<TRILinear>(&list);
    auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    int signalCount = 0;
    const auto count = [&signalCount](TRIBase*) { ++signalCount; };
    lines->SetOnChange(count);
    circles->SetOnChange(count);
    lines->SetSymbol(syTriangleFilled);
    lines->SetSymbolSize(ssNormal);
    circles->SetWidth(2);
    EXPECT_EQ(signalCount, 0);
    lines->SetSymbol(syDiamond);
    lines->SetSymbolSize(ssSmall);
    circles->SetWidth(3);
    EXPECT_EQ(signalCount, 3);
}

TEST(OrientationLayers, CloneCopiesSettingsButNotTheBorrowedList)
{
    TLinearList list{TLinear::Create(10, 20)};
    auto poles = TRIBase::Create<TRIPlane>(&list);
    poles->SetSymbol(sySquare);
    poles->SetSymbolSize(ssLarge);
    poles->SetColor(0x00FF00);
    poles->SetActive(true);
    const std::unique_ptr<TRIBase> clone = poles->Clone();
    auto& copy = static_cast<TRIPlane&>(*clone);
    EXPECT_EQ(copy.Symbol(), sySquare);
    EXPECT_EQ(copy.SymbolSize(), ssLarge);
    EXPECT_EQ(copy.GetColor(), 0x00FF00u);
    EXPECT_TRUE(copy.GetActive());
    EXPECT_EQ(copy.DataType(), dtPlane);
    EXPECT_EQ(copy.GetName(), "Polpunkte");
    EXPECT_EQ(copy.List(), nullptr);

    copy.SetList(&list);
    EXPECT_EQ(copy.List(), &list);
    TLinearList other;
    try
    {
        copy.SetList(&other);
        FAIL();
    }
    catch (const ERenderItem& e)
    {
        EXPECT_STREQ(e.what(), "Liste bereits gesetzt in TRILinearList.SetList von TRIPlane");
    }
    EXPECT_EQ(copy.List(), &list);

    auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    circles->SetWidth(5);
    EXPECT_EQ(static_cast<TRIGrosskreis&>(*circles->Clone()).Width(), 5);
}

TEST(OrientationLayers, GreatCircleOfAVerticalPlaneIsADiameterAlongItsStrike)
{
    TProjector projector;
    TLinearList list{TLinear::Create(90, 90)}; // strikes north-south
    auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    TRecordingCanvas canvas;
    circles->Draw(canvas, CCenter, CRadius, projector, dkColor);
    ASSERT_FALSE(canvas.Calls().empty());
    for (const TCanvasCall& call : canvas.Calls())
        for (const TPoint& p : call.Points)
            EXPECT_EQ(p.X, CCenter.X) << call;
    EXPECT_EQ(canvas.Calls().front().Pen, (TCanvasPen{0x0000FF, 2, psSolid}));
}

TEST(OrientationLayers, GreatCircleOfAHorizontalPlaneIsHalfThePrimitiveCircle)
{
    TProjector projector;
    TLinearList list{TLinear::Create(0, 0)};
    auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    TRecordingCanvas canvas;
    circles->Draw(canvas, CCenter, CRadius, projector, dkColor);
    const auto lines = canvas.CallsOf(coLine);
    ASSERT_EQ(lines.size(), 36u) << "37 points; the closing line has length 0";
    for (const TCanvasCall& line : lines)
    {
        const TPoint p = line.Points.back();
        const double r = std::hypot(p.X - CCenter.X, p.Y - CCenter.Y);
        EXPECT_NEAR(r, CRadius, 1.0) << line;
    }
}

TEST(OrientationLayers, GreatCirclesAsSVGPaths)
{
    TProjector projector;
    TLinearList list{TLinear::Create(120, 30), TLinear::Create(300, 70)};
    auto circles = TRIBase::Create<TRIGrosskreis>(&list);
    const std::string svg = circles->AsSVG(CCenter, CRadius, projector, dkColor);
    EXPECT_TRUE(IsWellFormedSVG(svg));
    EXPECT_EQ(CountOf(svg, "<path stroke=\"#FF0000\" fill=\"none\" d=\"M"), 2);
    EXPECT_EQ(CountOf(svg, "L"), 2 * 37) << "36 steps of each arc and the closing point";
    const TLinear pole = TLinear::Create(120, 30).ToNormal();
    const std::string firstPath =
        KreisToSVGPath(projector, CCenter, CRadius, TLinear::CreateRad(pole.GetAlphaRad() + 3.141592653589793 / 2, 0),
                       pole, 2, 0, 0.08726646259971647, 3.141592653589793);
    const TPoint end =
        projector.Project(TLinear::CreateRad(pole.GetAlphaRad() + 3 * 3.141592653589793 / 2, 0), CCenter, CRadius);
    EXPECT_EQ(svg.substr(0, svg.find("/>") + 2), "<path stroke=\"#FF0000\" fill=\"none\" d=\"" + firstPath + "L" +
                                                     std::to_string(end.X) + "," + std::to_string(end.Y) + "\" />");
}

TEST(OrientationLayers, PaintedIntoAnImageThroughTheQPainterCanvas)
{
    TProjector projector;
    TLinearList planes{TLinear::Create(90, 90)}; // the north-south diameter
    TLinearList lines{TLinear::Create(90, 0)};   // a symbol on the east rim
    auto circles = TRIBase::Create<TRIGrosskreis>(&planes);
    auto symbols = TRIBase::Create<TRILinear>(&lines);
    symbols->SetColor(0xFF0000);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter);
        circles->Draw(canvas, CCenter, CRadius, projector, dkColor);
        symbols->Draw(canvas, CCenter, CRadius, projector, dkColor);
    }
    for (const int y : {110, 150, 200, 250, 290})
        EXPECT_EQ(image.pixel(200, y), qRgb(255, 0, 0)) << "diameter at y " << y;
    EXPECT_EQ(image.pixel(150, 200), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(300, 201), qRgb(0, 0, 255)) << "filled triangle at the east rim";
}
