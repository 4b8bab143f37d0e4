#!/usr/bin/env bash
# Breaks, one at a time, what the tests are there to guard, and shows which check notices:
#   scripts/mutants.sh [NAME...]     every mutation (or the named ones), then a table
#   scripts/mutants.sh --list        the mutations, their files and their checks
# A copy of the committed tree (HEAD; uncommitted changes are left out) is kept in
# build-mutants/tree and built there in the sanitizer build, so a second run builds only
# what changed since. For each mutation the script makes its one edit (a Perl substitution
# that must match exactly once: a mutation whose code has changed stops the script rather
# than run as a no-op), builds only the targets its checks need, runs its checks in order
# with ctest as the test command runs them, and puts the file back. The table gives, per
# mutation, the first check that failed with its failing test and the walk's step or the
# failure's kind, or SURVIVED. Ends with status 1 when a mutation expected to be caught
# survived or did not build. Not part of the test command (about 20 minutes for every mutation).
# Before any mutation the checks run on the unmutated copy: when one of them fails there,
# no mutant could be told caught, and the script stops. A mutant that does not build is
# "not built" in the table (not caught), and the script ends with status 1.
# MUTANTS_JOBS sets how many compilers and tests run at once (default: the machine's
# processors for the builds, 8 for ctest).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# ---------------------------------------------------------------------------
# The mutations. Each: name; when it is expected to be caught ("now", or "later" for
# checks still to come); file; Perl pattern; replacement ($1..$9 are the pattern's groups,
# \n a new line); checks, tried in order until one fails. A check is TARGET:REGEX, the
# ctest names of the sanitizer build that REGEX matches once TARGET is built (the random
# walk's ctest seeds are random_walk_<program>_<seed>). A mutation with no file is a
# placeholder, listed as "not defined".
names=() whens=() files=() patterns=() replacements=() checks=()
mutation() {
    names+=("$1") whens+=("$2") files+=("$3") patterns+=("$4") replacements+=("$5")
    checks+=("$6")
}

# 1. A window control freed under a live parent leaves the parent's tab list by address
#    (it is no window control to dynamic_cast inside its own destructor).
mutation tab-list-by-class now framework/gui/WinControl.cpp \
    'std::erase_if\(FTabList,\s*\[control\]\(TWinControl\* w\) \{ return static_cast<TControl\*>\(w\) == control; \}\);' \
    'if (auto* w = dynamic_cast<TWinControl*>(control))\n        std::erase(FTabList, w);' \
    'app_tests:^FreedWindowsTest\.Tab random_walk:^random_walk_Orvanti_'

# 2. The periods chart refills the series the chart editor left in its place; the mutant
#    refills only the window's own series, gone once the editor changed or deleted it.
mutation periods-refill-own-series-only now app/SsnGr.cpp \
    'TChartSeries\* series = PeriodsSeries\(\);' \
    'TChartSeries* series = Series1;' \
    'app_tests:^FreedWindowsTest\.ThePeriodsChart app_tests:^KeyboardJourneyTest\. random_walk:^random_walk_Orvanti_'

# 3. A button freed while in its button group takes its item with it, found by address;
#    the mutant looks it up by class, which a button in its destructor no longer has.
mutation button-group-lookup-by-class now controls/fxButtonGroup.cpp \
    'FItems->FindByButton\(control\)' \
    'FItems->FindByButton(button)' \
    'controls_tests:^FxButtonGroupTest\. random_walk:^random_walk_Orvanti_'

# 4. The test kit's clicks, double clicks and drags keep to the window they began on; the
#    mutants send the rest of the gesture to the control again, freed by the first press,
#    or the rest of a double click to the window under the mouse once the first is gone.
mutation testkit-double-click-to-freed now framework/gui/TestKit.cpp \
    'SendMouseAt\(top, QEvent::MouseButtonDblClick, global, Qt::LeftButton, \{\}\);\n(\s*)SendMouseAt\(top, QEvent::MouseButtonRelease, global, Qt::LeftButton, \{\}\);' \
    'SendMouse(control, QEvent::MouseButtonDblClick, at, Qt::LeftButton, {});\n$1SendMouse(control, QEvent::MouseButtonRelease, at, Qt::LeftButton, {});' \
    'gui_tests:^TestKitTest\. random_walk:^random_walk_'
mutation testkit-double-click-to-window-under now framework/gui/TestKit.cpp \
    'SendMouseAt\(top, QEvent::MouseButtonDblClick, global, Qt::LeftButton, \{\}\);\n(\s*)SendMouseAt\(top, QEvent::MouseButtonRelease, global, Qt::LeftButton, \{\}\);' \
    'const QPointer<QWidget> now = QApplication::topLevelAt(global);\n$1SendMouseAt(now, QEvent::MouseButtonDblClick, global, Qt::LeftButton, {});\n$1SendMouseAt(now, QEvent::MouseButtonRelease, global, Qt::LeftButton, {});' \
    'gui_tests:^TestKitTest\. random_walk:^random_walk_'
mutation testkit-click-release-to-freed now framework/gui/TestKit.cpp \
    'SendMouseAt\(top, QEvent::MouseButtonRelease, global, QtButton\(button\), shift\);' \
    'SendMouse(control, QEvent::MouseButtonRelease, at, QtButton(button), shift);' \
    'gui_tests:^TestKitTest\. random_walk:^random_walk_'
mutation testkit-drag-release-to-freed now framework/gui/TestKit.cpp \
    'SendMouseAt\(top, QEvent::MouseButtonRelease, end, QtButton\(button\), \{\}\);' \
    'SendMouse(control, QEvent::MouseButtonRelease, to, QtButton(button), {});' \
    'gui_tests:^TestKitTest\. random_walk:^random_walk_'

# 5. A button with Cancel answers Esc: the mutant never does, so no dialog closes on Esc.
mutation esc-ignored-by-cancel-button now framework/gui/StandardControls.cpp \
    '\(key == VK_ESCAPE && FCancel\)' \
    '(key == VK_ESCAPE && FCancel && false)' \
    'app_tests:^WindowKeyboardJourneyTest\. app_tests:^KeyboardJourneyTest\. random_walk:^random_walk_'

# 6. Tab reaches every stop: the mutant makes Tab and Shift+Tab pass over two of the design
#    page's stops (the wind generator's model name and rated power), still tab stops.
mutation tab-skips-two-design-stops now framework/gui/WinControl.cpp \
    'if \(c->CanFocus\(\) && \(!checkTabStop \|\| c->TabStop\(\)\)\) \{' \
    'if (c->CanFocus() && (!checkTabStop || c->TabStop()) && c->Name() != "edPR" &&\n            c->Name() != "edModelName") {' \
    'app_tests:^KeyboardJourneyTest\.'

# 7. A list view is a tab stop (the device catalogue's list among them).
mutation catalogue-list-no-tab-stop now framework/gui/ListView.cpp \
    '\n\s*// Reached by Tab like the other input controls: its keys move the selection\.\n\s*SetTabStop\(true\);' \
    '' \
    'app_tests:^WindowKeyboardJourneyTest\.DeviceEditorAndCatalogue app_tests:^WindowKeyboardJourneyTest\.'

# 8. A key with Alt (and no Ctrl) that types a character is kept from the box's own
#    widget: the mutant hands it over, and Alt with a letter types the letter.
mutation alt-letter-types now framework/gui/WinControl.cpp \
    '!\(ke->modifiers\(\) & Qt::ControlModifier\);' \
    '!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));' \
    'gui_tests:^StandardControlsTest\.AltWith app_tests:^FreedWindowsTest\.AltWith'

# 9. While a chart is docked over a view, the view's controls take no focus and no key.
#    The mutant docks the chart without disabling what it covers.
mutation docked-chart-view-takes-keys now app/ViewHelpers.cpp \
    'new TCoverGuard\(host, form\);' \
    '(void)0;' \
    'app_tests:^DockedChartKeysTest\.'

# 10. A program error thrown by a click handler of the design page (every editor button
#     but the wind generator's, so the page still opens).
mutation design-click-throws now app/design.cpp \
    '(\n(\s*)int tag = button->Tag\(\);)' \
    '$1\n$2if (tag != 0)\n$2    throw std::out_of_range("mutant");' \
    'random_walk:^random_walk_Orvanti_ app_tests:^(FreedWindowsTest|KeyboardJourneyTest)\.'

# 11. A window's own key does what it is for: the mutant takes F11 from the charts'
#     "Ιδιότητες", so it opens no chart editor.
mutation chart-f11-opens-nothing now app/GraphBase.cpp \
    '"Ιδιότητες", 1, TextToShortCut\("F11"\),' \
    '"Ιδιότητες", 1, scNone,' \
    'app_tests:^KeyboardJourneyTest\.EveryDockedChart'

# 12. A pattern block whose operation ignores the destination is one fill; the mutants take
#     an operation that reads the destination where the pattern is set for one that does
#     not, or fill with the pattern whatever the operation.
mutation patblt-fill-misses-destination now framework/gui/Canvas.cpp \
    '\(\(\(code >> 1\) \^ code\) & 0x55\)' \
    '(((code >> 1) ^ code) & 0x05)' \
    'gui_tests:^CanvasTest\.PatternBlocks'
mutation patblt-fill-takes-pattern now framework/gui/Canvas.cpp \
    'result\.fill\(0xFF000000u \| ApplyRop3\(rop, pattern, 0, 0\)\);' \
    'result.fill(0xFF000000u | pattern);' \
    'gui_tests:^CanvasTest\.PatternBlocks'

# 13. An image list cuts its strip by the mask bitmap's own pixels: the mutant reads the
#     mask's pixels from the strip.
mutation image-list-mask-from-strip now framework/gui/ImageList.cpp \
    'masked = \(maskPixels\.At\(' \
    'masked = (stripPixels.At(' \
    'gui_tests:^BitmapsTest\.ImageListCutsAStripByItsMask'

# 14. Esc and the window system's close give a question's cancel answer: the mutant gives
#     the message box no escape button, so it refuses both.
mutation message-box-no-escape now framework/gui/Dialogs.cpp \
    '\n\s*if \(buttons\[i\]\.second == cancelAnswer\)\n\s*box\.setEscapeButton\(b\);' \
    '' \
    'gui_tests:^MessageBoxTest\.EscAndClose'

# 15. A message of many lines keeps its box within the screen: the mutant lets the box grow
#     with its text.
mutation message-box-grows now framework/gui/Dialogs.cpp \
    'if \(text->heightForWidth\(viewWidth\) <= height\)' \
    'if (text->heightForWidth(viewWidth) <= 1000 * height)' \
    'gui_tests:^MessageBoxTest\.ALongMessage app_tests:^FailedOpenTest\.ManyUnreadable'

# 16. The catalogue's refusal names at most 20 files: the mutant names every one.
mutation catalogue-names-every-file now app/DeviceSel.cpp \
    'if \(named == kMaxNamedRefusals\)' \
    'if (named < 0)' \
    'app_tests:^FailedOpenTest\.ManyUnreadable'

# 17. A yes/no key that is no whole number says what it takes: the mutant gives the range of
#     every whole number instead.
mutation yes-no-refused-with-a-range now model/Data.cpp \
    'if \(&rule == &kYesNoRule\)' \
    'if (rule.What == nullptr)' \
    'model_tests:^LimitsTest\.YesNo'

# 18. An arrow in a radio group checks the button it reaches: the mutant only moves the
#     focus.
mutation radio-arrow-checks-nothing now framework/gui/StandardControls.cpp \
    '\n\s*next->ButtonClicked\(\);' \
    '' \
    'gui_tests:^StandardControlsTest\.ArrowsInARadioGroup'

# 19. The workbench's grid is painted again after "Sort": the mutant leaves it as it was.
mutation workbench-sort-leaves-grid now app/WDataEd.cpp \
    '(SortDoubles\(WindSpeed, 0, int\(WindSpeed\.size\(\)\) - 1\);\n\s*Recalc\(\);)\n\s*gdEditor->Invalidate\(\);' \
    '$1' \
    'app_tests:^WDataEdTest\.NewMeanAndSortRepaint'

# 20. Shift+F10 opens the focused control's pop-up menu on the press of F10, whichever key
#     is let go first; the mutant takes the press for F10 alone, which opens the menu bar.
mutation shift-f10-opens-menu-bar now framework/gui/WinControl.cpp \
    'if \(shift\.Contains\(ssShift\)\) \{\n(\s*)Perform\(WM_CONTEXTMENU' \
    'if (false) {\n$1Perform(WM_CONTEXTMENU' \
    'gui_tests:^MenusTest\.ShiftF10'

# 21. The scroll bars' context menu speaks Greek: the mutant drops one of its texts.
mutation scroll-bar-menu-english now framework/gui/Translations.cpp \
    '\n\s*\{"QScrollBar", "Page left", "Σελίδα αριστερά"\},' \
    '' \
    'gui_tests:^TranslationsTest\.TheMenus'

# 22. A child window of a scroll box stays under the box's scroll bars; the mutant leaves
#     the bars under the children that cover them, and a click on a bar reaches a child.
mutation scroll-box-bars-under-children now framework/gui/Controls.cpp \
    'bar->raise\(\);' \
    '(void)bar;' \
    'gui_tests:^TranslationsTest\.TheMenus'

# 23. A close of the window (or the end of the program) closes the menus on screen first;
#     the mutant leaves them, and a scroll bar's menu holds the close until it goes.
mutation close-held-by-scroll-bar-menu now framework/gui/Forms.cpp \
    'void ClosePopups\(\) \{\n' \
    'void ClosePopups() {\n    return;\n' \
    'gui_tests:^FormsTest\.ClosingTheMainFormEndsTheRunWhileAScrollBarsMenuIsOpen'

# 24. Tab goes through a window's stops in reading order: the mutant puts the device
#     editor's "Κλείσιμο" (bottom right) first in its tab order.
mutation dev-editor-close-first-in-tab-order now app/DevEdit.cpp \
    '(\n(\s*)Button1->SetModalResult\(mrCancel\);)' \
    '$1\n$2Button1->SetTabOrder(0);' \
    'app_tests:^WindowKeyboardJourneyTest\.DeviceEditorAndCatalogue'

# 25. The atomic writer syncs the temporary file's data before the rename: the mutant
#     renames data that may still be only in memory.
mutation atomic-write-no-sync-before-rename now framework/core/TextFiles.cpp \
    'if \(ok && calls\.Sync\(fd\) != 0\) \{' \
    'if (false) {' \
    'core_tests:^AtomicWriteCallsTest\.'

# 26. The series sort is n log n: the mutant puts back a quicksort around the middle
#     element, n² on the crafted order (and a recursion as deep): the test's time limit
#     stops it.
mutation sort-middle-element-pivot now app/WDataEd.cpp \
    'std::sort\(a\.begin\(\) \+ lo, a\.begin\(\) \+ hi \+ 1,\n\s*\[\]\(double x, double y\) \{ return x < y \|\| \(std::isnan\(y\) && !std::isnan\(x\)\); \}\);' \
    'const double pivot = a[size_t((lo + hi) / 2)];\n    int i = lo;\n    int j = hi;\n    do {\n        while (a[size_t(i)] < pivot)\n            ++i;\n        while (a[size_t(j)] > pivot)\n            --j;\n        if (i <= j) {\n            std::swap(a[size_t(i)], a[size_t(j)]);\n            ++i;\n            --j;\n        }\n    } while (i <= j);\n    if (lo < j)\n        SortDoubles(a, lo, j);\n    if (i < hi)\n        SortDoubles(a, i, hi);' \
    'app_tests:^SortDoublesTest\.'

# 27. The same in the design page's wind generator editor: the mutant puts the rated power
#     before the model name above it.
mutation wg-editor-power-before-name now app/wgEd.cpp \
    '(\n(\s*)edPR->SetAlignment\(taRightJustify\);)' \
    '$1\n$2edPR->SetTabOrder(0);' \
    'app_tests:^KeyboardJourneyTest\.EveryComponentEditorOfTheDesignPage'

# 28. A save that fails removes its temporary file: the mutant leaves it beside the file.
mutation atomic-write-failure-keeps-temporary now framework/core/TextFiles.cpp \
    'calls\.Unlink\(temp\.c_str\(\)\);' \
    '(void)temp;' \
    'core_tests:^AtomicWriteCallsTest\.'

# 29. A chart docked over a view covers what the view owns outside it too: its actions and
#     its tool strip in the main window's. The mutant covers the view's form only, so the
#     strip's "Διαγραφή", "Ανοιγμα", "Εισαγωγή" act under the chart.
mutation docked-chart-view-actions-live now app/ViewHelpers.cpp \
    '\n\s*for \(int i = 0; i < component->ComponentCount\(\); \+\+i\)\n\s*Collect\(component->Components\(i\), root\);' \
    '' \
    'app_tests:^DockedChartKeysTest\.NoActionOrToolButton app_tests:^DockedChartKeysTest\.'

# 30. A file error is a refusal only when it names a file the user gave: the mutant's tool
#     buttons of the devices view write to a file they never opened.
mutation devices-click-file-not-open now app/LoadConst.cpp \
    'b->SetOnClick\(std::move\(onClick\)\);' \
    'b->SetOnClick(TNotifyEvent([](TObject*) { throw EInOutError("File not open", 103); }));' \
    'random_walk:^random_walk_Orvanti_'

# 31. A range error is a refusal only with the text of an allowed range: the mutant's
#     "Εισαγωγή" of the periods view raises one with a text no program writes.
mutation periods-click-range-error-of-no-range now app/Ssned.cpp \
    '(void TfmSsnEd::actInsertExecute\(TObject\*\) \{)' \
    '$1\n    throw EValueRange("Period index 3 out of range");' \
    'random_walk:^random_walk_Orvanti_'

# 32. Drawing made outside a paint ends with its window: the mutant leaves the painters of
#     the canvases that drew on the window's picture open when the window ends, so the
#     picture is freed under them (a print preview closed during a held margin drag).
mutation outside-drawing-outlives-window now framework/gui/WinControl.cpp \
    '\n(\s*)EndOutsideDrawing\(true\);' \
    '' \
    'gui_tests:^ControlsTest\.DrawingOutsideAPaintEndsWithItsWindow app_tests:^GraphPrintTest\.WindowsClosedDuringAHeldDrag'

# 33. A window made again shows what is drawn on it outside a paint: the mutant keeps the
#     old window's "show pending" mark, so the new window never shows such drawing.
mutation outside-drawing-pending-kept now framework/gui/WinControl.cpp \
    'EndOutsideDrawing\(true\);\n(\s*)FSurface->ShowPending = false;' \
    'EndOutsideDrawing(true);' \
    'gui_tests:^ControlsTest\.ParentPaintsAfterAChildDrewOutsideAPaint'

# 34. The zoom rectangle of a chart of the window colour (white on screen) is drawn in black;
#     the mutant compares the colour as it is named, so the pen is white and not-xor with
#     white changes no pixel.
mutation zoom-frame-white-by-name now chart/ChartProcs.cpp \
    'ColorToRGB\(Color\(\)\) == clWhite' \
    'Color() == clWhite' \
    'chart_tests:^ChartTest\.ZoomRectangleShowsOnScreen app_tests:^EnergyChartsTest\.ChartWindowsShowTheZoomRectangle'

# 35. Esc or a modal window calls a zoom drag off and takes its rectangle away; the mutant
#     ends the drag but leaves the rectangle on the chart.
mutation zoom-cancel-leaves-frame now chart/Chart.cpp \
    '\n    zoom\.Active = false;\n    DrawZoomRectangle\(\);' \
    '\n    zoom.Active = false;' \
    'chart_tests:^ChartTest\.ZoomRectangleShowsOnScreen'

# 36. A zoom drag takes the keys so that Esc reaches the chart; the mutant leaves the focus
#     where it was, and Esc no longer calls the drag off.
mutation zoom-drag-leaves-focus now chart/Chart.cpp \
    'if \(!Focused\(\) && CanFocus\(\)\)\n\s*SetFocus\(\);\n\s*' \
    '' \
    'chart_tests:^ChartTest\.ZoomRectangleShowsOnScreen'

# 37. A splitter's bar follows the mouse while it is dragged; the mutant leaves it where
#     the press put it, so the user drags blind.
mutation splitter-bar-stays now framework/gui/ExtraControls.cpp \
    'ApplySize\(FNewSize\);\n\s*else\n\s*ShowDragBar\(\);' \
    'ApplySize(FNewSize);' \
    'gui_tests:^ExtraControlsTest\.SplitterShowsItsBar'

# 38. A drag whose source goes (its window closed while the button is held) ends with it;
#     the mutant keeps the drag going with a source already freed.
mutation drag-outlives-its-source now framework/gui/DragDrop.cpp \
    'gDrag\.Source = nullptr; // its end event cannot be fired any more\n\s*Finish\(\);' \
    'return;' \
    'gui_tests:^DragDropTest\.FreeingTheSourcesWindow'

# 39. A save dialog asks before replacing an existing file unless its options say otherwise;
#     the mutant leaves the question out of its default options, so the periods', devices'
#     and sunshine table's saves replace a file unasked.
mutation save-dialog-unasked now framework/gui/Dialogs.cpp \
    '\n    options\.Include\(ofOverwritePrompt\);' \
    '' \
    'gui_tests:^DialogsTest\.ReplacingAnExistingFile app_tests:^SaveQuestionTest\.'

# 40. "Όχι" to the question keeps the file and shows the dialog again; the mutant never asks.
mutation save-question-never-asked now framework/gui/Dialogs.cpp \
    'IsSaveDialog\(\) && exists && FOptions\.Contains\(ofOverwritePrompt\) &&' \
    'IsSaveDialog() && exists && false &&' \
    'app_tests:^SaveQuestionTest\. gui_tests:^DialogsTest\.ReplacingAnExistingFile'

# 41. A refusal of a file the program wrote itself, opened as the kind it was saved, is a
#     finding of the walk: the mutant takes it for a refusal like any other.
mutation walk-own-file-refusal-accepted now framework/gui/RandomWalk.cpp \
    'if \(file\.empty\(\) \|\| FOpenedStep != FStep\)' \
    'if (true)' \
    'gui_tests:^RandomWalkTest\.AFileTheProgramWrote'

# 42. The same when a program's reader refuses what its writer wrote (lost data): the mutant
#     saves the sunshine factors without their last hour, and the walk that saves them and
#     opens them again fails.
mutation sunshine-saved-without-last-hour now model/Data.cpp \
    '(TTextWriter writer\(fileName\);\n\s*for \(int h = 0; h )< 24;' \
    '$1< 23;' \
    'random_walk:^random_walk_Orvanti_24$'

# 43. A file slot of a refusal takes a file name, never the empty text: the mutant lets it
#     take none ("Το αρχείο "" δεν μπορεί να ανοιχτεί.", "Unable to write to ").
mutation walk-file-slot-takes-nothing now framework/gui/RandomWalk.cpp \
    'if \(kind == TPatternPiece::AnyText\)\n' \
    'if (kind == TPatternPiece::AnyText || kind == TPatternPiece::File)\n' \
    'gui_tests:^RandomWalkPatternTest\. walk_tests:^ProgramRefusalsTest\.'

# 44. A number slot takes a finite number: the mutant takes "nan" and "inf" too
#     ("Επιτρεπτές τιμές: από nan έως inf.").
mutation walk-number-slot-takes-infinity now framework/gui/RandomWalk.cpp \
    '\n(\s*)if \(kind == TPatternPiece::Number\) \{' \
    '\n$1if (kind == TPatternPiece::Number && (text == "nan" || text == "inf"))\n$1    return true;\n$1if (kind == TPatternPiece::Number) {' \
    'gui_tests:^RandomWalkPatternTest\. walk_tests:^ProgramRefusalsTest\.'

# 45. A range error is a refusal only with its range: the mutant's list of the programs'
#     refusals takes a range error with any text.
mutation walk-range-error-any-text now walk/ProgramRefusals.cpp \
    '"Επιτρεπτές τιμές: από %g έως %g\."\}' \
    '"Επιτρεπτές τιμές: από %g έως %g.", "%s"}' \
    'walk_tests:^ProgramRefusalsTest\.'

# 46. Every control that takes the focus shows it: the mutant leaves the style's focus mark
#     to the toolkit's own rule (only after a Tab the toolkit handled), so drop-downs,
#     check boxes and radio buttons show nothing of the focus the window controls move.
mutation focus-mark-only-after-toolkit-tab now framework/gui/ToolkitStyle.cpp \
    'FOption->state \|= QStyle::State_KeyboardFocusChange;' \
    '(void)FOption;' \
    'gui_tests:^ToolkitStyleTest\. app_tests:^WindowKeyboardJourneyTest\.DeviceEditorAndCatalogue app_tests:^(Window)?KeyboardJourneyTest\.'

# 47. A focused push button draws its focus rectangle; the mutant leaves only the frame,
#     which the default button shows anyway, so Tab onto it changes nothing on the screen.
mutation push-button-without-focus-rectangle now framework/gui/ToolkitStyle.cpp \
    'if \(element == CE_PushButton && \(option->state & State_HasFocus\)\)' \
    'if (false)' \
    'gui_tests:^ToolkitStyleTest\. app_tests:^WindowKeyboardJourneyTest\.DeviceEditorAndCatalogue app_tests:^(Window)?KeyboardJourneyTest\.'

# 48. A list view repaints when it takes or loses the focus; the mutant keeps its old
#     picture, so the selected item's mark does not follow the focus.
mutation list-view-focus-not-repainted now framework/gui/ListView.cpp \
    'Invalidate\(\); // the focus marks the selected item, or the list' \
    '// the focus marks the selected item, or the list' \
    'gui_tests:^ToolkitStyleTest\. app_tests:^WindowKeyboardJourneyTest\.DeviceEditorAndCatalogue app_tests:^KeyboardJourneyTest\.'

# 49. The navigation bar's current page button shows the bar's focus; the mutant draws no
#     mark there, so Tab onto the bar changes nothing a user sees.
mutation navigation-bar-focus-unmarked now controls/fxButton.cpp \
    'const bool groupFocus = FDown && Parent\(\) && Parent\(\)->Focused\(\);' \
    'const bool groupFocus = false;' \
    'app_tests:^KeyboardJourneyTest\.EveryComponentEditorOfTheDesignPage app_tests:^(Window)?KeyboardJourneyTest\.'

# 50. The workbench's grid is painted again after the sizing (F9, "EQU Bat"): the mutant
#     leaves it showing the previous run's hours.
mutation workbench-sizing-leaves-grid now app/WDataEd.cpp \
    '~TGridRepaint\(\) \{ Grid->Invalidate\(\); \}' \
    '~TGridRepaint() {}' \
    'app_tests:^WDataEdTest\.CommandsLeaveTheGrid random_walk:^random_walk_Orvanti_24$'

# 51. ... and after "FCalc": the mutant leaves it as it was.
mutation workbench-fcalc-leaves-grid now app/WDataEd.cpp \
    '(BtnFCalcClick\(TObject\*\) \{\n\s*Recalc\(\);)\n(\s*//[^\n]*\n)\s*gdEditor->Invalidate\(\);' \
    '$1' \
    'app_tests:^WDataEdTest\.CommandsLeaveTheGrid'

# 52. Pelmora's rose is drawn anew when the table editor closes: the mutant keeps the old
#     rose until the window is resized.
mutation rose-kept-after-editor now windrose/WindRose.cpp \
    '(editor->ShowModal\(\);)\n\s*//[^\n]*\n\s*DrawRose\(\);' \
    '$1' \
    'windrose_gui_tests:^TPelmoraTest\.EditorEdits random_walk:^random_walk_Pelmora_1$'

# 53. A grid cell that refuses the typed text keeps the grid on it: the mutant moves the
#     current cell first, so the grid shows one cell current while it holds another.
mutation grid-moves-past-refused-cell now framework/gui/Grids.cpp \
    '(\s*if \(!FOptions\.Contains\(goAlwaysShowEditor\)\)\n\s*HideEditor\(\);)(\n\s*TGridRect oldSel = Selection\(\);\n\s*FCurrent = \{aCol, aRow\};)' \
    '$2$1' \
    'app_tests:^DesignTest\.ARefusedCell random_walk:^random_walk_Orvanti_32$'

# 54. The oracle paints the window afresh before it compares: the mutant compares the screen
#     with itself and finds nothing stale.
mutation stale-screen-without-repaint now framework/gui/StaleScreen.cpp \
    '\n\s*ResizeForms\(control\);\n\s*InvalidateTree\(control\);' \
    '' \
    'gui_tests:^StaleScreenTest\. app_tests:^WDataEdTest\.CommandsLeaveTheGrid'

# 55. A list view repaints its selected item when the focus comes or goes: the mutant keeps
#     the focused highlight after the focus left.
mutation list-view-keeps-focus-look now framework/gui/ListView.cpp \
    '\n\s*case WM_SETFOCUS:\n\s*case WM_KILLFOCUS:\n(\s*//[^\n]*\n)*\s*Invalidate\(\);\n\s*break;' \
    '' \
    'gui_tests:^StaleScreenTest\.ListHighlight random_walk:^random_walk_Orvanti_1$'

# 56. A default button loses its frame while another button has the focus: the mutant
#     leaves the frame drawn.
mutation default-button-keeps-frame now framework/gui/Buttons.cpp \
    '\n\s*if \(TCustomForm\* form = GetParentForm\(this\)\)\n\s*InvalidateDefaultButtons\(form, this\);' \
    '' \
    'gui_tests:^StaleScreenTest\.ListHighlight'

# 57. An fx button's focused look goes with the focus (to the menu bar too): the mutant
#     repaints it only when the form's active control changes.
mutation fx-button-keeps-focus-look now controls/fxButton.cpp \
    '\n\s*case WM_SETFOCUS:\n\s*case WM_KILLFOCUS:\n(\s*//[^\n]*\n)*\s*Invalidate\(\);\n\s*break;' \
    '' \
    'random_walk:^random_walk_Orvanti_81$'

# 58. The same, and the drag's cursor goes with it: the mutant forgets the drag without
#     ending it, so the cursor of a drag nobody holds stays on screen.
mutation drag-cursor-outlives-its-source now framework/gui/DragDrop.cpp \
    'gDrag\.Source = nullptr; // its end event cannot be fired any more\n\s*Finish\(\);' \
    'gDrag = TDragRun();' \
    'gui_tests:^DragDropTest\.FreeingTheSourcesWindow'

# 59. A menu or drop-down list that opens while a button is held calls off what the press
#     began (a drag, a splitter's bar, a grid's border line, a chart's zoom): the mutant
#     leaves it held, and it follows the pointer after the release went to the menu.
mutation menu-leaves-drag-held now framework/gui/DragDrop.cpp \
    'windowType\(\) == Qt::Popup\)\n(\s*)CancelMouseMode\(\);' \
    'windowType() == Qt::Popup)\n$1(void)0;' \
    'gui_tests:^HeldButtonMenuTest\. chart_tests:^ChartTest\.AMenuOpened app_tests:^(DevicesViewTest|PeriodsViewTest)\.AMenuOpened random_walk:^random_walk_Orvanti_'

# 60. A chart holds the mouse while it pans (with the right button, which takes no capture
#     of itself), so that a menu opened meanwhile calls the panning off: the mutant pans
#     without it, and the chart scrolls under the pointer after the menu has gone.
mutation chart-panning-holds-no-mouse now chart/Chart.cpp \
    '\n\s*SetMouseCapture\(true\);\n(\s*)return true;' \
    '\n$1return true;' \
    'chart_tests:^ChartTest\.AMenuOpened'

# 61. The walk's drags open a menu midway now and then, and after it a control still holding
#     the mouse is a finding: the mutant never looks, and a drag that outlives its button
#     passes the walk.
mutation walk-misses-mouse-held-after-menu now framework/gui/RandomWalk.cpp \
    'if \(TControl\* held = GetCaptureControl\(\)\)' \
    'if (TControl* held = nullptr)' \
    'gui_tests:^RandomWalkTest\.AControlHoldingTheMouse'

# 62. An edit box with no pop-up menu of its own shows the edit menu; the mutant shows none.
mutation edit-menu-none now framework/gui/StandardControls.h \
    'virtual bool ShowsEditMenu\(\) const \{ return !PopupMenu\(\); \}' \
    'virtual bool ShowsEditMenu() const { return false; }' \
    'gui_tests:^TranslationsTest\.TheMenusOfTheProgramsEditBoxes'

# 63. A paste into a number box takes only what typing could; the mutant takes any text.
mutation number-box-paste-unchecked now persist/ExSpin.cpp \
    'return std::all_of\(pasted\.begin\(\), pasted\.end\(\), \[\]\(char c\) \{' \
    'return true || std::all_of(pasted.begin(), pasted.end(), [](char c) {' \
    'persist_tests:^ExSpinTest\.APaste'

# 64. A paste into a grid's cell takes only what the grid takes typed; the mutant takes all.
mutation cell-paste-unchecked now framework/gui/InplaceEdit.cpp \
    'if \(c < 32 \|\| c == 127 \|\| !FGrid->AcceptEditKey\(c\)\)' \
    'if (c < 32 || c == 127)' \
    'persist_tests:^ExGridsTest\.APaste'

# 65. A message box breaks a word wider than itself; the mutant leaves it to the box's
#     label, which cuts it at the box's edge.
mutation message-word-not-broken now framework/gui/Dialogs.cpp \
    'if \(!tooWide && textHeight <= height\)' \
    'if (textHeight <= height)' \
    'gui_tests:^MessageBoxTest\.APathWider'

# 66. The file dialogs show types, sizes and dates in Greek; the mutant leaves them to the
#     locale (English under C.UTF-8).
mutation file-details-in-locale now framework/gui/Dialogs.cpp \
    'dialog\.setProxyModel\(new TGreekFileDetails\(&dialog\)\);' \
    '' \
    'gui_tests:^TranslationsTest\.TheFileDialogsShow'

# 67. A window other than the main one closed by the window manager takes its open menus
#     with it; the mutant closes them for the main window only, so a scroll bar's menu
#     stays on screen over a hidden window, or is freed under its own loop.
mutation other-window-close-keeps-its-menu now framework/gui/Forms.cpp \
    'case WM_CLOSE:\n(\s*)ClosePopups\(\);' \
    'case WM_CLOSE:\n$1if (this == Application->MainForm())\n$1    ClosePopups();' \
    'gui_tests:^FormsTest\.ClosingAnotherWindowClosesItsScrollBarsMenu'

# 68. The catalogue's refusal counts the files it does not name from the first: the mutant
#     leaves out "… και 1 ακόμη" when exactly one is left.
mutation catalogue-drops-the-one-more now app/DeviceSel.cpp \
    'if \(unnamed > 0\)' \
    'if (unnamed > 1)' \
    'app_tests:^FailedOpenTest\.ManyUnreadable'

# 69. Arrows in a radio group go round at both ends; the mutant stops at the last and the
#     first button.
mutation radio-arrows-stop-at-the-ends now framework/gui/StandardControls.cpp \
    'group\[back \? \(here \+ n - 1\) % n : \(here \+ 1\) % n\]' \
    'group[back ? (here > 0 ? here - 1 : here) : std::min(here + 1, n - 1)]' \
    'gui_tests:^StandardControlsTest\.ArrowsInARadioGroup'

# 70. The windows whose tab order departs from reading order are a reviewed list; the
#     mutant adds the device editor to it with a reason nobody reviewed.
mutation reading-order-departure-unreviewed now app/tests/ReadingOrder.h \
    '(static const std::vector<TOrderDeparture> departures = \{\n)' \
    '$1        {"fmDevEdit:TfmDevEdit", {"Button1:TButton"}, "The close button first, as the window was made."},\n' \
    'app_tests:^ReadingOrderDepartures\.'

# 71. An Uncover without a Cover stops the debug build; the mutant lets a control's pass.
mutation uncover-without-cover-unnoticed now framework/gui/Controls.cpp \
    '\n\s*assert\(FCovers > 0 && "Uncover without a Cover"\);' \
    '' \
    'gui_tests:^ActionsTest\.CoversAreCounted'

# 72. A freed component tells its watchers newest first; the mutant removes a watcher by
#     moving the last into its place, so those left are told out of order.
mutation free-notify-removal-by-swap now framework/core/Classes.cpp \
    '\n(\s*)FItems\[at\] = nullptr;\n' \
    '\n$1FItems[at] = FItems.back();\n$1FItems.back() = nullptr;\n$1if (FIndexed && at + 1 < FItems.size())\n$1    FIndex[FItems[at]] = at;\n' \
    'core_tests:^Components\.WatchersHearOfTheEndNewestFirst'

# 73. The grid leaves out the focused cell only while the editor covers it: the mutant leaves
#     it out all the editing mode long, so after a press off the cells hid the editor the
#     cell keeps the text it had before the edit.
mutation grid-cell-hidden-without-editor now framework/gui/Grids.cpp \
    'FEditorMode && FInplaceEdit && FInplaceEdit->Visible\(\);' \
    'FEditorMode;' \
    'persist_tests:^ExGridsTest\.APressOffTheCells'

# 74. The design page's summary makes room for its vertical bar after a splitter drag too:
#     the mutant leaves that to the next resize of the window, which then moves the page.
mutation summary-room-only-on-resize now app/design.cpp \
    '\n\s*Splitter1->SetOnMoved\(TNotifyEvent\(this, &TfmDesign::Splitter1Moved, "Splitter1Moved"\)\);' \
    '' \
    'app_tests:^DesignTest\.TheSplitterLeaves'

# 75. A spin button's step that the window refuses lets the pressed half go: the mutant keeps
#     it down, drawn so at the next paint and deaf to the next press.
mutation spin-half-stays-down-after-refusal now persist/ExSpin.cpp \
    '(// A refused step ends the press[^\n]*\n)\s*FDown = sbNotDown;\n\s*FLastDown = sbNotDown;\n' \
    '$1' \
    'persist_tests:^ExSpinTest\.ARefusedStep'

# 76. After "Print" the preview shows the margins a proportional chart printed with: the
#     mutant leaves the boxes and the page with the margin the user had typed.
mutation preview-keeps-typed-margin-after-print now chartdlg/ChartPreview.cpp \
    '~TRefresh\(\) \{\n(\s*Preview->[^\n]*\n){3}\s*\}' \
    '~TRefresh() {}' \
    'chartdlg_tests:^ChartPreviewTest\.PrintingProportionally'

# 77. The oracle passes a colour a few levels off (a soft edge the toolkit repainted alone):
#     the mutant takes any change of a pixel for a stale screen.
mutation stale-screen-sees-invisible-levels now framework/gui/StaleScreen.cpp \
    'return std::abs\(qRed\(a\) - qRed\(b\)\) > 4' \
    'return a != b || std::abs(qRed(a) - qRed(b)) > 4' \
    'gui_tests:^StaleScreenTest\.FindsWhat'

# 78. A window's Invalidate repaints a list's items too (they lie in its scroll area's
#     viewport): the mutant updates the frame only, and the series list keeps the check of a
#     series switched on by a press on it.
mutation invalidate-leaves-list-items now framework/gui/WinControl.cpp \
    '\n\s*if \(auto\* area = qobject_cast<QAbstractScrollArea\*>\(FWidget\)\)\n\s*area->viewport\(\)->update\(\);' \
    '' \
    'chartdlg_tests:^ChartListBoxTest\.MouseToggles'

# ---------------------------------------------------------------------------

usage() {
    echo "usage: $0 [--list] [NAME...]" >&2
    exit 2
}

index_of() {
    local i
    for i in "${!names[@]}"; do
        [[ ${names[i]} == "$1" ]] && { echo "$i"; return 0; }
    done
    return 1
}

if [[ ${1:-} == --list ]]; then
    for i in "${!names[@]}"; do
        printf '%-32s %-6s %-36s %s\n' "${names[i]}" "${whens[i]}" \
            "${files[i]:-(not defined)}" "${checks[i]}"
    done
    exit 0
fi
[[ ${1:-} == -* ]] && usage
chosen=()
if (($#)); then
    for name in "$@"; do
        i=$(index_of "$name") || { echo "no mutation named $name (see --list)" >&2; exit 2; }
        chosen+=("$i")
    done
else
    chosen=("${!names[@]}")
fi

build_jobs=${MUTANTS_JOBS:-$(nproc)}
test_jobs=${MUTANTS_JOBS:-8}
[[ $build_jobs =~ ^[1-9][0-9]*$ ]] || { echo "MUTANTS_JOBS must be a number" >&2; exit 2; }

base=$root/build-mutants
tree=$base/tree
build=$tree/build-asan
mkdir -p "$base"
exec 9>"$base/.lock"
flock -n 9 || { echo "another mutants.sh runs in $base" >&2; exit 1; }

# The copy of HEAD: only files whose content differs are written, so the build there stays
# incremental from one run to the next (and a file left mutated by a killed run is mended).
stage=$base/stage
rm -rf "$stage"
mkdir -p "$stage" "$tree"
git archive HEAD | tar -x -C "$stage"
(cd "$stage" && find . -type f) | while IFS= read -r f; do
    if ! cmp -s "$stage/$f" "$tree/$f"; then
        mkdir -p "$(dirname "$tree/$f")"
        cp "$stage/$f" "$tree/$f"
    fi
done
(cd "$tree" && find . -path ./build-asan -prune -o -type f -print) | while IFS= read -r f; do
    [[ -e $stage/$f ]] || rm -f "$tree/$f"
done
rm -rf "$stage"
echo "tree: $tree at $(git rev-parse --short HEAD)"

# Every chosen mutation's pattern must match its file exactly once before anything runs.
apply() { # file pattern replacement: rewrites the file, fails unless one match
    PATTERN=$2 REPLACEMENT=$3 perl -0777 -i -pe '
        BEGIN { $p = $ENV{PATTERN}; $r = $ENV{REPLACEMENT}; $r =~ s/\\n/\n/g; }
        my $n = 0;
        $n++ while /$p/g;
        die "pattern matches $n times, not once\n" unless $n == 1;
        s/$p/ my @g = @{^CAPTURE}; (my $t = $r) =~ s{\$(\d)}{$g[$1 - 1] \/\/ ""}ge; $t /e;
    ' "$1"
}
for i in "${chosen[@]}"; do
    [[ -n ${files[i]} ]] || continue
    scratch=$(mktemp)
    cp "$tree/${files[i]}" "$scratch"
    if ! apply "$scratch" "${patterns[i]}" "${replacements[i]}" 2>"$scratch.err"; then
        echo "MUTATION ${names[i]}: ${files[i]}: $(cat "$scratch.err")" >&2
        echo "its code has changed: mend its pattern in $0" >&2
        rm -f "$scratch" "$scratch.err"
        exit 1
    fi
    if cmp -s "$tree/${files[i]}" "$scratch"; then
        echo "MUTATION ${names[i]}: ${files[i]}: the replacement changes nothing" >&2
        rm -f "$scratch" "$scratch.err"
        exit 1
    fi
    rm -f "$scratch" "$scratch.err"
done

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_WERROR=ON \
    -DORV_SANITIZE=ON -DORV_BENCH=OFF "${launcher[@]}" >/dev/null

# The targets the chosen mutations' checks need, built once unmutated.
targets=()
for i in "${chosen[@]}"; do
    read -ra cs <<<"${checks[i]}"
    for c in "${cs[@]}"; do
        [[ " ${targets[*]} " == *" ${c%%:*} "* ]] || targets+=("${c%%:*}")
    done
done
logs=$base/logs
rm -rf "$logs"
mkdir -p "$logs"
build_targets() { # log target...
    local log=$1
    shift
    local args=()
    for t in "$@"; do args+=(--target "$t"); done
    cmake --build "$build" -j"$build_jobs" "${args[@]}" >"$log" 2>&1
}
if ((${#targets[@]})); then
    echo "building ${targets[*]}"
    build_targets "$logs/build.log" "${targets[@]}" || {
        tail -40 "$logs/build.log"
        echo "the unmutated tree does not build" >&2
        exit 1
    }
fi

export QT_QPA_PLATFORM=offscreen
HKCU_STORE=$(mktemp -d)/hkcu.store
export HKCU_STORE
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions=$tree/scripts/lsan.supp

run_checks() { # log regex: the tests of the sanitizer build that regex matches, as ctest runs them
    ctest --test-dir "$build" -R "$2" -j"$test_jobs" --timeout 300 --no-tests=error \
        --output-on-failure >"$1" 2>&1
}

# The baseline: every check of the chosen mutations on the unmutated copy, one ctest run
# per target. A check failing here would make every mutant look caught. (ctest's regular
# expressions take few groups: the run names the tests the checks match, one by one.)
tests_of() { # regex: the names of the tests it matches
    ctest --test-dir "$build" -N -R "$1" | sed -nE 's/^ *Test +#[0-9]+: ([^ ]+)$/\1/p'
}
declare -A baseline=()
for i in "${chosen[@]}"; do
    read -ra cs <<<"${checks[i]}"
    for c in "${cs[@]}"; do
        t=${c%%:*}
        found=$(tests_of "${c#*:}")
        if [[ -z $found ]]; then
            echo "MUTATION ${names[i]}: its check $c matches no test: mend it in $0" >&2
            exit 1
        fi
        baseline[$t]+="$found"$'\n'
    done
done
for t in "${!baseline[@]}"; do
    # A hundred names a run: ctest refuses a longer expression.
    mapfile -t regexes < <(sort -u <<<"${baseline[$t]}" | sed '/^$/d; s/\./\\./g; s/.*/^&$/' |
        paste -d '|' - - - - - - - - - - | paste -d '|' - - - - - - - - - - | sed 's/|*$//')
    echo "baseline: $t"
    for r in "${!regexes[@]}"; do
        log=$logs/baseline.$t.$r.log
        if ! run_checks "$log" "${regexes[r]}"; then
            sed -n '/The following tests FAILED:/,$p' "$log" >&2
            echo "the checks fail on the unmutated tree (see $log):" \
                "no mutant can be told caught; mend the tree or the checks first" >&2
            exit 1
        fi
    done
done

# The output of one failed ctest test within a ctest log.
test_output() { # log test
    awk -v t="$2" '
        $0 ~ "Test +#[0-9]+: " && index($0, t " ") { on = 1; next }
        on && ($0 ~ /^ *[0-9]+\/[0-9]+ Test +#/ || $0 ~ /tests passed, /) { exit }
        on { print }
    ' "$1"
}
# What a failed test's output shows first: a sanitizer's report, a failed expectation or
# a walk's last step.
failure_of() { # output-file
    local out=$1 what step
    what=$(grep -aoE -m1 'AddressSanitizer: [a-z-]+|LeakSanitizer|runtime error: .{0,60}|[A-Za-z0-9_./]+\.(cpp|h):[0-9]+: Failure|Timeout|terminate called.{0,60}' "$out" || true)
    step=$(grep -aoE '^[0-9]+ ' "$out" | tail -1 | tr -d ' ' || true)
    [[ -n $step ]] && what="step $step${what:+: $what}"
    echo "${what:-failed (see log)}"
}

restore=""
trap '[[ -n $restore ]] && cp "$restore" "$tree/${files[current]}" && touch "$tree/${files[current]}"' EXIT

rows=()
sep=$'\x1f'
survivors=0
missing=0
unbuilt=0
for i in "${chosen[@]}"; do
    name=${names[i]}
    if [[ -z ${files[i]} ]]; then
        rows+=("$name$sep${whens[i]}${sep}not defined$sep$sep")
        continue
    fi
    echo "== $name (${files[i]})"
    current=$i
    restore=$logs/$name.orig
    cp "$tree/${files[i]}" "$restore"
    apply "$tree/${files[i]}" "${patterns[i]}" "${replacements[i]}"
    caught="" test="" detail=""
    built=()
    read -ra cs <<<"${checks[i]}"
    for c in "${cs[@]}"; do
        target=${c%%:*}
        regex=${c#*:}
        if [[ " ${built[*]} " != *" $target "* ]]; then
            if ! build_targets "$logs/$name.build.log" "$target"; then
                caught="NOT BUILT ($target)" detail="$logs/$name.build.log"
                unbuilt=$((unbuilt + 1))
                break
            fi
            built+=("$target")
        fi
        log=$logs/$name.$target.log
        start=$(date +%s)
        if run_checks "$log" "$regex"; then
            echo "   $c passes ($(($(date +%s) - start)) s)"
            continue
        fi
        if grep -aq 'No tests were found' "$log"; then
            caught="NO TEST MATCHES $c" detail="mend the check in $0"
            missing=$((missing + 1))
            break
        fi
        caught=$c
        test=$(sed -n '/The following tests FAILED:/,$p' "$log" |
            grep -aoE '^\s+[0-9]+ - [^ ]+' | head -1 | sed 's/^.* - //')
        if [[ -n $test ]] && grep -aqE "Test +#[0-9]+: $test .*Timeout" "$log"; then
            detail="time limit: $(grep -aoE "Test +#[0-9]+: $test .*Timeout +[0-9.]+ sec" "$log" |
                grep -aoE '[0-9.]+ sec$' | head -1)"
        elif [[ -n $test ]]; then
            test_output "$log" "$test" >"$log.failed"
            detail=$(failure_of "$log.failed")
        else
            detail=$(grep -a -m1 -iE 'error|no tests' "$log" || echo "ctest failed: $log")
        fi
        echo "   $c FAILS ($(($(date +%s) - start)) s): $test $detail"
        break
    done
    cp "$restore" "$tree/${files[i]}"
    touch "$tree/${files[i]}"
    restore=""
    if [[ -z $caught ]]; then
        caught=SURVIVED
        [[ ${whens[i]} == now ]] && survivors=$((survivors + 1))
    fi
    rows+=("$name$sep${whens[i]}$sep$caught$sep$test$sep$detail")
done

echo
printf '%-36s %-6s %-48s %-70s %s\n' mutation expect "failed check" test "step or failure"
for row in "${rows[@]}"; do
    IFS=$sep read -r n w c t d <<<"$row"
    printf '%-36s %-6s %-48s %-70s %s\n' "$n" "$w" "$c" "$t" "$d"
done
echo "logs: $logs"
((missing == 0)) || echo "$missing check(s) match no test"
((unbuilt == 0)) || echo "$unbuilt mutation(s) did not build, so were never tested: mend them in $0"
((survivors == 0)) || echo "$survivors mutation(s) expected to be caught survived"
((missing == 0 && unbuilt == 0 && survivors == 0))
