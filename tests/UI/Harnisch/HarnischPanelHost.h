#pragma once

// A side panel of the fault-slip window embedded in a host window with a document, as the window
// embeds it; the panel goes before the document, as in the window.

#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "UI/Base/DlgBase.h"
#include "UI/Harnisch/DlgHarnischPlugInBase.h"

#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

template <class TPanel> class THarnischPanelHost
{
public:
    THarnischPanelHost()
        : THarnischPanelHost([](TDlgBase* AHost) -> TPanel*
                             { return TDlgBase::CreateEmbedded<TPanel>(AHost, AHost, false); })
    {
    }
    // AEmbed makes the panel in the host.
    explicit THarnischPanelHost(const std::function<TPanel*(TDlgBase* AHost)>& AEmbed)
    {
        Host.reset(TDlgBase::CreateForm<TDlgBase>());
        Panel = AEmbed(Host.get());
        Panel->OnChangeCast().RegisterCallback(
            this, [this](int, TObject*) { ++Changes; }, 0);
        Panel->SetPlotInfo(&Document);
        Host->resize(Panel->sizeHint().expandedTo(Panel->minimumSizeHint()));
        Host->show();
    }

    template <class T> T* Find(const char* AName) const
    {
        return Panel->template findChild<T*>(QString::fromLatin1(AName));
    }

    TPlotInfoHarnischDaten Document;
    std::unique_ptr<TDlgBase> Host;
    TPanel* Panel = nullptr;
    int Changes = 0;
};

// One location with the given rows: plane azimuth and dip, striation azimuth and plunge, sense.
struct THarnischRow
{
    const char* PlaneAlpha;
    const char* PlanePhi;
    const char* LinearAlpha;
    const char* LinearPhi;
    const char* Versatz;
};

inline void AddLocationWithRows(TPlotInfoHarnischDaten& ADocument, const std::string& AName,
                                std::initializer_list<THarnischRow> ARows)
{
    ADocument.AddLocation(AName);
    ADocument.SetSelectedLocation(ADocument.Locations().Count() - 1);
    int row = 0;
    for (const THarnischRow& data : ARows)
    {
        ADocument.UpdateInput(row, pidPlaneAlpha, data.PlaneAlpha);
        ADocument.UpdateInput(row, pidPlanePhi, data.PlanePhi);
        ADocument.UpdateInput(row, pidLinearAlpha, data.LinearAlpha);
        ADocument.UpdateInput(row, pidLinearPhi, data.LinearPhi);
        ADocument.UpdateInput(row, pidVersatz, data.Versatz);
        ADocument.UpdateInput(row, pidCertainty, "4 Sehr sicher");
        ++row;
    }
}
