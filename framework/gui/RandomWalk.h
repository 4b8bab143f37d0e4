#pragma once
// A seeded random walk through a running program, as a careless user would go: clicks,
// double and right clicks on whatever visible, enabled control the topmost window shows,
// the menu key, keys alone and with Ctrl or Alt, numbers typed into boxes and cells, drags,
// waits, window resizes and closes (by the close box, also with a menu or list open, a
// scroll bar's own menu among them, a cell editor or a held drag open), the menu bar (by
// F10 and by clicks on it), the pop-up menus and drop-down lists that appear, the modal
// windows that open (walked in their turn, then closed) and every dialog of the dialog
// service answered at random. File dialogs are given names in the walk's own folder only.
// The walk prints its seed and every step; the same seed takes the same steps (the clock
// is the test kit's manual one), so a failing walk replays exactly from its seed and step
// count.
//
// What the steps show is sorted. An exception that reaches the application's handler is
// either a refusal the program means to show (a number out of range, a file that cannot be
// read) or a finding (an index out of bounds, a standard library error, a text no program
// writes). Also findings: an error with no text of its own, a window left on screen that
// nothing can close, a modal loop still running after its window is gone, a drag that
// outlives its button (some drags open a menu midway). The walk prints
// a finding with its step and ends there.

#include "framework/gui/Controls.h"
#include "framework/gui/Forms.h"
#include "framework/gui/TestKit.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace TestKit {

class TRandomWalk {
public:
    // A program's own step (a view switch, a drag between two of its lists): answers what
    // it did, "" when it could do nothing now.
    using TActionFn = std::function<std::string(TRandomWalk&)>;

    // The walk answers file dialogs inside folder and writes its steps to log.
    TRandomWalk(uint64_t seed, std::string folder, std::ostream& log);
    ~TRandomWalk();
    TRandomWalk(const TRandomWalk&) = delete;
    TRandomWalk& operator=(const TRandomWalk&) = delete;

    void AddAction(const std::string& name, int weight, TActionFn action);
    // Called between steps once the program has ended (its main window closed): starts it
    // again so that the walk goes on.
    void SetRestart(std::function<void()> restart) { FRestart = std::move(restart); }

    // Takes up to steps steps (steps nested in modal windows included), stopping early
    // when stop answers true between two steps at the outer level; answers the steps
    // taken. The scripted dialogs and modal handler of the walk are in force meanwhile.
    int Run(int steps, const std::function<bool()>& stop = {});

    // ---- What the steps show
    // An exception of exactly the class E whose text matches one of the patterns is a
    // refusal the program means to show; any other text of the class is a finding. The
    // patterns are Format patterns: %s stands for any text, %d for a whole number, %g, %f,
    // %.2f ... for a number; a "%" that begins no directive ("100% and", "% must") is
    // itself. The framework's own refusals are known from the start: its conversion texts
    // (EConvertError) and its texts for a file that cannot be opened, created, read or
    // written, each naming the file (EInOutError, EFOpenError, EFCreateError, and
    // EInvalidGraphic for a picture file).
    template <class E> void AddRefusal(std::vector<std::string> patterns) {
        FRefusals.push_back({&typeid(E), std::move(patterns)});
    }
    // Whether the exception is one of the refusals.
    bool IsRefusal(const std::exception& e) const;
    // True when text reads as the Format pattern gives it.
    static bool MatchesPattern(const std::string& text, const std::string& pattern);
    // The findings, each with its step ("" lines none): the walk ends at the first.
    const std::vector<std::string>& Findings() const { return FFindings; }

    // ---- What the steps were
    // How many times each kind of step ran, and each kind of outcome (a pop-up menu shown,
    // a menu item whose action ran, a window closed by its close box, whatever step closed
    // it), in a fixed order, the program's own actions last.
    std::vector<std::pair<std::string, int>> Counts() const;
    // The counts as a table, one kind a line.
    void PrintCounts(std::ostream& out) const;

    // ---- For the program's actions
    uint64_t Next();
    // 0 .. n-1 (0 when n <= 0).
    int Below(int n);
    bool Chance(int percent) { return Below(100) < percent; }
    // The window the walk acts on: the modal form being walked, else the active form,
    // else the last visible top-level form.
    TCustomForm* TopForm() const;
    // Visible, enabled controls of the form (its own client area included), in z order.
    std::vector<TControl*> Targets(TCustomForm* form) const;
    // "Form.Panel.Edit": the control's parents' names (class names where unnamed).
    static std::string NameOf(const TControl* control);
    int StepsTaken() const { return FStep; }
    const std::string& Folder() const { return FFolder; }
    void Log(const std::string& line);

private:
    class TWalkDialogs;
    friend class TWalkDialogs;
    struct TAction {
        std::string Name;
        int Weight;
        TActionFn Fn;
    };
    struct TRefusal {
        const std::type_info* Class;
        std::vector<std::string> Patterns;
    };

    // One step on the topmost window; false when the walk has no step left.
    bool Step();
    std::string Act();
    std::string ActOnPopup();
    std::string Click(TControl* target, int kind);
    std::string ContextMenu(const std::vector<TControl*>& targets, bool byKey);
    std::string Key();
    // A number typed into a box or cell; with thenClose, the window is closed by its close
    // box with the text still in its editor ("" when the form has no box).
    std::string TypeNumber(const std::vector<TControl*>& targets, bool thenClose = false);
    std::string MenuBar(TCustomForm* form);
    // How a drag ends: dropped, Esc with the button still held, the window closed by its
    // close box with the button held, or a menu opened by a key with the button held (the
    // release goes to the menu, Esc closes it); the button is released after either. A drag
    // still in progress after the release, or after the menu a control still holding the
    // mouse, is a finding: the next click would finish the drag.
    enum class TDragEnd { Drop, Escape, Close, Menu };
    std::string DragIn(TCustomForm* form, TDragEnd ending);
    // The held button released at a screen point: to the form when it is still on screen,
    // else to the window now under the mouse.
    void ReleaseAt(TCustomForm* form, TPoint screen);
    // Opens a menu or list the form has (a control's pop-up menu, a drop-down list, a menu
    // of the bar, a scroll bar's own menu) and closes the form by its close box while it is
    // open; a menu with a nested loop of its own is met, and the form closed, inside it.
    // Answers "" when no menu or list came.
    std::string CloseWithPopup(TCustomForm* form, const std::string& prefix);
    // The same by the menu of the form's scroll bar number index (see CloseWithPopup).
    std::string CloseInScrollBarMenu(TCustomForm* form, int index, const std::string& prefix);
    // Closes a form other than the main one by its close box, with nothing open, a menu or
    // list open, a number half typed into a box or cell, or a drag held.
    enum class TCloseWay { Nothing, Popup, Typing, Dragging };
    std::string CloseWithOpen(TCustomForm* form);
    // The main window, or a window on screen when the walk began: closing one ends the
    // program or what the walk was started on, so the walk does it seldom.
    bool IsProgramWindow(TCustomForm* form) const;
    // Closes the form by its close box (counted as a close).
    std::string CloseWindow(TCustomForm* form);
    void WalkModal(TCustomForm* form);
    void Count(const std::string& kind) { ++FCounts[kind]; }
    // A finding: printed with the step, and the walk ends.
    void Finding(const std::string& what);
    void ExceptionShown(const std::exception& e);
    // Windows on screen that nothing can close, looked for between outer steps.
    void CheckWindows();
    std::string Prefix() const;

    uint64_t FState;
    std::string FFolder;
    std::ostream& FLog;
    std::vector<TAction> FActions;
    std::function<void()> FRestart;
    std::vector<TCustomForm*> FModal; // the modal forms being walked, innermost last
    std::vector<std::pair<TCustomForm*, std::unique_ptr<TGoneFlag>>> FProgramWindows;
    std::vector<TRefusal> FRefusals;
    std::vector<std::string> FFindings;
    std::map<std::string, int> FCounts;
    int FCloseWays[4] = {}; // the closes by CloseWithOpen, by way
    int FStep = 0;
    int FLimit = 0;
};

} // namespace TestKit
