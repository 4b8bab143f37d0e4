// The random walk: the same seed takes the same steps, the modal windows it opens are
// walked and closed, every file its dialogs name lies in the walk's folder, its menus open
// and run, and a program error a click raises fails it where a refusal does not.

#include "framework/gui/RandomWalk.h"
#include "framework/core/FrameworkTexts.h"
#include "framework/gui/Bitmaps.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/ExtraControls.h"
#include "framework/gui/Forms.h"
#include "framework/gui/Menus.h"
#include "framework/gui/StandardControls.h"
#include "framework/gui/TestKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QWidget>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A small program: a box, a button that saves the box's text where a save dialog says, one
// that opens a file where an open dialog says, one that asks before clearing the box and
// one that opens a modal window with a box and OK.
class TWalkedForm : public TForm {
public:
    explicit TWalkedForm(TComponent* owner) : TForm(owner) {
        SetName("fmWalked");
        SetBounds(0, 0, 320, 200);
        edText = Add<TEdit>("edText", 10, 10);
        auto* save = Add<TButton>("btSave", 10, 40);
        save->SetOnClick([this](TObject*) {
            TSaveDialog dialog(nullptr);
            dialog.SetDefaultExt("txt");
            if (dialog.Execute()) {
                Named.push_back(dialog.FileName());
                std::ofstream(dialog.FileName()) << edText->Text();
            }
        });
        auto* open = Add<TButton>("btOpen", 100, 40);
        open->SetOnClick([this](TObject*) {
            TOpenDialog dialog(nullptr);
            dialog.SetFilter("Texts|*.txt");
            if (dialog.Execute()) {
                Named.push_back(dialog.FileName());
                std::ifstream in(dialog.FileName());
                std::string line;
                std::getline(in, line);
                edText->SetText(line);
            }
        });
        auto* clear = Add<TButton>("btClear", 190, 40);
        clear->SetOnClick([this](TObject*) {
            if (MessageDlg("Καθαρισμός;", mtConfirmation, mbYesNoCancel) == mrYes)
                edText->SetText("");
        });
        auto* modal = Add<TButton>("btModal", 10, 80);
        modal->SetOnClick([this](TObject*) {
            TForm inner(nullptr);
            inner.SetName("fmInner");
            inner.SetBounds(40, 40, 200, 120);
            auto* box = new TEdit(&inner);
            box->SetName("edInner");
            box->SetParent(&inner);
            auto* ok = new TButton(&inner);
            ok->SetName("btOk");
            ok->SetParent(&inner);
            ok->SetBounds(10, 40, 75, 25);
            ok->SetModalResult(mrOk);
            auto* hide = new TButton(&inner);
            hide->SetName("btHide");
            hide->SetParent(&inner);
            hide->SetBounds(100, 40, 75, 25);
            hide->SetOnClick([this, &inner](TObject*) {
                if (HideModalWindow)
                    inner.Widget()->window()->hide();
            });
            if (InnerPrepared)
                InnerPrepared(inner);
            if (inner.ShowModal() == mrOk)
                edText->SetText(box->Text());
            ++Modals;
        });
        // A button whose handler does what a test asks (raises, shows a window ...).
        auto* fault = Add<TButton>("btFault", 100, 80);
        fault->SetOnClick([this](TObject*) {
            ++FaultClicks;
            if (Fault)
                Fault();
        });
        // A pop-up menu on the box, a menu bar with one command.
        auto* popup = new TPopupMenu(this);
        auto* clearItem = new TMenuItem(this);
        clearItem->SetCaption("Καθαρισμός");
        clearItem->SetOnClick([this](TObject*) { ++PopupClicks; });
        popup->Items()->Add(clearItem);
        // An item that cannot be chosen: a click on it runs nothing.
        auto* pasteItem = new TMenuItem(this);
        pasteItem->SetCaption("Επικόλληση");
        pasteItem->SetEnabled(false);
        popup->Items()->Add(pasteItem);
        edText->SetPopupMenu(popup);
        auto* bar = new TMainMenu(this);
        auto* file = new TMenuItem(this);
        file->SetCaption("Αρχείο");
        auto* fresh = new TMenuItem(this);
        fresh->SetCaption("Νέο");
        fresh->SetOnClick([this](TObject*) { ++BarClicks; });
        bar->Items()->Add(file);
        file->Add(fresh);
        SetMenu(bar);
    }
    template <class T> T* Add(const std::string& name, int left, int top) {
        auto* c = new T(this);
        c->SetName(name);
        c->SetParent(this);
        c->SetBounds(left, top, 80, 25);
        if constexpr (std::is_base_of_v<TButton, T>)
            c->SetCaption(name);
        return c;
    }
    TEdit* edText = nullptr;
    std::vector<std::string> Named;
    int Modals = 0;
    std::function<void()> Fault;
    int FaultClicks = 0;
    int PopupClicks = 0;
    int BarClicks = 0;
    bool HideModalWindow = false;
    // Called with the modal window before it is shown.
    std::function<void(TForm&)> InnerPrepared;
};

// A panel that keeps the mouse when told to give it up, as a control that forgot cancel
// mode would: a drag on it outlives its button once a menu took the release.
class TStubbornPanel : public TPanel {
public:
    using TPanel::TPanel;
    void HandleMessage(TMessage& message) override {
        if (message.Msg != WM_CANCELMODE && message.Msg != CM_CANCELMODE)
            TPanel::HandleMessage(message);
    }
};

class RandomWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestKit::StartTestApplication();
        char pattern[] = "/tmp/random-walk-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FDir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    // A walk of the seed over a fresh form: its log, and the form's record in form.
    std::string Walk(uint64_t seed, int steps, TWalkedForm*& form) {
        std::ostringstream log;
        delete FForm;
        FForm = nullptr;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(FDir, ec))
            std::filesystem::remove_all(e.path(), ec);
        std::ofstream(FDir + "/start.txt") << "start\n";
        form = FForm = new TWalkedForm(nullptr);
        FForm->Show();
        TestKit::ProcessMessages();
        TestKit::TRandomWalk walk(seed, FDir, log);
        EXPECT_EQ(walk.Run(steps), steps);
        return log.str();
    }
    // A walk over a fresh form made ready by prepare: the walk itself, its log in log.
    std::unique_ptr<TestKit::TRandomWalk> WalkWith(uint64_t seed, int steps,
                                                   const std::function<void(TWalkedForm&)>& prepare,
                                                   std::ostringstream& log, int& taken) {
        delete FForm;
        FForm = new TWalkedForm(nullptr);
        prepare(*FForm);
        FForm->Show();
        TestKit::ProcessMessages();
        auto walk = std::make_unique<TestKit::TRandomWalk>(seed, FDir, log);
        taken = walk->Run(steps);
        return walk;
    }
    ~RandomWalkTest() override { delete FForm; }

    std::string FDir;
    TWalkedForm* FForm = nullptr;
};

TEST_F(RandomWalkTest, TheSameSeedTakesTheSameStepsAndAnotherSeedOthers) {
    TWalkedForm* form = nullptr;
    const std::string first = Walk(11, 300, form);
    const int modals = form->Modals;
    const std::string again = Walk(11, 300, form);
    EXPECT_EQ(first, again);
    EXPECT_EQ(form->Modals, modals);
    EXPECT_NE(Walk(12, 300, form), first);
    // Every step is numbered in the log, the last one too.
    EXPECT_NE(first.find("\n300 "), std::string::npos);
}

TEST_F(RandomWalkTest, ModalWindowsAreWalkedAndClosedAndFilesStayInTheFolder) {
    int modals = 0;
    std::vector<std::string> named;
    bool walkedInside = false;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        TWalkedForm* form = nullptr;
        const std::string log = Walk(seed, 400, form);
        modals += form->Modals;
        named.insert(named.end(), form->Named.begin(), form->Named.end());
        walkedInside = walkedInside || log.find("fmInner.") != std::string::npos;
        // The walk ends with its window's own modal loops all closed.
        EXPECT_EQ(Application->ModalLevel(), 0);
    }
    EXPECT_GT(modals, 0);
    EXPECT_TRUE(walkedInside);
    ASSERT_FALSE(named.empty());
    for (const std::string& name : named)
        EXPECT_EQ(std::filesystem::path(name).parent_path(), std::filesystem::path(FDir)) << name;
}

} // namespace

namespace {

TEST_F(RandomWalkTest, AProgramErrorFromAClickFailsTheWalkWhereARefusalDoesNot) {
    struct TCase {
        const char* Name;
        std::function<void()> Throw;
        bool Finding;
        const char* Shown; // what the finding names
    };
    const TCase cases[] = {
        {"standard library", [] { throw std::out_of_range("vector::_M_range_check"); }, true,
         "std::out_of_range \"vector::_M_range_check\""},
        {"list index", [] { throw EListError("List index out of bounds (5)"); }, true,
         "EListError \"List index out of bounds (5)\""},
        {"text no program writes", [] { throw Exception("Κάτι άγνωστο"); }, true, "Κάτι άγνωστο"},
        {"unexpected conversion", [] { throw EConvertError("'x' is no number"); }, true,
         "EConvertError"},
        {"no exception at all", [] { throw 42; }, true, "no text of its own"},
        // A file class is a refusal only with a file named in a text of a refusal: a
        // write to a file never opened is a program's fault.
        {"write to a file never opened", [] { throw EInOutError("File not open", 103); }, true,
         "EInOutError \"File not open\""},
        {"file error of no refusal", [] { throw EFOpenError("Stream read error"); }, true,
         "EFOpenError \"Stream read error\""},
        {"picture fault", [] { throw EInvalidGraphic("Scan line index out of range"); }, true,
         "EInvalidGraphic"},
        {"typed text no number",
         [] { throw EConvertError(Format(FrameworkTexts::InvalidFloat, {"1,2.3"})); }, false, ""},
        {"file not read",
         [] {
             throw EInOutError(
                 Format(FrameworkTexts::CannotOpenFile, {"/tmp/a.pow", "Δεν επιτρέπεται"}));
         },
         false, ""},
        {"file not written", [] { throw EInOutError("Unable to write to /tmp/a.dvl"); }, false, ""},
        {"no picture in the file",
         [] {
             throw EInvalidGraphic(
                 Format(FrameworkTexts::CannotOpenFile, {"/tmp/a.tab", "Άγνωστη κατάληξη"}));
         },
         false, ""},
        {"file not created",
         [] {
             throw EFCreateError(
                 Format(FrameworkTexts::CannotCreateFile, {"/tmp/a.pdf", "Ο δίσκος"}));
         },
         false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::ostringstream log;
        int taken = 0;
        auto walk = WalkWith(
            4, 400, [&](TWalkedForm& f) { f.Fault = c.Throw; }, log, taken);
        ASSERT_GT(FForm->FaultClicks, 0) << "the walk never clicked the button";
        if (!c.Finding) {
            EXPECT_TRUE(walk->Findings().empty()) << log.str();
            EXPECT_EQ(taken, 400);
            EXPECT_NE(log.str().find("error shown: "), std::string::npos);
            continue;
        }
        // The walk ends at the step of the first click that raised, and says so (a double
        // click raises twice in its one step).
        ASSERT_GE(walk->Findings().size(), 1u);
        ASSERT_LE(walk->Findings().size(), 2u);
        EXPECT_LT(taken, 400);
        for (const std::string& finding : walk->Findings()) {
            EXPECT_EQ(finding.rfind("FINDING at step " + std::to_string(taken) + ": ", 0), 0u)
                << finding;
            EXPECT_NE(finding.find(c.Shown), std::string::npos) << finding;
            EXPECT_NE(log.str().find(finding), std::string::npos);
        }
    }
    // A refusal the program names is no finding.
    std::ostringstream log;
    int taken = 0;
    std::unique_ptr<TestKit::TRandomWalk> walk;
    {
        delete FForm;
        FForm = new TWalkedForm(nullptr);
        FForm->Fault = [] { throw EListError("Η λίστα είναι κενή"); };
        FForm->Show();
        TestKit::ProcessMessages();
        walk = std::make_unique<TestKit::TRandomWalk>(3, FDir, log);
        walk->AddRefusal<EListError>({"Η λίστα είναι %s"});
        taken = walk->Run(400);
    }
    EXPECT_GT(FForm->FaultClicks, 0);
    EXPECT_TRUE(walk->Findings().empty());
    EXPECT_EQ(taken, 400);
}

TEST_F(RandomWalkTest, AWindowNothingCanCloseAndAModalLoopWithoutItsWindowAreFindings) {
    {
        // A window of the toolkit that no control of the program stands for.
        std::unique_ptr<QWidget> stray;
        std::ostringstream log;
        int taken = 0;
        auto walk = WalkWith(
            3, 400,
            [&](TWalkedForm& f) {
                f.Fault = [&] {
                    stray = std::make_unique<QWidget>();
                    stray->setWindowTitle("stray");
                    stray->show();
                };
            },
            log, taken);
        ASSERT_EQ(walk->Findings().size(), 1u) << log.str();
        EXPECT_NE(walk->Findings()[0].find("nothing can close it: QWidget \"stray\""),
                  std::string::npos)
            << walk->Findings()[0];
    }
    {
        std::ostringstream log;
        int taken = 0;
        auto walk = WalkWith(
            12, 600, [](TWalkedForm& f) { f.HideModalWindow = true; }, log, taken);
        ASSERT_EQ(walk->Findings().size(), 1u) << log.str();
        EXPECT_NE(walk->Findings()[0].find(
                      "the modal loop of fmInner still runs after its window left the screen"),
                  std::string::npos)
            << walk->Findings()[0];
        EXPECT_EQ(Application->ModalLevel(), 0);
    }
}

TEST_F(RandomWalkTest, AControlHoldingTheMouseAfterAMenuTookTheReleaseIsAFinding) {
    std::ostringstream log;
    int taken = 0;
    auto walk = WalkWith(
        3, 600,
        [](TWalkedForm& f) {
            auto* panel = new TStubbornPanel(&f);
            panel->SetName("pnStubborn");
            panel->SetParent(&f);
            panel->SetBounds(190, 80, 120, 70);
        },
        log, taken);
    ASSERT_EQ(walk->Findings().size(), 1u) << log.str();
    EXPECT_NE(walk->Findings()[0].find("a drag outlives its button: fmWalked.pnStubborn holds "
                                       "the mouse after the release went to a menu"),
              std::string::npos)
        << walk->Findings()[0];
}

// Counts the commands run from the edit boxes' own menus (the walk counts them as pop-up
// items chosen, as it does those of the program's pop-up menus).
class TEditMenuCommands : public QObject {
public:
    TEditMenuCommands() { QApplication::instance()->installEventFilter(this); }
    ~TEditMenuCommands() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (event->type() == QEvent::Show && menu &&
            menu->objectName() == QStringLiteral("edit_menu"))
            for (QAction* a : menu->actions())
                connect(a, &QAction::triggered, this, [this] { ++Count; });
        return false;
    }
    int Count = 0;
};

TEST_F(RandomWalkTest, MenusOpenAndRunAndEveryKindOfKeyAndTextIsTaken) {
    std::ostringstream log;
    int taken = 0;
    TEditMenuCommands editCommands;
    // The window stays whatever closes it, so that the walk goes on in it.
    auto walk = WalkWith(
        7, 1500,
        [](TWalkedForm& f) {
            f.SetOnCloseQuery([](TObject*, bool& canClose) { canClose = false; });
        },
        log, taken);
    EXPECT_EQ(taken, 1500);
    EXPECT_TRUE(walk->Findings().empty()) << walk->Findings()[0];
    // The pop-up menu (by right click and the menu key) and the menu bar (by F10 and by
    // clicks) came up and their commands ran.
    EXPECT_GT(FForm->PopupClicks, 0);
    EXPECT_GT(FForm->BarClicks, 0);
    EXPECT_NE(log.str().find("key F10 (the menu bar)"), std::string::npos);
    EXPECT_NE(log.str().find("menu key on fmWalked.edText"), std::string::npos);
    std::ostringstream table;
    walk->PrintCounts(table);
    // Every kind but a change of window: there is only one.
    for (const auto& [kind, n] : walk->Counts()) {
        if (kind == "other window")
            continue;
        EXPECT_GT(n, 0) << kind << "\n" << table.str();
    }
    // A menu item is counted as chosen when its command ran, no more often.
    const auto count = [&](const std::string& kind) {
        for (const auto& [k, n] : walk->Counts())
            if (k == kind)
                return n;
        return -1;
    };
    EXPECT_EQ(count("pop-up item chosen"), FForm->PopupClicks + editCommands.Count);
    EXPECT_EQ(count("bar item chosen"), FForm->BarClicks);
}

TEST_F(RandomWalkTest, TheWindowsAWalkOpensAreClosedByTheirCloseBoxWithWhatIsOpenInThem) {
    // The modal window has a box, and a pop-up menu on it; it counts how it was closed.
    std::ostringstream log;
    int taken = 0;
    int closes = 0;
    auto walk = WalkWith(
        5, 1500,
        [&](TWalkedForm& f) {
            f.SetOnCloseQuery([](TObject*, bool& canClose) { canClose = false; });
            f.InnerPrepared = [&](TForm& inner) {
                auto* menu = new TPopupMenu(&inner);
                auto* item = new TMenuItem(&inner);
                item->SetCaption("Κάτι");
                menu->Items()->Add(item);
                dynamic_cast<TEdit*>(inner.FindComponent("edInner"))->SetPopupMenu(menu);
                inner.SetOnClose([&](TObject*, TCloseAction&) { ++closes; });
            };
        },
        log, taken);
    EXPECT_EQ(taken, 1500);
    ASSERT_TRUE(walk->Findings().empty()) << walk->Findings()[0];
    const auto table = walk->Counts();
    std::map<std::string, int> counts(table.begin(), table.end());
    // The main window refuses to close; the modal ones go, by the close box among others,
    // with a menu open, a number half typed, a drag held.
    EXPECT_GT(closes, 0);
    EXPECT_GE(counts["close"], 5) << log.str();
    EXPECT_GT(counts["close with a menu or list open"], 0);
    EXPECT_GT(counts["close while typing"], 0);
    EXPECT_GT(counts["drag ended by close"], 0);
    const std::string text = log.str();
    EXPECT_NE(text.find("right click fmInner.edInner at its centre"), std::string::npos);
    EXPECT_NE(text.find("close fmInner by its close box, QMenu open"), std::string::npos);
    EXPECT_NE(text.find("into fmInner.edInner at"), std::string::npos);
    // A drag that closes the window ends the window: no step of it follows (the next line
    // is a step of the main window, numbered and one blank, or the window opened anew).
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    int dragCloses = 0;
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        if (all[i].find("drag, the window closed by its close box midway, fmInner") ==
            std::string::npos)
            continue;
        ++dragCloses;
        const std::string& next = all[i + 1];
        const size_t blank = next.find(' ');
        EXPECT_FALSE(blank > 0 && blank != std::string::npos && std::isdigit(uint8_t(next[0])) &&
                     next.compare(blank, 3, "   ") == 0)
            << all[i] << "\n"
            << next;
    }
    EXPECT_GT(dragCloses, 0);
    EXPECT_EQ(Application->ModalLevel(), 0);
}

// Counts the windows asked to close while a scroll bar's menu is on screen.
class TClosesInScrollBarMenus : public QObject {
public:
    TClosesInScrollBarMenus() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window's close, not the menu's own.
        if (event->type() == QEvent::Close && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() &&
            static_cast<QWidget*>(watched)->windowType() != Qt::Popup) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu && menu->isVisible() && qobject_cast<QScrollBar*>(menu->parentWidget()))
                ++Closes;
        }
        return false;
    }
    int Closes = 0;
};

TEST_F(RandomWalkTest, AWindowIsClosedWhileItsScrollBarsMenuRunsItsOwnLoop) {
    // The modal window's only menu is the one the toolkit shows on its list's scroll bar,
    // which runs in a loop of its own: the walk closes the window from inside that loop.
    TClosesInScrollBarMenus inMenus;
    std::ostringstream log;
    int taken = 0;
    auto walk = WalkWith(
        5, 1000,
        [&](TWalkedForm& f) {
            f.SetOnCloseQuery([](TObject*, bool& canClose) { canClose = false; });
            f.InnerPrepared = [&](TForm& inner) {
                auto* list = new TListBox(&inner);
                list->SetName("lbInner");
                list->SetParent(&inner);
                list->SetBounds(10, 70, 180, 45);
                for (int i = 0; i < 40; ++i)
                    list->Items()->Add("Γραμμή " + std::to_string(i));
            };
        },
        log, taken);
    EXPECT_EQ(taken, 1000);
    ASSERT_TRUE(walk->Findings().empty()) << walk->Findings()[0];
    const auto table = walk->Counts();
    std::map<std::string, int> counts(table.begin(), table.end());
    // The window was closed with the scroll bar's menu on screen; the walk counted it.
    EXPECT_GT(inMenus.Closes, 0) << log.str();
    EXPECT_GE(counts["close with a menu or list open"], inMenus.Closes);
    EXPECT_NE(log.str().find("right click the vertical scroll bar of fmInner.lbInner at "),
              std::string::npos);
    EXPECT_NE(log.str().find("close fmInner by its close box, QMenu of the scroll bar open"),
              std::string::npos);
    // The menus went with their windows, and so did the windows' loops.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_FALSE(menu && qobject_cast<QScrollBar*>(menu->parentWidget()));
    EXPECT_EQ(Application->ModalLevel(), 0);
}

// Two kinds of file, each saved by a button, and a reader of the first kind. The first
// kind's saver writes only names ending in ".a" (it refuses the others and leaves them as
// they were); with lossy, it writes what its reader refuses. The reader refuses every file
// that does not begin with "A": files of the second kind, the walk's own.
struct TTwoKinds {
    bool Lossy = false;
    std::map<std::string, char> Writer; // of each file, the last kind written into it
    int ReadBack = 0;                   // files the reader took that it wrote itself
    int OtherRefused = 0;               // files of the second kind it refused

    void AddTo(TWalkedForm& f) {
        auto save = [this, &f](const char* name, int left, char kind) {
            f.Add<TButton>(name, left, 120)->SetOnClick([this, kind](TObject*) {
                TSaveDialog dialog(nullptr);
                dialog.SetFilter(kind == 'A' ? "Αρχεία Α|*.a" : "Αρχεία Β|*.b");
                if (!dialog.Execute())
                    return;
                const std::string name = dialog.FileName();
                if (kind == 'A' && !name.ends_with(".a"))
                    throw EInOutError("Unable to write to " + name);
                std::ofstream(name) << (kind == 'A' && Lossy ? "lost\n" : std::string(1, kind));
                Writer[name] = kind;
            });
        };
        save("btSaveA", 10, 'A');
        save("btSaveB", 100, 'B');
        f.Add<TButton>("btOpenA", 190, 120)->SetOnClick([this](TObject*) {
            TOpenDialog dialog(nullptr);
            dialog.SetFilter("Αρχεία Α|*.a");
            if (!dialog.Execute())
                return;
            const std::string name = dialog.FileName();
            std::ifstream in(name);
            std::string line;
            std::getline(in, line);
            const auto writer = Writer.find(name);
            if (line != "A") {
                if (writer != Writer.end() && writer->second == 'B')
                    ++OtherRefused;
                throw EInOutError(Format("Το αρχείο %s δεν είναι αρχείο Α", {name}));
            }
            if (writer != Writer.end())
                ++ReadBack;
        });
        f.SetOnCloseQuery([](TObject*, bool& canClose) { canClose = false; });
    }
};

TEST_F(RandomWalkTest, AFileTheProgramWroteAndCannotReadBackAsItsKindIsAFinding) {
    for (const bool lossy : {false, true}) {
        SCOPED_TRACE(lossy ? "a reader that refuses what its saver wrote" : "a sound program");
        TTwoKinds kinds;
        kinds.Lossy = lossy;
        std::ostringstream log;
        int taken = 0;
        const int steps = 1500;
        std::unique_ptr<TestKit::TRandomWalk> walk;
        {
            delete FForm;
            FForm = new TWalkedForm(nullptr);
            kinds.AddTo(*FForm);
            FForm->Show();
            TestKit::ProcessMessages();
            walk = std::make_unique<TestKit::TRandomWalk>(4, FDir, log);
            walk->AddRefusal<EInOutError>({"Το αρχείο %[file] δεν είναι αρχείο Α"});
            taken = walk->Run(steps);
        }
        if (lossy) {
            ASSERT_EQ(walk->Findings().size(), 1u) << log.str();
            EXPECT_NE(walk->Findings()[0].find("the program refused a file it wrote itself, "
                                               "opened as the kind it was saved (Αρχεία Α|*.a)"),
                      std::string::npos)
                << walk->Findings()[0];
            continue;
        }
        EXPECT_EQ(taken, steps);
        ASSERT_TRUE(walk->Findings().empty()) << walk->Findings()[0];
        // Files it wrote read back, files of the other kind and files whose save was
        // refused refused; the walk logged what it saw saved, and as what.
        EXPECT_GT(kinds.ReadBack, 0);
        EXPECT_GT(kinds.OtherRefused, 0);
        EXPECT_NE(log.str().find("as \"Αρχεία Α|*.a\""), std::string::npos);
        EXPECT_NE(log.str().find("as \"Αρχεία Β|*.b\""), std::string::npos);
    }
}

TEST(RandomWalkPatternTest, TextsMatchTheFormatPatternsTheyWereMadeBy) {
    struct TCase {
        const char* Text;
        std::string Pattern;
        bool Matches;
    } cases[] = {
        {"Το 'abc' δεν είναι έγκυρος αριθμός", FrameworkTexts::InvalidFloat, true},
        {"Το '' δεν είναι έγκυρος αριθμός", FrameworkTexts::InvalidFloat, true},
        {"Το 'abc' δεν είναι έγκυρος αριθμός. Από 0 έως 5", FrameworkTexts::InvalidFloat, false},
        {"Το 'abc' δεν είναι έγκυρος αριθμός. Από 0 έως 5", "Το '%s' δεν είναι έγκυρος αριθμός. %s",
         true},
        {"List index out of bounds (12)", "List index out of bounds (%d)", true},
        {"List index out of bounds", "List index out of bounds (%d)", false},
        {"Τιμή 0.25 από 1.00", "Τιμή %0.2f από %.2f", true},
        {"100% έτοιμο", "100%% έτοιμο", true},
        {"ab", "a%sb%sc", false},
        {"Value must be between 0.00 - 1.00", "Value must be between 0.00 - 1.00", true},
        // A "%" that begins no directive is itself: before a blank, before a word, at the
        // end.
        {"Labels Separation % must be greater than 0", "Labels Separation % must be greater than 0",
         true},
        {"Labels Separation 12 must be greater than 0",
         "Labels Separation % must be greater than 0", false},
        {"Labels Separation xyzmust be greater than 0",
         "Labels Separation % must be greater than 0", false},
        {"Bar Offset Percent must be between -100% and 100%",
         "Bar Offset Percent must be between -100% and 100%", true},
        {"Bar Offset Percent must be between -100x and 100%",
         "Bar Offset Percent must be between -100% and 100%", false},
        {"Legend Color Width must be between 0 and 100 %",
         "Legend Color Width must be between 0 and 100 %", true},
        {"Legend Color Width must be between 0 and 100 abc",
         "Legend Color Width must be between 0 and 100 %", false},
        // A directive takes what Format writes for it: a whole number for %d, a number for
        // %g and %f, any text for %s.
        {"Το αρχείο a.pph, γραμμή 12", "Το αρχείο %s, γραμμή %d", true},
        {"Το αρχείο a.pph, γραμμή δώδεκα", "Το αρχείο %s, γραμμή %d", false},
        {"Επιτρεπτές τιμές: από -1,5 έως 1e+308.", "Επιτρεπτές τιμές: από %g έως %g.", true},
        {"Επιτρεπτές τιμές: από 1.234,5 έως 1E308.", "Επιτρεπτές τιμές: από %g έως %g.", true},
        {"Επιτρεπτές τιμές: από κάτι έως 0.", "Επιτρεπτές τιμές: από %g έως %g.", false},
        // A number is finite, and one number: no bound of a range is "nan" or "inf".
        {"Επιτρεπτές τιμές: από -inf έως 0.", "Επιτρεπτές τιμές: από %g έως %g.", false},
        {"Επιτρεπτές τιμές: από nan έως inf.", "Επιτρεπτές τιμές: από %g έως %g.", false},
        {"Επιτρεπτές τιμές: από 1-2-3 έως 4.", "Επιτρεπτές τιμές: από %g έως %g.", false},
        {"Επιτρεπτές τιμές: από 1..2 έως 4.", "Επιτρεπτές τιμές: από %g έως %g.", false},
        {"Επιτρεπτές τιμές: από  έως 4.", "Επιτρεπτές τιμές: από %g έως %g.", false},
        {"Τιμή 1e από 2", "Τιμή %g από %d", false},
        {"Τιμή   2.50", "Τιμή %6.2f", true},
        // "%s" takes any text, none too; a file name is never empty.
        {"Το '' δεν είναι έγκυρη ώρα", FrameworkTexts::InvalidTime, true},
        {"Unable to write to /tmp/a.pph", "Unable to write to %[file]", true},
        {"Unable to write to ", "Unable to write to %[file]", false},
        {"Το αρχείο \"\" δεν μπορεί να ανοιχτεί. Δεν υπάρχει",
         TestKit::TRandomWalk::NamingFile(FrameworkTexts::CannotOpenFile), false},
        {"Το αρχείο \"a b.pow\" δεν μπορεί να ανοιχτεί. ",
         TestKit::TRandomWalk::NamingFile(FrameworkTexts::CannotOpenFile), true},
        {"Τιμή 0.25 από 1.00", "Τιμή %0.2f από %.2f", true},
        {"Στοιχείο 3: a", "Στοιχείο %0:d: %1:s", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TestKit::TRandomWalk::MatchesPattern(c.Text, c.Pattern), c.Matches)
            << c.Text << " / " << c.Pattern;
}

TEST(RandomWalkPatternTest, TheRefusalListIsCheckedForTextsNoProgramShows) {
    std::ostringstream log;
    // The framework's own refusals are sound.
    TestKit::TRandomWalk walk(1, "/tmp", log);
    for (const std::string& wrong : walk.UnsoundRefusals())
        ADD_FAILURE() << wrong;
    // A pattern that takes a range error with any text, one that takes a bound that is no
    // number, a file name standing for the whole text: each is reported with a text it
    // takes.
    struct TCase {
        const char* Name;
        std::function<void(TestKit::TRandomWalk&)> Add;
        const char* Reported;
    } cases[] = {
        {"any text", [](auto& w) { w.template AddRefusal<EListError>({"%s"}); },
         "EListError \"Period index 3 out of range\" taken"},
        {"any range",
         [](auto& w) {
             w.template AddRefusal<EListError>(
                 {"Επιτρεπτές τιμές: από %g έως %g.", "Επιτρεπτές τιμές: %s"});
         },
         "\"Επιτρεπτές τιμές: από nan έως -2.5.\" taken"},
        {"a file name alone",
         [](auto& w) {
             w.template AddRefusal<EListError>({"Στοιχείο %d", "%[file]"});
         },
         "EListError \"List index out of bounds (5)\" taken"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TestKit::TRandomWalk loose(1, "/tmp", log);
        c.Add(loose);
        const std::vector<std::string> wrong = loose.UnsoundRefusals();
        std::string all;
        for (const std::string& w : wrong)
            all += w + "\n";
        EXPECT_NE(all.find(c.Reported), std::string::npos) << all;
    }
}

} // namespace
