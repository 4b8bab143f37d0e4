// A menu or list opened while a mouse button is held takes the mouse: the release goes to the
// menu, never to the control pressed. Whatever the press began (a drag and drop, a splitter's
// bar, a grid's border line or selection, a speed button held) ends when the menu opens, so
// that the next click, once the menu is gone, acts as a click.

#include "framework/gui/Buttons.h"
#include "framework/gui/Controls.h"
#include "framework/gui/ExtraControls.h"
#include "framework/gui/Forms.h"
#include "framework/gui/Grids.h"
#include "framework/gui/Menus.h"
#include "framework/gui/StandardControls.h"
#include "framework/gui/TestKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>

namespace {

class HeldButtonMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestKit::StartTestApplication();
        Form = CreateForm<TForm>(nullptr);
        Form->SetBounds(10, 10, 560, 400);
        auto* bar = new TMainMenu(Form);
        auto* file = new TMenuItem(Form);
        file->SetCaption("Αρχείο");
        auto* close = new TMenuItem(Form);
        close->SetCaption("Κλείσιμο");
        file->Add(close);
        bar->Items()->Add(file);
        Form->SetMenu(bar);
        auto* popup = new TPopupMenu(Form);
        auto* copy = new TMenuItem(Form);
        copy->SetCaption("Αντιγραφή");
        popup->Items()->Add(copy);
        Form->SetPopupMenu(popup);

        auto* area = Add<TPanel>(Form, 0, 0, 300, 150);
        Left = Add<TPanel>(area, 0, 0, 100, 150);
        Left->SetAlign(alLeft);
        Splitter = Add<TSplitter>(area, 100, 0, 3, 150);
        Add<TPanel>(area, 200, 0, 50, 150)->SetAlign(alClient);
        Grid = Add<TDrawGrid>(Form, 0, 160, 300, 200);
        Grid->SetOptions(Grid->Options() + TGridOptions{goColSizing});
        Source = Add<TPanel>(Form, 320, 0, 80, 60);
        Source->SetDragMode(dmAutomatic);
        Taker = Add<TPanel>(Form, 420, 0, 80, 60);
        Taker->SetOnDragOver(
            [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; });
        Taker->SetOnDragDrop([this](TObject*, TObject*, int, int) { ++Drops; });
        Speed = Add<TSpeedButton>(Form, 320, 80, 60, 25);
        Speed->SetOnClick([this](TObject*) { ++SpeedClicks; });
        Other = Add<TButton>(Form, 320, 120, 80, 25);
        Other->SetOnClick([this](TObject*) { ++OtherClicks; });
        Combo = Add<TComboBox>(Form, 320, 160, 120, 25);
        Combo->Items()->Add("α");
        Combo->Items()->Add("β");
        Form->Show();
        TestKit::ProcessMessages();
    }
    void TearDown() override {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        delete Form;
        TestKit::ProcessMessages();
    }

    template <class T> T* Add(TWinControl* parent, int left, int top, int width, int height) {
        T* c = new T(Form);
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
        return c;
    }

    // The mouse as the window system gives it: to the window, whose loop hands it to the
    // widget under the pointer, to the one pressed while the button is held, and to an open
    // menu or list before any other.
    void Mouse(QEvent::Type type, TControl* control, TPoint at) {
        QWidget* top = Form->Widget()->window();
        const TPoint s = control->ClientToScreen(at);
        const QPointF global(s.X, s.Y);
        const QPointF local(top->mapFromGlobal(QPoint(s.X, s.Y)));
        if (type == QEvent::MouseButtonPress)
            Held = true;
        if (type == QEvent::MouseButtonRelease)
            Held = false;
        QMouseEvent e(type, local, local, global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(top->windowHandle(), &e);
        TestKit::ProcessMessages();
    }
    // A key as the window system gives it: to the window, whose loop hands it to an open
    // menu, else to the widget with the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* window = Form->Widget()->window()->windowHandle();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key, modifiers);
            QCoreApplication::sendEvent(window, &e);
            TestKit::ProcessMessages();
        }
    }

    TForm* Form = nullptr;
    TPanel* Left = nullptr;
    TSplitter* Splitter = nullptr;
    TDrawGrid* Grid = nullptr;
    TPanel* Source = nullptr;
    TPanel* Taker = nullptr;
    TSpeedButton* Speed = nullptr;
    TButton* Other = nullptr;
    TComboBox* Combo = nullptr;
    bool Held = false;
    int Drops = 0;
    int SpeedClicks = 0;
    int OtherClicks = 0;
};

TEST_F(HeldButtonMenuTest, AMenuOpenedDuringAHeldDragEndsItAndTheNextClickIsAClick) {
    const auto cell = [this](int c, int r) {
        const TRect rc = Grid->CellRect(c, r);
        return TPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    };
    struct TDragKind {
        const char* Name;
        TControl* Pressed;
        TPoint From, To;
        // After the menu, a move and a click elsewhere: true when nothing of the drag is left.
        std::function<bool()> Untouched;
    };
    const TDragKind drags[] = {
        {"drag and drop", Source, TPoint(40, 30),
         Source->ScreenToClient(Taker->ClientToScreen(TPoint(20, 20))),
         [this] {
             return Drops == 0 && DragCursorShown() == crDefault &&
                    !QGuiApplication::overrideCursor();
         }},
        {"splitter", Splitter, TPoint(1, 75), TPoint(61, 75),
         [this] { return Left->Width() == 100; }},
        {"grid border", Grid, TPoint(129, 10), TPoint(175, 10),
         [this] { return Grid->ColWidths(1) == 64; }},
        {"grid cells", Grid, cell(1, 1), cell(2, 2),
         [this] {
             return Grid->Selection() == TGridRect{1, 1, 2, 2};
         }},
        {"speed button", Speed, TPoint(30, 12), TPoint(33, 13),
         [this] { return SpeedClicks == 0; }},
    };
    struct TMenuWay {
        const char* Name;
        std::function<void()> Open;
    };
    const TMenuWay ways[] = {
        {"F10", [this] { Key(Qt::Key_F10); }},
        {"menu key", [this] { Key(Qt::Key_Menu); }},
        {"Shift+F10", [this] { Key(Qt::Key_F10, Qt::ShiftModifier); }},
        {"drop-down list", [this] { Combo->SetDroppedDown(true); }},
    };
    for (const TDragKind& drag : drags)
        for (const TMenuWay& way : ways) {
            SCOPED_TRACE(std::string(drag.Name) + ", " + way.Name);
            Left->SetWidth(100);
            Grid->SetColWidths(1, 64);
            Grid->SetSelection(TGridRect{1, 1, 1, 1});
            Drops = SpeedClicks = OtherClicks = 0;
            TestKit::Focus(Other);
            Mouse(QEvent::MouseButtonPress, drag.Pressed, drag.From);
            Mouse(QEvent::MouseMove, drag.Pressed, drag.To);
            way.Open();
            ASSERT_NE(QApplication::activePopupWidget(), nullptr);
            // Called off as the menu opens, before the release it will never see.
            EXPECT_EQ(GetCaptureControl(), nullptr);
            EXPECT_EQ(DragSource(), nullptr);
            Mouse(QEvent::MouseButtonRelease, drag.Pressed, drag.To); // to the menu
            Key(Qt::Key_Escape);
            Key(Qt::Key_Escape);
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
            // The pointer wanders with no button held, then clicks a button.
            Mouse(QEvent::MouseMove, Grid, cell(3, 3));
            Mouse(QEvent::MouseMove, Taker, TPoint(30, 30));
            Mouse(QEvent::MouseButtonPress, Other, TPoint(10, 10));
            Mouse(QEvent::MouseButtonRelease, Other, TPoint(10, 10));
            EXPECT_EQ(OtherClicks, 1);
            EXPECT_TRUE(drag.Untouched());
            EXPECT_EQ(GetCaptureControl(), nullptr);
        }
}

} // namespace
