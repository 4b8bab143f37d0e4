// The toolkit's own dialogs speak Greek whatever the environment's language: the real
// file dialog and input box, opened off screen, read back.

#include "framework/gui/Translations.h"
#include "WindowClicks.h"

#include "framework/core/SystemUtils.h"
#include "framework/core/tests/TempFolder.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/ExtraControls.h"
#include "framework/gui/Forms.h"
#include "framework/gui/Grids.h"
#include "framework/gui/ListView.h"
#include "framework/gui/Menus.h"
#include "framework/gui/Printers.h"
#include "framework/gui/RichEdit.h"
#include "framework/gui/StandardControls.h"
#include "framework/gui/TestKit.h"
#include "framework/gui/WindowBridge.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

struct TSeen {
    std::set<std::string> Labels;
    std::set<std::string> Buttons;
};

// Reads the texts of the next modal dialog once the event loop shows it, then cancels it.
void ReadAndCancelNextDialog(TSeen& seen) {
    QTimer::singleShot(0, [&seen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (QLabel* l : dialog->findChildren<QLabel*>())
            seen.Labels.insert(l->text().toStdString());
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (!b->text().isEmpty())
                seen.Buttons.insert(b->text().toStdString());
        dialog->reject();
    });
}

class TranslationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment asks for English; the program's dialogs stay Greek.
        FLanguage.emplace("LANGUAGE", "en");
        TestKit::StartTestApplication();
        SetDialogService(nullptr); // the real dialogs
        // The real file dialogs keep their column widths and side bar width in the toolkit's
        // own settings: here in a folder of the test run, never in the user's.
        static QTemporaryDir settingsDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    }
    void TearDown() override {
        FLanguage.reset();
        TestKit::StartTestApplication(); // the scripted dialogs again
    }

private:
    std::optional<TScopedEnv> FLanguage;
};

TEST_F(TranslationsTest, FileDialogAndInputBoxShowGreekLabelsAndButtons) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TSaveDialog save(nullptr);
    save.SetInitialDir(dir.path().toStdString());
    save.SetFilter("PDF (*.pdf)|*.pdf");
    TSeen file;
    ReadAndCancelNextDialog(file);
    EXPECT_FALSE(save.Execute());
    for (const char* label : {"Αναζήτηση σε:", "Ό&νομα αρχείου:", "Αρχεία τύπου:"})
        EXPECT_TRUE(file.Labels.count(label)) << label;
    for (const char* button : {"Απο&θήκευση", "Άκυρο"})
        EXPECT_TRUE(file.Buttons.count(button)) << button;
    EXPECT_FALSE(file.Labels.count("Look in:"));
    EXPECT_FALSE(file.Buttons.count("Cancel"));

    TOpenDialog open(nullptr);
    open.SetInitialDir(dir.path().toStdString());
    TSeen opened;
    ReadAndCancelNextDialog(opened);
    EXPECT_FALSE(open.Execute());
    EXPECT_TRUE(opened.Buttons.count("Ά&νοιγμα"));

    TSeen input;
    ReadAndCancelNextDialog(input);
    std::string value = "1";
    EXPECT_FALSE(InputQuery("Ονομαστική Ισχύς", "Ισχύς (W):", value));
    EXPECT_EQ(value, "1");
    EXPECT_TRUE(input.Labels.count("Ισχύς (W):")) << "the program's own prompt as it is";
    EXPECT_TRUE(input.Buttons.count("OK"));
    EXPECT_TRUE(input.Buttons.count("Άκυρο"));
}

// Every text a person reads on a window: its title, labels, buttons, group titles and the
// column titles of its lists.
std::vector<std::string> VisibleTexts(QWidget* window) {
    std::vector<std::string> texts{window->windowTitle().toStdString()};
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisibleTo(window))
            texts.push_back(l->text().toStdString());
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(window))
            texts.push_back(b->text().toStdString());
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        texts.push_back(g->title().toStdString());
    for (QHeaderView* h : window->findChildren<QHeaderView*>())
        if (h->model() && h->orientation() == Qt::Horizontal && h->isVisibleTo(window))
            for (int i = 0; i < h->count(); ++i)
                texts.push_back(h->model()->headerData(i, Qt::Horizontal).toString().toStdString());
    return texts;
}

// The English words in a text: runs of two or more Latin letters, less those the program
// itself gave (file names, filters) and the names Greek keeps ("OK", "HTML").
std::vector<std::string> EnglishWords(const std::string& text, const std::set<std::string>& given) {
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (word.size() >= 2 && word != "OK" && word != "HTML" && !given.count(word))
            words.push_back(word);
        word.clear();
    };
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            word += c;
        else
            flush();
    }
    flush();
    return words;
}

// Reads the next modal window of the nested event loop, then closes it as Cancel would.
void ReadAndCloseNextWindow(std::vector<std::string>& texts,
                            std::function<void(QDialog*)> look = {}) {
    QTimer::singleShot(0, [&texts, look] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            texts.push_back("(no modal window)");
            return;
        }
        const std::vector<std::string> seen = VisibleTexts(dialog);
        texts.insert(texts.end(), seen.begin(), seen.end());
        if (look)
            look(dialog);
        dialog->reject();
    });
}

TEST_F(TranslationsTest, TheFrameworksOwnDialogsAndMessagesShowNoEnglish) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("μετρήσεις")));
    const std::string savedTitle = Application->Title();
    Application->SetTitle("Ορβάντι");
    std::set<std::string> given = {"pow"};
    for (const QString& part : dir.path().split(QLatin1Char('/')))
        for (const std::string& w : EnglishWords(part.toStdString(), {}))
            given.insert(w);

    std::vector<std::pair<std::string, std::vector<std::string>>> windows;
    auto walk = [&](const std::string& what, const std::function<void()>& open,
                    std::function<void(QDialog*)> look = {}) {
        std::vector<std::string> texts;
        ReadAndCloseNextWindow(texts, std::move(look));
        open();
        windows.emplace_back(what, texts);
    };

    // The file dialogs' columns and side bar left narrow by an earlier session.
    {
        TOpenDialog narrow(nullptr);
        narrow.SetInitialDir(dir.path().toStdString());
        std::vector<std::string> ignored;
        ReadAndCloseNextWindow(ignored, [](QDialog* d) {
            if (auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView")))
                for (int i = 1; i < tree->header()->count(); ++i)
                    tree->header()->resizeSection(i, 30);
            if (auto* splitter = d->findChild<QSplitter*>(QStringLiteral("splitter")))
                splitter->setSizes({40, 600});
        });
        narrow.Execute();
    }

    for (bool save : {false, true}) {
        std::unique_ptr<TOpenDialog> file(save ? new TSaveDialog(nullptr)
                                               : new TOpenDialog(nullptr));
        file->SetInitialDir(dir.path().toStdString());
        file->SetFilter("Καμπύλη ισχύος (*.pow)|*.pow");
        walk(
            save ? "save dialog" : "open dialog", [&] { file->Execute(); },
            [](QDialog* d) {
                // The Greek column titles and the folders' type fit their columns.
                auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
                ASSERT_NE(tree, nullptr);
                QHeaderView* header = tree->header();
                const QFontMetrics headerFont(header->font());
                const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
                for (int i = 1; i < header->count(); ++i) {
                    const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
                    EXPECT_GE(header->sectionSize(i), headerFont.horizontalAdvance(title) + margin)
                        << title.toStdString();
                }
                EXPECT_GE(
                    header->sectionSize(2),
                    QFontMetrics(tree->font()).horizontalAdvance(QString::fromUtf8("Φάκελος")) +
                        margin);
                // Every place of the side bar is read whole ("Υπολογιστής").
                auto* sidebar = d->findChild<QListView*>(QStringLiteral("sidebar"));
                ASSERT_NE(sidebar, nullptr);
                for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
                    const QModelIndex place = sidebar->model()->index(row, 0);
                    EXPECT_GE(sidebar->viewport()->width(),
                              sidebar->sizeHintForIndex(place).width())
                        << place.data().toString().toStdString();
                }
            });
    }
    for (TMsgDlgType type : {mtWarning, mtError, mtInformation, mtConfirmation})
        walk("message " + std::to_string(int(type)), [&] {
            MessageDlg("Συνέχεια;", type,
                       {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                        mbYesToAll, mbHelp});
        });
    for (unsigned flags :
         {MB_OK, MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL})
        walk("message box " + std::to_string(flags),
             [&] { Application->MessageBox("Συνέχεια;", "", flags); });
    walk("input box", [&] {
        std::string value = "1";
        InputQuery("Ισχύς", "Ισχύς (W):", value);
    });
    walk("printer set-up", [&] {
        TPrinterSetupDialog setup(nullptr);
        setup.BeforeExecute();
        setup.ExecuteInteractive();
    });
    walk("colour dialog", [&] {
        TColorDialog colour(nullptr);
        colour.Execute();
    });
    walk("font dialog", [&] {
        TFontDialog font(nullptr);
        font.Execute();
    });
    // A number typed wrong reaches the default handler of errors.
    std::vector<std::string> conversion;
    ReadAndCloseNextWindow(conversion);
    try {
        StrToFloat("abc");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    EXPECT_NE(
        std::find(conversion.begin(), conversion.end(), "Το 'abc' δεν είναι έγκυρος αριθμός."),
        conversion.end());
    windows.emplace_back("conversion error", conversion);
    given.insert("abc");

    for (const auto& [what, texts] : windows) {
        SCOPED_TRACE(what);
        EXPECT_GT(texts.size(), 1u) << "the window was read";
        for (const std::string& text : texts)
            EXPECT_EQ(EnglishWords(text, given), std::vector<std::string>{}) << text;
    }
    Application->SetTitle(savedTitle);
}

// Everything the open and save dialogs show of the files but their names is Greek in any
// locale (the test command runs it under C.UTF-8): the types, the sizes (decimal comma), the
// dates (Greek day and time), the column titles and every tip. Read off the real dialog in
// its nested loop once the folder has been read.
TEST_F(TranslationsTest, TheFileDialogsShowTypesSizesDatesAndTipsInGreek) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("μετρήσεις")));
    const QDateTime modified(QDate(2026, 12, 13), QTime(17, 45));
    auto write = [&](const QString& name, int bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, '1'));
        file.flush();
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    };
    write(QStringLiteral("default.pow"), 1650);
    write(QStringLiteral("plain.txt"), 100);
    write(QStringLiteral("readme"), 3 * 1024 * 1024);
    // The names, and the extensions that name a type ("Αρχείο POW").
    const std::set<std::string> given = {"default", "pow", "plain", "txt", "readme", "POW", "TXT"};
    const QLocale greek(QLocale::Greek, QLocale::Greece);
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        std::unique_ptr<TOpenDialog> file(save ? new TSaveDialog(nullptr)
                                               : new TOpenDialog(nullptr));
        file->SetInitialDir(dir.path().toStdString());
        std::map<std::string, std::vector<std::string>> rows;
        std::vector<std::string> texts;
        bool typeFits = true;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            for (int wait = 0; tree && wait < 500 && tree->model()->rowCount(tree->rootIndex()) < 4;
                 ++wait)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (tree) {
                QAbstractItemModel* model = tree->model();
                for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
                    std::vector<std::string>& cells = rows
                        [model->index(row, 0, tree->rootIndex()).data().toString().toStdString()];
                    for (int column = 0; column < model->columnCount(tree->rootIndex()); ++column) {
                        const QModelIndex cell = model->index(row, column, tree->rootIndex());
                        cells.push_back(cell.data().toString().toStdString());
                        // The types are read whole, not cut short.
                        const int textMargin =
                            2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
                        if (column == 2 &&
                            QFontMetrics(tree->font()).horizontalAdvance(cell.data().toString()) +
                                    textMargin >
                                tree->header()->sectionSize(2))
                            typeFits = false;
                        texts.push_back(cell.data(Qt::ToolTipRole).toString().toStdString());
                    }
                }
            }
            for (const std::string& t : VisibleTexts(d))
                texts.push_back(t);
            for (QWidget* w : d->findChildren<QWidget*>())
                texts.push_back(w->toolTip().toStdString());
            d->reject();
        });
        file->Execute();
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_TRUE(typeFits);
        const std::string date = greek.toString(modified, QLocale::ShortFormat).toStdString();
        EXPECT_EQ(rows["default.pow"],
                  (std::vector<std::string>{"default.pow", "1,61 KiB", "Αρχείο POW", date}));
        EXPECT_EQ(rows["plain.txt"],
                  (std::vector<std::string>{"plain.txt", "100 byte", "Αρχείο TXT", date}));
        EXPECT_EQ(rows["readme"], (std::vector<std::string>{"readme", "3,00 MiB", "Αρχείο", date}));
        EXPECT_EQ(rows["μετρήσεις"].at(2), "Φάκελος");
        for (const auto& [name, cells] : rows)
            texts.insert(texts.end(), cells.begin(), cells.end());
        std::set<std::string> words = given;
        for (const QString& part : dir.path().split(QLatin1Char('/')))
            for (const std::string& w : EnglishWords(part.toStdString(), {}))
                words.insert(w);
        // The units of sizes are written as the Greek locale writes them.
        words.insert({"KiB", "MiB", "byte"});
        for (const std::string& text : texts)
            EXPECT_EQ(EnglishWords(text, words), std::vector<std::string>{}) << text;
    }
}

// ---- The menus the toolkit shows by itself on the controls

// Notes, while it is installed, every toolkit text asked for that the Greek table lacks
// (asked first, it answers nothing, so the table still gives its Greek). Kept as they are:
// the key names of shortcut texts ("Ctrl+Z"), and the font styles' names, by which the font
// dialog finds a font's style among those the fonts name themselves.
class TUntranslatedTexts : public QTranslator {
public:
    TUntranslatedTexts() { QCoreApplication::installTranslator(this); }
    ~TUntranslatedTexts() override { QCoreApplication::removeTranslator(this); }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        static const std::set<std::string> kFontStyles = {
            "Normal", "Bold",        "Demi Bold", "Black", "Extra Bold", "Medium",
            "Light",  "Extra Light", "Thin",      "Extra", "Italic",     "Oblique"};
        if (!context || !source || context[0] != 'Q')
            return {};
        const std::string c = context;
        if (c == "QShortcut" || c == "QGuiApplication" ||
            (c == "QFontDatabase" && kFontStyles.count(source)))
            return {};
        if (ToolkitTranslation(context, source).empty())
            Missing.insert(c + ": " + source);
        return {};
    }
    mutable std::set<std::string> Missing;
};

// What a person reads on a menu and its sub-menus: each entry's text without its shortcut
// (which keeps the keys' names), its tip and its help text.
void ReadMenu(QMenu* menu, std::vector<std::string>& texts) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        for (const QString& text : {a->text(), a->toolTip(), a->statusTip(), a->whatsThis()})
            if (!text.isEmpty())
                texts.push_back(text.section(QLatin1Char('\t'), 0, 0).toStdString());
        if (a->menu())
            ReadMenu(a->menu(), texts);
    }
}

struct TMenuSeen {
    bool Shown = false;
    std::vector<std::string> Texts;
};

// A right click on the widget as the window system gives it. A menu that runs a nested
// loop is read and closed from inside that loop; one that does not, once the click is over.
TMenuSeen RightClickAndReadMenu(QWidget* widget, QPoint at) {
    auto seen = std::make_shared<TMenuSeen>();
    QTimer::singleShot(0, [seen] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            seen->Shown = true;
            ReadMenu(menu, seen->Texts);
            menu->close();
        }
    });
    RightClickThroughWindow(widget, at);
    TestKit::ProcessMessages();
    return *seen;
}

// The menus of every shown scroll bar, edit box, spin box and list under root, by where
// they were opened.
void ReadEveryContextMenu(QWidget* root, const std::string& where,
                          std::map<std::string, TMenuSeen>& menus) {
    auto nameOf = [&](QWidget* w) {
        for (QWidget* p = w; p && p != root; p = p->parentWidget())
            if (TWinControl* c = TWindowBridge::ControlOfWidget(p); c && !c->Name().empty())
                return where + " " + c->Name();
        return where + " " + w->metaObject()->className();
    };
    std::vector<std::pair<std::string, QWidget*>> targets;
    for (QScrollBar* bar : root->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->maximum() > bar->minimum())
            targets.emplace_back(
                nameOf(bar) + (bar->orientation() == Qt::Vertical ? " vertical" : " horizontal"),
                bar);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        if (edit->isVisible())
            targets.emplace_back(nameOf(edit) + " edit", edit);
    for (QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>())
        if (area->isVisible())
            targets.emplace_back(nameOf(area) + " " + area->metaObject()->className(),
                                 area->viewport());
    for (QAbstractSpinBox* spin : root->findChildren<QAbstractSpinBox*>())
        if (spin->isVisible())
            targets.emplace_back(nameOf(spin) + " spin box", spin);
    for (auto& [name, widget] : targets) {
        std::string key = name;
        for (int n = 2; menus.count(key); ++n)
            key = name + " " + std::to_string(n);
        menus[key] = RightClickAndReadMenu(widget, widget->rect().center());
    }
}

TEST_F(TranslationsTest, TheMenusTheToolkitShowsOnScrollBarsEditsAndSpinBoxesAreGreek) {
    TUntranslatedTexts untranslated;
    std::map<std::string, TMenuSeen> menus;

    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetBounds(0, 0, 790, 560);
    auto place = [&](TControl* c, const char* name, int x, int y, int w, int h) {
        c->SetName(name);
        c->SetParent(form.get());
        c->SetBounds(x, y, w, h);
    };
    const std::string longLine(200, 'x');
    auto* grid = new TDrawGrid(form.get());
    place(grid, "gdWorkbench", 0, 0, 250, 150);
    grid->SetColCount(30);
    grid->SetRowCount(60);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    auto* box = new TScrollBox(form.get());
    place(box, "sbBox", 260, 0, 250, 150);
    auto* inside = new TPanel(form.get());
    inside->SetParent(box);
    inside->SetBounds(0, 0, 600, 600);
    auto* list = new TListBox(form.get());
    place(list, "lbList", 520, 0, 250, 150);
    auto* memo = new TMemo(form.get());
    place(memo, "mmMemo", 0, 160, 250, 150);
    auto* rich = new TRichEdit(form.get());
    place(rich, "reRich", 260, 160, 250, 150);
    for (TCustomMemo* m : {static_cast<TCustomMemo*>(memo), static_cast<TCustomMemo*>(rich)}) {
        m->SetScrollBars(ssBoth);
        m->SetWordWrap(false);
    }
    auto* view = new TListView(form.get());
    place(view, "lvView", 520, 160, 250, 150);
    view->SetViewStyle(vsReport);
    view->AddColumn("Όνομα", 400);
    auto* edit = new TEdit(form.get());
    place(edit, "edEdit", 0, 320, 120, 24);
    auto* combo = new TComboBox(form.get());
    place(combo, "cbCombo", 130, 320, 120, 24);
    auto* horz = new TScrollBar(form.get());
    place(horz, "sbHorz", 260, 320, 200, 17);
    auto* vert = new TScrollBar(form.get());
    vert->SetKind(sbVertical);
    place(vert, "sbVert", 470, 320, 17, 150);
    for (int i = 0; i < 60; ++i) {
        const std::string line = "Γραμμή " + std::to_string(i) + " " + longLine;
        list->Items()->Add(line);
        memo->Lines()->Add(line);
        rich->Lines()->Add(line);
        view->AddItem()->SetCaption(line);
        combo->Items()->Add(line);
    }
    form->Show();
    TestKit::ProcessMessages();
    // The grid's in-place editor, open on a cell.
    TestKit::Focus(grid);
    grid->SetEditorMode(true);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    ASSERT_TRUE(grid->InplaceEditor()->Visible());
    ReadEveryContextMenu(form->Widget(), "window", menus);
    // The combo box's open list scrolls too.
    combo->SetDroppedDown(true);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    ReadEveryContextMenu(QApplication::activePopupWidget(), "combo list", menus);
    combo->SetDroppedDown(false);
    // The edit boxes' own menus, as the toolkit would show them.
    for (TWinControl* c :
         std::vector<TWinControl*>{edit, memo, rich, grid->InplaceEditor(), combo}) {
        std::unique_ptr<QMenu> menu;
        if (auto* line = qobject_cast<QLineEdit*>(c->Widget()))
            menu.reset(line->createStandardContextMenu());
        else if (auto* lines = qobject_cast<QPlainTextEdit*>(c->Widget()))
            menu.reset(lines->createStandardContextMenu());
        else if (auto* box = qobject_cast<QComboBox*>(c->Widget()); box && box->lineEdit())
            menu.reset(box->lineEdit()->createStandardContextMenu());
        ASSERT_NE(menu, nullptr) << c->ClassName();
        TMenuSeen& seen = menus["standard menu of " + c->ClassName()];
        seen.Shown = true;
        ReadMenu(menu.get(), seen.Texts);
    }

    // The dialogs' spin boxes, edit boxes, lists and scroll bars, inside their modal loops.
    auto walk = [&](const std::string& what, const std::function<void()>& open) {
        QTimer::singleShot(0, [&menus, what] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                ReadEveryContextMenu(dialog, what, menus);
                dialog->close();
            } else {
                menus[what + ": no window"];
            }
        });
        open();
    };
    walk("colour dialog", [] {
        TColorDialog colour(nullptr);
        colour.Execute();
    });
    walk("font dialog", [] {
        TFontDialog font(nullptr);
        font.Execute();
    });
    walk("input box", [] {
        std::string value = "1";
        InputQuery("Ισχύς", "Ισχύς (W):", value);
    });

    // Every kind of scroll bar shows its menu, and every menu speaks Greek.
    for (const char* where :
         {"window gdWorkbench vertical", "window gdWorkbench horizontal", "window sbBox vertical",
          "window sbBox horizontal", "window lbList vertical", "window mmMemo vertical",
          "window mmMemo horizontal", "window reRich vertical", "window reRich horizontal",
          "window lvView vertical", "window lvView horizontal", "combo list QScrollBar vertical",
          "font dialog QScrollBar vertical", "colour dialog QSpinBox spin box"}) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(menus.count(where));
        EXPECT_TRUE(menus[where].Shown);
    }
    EXPECT_NE(std::find(menus["window gdWorkbench vertical"].Texts.begin(),
                        menus["window gdWorkbench vertical"].Texts.end(), "Κύλιση εδώ"),
              menus["window gdWorkbench vertical"].Texts.end());
    for (const auto& [where, seen] : menus) {
        SCOPED_TRACE(where);
        EXPECT_EQ(where.find("no window"), std::string::npos);
        for (const std::string& text : seen.Texts)
            EXPECT_EQ(EnglishWords(text, {}), std::vector<std::string>{}) << text;
    }
    EXPECT_EQ(untranslated.Missing, std::set<std::string>{});
}

// The programs' own edit boxes show the window system's edit menu on a right click, the
// menu key and Shift+F10, in Greek, each command enabled by the box's state and doing what
// its keys do; a box or grid with a pop-up menu of its own keeps it. Walked inside a modal
// window's real loop.
using TMenuItems = std::vector<std::pair<std::string, bool>>;

void WalkTheEditMenus(TForm* form, TEdit* edit, TEdit* readOnly, TEdit* withMenu, TMemo* memo,
                      TDrawGrid* grid, TDrawGrid* gridWithMenu, int& changes) {
    const std::string undo = "Αναίρεση", cut = "Αποκοπή", copy = "Αντιγραφή", paste = "Επικόλληση",
                      del = "Διαγραφή", all = "Επιλογή όλων";
    auto menuBy = [](TWinControl* box, int way) {
        TestKit::CloseShownMenu();
        if (way == 0) {
            TestKit::ClickAt(box, TPoint(8, box->Height() / 2), mbRight);
        } else {
            TestKit::Focus(box);
            if (way == 1)
                TestKit::PressKey(VK_APPS);
            else
                TestKit::PressKey(VK_F10, TShiftState{ssShift});
        }
        TestKit::ProcessMessages();
        return TestKit::ShownMenuItems();
    };
    QGuiApplication::clipboard()->clear();
    TestKit::Focus(edit);
    edit->SetSelStart(3);
    // Nothing selected, nothing to paste, nothing to undo.
    EXPECT_EQ(menuBy(edit, 0), (TMenuItems{{undo, false},
                                           {cut, false},
                                           {copy, false},
                                           {paste, false},
                                           {del, false},
                                           {all, true}}));
    ASSERT_TRUE(TestKit::PickShownMenuItem(all));
    EXPECT_EQ(edit->SelText(), "AG-3000");
    EXPECT_EQ(
        menuBy(edit, 1),
        (TMenuItems{
            {undo, false}, {cut, true}, {copy, true}, {paste, false}, {del, true}, {all, false}}));
    ASSERT_TRUE(TestKit::PickShownMenuItem(copy));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "AG-3000");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(menuBy(edit, 2)[3], std::make_pair(paste, true));
    ASSERT_TRUE(TestKit::PickShownMenuItem(cut));
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(edit->Modified());
    EXPECT_EQ(
        menuBy(edit, 0),
        (TMenuItems{
            {undo, true}, {cut, false}, {copy, false}, {paste, true}, {del, false}, {all, false}}));
    ASSERT_TRUE(TestKit::PickShownMenuItem(paste));
    EXPECT_EQ(edit->Text(), "AG-3000");
    EXPECT_EQ(changes, 2);
    edit->SetSelStart(0);
    edit->SetSelLength(3);
    menuBy(edit, 0);
    ASSERT_TRUE(TestKit::PickShownMenuItem(del));
    EXPECT_EQ(edit->Text(), "3000");
    menuBy(edit, 0);
    ASSERT_TRUE(TestKit::PickShownMenuItem(undo));
    EXPECT_EQ(edit->Text(), "AG-3000");
    EXPECT_EQ(changes, 4);

    // The multi-line box has the same menu.
    TestKit::Focus(memo);
    memo->SetSelStart(0);
    EXPECT_EQ(
        menuBy(memo, 0),
        (TMenuItems{
            {undo, false}, {cut, false}, {copy, false}, {paste, true}, {del, false}, {all, true}}));
    ASSERT_TRUE(TestKit::PickShownMenuItem(all));
    EXPECT_EQ(memo->SelText(), "Τίτλος\r\nδεύτερη");
    menuBy(memo, 2);
    ASSERT_TRUE(TestKit::PickShownMenuItem(cut));
    EXPECT_EQ(memo->Text(), "");
    EXPECT_TRUE(memo->Modified());
    menuBy(memo, 1);
    ASSERT_TRUE(TestKit::PickShownMenuItem(undo));
    EXPECT_EQ(memo->Text(), "Τίτλος\r\nδεύτερη");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Τίτλος\nδεύτερη");

    // A read-only box offers copying only.
    readOnly->SetSelStart(0);
    readOnly->SetSelLength(2);
    EXPECT_EQ(menuBy(readOnly, 0), (TMenuItems{{copy, true}, {all, true}}));
    // A box with a menu of its own shows that one, by mouse and by key.
    for (int way : {0, 1})
        EXPECT_EQ(menuBy(withMenu, way), (TMenuItems{{"Εκτός Λειτουργίας", true}})) << way;
    // The grids' cell editors: the edit menu, or the grid's own menu where it has one.
    for (TDrawGrid* g : {grid, gridWithMenu}) {
        TestKit::CloseShownMenu();
        TestKit::Focus(g);
        g->SetEditorMode(true);
        ASSERT_NE(g->InplaceEditor(), nullptr);
        ASSERT_TRUE(g->InplaceEditor()->Visible());
        const TMenuItems items = menuBy(g->InplaceEditor(), 0);
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back().first, g == grid ? all : "Εκτός Λειτουργίας");
    }
    TestKit::CloseShownMenu();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(form->Visible());
}

TEST_F(TranslationsTest, TheMenusOfTheProgramsEditBoxesOfferTheEditCommandsByState) {
    std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
    form->SetBounds(100, 100, 500, 360);
    auto place = [&](TControl* c, const char* name, int x, int y, int w, int h) {
        c->SetName(name);
        c->SetParent(form.get());
        c->SetBounds(x, y, w, h);
    };
    auto* edit = new TEdit(form.get());
    place(edit, "edModelName", 10, 10, 150, 24);
    edit->SetText("AG-3000");
    int changes = 0;
    edit->SetOnChange([&](TObject*) { ++changes; });
    auto* readOnly = new TEdit(form.get());
    place(readOnly, "edReadOnly", 10, 40, 150, 24);
    readOnly->SetText("AG-3000");
    readOnly->SetReadOnly(true);
    auto* own = new TPopupMenu(form.get());
    auto* item = new TMenuItem(form.get());
    item->SetCaption("Εκτός Λειτουργίας");
    own->Items()->Add(item);
    auto* withMenu = new TEdit(form.get());
    place(withMenu, "edWithMenu", 10, 70, 150, 24);
    withMenu->SetPopupMenu(own);
    TDrawGrid* grids[2];
    for (int i = 0; i < 2; ++i) {
        grids[i] = new TDrawGrid(form.get());
        place(grids[i], i == 0 ? "gdEditor" : "gdFactors", 10 + 240 * i, 110, 230, 150);
        grids[i]->SetOptions(grids[i]->Options() + TGridOptions{goEditing});
    }
    grids[1]->SetPopupMenu(own);
    auto* memo = new TMemo(form.get());
    place(memo, "mmTitle", 200, 10, 200, 80);
    memo->SetText("Τίτλος\r\nδεύτερη");
    Application->SetModalHandler(nullptr);
    QTimer::singleShot(0, [&] {
        WalkTheEditMenus(form.get(), edit, readOnly, withMenu, memo, grids[0], grids[1], changes);
        form->SetModalResult(mrOk);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
}

TEST_F(TranslationsTest, OnlyTheToolkitsOwnTextsAreTranslated) {
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Άκυρο");
    EXPECT_EQ(ToolkitTranslation("QFileDialog", "Look in:"), "Αναζήτηση σε:");
    // The same words in our own windows' contexts, or texts the table lacks, stay as given.
    EXPECT_EQ(QCoreApplication::translate("TChartEditForm", "Cancel").toStdString(), "Cancel");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Unknown").toStdString(), "Unknown");
    EXPECT_EQ(ToolkitTranslation("TChartEditForm", "Delete"), "");
}

} // namespace
