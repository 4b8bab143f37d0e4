#include "framework/gui/Dialogs.h"
#include "framework/core/FrameworkTexts.h"
#include "framework/gui/Forms.h"
#include "framework/gui/Printers.h"
#include "framework/gui/TestKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestKit::StartTestApplication();
        ASSERT_TRUE(Dir.isValid());
        Folder = Dir.path().toStdString();
        std::ofstream(Folder + "/existing.pow") << "x";
    }
    // The person types name and picks filter index, then presses OK.
    static void TypeName(const std::string& name, int filterIndex = 0) {
        TestKit::Dialogs().AnswerNextWith([=](const TestKit::TShownDialog& d) {
            auto* dialog = dynamic_cast<TOpenDialog*>(d.Dialog);
            dialog->SetFileName(name);
            if (filterIndex > 0)
                dialog->SetFilterIndex(filterIndex);
            return 1;
        });
    }
    QTemporaryDir Dir;
    std::string Folder;
};

TEST_F(DialogsTest, ChosenNamesAreCompletedAndTheFilterIndexReadBack) {
    struct TCase {
        const char* Typed;
        int Filter;
        const char* Expected; // relative to the folder
        bool ExtensionDifferent;
    };
    const TCase cases[] = {
        {"curve", 0, "curve.pow", false},
        {"curve.POW", 0, "curve.POW", false},
        {"table.tab", 2, "table.tab", true},
        {"sub.dir/name", 0, "sub.dir/name.pow", false},
    };
    for (const TCase& c : cases) {
        TSaveDialog dialog(nullptr);
        dialog.SetFilter("Καμπύλη Ισχύος Α/Γ|*.pow|Observed wind climate (tab)|*.tab;*.TAB");
        dialog.SetDefaultExt("pow");
        dialog.SetInitialDir(Folder);
        std::filesystem::create_directory(Folder + "/sub.dir");
        TypeName(c.Typed, c.Filter);
        ASSERT_TRUE(dialog.Execute()) << c.Typed;
        EXPECT_EQ(dialog.FileName(), Folder + "/" + c.Expected);
        EXPECT_EQ(dialog.FilterIndex(), c.Filter > 0 ? c.Filter : 1);
        EXPECT_EQ(dialog.Options().Contains(ofExtensionDifferent), c.ExtensionDifferent);
        EXPECT_EQ(dialog.Files()->Count(), 1);
    }
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("Bitmap files|*.BMP|Metafile files|*.WMF|Native chart files|*.TEE");
    auto list = dialog.FilterList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].first, "Native chart files");
    EXPECT_EQ(list[2].second, "*.TEE");
    // The list shows each filter's patterns once, also where its text already names them.
    dialog.SetFilter("PDF (*.pdf)|*.pdf|Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|Curves|*.pow|"
                     "Tables (tab)|*.tab");
    EXPECT_EQ(dialog.NameFilters(),
              (std::vector<std::string>{"PDF (*.pdf)", "Bitmaps (*.bmp *.dib)", "Curves (*.pow)",
                                        "Tables (tab) (*.tab)"}));
}

TEST_F(DialogsTest, ReplacingAnExistingFileNeedsConfirmation) {
    TSaveDialog dialog(nullptr);
    dialog.SetDefaultExt("pow");
    dialog.SetInitialDir(Folder);
    dialog.SetOptions({ofOverwritePrompt, ofHideReadOnly});
    // No: the dialog stays open and the person picks another name.
    TypeName("existing");
    TestKit::Dialogs().AnswerNext(IDNO);
    TypeName("fresh");
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), Folder + "/fresh.pow");
    const auto& shown = TestKit::Dialogs().Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].Text, "Το " + Folder + "/existing.pow υπάρχει ήδη.\nΝα αντικατασταθεί;");
    EXPECT_EQ(shown[1].Flags & 0xF, MB_YESNO);
    // Yes replaces it.
    TypeName("existing");
    TestKit::Dialogs().AnswerNext(IDYES);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), Folder + "/existing.pow");
    // Without the option nothing is asked.
    dialog.SetOptions({});
    TestKit::Dialogs().Clear();
    TypeName("existing");
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(TestKit::Dialogs().Shown().size(), 1u);
    // A save dialog whose options were never set asks too.
    TSaveDialog fresh(nullptr);
    fresh.SetDefaultExt("pow");
    fresh.SetInitialDir(Folder);
    TestKit::Dialogs().Clear();
    TypeName("existing");
    EXPECT_FALSE(fresh.Execute()); // "Όχι", then the dialog comes back and is cancelled
    EXPECT_EQ(TestKit::Dialogs().Shown().size(), 3u);
}

TEST_F(DialogsTest, OpeningAMissingFileThatMustExistIsRefused) {
    TOpenDialog dialog(nullptr);
    dialog.SetInitialDir(Folder);
    dialog.SetDefaultExt("pow");
    dialog.SetOptions({ofFileMustExist});
    dialog.SetFileName("previous.pow");
    TypeName("missing");
    // The person then cancels the dialog.
    EXPECT_FALSE(dialog.Execute());
    ASSERT_EQ(TestKit::Dialogs().Shown().size(), 3u);
    EXPECT_EQ(
        TestKit::Dialogs().Shown()[1].Text,
        Folder +
            "/missing.pow\nΤο αρχείο δεν βρέθηκε.\nΕλέγξτε ότι δόθηκε το σωστό όνομα αρχείου.");
    TypeName("existing");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), Folder + "/existing.pow");
}

} // namespace

namespace {

// Answers the next modal Qt dialog of type D once the event loop runs it.
template <class D> void AnswerQtDialog(std::function<void(D*)> answer) {
    QTimer::singleShot(0, [answer] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget()))
            answer(dialog);
    });
}

TEST(MessageBoxTest, AShortMessageLeavesRoomForTheWholeTitle) {
    // The random wind's message ("c=… k=…") is shorter than the program's name in the
    // frame: the box is as wide as the title needs beside the frame's icon and buttons
    // (about 24 pixels each, with margins), so the window manager does not cut it short.
    TestKit::StartTestApplication();
    SetDialogService(nullptr);
    const std::string savedTitle = Application->Title();
    Application->SetTitle("Orvanti");
    int width = 0;
    QString title;
    AnswerQtDialog<QMessageBox>([&](QMessageBox* box) {
        width = box->width();
        title = box->windowTitle();
        box->reject();
    });
    ShowMessage("c=6.484 k=1.697");
    Application->SetTitle(savedTitle);
    TestKit::StartTestApplication();
    EXPECT_EQ(title.toStdString(), "Orvanti");
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    EXPECT_GE(width, QFontMetrics(titleFont).horizontalAdvance(title) + 4 * 24 + 20);
}

// Esc and the window system's close give a question's cancel answer: "Όχι" where there is
// no "Άκυρο", "Άκυρο" where there is, in the toolkit's own box and nested loop. A box that
// refuses them is answered with its first button, so that the check fails instead of
// waiting.
TEST(MessageBoxTest, EscAndCloseGiveTheCancelAnswer) {
    TestKit::StartTestApplication();
    SetDialogService(nullptr);
    enum TWay { byEsc, byClose };
    const auto leave = [](TWay way) {
        AnswerQtDialog<QMessageBox>([way](QMessageBox* box) {
            QPointer<QMessageBox> watched = box;
            if (way == byEsc) {
                QWidget* target = box->focusWidget() ? box->focusWidget() : box;
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
            } else {
                box->close();
            }
            QTimer::singleShot(50, [watched] {
                if (watched && watched->isVisible())
                    watched->buttons().front()->click();
            });
        });
    };
    for (TWay way : {byEsc, byClose}) {
        SCOPED_TRACE(way == byEsc ? "Esc" : "close");
        leave(way);
        EXPECT_EQ(DialogService().MessageBox("Apply Changes?", "t", MB_YESNO | MB_ICONQUESTION),
                  IDNO);
        leave(way);
        EXPECT_EQ(DialogService().MessageBox("Apply Changes?", "t", MB_YESNOCANCEL), IDCANCEL);
        leave(way);
        EXPECT_EQ(MessageDlg("Delete Series?", mtConfirmation, {mbYes, mbNo}), mrNo);
        leave(way);
        EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, mbYesNoCancel), mrCancel);
    }
    TestKit::StartTestApplication();
}

// A message of many lines, from anywhere, shows in a box no larger than the screen nor than
// a screen of 800 x 600, its text scrolling and its button in sight; Enter takes the button.
TEST(MessageBoxTest, ALongMessageFitsTheScreen) {
    TestKit::StartTestApplication();
    SetDialogService(nullptr);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Ακατάλληλη τιμή στο αρχείο /home/user/devices/device" + std::to_string(i) +
                ".idev, ενότητα [dev], κλειδί NotKnownOp.\n";
    QSize size;
    QRect button;
    AnswerQtDialog<QMessageBox>([&](QMessageBox* box) {
        size = box->frameGeometry().size();
        QAbstractButton* ok = box->buttons().front();
        button = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QPointer<QMessageBox> watched = box;
        QTimer::singleShot(50, [watched] {
            if (watched && watched->isVisible())
                watched->done(0);
        });
    });
    EXPECT_EQ(DialogService().MessageBox(text, "t", MB_OKCANCEL), IDOK);
    TestKit::StartTestApplication();
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(size.width(), std::min(800, screen.width()));
    EXPECT_LE(size.height(), std::min(600, screen.height()));
    EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(button)) << button.y() << " " << size.height();
}

// Whether every line of the text, laid out as the widget lays it out, fits its width: a
// label's wrapped text (its words are never broken) or a text view's document.
bool EveryLineFits(QWidget* widget, std::string& why) {
    auto fits = [&](const QString& text, const QFont& font, const QTextOption& option, int width) {
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, font);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                if (line.naturalTextWidth() > width) {
                    why = paragraph.mid(line.textStart(), line.textLength()).toStdString();
                    layout.endLayout();
                    return false;
                }
            }
            layout.endLayout();
        }
        return true;
    };
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QTextOption option;
        option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        return fits(label->text(), label->font(), option, label->contentsRect().width());
    }
    if (auto* view = qobject_cast<QPlainTextEdit*>(widget)) {
        QTextOption option = view->document()->defaultTextOption();
        if (view->lineWrapMode() == QPlainTextEdit::NoWrap)
            option.setWrapMode(QTextOption::NoWrap);
        const int width = view->viewport()->width() - 2 * int(view->document()->documentMargin());
        return fits(view->toPlainText(), view->font(), option, width) &&
               view->horizontalScrollBar()->maximum() == 0;
    }
    why = "no text";
    return false;
}

// A message naming a file whose path holds a folder name wider than any box: the path breaks
// at its "/" and the long name wherever it must, so that every part of it is read within the
// box, no larger than a screen of 800 x 600; a long list of such lines scrolls.
TEST(MessageBoxTest, APathWiderThanTheBoxIsReadWhole) {
    TestKit::StartTestApplication();
    SetDialogService(nullptr);
    const std::string path = "/home/user/" + std::string(200, 'k') + "/μετρήσεις/example.tab";
    const std::string oneLine = "Το αρχείο " + path + " δεν είναι πίνακας ανέμου: γραμμή 3.";
    std::string manyLines;
    for (int i = 0; i < 40; ++i)
        manyLines += oneLine + "\n";
    for (const std::string& text : {oneLine, manyLines}) {
        SCOPED_TRACE(text.size());
        QSize size;
        QRect shown;
        bool fits = false;
        std::string why;
        QString read;
        AnswerQtDialog<QMessageBox>([&](QMessageBox* box) {
            size = box->frameGeometry().size();
            for (QWidget* w : box->findChildren<QWidget*>()) {
                auto* label = qobject_cast<QLabel*>(w);
                auto* view = qobject_cast<QPlainTextEdit*>(w);
                const QString t = label ? label->text() : view ? view->toPlainText() : QString();
                if (!w->isVisibleTo(box) || !t.contains(QStringLiteral("example.tab")))
                    continue;
                read = t;
                fits = EveryLineFits(w, why);
                shown = QRect(w->mapTo(box, QPoint(0, 0)), w->size());
            }
            box->done(0);
        });
        ShowMessage(text);
        EXPECT_LE(size.width(), 800);
        EXPECT_LE(size.height(), 600);
        EXPECT_TRUE(fits) << why;
        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(shown))
            << shown.right() << " " << size.width();
        EXPECT_EQ(read.trimmed().toStdString(),
                  QString::fromStdString(text).trimmed().toStdString());
    }
    TestKit::StartTestApplication();
}

TEST(CommonDialogsTest, TheColourAndFontDialogsTakeWhatThePersonChose) {
    TestKit::StartTestApplication();
    // The interactive dialogs themselves, as a person would answer them.
    TColorDialog color(nullptr);
    color.SetColor(clRed);
    AnswerQtDialog<QColorDialog>([](QColorDialog* d) {
        EXPECT_EQ(d->currentColor(), QColor(255, 0, 0));
        d->setCurrentColor(QColor(0x12, 0x34, 0x56));
        d->accept();
    });
    ASSERT_TRUE(color.ExecuteInteractive());
    EXPECT_EQ(color.Color(), RGB(0x12, 0x34, 0x56));
    AnswerQtDialog<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(Qt::green);
        d->reject();
    });
    EXPECT_FALSE(color.ExecuteInteractive());
    EXPECT_EQ(color.Color(), RGB(0x12, 0x34, 0x56));

    TFont start;
    start.SetName("Arial");
    start.SetSize(10);
    start.SetColor(clBlue);
    TFontDialog font(nullptr);
    font.SetFont(&start);
    AnswerQtDialog<QFontDialog>([](QFontDialog* d) {
        QFont f("DejaVu Sans");
        f.setPointSize(14);
        f.setBold(true);
        f.setItalic(true);
        d->setCurrentFont(f);
        d->accept();
    });
    ASSERT_TRUE(font.ExecuteInteractive());
    EXPECT_EQ(font.Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(font.Font()->Size(), 14);
    EXPECT_EQ(font.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(font.Font()->Color(), clBlue); // the dialog has no colour: the font keeps its
    EXPECT_EQ(start.Size(), 10);             // a copy was edited
}

} // namespace

namespace {

class PrinterSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestKit::StartTestApplication();
        TPrinter* printer = Printer();
        Pdf = printer->Printers()->IndexOf(kPdfPrinterName);
        printer->SetPrinterIndex(Pdf);
        printer->SetOrientation(poPortrait);
        printer->SetPaperName("A4");
    }
    void TearDown() override {
        Printer()->SetPaperName("A4");
        Printer()->SetOrientation(poPortrait);
    }
    int Pdf = -1;
};

TEST_F(PrinterSetupTest, TheChoicesReachThePrinterOnlyWhenAccepted) {
    TPrinterSetupDialog dialog(nullptr);
    const int portraitHeight = Printer()->PageHeight();
    TestKit::Dialogs().AnswerNextWith([&](const TestKit::TShownDialog& shown) {
        auto* setup = static_cast<TPrinterSetupDialog*>(shown.Dialog);
        EXPECT_EQ(setup->PrinterIndex(), Pdf);
        EXPECT_EQ(setup->PaperName(), "A4");
        EXPECT_EQ(setup->Orientation(), 0);
        setup->SetPaperName("A5");
        setup->SetOrientation(1);
        return 0; // cancelled
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(Printer()->PaperName(), "A4");
    EXPECT_EQ(Printer()->Orientation(), poPortrait);

    // A printer that is not in the list is refused and the dialog shows again.
    TestKit::Dialogs().AnswerNextWith([&](const TestKit::TShownDialog& shown) {
        static_cast<TPrinterSetupDialog*>(shown.Dialog)->SetPrinterIndex(99);
        return 1;
    });
    TestKit::Dialogs().AnswerNextWith([&](const TestKit::TShownDialog& shown) {
        EXPECT_EQ(shown.Kind, "MessageBox");
        EXPECT_EQ(shown.Text, "Ο επιλεγμένος εκτυπωτής δεν είναι έγκυρος");
        return IDOK;
    });
    TestKit::Dialogs().AnswerNextWith([&](const TestKit::TShownDialog& shown) {
        auto* setup = static_cast<TPrinterSetupDialog*>(shown.Dialog);
        EXPECT_EQ(setup->PrinterIndex(), Pdf); // back on the printer's own
        setup->SetPaperName("A5");
        setup->SetOrientation(1);
        return 1;
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(Printer()->IsPdfPrinter());
    EXPECT_EQ(Printer()->PaperName(), "A5");
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    // Across, A5's long side (A4's short side) is the width.
    EXPECT_NEAR(Printer()->PageWidth(), Printer()->PixelsPerInchX() * 210 / 25.4, 3);
    EXPECT_LT(Printer()->PageHeight(), portraitHeight);
}

TEST_F(PrinterSetupTest, PaperSizesAreCheckedAndShapeThePage) {
    EXPECT_EQ(TPrinter::PaperNames().front(), "A4");
    struct TCase {
        const char* Paper;
        double WidthMm, HeightMm;
    };
    for (const TCase& c :
         {TCase{"A4", 210, 297}, TCase{"A3", 297, 420}, TCase{"Letter", 215.9, 279.4}}) {
        SCOPED_TRACE(c.Paper);
        Printer()->SetPaperName(c.Paper);
        const double dpi = Printer()->PixelsPerInchX();
        EXPECT_NEAR(Printer()->PageWidth(), dpi * c.WidthMm / 25.4, 3);
        EXPECT_NEAR(Printer()->PageHeight(), dpi * c.HeightMm / 25.4, 3);
    }
    try {
        Printer()->SetPaperName("A0");
        ADD_FAILURE() << "no error";
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message(), Format(FrameworkTexts::PaperNotSupported, {"A0"}));
    }
    EXPECT_EQ(Printer()->PaperName(), "Letter");
}

TEST_F(PrinterSetupTest, TheInteractiveDialogOffersPrinterPaperAndOrientation) {
    TPrinterSetupDialog dialog(nullptr);
    dialog.BeforeExecute();
    AnswerQtDialog<QDialog>([](QDialog* d) {
        const QList<QComboBox*> combos = d->findChildren<QComboBox*>();
        ASSERT_EQ(combos.size(), 2);
        EXPECT_EQ(combos[0]->currentText().toStdString(), kPdfPrinterName);
        combos[1]->setCurrentText("Legal");
        for (QRadioButton* r : d->findChildren<QRadioButton*>())
            if (r->text() == QString::fromUtf8("Ο&ριζόντιος"))
                r->setChecked(true);
        d->accept();
    });
    ASSERT_TRUE(dialog.ExecuteInteractive());
    EXPECT_EQ(dialog.PaperName(), "Legal");
    EXPECT_EQ(dialog.Orientation(), 1);
    EXPECT_EQ(dialog.PrinterIndex(), Pdf);
}

} // namespace
