#include "app/ViewHelpers.h"

#include "app/DataMod.h"
#include "framework/core/SystemUtils.h"
#include "framework/gui/CommonControls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/RedrawLock.h"
#include "model/Data.h"

#include <algorithm>
#include <memory>
#include <vector>

TToolStrip MakeToolStrip(TCustomForm* form, int buttonWidth, int buttonHeight) {
    TToolStrip strip;
    strip.CoolBar = new TCoolBar(form);
    strip.CoolBar->SetName("CoolBar1");
    strip.CoolBar->SetAlign(alTop);
    strip.CoolBar->SetAutoSize(true);
    strip.CoolBar->SetParent(form);
    strip.ToolBar = new TToolBar(form);
    strip.ToolBar->SetName("ToolBar1");
    strip.ToolBar->SetFlat(true);
    strip.ToolBar->SetShowCaptions(true);
    strip.ToolBar->SetButtonWidth(buttonWidth);
    strip.ToolBar->SetButtonHeight(buttonHeight);
    if (dm) {
        strip.ToolBar->SetImages(dm->ieGrays);
        strip.ToolBar->SetHotImages(dm->ieHots);
        strip.ToolBar->SetDisabledImages(dm->ieDisabled);
    }
    strip.ToolBar->SetParent(strip.CoolBar);
    if (TCoolBand* band = strip.CoolBar->Bands()->FindBand(strip.ToolBar))
        band->SetMinHeight(buttonHeight);
    return strip;
}

TToolButton* AddToolButton(TCustomForm* form, TToolBar* bar, const std::string& name,
                           TBasicAction* action) {
    auto* button = new TToolButton(form);
    button->SetName(name);
    button->SetParent(bar);
    button->SetAction(action);
    return button;
}

TAction* AddAction(TCustomForm* form, TActionList* list, const std::string& name,
                   const std::string& caption, int imageIndex, TShortCut shortCut,
                   TNotifyEvent onExecute) {
    auto* action = new TAction(form);
    action->SetName(name);
    action->SetActionList(list);
    action->SetCaption(caption);
    action->SetImageIndex(imageIndex);
    action->SetShortCut(shortCut);
    action->SetOnExecute(std::move(onExecute));
    return action;
}

namespace {

// A window docked over the other controls of its host (a chart over the view) covers them:
// while it lives they are disabled, so none of them takes the focus, a typed key or an
// accelerator, and Tab passes them by. What they own and keep elsewhere is covered too:
// their actions show disabled and run neither from a shortcut nor from a button, and their
// tool strips (moved into the main window's) show disabled and take no click. Covering is
// counted per control and action, so a second window docked over the same view keeps it
// covered when the first goes, and what the view sets itself meanwhile holds afterwards.
// When the window is freed its covers go and the focus goes back to the control that had
// it before. The guard hears of the cover's end through a free notification, after the
// cover has left its host.
class TCoverGuard : public TComponent {
public:
    TCoverGuard(TWinControl* host, TCustomForm* cover)
        : TComponent(nullptr), FHost(host), FCover(cover) {
        cover->FreeNotification(this);
        if (TWinControl* focused = FindFocusedControl();
            focused && (focused == host || host->ContainsControl(focused)) &&
            !(focused == cover || cover->ContainsControl(focused)))
            Watch(FFocused = focused);
        for (int i = 0; i < host->ControlCount(); ++i)
            if (TControl* control = host->Controls(i); control != cover) {
                FChildren.push_back(control);
                Collect(control, control);
            }
        // The focus moves onto the cover before what it covers is disabled, so that it does
        // not wander to whatever the toolkit finds next.
        if (FFocused) {
            cover->SelectFirst();
            TWinControl* now = FindFocusedControl();
            if ((!now || !(now == cover || cover->ContainsControl(now))) && cover->CanFocus())
                cover->SetFocus();
        }
        for (TControl* control : FControls)
            control->Cover();
        for (TCustomAction* action : FActions)
            action->Cover();
    }
    ~TCoverGuard() override {
        for (TControl* control : FControls)
            control->RemoveFreeNotification(this);
        for (TCustomAction* action : FActions)
            action->RemoveFreeNotification(this);
        if (FFocused)
            FFocused->RemoveFreeNotification(this);
        if (FCover)
            FCover->RemoveFreeNotification(this);
    }

    void ComponentNotification(TComponent* component, TOperation operation) override {
        TComponent::ComponentNotification(component, operation);
        if (operation != opRemove)
            return;
        if (component == FCover) {
            FCover = nullptr;
            Uncover();
            delete this;
            return;
        }
        std::erase(FControls, component);
        std::erase(FChildren, component);
        std::erase(FActions, component);
        if (component == FFocused)
            FFocused = nullptr;
    }

private:
    void Watch(TComponent* component) { component->FreeNotification(this); }
    // The control, and what it owns: every action, and every control placed outside it (a
    // tool strip in the main window's).
    void Collect(TComponent* component, const TControl* root) {
        if (auto* action = dynamic_cast<TCustomAction*>(component)) {
            FActions.push_back(action);
            Watch(action);
        } else if (auto* control = dynamic_cast<TControl*>(component);
                   control && (control == root || !Inside(root, control))) {
            FControls.push_back(control);
            Watch(control);
        }
        for (int i = 0; i < component->ComponentCount(); ++i)
            Collect(component->Components(i), root);
    }
    static bool Inside(const TControl* root, const TControl* control) {
        for (const TControl* c = control->Parent(); c; c = c->Parent())
            if (c == root)
                return true;
        return false;
    }
    void Uncover() {
        for (TControl* control : FControls)
            control->Uncover();
        for (TCustomAction* action : FActions)
            action->Uncover();
        // The focus returns to the control that had it before, unless a form docked in the
        // host since (the next view) has it now.
        if (FFocused && FFocused->CanFocus() && FFocused->Showing()) {
            TWinControl* now = FindFocusedControl();
            bool inNewForm = now && now != FHost && FHost->ContainsControl(now);
            for (const TControl* control : FChildren)
                if (auto* covered = dynamic_cast<const TWinControl*>(control);
                    covered && (now == covered || covered->ContainsControl(now)))
                    inNewForm = false;
            if (!inNewForm)
                FFocused->SetFocus();
        }
    }

    TWinControl* FHost; // alive while FFocused is: it holds it
    TCustomForm* FCover;
    TWinControl* FFocused = nullptr;
    std::vector<TControl*> FChildren;     // the host's other controls
    std::vector<TControl*> FControls;     // covered: those and what they own elsewhere
    std::vector<TCustomAction*> FActions; // covered: their actions
};

} // namespace

TCustomForm* ShowFormInPanel(TWinControl* host, TWinControl* toolHost, bool bordered,
                             const TFormInitProc& initProc, TFormClass formClass,
                             bool closeOthers) {
    if (!host || !formClass)
        return nullptr;
    // A form of the class is already shown here: nothing at all happens.
    for (int i = 0; i < host->ComponentCount(); ++i)
        if (SameText(host->Components(i)->ClassName(), formClass->Name()))
            return nullptr;

    // The window paints once, when the new view and its tool bar are in place, not at
    // every step of taking the old ones out and docking the new ones.
    TRedrawLock redrawLock(host);
    std::unique_ptr<TObject> created(formClass->Create(host));
    auto* form = dynamic_cast<TCustomForm*>(created.get());
    if (!form)
        throw EInvalidOperation(Format("%s is not a form class", {formClass->Name()}));
    form->AfterConstruction();
    if (initProc)
        initProc(form);
    form->SetAlign(alClient);
    if (toolHost)
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* coolBar = dynamic_cast<TCoolBar*>(form->Components(i)))
                coolBar->SetParent(toolHost);
    form->SetBorderIcons({});
    if (!bordered)
        form->SetBorderStyle(bsNone);
    form->SetParent(host);
    form->SetVisible(true);
    created.release();
    // A form kept beside the others is shown over them: they are out of reach of the
    // keyboard until it goes.
    if (!closeOthers)
        new TCoverGuard(host, form);

    if (closeOthers) {
        std::vector<TComponent*> others;
        for (int i = 0; i < host->ComponentCount(); ++i)
            if (host->Components(i) != form)
                others.push_back(host->Components(i));
        // Freeing one may free another that it owns or watches: free only those still here.
        for (TComponent* other : others) {
            bool owned = false;
            for (int i = 0; i < host->ComponentCount() && !owned; ++i)
                owned = host->Components(i) == other;
            if (owned)
                delete other;
        }
    }
    return form;
}

bool InputReal(const std::string& prompt, double& value) {
    std::string text = FloatToStr(value);
    if (!InputQuery("Εισαγωγή", prompt, text))
        return false;
    value = StrToFloat(text);
    return true;
}

void DrawCellCentered(TCanvas* canvas, const TRect& rect, const std::string& text) {
    // Integer division toward zero, as the cell's left edge is the reference.
    const int x = rect.Left + (rect.Right - rect.Left - canvas->TextWidth(text)) / 2;
    canvas->TextRect(rect, x, rect.Top + 2, text);
}

void DrawCellLeft(TCanvas* canvas, const TRect& rect, const std::string& text) {
    canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, text);
}

namespace {

// The extension of a filter's only pattern: its last three characters.
std::string FilterExt(const std::string& filter) {
    return filter.size() >= 3 ? filter.substr(filter.size() - 3) : filter;
}

template <class TDialog>
void RunFileDialog(const std::string& filter, const std::string& fileName,
                   const std::string& initialDir, std::string& result) {
    std::unique_ptr<TDialog> dialog(new TDialog(Application));
    dialog->SetFilter(filter);
    dialog->SetFileName(fileName);
    dialog->SetDefaultExt(FilterExt(filter));
    dialog->SetInitialDir(initialDir);
    result = dialog->Execute() ? dialog->FileName() : std::string();
}

} // namespace

void SelectOpenFile(const std::string& filter, const std::string& fileName, std::string& result) {
    std::string dir = DirList ? DirList->Values(filter) : std::string();
    if (dir.empty())
        dir = AppDir();
    RunFileDialog<TOpenDialog>(filter, fileName, dir, result);
    if (!result.empty() && DirList)
        DirList->SetValues(filter, FileFolder(result));
}

void SelectSaveFile(const std::string& filter, const std::string& fileName, std::string& result) {
    RunFileDialog<TSaveDialog>(filter, fileName, AppDir(), result);
}
