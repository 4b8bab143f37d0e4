/*
 * Actions are commands whose property changes reach every registered client through Changed.
 * TActionLink ties a control to one action: it registers the control as a client and asks for free
 * notification, so whichever of the two goes first, the other drops its pointer. A list frees the
 * actions still in it when it is destroyed. The list's handlers get the first say on Execute and
 * Update, and at each idle pass the list updates only the actions some client shows. TCustomAction
 * adds the shown properties, exclusive checking within a group, and a cover count that forces
 * Enabled() to false.
 */
#include "framework/gui/Actions.h"

#include <algorithm>
#include <cassert>

// ---------------------------------------------------------------------------
// TBasicAction

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

TBasicAction::~TBasicAction() {
    // Clients that are components hear of it through free notification; the others
    // must have left before.
    FClients.clear();
}

// OnExecute is set through SetOnExecute, which tells the clients; OnUpdate's setter does not.
void TBasicAction::Publish(TPublisher<TBasicAction>& p) {
    p.Event("OnExecute", &TBasicAction::OnExecute, &TBasicAction::SetOnExecute);
    p.Event("OnUpdate", &TBasicAction::OnUpdate, &TBasicAction::SetOnUpdate);
}

// The false result lets TContainedAction and the callers tell "no handler" apart from "handled".
bool TBasicAction::Execute() {
    if (!FOnExecute)
        return false;
    FOnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!FOnUpdate)
        return false;
    FOnUpdate(this);
    return true;
}

void TBasicAction::SetActionComponent(TComponent* value) {
    SetComponentReference(this, FActionComponent, value);
}

void TBasicAction::SetOnExecute(TNotifyEvent value) {
    FOnExecute = std::move(value);
    Changed();
}

// Removing first keeps each key at most once; adding a key again replaces its callbacks and moves
// it to the end.
void TBasicAction::AddClient(const void* client, std::function<void()> changed,
                             std::function<bool()> showing) {
    RemoveClient(client);
    FClients.push_back({client, std::move(changed), std::move(showing)});
}

void TBasicAction::RemoveClient(const void* client) {
    // Every entry with this key goes; an unknown key leaves the list as it is.
    std::erase_if(FClients, [client](const TClient& c) { return c.Key == client; });
}

// A client with an empty Showing never counts, so an action with no clients, or only such clients,
// gives false.
bool TBasicAction::HasShowingClient() const {
    return std::any_of(FClients.begin(), FClients.end(),
                       [](const TClient& c) { return c.Showing && c.Showing(); });
}

void TBasicAction::Changed() {
    // A client may leave (or free itself) while being told.
    std::vector<const void*> keys;
    // A snapshot of the keys, taken before any callback runs; a client added during the loop is
    // not told this round.
    for (const TClient& c : FClients)
        keys.push_back(c.Key);
    for (const void* key : keys) {
        // Each key is looked up again, so a client removed by an earlier callback is skipped
        // instead of being called through a stale entry.
        auto it = std::find_if(FClients.begin(), FClients.end(),
                               [key](const TClient& c) { return c.Key == key; });
        if (it != FClients.end() && it->Changed) {
            // The copy keeps the callable alive if the call erases its own entry from FClients.
            std::function<void()> fn = it->Changed;
            fn();
        }
    }
}

void TBasicAction::ComponentNotification(TComponent* component, TOperation operation) {
    TComponent::ComponentNotification(component, operation);
    // A component client is keyed by its own pointer (TActionLink uses FClient), so the pointer of
    // the component that goes finds its entry.
    if (operation == opRemove) {
        if (component == FActionComponent)
            FActionComponent = nullptr;
        RemoveClient(component);
    }
}

// ---------------------------------------------------------------------------
// TActionLink

TActionLink::TActionLink(TComponent* client, std::function<void()> changed,
                         std::function<bool()> showing)
    : FClient(client), FChanged(std::move(changed)), FShowing(std::move(showing)) {}

// Leaving the action removes the entry whose Changed captures this link; without it the action
// would later call into a freed link.
TActionLink::~TActionLink() {
    SetAction(nullptr);
}

// The old action is left completely before the new one is joined, so the client is registered with
// at most one action at a time.
void TActionLink::SetAction(TBasicAction* value) {
    if (value == FAction)
        return;
    if (FAction) {
        FAction->RemoveClient(FClient);
        FAction->RemoveFreeNotification(FClient);
    }
    FAction = value;
    if (!value)
        return;
    value->FreeNotification(FClient);
    // The registered callback goes through this link rather than copying FChanged, so it must be
    // removed before the link dies, which the destructor does.
    value->AddClient(
        FClient,
        [this] {
            if (FChanged)
                FChanged();
        },
        FShowing);
    // One immediate run lets the client take on the new action's current properties without
    // waiting for a change.
    if (FChanged)
        FChanged();
}

void TActionLink::ActionRemoved(TComponent* component) {
    // Only the pointer is cleared; the action's client list goes away with the action.
    if (component && component == FAction)
        FAction = nullptr;
}

bool TActionLink::Execute() {
    if (!FAction)
        return false;
    // The client is recorded first, so handlers can read ActionComponent to learn which control
    // triggered the run.
    FAction->SetActionComponent(FClient);
    return FAction->Execute();
}

TCustomAction* TActionLink::CustomAction() const {
    // nullptr both for a plain TBasicAction and when there is no action.
    return dynamic_cast<TCustomAction*>(FAction);
}

// ---------------------------------------------------------------------------
// TControl's action

TBasicAction* TControl::Action() const {
    return FActionLink ? FActionLink->Action() : nullptr;
}

// nullptr destroys the link, whose destructor leaves the action; otherwise one link is made on
// first use and reused for later actions.
void TControl::SetAction(TBasicAction* value) {
    if (value == Action())
        return;
    if (!value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink)
        FActionLink = std::make_unique<TActionLink>(
            this, [this] { ActionChange(Action()); }, [this] { return Showing(); });
    FActionLink->SetAction(value);
}

void TControl::ActionChange(TBasicAction* sender) {
    // Only a TCustomAction carries these properties; other actions leave the control as it is.
    // Enabled() includes covers, so a covered action disables the control.
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action)
        return;
    SetCaption(action->Caption());
    SetEnabled(action->Enabled());
    SetHint(action->Hint());
    SetVisible(action->Visible());
}

bool TControl::ExecuteAction() {
    return FActionLink && FActionLink->Execute();
}

// ---------------------------------------------------------------------------
// TContainedAction

TContainedAction::~TContainedAction() {
    // Leaving the list here keeps FActions free of a pointer to a destroyed action.
    if (FActionList)
        FActionList->RemoveAction(this);
}

void TContainedAction::Publish(TPublisher<TContainedAction>& p) {
    p.String("Category", &TContainedAction::Category, &TContainedAction::SetCategory);
}

bool TContainedAction::Execute() {
    // When the list's handler sets handled, the action's own OnExecute is skipped.
    if (FActionList && FActionList->ExecuteAction(this))
        return true;
    return TBasicAction::Execute();
}

bool TContainedAction::Update() {
    if (FActionList && FActionList->UpdateAction(this))
        return true;
    return TBasicAction::Update();
}

// RemoveAction clears FActionList and AddAction appends and sets it, so the action always ends at
// the end of its new list.
void TContainedAction::SetActionList(TCustomActionList* list) {
    if (list == FActionList)
        return;
    if (FActionList)
        FActionList->RemoveAction(this);
    if (list)
        list->AddAction(this);
}

int TContainedAction::Index() const {
    return FActionList ? FActionList->IndexOf(this) : -1;
}

// The target is clamped to the list. With [A,B,C], B.SetIndex(7) clamps to 2: erasing gives [A,C],
// inserting at 2 gives [A,C,B]. SetIndex(-4) clamps to 0. The insert stays valid because the clamp
// uses the size before the erase.
void TContainedAction::SetIndex(int value) {
    if (!FActionList)
        return;
    auto& v = FActionList->FActions;
    int cur = FActionList->IndexOf(this);
    value = std::clamp(value, 0, int(v.size()) - 1);
    if (cur == value)
        return;
    v.erase(v.begin() + cur);
    v.insert(v.begin() + value, this);
    FActionList->Change();
}

// ---------------------------------------------------------------------------
// TCustomAction

void TCustomAction::Publish(TPublisher<TCustomAction>& p) {
    // The Default values of Checked, Enabled, ImageIndex, Visible, AutoCheck and GroupIndex match
    // the fields' initial values. ShortCut is streamed as an integer through the two lambdas.
    p.String("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption);
    p.Bool("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(false);
    p.Bool("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(true);
    p.String("Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
    p.Integer("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(-1);
    p.Integer(
         "ShortCut", [](const TCustomAction* a) { return int(a->ShortCut()); },
         [](TCustomAction* a, int v) { a->SetShortCut(TShortCut(v)); })
        .Default(0);
    p.Bool("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(true);
    p.Bool("AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck).Default(false);
    p.Integer("GroupIndex", &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex).Default(0);
}

bool TCustomAction::Execute() {
    // Update runs first so handlers can disable the action before the check. A disabled or covered
    // action returns false without toggling. The auto-check toggle happens before the handlers
    // run, so they see the new state.
    Update();
    if (!Enabled())
        return false;
    if (FAutoCheck)
        SetChecked(!FChecked);
    return TContainedAction::Execute();
}

// Like the other setters, this returns early on an equal value, so Changed fires only on a real
// change.
void TCustomAction::SetCaption(const std::string& value) {
    if (value == FCaption)
        return;
    FCaption = value;
    Changed();
}

void TCustomAction::SetChecked(bool value) {
    if (value == FChecked)
        return;
    FChecked = value;
    // Only checking reaches the group: each other action of the list with the same positive
    // GroupIndex is set false. That recursion stops at once because false never loops. Unchecking
    // touches no one, so a group can end with none checked.
    if (value && FGroupIndex > 0 && ActionList())
        for (int i = 0; i < ActionList()->ActionCount(); ++i) {
            auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
            if (other && other != this && other->FGroupIndex == FGroupIndex)
                other->SetChecked(false);
        }
    Changed();
}

void TCustomAction::SetEnabled(bool value) {
    if (value == FEnabled)
        return;
    // While covered, Changed still fires even though Enabled() stays false.
    FEnabled = value;
    Changed();
}

void TCustomAction::Cover() {
    // Clients hear only on the first cover, and only when FEnabled was true; otherwise Enabled()
    // was already false. Example: FEnabled true, first Cover takes the count 0→1 and tells the
    // clients; a second Cover takes it 1→2 silently.
    if (FCovers++ == 0 && FEnabled)
        Changed();
}

void TCustomAction::Uncover() {
    // Every Uncover ends a Cover: one more is a fault of the caller, which would otherwise
    // give back what a cover still there holds.
    assert(FCovers > 0 && "Uncover without a Cover");
    // The count guard keeps the count from going negative in builds without the assertion.
    if (FCovers > 0 && --FCovers == 0 && FEnabled)
        Changed();
}

void TCustomAction::SetHint(const std::string& value) {
    if (value == FHint)
        return;
    FHint = value;
    Changed();
}

void TCustomAction::SetImageIndex(int value) {
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    Changed();
}

void TCustomAction::SetShortCut(TShortCut value) {
    if (value == FShortCut)
        return;
    FShortCut = value;
    Changed();
}

void TCustomAction::SetVisible(bool value) {
    if (value == FVisible)
        return;
    FVisible = value;
    Changed();
}

void TCustomAction::SetAutoCheck(bool value) {
    if (value == FAutoCheck)
        return;
    FAutoCheck = value;
    Changed();
}

void TCustomAction::SetGroupIndex(int value) {
    if (value == FGroupIndex)
        return;
    FGroupIndex = value;
    Changed();
}

// ---------------------------------------------------------------------------
// TCustomActionList

TCustomActionList::TCustomActionList(TComponent* owner) : TComponent(owner) {
    // The handler is keyed by this list and is removed first in the destructor, so idle time never
    // updates a half-destroyed list.
    Application->AddIdleHandler(this, [this] { UpdateActions(); });
}

TCustomActionList::~TCustomActionList() {
    Application->RemoveIdleHandler(this);
    SetImages(nullptr);
    // Each action is taken off the back and detached before it is deleted, so its destructor finds
    // no list and does not call RemoveAction on this one.
    while (!FActions.empty()) {
        TContainedAction* action = FActions.back();
        FActions.pop_back();
        action->FActionList = nullptr;
        delete action;
    }
}

void TCustomActionList::Publish(TPublisher<TCustomActionList>& p) {
    p.Class("Images", TImageList::StaticClass(), &TCustomActionList::Images,
            &TCustomActionList::SetImages);
    p.Event("OnExecute", &TCustomActionList::OnExecute, &TCustomActionList::SetOnExecute);
    p.Event("OnUpdate", &TCustomActionList::OnUpdate, &TCustomActionList::SetOnUpdate);
    p.Event("OnChange", &TCustomActionList::OnChange, &TCustomActionList::SetOnChange);
}

int TCustomActionList::IndexOf(const TContainedAction* action) const {
    auto it = std::find(FActions.begin(), FActions.end(), action);
    // A linear search; -1 when the action is not in the list.
    return it == FActions.end() ? -1 : int(it - FActions.begin());
}

void TCustomActionList::SetImages(TImageList* value) {
    // Change fires only when SetComponentReference returns true.
    if (!SetComponentReference(this, FImages, value))
        return;
    Change();
}

bool TCustomActionList::ExecuteAction(TBasicAction* action) {
    // Handlers get handled as false and set it to true to stop the action's own handler.
    bool handled = false;
    if (FOnExecute)
        FOnExecute(action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
    bool handled = false;
    if (FOnUpdate)
        FOnUpdate(action, handled);
    return handled;
}

void TCustomActionList::UpdateActions() {
    // Nothing is updated while the list is loading or being destroyed.
    if (IsLoading() || IsDestroying())
        return;
    // An update handler may free actions: work on a copy and skip the ones gone.
    std::vector<TContainedAction*> actions = FActions;
    for (TContainedAction* action : actions)
        if (IndexOf(action) >= 0 && action->HasShowingClient())
            action->Update();
}

bool TCustomActionList::HandleShortCut(TShortCut shortCut) {
    // scNone never matches. The first action in list order with the shortcut decides the result,
    // even when it is disabled; later actions with the same shortcut are never tried.
    if (shortCut == scNone)
        return false;
    for (TContainedAction* action : FActions)
        if (auto* a = dynamic_cast<TCustomAction*>(action); a && a->ShortCut() == shortCut)
            return a->HandleShortCut();
    return false;
}

bool TCustomActionList::IsShortCut(TMessage& message) {
    return HandleShortCut(ShortCutFromMessage(message));
}

void TCustomActionList::ComponentNotification(TComponent* component, TOperation operation) {
    TComponent::ComponentNotification(component, operation);
    // Dropping the images changes what the actions' ImageIndex refers to, hence Change.
    if (operation == opRemove && component == FImages) {
        FImages = nullptr;
        Change();
    }
}

void TCustomActionList::AddAction(TContainedAction* action) {
    // No duplicate check: SetActionList only calls this after taking the action out of its old
    // list.
    FActions.push_back(action);
    action->FActionList = this;
    Change();
}

void TCustomActionList::RemoveAction(TContainedAction* action) {
    auto it = std::find(FActions.begin(), FActions.end(), action);
    if (it == FActions.end())
        return;
    FActions.erase(it);
    action->FActionList = nullptr;
    Change();
}

void TCustomActionList::Change() {
    // Suppressed while the list is being destroyed.
    if (FOnChange && !IsDestroying())
        FOnChange(this);
}
