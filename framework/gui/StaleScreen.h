#pragma once
// Whether a window shows what a fresh paint of it would show: the pixels the screen holds
// of the window (its backing store as last painted, not a new picture) against the window
// painted again whole, as after the window manager sized it: each form of it (docked ones
// too) hears its size again, then every control is told to paint afresh. A window that kept
// old numbers after a command (a grid, a chart or a picture drawn on a resize not made
// again) shows the difference.
//
// Not a difference: the text caret of the control with the focus, which blinks by itself,
// a focus mark (a dotted frame) that the screen shows where a fresh paint shows none or
// shows it elsewhere, and a pixel whose colours differ by four levels or less (a soft edge
// of a toolkit control that repainted a part of itself alone).

#include "framework/gui/Controls.h"
#include "framework/gui/Forms.h"

#include <string>

class TBitmap;

namespace TestKit {

struct TStaleScreen {
    // The window's client area as the screen shows it and as painted afresh (empty when the
    // window is not on screen).
    int Width = 0, Height = 0;
    // The pixels that differ (those of a caret or a moved focus mark left out), their
    // bounding rectangle in the window's client coordinates, and the innermost control
    // that holds the first of them ("Form.Panel.Grid").
    int Pixels = 0;
    TRect Where;
    std::string Control;
    bool Stale() const { return Pixels > 0; }
    // "12 pixels of Form.Grid (40,18)-(120,36) differ from a fresh paint", "" when none.
    std::string Text() const;
};

// Handles pending messages, then compares what the screen shows of form's window with a
// full repaint of it. The repaint stays on screen: a stale window is fresh afterwards. With
// screen and fresh, the two pictures are kept (for a PNG a person looks at).
TStaleScreen CheckFreshScreen(TWinControl* form, TBitmap* screen = nullptr,
                              TBitmap* fresh = nullptr);
// CheckFreshScreen(form).Text(): "" when the window shows what a fresh paint shows.
std::string StaleScreenText(TWinControl* form);

} // namespace TestKit
