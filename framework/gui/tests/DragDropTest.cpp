/*
 * Drives drag-and-drop through simulated mouse and key input on a form of panels, and checks what
 * each party is told. The fixture's handlers append one text line to Log for every enter, move,
 * leave, drop and end. Most tests therefore compare that log with an expected sequence, and read
 * the global drag state through DragSource, DragCursorShown and DragImagesShown. A panel subclass
 * supplies a masked drag picture, used to check where the picture shows, how it is composed on
 * screens that blend or not, and that it is taken down. Other tests free the target, the source's
 * window or the picture mid-drag and check that the drag ends without reaching freed controls.
 */
#include "framework/core/SystemUtils.h"
#include "framework/gui/Controls.h"
#include "framework/gui/ExtraControls.h"
#include "framework/gui/Forms.h"
#include "framework/gui/ImageList.h"
#include "framework/gui/StandardControls.h"
#include "framework/gui/TestKit.h"
#include "framework/gui/WindowBridge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Four controls sit on a 400 x 300 form: Source at (0, 0), Taker at (150, 0) and Refuser at (0,
// 150) as 100 x 100 panels, and a 60 x 60 Shape at (300, 0).
class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestKit::StartTestApplication();
        Form = CreateForm<TForm>(nullptr);
        Form->SetName("fmDrag");
        Form->SetBounds(10, 10, 400, 300);
        Source = Add<TPanel>("Source", 0, 0, 100, 100);
        Taker = Add<TPanel>("Taker", 150, 0, 100, 100);
        Refuser = Add<TPanel>("Refuser", 0, 150, 100, 100);
        Shape = Add<TShape>("Shape", 300, 0, 60, 60);
        // Every target logs each enter, move and leave it is asked about. Only Refuser answers no,
        // so a drag over it shows crNoDrop while Taker and Shape show crDrag.
        for (TControl* target : {static_cast<TControl*>(Taker), static_cast<TControl*>(Refuser),
                                 static_cast<TControl*>(Shape)})
            target->SetOnDragOver([this](TObject* sender, TObject* source, int x, int y,
                                         TDragState state, bool& accept) {
                // Indexed by the TDragState value, so its order has to follow that enum's order or
                // the log names the wrong state.
                static const char* kStates[] = {"enter", "leave", "move"};
                Log.push_back(
                    Format("%s %s %s %d,%d", {Name(sender), kStates[state], Name(source), x, y}));
                accept = sender != Refuser;
            });
        // Only Taker and Shape log drops; Refuser has no drop handler.
        for (TControl* target : {static_cast<TControl*>(Taker), static_cast<TControl*>(Shape)})
            target->SetOnDragDrop([this](TObject* sender, TObject* source, int x, int y) {
                Log.push_back(Format("drop %s %s %d,%d", {Name(sender), Name(source), x, y}));
            });
        // A null target logs as none, which is why the refused and escape cases expect "end none
        // 0,0".
        Source->SetOnEndDrag([this](TObject*, TObject* target, int x, int y) {
            Log.push_back(Format("end %s %d,%d", {Name(target), x, y}));
        });
        // Shown and processed first, so the controls have screen positions before tests convert
        // points through the screen.
        Form->Show();
        TestKit::ProcessMessages();
    }
    void TearDown() override {
        // A test stopped midway by a failed ASSERT may leave a drag running, so it is ended
        // without a drop before Form and its controls are freed. Form is nullptr after the test
        // that frees it, and deleting nullptr does nothing.
        if (DragSource())
            DragSource()->EndDrag(false);
        delete Form;
    }

    template <class T> T* Add(const std::string& name, int left, int top, int width, int height) {
        // Owned by Form, so deleting Form in TearDown frees it too; parented to Form so it shows
        // and takes mouse input there.
        T* c = new T(Form);
        c->SetName(name);
        c->SetParent(Form);
        c->SetBounds(left, top, width, height);
        return c;
    }
    static std::string Name(TObject* object) {
        // dynamic_cast of nullptr yields nullptr, so a missing target and any non-component object
        // both read as none.
        auto* component = dynamic_cast<TComponent*>(object);
        return component ? component->Name() : "none";
    }
    // A point of the control in the source's client coordinates.
    TPoint At(TControl* control, int x, int y) const {
        // Goes through screen coordinates, so it holds whatever the two controls' parents. For
        // example, At(Taker, 10, 10) is Taker's point at form (160, 10), and Source sits at the
        // form's origin.
        return Source->ScreenToClient(control->ClientToScreen(TPoint(x, y)));
    }

    TForm* Form = nullptr;
    TPanel* Source = nullptr;
    TPanel* Taker = nullptr;
    TPanel* Refuser = nullptr;
    TShape* Shape = nullptr;
    std::vector<std::string> Log;
};

TEST_F(DragDropTest, TargetsAreAskedAsTheMouseMovesAndTheCursorFollowsTheirAnswer) {
    // dmAutomatic makes a left press become a drag only once the mouse has moved far enough.
    Source->SetDragMode(dmAutomatic);
    TestKit::MouseDown(Source, TPoint(50, 50));
    EXPECT_EQ(DragSource(), Source);
    EXPECT_FALSE(Source->Dragging()); // waits for the threshold
    // A move of 2 by 1 stays under that distance; the later move to (80, 50) is past it.
    TestKit::MouseMove(Source, TPoint(52, 51));
    EXPECT_FALSE(Source->Dragging());
    TestKit::MouseMove(Source, TPoint(80, 50));
    ASSERT_TRUE(Source->Dragging());
    EXPECT_EQ(DragCursorShown(), crNoDrop); // over itself, which takes no drags
    TestKit::MouseMove(Source, At(Refuser, 10, 10));
    EXPECT_EQ(DragCursorShown(), crNoDrop);
    TestKit::MouseMove(Source, At(Taker, 10, 10));
    EXPECT_EQ(DragCursorShown(), crDrag);
    TestKit::MouseMove(Source, At(Taker, 20, 30));
    TestKit::MouseMove(Source, At(Shape, 5, 6));
    EXPECT_EQ(DragCursorShown(), crDrag);
    TestKit::MouseMove(Source, At(Taker, 40, 41));
    // The release is over Taker, which accepted, so it drops there and then ends the drag,
    // clearing the drag source and the cursor.
    TestKit::MouseUp(Source, At(Taker, 40, 41));
    EXPECT_EQ(DragSource(), nullptr);
    EXPECT_EQ(DragCursorShown(), crDefault);
    // Each leave is reported at the point the mouse moved to, in the leaving control's space.
    // Taker's (10, 10) is form (160, 10), which Refuser at (0, 150) sees as (160, -140). Shape's
    // (5, 6) is form (305, 6), Taker's (155, 6). Taker's (40, 41) is form (190, 41), Shape's
    // (-110, 41).
    EXPECT_EQ(Log, (std::vector<std::string>{
                       "Refuser enter Source 10,10",
                       "Refuser leave Source 160,-140", // at the new point
                       "Taker enter Source 10,10",
                       "Taker move Source 20,30",
                       "Taker leave Source 155,6",
                       "Shape enter Source 5,6",
                       "Shape leave Source -110,41",
                       "Taker enter Source 40,41",
                       "drop Taker Source 40,41",
                       "end Taker 40,41",
                   }));
}

// Runs the same checks for a drop refused by its target and for a drag called off by Escape over
// an accepting target. Either way the drag ends with no target and no drop, and the press does not
// count as a click.
TEST_F(DragDropTest, RefusedDropsAndEscapeEndTheDragWithoutATarget) {
    struct TCase {
        const char* Name;
        bool Escape;
        TControl* Over;
    };
    for (const TCase& c : {TCase{"refused", false, Refuser}, TCase{"escape", true, Taker}}) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        int clicks = 0;
        // Handlers are set again on each pass, each capturing this pass's clicks counter by
        // reference.
        Source->SetOnClick([&](TObject*) { ++clicks; });
        Source->SetOnMouseDown([](TObject* sender, TMouseButton, TShiftState, int, int) {
            // The drag is begun by hand from the press rather than by drag mode; the first move
            // goes straight over the target.
            static_cast<TControl*>(sender)->BeginDrag(false, 3);
        });
        TestKit::MouseDown(Source, TPoint(50, 50));
        TestKit::MouseMove(Source, At(c.Over, 10, 10));
        ASSERT_TRUE(Source->Dragging());
        if (c.Escape) {
            // Escape is a key press, so Source must hold the focus to receive it.
            TestKit::Focus(Source);
            TestKit::PressKey(VK_ESCAPE);
            EXPECT_FALSE(Source->Dragging());
        }
        // After Escape the release comes with no drag running; over Refuser it is this release
        // that ends the drag.
        TestKit::MouseUp(Source, At(c.Over, 10, 10));
        EXPECT_EQ(clicks, 0);
        ASSERT_FALSE(Log.empty());
        // An end with no target reports its point as 0,0.
        EXPECT_EQ(Log.back(), "end none 0,0");
        for (const std::string& entry : Log)
            EXPECT_EQ(entry.rfind("drop", 0), std::string::npos) << entry;
        EXPECT_EQ(DragSource(), nullptr);
    }
}

// A panel whose drags carry a 20 x 10 picture held at its point (5, 4): red, its left half
// masked out.
class TPictureSource : public TPanel {
public:
    // Builds one list entry: a red 20 x 10 bitmap with a mask that is white over x 0..9 and black
    // over x 10..19. SetDragImage(0, 5, 4) puts the hot spot at (5, 4), so the picture spans the
    // cursor minus (5, 4) to the cursor plus (15, 6).
    explicit TPictureSource(TComponent* owner) : TPanel(owner) {
        // The list has no owner; the unique_ptr alone frees it.
        Images = std::make_unique<TDragImageList>(nullptr);
        Images->SetWidth(20);
        Images->SetHeight(10);
        TBitmap picture(20, 10), mask(20, 10);
        picture.Canvas()->Brush()->SetColor(clRed);
        picture.Canvas()->FillRect(TRect(0, 0, 20, 10));
        mask.Canvas()->Brush()->SetColor(clBlack);
        mask.Canvas()->FillRect(TRect(0, 0, 20, 10));
        mask.Canvas()->Brush()->SetColor(clWhite);
        mask.Canvas()->FillRect(TRect(0, 0, 10, 10));
        Images->Add(&picture, &mask);
        Images->SetDragImage(0, 5, 4);
    }
    // Returns nullptr once Images has been reset, which is how the picture is freed mid-drag
    // below.
    TDragImageList* GetDragImages() override { return Images.get(); }
    std::unique_ptr<TDragImageList> Images;
};

// Only targets with csDisplayDragImage show the picture; Taker gets it here, while Source and
// Refuser lack it.
TEST_F(DragDropTest, ADragImageFollowsTheCursorOverControlsThatDisplayIt) {
    // Placed at (0, 260), apart from the other panels, so the press and the first move stay over
    // this 30 x 30 source.
    auto* source = Add<TPictureSource>("Pictured", 0, 260, 30, 30);
    source->SetDragMode(dmAutomatic);
    Taker->SetControlStyle(Taker->ControlStyle() + TControlStyle{csDisplayDragImage});
    // The same conversion as At, but into this source's space rather than Source's.
    const auto to = [&](TControl* c, int x, int y) {
        return source->ScreenToClient(c->ClientToScreen(TPoint(x, y)));
    };
    TestKit::MouseDown(source, TPoint(10, 10));
    TestKit::MouseMove(source, TPoint(28, 28));
    ASSERT_TRUE(source->Dragging());
    EXPECT_EQ(DragImagesShown(), nullptr); // the source does not display drag images
    TestKit::MouseMove(source, to(Taker, 30, 40));
    ASSERT_EQ(DragImagesShown(), source->Images.get());
    const TPoint cursor = Taker->ClientToScreen(TPoint(30, 40));
    // With the cursor at C, the picture spans C - (5, 4) to C + (20 - 5, 10 - 4).
    EXPECT_EQ(source->Images->DragImageRect(),
              TRect(cursor.X - 5, cursor.Y - 4, cursor.X + 15, cursor.Y + 6));
    // The picture under the cursor takes no part in finding the target.
    EXPECT_EQ(FindDragTarget(cursor), Taker);
    TestKit::MouseMove(source, to(Taker, 31, 40));
    EXPECT_EQ(FindDragTarget(Taker->ClientToScreen(TPoint(31, 40))), Taker);
    // One pixel to the right moves the picture one pixel: its left edge becomes cursor.X - 5 + 1.
    EXPECT_EQ(source->Images->DragImageRect().Left, cursor.X - 4);
    // Refuser does not display drag images, whether it accepts or not.
    TestKit::MouseMove(source, to(Refuser, 30, 40));
    EXPECT_EQ(DragImagesShown(), nullptr);
    TestKit::MouseMove(source, to(Taker, 30, 40));
    ASSERT_NE(DragImagesShown(), nullptr);
    // A picture freed during the drag is forgotten; the drag goes on without it.
    source->Images.reset();
    EXPECT_EQ(DragImagesShown(), nullptr);
    TestKit::MouseMove(source, to(Taker, 35, 40));
    TestKit::MouseUp(source, to(Taker, 35, 40));
    EXPECT_EQ(DragSource(), nullptr);
    // The drop still reaches Taker at the release point.
    EXPECT_EQ(Log.back(), "drop Taker Pictured 35,40");
}

// The window that shows a drag picture at r, or nullptr.
QWidget* DragWindowAt(const TRect& r) {
    // The picture window is recognised as a visible top-level window that lets mouse events
    // through and covers exactly r; TRect's right and bottom become QRect's width and height.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->testAttribute(Qt::WA_TransparentForMouseEvents) &&
            w->geometry() == QRect(r.Left, r.Top, r.Width(), r.Height()))
            return w;
    return nullptr;
}

// For each drag, the screen is forced to blend or not. A blending screen shows a translucent
// window, with masked pixels fully clear and picture pixels at 0.75 opacity. Otherwise the window
// is opaque, with masked pixels in the list's opaque colour.
TEST_F(DragDropTest, TheDragPictureIsHalfSeeThroughWhereTheScreenBlendsAndOpaqueElsewhere) {
    auto* source = Add<TPictureSource>("Pictured", 0, 260, 30, 30);
    source->SetDragMode(dmAutomatic);
    Taker->SetControlStyle(Taker->ControlStyle() + TControlStyle{csDisplayDragImage});
    const TPoint onTaker = source->ScreenToClient(Taker->ClientToScreen(TPoint(30, 40)));
    struct Guard {
        // Resets the forcing to -1 when the test leaves, also after a failed ASSERT, so it does
        // not outlast this test.
        ~Guard() { WindowSystemDetail::ForceScreenCanBlend(-1); }
    } guard;
    // Successive drags on one list: the screen's answer is asked at each.
    const struct {
        // The rows switch blending on, off, off, on with one list, so both changes are checked and
        // a new opaque colour is taken up between drags. The red is premultiplied: 191 is 0.75 of
        // 255 rounded down.
        bool blends;
        TColor opaque;
        QRgb masked, red; // the pictures' pixels at (2, 5) and (15, 5)
    } kDrags[] = {
        {true, clWindow, qRgba(0, 0, 0, 0), qRgba(191, 0, 0, 191)},
        {false, clWindow, qRgb(255, 255, 255), qRgb(255, 0, 0)},
        {false, clYellow, qRgb(255, 255, 0), qRgb(255, 0, 0)},
        {true, clYellow, qRgba(0, 0, 0, 0), qRgba(191, 0, 0, 191)},
    };
    for (const auto& drag : kDrags) {
        SCOPED_TRACE(::testing::Message() << drag.blends << " " << drag.opaque);
        WindowSystemDetail::ForceScreenCanBlend(drag.blends ? 1 : 0);
        source->Images->SetOpaqueColor(drag.opaque);
        TestKit::MouseDown(source, TPoint(10, 10));
        // The move from (10, 10) to (28, 28) starts the drag over the source itself; the next move
        // reaches Taker.
        TestKit::MouseMove(source, TPoint(28, 28));
        TestKit::MouseMove(source, onTaker);
        ASSERT_EQ(DragImagesShown(), source->Images.get());
        QWidget* window = DragWindowAt(source->Images->DragImageRect());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->testAttribute(Qt::WA_TranslucentBackground), drag.blends);
        // Premultiplied, so a translucent pixel's colour is already scaled by its alpha, as the
        // expected qRgba values are.
        const QImage shown =
            window->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(shown.size(), QSize(20, 10));
        EXPECT_EQ(shown.pixel(2, 5), drag.masked);
        // 0.75 of full red where it blends, within a step of rounding.
        EXPECT_NEAR(qRed(shown.pixel(15, 5)), qRed(drag.red), 1);
        EXPECT_NEAR(qAlpha(shown.pixel(15, 5)), qAlpha(drag.red), 1);
        EXPECT_EQ(qGreen(shown.pixel(15, 5)) + qBlue(shown.pixel(15, 5)), 0);
        // Each drag ends before the next row, so every row starts a new drag on the same list.
        TestKit::MouseUp(source, onTaker);
        EXPECT_EQ(DragImagesShown(), nullptr);
    }
}

// Presses at (50, 50), moves to (53, 52) and releases. That move is too short to start the drag,
// so the press and release make one click and no drag event reaches the log.
TEST_F(DragDropTest, AShortMoveIsAClickAndNoDrag) {
    int clicks = 0;
    Source->SetDragMode(dmAutomatic);
    Source->SetOnClick([&](TObject*) { ++clicks; });
    TestKit::Drag(Source, TPoint(50, 50), TPoint(53, 52));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(DragSource(), nullptr);
}

// Builds a self-reorder: the list accepts only drags it began, and a drop moves the selected item
// to the one under the point.
TEST_F(DragDropTest, AListBoxReordersItsItemsByDraggingOntoItself) {
    auto* list = Add<TListBox>("List", 260, 100, 120, 140);
    for (const char* s : {"a", "b", "c", "d"})
        list->Items()->Add(s);
    list->SetDragMode(dmAutomatic);
    std::vector<std::string> ends;
    list->SetOnDragOver([](TObject* sender, TObject* source, int, int, TDragState, bool& accept) {
        accept = source == sender;
    });
    list->SetOnDragDrop([list](TObject*, TObject*, int x, int y) {
        // The press that began the drag selected the item under it, so ItemIndex is the dragged
        // item.
        const int from = list->ItemIndex();
        int to = list->ItemAtPos(TPoint(x, y), true);
        // A negative answer, no item at the point, maps to the last index.
        if (to < 0)
            to = list->Count() - 1;
        list->Items()->Move(from, to);
        list->SetItemIndex(to);
    });
    list->SetOnEndDrag([&](TObject*, TObject* target, int, int) { ends.push_back(Name(target)); });
    TestKit::ProcessMessages();
    // Each drag runs from the middle of one item's rectangle to the middle of another's.
    const TRect first = list->ItemRect(0);
    const TRect third = list->ItemRect(2);
    TestKit::Drag(list, TPoint(first.Left + 5, (first.Top + first.Bottom) / 2),
                  TPoint(third.Left + 5, (third.Top + third.Bottom) / 2));
    // Moving index 0 to 2 turns a b c d into b c a d, and the selection follows to 2.
    EXPECT_EQ(list->Items()->Text(), "b\r\nc\r\na\r\nd\r\n");
    EXPECT_EQ(list->ItemIndex(), 2);
    // Dropped outside, over a panel that takes nothing else: the list stays as it is.
    TestKit::Drag(list, TPoint(first.Left + 5, (first.Top + first.Bottom) / 2),
                  list->ScreenToClient(Refuser->ClientToScreen(TPoint(50, 50))));
    EXPECT_EQ(list->Items()->Text(), "b\r\nc\r\na\r\nd\r\n");
    // The first drag ended on the list; the second ended over Refuser, which refuses, so with no
    // target.
    EXPECT_EQ(ends, (std::vector<std::string>{"List", "none"}));
}

TEST_F(DragDropTest, FreeingTheTargetDuringADragLeavesNoDanglingTarget) {
    Source->SetDragMode(dmAutomatic);
    TestKit::MouseDown(Source, TPoint(50, 50));
    TestKit::MouseMove(Source, At(Taker, 10, 10));
    ASSERT_TRUE(Source->Dragging());
    const TPoint over = At(Taker, 10, 10);
    // Frees a control Form owns while the mouse is over it; Taker is cleared so nothing later in
    // the test uses the freed pointer.
    delete Taker;
    Taker = nullptr;
    TestKit::MouseUp(Source, over);
    // With the target gone, the drag ends as a refused one: no target, point 0,0.
    EXPECT_EQ(Log.back(), "end none 0,0");
}

// The window a drag began in goes while the button is still held (closed by the program or
// by the window manager): the drag ends with it, its cursor and picture go too, and the
// mouse that goes on moving and lets go reaches no freed control.
TEST_F(DragDropTest, FreeingTheSourcesWindowDuringADragEndsTheDrag) {
    Source->SetDragMode(dmAutomatic);
    // Both source and target display drag images, so a picture and an override cursor are up when
    // the form goes.
    Source->SetControlStyle(Source->ControlStyle() + TControlStyle{csDisplayDragImage});
    Taker->SetControlStyle(Taker->ControlStyle() + TControlStyle{csDisplayDragImage});
    // A second form stays shown, so the moves and the release after Form is gone land on a live
    // window.
    auto* other = CreateForm<TForm>(nullptr);
    other->SetBounds(420, 10, 200, 200);
    other->Show();
    TestKit::MouseDown(Source, TPoint(50, 50));
    TestKit::MouseMove(Source, At(Taker, 10, 10));
    ASSERT_TRUE(Source->Dragging());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    // Freeing Form frees Source mid-drag, and the drag has to end there. Form is cleared so
    // TearDown deletes nothing.
    delete Form;
    Form = nullptr;
    EXPECT_EQ(DragSource(), nullptr);
    EXPECT_EQ(DragCursorShown(), crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    TestKit::ProcessMessages();
    TestKit::MouseMove(other, TPoint(20, 20));
    TestKit::MouseUp(other, TPoint(20, 20));
    TestKit::ProcessMessages();
    // other has no owner, so the test frees it.
    delete other;
}

} // namespace

// A drag begun again on a picture list whose picture is still up (its last drag never ended)
// takes the old picture down: only the new drag's picture is ever on the screen.
TEST_F(DragDropTest, ADragBegunAgainLeavesNoPictureOfTheLastOneOnTheScreen) {
    // An unowned source on the stack; only its picture list is used, driven directly without a
    // mouse.
    TPictureSource source(nullptr);
    TDragImageList* images = source.GetDragImages();
    // A shown drag picture counts as one more shown top-level window.
    const size_t before = TestKit::ShownTopLevelWindows().size();
    images->BeginDrag(TPoint(100, 100));
    images->ShowDragImage();
    TestKit::ProcessMessages();
    ASSERT_EQ(TestKit::ShownTopLevelWindows().size(), before + 1);
    // Beginning again while the first picture is still up hides it.
    images->BeginDrag(TPoint(200, 200));
    TestKit::ProcessMessages();
    EXPECT_FALSE(images->DragImageVisible());
    EXPECT_EQ(TestKit::ShownTopLevelWindows().size(), before);
    images->ShowDragImage();
    // EndDrag takes the second picture down too, leaving the count as it was.
    images->EndDrag();
    TestKit::ProcessMessages();
    EXPECT_EQ(TestKit::ShownTopLevelWindows().size(), before);
}
