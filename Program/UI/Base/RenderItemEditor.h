#pragma once

// The property panel beside a plot: one labelled control per property of the selected render
// item. A window registers once which properties each render-item class offers (an edit info per
// property, with two transfer callbacks); when the selection changes, TRenderItemEditorManager
// builds the controls for the selected item's exact class on a panel, fills them from the item and
// writes every change the user makes back into it.

#include "Mathematik/Object.h"
#include "Mathematik/Quantity.h"
#include "Model/Base/RenderItemBase.h"
#include "UI/Base/ComboBoxWrapper.h"

#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class QLabel;

// Shows the item's value in the control, and copies the control's value into the item.
using TPrFromRIToEditor = std::function<void(TRIBase* ARI, QWidget* AControl)>;
using TPrFromEditorToRI = std::function<void(QWidget* AControl, TRIBase* ARI)>;
// Creates a control of one kind on a parent.
using TControlClass = QWidget* (*)(QWidget* AParent);
// A render-item class, matched exactly (a derived class is another class).
using TRIClass = std::type_index;

template <class T> QWidget* NewControl(QWidget* AParent)
{
    return new T(AParent);
}

template <class T> TRIClass RIClassOf()
{
    return TRIClass(typeid(T));
}

// One editable property of a render-item class.
class TRIEditInfoBase : public TObject
{
public:
    TRIEditInfoBase(TControlClass AControlClass, QString ACaption, TPrFromRIToEditor AFromRIToEditor,
                    TPrFromEditorToRI AFromEditorToRI);
    TRIEditInfoBase(const TRIEditInfoBase&) = delete;
    TRIEditInfoBase& operator=(const TRIEditInfoBase&) = delete;

    const char* ClassName() const override { return "TRIEditInfoBase"; }

    const QString& Caption() const { return FCaption; }
    TControlClass ControlClass() const { return FControlClass; }
    const TPrFromEditorToRI& FromEditorToRI() const { return FFromEditorToRI; }
    const TPrFromRIToEditor& FromRIToEditor() const { return FFromRIToEditor; }
    // The control made for this property, while there is one.
    QWidget* Control() const { return FWinControl.data(); }

    // A control of the class on the parent, initialised and remembered. AOwner is the window the
    // control belongs to; Qt's parent owns it.
    QWidget* CreateEmbeddedControl(QWidget* AOwner, QWidget* AParent);
    // Deinitialises the control and forgets it; the control itself is freed by its owner.
    void Reset();

protected:
    // Both empty in the base.
    virtual void Initialize(QWidget* AControl);
    virtual void Deinitialize(QWidget* AControl);

private:
    QString FCaption;
    TControlClass FControlClass;
    TPrFromEditorToRI FFromEditorToRI;
    TPrFromRIToEditor FFromRIToEditor;
    QPointer<QWidget> FWinControl;
};

// A colour box of the standard and extended colours with names and a custom entry, 140 wide,
// starting at no colour.
class TRIEIColorEditor : public TRIEditInfoBase
{
public:
    TRIEIColorEditor(QString ACaption, TPrFromRIToEditor AFromRIToEditor, TPrFromEditorToRI AFromEditorToRI);
    // The item's own colour (GetColor, SetColor).
    explicit TRIEIColorEditor(QString ACaption);
    const char* ClassName() const override { return "TRIEIColorEditor"; }

protected:
    void Initialize(QWidget* AControl) override;
};

// A combo box filled and kept by a wrapper of type TWrapper, which lives from Initialize to
// Deinitialize.
template <class TWrapper> class TRIEIWrappedComboEditor : public TRIEditInfoBase
{
public:
    TRIEIWrappedComboEditor(QString ACaption, TPrFromRIToEditor AFromRIToEditor, TPrFromEditorToRI AFromEditorToRI);
    ~TRIEIWrappedComboEditor() override { FMyWrapper.reset(); }

    TWrapper* Wrapper() const { return FMyWrapper.get(); }

protected:
    void Initialize(QWidget* AControl) override;
    void Deinitialize(QWidget* AControl) override;

private:
    std::unique_ptr<TWrapper> FMyWrapper;
};

template <class TWrapper>
TRIEIWrappedComboEditor<TWrapper>::TRIEIWrappedComboEditor(QString ACaption, TPrFromRIToEditor AFromRIToEditor,
                                                           TPrFromEditorToRI AFromEditorToRI)
    : TRIEditInfoBase(&NewControl<QComboBox>, std::move(ACaption), std::move(AFromRIToEditor),
                      std::move(AFromEditorToRI))
{
}

template <class TWrapper> void TRIEIWrappedComboEditor<TWrapper>::Initialize(QWidget* AControl)
{
    FMyWrapper.reset();
    FMyWrapper = std::make_unique<TWrapper>(qobject_cast<QComboBox*>(AControl));
}

template <class TWrapper> void TRIEIWrappedComboEditor<TWrapper>::Deinitialize(QWidget*)
{
    FMyWrapper.reset();
}

class TRIEISymbolEditor : public TRIEIWrappedComboEditor<TSymbolComboboxWrapper>
{
public:
    using TRIEIWrappedComboEditor::TRIEIWrappedComboEditor;
    const char* ClassName() const override { return "TRIEISymbolEditor"; }
};

class TRIEISymbolSizeEditor : public TRIEIWrappedComboEditor<TSymbolSizeComboboxWrapper>
{
public:
    using TRIEIWrappedComboEditor::TRIEIWrappedComboEditor;
    const char* ClassName() const override { return "TRIEISymbolSizeEditor"; }
};

class TRIEIAngleDistanceEditor : public TRIEIWrappedComboEditor<TAngleDistanceComboboxWrapper>
{
public:
    using TRIEIWrappedComboEditor::TRIEIWrappedComboEditor;
    const char* ClassName() const override { return "TRIEIAngleDistanceEditor"; }
};

// A check box.
class TRIEICheckboxEditor : public TRIEditInfoBase
{
public:
    TRIEICheckboxEditor(QString ACaption, TPrFromRIToEditor AFromRIToEditor, TPrFromEditorToRI AFromEditorToRI);
    const char* ClassName() const override { return "TRIEICheckboxEditor"; }
};

// A spin box for whole numbers.
class TRIEIIntegerSpinEditor : public TRIEditInfoBase
{
public:
    // A whole-number box of the quantity AKind.
    TRIEIIntegerSpinEditor(QString ACaption, TPrFromRIToEditor AFromRIToEditor, TPrFromEditorToRI AFromEditorToRI,
                           int AMinValue, int AStepValue, int AMaxValue, TQuantityKind AKind);
    const char* ClassName() const override { return "TRIEIIntegerSpinEditor"; }

protected:
    // The quantity, then minimum, step and maximum.
    void Initialize(QWidget* AControl) override;

private:
    static QWidget* NewNumberSpinBox(QWidget* AParent);

    int FMaxValue;
    int FMinValue;
    int FStep;
    TQuantityKind FKind;
};

// Receives the change signals of the panel's controls for the manager, which is no QObject.
class TEditorChangeRelay : public QObject
{
    Q_OBJECT

public:
    explicit TEditorChangeRelay(std::function<void(QWidget* ASender)> AOnChange);

public slots:
    void EditorChanged();

private:
    std::function<void(QWidget* ASender)> FOnChange;
};

class TRenderItemEditorManager : public TObject
{
public:
    // One registration: a render-item class and one of its properties.
    class TInfo : public TObject
    {
    public:
        TInfo(TRIClass ARIClass, std::unique_ptr<TRIEditInfoBase> ARIEI);
        const char* ClassName() const override { return "TInfo"; }
        TRIClass RIClass() const { return FRIClass; }
        TRIEditInfoBase* RIEI() const { return FRIEI.get(); }
        void Reset() { FRIEI->Reset(); }

    private:
        TRIClass FRIClass;
        std::unique_ptr<TRIEditInfoBase> FRIEI;
    };

    TRenderItemEditorManager();
    // The registrations (and with them the wrappers) go first, then the labels and the controls.
    ~TRenderItemEditorManager() override;
    TRenderItemEditorManager(const TRenderItemEditorManager&) = delete;
    TRenderItemEditorManager& operator=(const TRenderItemEditorManager&) = delete;

    const char* ClassName() const override { return "TRenderItemEditorManager"; }

    // Appends a registration; rows follow the order of registration.
    void Add(TRIClass ARIClass, std::unique_ptr<TRIEditInfoBase> ARIEditInfo);
    template <class T> void Add(std::unique_ptr<TRIEditInfoBase> ARIEditInfo)
    {
        Add(RIClassOf<T>(), std::move(ARIEditInfo));
    }

    // Removes the controls of the current item, then, for ARI, builds a row per registration of
    // its exact class (label at left 3, controls aligned right of the widest label, rows 3 pixels
    // apart) and fills the controls. Without an item the panel is only emptied.
    void CreateEditors(TRIBase* ARI, QWidget* AOwner, QWidget* AParent);
    // Fills every control from the item; the change signals this causes write nothing back.
    void ReloadEditors();
    // Empties the panel and deletes every registration.
    void Clear();

    std::vector<QWidget*> Editors() const;
    std::vector<QLabel*> Captions() const;
    TRIBase* RenderItem() const { return FRenderItem; }
    int RegistrationCount() const { return static_cast<int>(FList.size()); }

    // Called after a user change was written into the item (the window redraws there).
    const std::function<void(QWidget* ASender)>& OnEditorHasChanged() const { return FOnEditorHasChanged; }
    void SetOnEditorHasChanged(std::function<void(QWidget* ASender)> AValue)
    {
        FOnEditorHasChanged = std::move(AValue);
    }

private:
    bool Matches(const TInfo& AInfo, const TRIBase* ARI) const;
    void MyEditorChange(QWidget* ASender);
    void FreeControls();

    bool FBreakReentrace = false;
    std::vector<std::unique_ptr<TInfo>> FList;
    // Owned: freed when the panel is rebuilt, unless Qt has freed them with their parent already.
    std::vector<QPointer<QWidget>> FEditors;
    std::vector<QPointer<QLabel>> FCaptions;
    std::function<void(QWidget* ASender)> FOnEditorHasChanged;
    TRIBase* FRenderItem = nullptr;
    std::unique_ptr<TEditorChangeRelay> FRelay;
};
