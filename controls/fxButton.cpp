/*
 * Implements an owner-drawn push button that shows a glyph strip and a caption, can act as a
 * toggle inside a numbered group, and can take a preset "kind" that fills in its caption, glyph,
 * modal result and Default/Cancel flags. TFxOffsets and TFxShadeColors are owned companion objects
 * whose setters repaint the button that owns them. Painting runs PaintOnDC → PaintBuffered →
 * DrawFace, then DrawContent, which calls CalcContentLayout, DrawGlyph and DrawCaption on an
 * off-screen bitmap. A left press goes through HandleMessage → HandleMouseDown → StartPress, and
 * the release goes through HandleMouseUp → FinishPress → Click. Group mates release one another
 * through a CM_FXBUTTONPRESSED broadcast sent by ReleaseGroupMates. Window-shape bytes for the up
 * and down states are streamed as binary data, turned into regions by CreateStateRegion and
 * applied by ApplyWindowRegion.
 */
#include "controls/fxButton.h"

#include "controls/fxCommon.h"
#include "framework/core/RegionData.h"
#include "framework/core/Streams.h"
#include "framework/core/SystemUtils.h"
#include "framework/gui/Actions.h"
#include "framework/gui/Forms.h"
#include "framework/gui/ImageList.h"
#include "framework/gui/StandardControls.h"
#include "framework/gui/WindowSystem.h"

#include <algorithm>

namespace {

// Preset for one button kind: SetKind copies these values into the button, and Kind() compares the
// button against them to decide whether the preset still holds.
struct TKindInfo {
    const char* Caption;
    int ModalResult;
    bool Default;
    bool Cancel;
};

// Indexed by TBitBtnKind ordinal, so the row order must match the names in KindTypeInfo, with
// bkCustom at 0 and bkAll at 10. SetKind never applies row 0. CaptionNeedsStoring compares against
// the Caption column.
const TKindInfo kKinds[] = {
    {"", 0, false, false},        {"OK", 1, true, false},     {"Cancel", 2, false, true},
    {"&Help", 0, false, false},   {"&Yes", 6, true, false},   {"&No", 7, false, true},
    {"&Close", 0, false, false},  {"Abort", 3, false, false}, {"&Retry", 4, false, false},
    {"&Ignore", 5, false, false}, {"&All", 8, false, false},
};

// Each type-info function builds its descriptor once, on first call, in a function-local static.
// The name order gives each enum value its ordinal.
const TTypeInfo* LayoutTypeInfo() {
    static const TTypeInfo t = MakeEnumType(
        "TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});
    return &t;
}
const TTypeInfo* KindTypeInfo() {
    static const TTypeInfo t =
        MakeEnumType("TBitBtnKind", {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo",
                                     "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
    return &t;
}
const TTypeInfo* ShadeStyleTypeInfo() {
    static const TTypeInfo t =
        MakeEnumType("TFxShadeStyle", {"fbsNormal", "fbsRaised", "fbsHighlight", "fbsFlat"});
    return &t;
}
const TTypeInfo* ButtonStyleTypeInfo() {
    static const TTypeInfo t = MakeEnumType("TButtonStyle", {"bsAutoDetect", "bsWin31", "bsNew"});
    return &t;
}
const TTypeInfo* ButtonOptionsTypeInfo() {
    static const TTypeInfo member =
        MakeEnumType("TFxButtonOption", {"boFocusable", "boOverrideActionGlyph", "boToggleOnUp",
                                         "boFocusRect", "boAutoBold"});
    // The set descriptor is built over the member enum. Both are static, so the member outlives
    // the set that refers to it.
    static const TTypeInfo t = MakeSetType("TFxButtonOptions", &member);
    return &t;
}

} // namespace

// ---------------------------------------------------------------------------
// Companions

void TFxOffsets::Publish(TPublisher<TFxOffsets>& p) {
    // The four position offsets default to zero. The two down offsets carry no default, unlike the
    // other four.
    p.Integer("GlyphX", &TFxOffsets::GlyphX, &TFxOffsets::SetGlyphX).Default(0);
    p.Integer("GlyphY", &TFxOffsets::GlyphY, &TFxOffsets::SetGlyphY).Default(0);
    p.Integer("TextX", &TFxOffsets::TextX, &TFxOffsets::SetTextX).Default(0);
    p.Integer("TextY", &TFxOffsets::TextY, &TFxOffsets::SetTextY).Default(0);
    p.Integer("TextDownX", &TFxOffsets::TextDownX, &TFxOffsets::SetTextDownX).NoDefault();
    p.Integer("TextDownY", &TFxOffsets::TextDownY, &TFxOffsets::SetTextDownY).NoDefault();
}

// Shared by all six offset setters. An unchanged value causes no repaint. With no owning button
// (FButton null), only the value is stored.
void TFxOffsets::Set(int& field, int value) {
    if (field == value)
        return;
    field = value;
    if (FButton)
        FButton->Invalidate();
}

// Copies the fields directly rather than through the setters, so the destination button is
// invalidated once instead of up to six times. Any other destination type falls back to the base
// copy. The destination keeps its own FButton link.
void TFxOffsets::CopyInto(TPersistent* dest) const {
    auto* d = dynamic_cast<TFxOffsets*>(dest);
    if (!d) {
        TPersistent::CopyInto(dest);
        return;
    }
    d->FGlyphX = FGlyphX;
    d->FGlyphY = FGlyphY;
    d->FTextX = FTextX;
    d->FTextY = FTextY;
    d->FTextDownX = FTextDownX;
    d->FTextDownY = FTextDownY;
    if (d->FButton)
        d->FButton->Invalidate();
}

void TFxShadeColors::Publish(TPublisher<TFxShadeColors>& p) {
    // Each default is the int value of the matching TColor constant.
    p.Ordinal("BtnHighlight", TypeInfoTColor(), &TFxShadeColors::BtnHighlight,
              &TFxShadeColors::SetBtnHighlight)
        .Default(int(clBtnHighlight));
    p.Ordinal("Btn3DLight", TypeInfoTColor(), &TFxShadeColors::Btn3DLight,
              &TFxShadeColors::SetBtn3DLight)
        .Default(int(cl3DLight));
    p.Ordinal("BtnShadow", TypeInfoTColor(), &TFxShadeColors::BtnShadow,
              &TFxShadeColors::SetBtnShadow)
        .Default(int(clBtnShadow));
    p.Ordinal("BtnBlack", TypeInfoTColor(), &TFxShadeColors::BtnBlack, &TFxShadeColors::SetBtnBlack)
        .Default(int(clBlack));
    p.Ordinal("BtnFocus", TypeInfoTColor(), &TFxShadeColors::BtnFocus, &TFxShadeColors::SetBtnFocus)
        .Default(int(clBlack));
    p.Ordinal("Shadow", TypeInfoTColor(), &TFxShadeColors::Shadow, &TFxShadeColors::SetShadow)
        .Default(int(clBlack));
}

// Same pattern as TFxOffsets::Set: skip unchanged values and repaint the owner only when one
// exists.
void TFxShadeColors::Set(TColor& field, TColor value) {
    if (field == value)
        return;
    field = value;
    if (FButton)
        FButton->Invalidate();
}

// Direct field copy with a single invalidate at the end. A non-shade-colour destination uses the
// base copy.
void TFxShadeColors::CopyInto(TPersistent* dest) const {
    auto* d = dynamic_cast<TFxShadeColors*>(dest);
    if (!d) {
        TPersistent::CopyInto(dest);
        return;
    }
    d->FBtnHighlight = FBtnHighlight;
    d->FBtn3DLight = FBtn3DLight;
    d->FBtnShadow = FBtnShadow;
    d->FBtnBlack = FBtnBlack;
    d->FBtnFocus = FBtnFocus;
    d->FShadow = FShadow;
    if (d->FButton)
        d->FButton->Invalidate();
}

// ---------------------------------------------------------------------------
// The button

TFxCustomBitBtn::TFxCustomBitBtn(TComponent* owner)
    : TOwnerDrawButton(owner), FGlyph(std::make_unique<TBitmap>()),
      FShadeColors(std::make_unique<TFxShadeColors>(this)) {
    // The button captures the mouse and makes its clicks itself.
    SetControlStyle(TControlStyle{csSetCaption, csOpaque, csReflector});
    FColor = clBtnFace;
    SetParentColor(false);
    // Keeps the current position and gives a default size of 75×25.
    SetBounds(Left(), Top(), 75, 25);
    SetTabStop(true);
    // Any change to the glyph bitmap, including AssignFrom and SetSize, repaints the button. The
    // destructor detaches this handler.
    FGlyph->SetOnChange(TNotifyEvent([this](TObject*) { Invalidate(); }));
    // The caption helper measures and draws text with the button's font. Of its callbacks, one
    // repaints the button, one does nothing, and one reports IsEnabledForDrawing so the text
    // follows the enabled state.
    FTextOptions = std::make_unique<TFxCaptionText>(
        nullptr, Font(), [this](int, int) { Invalidate(); }, [](int) {},
        [this] { return IsEnabledForDrawing(); });
    FTextOptions->SetAlignment(taCenter);
    FTextOptions->SetVAlignment(vaVCenter);
    // The offsets come from CreateOffsets and are tied to this button, so their setters repaint
    // it.
    FOffsets.reset(CreateOffsets());
}

// Members are destroyed after this body runs. Clearing the handler first stops a late glyph change
// from calling Invalidate on a button that is being torn down.
TFxCustomBitBtn::~TFxCustomBitBtn() {
    FGlyph->SetOnChange(TNotifyEvent());
}

// Caption and Glyph are stored only when their predicates say so, so values supplied by a preset
// kind are left out of the stream. Offsets, ShadeColors and TextOptions are object properties
// whose setters copy into the owned objects. A Margin of -1 means automatic; CalcContentLayout
// turns it into 4.
void TFxCustomBitBtn::Publish(TPublisher<TFxCustomBitBtn>& p) {
    p.Bool("AllowAllUp", &TFxCustomBitBtn::AllowAllUp, &TFxCustomBitBtn::SetAllowAllUp)
        .Default(false);
    p.Bool("Cancel", &TFxCustomBitBtn::Cancel, &TFxCustomBitBtn::SetCancel).Default(false);
    p.String("Caption", &TFxCustomBitBtn::Caption, &TFxCustomBitBtn::SetCaption)
        .Stored(std::function<bool(const TObject*)>([](const TObject* o) {
            return static_cast<const TFxCustomBitBtn*>(o)->CaptionNeedsStoring();
        }));
    p.Bool("Default", &TFxCustomBitBtn::Default, &TFxCustomBitBtn::SetDefault).Default(false);
    p.Bool("Down", &TFxCustomBitBtn::Down, &TFxCustomBitBtn::SetDown).Default(false);
    p.Class("Glyph", TBitmap::StaticClass(), &TFxCustomBitBtn::Glyph, &TFxCustomBitBtn::SetGlyph)
        .Stored(std::function<bool(const TObject*)>([](const TObject* o) {
            return static_cast<const TFxCustomBitBtn*>(o)->GlyphNeedsStoring();
        }));
    p.Integer("GroupIndex", &TFxCustomBitBtn::GroupIndex, &TFxCustomBitBtn::SetGroupIndex)
        .Default(0);
    p.Enum("Kind", KindTypeInfo(), &TFxCustomBitBtn::Kind, &TFxCustomBitBtn::SetKind)
        .Default(bkCustom);
    p.Enum("Layout", LayoutTypeInfo(), &TFxCustomBitBtn::Layout, &TFxCustomBitBtn::SetLayout)
        .Default(blGlyphLeft);
    p.Integer("Margin", &TFxCustomBitBtn::Margin, &TFxCustomBitBtn::SetMargin).Default(-1);
    p.Integer("ModalResult", &TFxCustomBitBtn::ModalResult, &TFxCustomBitBtn::SetModalResult)
        .Default(0);
    p.Integer("NumGlyphs", &TFxCustomBitBtn::NumGlyphs, &TFxCustomBitBtn::SetNumGlyphs).Default(1);
    p.Class("Offsets", TFxOffsets::StaticClass(), &TFxCustomBitBtn::Offsets,
            &TFxCustomBitBtn::SetOffsets);
    p.Set("Options", ButtonOptionsTypeInfo(), &TFxCustomBitBtn::Options,
          &TFxCustomBitBtn::SetOptions)
        .Default(0);
    p.Class("ShadeColors", TFxShadeColors::StaticClass(), &TFxCustomBitBtn::ShadeColors,
            &TFxCustomBitBtn::SetShadeColors);
    p.Enum("ShadeStyle", ShadeStyleTypeInfo(), &TFxCustomBitBtn::ShadeStyle,
           &TFxCustomBitBtn::SetShadeStyle)
        .Default(fbsNormal);
    p.Integer("Spacing", &TFxCustomBitBtn::Spacing, &TFxCustomBitBtn::SetSpacing).Default(4);
    p.Enum("Style", ButtonStyleTypeInfo(), &TFxCustomBitBtn::Style, &TFxCustomBitBtn::SetStyle)
        .Default(bsAutoDetect);
    p.Class("TextOptions", TFxCaptionText::StaticClass(), &TFxCustomBitBtn::TextOptions,
            &TFxCustomBitBtn::SetTextOptions);
    p.Event("OnSelChange", &TFxCustomBitBtn::OnSelChange, &TFxCustomBitBtn::SetOnSelChange);
}

TFxOffsets* TFxCustomBitBtn::CreateOffsets() {
    // The caller (the constructor) wraps the raw pointer in FOffsets, which then owns it.
    return new TFxOffsets(this);
}

void TFxCustomBitBtn::PrepareWindowParams(TCreateParams& params) {
    TOwnerDrawButton::PrepareWindowParams(params);
}

// Adds the selected bit while the toggle is down and the default bit while Default is set, on top
// of the base state.
UINT TFxCustomBitBtn::OwnerDrawState() {
    UINT state = TOwnerDrawButton::OwnerDrawState();
    if (FDown)
        state |= ODS_SELECTED;
    if (FDefault)
        state |= ODS_DEFAULT;
    return state;
}

// ---- Property writes

void TFxCustomBitBtn::SetAllowAllUp(bool value) {
    if (FAllowAllUp == value)
        return;
    FAllowAllUp = value;
    // The broadcast releases the other down mates when this button is down; receivers ignore it
    // otherwise (see CM_FXBUTTONPRESSED).
    ReleaseGroupMates();
}

void TFxCustomBitBtn::SetGroupIndex(int value) {
    if (FGroupIndex == value)
        return;
    FGroupIndex = value;
    // Joining a group while down pops up any other down button that already sits in the new group.
    ReleaseGroupMates();
}

void TFxCustomBitBtn::SetDefault(bool value) {
    if (FDefault == value)
        return;
    FDefault = value;
    // With a window, sends CM_FOCUSCHANGED carrying the form's active control, so the handler
    // below recomputes FActiveDefault under the new Default value.
    if (HandleAllocated())
        if (TCustomForm* form = GetParentForm(this))
            Perform(CM_FOCUSCHANGED, 0, LPARAM(form->ActiveControl()));
}

void TFxCustomBitBtn::SetDown(bool value) {
    // Outside loading, a button with GroupIndex 0 cannot be held down and any request becomes
    // false. During loading the streamed value is accepted as it is.
    if (FGroupIndex == 0 && !IsLoading())
        value = false;
    if (value == FDown)
        return;
    SetDownState(value, true, true);
    // Checked again after SetDownState, because link notifications and the group broadcast run in
    // between and could change FDown.
    if (FDown == value)
        SelectionChanged();
}

// Order of steps: store the flag, reshape the window, tell links about a press, release mates,
// repaint. ApplyAutoBold runs even when the state did not change, so the bold style is always
// brought back in line.
void TFxCustomBitBtn::SetDownState(bool down, bool repaint, bool releaseMates) {
    if (down != FDown) {
        FDown = down;
        RefreshRegion();
        if (down)
            NotifyLinksDown();
        if (releaseMates)
            ReleaseGroupMates();
        if (repaint)
            Invalidate();
    }
    ApplyAutoBold();
}

void TFxCustomBitBtn::ApplyAutoBold() {
    // Acts only for buttons in a positive group that have boAutoBold: the font is bold while down
    // and normal while up.
    if (FGroupIndex <= 0 || !FOptions.Contains(boAutoBold))
        return;
    TFontStyles style = Font()->Style();
    if (FDown)
        style.Include(fsBold);
    else
        style.Exclude(fsBold);
    // The font is touched only when the style really differs, because a font change arrives as
    // CM_FONTCHANGED and causes another repaint.
    if (!(style == Font()->Style()))
        Font()->SetStyle(style);
}

void TFxCustomBitBtn::SetGlyph(const TBitmap* value) {
    // A null glyph clears the bitmap to 0×0, which DrawGlyph and CalcContentLayout treat as "no
    // glyph".
    if (value)
        FGlyph->AssignFrom(value);
    else
        FGlyph->SetSize(0, 0);
    // Marks the preset as broken, so Kind() reports bkCustom and the glyph is streamed from then
    // on.
    FKindModified = true;
    Invalidate();
}

void TFxCustomBitBtn::ActionChange(TBasicAction* sender) {
    TOwnerDrawButton::ActionChange(sender);
    auto* action = dynamic_cast<TCustomAction*>(sender);
    // The action's image is taken only when the action belongs to a list that has images, the
    // index is in range, and either the glyph is empty or boOverrideActionGlyph is set.
    if (!action || !action->ActionList())
        return;
    TImageList* images = action->ActionList()->Images();
    int index = action->ImageIndex();
    if (!images || index < 0 || index >= images->Count())
        return;
    if (!FGlyph->Empty() && !FOptions.Contains(boOverrideActionGlyph))
        return;
    // The action's image on magenta, the colour masked when the glyph is drawn.
    constexpr TColor kGlyphBack = TColor(0xFF00FF);
    TBitmap glyph;
    // The temporary bitmap is sized to the image list, filled with the key colour, then the image
    // is drawn over it.
    glyph.SetSize(images->Width(), images->Height());
    glyph.Canvas()->Brush()->SetColor(kGlyphBack);
    glyph.Canvas()->Brush()->SetStyle(bsSolid);
    glyph.Canvas()->FillRect(TRect(0, 0, images->Width(), images->Height()));
    images->Draw(glyph.Canvas(), 0, 0, index);
    // DrawGlyph masks with this transparent colour, so the filled background disappears and only
    // the image shows.
    glyph.SetTransparentColor(kGlyphBack);
    FGlyph->AssignFrom(&glyph);
    Invalidate();
}

void TFxCustomBitBtn::SetLayout(TButtonLayout value) {
    if (FLayout == value)
        return;
    FLayout = value;
    Invalidate();
}

void TFxCustomBitBtn::SetMargin(int value) {
    // Values below -1 are ignored. -1 stands for the automatic margin.
    if (value < -1 || value == FMargin)
        return;
    FMargin = value;
    Invalidate();
}

void TFxCustomBitBtn::SetNumGlyphs(int value) {
    // Limits the count of frames in the glyph strip to 1–4, e.g. 7 becomes 4 and 0 becomes 1.
    // Frame 0 is normal, 1 disabled, 2 down and 3 hot (see DrawGlyph).
    value = std::clamp(value, 1, 4);
    if (FNumGlyphs == value)
        return;
    FNumGlyphs = value;
    Invalidate();
}

void TFxCustomBitBtn::SetShadeColors(const TFxShadeColors* value) {
    // The owned object is never replaced; a null value is ignored. The repaint comes from the
    // companion's CopyInto.
    if (value)
        FShadeColors->AssignFrom(value);
}

void TFxCustomBitBtn::SetShadeStyle(TFxShadeStyle value) {
    if (FShadeStyle == value)
        return;
    FShadeStyle = value;
    // With a window, a new shade style recreates it instead of only repainting.
    if (HandleAllocated())
        RecreateWnd();
}

void TFxCustomBitBtn::SetSpacing(int value) {
    if (FSpacing == value)
        return;
    FSpacing = value;
    Invalidate();
}

void TFxCustomBitBtn::SetStyle(TButtonStyle value) {
    if (FStyle == value)
        return;
    FStyle = value;
    Invalidate();
}

void TFxCustomBitBtn::SetTextOptions(const TFxCaptionText* value) {
    if (!value)
        return;
    // After the general copy, alignment, vertical alignment and word wrap are also set through
    // their setters.
    FTextOptions->AssignFrom(value);
    FTextOptions->SetAlignment(value->Alignment());
    FTextOptions->SetVAlignment(value->VAlignment());
    FTextOptions->SetWordWrap(value->WordWrap());
}

void TFxCustomBitBtn::SetOffsets(const TFxOffsets* value) {
    if (value)
        FOffsets->AssignFrom(value);
}

void TFxCustomBitBtn::SetOptions(TFxButtonOptions value) {
    if (FOptions == value)
        return;
    bool boldChanged = FOptions.Contains(boAutoBold) != value.Contains(boAutoBold);
    // Dropping boFocusable also clears TabStop. Adding it does not set TabStop back.
    if (FOptions.Contains(boFocusable) && !value.Contains(boFocusable))
        SetTabStop(false);
    FOptions = value;
    // Bold is re-evaluated only when boAutoBold flips on or off. Turning it off leaves the font as
    // it is, because ApplyAutoBold returns early without the option.
    if (boldChanged)
        ApplyAutoBold();
    Invalidate();
}

// ---- Kinds

TBitBtnKind TFxCustomBitBtn::Kind() const {
    // The preset is reported only while Default, Cancel and ModalResult still match its row and no
    // glyph has been assigned. Otherwise FKind collapses to bkCustom and stays there even if the
    // values later match again. For example, bkOK followed by SetModalResult(0) gives bkCustom.
    if (FKind != bkCustom) {
        const TKindInfo& k = kKinds[FKind];
        if (FDefault != k.Default || FCancel != k.Cancel || FModalResult != k.ModalResult ||
            FKindModified)
            FKind = bkCustom;
    }
    return FKind;
}

// Choosing bkCustom changes nothing but the kind.
void TFxCustomBitBtn::SetKind(TBitBtnKind value) {
    if (value == bkCustom) {
        FKind = bkCustom;
        return;
    }
    const TKindInfo& k = kKinds[value];
    FDefault = k.Default;
    FCancel = k.Cancel;
    FModalResult = k.ModalResult;
    // While loading, a caption already streamed in wins over the preset caption.
    if (!(IsLoading() && !Caption().empty()))
        SetCaption(k.Caption);
    // The glyph goes straight into FGlyph rather than through SetGlyph, so FKindModified is not
    // raised. NumGlyphs is set to 2 even when KindGlyph has no bitmap for this kind.
    if (const TBitmap* glyph = KindGlyph(value))
        FGlyph->AssignFrom(glyph);
    FNumGlyphs = 2;
    FKind = value;
    FKindModified = false;
    Invalidate();
}

bool TFxCustomBitBtn::GlyphNeedsStoring() const {
    // A preset glyph is not streamed; SetKind rebuilds it on load.
    return Kind() == bkCustom;
}

bool TFxCustomBitBtn::CaptionNeedsStoring() const {
    TBitBtnKind k = Kind();
    // For example, bkYes with caption "&Yes" is not stored, while bkYes with any other text is.
    return k == bkCustom || Caption() != kKinds[k].Caption;
}

// ---- Group and links

void TFxCustomBitBtn::ReleaseGroupMates() {
    // Does nothing outside a group or without a parent. Otherwise every control under the parent
    // receives the group index in WParam and this button in LParam.
    if (FGroupIndex == 0 || !Parent())
        return;
    TMessage m{CM_FXBUTTONPRESSED, WPARAM(FGroupIndex), LPARAM(static_cast<TControl*>(this)), 0,
               nullptr};
    Parent()->Broadcast(m);
}

void TFxCustomBitBtn::SelectionChanged() {
    // FLastDown records the state reported last. The event fires before the change links.
    FLastDown = FDown;
    if (FOnSelChange)
        FOnSelChange(this);
    NotifyLinksSelChange();
}

void TFxCustomBitBtn::AddChangeLink(TFxChangeLink* link) {
    FChangeLinks.Add(link);
}

void TFxCustomBitBtn::RemoveChangeLink(TFxChangeLink* link) {
    FChangeLinks.Remove(link);
}

void TFxCustomBitBtn::NotifyLinksSelChange() {
    FChangeLinks.Fire(this, &TFxChangeLink::FireChange);
}

void TFxCustomBitBtn::NotifyLinksDown() {
    FChangeLinks.Fire(this, &TFxChangeLink::FireStateDown);
}

void TFxCustomBitBtn::NotifyLinksLoaded() {
    FChangeLinks.Fire(this, &TFxChangeLink::FireLoaded);
}

// Shadow and black are adjusted by -50 in two steps, black from the new shadow. Light and
// highlight are adjusted by +50 the same way. Each setter may request its own repaint.
void TFxCustomBitBtn::DeriveShadeColors(TColor color) {
    FShadeColors->SetBtnShadow(AdjustColor(color, -50, true));
    FShadeColors->SetBtnBlack(AdjustColor(FShadeColors->BtnShadow(), -50, true));
    FShadeColors->SetBtn3DLight(AdjustColor(color, 50, true));
    FShadeColors->SetBtnHighlight(AdjustColor(FShadeColors->Btn3DLight(), 50, true));
}

// ---- Life

void TFxCustomBitBtn::AfterLoad() {
    TOwnerDrawButton::AfterLoad();
    // The constructor turns TabStop on, but after loading it stays on only when boFocusable is
    // set.
    if (!FOptions.Contains(boFocusable))
        SetTabStop(false);
    // The stored region bytes are read during loading, so the shape is applied once loading ends.
    // Links are told last.
    ApplyWindowRegion();
    NotifyLinksLoaded();
}

void TFxCustomBitBtn::Rename(const std::string& newName) {
    TOwnerDrawButton::Rename(newName);
    if (FOnNameChange)
        FOnNameChange(this);
}

// Copies only appearance: colour, offsets, layout, margin, glyph count, options, shade colours,
// spacing, tab stop and text options. It does not copy glyph, caption, kind, group or down state.
// Options are assigned directly, so SetOptions' tab-stop and bold rules do not run.
void TFxCustomBitBtn::CopyInto(TPersistent* dest) const {
    auto* d = dynamic_cast<TFxCustomBitBtn*>(dest);
    if (!d) {
        TOwnerDrawButton::CopyInto(dest);
        return;
    }
    d->SetColor(Color());
    d->FOffsets->AssignFrom(FOffsets.get());
    d->FLayout = FLayout;
    d->FMargin = FMargin;
    d->FNumGlyphs = FNumGlyphs;
    d->FOptions = FOptions;
    d->FShadeColors->AssignFrom(FShadeColors.get());
    d->FSpacing = FSpacing;
    d->SetTabStop(TabStop());
    d->SetTextOptions(FTextOptions.get());
    d->Invalidate();
}

void TFxCustomBitBtn::AfterWindowCreated() {
    TOwnerDrawButton::AfterWindowCreated();
    // Until the first CM_FOCUSCHANGED, the button answers Enter according to its Default flag.
    FActiveDefault = FDefault;
    // A window region belongs to the window handle, so a new window needs the shape applied again.
    ApplyWindowRegion();
}

void TFxCustomBitBtn::BeforeWindowDestroyed() {
    // Removes the shape and drops the cached regions while the handle still exists.
    ClearWindowRegion();
    TOwnerDrawButton::BeforeWindowDestroyed();
}

// ---- Region data

void TFxCustomBitBtn::DefineStreamedData(TFiler& filer) {
    TOwnerDrawButton::DefineStreamedData(filer);
    // The two binary entries exist only when StoresRegionData allows it. Each gets the current
    // bytes for writing and a reader that fills the matching buffer.
    if (!StoresRegionData())
        return;
    filer.DefineBinary(
        "RegionData", WriteRegionData(), [this](std::string_view v) { ReadRegionData(v); }, true);
    filer.DefineBinary(
        "DownRegionData", WriteDownRegionData(),
        [this](std::string_view v) { ReadDownRegionData(v); }, true);
}

void TFxCustomBitBtn::ReadRegionData(std::string_view stored) {
    FRegionData = ReadStoredRegionData(stored);
}

void TFxCustomBitBtn::ReadDownRegionData(std::string_view stored) {
    FDownRegionData = ReadStoredRegionData(stored);
}

std::string TFxCustomBitBtn::WriteRegionData() const {
    return StoredRegionData(FRegionData);
}

std::string TFxCustomBitBtn::WriteDownRegionData() const {
    return StoredRegionData(FDownRegionData);
}

void TFxCustomBitBtn::KeepRegionData(const std::optional<TRegion>& region, bool down) {
    // Replaces the up or down buffer. With no region, the buffer stays empty, which
    // CreateStateRegion reads as "no shape".
    std::vector<uint8_t>& buffer = down ? FDownRegionData : FRegionData;
    buffer.clear();
    if (region)
        buffer = region->Data();
}

// The first argument is ignored. An empty buffer, or bytes TRegion::FromData cannot parse, gives
// nullopt, and callers then treat the whole window as the button.
std::optional<TRegion> TFxCustomBitBtn::CreateStateRegion(bool /*make*/, bool down) {
    const std::vector<uint8_t>& buffer = down ? FDownRegionData : FRegionData;
    if (buffer.empty())
        return std::nullopt;
    bool ok = false;
    TRegion r = TRegion::FromData(buffer, &ok);
    if (!ok)
        return std::nullopt;
    return r;
}

void TFxCustomBitBtn::FreeRegionData() {
    FRegionData.clear();
    FDownRegionData.clear();
}

void TFxCustomBitBtn::RefreshRegion() {
    // The shape is refreshed on a state change only when region changes are tracked.
    if (TracksRegionChange())
        ApplyWindowRegion();
}

void TFxCustomBitBtn::ClearWindowRegion() {
    // The region is not reset on a window that is being destroyed. The cached regions are dropped
    // in both cases.
    if (HandleAllocated() && !ComponentState().Contains(csDestroying))
        SetWindowRgn(nullptr, false);
    FWindowRegion.reset();
    FLastRegion.reset();
}

// Walks up the parents, shifting the region into each parent's coordinates. For example, a region
// at (0,0) in a button at (10,5) inside a panel at (20,30) invalidates (10,5) in the panel, then
// (30,35) in the form, and stops there.
void TFxCustomBitBtn::ParentInvalidateRegion(const TRegion& region) {
    // On each parent in turn up to the form, moved by each control's position.
    TRegion r = region;
    TControl* c = this;
    while (c && c->Parent()) {
        r.Offset(c->Left(), c->Top());
        TRect box = r.BoundingBox();
        c->Parent()->InvalidateRect(&box);
        if (dynamic_cast<TCustomForm*>(c->Parent()))
            break;
        c = c->Parent();
    }
}

// Does nothing without a window or when window regions are not in use. The current region is
// cleared before the state region for FDown is built.
void TFxCustomBitBtn::ApplyWindowRegion() {
    if (!HandleAllocated() || !UsesWindowRegion())
        return;
    SetWindowRgn(nullptr, false);
    FWindowRegion = CreateStateRegion(true, FDown);
    // When tracking changes, XOR of the old and new shapes gives exactly the pixels that switched
    // between button and background. Only those are repainted on the parents.
    if (FLastRegion && FWindowRegion && TracksRegionChange()) {
        TRegion changed;
        changed.Combine(*FLastRegion, *FWindowRegion, RGN_XOR);
        if (!changed.IsEmpty())
            ParentInvalidateRegion(changed);
    }
    // FLastRegion is kept only while tracking, and IsCursorOver also tests against it.
    if (TracksRegionChange())
        FLastRegion = FWindowRegion;
    // Assigns the new shape; with no region this removes any shape.
    SetWindowRgn(FWindowRegion ? &*FWindowRegion : nullptr, false);
    if (TracksRegionChange() && Parent())
        InvalidateChildrenOver(Parent(), this);
}

// Repaints on the parent the part of the client rectangle outside the current state's shape,
// shifted into parent coordinates. With no shape, the whole client rectangle counts as outside.
// The erase argument is ignored.
void TFxCustomBitBtn::InvalidateOutsideRegion(bool /*erase*/) {
    if (!Parent())
        return;
    TRegion outside = TRegion::FromRect(ClientRect());
    if (auto r = CreateStateRegion(false, FDown))
        outside.Combine(*r, RGN_DIFF);
    outside.Offset(Left(), Top());
    for (const TRect& r : outside.Rects())
        Parent()->InvalidateRect(&r);
}

void TFxCustomBitBtn::HandleResize() {
    // Stored shape bytes are dropped on every resize. Re-applying with empty buffers leaves the
    // window with no shape, and both the button and its area on the parent are repainted.
    FreeRegionData();
    if (HandleAllocated()) {
        SetWindowRgn(nullptr, true);
        FWindowRegion.reset();
        ApplyWindowRegion();
        Invalidate();
        InvalidateParentArea(this, true);
    }
    TOwnerDrawButton::HandleResize();
}

// ---- Painting

void TFxCustomBitBtn::DrawFace(TFxBitmap* /*bitmap*/, bool /*forRegion*/, bool /*down*/,
                               TFxShadeStyle /*style*/) {}

void TFxCustomBitBtn::RedrawButton() {
    Invalidate();
}

// Width of one frame of the strip, e.g. a 64-pixel-wide glyph with NumGlyphs 4 gives 16.
int TFxCustomBitBtn::GlyphWidth() const {
    if (FNumGlyphs == 0)
        return FGlyph->Width();
    return FGlyph->Width() / FNumGlyphs;
}

// The text size is measured within the client area minus 2 pixels per side, adjusted further by
// the margin. An automatic margin (-1) counts as 4 when positioning.
void TFxCustomBitBtn::CalcContentLayout(TCanvas* canvas) {
    TRect area = ClientRect();
    area = TRect(area.Left + 2, area.Top + 2, area.Right - 2, area.Bottom - 2);
    int m = FMargin == -1 ? -1 : FMargin;
    area = TRect(area.Left + m, area.Top + m, area.Right - m, area.Bottom - m);
    int margin = FMargin == -1 ? 4 : FMargin;
    TPoint glyphSize = FGlyph->Empty() ? TPoint(0, 0) : TPoint(GlyphWidth(), FGlyph->Height());
    TPoint textSize;
    std::string caption = Caption();
    if (!caption.empty()) {
        FTextOptions->SetCanvas(canvas);
        FTextOptions->SetFont(Font());
        FTextOptions->SetText(caption);
        TRect r = area;
        FTextOptions->CalcRect(false, r);
        textSize = TPoint(r.Width(), r.Height());
    }
    // Spacing applies only when both caption and glyph are present.
    int s = (!caption.empty() && !FGlyph->Empty()) ? FSpacing : 0;
    TPoint center(Width() / 2, Height() / 2);
    // Centered content keeps the button's middle. For left alignment with text 40, glyph 16,
    // spacing 4 and margin 4, center.X = 60/2 + 4 = 34. For right alignment on a 75-wide button,
    // it is 75 − 4 − 30 = 41.
    switch (FTextOptions->Alignment()) {
    case taLeftJustify:
        center.X = (textSize.X + glyphSize.X + s) / 2 + margin;
        break;
    case taRightJustify:
        center.X = Width() - margin - (textSize.X + glyphSize.X + s) / 2;
        break;
    case taCenter:
        break;
    }
    // CalcGlyphTextLayout places both rectangles around the center according to Layout. The user
    // offsets are then added to them.
    CalcGlyphTextLayout(center, FTextRect, FGlyphRect, s, FLayout, glyphSize, textSize);
    int tx = FOffsets->TextX(), ty = FOffsets->TextY();
    int gx = FOffsets->GlyphX(), gy = FOffsets->GlyphY();
    // While down, the TextDown offsets move the glyph as well as the text.
    if (FDown) {
        tx += FOffsets->TextDownX();
        ty += FOffsets->TextDownY();
        gx += FOffsets->TextDownX();
        gy += FOffsets->TextDownY();
    }
    FTextRect =
        TRect(FTextRect.Left + tx, FTextRect.Top + ty, FTextRect.Right + tx, FTextRect.Bottom + ty);
    FGlyphRect = TRect(FGlyphRect.Left + gx, FGlyphRect.Top + gy, FGlyphRect.Right + gx,
                       FGlyphRect.Bottom + gy);
}

// Frame selection order: disabled with at least 2 frames uses 1, down with at least 3 uses 2, hot
// with 4 uses 3, and anything else uses 0. For example, a down button with NumGlyphs 2 still shows
// frame 0.
void TFxCustomBitBtn::DrawGlyph(TCanvas* canvas) {
    if (FGlyph->Empty())
        return;
    int frame = 0;
    bool enabled = IsEnabledForDrawing();
    if (!enabled && FNumGlyphs >= 2)
        frame = 1;
    else if (FDown && FNumGlyphs > 2)
        frame = 2;
    else if (FMouseInControl && FNumGlyphs > 3)
        frame = 3;
    int w = GlyphWidth(), h = FGlyph->Height();
    // The chosen frame is copied out of the strip into a bitmap the size of one glyph.
    TBitmap part(w, h);
    part.Canvas()->CopyRect(TRect(0, 0, w, h), FGlyph->Canvas(),
                            TRect(frame * w, 0, frame * w + w, h));
    part.Canvas()->ReleasePainter();
    FGlyph->Canvas()->ReleasePainter();
    TColor key = FGlyph->TransparentColor();
    TImageList list(nullptr, w, h);
    // A disabled button with only one frame gets a synthesized disabled image, masked on the
    // button face colour instead of the glyph's key.
    if (!enabled && FNumGlyphs == 1) {
        TBitmap disabled;
        part.SetTransparentColor(key);
        MakeDisabledBitmap(&part, &disabled);
        list.AddMasked(&disabled, ColorToRGB(clBtnFace));
    } else {
        list.AddMasked(&part, key);
    }
    // The glyph rectangle's top is passed before its left.
    DrawImageListGlyph(&list, 0, canvas, true, dsTransparent, FGlyphRect.Top, FGlyphRect.Left);
}

void TFxCustomBitBtn::DrawCaption(TCanvas* canvas) {
    std::string caption = Caption();
    if (caption.empty())
        return;
    // A clear brush lets the face show behind the text. The solid style is restored afterwards.
    canvas->Brush()->SetStyle(bsClear);
    FTextOptions->SetCanvas(canvas);
    FTextOptions->SetFont(Font());
    FTextOptions->SetText(caption);
    FTextOptions->SetDrawRect(FTextRect);
    FTextOptions->Draw();
    canvas->Brush()->SetStyle(bsSolid);
}

void TFxCustomBitBtn::DrawContent(TCanvas* canvas, const TRect& /*r*/) {
    CalcContentLayout(canvas);
    // The text rectangle is clipped to the client area, e.g. a Left of -3 becomes 0, before glyph
    // and caption are drawn.
    FTextRect =
        TRect(std::max(0, FTextRect.Left), std::max(0, FTextRect.Top),
              std::min(ClientWidth(), FTextRect.Right), std::min(ClientHeight(), FTextRect.Bottom));
    DrawGlyph(canvas);
    DrawCaption(canvas);
    // A button held down in a group that has the focus is the group's current item, which
    // its arrow keys move: it shows the group's focus.
    const bool groupFocus = FDown && Parent() && Parent()->Focused();
    // Without group focus, the rectangle appears only when boFocusRect and boFocusable are both
    // set and the button has the focus.
    if ((FOptions.Contains(boFocusRect) && FOptions.Contains(boFocusable) && Focused()) ||
        groupFocus) {
        // The focus rectangle encloses both text and glyph with 2 pixels to spare on each side.
        TRect u(std::min(FTextRect.Left, FGlyphRect.Left) - 2,
                std::min(FTextRect.Top, FGlyphRect.Top) - 2,
                std::max(FTextRect.Right, FGlyphRect.Right) + 2,
                std::max(FTextRect.Bottom, FGlyphRect.Bottom) + 2);
        // Brush, font and text colours are fixed, so the focus rectangle's look does not depend on
        // the button's own colours.
        canvas->Brush()->SetColor(clWhite);
        canvas->Font()->SetColor(clBlack);
        canvas->SetTextColor(clBlack);
        canvas->SetBkColor(clWhite);
        canvas->DrawFocusRect(u);
    }
}

// Everything is drawn into an off-screen bitmap, which is then copied onto the target in one step.
// The background fill happens only when the bitmap got an image. If it is still blank after
// DrawFace, nothing is painted at all.
void TFxCustomBitBtn::PaintBuffered(TCanvas* canvas) {
    TFxBitmap buffer;
    buffer.SetUpdating(true);
    buffer.AllocateImage(Width(), Height());
    if (!buffer.IsBlank()) {
        buffer.Canvas()->Brush()->SetColor(Color());
        buffer.Canvas()->FillRect(TRect(0, 0, Width(), Height()));
    }
    DrawFace(&buffer, false, FDown, FShadeStyle);
    if (buffer.IsBlank())
        return;
    DrawContent(buffer.Canvas(), ClientRect());
    buffer.Canvas()->ReleasePainter();
    canvas->Draw(0, 0, &buffer);
}

void TFxCustomBitBtn::PaintOnDC(TCanvas* canvas) {
    PaintBuffered(canvas);
}

// Paints synchronously, with a window only, so a press shows before the mouse is released.
void TFxCustomBitBtn::PaintNow() {
    if (HandleAllocated())
        Repaint();
}

// ---- Input

bool TFxCustomBitBtn::IsCursorOver(int x, int y, bool needPressing) {
    TPoint p(x, y);
    // The point (-1,-1) means "use the cursor's current position". The cancel-mode handler sends
    // exactly that through a synthesized button-up.
    if (x == -1 && y == -1)
        p = ScreenToClient(CursorPos());
    bool over;
    // With tracking, the point counts as over when it lies in the other state's shape or in the
    // last applied one, so a shape change under the cursor does not count as leaving. Without
    // tracking, the point must be in the client rectangle and in any window region, and this
    // button must be the topmost control there on the parent.
    if (TracksRegionChange()) {
        TRegion area;
        if (auto r = CreateStateRegion(true, !FDown))
            area = *r;
        if (FLastRegion)
            area.Combine(*FLastRegion, RGN_OR);
        over = area.Contains(p);
    } else {
        over = PtInRect(ClientRect(), p) && (!HasWindowRgn() || WindowRgn().Contains(p));
        if (over && Parent()) {
            TPoint pp(p.X + Left(), p.Y + Top());
            TControl* at = Parent()->ControlAtPos(pp, true, true);
            over = at == this;
        }
    }
    // With needPressing, a press must also be in progress.
    return over && (!needPressing || FPressing);
}

void TFxCustomBitBtn::StartPress() {
    // FWasDown records the state before the press, which FinishPress and the mouse-move tracking
    // use.
    FWasDown = FDown;
    // A grouped button with boToggleOnUp does not change until release. Otherwise it goes down at
    // once without releasing mates, and is painted immediately only if that changed anything.
    if (!(FOptions.Contains(boToggleOnUp) && FGroupIndex != 0)) {
        bool changed = !FDown;
        SetDownState(true, false, false);
        if (changed)
            PaintNow();
    }
}

void TFxCustomBitBtn::FinishPress(bool inside) {
    // An ungrouped button always pops back up on release.
    if (FGroupIndex == 0) {
        SetDownState(false, true, false);
        PaintNow();
        return;
    }
    // Mates are released first. For example, an up button in group 1 pressed and released inside:
    // StartPress has already put it down, this broadcast pops the mate that was down, then
    // SetDownState(true) finds nothing to change and only SelectionChanged fires.
    ReleaseGroupMates();
    // A release outside keeps the current state, unless toggling happens on release.
    if (!inside && !FOptions.Contains(boToggleOnUp))
        return;
    // An up button goes down. A down button goes up only with AllowAllUp; without it, a second
    // click leaves it down with no selection event.
    if (!FWasDown || FAllowAllUp) {
        SetDownState(!FWasDown, true, true);
        PaintNow();
        SelectionChanged();
    }
}

void TFxCustomBitBtn::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TOwnerDrawButton::HandleMouseDown(button, shift, x, y);
    // Only the left button starts a press. Capture makes the release arrive even when it happens
    // outside the button.
    if (button != mbLeft || FIgnoreInput)
        return;
    FPressing = true;
    SetMouseCapture(true);
    StartPress();
}

void TFxCustomBitBtn::HandleMouseMove(TShiftState shift, int x, int y) {
    TOwnerDrawButton::HandleMouseMove(shift, x, y);
    // Toggle-on-up buttons show no pressed look while dragging.
    if (!FPressing || FIgnoreInput || FOptions.Contains(boToggleOnUp))
        return;
    bool inside = IsCursorOver(x, y, false);
    // Dragging back inside pushes the button down. Leaving lifts it, unless it was already down
    // before the press.
    if ((inside && !FDown) || (!inside && FDown && !FWasDown)) {
        SetDownState(inside, true, false);
        PaintNow();
    }
}

void TFxCustomBitBtn::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TOwnerDrawButton::HandleMouseUp(button, shift, x, y);
    if (button != mbLeft || !FPressing)
        return;
    bool inside = IsCursorOver(x, y, false);
    FinishPress(inside);
    SetMouseCapture(false);
    // Toggle-on-up buttons click even when released outside. FPressing is cleared only after the
    // click.
    if (inside || FOptions.Contains(boToggleOnUp))
        Click();
    FPressing = false;
}

void TFxCustomBitBtn::HandleKeyDown(uint16_t& key, TShiftState shift) {
    TOwnerDrawButton::HandleKeyDown(key, shift);
    // Space runs a whole press, release and click at once, as if released inside.
    if (key == VK_SPACE && !FIgnoreInput) {
        StartPress();
        FinishPress(true);
        Click();
    }
}

void TFxCustomBitBtn::Click() {
    if (FIgnoreInput)
        return;
    TBitBtnKind kind = Kind();
    // A help kind lets the click through only when the button and every parent have a zero
    // HelpContext.
    if (kind == bkHelp) {
        for (TControl* c = this; c; c = c->Parent())
            if (GetOrdPropByName(c, "HelpContext") != 0)
                return; // no help file exists: showing the topic shows nothing
    } else if (kind == bkClose) {
        // A close kind closes the parent form and skips the base click. Without a form, it falls
        // through to the base click.
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    } else if (TCustomForm* form = GetParentForm(this)) {
        // Every other kind, custom included, hands its ModalResult to the parent form, even when
        // that is 0.
        form->SetModalResult(TModalResult(FModalResult));
    }
    TOwnerDrawButton::Click();
}

void TFxCustomBitBtn::HandleMessage(TMessage& message) {
    switch (message.Msg) {
    // Owner-draw painting goes through the buffered path. The message is marked handled even
    // without a canvas.
    case CN_DRAWITEM: {
        auto* dis = reinterpret_cast<TDrawItemStruct*>(message.LParam);
        if (dis && dis->Canvas)
            PaintOnDC(dis->Canvas);
        message.Result = 1;
        return;
    }
    // Reports the button's current size as the item size.
    case CN_MEASUREITEM: {
        auto* mis = reinterpret_cast<TMeasureItemStruct*>(message.LParam);
        if (mis) {
            mis->ItemWidth = UINT(Width());
            mis->ItemHeight = UINT(Height());
        }
        message.Result = 1;
        return;
    }
    // Background erase is skipped; the buffered paint fills the whole button.
    case WM_ERASEBKGND:
        message.Result = 1;
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Only a press of the real left button, and without the framework's focusing.
        if (!(message.WParam & MK_LBUTTON))
            return;
        // Other controls under the parent abort any press in progress. This button ignores its own
        // broadcast in the cancel-mode case below.
        TMessage cancel{CM_CANCELMODE, 0, LPARAM(this), 0, nullptr};
        if (Parent())
            Parent()->Broadcast(cancel);
        if (FOptions.Contains(boFocusable) && CanFocus() && !Focused())
            SetFocus();
        TPoint pt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
        // Returns without passing the message to the base handler, so the base's own press and
        // focus handling do not run. Double clicks count as ordinary presses.
        HandleMouseDown(mbLeft, ShiftStateFromMouseFlags(message.WParam), pt.X, pt.Y);
        return;
    }
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        // This button's own cancel broadcast goes to the base handler.
        if (message.Msg == CM_CANCELMODE && message.LParam == LPARAM(this))
            break;
        // A press in progress ends through a button-up at (-1,-1), which IsCursorOver turns into
        // the current cursor position.
        if (FPressing)
            Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
        return;
    case WM_MOUSEACTIVATE:
        // A non-focusable button outside design mode refuses activation and eats the click. It
        // brings its form forward, then posts the press back to itself so the click is still
        // handled.
        if (!FOptions.Contains(boFocusable) && !ComponentState().Contains(csDesigning)) {
            message.Result = MA_NOACTIVATEANDEAT;
            if (TCustomForm* form = GetParentForm(this))
                form->BringToFront();
            TPoint p = ScreenToClient(CursorPos());
            UINT mouse = HIWORD(uintptr_t(message.LParam));
            if (p.X >= 0 && p.Y >= 0 && (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN))
                PostMessage(Handle(), mouse, mouse == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON,
                            MAKELPARAM(p.X, p.Y));
            return;
        }
        break;
    case CM_FXBUTTONPRESSED: {
        // Speed buttons use the same message: only fx buttons are group mates here.
        auto* sender = dynamic_cast<TFxCustomBitBtn*>(reinterpret_cast<TControl*>(message.LParam));
        // Acts only when the sender is another fx button in the same group, the sender is down and
        // this one is down too. It releases without broadcasting further, so mates do not echo the
        // message back.
        if (sender && sender != this && int(message.WParam) == FGroupIndex && sender->Down() &&
            FDown) {
            SetDownState(false, true, false);
            SelectionChanged();
        }
        return;
    }
    case CM_DIALOGKEY: {
        int key = int(message.WParam);
        TShiftState shift = KeyboardShiftState();
        // Any of Shift, Ctrl or Alt stops the key, e.g. Ctrl+Enter is left to others.
        bool noShift =
            !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
        if (noShift && CanFocus() &&
            ((key == VK_RETURN && FActiveDefault) || (key == VK_ESCAPE && FCancel))) {
            Click();
            message.Result = 1;
            return;
        }
        break;
    }
    case CM_DIALOGCHAR:
        // A matching accelerator toggles Down (forced up outside a group) and clicks. The message
        // is not passed to the base handler either way.
        if (IsAccel(char32_t(message.WParam), Caption()) && Enabled() && Visible()) {
            SetDown(!FDown);
            Click();
            Invalidate();
            message.Result = 1;
        }
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focused look goes with the focus wherever it goes, the menu bar too, where the
        // form's active control stays this button.
        Invalidate();
        break;
    case CM_FOCUSCHANGED: {
        // When focus moves to any fx button, only that button answers Enter, even if it is not
        // Default. For any other focused control, each button falls back to its Default flag. For
        // example, with A default and B focused, A gives up Enter and B takes it.
        auto* focused = reinterpret_cast<TWinControl*>(message.LParam);
        bool was = FActiveDefault;
        if (dynamic_cast<TFxCustomBitBtn*>(focused))
            FActiveDefault = focused == this;
        else
            FActiveDefault = FDefault;
        if (was != FActiveDefault)
            Invalidate();
        break;
    }
    case CM_MOUSEENTER:
        // The hot flag selects glyph frame 3. The handler fires the enter or leave event itself
        // and skips the base.
        FMouseInControl = true;
        Invalidate();
        if (OnMouseEnter())
            OnMouseEnter()(this);
        return;
    case CM_MOUSELEAVE:
        FMouseInControl = false;
        Invalidate();
        if (OnMouseLeave())
            OnMouseLeave()(this);
        return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        // These also reach the base handler after repainting.
        Invalidate();
        break;
    default:
        break;
    }
    // Every message that breaks out of the switch, and every unlisted message, reaches the base
    // button.
    TOwnerDrawButton::HandleMessage(message);
}
