#include "framework/gui/RandomWalk.h"

#include "framework/core/Classes.h"
#include "framework/core/FrameworkTexts.h"
#include "framework/core/SystemUtils.h"
#include "framework/gui/Bitmaps.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Grids.h"
#include "framework/gui/Printers.h"
#include "framework/gui/StandardControls.h"
#include "framework/gui/TestKit.h"
#include "framework/gui/WindowBridge.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>

namespace TestKit {

namespace {

// The keys a walk presses, with the weight of each group: moving between controls comes
// most often, as with a person.
struct TWalkKey {
    int Key;
    bool Shift;
    const char* Name;
};
const TWalkKey kMoveKeys[] = {
    {VK_TAB, false, "Tab"},       {VK_TAB, true, "Shift+Tab"}, {VK_RETURN, false, "Enter"},
    {VK_ESCAPE, false, "Esc"},    {VK_SPACE, false, "Space"},  {VK_LEFT, false, "Left"},
    {VK_RIGHT, false, "Right"},   {VK_UP, false, "Up"},        {VK_DOWN, false, "Down"},
    {VK_DELETE, false, "Delete"},
};

std::string KeyName(int key) {
    if (key >= VK_F1 && key <= VK_F12)
        return "F" + std::to_string(key - VK_F1 + 1);
    return std::string(1, char(key));
}

std::string PointText(TPoint p) {
    return std::to_string(p.X) + "," + std::to_string(p.Y);
}

// A file name's extension without the dot, lower case.
std::string ExtensionOf(const std::filesystem::path& p) {
    std::string e = p.extension().string();
    if (!e.empty())
        e.erase(0, 1);
    return LowerCase(e);
}

// The extensions a file dialog's filter names ("*.pow;*.txt" gives pow and txt).
std::vector<std::string> FilterExtensions(const TOpenDialog* dialog) {
    std::vector<std::string> found;
    for (const auto& [text, patterns] : dialog->FilterList()) {
        size_t start = 0;
        while (start <= patterns.size()) {
            size_t end = patterns.find(';', start);
            std::string p =
                Trim(patterns.substr(start, end == std::string::npos ? end : end - start));
            if (p.size() > 2 && p.compare(0, 2, "*.") == 0 && p.find('*', 2) == std::string::npos)
                found.push_back(LowerCase(p.substr(2)));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return found;
}

void SendKeyTo(QWidget* w, int qtKey, const QString& text = {}) {
    QPointer<QWidget> target = w;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &release);
    }
    ProcessMessages();
}

void ClickWidgetAt(QWidget* w, QPoint at) {
    QPointer<QWidget> target = w;
    const QPoint global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(global), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    if (target) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(global),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
    ProcessMessages();
}

} // namespace

// ---------------------------------------------------------------------------
// The dialogs of a walk: every answer drawn from the walk's numbers and written to its log.

class TRandomWalk::TWalkDialogs : public TDialogService {
public:
    explicit TWalkDialogs(TRandomWalk& walk) : FWalk(walk) {}

    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
        // An error with no text of its own: what was thrown is no exception of the programs.
        if (text == FrameworkTexts::UnknownError ||
            text == std::string(FrameworkTexts::UnknownError) + ".")
            FWalk.Finding("an error with no text of its own reached the application");
        std::vector<std::pair<int, const char*>> buttons;
        switch (flags & 0xF) {
        case MB_OKCANCEL:
            buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
            break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{IDABORT, "Abort"}, {IDIGNORE, "Ignore"}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
            break;
        case MB_YESNO:
            buttons = {{IDYES, "Yes"}, {IDNO, "No"}};
            break;
        case MB_RETRYCANCEL:
            // Retry only now and then: a retry that fails again asks again.
            buttons = {{IDCANCEL, "Cancel"}, {IDCANCEL, "Cancel"}, {IDRETRY, "Retry"}};
            break;
        default:
            buttons = {{IDOK, "OK"}};
        }
        const auto& b = buttons[size_t(FWalk.Below(int(buttons.size())))];
        FWalk.Log("    message \"" + OneLine(text) + "\" answered " + b.second);
        return b.first;
    }

    int MessageDlg(const std::string& text, TMsgDlgType, TMsgDlgButtons buttons) override {
        static const std::pair<TMsgDlgBtn, std::pair<int, const char*>> kAnswers[] = {
            {mbYes, {mrYes, "Yes"}},
            {mbNo, {mrNo, "No"}},
            {mbOK, {mrOk, "OK"}},
            {mbCancel, {mrCancel, "Cancel"}},
            {mbAbort, {mrAbort, "Abort"}},
            {mbRetry, {mrRetry, "Retry"}},
            {mbIgnore, {mrIgnore, "Ignore"}},
            {mbAll, {mrAll, "All"}},
            {mbNoToAll, {mrNoToAll, "NoToAll"}},
            {mbYesToAll, {mrYesToAll, "YesToAll"}},
        };
        std::vector<std::pair<int, const char*>> offered;
        for (const auto& [button, answer] : kAnswers)
            if (buttons.Contains(button))
                offered.push_back(answer);
        if (offered.empty())
            offered.push_back({mrOk, "OK"});
        const auto& a = offered[size_t(FWalk.Below(int(offered.size())))];
        FWalk.Log("    message \"" + OneLine(text) + "\" answered " + a.second);
        return a.first;
    }

    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override {
        static const char* const kTexts[] = {"1", "0",      "-1",    "450",   "2.5", "1e308", "abc",
                                             "",  "999999", "0.001", "1e-12", "7,5", "12"};
        if (FWalk.Chance(25)) {
            FWalk.Log("    input \"" + OneLine(prompt) + "\" cancelled");
            return false;
        }
        value = kTexts[FWalk.Below(int(std::size(kTexts)))];
        FWalk.Log("    input \"" + OneLine(prompt) + "\" answered \"" + value + "\"");
        return true;
    }

    bool ExecuteDialog(TCommonDialog* dialog) override {
        // A dialog shown again at once refused the answer: it is cancelled the third time,
        // as a person gives up.
        if (dialog == FLastDialog && FWalk.StepsTaken() == FLastStep && ++FRepeats >= 2) {
            FWalk.Log("    " + dialog->ClassName() + " cancelled after refused answers");
            return false;
        }
        if (dialog != FLastDialog || FWalk.StepsTaken() != FLastStep)
            FRepeats = 0;
        FLastDialog = dialog;
        FLastStep = FWalk.StepsTaken();
        if (FWalk.Chance(20)) {
            FWalk.Log("    " + dialog->ClassName() + " cancelled");
            return false;
        }
        if (auto* file = dynamic_cast<TOpenDialog*>(dialog))
            return AnswerFile(file);
        if (auto* colour = dynamic_cast<TColorDialog*>(dialog)) {
            colour->SetColor(TColor(FWalk.Next() & 0xFFFFFF));
            FWalk.Log("    colour dialog answered " + IntToHex(int(colour->Color()), 6));
            return true;
        }
        if (auto* setup = dynamic_cast<TPrinterSetupDialog*>(dialog)) {
            // Only the file printer: a walk prints nothing on paper.
            setup->SetPrinterIndex(Printer()->Printers()->IndexOf(kPdfPrinterName));
            setup->SetOrientation(FWalk.Below(2));
            FWalk.Log("    printer set-up answered PDF");
            return true;
        }
        FWalk.Log("    " + dialog->ClassName() + " answered OK");
        return true;
    }

private:
    static std::string OneLine(std::string text) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        return text;
    }

    bool AnswerFile(TOpenDialog* dialog) {
        namespace fs = std::filesystem;
        const std::vector<std::string> wanted = FilterExtensions(dialog);
        std::vector<fs::path> files, fitting;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(FWalk.Folder(), ec))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& p : files)
            if (std::find(wanted.begin(), wanted.end(), ExtensionOf(p)) != wanted.end())
                fitting.push_back(p);
        std::string ext = dialog->DefaultExt();
        if (ext.empty() && !wanted.empty())
            ext = wanted.front();
        const bool save = dynamic_cast<TSaveDialog*>(dialog) != nullptr;
        fs::path chosen;
        // Half the time an open dialog reads back a file the walk saw saved as its kind.
        FWalk.SettleSaves();
        const std::vector<std::string> own =
            save ? std::vector<std::string>() : FWalk.SavedAs(dialog->Filter());
        const int r = !own.empty() && FWalk.Chance(50) ? -1 : FWalk.Below(10);
        if (r < 0)
            chosen = own[size_t(FWalk.Below(int(own.size())))];
        else if (!fitting.empty() && (save ? r < 3 : r < 8))
            chosen = fitting[size_t(FWalk.Below(int(fitting.size())))];
        else if (!files.empty() && r < 9)
            chosen = files[size_t(FWalk.Below(int(files.size())))];
        else
            chosen = fs::path(FWalk.Folder()) /
                     ("walk" + std::to_string(FWalk.StepsTaken()) + (ext.empty() ? "" : ".") + ext);
        dialog->SetFileName(chosen.string());
        dialog->Files()->Clear();
        dialog->Files()->Add(chosen.string());
        FWalk.Log("    " + dialog->ClassName() + " answered " + chosen.filename().string());
        FWalk.FileNamed(chosen.string(), dialog->Filter(), save);
        return true;
    }

    TRandomWalk& FWalk;
    const TCommonDialog* FLastDialog = nullptr;
    int FLastStep = -1;
    int FRepeats = 0;
};

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------

namespace {

// The kinds of step and of outcome a walk counts, in the order of its table.
const char* const kKinds[] = {
    "click",
    "double click",
    "right click",
    "menu key",
    "move key",
    "edit key",
    "Ctrl key",
    "Alt key",
    "F1",
    "F key",
    "character",
    "typed number",
    "drag",
    "drag ended by Esc",
    "drag ended by close",
    "drag ended by a menu",
    "wait",
    "resize",
    "close",
    "close with a menu or list open",
    "close while typing",
    "other window",
    "menu bar",
    "pop-up menu shown",
    "pop-up item chosen",
    "bar menu shown",
    "bar item chosen",
    "key on a menu",
    "click on a menu",
    "menu closed",
};

// Controls that open a pop-up menu (by a right click) or a drop-down list (by Alt+Down).
bool OpensPopup(TControl* c) {
    if (c->PopupMenu())
        return true;
    auto* combo = dynamic_cast<TCustomComboBox*>(c);
    return combo && combo->CanFocus();
}

// Controls that take typed text in an editor of their own: boxes, lists' boxes, grids.
bool TakesText(TControl* c) {
    auto* w = dynamic_cast<TWinControl*>(c);
    return w && w->CanFocus() &&
           (dynamic_cast<TCustomEdit*>(c) || dynamic_cast<TCustomMemo*>(c) ||
            dynamic_cast<TCustomComboBox*>(c) || dynamic_cast<TCustomGrid*>(c));
}

// A menu of the menu bar (its pull-down), as opposed to a pop-up menu.
bool IsBarMenu(const QMenu* menu) {
    return menu && qobject_cast<QMenuBar*>(menu->parentWidget()) != nullptr;
}

std::string ClassNameOf(const std::type_info& type) {
    const char* name = type.name();
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : name;
    std::free(readable);
    return result;
}

std::string ClassNameOf(const std::exception& e) {
    return ClassNameOf(typeid(e));
}

// The menu bar of a top-level form, when it shows one with a command on it.
QMenuBar* MenuBarOf(TCustomForm* form) {
    QWidget* w = form && !form->Parent() ? form->WidgetIfAllocated() : nullptr;
    auto* bar = w ? w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!bar || !bar->isVisible())
        return nullptr;
    for (QAction* a : bar->actions())
        if (a->isVisible() && !bar->actionGeometry(a).isEmpty())
            return bar;
    return nullptr;
}

// The scroll bars of the form's window with a menu of their own (the bars of grids, lists
// and scroll boxes; a scroll bar control shows none), shown, in part at least, and enabled,
// in creation order.
std::vector<QScrollBar*> ScrollBarsOf(TCustomForm* form) {
    std::vector<QScrollBar*> found;
    QWidget* w = form && !form->Parent() ? form->WidgetIfAllocated() : nullptr;
    if (!w)
        return found;
    for (QScrollBar* bar : w->window()->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->isEnabled() && bar->window() == w->window() &&
            bar->contextMenuPolicy() == Qt::DefaultContextMenu && !bar->visibleRegion().isEmpty())
            found.push_back(bar);
    return found;
}

} // namespace

TRandomWalk::TRandomWalk(uint64_t seed, std::string folder, std::ostream& log)
    : FState(seed), FFolder(std::move(folder)), FLog(log) {
    // The framework's own refusals: a typed text that is no number, date or time, and a
    // file named in a dialog that cannot be opened, created, read (a number in it that is
    // none) or written. Other texts of these classes are faults: "File not open" is a
    // program writing to a file it never opened.
    AddRefusal<EConvertError>({FrameworkTexts::InvalidFloat, FrameworkTexts::InvalidInteger,
                               FrameworkTexts::InvalidDate, FrameworkTexts::InvalidTime,
                               FrameworkTexts::InvalidDateTime});
    AddRefusal<EInOutError>(
        {NamingFile(FrameworkTexts::CannotOpenFile), NamingFile(FrameworkTexts::CannotCreateFile),
         "Unable to write to %[file]", NamingFile(FrameworkTexts::InvalidNumberInFile, 2),
         NamingFile(FrameworkTexts::NumberTooLongInFile, 2)});
    AddRefusal<EFOpenError>({NamingFile(FrameworkTexts::CannotOpenFile)});
    AddRefusal<EFCreateError>({NamingFile(FrameworkTexts::CannotCreateFile)});
    // A picture file that holds no picture of a kind the framework reads.
    AddRefusal<EInvalidGraphic>({NamingFile(FrameworkTexts::CannotOpenFile)});
}

TRandomWalk::~TRandomWalk() = default;

void TRandomWalk::AddAction(const std::string& name, int weight, TActionFn action) {
    FActions.push_back({name, weight, std::move(action)});
}

uint64_t TRandomWalk::Next() {
    // splitmix64: the same numbers on every machine and library.
    uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int TRandomWalk::Below(int n) {
    return n <= 0 ? 0 : int(Next() % uint64_t(n));
}

void TRandomWalk::Log(const std::string& line) {
    // The folder's name differs from run to run: the log of a replay reads the same.
    std::string text = line;
    for (size_t at; !FFolder.empty() && (at = text.find(FFolder)) != std::string::npos;)
        text.replace(at, FFolder.size(), "<folder>");
    FLog << text << std::endl;
}

std::string TRandomWalk::Prefix() const {
    return std::to_string(FStep) + std::string(1 + 2 * FModal.size(), ' ');
}

namespace {

// A piece of a Format pattern: literal text, or a directive standing for what Format
// writes for it.
struct TPatternPiece {
    enum TKind { Literal, AnyText, File, Whole, Hex, Number } Kind;
    std::string Text; // of a literal piece
};

const char kFileSlot[] = "%[file]";

// The pattern's pieces. A directive is "%", an optional index ("0:"), an optional "-",
// an optional width and precision, and one of the conversions Format knows, or the walk's
// "%[file]"; any other "%" (before a blank, at the end, "100% and") is the character
// itself, as "%%" is.
std::vector<TPatternPiece> PatternPieces(const std::string& pattern) {
    std::vector<TPatternPiece> pieces;
    auto literal = [&pieces](char c) {
        if (pieces.empty() || pieces.back().Kind != TPatternPiece::Literal)
            pieces.push_back({TPatternPiece::Literal, {}});
        pieces.back().Text += c;
    };
    const size_t n = pattern.size();
    for (size_t i = 0; i < n; ++i) {
        if (pattern[i] != '%') {
            literal(pattern[i]);
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == '%') {
            literal('%');
            ++i;
            continue;
        }
        if (pattern.compare(i, std::strlen(kFileSlot), kFileSlot) == 0) {
            pieces.push_back({TPatternPiece::File, {}});
            i += std::strlen(kFileSlot) - 1;
            continue;
        }
        size_t j = i + 1;
        auto digits = [&] {
            while (j < n && (std::isdigit(uint8_t(pattern[j])) || pattern[j] == '*'))
                ++j;
        };
        const size_t index = j;
        digits();
        if (j < n && pattern[j] == ':' && j > index)
            ++j;
        else
            j = index;
        if (j < n && pattern[j] == '-')
            ++j;
        digits();
        if (j < n && pattern[j] == '.') {
            ++j;
            digits();
        }
        const char conversion = j < n ? char(std::tolower(uint8_t(pattern[j]))) : '\0';
        TPatternPiece::TKind kind;
        switch (conversion) {
        case 's':
        case 'p':
            kind = TPatternPiece::AnyText;
            break;
        case 'd':
        case 'u':
            kind = TPatternPiece::Whole;
            break;
        case 'x':
            kind = TPatternPiece::Hex;
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm':
            kind = TPatternPiece::Number;
            break;
        default:
            literal('%');
            continue;
        }
        pieces.push_back({kind, {}});
        i = j;
    }
    return pieces;
}

bool IsDigit(char c) {
    return std::isdigit(uint8_t(c)) != 0;
}

// Whether the text is what Format writes for a directive of the kind (a file name for
// the walk's "%[file]").
bool IsDirectiveText(TPatternPiece::TKind kind, std::string_view text) {
    if (kind == TPatternPiece::AnyText)
        return true;
    if (text.empty())
        return false;
    if (kind == TPatternPiece::File)
        return true;
    if (kind == TPatternPiece::Number) {
        // A finite number: the blanks of a width, a sign, digits with one decimal or
        // thousands separator at a time between them (either character, as the locale
        // has them), an exponent. No "nan", no "inf": no program shows them as a bound.
        size_t i = text.find_first_not_of(' ');
        if (i == std::string_view::npos)
            return false;
        if (text[i] == '-' || text[i] == '+')
            ++i;
        if (i >= text.size() || !IsDigit(text[i]))
            return false;
        while (i < text.size() &&
               (IsDigit(text[i]) || ((text[i] == '.' || text[i] == ',') && i + 1 < text.size() &&
                                     IsDigit(text[i + 1]))))
            ++i;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '-' || text[i] == '+'))
                ++i;
            if (i >= text.size())
                return false;
            while (i < text.size() && IsDigit(text[i]))
                ++i;
        }
        return i == text.size();
    }
    if (text[0] == '-')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    if (kind == TPatternPiece::Whole)
        return std::all_of(text.begin(), text.end(), IsDigit);
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
}

// file: what the first "%[file]" took, when the text matches.
bool MatchPieces(std::string_view text, const std::vector<TPatternPiece>& pieces, size_t at,
                 std::string* file) {
    if (at == pieces.size())
        return text.empty();
    const TPatternPiece& piece = pieces[at];
    if (piece.Kind == TPatternPiece::Literal)
        return text.substr(0, piece.Text.size()) == piece.Text &&
               MatchPieces(text.substr(piece.Text.size()), pieces, at + 1, file);
    // A directive takes some text: every length is tried, where the next piece can start.
    const std::string* next =
        at + 1 < pieces.size() && pieces[at + 1].Kind == TPatternPiece::Literal
            ? &pieces[at + 1].Text
            : nullptr;
    for (size_t length = 0; length <= text.size(); ++length) {
        if (next && text.compare(length, next->size(), *next) != 0)
            continue;
        if (IsDirectiveText(piece.Kind, text.substr(0, length)) &&
            MatchPieces(text.substr(length), pieces, at + 1, file)) {
            if (file && piece.Kind == TPatternPiece::File)
                *file = text.substr(0, length);
            return true;
        }
    }
    return false;
}

// Texts a program writes for a directive of the kind, and texts none writes for it.
std::string FittingText(TPatternPiece::TKind kind) {
    switch (kind) {
    case TPatternPiece::File:
        return "/tmp/a.pow";
    case TPatternPiece::Whole:
        return "12";
    case TPatternPiece::Hex:
        return "1F";
    case TPatternPiece::Number:
        return "-2.5";
    default:
        return "x";
    }
}

std::vector<std::string> UnfittingTexts(TPatternPiece::TKind kind) {
    switch (kind) {
    case TPatternPiece::File:
        return {""};
    case TPatternPiece::Whole:
        return {"", "x", "1-2"};
    case TPatternPiece::Hex:
        return {"", "xyz"};
    case TPatternPiece::Number:
        return {"", "nan", "inf", "-inf", "1-2-3", "x", "1e"};
    default:
        return {};
    }
}

// The pattern's text with its directives filled by FittingText, but the one at bad
// (counted among the directives) filled with badText.
std::string FilledText(const std::vector<TPatternPiece>& pieces, int bad = -1,
                       const std::string& badText = {}) {
    std::string text;
    int directive = 0;
    for (const TPatternPiece& p : pieces) {
        if (p.Kind == TPatternPiece::Literal)
            text += p.Text;
        else
            text += directive++ == bad ? badText : FittingText(p.Kind);
    }
    return text;
}

} // namespace

bool TRandomWalk::MatchesPattern(const std::string& text, const std::string& pattern) {
    return MatchPieces(text, PatternPieces(pattern), 0, nullptr);
}

std::string TRandomWalk::NamingFile(const std::string& pattern, int n) {
    std::string result = pattern;
    size_t at = 0;
    for (int i = 0; i < n; ++i, at += 2)
        if ((at = result.find("%s", at)) == std::string::npos)
            throw std::invalid_argument("no %s number " + std::to_string(n) + " in " + pattern);
    at -= 2;
    return result.replace(at, 2, kFileSlot);
}

bool TRandomWalk::MatchesRefusal(const std::type_info& type, const std::string& text,
                                 std::string* file) const {
    for (const TRefusal& r : FRefusals) {
        if (type != *r.Class)
            continue;
        for (const std::string& p : r.Patterns)
            if (MatchPieces(text, PatternPieces(p), 0, file))
                return true;
    }
    return false;
}

bool TRandomWalk::IsRefusal(const std::type_info& type, const std::string& text) const {
    return MatchesRefusal(type, text, nullptr);
}

bool TRandomWalk::IsRefusal(const std::exception& e) const {
    return IsRefusal(typeid(e), e.what());
}

std::vector<std::string> TRandomWalk::UnsoundRefusals() const {
    // Texts of no refusal: an internal range error, a list index, a write to a file never
    // opened, no text.
    static const char* const kNoRefusal[] = {"", "Period index 3 out of range",
                                             "List index out of bounds (5)", "File not open"};
    std::vector<std::string> wrong;
    std::vector<const std::type_info*> classes;
    for (const TRefusal& r : FRefusals) {
        const std::string name = ClassNameOf(*r.Class);
        const auto same = [&](const std::type_info* c) { return *c == *r.Class; };
        if (std::none_of(classes.begin(), classes.end(), same)) {
            classes.push_back(r.Class);
            for (const char* text : kNoRefusal)
                if (IsRefusal(*r.Class, text))
                    wrong.push_back(name + " \"" + text + "\" taken, a text of no refusal");
        }
        for (const std::string& p : r.Patterns) {
            const std::vector<TPatternPiece> pieces = PatternPieces(p);
            if (!IsRefusal(*r.Class, FilledText(pieces)))
                wrong.push_back(name + " \"" + FilledText(pieces) + "\" refused, the text of " + p);
            int directive = 0;
            for (const TPatternPiece& piece : pieces) {
                if (piece.Kind == TPatternPiece::Literal)
                    continue;
                for (const std::string& bad : UnfittingTexts(piece.Kind))
                    if (const std::string text = FilledText(pieces, directive, bad);
                        IsRefusal(*r.Class, text))
                        wrong.push_back(name + " \"" + text + "\" taken, from " + p);
                ++directive;
            }
        }
    }
    return wrong;
}

void TRandomWalk::Finding(const std::string& what) {
    const std::string line = "FINDING at step " + std::to_string(FStep) + ": " + what;
    FFindings.push_back(line);
    Log(line);
}

void TRandomWalk::ExceptionShown(const std::exception& e) {
    SettleSaves();
    std::string file;
    if (!MatchesRefusal(typeid(e), e.what(), &file)) {
        Finding("an exception no program means to show reached the application: " + ClassNameOf(e) +
                " \"" + e.what() + "\"");
        return;
    }
    if (const std::string kind = OwnFileRefused(file); !kind.empty()) {
        Finding("the program refused a file it wrote itself, opened as the kind it was "
                "saved (" +
                kind + "): " + ClassNameOf(e) + " \"" + e.what() + "\"");
        return;
    }
    Log("    error shown: " + std::string(e.what()));
}

TRandomWalk::TFileStamp TRandomWalk::StampOf(const std::string& path) {
    TFileStamp stamp;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = uint64_t(st.st_dev);
    stamp.Inode = uint64_t(st.st_ino);
    stamp.Size = uint64_t(st.st_size);
    stamp.Modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

std::string TRandomWalk::FileKey(const std::string& name) const {
    namespace fs = std::filesystem;
    if (name.empty())
        return {};
    fs::path p(name);
    if (p.is_relative())
        p = fs::path(FFolder) / p;
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return (ec ? p.lexically_normal() : canonical).string();
}

void TRandomWalk::FileNamed(const std::string& file, const std::string& kind, bool save) {
    SettleSaves();
    const std::string key = FileKey(file);
    if (save) {
        FSaving.push_back({key, kind, StampOf(key)});
        return;
    }
    FOpened = key;
    FOpenedKind = kind;
    FOpenedStep = FStep;
}

void TRandomWalk::SettleSaves() {
    for (const TSaving& s : FSaving) {
        const TFileStamp now = StampOf(s.File);
        if (!now.Exists || now == s.Before)
            continue; // not written: a refused save leaves the file as it was
        FSaved[s.File] = {s.Kind, now};
        Log("    saved " + std::filesystem::path(s.File).filename().string() + " as \"" + s.Kind +
            "\"");
    }
    FSaving.clear();
}

std::vector<std::string> TRandomWalk::SavedAs(const std::string& kind) const {
    std::vector<std::string> files;
    for (const auto& [file, saved] : FSaved)
        if (saved.Kind == kind && StampOf(file) == saved.Stamp)
            files.push_back(file);
    return files;
}

std::string TRandomWalk::OwnFileRefused(const std::string& file) const {
    if (file.empty() || FOpenedStep != FStep)
        return {};
    const std::string key = FileKey(file);
    if (key != FOpened)
        return {};
    const auto saved = FSaved.find(key);
    if (saved == FSaved.end() || saved->second.Kind != FOpenedKind ||
        StampOf(key) != saved->second.Stamp)
        return {};
    return saved->second.Kind;
}

std::vector<std::pair<std::string, int>> TRandomWalk::Counts() const {
    std::vector<std::pair<std::string, int>> counts;
    auto count = [this](const std::string& kind) {
        auto it = FCounts.find(kind);
        return it == FCounts.end() ? 0 : it->second;
    };
    for (const char* kind : kKinds)
        counts.emplace_back(kind, count(kind));
    for (const TAction& a : FActions)
        counts.emplace_back(a.Name, count(a.Name));
    return counts;
}

void TRandomWalk::PrintCounts(std::ostream& out) const {
    out << "steps and outcomes by kind:\n";
    for (const auto& [kind, n] : Counts()) {
        std::string name = kind + ":";
        name.resize(std::max<size_t>(name.size(), 26), ' ');
        out << "  " << name << n << "\n";
    }
    out.flush();
}

std::string TRandomWalk::NameOf(const TControl* control) {
    std::string path;
    for (const TControl* c = control; c; c = c->Parent()) {
        std::string part = c->Name().empty() ? "<" + c->ClassName() + ">" : c->Name();
        path = path.empty() ? part : part + "." + path;
    }
    return path;
}

TCustomForm* TRandomWalk::TopForm() const {
    if (!FModal.empty())
        return FModal.back();
    if (QWidget* active = QApplication::activeWindow())
        if (auto* form = dynamic_cast<TCustomForm*>(TWindowBridge::ControlOfWidget(active)))
            if (form->Visible() && !form->Parent())
                return form;
    for (int i = Screen->FormCount() - 1; i >= 0; --i) {
        TCustomForm* form = Screen->Forms(i);
        if (form->Visible() && !form->Parent())
            return form;
    }
    return nullptr;
}

std::vector<TControl*> TRandomWalk::Targets(TCustomForm* form) const {
    std::vector<TControl*> found;
    std::function<void(TWinControl*)> collect = [&](TWinControl* parent) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl* c = parent->Controls(i);
            if (!c->Visible() || !c->Enabled())
                continue;
            if (c->Width() > 0 && c->Height() > 0)
                found.push_back(c);
            if (auto* w = dynamic_cast<TWinControl*>(c))
                collect(w);
        }
    };
    if (form && form->Visible() && form->Enabled()) {
        found.push_back(form);
        collect(form);
    }
    return found;
}

bool TRandomWalk::IsProgramWindow(TCustomForm* form) const {
    if (form == Application->MainForm())
        return true;
    for (const auto& [shown, watch] : FProgramWindows)
        if (shown == form && !watch->Gone())
            return true;
    return false;
}

int TRandomWalk::Run(int steps, const std::function<bool()>& stop) {
    FLimit = FStep + steps;
    // The windows on screen before the walk are the program's, as its main window is.
    FProgramWindows.clear();
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f->Visible() && !f->Parent())
            FProgramWindows.emplace_back(f, std::make_unique<TGoneFlag>(f));
    }
    auto dialogs = SetDialogService(std::make_unique<TWalkDialogs>(*this));
    auto modal = Application->ModalHandler();
    Application->SetModalHandler([this](TCustomForm* form) { WalkModal(form); });
    const TExceptionEvent onException = Application->OnException();
    Application->SetOnException([this](TObject*, const std::exception& e) {
        ExceptionShown(e);
        Application->ShowException(e);
    });
    const int first = FStep;
    while (!(stop && stop()) && Step()) {
        if (Application->Terminated() && FRestart) {
            Log("    the program ended: started again");
            FRestart();
        }
    }
    Application->SetOnException(onException);
    Application->SetModalHandler(modal);
    SetDialogService(std::move(dialogs));
    return FStep - first;
}

bool TRandomWalk::Step() {
    if (FStep >= FLimit || !FFindings.empty())
        return false;
    ++FStep;
    const QPointer<QWidget> popupBefore = QApplication::activePopupWidget();
    Act();
    ProcessMessages();
    Application->Idle();
    SettleSaves();
    // A menu that came up in this step, by whatever way.
    QWidget* popup = QApplication::activePopupWidget();
    if (auto* menu = qobject_cast<QMenu*>(popup); menu && popup != popupBefore.data())
        Count(IsBarMenu(menu) ? "bar menu shown" : "pop-up menu shown");
    if (FModal.empty() && FFindings.empty())
        CheckWindows();
    if (FScreenCheck && FFindings.empty())
        CheckScreen();
    return true;
}

void TRandomWalk::CheckWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        // Menus and drop-down lists are the walk's next step; hints and drag pictures go
        // by themselves.
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            continue;
        const std::string title = w->windowTitle().toStdString();
        TWinControl* control = TWindowBridge::ControlOfWidget(w);
        if (!control) {
            Finding("a window no control of the program owns is on screen, so nothing can "
                    "close it: " +
                    std::string(w->metaObject()->className()) + " \"" + title + "\"");
            return;
        }
        if (!control->Visible()) {
            Finding("the window of " + NameOf(control) +
                    " is on screen while the program holds it hidden, so nothing closes it");
            return;
        }
        if (w->windowModality() != Qt::NonModal && Application->ModalLevel() == 0) {
            Finding("the window of " + NameOf(control) +
                    " blocks every other window with no modal loop running to close it");
            return;
        }
    }
}

void TRandomWalk::WalkModal(TCustomForm* form) {
    Log("    modal " + NameOf(form) + " (" + form->ClassName() + ") opened");
    const std::string name = NameOf(form);
    ReleaseMouse();
    FModal.push_back(form);
    struct TPop {
        std::vector<TCustomForm*>& Stack;
        ~TPop() { Stack.pop_back(); }
    } pop{FModal};
    TGoneFlag watch(form);
    // After each step: the form still there, and its window with it while its loop runs.
    auto gone = [&] {
        if (watch.Gone()) {
            Finding("the modal loop of " + name + " still runs after its window was freed");
            return true;
        }
        QWidget* w = form->WidgetIfAllocated();
        if (form->Visible() && form->ModalResult() == mrNone && (!w || !w->window()->isVisible())) {
            Finding("the modal loop of " + name + " still runs after its window left the screen");
            return true;
        }
        return false;
    };
    // Deep nests are closed at once: a person rarely goes further.
    const int steps = FModal.size() > 3 ? 0 : Below(30);
    for (int i = 0; i < steps && form->Visible() && form->ModalResult() == mrNone; ++i) {
        if (!Step() || gone())
            return;
    }
    if (!form->Visible() || form->ModalResult() != mrNone)
        return;
    // Mostly by the close box, as the windows a walk opens are closed with whatever is open
    // in them; now and then by Esc, or left to the caller (closed with Cancel).
    switch (Below(8)) {
    case 0:
        Log("    modal closed by Esc");
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        PressKey(VK_ESCAPE);
        break;
    case 7:
        Log("    modal left open (closed with Cancel)");
        break;
    default:
        Log("    modal closed by its close box:");
        CloseWithOpen(form);
        break;
    }
    gone();
}

std::string TRandomWalk::Act() {
    const std::string prefix = Prefix();
    auto say = [&](const std::string& what) {
        Log(prefix + what);
        return what;
    };
    if (QApplication::activePopupWidget())
        return ActOnPopup();
    TCustomForm* form = TopForm();
    if (!form)
        return say("no window: wait");
    struct TChoice {
        int Weight;
        int Kind;
    };
    // Kinds: 0 click, 1 double click, 2 right click, 3 key, 4 drag, 5 drag ended by Esc,
    // 6 wait, 7 resize, 8 close, 9 another window, 10 the menu key, 11 a number typed,
    // 12 the menu bar, 13 drag ended by closing the window, 14 drag ended by a menu, 100+ the
    // program's actions.
    std::vector<TChoice> choices = {{30, 0}, {4, 1},  {6, 2},  {36, 3}, {4, 4},
                                    {1, 5},  {4, 6},  {1, 7},  {1, 8},  {2, 9},
                                    {4, 10}, {4, 11}, {5, 12}, {2, 13}, {2, 14}};
    for (size_t i = 0; i < FActions.size(); ++i)
        choices.push_back({FActions[i].Weight, 100 + int(i)});
    int total = 0;
    for (const TChoice& c : choices)
        total += c.Weight;
    int r = Below(total);
    int kind = 0;
    for (const TChoice& c : choices) {
        if (r < c.Weight) {
            kind = c.Kind;
            break;
        }
        r -= c.Weight;
    }
    const std::vector<TControl*> targets = Targets(form);
    switch (kind) {
    case 0:
    case 1: {
        if (targets.empty())
            return say("nothing to click");
        TControl* t = targets[size_t(Below(int(targets.size())))];
        return Click(t, kind);
    }
    case 2:
    case 10:
        return ContextMenu(targets, kind == 10);
    case 3:
        return Key();
    case 4:
        return DragIn(form, TDragEnd::Drop);
    case 5:
        return DragIn(form, TDragEnd::Escape);
    case 13:
        return DragIn(form, TDragEnd::Close);
    case 14:
        return DragIn(form, TDragEnd::Menu);
    case 6: {
        const int ms = 50 + Below(3000);
        say("wait " + std::to_string(ms) + " ms");
        Count("wait");
        AdvanceClock(uint32_t(ms));
        return "wait";
    }
    case 7: {
        if (form->Parent() || !FModal.empty())
            return Key();
        const int w = 200 + Below(700), h = 150 + Below(650);
        say("resize " + NameOf(form) + " to " + std::to_string(w) + "x" + std::to_string(h));
        Count("resize");
        ResizeWindow(form, w, h);
        return "resize";
    }
    case 8:
        // The main window ends the program: now and then only (so do the other windows
        // that were there before the walk).
        if (IsProgramWindow(form)) {
            if (Below(10) != 0)
                return Key();
            say("close " + NameOf(form) + " by its close box");
            return CloseWindow(form);
        }
        // Any other (a modal one too) goes with whatever is open in it.
        return CloseWithOpen(form);
    case 9: {
        if (!FModal.empty())
            return Key();
        std::vector<TCustomForm*> shown;
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* f = Screen->Forms(i);
            if (f->Visible() && !f->Parent() && f != form)
                shown.push_back(f);
        }
        if (shown.empty())
            return Key();
        TCustomForm* other = shown[size_t(Below(int(shown.size())))];
        say("activate " + NameOf(other));
        Count("other window");
        QApplication::setActiveWindow(other->Widget()->window());
        other->Widget()->window()->raise();
        ProcessMessages();
        return "activate";
    }
    case 11:
        return TypeNumber(targets);
    case 12:
        return MenuBar(form);
    default: {
        TAction& a = FActions[size_t(kind - 100)];
        Log(prefix + a.Name + ":");
        std::string done = a.Fn(*this);
        if (done.empty())
            Log(prefix + "  (nothing to do)");
        else
            Count(a.Name);
        return done;
    }
    }
}

std::string TRandomWalk::Click(TControl* target, int kind) {
    const TRect r = target->ClientRect();
    TPoint at = Center(target);
    if (Chance(60) && r.Width() > 0 && r.Height() > 0)
        at = TPoint(r.Left + Below(r.Width()), r.Top + Below(r.Height()));
    static const char* const kClicks[] = {"click", "double click", "right click"};
    Log(Prefix() + kClicks[kind] + " " + NameOf(target) + " at " + PointText(at));
    Count(kClicks[kind]);
    switch (kind) {
    case 1:
        DoubleClickAt(target, at);
        break;
    case 2:
        ClickAt(target, at, mbRight);
        break;
    default:
        ClickAt(target, at);
    }
    return kClicks[kind];
}

std::string TRandomWalk::ContextMenu(const std::vector<TControl*>& targets, bool byKey) {
    if (targets.empty()) {
        Log(Prefix() + "nothing to click");
        return "";
    }
    // Mostly where a menu is, as a person right-clicks where one is expected.
    std::vector<TControl*> withMenu;
    for (TControl* c : targets)
        if (c->PopupMenu() && (!byKey || dynamic_cast<TWinControl*>(c)))
            withMenu.push_back(c);
    const std::vector<TControl*>& from = !withMenu.empty() && Chance(70) ? withMenu : targets;
    TControl* target = from[size_t(Below(int(from.size())))];
    if (!byKey)
        return Click(target, 2);
    // The menu key asks the control with the focus: the target gets it first.
    TWinControl* focus = dynamic_cast<TWinControl*>(target);
    if (!focus)
        focus = target->Parent();
    while (focus && !focus->CanFocus())
        focus = focus->Parent();
    const bool shiftF10 = Chance(30);
    Log(Prefix() + (shiftF10 ? "key Shift+F10 on " : "menu key on ") +
        (focus ? NameOf(focus) : "the window"));
    Count("menu key");
    if (focus)
        Focus(focus);
    if (shiftF10)
        PressKey(VK_F10, TShiftState{ssShift});
    else
        PressKey(VK_APPS);
    return "menu key";
}

namespace {

struct TShiftKey {
    int Key;
    TShiftState Shift;
    const char* Name;
};

const TShiftKey kEditKeys[] = {
    {VK_HOME, {}, "Home"}, {VK_END, {}, "End"},        {VK_PRIOR, {}, "PgUp"},
    {VK_NEXT, {}, "PgDn"}, {VK_BACK, {}, "Backspace"}, {VK_INSERT, {}, "Ins"},
};
const TShiftKey kCtrlKeys[] = {
    {VK_INSERT, {ssCtrl}, "Ctrl+Ins"},   {VK_DELETE, {ssCtrl}, "Ctrl+Del"},
    {'C', {ssCtrl}, "Ctrl+C"},           {'V', {ssCtrl}, "Ctrl+V"},
    {'X', {ssCtrl}, "Ctrl+X"},           {'Z', {ssCtrl}, "Ctrl+Z"},
    {'A', {ssCtrl}, "Ctrl+A"},           {VK_INSERT, {ssShift}, "Shift+Ins"},
    {VK_DELETE, {ssShift}, "Shift+Del"},
};

// Gives the keys a place to go: with no control focused, the active window itself.
void FocusForKeys(TCustomForm* form) {
    if (QApplication::focusWidget() || !form)
        return;
    QWidget* window = form->Widget()->window();
    QApplication::setActiveWindow(window);
    window->setFocus(Qt::ActiveWindowFocusReason);
    ProcessMessages();
}

} // namespace

std::string TRandomWalk::Key() {
    const std::string prefix = Prefix();
    const int group = Below(100);
    int key;
    TShiftState shift;
    std::string name, kind;
    if (group < 45) {
        const auto& k = kMoveKeys[size_t(Below(int(std::size(kMoveKeys))))];
        key = k.Key;
        if (k.Shift)
            shift = TShiftState{ssShift};
        name = k.Name;
        kind = "move key";
    } else if (group < 54) {
        const TShiftKey& k = kEditKeys[size_t(Below(int(std::size(kEditKeys))))];
        key = k.Key;
        name = k.Name;
        kind = "edit key";
    } else if (group < 63) {
        const TShiftKey& k = kCtrlKeys[size_t(Below(int(std::size(kCtrlKeys))))];
        key = k.Key;
        shift = k.Shift;
        name = k.Name;
        kind = "Ctrl key";
    } else if (group < 70) {
        // Alt with a letter (a button's or a label's access key), or Alt+Down (a list opens).
        key = Chance(15) ? VK_DOWN : 'A' + Below(26);
        shift = TShiftState{ssAlt};
        name = "Alt+" + (key == VK_DOWN ? std::string("Down") : KeyName(key));
        kind = "Alt key";
    } else if (group < 78) {
        key = '0' + Below(10);
        name = KeyName(key);
        kind = "character";
    } else if (group < 90) {
        key = 'A' + Below(26);
        name = KeyName(key);
        kind = "character";
    } else {
        // F1 (help) a quarter of the time, else any other function key.
        key = Chance(25) ? VK_F1 : VK_F2 + Below(11);
        name = KeyName(key);
        kind = key == VK_F1 ? "F1" : "F key";
    }
    FocusForKeys(TopForm());
    QWidget* focus = QApplication::focusWidget();
    const TWinControl* owner = focus ? TWindowBridge::ControlOfWidget(focus) : nullptr;
    Log(prefix + "key " + name + " (focus " + (owner ? NameOf(owner) : "none") + ")");
    Count(kind);
    PressKey(key, shift);
    return "key";
}

std::string TRandomWalk::TypeNumber(const std::vector<TControl*>& targets, bool thenClose) {
    // Into a box, a list's box or a grid's cell, mostly; now and then any control that
    // takes the focus.
    std::vector<TControl*> boxes, focusable;
    for (TControl* c : targets) {
        auto* w = dynamic_cast<TWinControl*>(c);
        if (!w || !w->CanFocus())
            continue;
        focusable.push_back(c);
        if (TakesText(c))
            boxes.push_back(c);
    }
    const std::vector<TControl*>& from =
        !boxes.empty() && (thenClose || Chance(85)) ? boxes : focusable;
    if (from.empty())
        return thenClose ? "" : Key();
    TControl* target = from[size_t(Below(int(from.size())))];
    // A number as people type them, right or not: a sign, digits, a decimal point or
    // comma, an exponent; now and then a lone sign, point or "e".
    std::string text;
    if (Chance(8)) {
        static const char* const kLone[] = {"-", ".", ",", "e", "-.", "1e", "--1", "1.2.3"};
        text = kLone[Below(int(std::size(kLone)))];
    } else {
        if (Chance(30))
            text += '-';
        for (int i = Below(5); i > 0; --i)
            text += char('0' + Below(10));
        if (Chance(50)) {
            text += Chance(60) ? '.' : ',';
            for (int i = Below(4); i > 0; --i)
                text += char('0' + Below(10));
        }
        if (text.empty() || text == "-")
            text += char('0' + Below(10));
        if (Chance(20)) {
            text += 'e';
            if (Chance(40))
                text += '-';
            for (int i = 1 + Below(3); i > 0; --i)
                text += char('0' + Below(10));
        }
    }
    const TRect r = target->ClientRect();
    const TPoint at(r.Left + Below(std::max(1, r.Width())), r.Top + Below(std::max(1, r.Height())));
    // Left as typed, confirmed, left by Tab, or the window closed by its close box with the
    // text still in its box or cell editor.
    static const char* const kEnds[] = {"", " and Enter", " and Tab",
                                        ", the window closed by its close box"};
    TCustomForm* form = TopForm();
    const int end = thenClose ? 3 : Below(3);
    Log(Prefix() + "type \"" + text + "\" into " + NameOf(target) + " at " + PointText(at) +
        kEnds[end]);
    Count("typed number");
    const QPointer<QWidget> window = dynamic_cast<TWinControl*>(target)->Widget()->window();
    ClickAt(target, at);
    // The click may have opened a window, or taken the control away.
    if (QApplication::activePopupWidget() || !window || !window->isVisible() ||
        (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window))
        return "type";
    TypeText(text);
    if (end == 1) {
        PressKey(VK_RETURN);
    } else if (end == 2) {
        PressKey(VK_TAB);
    } else if (end == 3 && window->isVisible() && TopForm() == form) {
        Count("close while typing");
        CloseWindow(form);
    }
    return "type";
}

std::string TRandomWalk::MenuBar(TCustomForm* form) {
    QMenuBar* bar = MenuBarOf(form);
    if (!bar)
        return Key();
    std::vector<QAction*> actions;
    for (QAction* a : bar->actions())
        if (a->isVisible() && !bar->actionGeometry(a).isEmpty())
            actions.push_back(a);
    Count("menu bar");
    if (Chance(50)) {
        FocusForKeys(form);
        Log(Prefix() + "key F10 (the menu bar)");
        PressKey(VK_F10);
        return "menu bar";
    }
    QAction* a = actions[size_t(Below(int(actions.size())))];
    Log(Prefix() + "click menu bar \"" + a->text().toStdString() + "\"");
    ClickWidgetAt(bar, bar->actionGeometry(a).center());
    return "menu bar";
}

std::string TRandomWalk::DragIn(TCustomForm* form, TDragEnd ending) {
    const std::string prefix = Prefix();
    const std::vector<TControl*> targets = Targets(form);
    if (targets.empty()) {
        Log(prefix + "nothing to drag");
        return "";
    }
    // Closing the main window ends the program: now and then only, else Esc.
    if (ending == TDragEnd::Close && IsProgramWindow(form) && Below(10) != 0)
        ending = TDragEnd::Escape;
    static const char* const kKinds[] = {"drag", "drag ended by Esc", "drag ended by close",
                                         "drag ended by a menu"};
    Count(kKinds[int(ending)]);
    TControl* from = targets[size_t(Below(int(targets.size())))];
    TControl* to = targets[size_t(Below(int(targets.size())))];
    auto pointIn = [this](TControl* c) {
        const TRect r = c->ClientRect();
        return TPoint(r.Left + Below(std::max(1, r.Width())),
                      r.Top + Below(std::max(1, r.Height())));
    };
    const TPoint start = pointIn(from);
    const TPoint end = from->ScreenToClient(to->ClientToScreen(pointIn(to)));
    static const char* const kHow[] = {"drag ", "drag, Esc midway, ",
                                       "drag, the window closed by its close box midway, ",
                                       "drag, a menu opened midway, "};
    Log(prefix + kHow[int(ending)] + NameOf(from) + " at " + PointText(start) + " to " +
        NameOf(to) + " (" + PointText(end) + ")");
    auto outlivesItsButton = [this] {
        if (TControl* source = DragSource())
            Finding("a drag outlives its button: the drag of " + NameOf(source) +
                    " goes on after the release");
    };
    if (ending == TDragEnd::Drop) {
        Drag(from, start, end, mbLeft, 1 + Below(6));
        outlivesItsButton();
        return "drag";
    }
    // The menu of the bar (F10) or a pop-up (the menu key, Shift+F10), which the control
    // with the focus asks for: the pressed one, or the nearest around it that takes it.
    int menuWay = 0;
    if (ending == TDragEnd::Menu) {
        menuWay = MenuBarOf(form) && Chance(75) ? 0 : 1 + Below(2);
        TWinControl* focus = dynamic_cast<TWinControl*>(from);
        if (!focus)
            focus = from->Parent();
        while (focus && !focus->CanFocus())
            focus = focus->Parent();
        if (focus && menuWay != 0)
            Focus(focus);
        FocusForKeys(form);
    }
    // Positions taken from the screen before anything moves.
    const TPoint startScreen = from->ClientToScreen(start);
    const TPoint endScreen = from->ClientToScreen(end);
    TGoneFlag watch(form);
    MouseDown(from, start);
    for (int i = 1; i <= 3 && !watch.Gone(); ++i) {
        const TPoint p(startScreen.X + (endScreen.X - startScreen.X) * i / 3,
                       startScreen.Y + (endScreen.Y - startScreen.Y) * i / 3);
        MouseMove(form, form->ScreenToClient(p));
    }
    if (ending == TDragEnd::Escape) {
        PressKey(VK_ESCAPE);
    } else if (ending == TDragEnd::Menu) {
        static const char* const kKeys[] = {"key F10", "the menu key", "key Shift+F10"};
        Log(prefix + "  " + kKeys[menuWay] + " with the button held");
        PressKey(menuWay == 1 ? VK_APPS : VK_F10,
                 menuWay == 2 ? TShiftState{ssShift} : TShiftState{});
    } else if (!watch.Gone()) {
        CloseWindow(form);
    }
    ReleaseAt(watch.Gone() ? nullptr : form, endScreen);
    if (ending == TDragEnd::Menu) {
        // Esc closes the menu, a second one leaves the menu bar.
        for (int i = 0; i < 4 && PressKeyOnMenu(VK_ESCAPE); ++i)
            Log(prefix + "  key Esc on the menu");
        if (TControl* held = GetCaptureControl())
            Finding("a drag outlives its button: " + NameOf(held) +
                    " holds the mouse after the release went to a menu, so the next click "
                    "finishes the drag");
    }
    outlivesItsButton();
    return "drag";
}

void TRandomWalk::ReleaseAt(TCustomForm* form, TPoint screen) {
    QWidget* w = form ? form->WidgetIfAllocated() : nullptr;
    if (w && w->window()->isVisible()) {
        // The window that took the press takes the release.
        MouseUp(form, form->ScreenToClient(screen));
        return;
    }
    // The window went while the button was held: the grab went with it, and the release
    // goes to whatever window is now under the mouse.
    ReleaseMouse();
    const QPoint global(screen.X, screen.Y);
    QWidget* top = QApplication::topLevelAt(global);
    if (!top || top->windowType() == Qt::ToolTip || QApplication::activePopupWidget())
        return;
    QWidget* child = top->childAt(top->mapFromGlobal(global));
    QWidget* target = child ? child : top;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(target->mapFromGlobal(global)),
                        QPointF(global), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    ProcessMessages();
}

std::string TRandomWalk::CloseWithPopup(TCustomForm* form, const std::string& prefix) {
    std::vector<TControl*> openers;
    for (TControl* c : Targets(form))
        if (OpensPopup(c))
            openers.push_back(c);
    // The menu bar's first menu stands for the bar.
    QMenuBar* bar = MenuBarOf(form);
    const std::vector<QScrollBar*> scrollBars = ScrollBarsOf(form);
    const int first = int(openers.size()) + (bar ? 1 : 0);
    const int pick = Below(first + int(scrollBars.size()));
    TGoneFlag watch(form);
    auto close = [&](QWidget* popup) {
        Log(prefix + "close " + NameOf(form) + " by its close box, " +
            popup->metaObject()->className() + " open");
        Count("close with a menu or list open");
        return CloseWindow(form);
    };
    if (pick >= first)
        return CloseInScrollBarMenu(form, pick - first, prefix);
    if (bar && pick == int(openers.size())) {
        Log(Prefix() + "key F10, Down (a menu of the bar)");
        FocusForKeys(form);
        PressKey(VK_F10);
        PressKey(VK_DOWN);
    } else if (auto* combo = dynamic_cast<TCustomComboBox*>(openers[size_t(pick)])) {
        Log(Prefix() + "key Alt+Down on " + NameOf(combo));
        Focus(combo);
        PressKey(VK_DOWN, TShiftState{ssAlt});
    } else {
        TControl* c = openers[size_t(pick)];
        Log(Prefix() + "right click " + NameOf(c) + " at its centre");
        ClickAt(c, Center(c), mbRight);
    }
    ProcessMessages();
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup)
        return "";
    if (watch.Gone() || TopForm() != form)
        return "menu";
    return close(popup);
}

std::string TRandomWalk::CloseInScrollBarMenu(TCustomForm* form, int index,
                                              const std::string& prefix) {
    // A right click as the window system gives it, to the window: the window asks the bar
    // under the point for its menu, and the bar runs it in a loop of its own, inside the
    // press. The window is closed from inside that loop, with the menu on screen; the menu
    // is left by a click outside if the close leaves it open.
    QScrollBar* scrollBar = ScrollBarsOf(form)[size_t(index)];
    // A point of the bar that shows: a bar may run past its window's edge.
    const QRect r = scrollBar->visibleRegion().boundingRect();
    const QPoint at(r.left() + Below(std::max(1, r.width())),
                    r.top() + Below(std::max(1, r.height())));
    const TWinControl* owner = nullptr;
    for (QWidget* w = scrollBar; w && !owner; w = w->parentWidget())
        owner = TWindowBridge::ControlOfWidget(w);
    Log(prefix + "right click the " +
        (scrollBar->orientation() == Qt::Vertical ? "vertical" : "horizontal") + " scroll bar of " +
        (owner ? NameOf(owner) : "the window") + " at " + std::to_string(at.x()) + "," +
        std::to_string(at.y()));
    QWidget* top = scrollBar->window();
    const QPointer<QWindow> window = top->windowHandle();
    const QPointF local(scrollBar->mapTo(top, at));
    const QPointF global(scrollBar->mapToGlobal(at));
    bool met = false;
    {
        // The receiver of the timer: gone after the press, so that a menu that never came
        // leaves no call behind.
        QObject inside;
        QTimer::singleShot(0, &inside, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            met = true;
            Count("pop-up menu shown");
            const QPointer<QMenu> open = menu;
            if (FFindings.empty() && TopForm() == form) {
                Log(prefix + "close " + NameOf(form) + " by its close box, " +
                    menu->metaObject()->className() + " of the scroll bar open");
                Count("close with a menu or list open");
                CloseWindow(form);
            }
            if (open && open->isVisible()) {
                Log(prefix + "click outside the scroll bar's menu");
                open->close();
            }
        });
        QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        if (window)
            QCoreApplication::sendEvent(window, &press);
    }
    if (window) {
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
    }
    ProcessMessages();
    return met ? "menu" : "";
}

std::string TRandomWalk::CloseWithOpen(TCustomForm* form) {
    const std::string prefix = Prefix();
    // What is open when the close box is pressed: nothing, or one of those the form has;
    // of these, the way taken least often so far in the walk (a draw among them when
    // several are), so that every way comes about as often whichever windows the walk
    // happens to close. A close with nothing open and one with a drag held count twice (the
    // walk's own drags also hold one across a close): a menu or list open and a number half
    // typed come twice as often as they.
    const std::vector<TControl*> targets = Targets(form);
    std::vector<TCloseWay> ways = {TCloseWay::Nothing};
    if (MenuBarOf(form) || std::any_of(targets.begin(), targets.end(), OpensPopup) ||
        !ScrollBarsOf(form).empty())
        ways.push_back(TCloseWay::Popup);
    if (std::any_of(targets.begin(), targets.end(), TakesText))
        ways.push_back(TCloseWay::Typing);
    if (!targets.empty())
        ways.push_back(TCloseWay::Dragging);
    int fewest = FCloseWays[int(ways.front())];
    for (TCloseWay w : ways)
        fewest = std::min(fewest, FCloseWays[int(w)]);
    std::erase_if(ways, [&](TCloseWay w) { return FCloseWays[int(w)] > fewest; });
    const TCloseWay way = ways[size_t(Below(int(ways.size())))];
    FCloseWays[int(way)] += way == TCloseWay::Popup || way == TCloseWay::Typing ? 1 : 2;
    TGoneFlag watch(form);
    switch (way) {
    case TCloseWay::Popup:
        // No menu came: closed with nothing open.
        if (std::string done = CloseWithPopup(form, prefix); !done.empty())
            return done;
        break;
    case TCloseWay::Typing:
        return TypeNumber(targets, true);
    case TCloseWay::Dragging:
        return DragIn(form, TDragEnd::Close);
    case TCloseWay::Nothing:
        break;
    }
    if (watch.Gone() || !form->Visible() || QApplication::activePopupWidget())
        return "";
    Log(prefix + "close " + NameOf(form) + " by its close box");
    return CloseWindow(form);
}

std::string TRandomWalk::CloseWindow(TCustomForm* form) {
    // As a window manager asks a window to close.
    Count("close");
    if (QWidget* w = form->WidgetIfAllocated())
        w->window()->close();
    ProcessMessages();
    return "close";
}

std::string TRandomWalk::ActOnPopup() {
    const std::string prefix = Prefix();
    QWidget* popup = QApplication::activePopupWidget();
    auto* menu = qobject_cast<QMenu*>(popup);
    // An item counts as chosen when its action ran, by whatever way the step chose it (a
    // click, Enter, Space); the watch ends with the step, and with the menu if it goes.
    const bool barMenu = IsBarMenu(menu);
    bool chosen = false;
    QObject watch;
    std::function<void(QMenu*)> watchItems = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->menu())
                watchItems(a->menu());
            else if (!a->isSeparator())
                QObject::connect(a, &QAction::triggered, &watch, [&chosen] { chosen = true; });
        }
    };
    if (menu)
        watchItems(menu);
    auto countChosen = [&] {
        if (chosen)
            Count(barMenu ? "bar item chosen" : "pop-up item chosen");
        return chosen;
    };
    // Half the time an item, else a key, a click anywhere on it, or it is left: by a click
    // outside or by closing its window.
    const int r = Below(10);
    if (menu && r < 5) {
        std::vector<QAction*> actions;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible() && !menu->actionGeometry(a).isEmpty())
                actions.push_back(a);
        if (!actions.empty()) {
            QAction* a = actions[size_t(Below(int(actions.size())))];
            Log(prefix + "menu item \"" + a->text().toStdString() + "\"");
            ClickWidgetAt(menu, menu->actionGeometry(a).center());
            // A disabled item or one that opens a sub-menu chooses nothing.
            if (!countChosen())
                Count("click on a menu");
            return "menu";
        }
    }
    if (r < 7) {
        static const std::pair<int, const char*> kKeys[] = {
            {Qt::Key_Up, "Up"},       {Qt::Key_Down, "Down"}, {Qt::Key_Return, "Enter"},
            {Qt::Key_Escape, "Esc"},  {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"},
            {Qt::Key_Space, "Space"}, {Qt::Key_Tab, "Tab"},
        };
        const auto& k = kKeys[size_t(Below(int(std::size(kKeys))))];
        Log(prefix + "key " + k.second + " on " + popup->metaObject()->className());
        if (menu)
            Count("key on a menu");
        QWidget* target = popup->focusWidget() ? popup->focusWidget() : popup;
        SendKeyTo(target, k.first,
                  k.first == Qt::Key_Return  ? QStringLiteral("\r")
                  : k.first == Qt::Key_Space ? QStringLiteral(" ")
                                             : QString());
        countChosen();
        return "key";
    }
    if (r < 8) {
        const QPoint at(Below(std::max(1, popup->width())), Below(std::max(1, popup->height())));
        Log(prefix + "click " + popup->metaObject()->className() + " at " + std::to_string(at.x()) +
            "," + std::to_string(at.y()));
        if (menu)
            Count("click on a menu");
        QWidget* child = popup->childAt(at);
        ClickWidgetAt(child ? child : popup, child ? child->mapFrom(popup, at) : at);
        countChosen();
        return "click";
    }
    if (menu)
        Count("menu closed");
    TCustomForm* form = TopForm();
    if (form && (!IsProgramWindow(form) ? Chance(70) : Chance(5))) {
        // The window goes while its menu or list is open, as a window manager closes it.
        Log(prefix + "close " + NameOf(form) + " by its close box, " +
            popup->metaObject()->className() + " open");
        Count("close with a menu or list open");
        return CloseWindow(form);
    }
    Log(prefix + "click outside " + popup->metaObject()->className());
    popup->close();
    ProcessMessages();
    return "close";
}

} // namespace TestKit
