#pragma once
// A seeded random walk through a running program, as a careless user would go: clicks,
// double and right clicks on whatever visible, enabled control the topmost window shows,
// the menu key, keys alone and with Ctrl or Alt, numbers typed into boxes and cells, drags,
// waits, window resizes and closes (by the close box, also with a menu or list open, a
// scroll bar's own menu among them, a cell editor or a held drag open), the menu bar (by
// F10 and by clicks on it), the pop-up menus and drop-down lists that appear, the modal
// windows that open (walked in their turn, then closed) and every dialog of the dialog
// service answered at random. File dialogs are given names in the walk's own folder only;
// half the time an open dialog is given a file the walk saw saved as the dialog's kind.
// The walk prints its seed and every step; the same seed takes the same steps (the clock
// is the test kit's manual one), so a failing walk replays exactly from its seed and step
// count.
//
// What the steps show is sorted. An exception that reaches the application's handler is
// either a refusal the program means to show (a number out of range, a file that cannot be
// read) or a finding (an index out of bounds, a standard library error, a text no program
// writes). Also findings: an error with no text of its own, a window left on screen that
// nothing can close, a modal loop still running after its window is gone, a drag that
// outlives its button (some drags open a menu midway), and a refusal of a file the program
// wrote itself, read back as the kind it was written (the walk keeps which files its save
// dialogs had written, and as what): data the user saved and cannot open again. The walk
// prints a finding with its step and ends there.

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
    // patterns are Format patterns: %s stands for any text (none too), %d for a whole
    // number, %g, %f, %.2f ... for a finite number; a "%" that begins no directive ("100%
    // and", "% must") is itself. "%[file]", the walk's own, stands for the name of the file
    // the refusal is about (never empty: a program names the file it could not read). The
    // framework's own refusals are known from the start: its conversion texts
    // (EConvertError) and its texts for a file that cannot be opened, created, read or
    // written, each naming the file (EInOutError, EFOpenError, EFCreateError, and
    // EInvalidGraphic for a picture file).
    template <class E> void AddRefusal(std::vector<std::string> patterns) {
        FRefusals.push_back({&typeid(E), std::move(patterns)});
    }
    // The Format pattern with its n-th "%s" (from 1) made "%[file]": a program's text that
    // names a file, as a refusal pattern.
    static std::string NamingFile(const std::string& pattern, int n = 1);
    // Whether the exception is one of the refusals; whether a text of the class is.
    bool IsRefusal(const std::exception& e) const;
    bool IsRefusal(const std::type_info& type, const std::string& text) const;
    // True when text reads as the Format pattern gives it.
    static bool MatchesPattern(const std::string& text, const std::string& pattern);
    // A check of the refusal list itself. It must take each of its patterns with the
    // directives filled as a program fills them, and refuse, for every class in it, texts
    // no program shows: a text of no refusal (a range error without its range, a write to a
    // file never opened, an empty text), and each pattern's text with one directive filled
    // as no program fills it (an empty file name, a number that is none or is not finite).
    // Answers what it gets wrong, a line each ("" none).
    std::vector<std::string> UnsoundRefusals() const;
    // After each step, the window on top compared with a fresh paint of it (StaleScreen.h):
    // a window that shows what a fresh paint does not is a finding. Off by default.
    void SetScreenCheck(bool on) { FScreenCheck = on; }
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
    // What tells one state of a file from another: a write puts a new file in its place (a
    // new inode) or changes its time or size.
    struct TFileStamp {
        bool Exists = false;
        uint64_t Device = 0, Inode = 0, Size = 0;
        int64_t Modified = 0; // ns
        bool operator==(const TFileStamp&) const = default;
    };
    static TFileStamp StampOf(const std::string& path);
    // A file as the walk keeps it: the absolute path, "" for no name.
    std::string FileKey(const std::string& name) const;
    // A file named in a save dialog, written or not by the end of the step.
    struct TSaving {
        std::string File, Kind;
        TFileStamp Before;
    };
    // A file the program wrote after a save dialog named it: its kind (the dialog's filter)
    // and its state then.
    struct TSaved {
        std::string Kind;
        TFileStamp Stamp;
    };
    // Called when a file dialog was answered (kind: its filter).
    void FileNamed(const std::string& file, const std::string& kind, bool save);
    // The files the walk saw saved as the kind, unchanged since.
    std::vector<std::string> SavedAs(const std::string& kind) const;
    // Settles the saves named so far: a file written since is kept as the kind it was saved.
    void SettleSaves();
    // The kind of the file a refusal names, when the step read it after an open dialog named
    // it, and the walk had seen it written as that kind, unchanged since ("" otherwise).
    std::string OwnFileRefused(const std::string& file) const;
    // Whether the text of the class is a refusal; file: what its "%[file]" took.
    bool MatchesRefusal(const std::type_info& type, const std::string& text,
                        std::string* file) const;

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
    // The top window against a fresh paint of it (in StaleScreen.cpp).
    void CheckScreen();
    std::string Prefix() const;

    uint64_t FState;
    std::string FFolder;
    std::ostream& FLog;
    std::vector<TAction> FActions;
    std::function<void()> FRestart;
    std::vector<TCustomForm*> FModal; // the modal forms being walked, innermost last
    std::vector<std::pair<TCustomForm*, std::unique_ptr<TGoneFlag>>> FProgramWindows;
    std::vector<TRefusal> FRefusals;
    std::vector<TSaving> FSaving;
    std::map<std::string, TSaved> FSaved;
    // The file the last open dialog named, its kind and step.
    std::string FOpened, FOpenedKind;
    int FOpenedStep = -1;
    std::vector<std::string> FFindings;
    std::map<std::string, int> FCounts;
    int FCloseWays[4] = {}; // the closes by CloseWithOpen, by way
    int FStep = 0;
    int FLimit = 0;
    bool FScreenCheck = false;
};

} // namespace TestKit
