/*
 * Tests for controls: window procedures, the message queue, timers under a test clock, exceptions
 * in handlers, alignment and anchors, mouse capture, window regions, painting inside and outside a
 * paint, keyboard hooks, focus order, font inheritance and redraw locks. TBox is a windowed
 * container that fills itself with its own Color, and TMark is a windowless red square, so a
 * rendered pixel shows which control lies on top there. The fixture gives each test a borderless
 * form, and every control added through it is owned by that form. TearDown puts each owned
 * control's default window procedure back before the form is freed. TPaintTally swaps in a paint
 * observer for its lifetime and restores the previous one when it is destroyed.
 */
#include "framework/gui/Controls.h"
#include "framework/core/tests/TempFolder.h"
#include "framework/gui/Forms.h"
#include "framework/gui/RedrawLock.h"
#include "framework/gui/TestKit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace {

// A container drawn by us, as a panel is.
class TBox : public TCustomControl {
public:
    // Accepting controls lets the tests parent boxes and marks to a box; the 100 x 100 size stays
    // until a test sets its own bounds, which AddBox does not do.
    explicit TBox(TComponent* owner) : TCustomControl(owner) {
        FControlStyle.Include(csAcceptsControls);
        SetBounds(0, 0, 100, 100);
    }
    // Both sinks are optional and not owned; null means nothing is recorded. A test that points
    // one at a local resets it to null before returning, because the box lives on until TearDown
    // frees the form and keeps receiving messages then.
    std::vector<std::string>* Log = nullptr;
    std::vector<UINT>* Messages = nullptr;

protected:
    // The whole client rectangle takes the control's Color, so a later SetColor shows on the next
    // paint.
    void PaintControl() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
        if (Log)
            Log->push_back("paint " + Name());
    }
    // Records each message number before the base class handles it, so a test sees what reached
    // the control itself after any replaced window procedure passed it on.
    void HandleMessage(TMessage& m) override {
        if (Messages)
            Messages->push_back(m.Msg);
        TCustomControl::HandleMessage(m);
    }
};

// A control without a window.
class TMark : public TGraphicControl {
public:
    explicit TMark(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 20, 20); }

protected:
    void PaintControl() override {
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(ClientRect());
    }
};

// Every control added here is owned by Form, so freeing the form in TearDown frees them all.
class ControlsTest : public ::testing::Test {
protected:
    // With no border the client area equals the 300 x 200 bounds, which the alignment test's
    // expected rectangles rely on.
    void SetUp() override {
        TestKit::StartTestApplication();
        Form = new TForm(nullptr);
        Form->SetName("fmTest");
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(10, 10, 300, 200);
    }
    // Only components owned by Form are reset; controls a test owns elsewhere are freed by that
    // test. The queue is run after the delete, so messages left by this test are handled before
    // the next test starts.
    void TearDown() override {
        // Procedures installed by a test refer to its locals.
        for (int i = 0; i < Form->ComponentCount(); ++i)
            if (auto* c = dynamic_cast<TControl*>(Form->Components(i)))
                c->SetWindowProc(c->DefaultWindowProc());
        delete Form;
        TestKit::ProcessMessages();
    }
    // The owner is always Form while the parent may be the form or another box, so nested boxes
    // are freed with the form, not with their parent.
    TBox* AddBox(const std::string& name, TWinControl* parent) {
        auto* b = new TBox(Form);
        b->SetName(name);
        b->SetParent(parent);
        return b;
    }
    // A 20 x 20 mark on parent, its top left corner at (left, top).
    TMark* AddMark(TWinControl* parent, int left, int top) {
        // The constructor's 20 x 20 bounds at the origin are replaced once the mark has its
        // parent.
        auto* mark = new TMark(Form);
        mark->SetParent(parent);
        mark->SetBounds(left, top, 20, 20);
        return mark;
    }
    TForm* Form = nullptr;
};

TEST_F(ControlsTest, ReplacedWindowProcedureSeesMessagesFirstUntilWindowIsRecreated) {
    TBox* box = AddBox("box", Form);
    std::vector<UINT> seenByControl;
    box->Messages = &seenByControl;
    Form->Show();
    std::vector<std::string> order;
    // The current procedure is saved before the replacement goes in, so the hook can pass each
    // message on; without that call the control's HandleMessage would never see WM_USER + 1 and
    // the check on seenByControl would fail.
    TWndMethod previous = box->WindowProc();
    TWndMethod hook([&](TMessage& m) {
        if (m.Msg == WM_USER + 1)
            order.push_back("hook");
        previous(m);
    });
    box->SetWindowProc(hook);
    // Perform calls the window procedure directly, so the hook runs before this returns.
    box->Perform(WM_USER + 1);
    ASSERT_EQ(order, std::vector<std::string>({"hook"}));
    EXPECT_EQ(seenByControl.back(), WM_USER + 1);
    EXPECT_TRUE(box->WindowProc() == hook);

    // A new window starts again from the default procedure.
    HWND old = box->Handle();
    // The reset to the default procedure means the hook is skipped for the next Perform: order
    // stays at one entry until the hook is installed again.
    box->RecreateWnd();
    EXPECT_NE(box->Handle(), old);
    EXPECT_TRUE(box->WindowProc() == box->DefaultWindowProc());
    box->Perform(WM_USER + 1);
    EXPECT_EQ(order.size(), 1u);
    box->SetWindowProc(hook);
    box->Perform(WM_USER + 1);
    EXPECT_EQ(order.size(), 2u);
    // WM_DESTROY went through the window procedure of the old window.
    EXPECT_NE(std::find(seenByControl.begin(), seenByControl.end(), WM_DESTROY),
              seenByControl.end());
    // WM_DESTROY reached HandleMessage during RecreateWnd, so freeing the form later would push
    // into seenByControl after it has gone out of scope; clearing the pointer prevents that.
    box->Messages = nullptr;
}

TEST_F(ControlsTest, PostedMessagesArriveAfterTheCurrentOne) {
    TBox* box = AddBox("box", Form);
    std::vector<std::string> log;
    TWndMethod previous = box->WindowProc();
    box->SetWindowProc(TWndMethod([&](TMessage& m) {
        if (m.Msg == WM_USER + 1) {
            log.push_back("first begins");
            // The message is only queued here; the handler goes on and logs "first ends" before
            // the posted message is seen.
            PostMessage(box->Handle(), WM_USER + 2, 7, 9);
            log.push_back("first ends");
        } else if (m.Msg == WM_USER + 2) {
            log.push_back("posted " + std::to_string(m.WParam) + "," + std::to_string(m.LParam));
        }
        previous(m);
    }));
    SendMessage(box->Handle(), WM_USER + 1);
    // SendMessage has returned but the posted message is still waiting in the queue, so only two
    // entries exist.
    EXPECT_EQ(log.size(), 2u);
    // Running the queue delivers the posted message with its wParam 7 and lParam 9 intact.
    TestKit::ProcessMessages();
    EXPECT_EQ(log, std::vector<std::string>({"first begins", "first ends", "posted 7,9"}));
}

TEST_F(ControlsTest, RemovedQueuedMessageIsNeverDelivered) {
    TBox* box = AddBox("box", Form);
    int delivered = 0;
    TWndMethod previous = box->WindowProc();
    box->SetWindowProc(TWndMethod([&](TMessage& m) {
        if (m.Msg == WM_CHAR)
            ++delivered;
        previous(m);
    }));
    PostMessage(box->Handle(), WM_CHAR, 'a');
    PostMessage(box->Handle(), WM_CHAR, 'b');
    TMsg msg;
    // Taking the first WM_CHAR out of the queue by hand means ProcessMessages delivers only 'b',
    // so the counter ends at 1.
    ASSERT_TRUE(PeekMessage(msg, box->Handle(), WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM('a'));
    TestKit::ProcessMessages();
    EXPECT_EQ(delivered, 1);
    // A quit request put back after being taken stays queued.
    PostQuitMessage(3);
    // PM_NOREMOVE only looks, so the quit message is still there for the PM_REMOVE call, which
    // carries the exit code 3 in wParam; after that none is left.
    ASSERT_TRUE(PeekMessage(msg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessage(msg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(ControlsTest, TimersFireByIdUnderTheTestClock) {
    TBox* box = AddBox("box", Form);
    std::vector<std::pair<WPARAM, uint32_t>> fired;
    TWndMethod previous = box->WindowProc();
    box->SetWindowProc(TWndMethod([&](TMessage& m) {
        if (m.Msg == WM_TIMER)
            fired.push_back({m.WParam, GetTickCount()});
        previous(m);
    }));
    uint32_t start = GetTickCount();
    // Timer 200 fires every 1000 ms and timer 300 every 100 ms, both counted from the current test
    // clock.
    SetTimer(box->Handle(), 200, 1000);
    SetTimer(box->Handle(), 300, 100);
    // After 99 ms nothing is due; one more millisecond brings timer 300 to its first period, at
    // exactly 100 ms after start.
    TestKit::AdvanceClock(99);
    EXPECT_TRUE(fired.empty());
    TestKit::AdvanceClock(1);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, 300u);
    EXPECT_EQ(fired[0].second - start, 100u);
    // At 1000 ms in all, timer 300 has fired at 100, 200, … 1000 (ten times) and timer 200 once,
    // at 1000.
    TestKit::AdvanceClock(900);
    int count200 = 0, count300 = 0;
    for (auto& f : fired)
        (f.first == 200 ? count200 : count300)++;
    EXPECT_EQ(count200, 1);
    EXPECT_EQ(count300, 10);
    KillTimer(box->Handle(), 300);
    fired.clear();
    // With 300 killed, the next 1000 ms give one tick from timer 200 only.
    TestKit::AdvanceClock(1000);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, 200u);
    // A timer dies with its window.
    HWND h = box->Handle();
    // The old handle h is checked after the window is remade: its timer went with it.
    box->RecreateWnd();
    EXPECT_FALSE(TimerActive(h, 200));
}

TEST_F(ControlsTest, ExceptionInClickHandlerReachesTheApplicationAndTheProgramGoesOn) {
    TBox* box = AddBox("box", Form);
    Form->Show();
    int clicks = 0;
    box->SetOnClick([&](TObject*) {
        ++clicks;
        throw EInvalidOperation("Width must be a valid number");
    });
    // No OnException handler is set yet, so the application shows the exception in a dialog; the
    // dialog's text ends with a full stop that the exception's own message lacks.
    TestKit::Click(box);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(TestKit::Dialogs().Shown().size(), 1u);
    EXPECT_EQ(TestKit::Dialogs().LastText(), "Width must be a valid number.");
    // The next click is handled normally.
    std::string seen;
    // Once a handler is set, it receives the exception instead, so the dialog count stays at 1 and
    // the message arrives without the added full stop.
    Application->SetOnException([&](TObject*, const std::exception& e) { seen = e.what(); });
    TestKit::Click(box);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(seen, "Width must be a valid number");
    EXPECT_EQ(TestKit::Dialogs().Shown().size(), 1u);
}

TEST_F(ControlsTest, AlignedChildrenTakeTheirPlacesInThePlatformOrder) {
    struct TCase {
        TAlign Align;
        int Size;
        TRect Expected;
    };
    // Client area 300 x 200: top 20, bottom 30, left 40, right 50, client the rest.
    const TCase cases[] = {
        {alClient, 0, TRect(40, 20, 250, 170)}, {alRight, 50, TRect(250, 20, 300, 170)},
        {alLeft, 40, TRect(0, 20, 40, 170)},    {alBottom, 30, TRect(0, 170, 300, 200)},
        {alTop, 20, TRect(0, 0, 300, 20)},
    };
    std::vector<TBox*> boxes;
    // Boxes are created client first and top last, yet top and bottom span the full width and left
    // and right fit between them: top 0–20, bottom 170–200, left 0–40 and right 250–300 in rows
    // 20–170, and the client gets 40–250 across.
    for (const TCase& c : cases) {
        TBox* b = AddBox("b" + std::to_string(boxes.size()), Form);
        // Size is the height for top or bottom and the width for left or right; the client box's 0
        // is replaced by the space left over.
        b->SetBounds(0, 0, c.Size, c.Size);
        b->SetAlign(c.Align);
        boxes.push_back(b);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->BoundsRect(), cases[i].Expected) << "case " << i;
    // Resizing the parent keeps the layout; an anchored child follows the right edge.
    TBox* anchored = AddBox("anchored", boxes[0]);
    // Inside the client box (210 wide) the child's right edge sits 20 pixels from the box's right
    // edge. With the form 400 wide the client box becomes 40–350, 310 wide, so Left = 310 − 20 −
    // 40 = 250.
    anchored->SetBounds(150, 10, 40, 20);
    anchored->SetAnchors(TAnchors{akTop, akRight});
    Form->SetBounds(10, 10, 400, 200);
    EXPECT_EQ(boxes[0]->BoundsRect(), TRect(40, 20, 350, 170));
    EXPECT_EQ(anchored->Left(), 250);
    // A hidden aligned control gives its place away.
    boxes[4]->Hide();
    EXPECT_EQ(boxes[0]->Top(), 0);
}

TEST_F(ControlsTest, ClicksReachGraphicChildAndCaptureFollowsTheDrag) {
    TBox* box = AddBox("box", Form);
    box->SetBounds(10, 10, 200, 150);
    TMark* mark = AddMark(box, 30, 40);
    Form->Show();
    std::vector<std::string> log;
    mark->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int x, int y) {
        log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    });
    mark->SetOnMouseMove([&](TObject*, TShiftState s, int x, int y) {
        if (s.Contains(ssLeft))
            log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    });
    mark->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, int x, int y) {
        log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    });
    int boxClicks = 0, markClicks = 0;
    box->SetOnClick([&](TObject*) { ++boxClicks; });
    mark->SetOnClick([&](TObject*) { ++markClicks; });
    // The drag starts inside the mark, which lies at (30, 40) in the box, so the press reaches the
    // mark at (5, 5). The release at box (150, 100) is reported to the mark at (120, 60) because
    // the mark holds the mouse capture from the press.
    TestKit::Drag(box, TPoint(35, 45), TPoint(150, 100), mbLeft, 2);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "down 5,5");
    EXPECT_EQ(log.back(), "up 120,60"); // still the graphic control's, outside it
    EXPECT_EQ(markClicks, 0);           // released outside: no click
    EXPECT_FALSE(mark->MouseCapture());
    TestKit::Click(mark);
    EXPECT_EQ(markClicks, 1);
    EXPECT_EQ(boxClicks, 0);
    // (150, 100) lies outside the mark, which spans 30–50 by 40–60, so this click reaches the box.
    TestKit::ClickAt(box, TPoint(150, 100));
    EXPECT_EQ(boxClicks, 1);
}

TEST_F(ControlsTest, WindowRegionLimitsHitTestingAndPainting) {
    TBox* back = AddBox("back", Form);
    back->SetBounds(0, 0, 300, 200);
    back->SetColor(clBlue);
    TBox* round = AddBox("round", back);
    round->SetBounds(50, 50, 100, 100);
    round->SetColor(clLime);
    TRegion ellipse = TRegion::FromEllipse(TRect(0, 0, 100, 100));
    // The region is given in the round box's own coordinates; clicks and painting outside the
    // ellipse fall through to the box behind.
    round->SetWindowRgn(&ellipse, true);
    Form->Show();
    int backClicks = 0, roundClicks = 0;
    back->SetOnClick([&](TObject*) { ++backClicks; });
    round->SetOnClick([&](TObject*) { ++roundClicks; });
    TestKit::ClickAt(round, TPoint(50, 50)); // the centre
    // (3, 3) is inside the round box's rectangle but outside its ellipse, so the click counts for
    // back.
    TestKit::ClickAt(round, TPoint(3, 3));   // a corner outside the ellipse
    EXPECT_EQ(roundClicks, 1);
    EXPECT_EQ(backClicks, 1);
    QImage img = TestKit::Render(Form)->ToImage();
    // Form pixel (100, 100) is the centre of round (50 + 50); pixel (52, 52) is round's corner at
    // (2, 2), outside the ellipse, so back's blue shows there.
    EXPECT_EQ(img.pixelColor(100, 100), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(52, 52), QColor(0, 0, 255));
    TTempFolder folder;
    EXPECT_TRUE(TestKit::RenderToPng(Form, folder.File("controls_region.png")));
}

TEST_F(ControlsTest, APartUnderAnOpaqueChildShowsTheParentWhenUncovered) {
    TBox* back = AddBox("back", Form);
    back->SetBounds(0, 0, 300, 200);
    back->SetColor(clBlue);
    TBox* cover = AddBox("cover", back);
    cover->SetBounds(0, 0, 150, 200);
    cover->SetColor(clLime);
    Form->Show();
    TestKit::ProcessMessages();
    TBitmap shot;
    // The whole form is rendered again on each call, so every read reflects the state after the
    // latest change.
    auto pixel = [&](int x, int y) {
        TestKit::RenderToBitmap(Form, shot);
        return shot.Canvas()->Pixels(x, y);
    };
    EXPECT_EQ(pixel(75, 100), clLime);
    EXPECT_EQ(pixel(225, 100), clBlue);
    // The parent never painted under the child; it does once the child goes.
    cover->SetVisible(false);
    TestKit::ProcessMessages();
    EXPECT_EQ(pixel(75, 100), clBlue);
    // Moved over the other half, the child covers that and uncovers nothing stale.
    cover->SetBounds(150, 0, 150, 200);
    cover->SetVisible(true);
    TestKit::ProcessMessages();
    EXPECT_EQ(pixel(75, 100), clBlue);
    EXPECT_EQ(pixel(225, 100), clLime);
    cover->SetBounds(0, 0, 10, 10);
    TestKit::ProcessMessages();
    EXPECT_EQ(pixel(225, 100), clBlue);
    // A colour changed while covered shows when uncovered.
    back->SetColor(clRed);
    cover->SetBounds(0, 0, 300, 200);
    TestKit::ProcessMessages();
    cover->SetVisible(false);
    TestKit::ProcessMessages();
    EXPECT_EQ(pixel(75, 100), clRed);
    EXPECT_EQ(pixel(225, 100), clRed);
}

TEST_F(ControlsTest, DrawingOutsideAPaintStaysUntilThePartIsInvalidated) {
    TBox* box = AddBox("box", Form);
    box->SetBounds(0, 0, 200, 100);
    box->SetColor(clWhite);
    Form->Show();
    TestKit::ProcessMessages();
    // A rubber band drawn with not-xor, as a zoom frame is.
    TCanvas* c = box->Canvas();
    c->Pen()->SetMode(pmNotXor);
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    // Not-xor with black turns the white left edge at (10, 30) black; the second identical call
    // turns it white again.
    c->Rectangle(10, 10, 60, 50);
    QImage drawn = TestKit::Render(box)->ToImage();
    EXPECT_EQ(drawn.pixelColor(10, 30), QColor(0, 0, 0));
    c->Rectangle(10, 10, 60, 50); // the second pass takes it away
    QImage erased = TestKit::Render(box)->ToImage();
    EXPECT_EQ(erased.pixelColor(10, 30), QColor(255, 255, 255));
    c->Pen()->SetMode(pmCopy);
    // Drawn in copy mode outside a paint; Invalidate makes the box paint itself with its own
    // colour, which covers the line at x = 100.
    c->Rectangle(100, 10, 150, 50);
    box->Invalidate();
    QImage repainted = TestKit::Render(box)->ToImage();
    EXPECT_EQ(repainted.pixelColor(100, 30), QColor(255, 255, 255));
}

// A drag's feedback drawn outside a paint, then the window (or the control) goes, or the
// window's picture is replaced, before the drawing was shown: the painter on the window's
// picture ends with it, never after it.
TEST_F(ControlsTest, DrawingOutsideAPaintEndsWithItsWindow) {
    // The pen goes back to copy mode after the not-xor line, so later drawing on the same canvas
    // copies again.
    auto drawOutside = [](TCanvas* c) {
        c->Pen()->SetMode(pmNotXor);
        c->MoveTo(2, 2);
        c->LineTo(15, 2);
        c->Pen()->SetMode(pmCopy);
    };
    enum TEnd { eFormFreed, eWindowRecreated, eControlFreed, eControlMoved, eWindowGrown };
    // Each pass builds its own unowned form and frees it at the end, so each way of ending is
    // checked against drawing still waiting to show.
    for (TEnd end : {eFormFreed, eWindowRecreated, eControlFreed, eControlMoved, eWindowGrown}) {
        SCOPED_TRACE(int(end));
        auto* form = new TForm(nullptr);
        form->SetBounds(10, 10, 200, 150);
        TBox* box = new TBox(form);
        box->SetParent(form);
        auto* mark = new TMark(form);
        mark->SetParent(box);
        auto* other = new TMark(form);
        other->SetParent(form);
        form->Show();
        TestKit::ProcessMessages();
        drawOutside(mark->Canvas());
        drawOutside(box->Canvas());
        drawOutside(other->Canvas());
        switch (end) {
        case eFormFreed:
            break;
        case eWindowRecreated:
            // The mark draws again after its parent's window is remade, this time on the new
            // window's picture.
            box->RecreateWnd();
            drawOutside(mark->Canvas());
            break;
        case eControlFreed:
            delete mark;
            break;
        case eControlMoved:
            // The mark leaves the box for the form, and the box repaints at once.
            mark->SetParent(form);
            box->Invalidate();
            box->Update();
            break;
        case eWindowGrown:
            // The graphic child draws last; the window's next drawing replaces its
            // picture, which the child's painter must not outlive (only a memory checker
            // sees the toolkit read the freed picture when it does).
            drawOutside(mark->Canvas());
            box->SetBounds(box->Left(), box->Top(), box->Width() + 40, box->Height() + 30);
            drawOutside(box->Canvas());
            break;
        }
        delete form;
    }
    // Runs anything the freed forms left queued while the test is still in progress.
    TestKit::ProcessMessages();
}

// A graphic child that drew outside a paint does not keep its parent from painting: one
// painter at a time on the window's picture.
TEST_F(ControlsTest, ParentPaintsAfterAChildDrewOutsideAPaint) {
    TBox* box = AddBox("box", Form);
    box->SetBounds(0, 0, 200, 100);
    box->SetColor(clWhite);
    TMark* mark = AddMark(box, 150, 60);
    Form->Show();
    TestKit::ProcessMessages();
    TCanvas* c = mark->Canvas();
    c->Brush()->SetColor(clBlue);
    // Blue is drawn on the mark outside a paint, then the box's immediate repaint has to be able
    // to paint over it.
    c->FillRect(TRect(0, 0, 10, 10));
    // In the same event the box changes colour and repaints at once.
    box->SetColor(clYellow);
    box->Update();
    QImage shown = TestKit::Render(box)->ToImage();
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(255, 255, 0));
    // (155, 65) is (5, 5) inside the mark at (150, 60); the repaint gives it the mark's own red,
    // not the blue drawn outside the paint.
    EXPECT_EQ(shown.pixelColor(155, 65), QColor(255, 0, 0));
    // A window made again while a drawing waited to show shows later drawing as the first
    // one did.
    box->Canvas()->FillRect(TRect(0, 0, 5, 5));
    box->RecreateWnd();
    TestKit::ProcessMessages();
    box->Update(); // painted first, so that the drawing lies on a picture already made
    c = box->Canvas();
    c->Brush()->SetColor(clBlue);
    c->FillRect(TRect(0, 0, 10, 10));
    TestKit::ProcessMessages();
    TBitmap screen;
    const TPoint at = box->ClientToScreen(TPoint(5, 5));
    // The pixel is read from the screen itself rather than a render, so it shows what the window
    // actually displays after the drawing.
    TestKit::GrabScreen(Bounds(at.X, at.Y, 1, 1), screen);
    EXPECT_EQ(screen.Canvas()->Pixels(0, 0), clBlue);
}

TEST_F(ControlsTest, KeyboardHooksSeeKeysNewestFirstAndLockKeysToggle) {
    TBox* box = AddBox("box", Form);
    Form->Show();
    TestKit::Focus(box);
    std::vector<std::string> log;
    HHOOK first = 0, second = 0;
    // The handle is captured by reference because it is assigned only after the hook is made; a
    // negative data value marks a key release, and vk is logged in decimal.
    first = SetKeyboardHook([&](int code, WPARAM vk, LPARAM data) -> LRESULT {
        log.push_back("first " + std::to_string(vk) + ((data < 0) ? " up" : " down"));
        return CallNextHookEx(first, code, vk, data);
    });
    // Installed after first, this hook runs first, so log[0] is its entry.
    second = SetKeyboardHook([&](int code, WPARAM vk, LPARAM data) -> LRESULT {
        log.push_back("second " + std::to_string(vk));
        return CallNextHookEx(second, code, vk, data);
    });
    // Bit 0 of the key state is the toggle; a negative state means the key is down.
    bool capsBefore = GetKeyState(VK_CAPITAL) & 1;
    TestKit::PressKey(VK_CAPITAL);
    EXPECT_NE(bool(GetKeyState(VK_CAPITAL) & 1), capsBefore);
    EXPECT_GE(GetKeyState(VK_CAPITAL), 0); // released
    // Four entries: each of the two hooks sees the press and the release.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "second 20");
    EXPECT_EQ(log[1], "first 20 down");
    EXPECT_EQ(log[3], "first 20 up");
    TestKit::PressKey(VK_CAPITAL);
    EXPECT_EQ(bool(GetKeyState(VK_CAPITAL) & 1), capsBefore);
    // A hook that answers non-zero swallows the key.
    std::vector<uint16_t> keys;
    box->SetOnKeyDown([&](TObject*, uint16_t& key, TShiftState) { keys.push_back(key); });
    // Returning non-zero for 'X' swallows that key; 'Y' returns 0 and reaches OnKeyDown.
    HHOOK eater = SetKeyboardHook([](int, WPARAM vk, LPARAM) -> LRESULT { return vk == 'X'; });
    TestKit::PressKey('X');
    TestKit::PressKey('Y');
    EXPECT_EQ(keys, std::vector<uint16_t>({'Y'}));
    // Hooks are removed newest first, the reverse of installation.
    UnhookKeyboardHook(eater);
    UnhookKeyboardHook(second);
    UnhookKeyboardHook(first);
}

TEST_F(ControlsTest, CharacterHandlerCanDropTypedCharacters) {
    TBox* box = AddBox("box", Form);
    Form->Show();
    TestKit::Focus(box);
    std::u32string typed;
    // Setting ch to 0 drops the character, so 'a' and 'β' never count and only the digits collect.
    box->SetOnKeyPress([&](TObject*, char32_t& ch) {
        if (ch >= '0' && ch <= '9')
            typed += ch;
        else
            ch = 0;
    });
    bool sawCtrl = false;
    box->SetOnKeyDown([&](TObject*, uint16_t& key, TShiftState s) {
        if (key == VK_RETURN && s.Contains(ssCtrl)) {
            sawCtrl = true;
            TMsg m;
            // Removes a WM_CHAR waiting in the box's queue, if there is one, so it is never
            // delivered.
            PeekMessage(m, box->Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
        }
    });
    TestKit::TypeText("1a2β");
    EXPECT_EQ(typed, U"12");
    TestKit::PressKey(VK_RETURN, TShiftState{ssCtrl});
    EXPECT_TRUE(sawCtrl);
}

TEST_F(ControlsTest, HookPutBackThroughAHiddenWindowSurvivesRecreation) {
    TBox* box = AddBox("box", Form);
    constexpr UINT kRehook = 0xB052;
    std::vector<UINT> seen;
    TWndMethod previous;
    TWndMethod replacement;
    // Installing twice would save the replacement as previous and chain it to itself, so a second
    // call does nothing.
    auto install = [&] {
        if (box->WindowProc() == replacement)
            return;
        previous = box->WindowProc();
        box->SetWindowProc(replacement);
    };
    // The hidden window outlives the box's window, so it can put the replacement back after the
    // new window exists.
    HWND hidden = AllocateHWnd(TWndMethod([&](TMessage& m) {
        if (m.Msg == kRehook)
            install();
    }));
    replacement = TWndMethod([&](TMessage& m) {
        seen.push_back(m.Msg);
        previous(m);
        // On WM_DESTROY the replacement restores the procedure it wrapped and posts the rehook
        // request; it is installed again only when the queue runs.
        if (m.Msg == WM_DESTROY) {
            box->SetWindowProc(previous);
            PostMessage(hidden, kRehook);
        }
    });
    // The window is made first so that RecreateWnd has a window to destroy and the replacement
    // sees WM_DESTROY.
    box->HandleNeeded();
    install();
    box->RecreateWnd();
    EXPECT_EQ(seen.back(), WM_DESTROY);
    // Right after the new window is made the default procedure is in place; the posted request has
    // not run yet.
    EXPECT_TRUE(box->WindowProc() == box->DefaultWindowProc());
    TestKit::ProcessMessages();
    EXPECT_TRUE(box->WindowProc() == replacement);
    box->Perform(WM_USER + 5);
    EXPECT_EQ(seen.back(), WM_USER + 5);
    // The default procedure goes back before the hidden window is freed, so the replacement is not
    // left installed.
    box->SetWindowProc(box->DefaultWindowProc());
    DeallocateHWnd(hidden);
    // Posting to the freed hidden window fails.
    EXPECT_FALSE(PostMessage(hidden, kRehook));
}

TEST_F(ControlsTest, ExceptionsAtEveryEventBoundaryReachTheApplication) {
    TBox* box = AddBox("box", Form);
    Form->Show();
    TestKit::Focus(box);
    std::vector<std::string> caught;
    Application->SetOnException(
        [&](TObject*, const std::exception& e) { caught.push_back(e.what()); });
    TWndMethod previous = box->WindowProc();
    box->SetWindowProc(TWndMethod([&](TMessage& m) {
        if (m.Msg == WM_TIMER)
            throw Exception("timer");
        if (m.Msg == WM_USER + 9)
            throw Exception("posted");
        previous(m);
    }));
    box->SetOnKeyDown([](TObject*, uint16_t&, TShiftState) { throw Exception("key"); });
    box->SetOnDblClick([](TObject*) { throw Exception("double click"); });
    // The timer fires once at 50 ms and is killed straight away, so "timer" is caught only once.
    SetTimer(box->Handle(), 1, 50);
    TestKit::AdvanceClock(50);
    KillTimer(box->Handle(), 1);
    PostMessage(box->Handle(), WM_USER + 9);
    TestKit::ProcessMessages();
    TestKit::PressKey('K');
    TestKit::DoubleClick(box);
    EXPECT_EQ(caught, std::vector<std::string>({"timer", "posted", "key", "double click"}));
    // Still alive and answering.
    EXPECT_EQ(box->Perform(WM_NCHITTEST, 0,
                           MAKELPARAM(box->ClientOrigin().X + 1, box->ClientOrigin().Y + 1)),
              HTCLIENT);
}

TEST_F(ControlsTest, OwnerDrawRequestIsReflectedToTheControl) {
    TBox* parent = AddBox("parent", Form);
    TBox* child = AddBox("child", parent);
    std::vector<UINT> childMessages;
    child->Messages = &childMessages;
    TDrawItemStruct dis;
    // Reading the child's handle makes its window; the parent receives WM_DRAWITEM naming that
    // handle and passes it on to the child as CN_DRAWITEM.
    dis.HwndItem = child->Handle();
    dis.ItemID = 2;
    parent->Perform(WM_DRAWITEM, 0, LPARAM(&dis));
    EXPECT_NE(std::find(childMessages.begin(), childMessages.end(), CN_DRAWITEM),
              childMessages.end());
    child->Messages = nullptr;
}

TEST_F(ControlsTest, CustomCursorNumbersComeFromTheScreenTable) {
    TBox* box = AddBox("box", Form);
    // Cursor number 14000 is taken from the screen's table and mapped to the pointing hand.
    Screen->SetCursorShape(14000, QCursor(Qt::PointingHandCursor));
    box->SetCursor(14000);
    box->HandleNeeded();
    EXPECT_EQ(box->Widget()->cursor().shape(), Qt::PointingHandCursor);
    box->SetCursor(crHourGlass);
    EXPECT_EQ(box->Widget()->cursor().shape(), Qt::WaitCursor);
    // The cursor is still set on the new widget after the window is remade.
    box->RecreateWnd();
    EXPECT_EQ(box->Widget()->cursor().shape(), Qt::WaitCursor);
}

TEST_F(ControlsTest, ParentFontAndColourReachChildrenUntilTheyChooseTheirOwn) {
    TBox* outer = AddBox("outer", Form);
    TBox* inner = AddBox("inner", outer);
    auto* mark = new TMark(Form);
    mark->SetParent(inner);
    outer->SetColor(clYellow);
    outer->Font()->SetName("Arial");
    outer->Font()->SetSize(12);
    EXPECT_EQ(inner->Color(), clYellow);
    EXPECT_EQ(mark->Font()->Name(), "Arial");
    EXPECT_EQ(mark->Font()->Size(), 12);
    // Setting its own size clears ParentFont, so outer's later change to 14 stops at inner.
    inner->Font()->SetSize(9); // its own font from now on
    EXPECT_FALSE(inner->ParentFont());
    outer->Font()->SetSize(14);
    EXPECT_EQ(inner->Font()->Size(), 9);
    EXPECT_EQ(mark->Font()->Size(), 9); // follows its own parent
    // Turning ParentFont back on takes outer's current size, 14, and the mark, which follows
    // inner, gets it too.
    inner->SetParentFont(true);
    EXPECT_EQ(inner->Font()->Size(), 14);
    EXPECT_EQ(mark->Font()->Size(), 14);
}

TEST_F(ControlsTest, TabMovesThroughTabStopsInTabOrder) {
    std::vector<TBox*> boxes;
    for (int i = 0; i < 4; ++i) {
        TBox* b = AddBox("t" + std::to_string(i), Form);
        // t2 is not a tab stop, so Tab skips it.
        b->SetTabStop(i != 2);
        boxes.push_back(b);
    }
    // From t3, Tab visits t0 and t1, skips t2 and wraps to t3, then t0.
    boxes[3]->SetTabOrder(0); // order: t3, t0, t1, t2
    Form->Show();
    TestKit::Focus(boxes[3]);
    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        TestKit::PressKey(VK_TAB);
        visited.push_back(FindFocusedControl() ? FindFocusedControl()->Name() : "-");
    }
    EXPECT_EQ(visited, std::vector<std::string>({"t0", "t1", "t3", "t0"}));
    // Shift+Tab from t0 goes back to t3.
    TestKit::PressKey(VK_TAB, TShiftState{ssShift});
    EXPECT_EQ(FindFocusedControl(), boxes[3]);
    // With t1 disabled, two Tabs from t3 go to t0, then past t1 and t2 to t3.
    boxes[1]->SetEnabled(false);
    TestKit::PressKey(VK_TAB);
    TestKit::PressKey(VK_TAB);
    EXPECT_EQ(FindFocusedControl(), boxes[3]);
}

TEST_F(ControlsTest, DisabledControlGetsNoClicks) {
    TBox* box = AddBox("box", Form);
    Form->Show();
    int clicks = 0;
    box->SetOnClick([&](TObject*) { ++clicks; });
    box->SetEnabled(false);
    // A click on the disabled box is dropped; only the one after re-enabling counts.
    TestKit::Click(box);
    box->SetEnabled(true);
    TestKit::Click(box);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, GraphicControlPaintsOnItsParentAndRepaintsWhenMoved) {
    TBox* box = AddBox("box", Form);
    box->SetBounds(0, 0, 200, 100);
    box->SetColor(clWhite);
    TMark* mark = AddMark(box, 10, 10);
    Form->Show();
    QImage before = TestKit::Render(box)->ToImage();
    EXPECT_EQ(before.pixelColor(15, 15), QColor(255, 0, 0));
    // The mark covers 10–29, so x = 30 is the parent's white.
    EXPECT_EQ(before.pixelColor(30, 15), QColor(255, 255, 255)); // right edge excluded
    // Moving repaints both the old place, which turns white, and the new one.
    mark->SetLeft(100);
    QImage after = TestKit::Render(box)->ToImage();
    EXPECT_EQ(after.pixelColor(15, 15), QColor(255, 255, 255));
    EXPECT_EQ(after.pixelColor(105, 15), QColor(255, 0, 0));
    mark->Hide();
    EXPECT_EQ(TestKit::Render(box)->ToImage().pixelColor(105, 15), QColor(255, 255, 255));
}

} // namespace

namespace {

// Counts the paints of each window while it lives.
struct TPaintTally {
    // Paint count per window, counted only while the tally lives.
    std::map<TWinControl*, int> Paints;
    TPaintObserver Previous;
    TPaintTally() {
        // The observer set before the tally is kept and restored by the destructor.
        Previous = SetPaintObserver([this](TWinControl* w) { ++Paints[w]; });
    }
    ~TPaintTally() { SetPaintObserver(Previous); }
    // A window never painted counts 0 and gets no entry in the map.
    int Of(TWinControl* w) const {
        auto it = Paints.find(w);
        return it == Paints.end() ? 0 : it->second;
    }
};

} // namespace

TEST_F(ControlsTest, RedrawLockHoldsEveryPaintUntilTheOutermostLockEndsThenPaintsOnce) {
    TBox* outer = AddBox("outer", Form);
    TBox* inner = AddBox("inner", outer);
    inner->SetBounds(10, 10, 40, 40);
    Form->Show();
    TestKit::ProcessMessages();
    TPaintTally tally;
    {
        // Locking a child locks its form, so the outer box is locked as well.
        TRedrawLock lock(inner); // locks the form the box is on
        EXPECT_TRUE(RedrawLocked(Form));
        EXPECT_TRUE(RedrawLocked(outer));
        {
            TRedrawLock nested(Form);
            inner->SetBounds(20, 20, 50, 50);
            outer->SetColor(clRed);
            inner->Repaint();
            outer->Update();
            TestKit::ProcessMessages();
        }
        // The nested lock's end does not resume the painting.
        EXPECT_TRUE(RedrawLocked(Form));
        outer->Repaint();
        TestKit::ProcessMessages();
        // Neither Repaint, Update nor running the queue painted anything while a lock was held.
        EXPECT_TRUE(tally.Paints.empty());
    }
    EXPECT_FALSE(RedrawLocked(Form));
    // After the outermost lock ends, each box paints exactly once.
    TestKit::ProcessMessages();
    EXPECT_EQ(tally.Of(outer), 1);
    EXPECT_EQ(tally.Of(inner), 1);
    // What was changed under the lock shows.
    const QImage shot = TestKit::Render(outer)->ToImage();
    // Inner moved to (20, 20), so (5, 5) shows outer's own colour, set under the lock.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(ControlsTest, RedrawLockOnAWindowFreedMeanwhileOrWithoutAWindowDoesNothing) {
    // No owner, so it is freed by hand below.
    auto* loose = new TBox(nullptr); // never shown: no window
    {
        TRedrawLock lock(loose);
        EXPECT_FALSE(RedrawLocked(loose));
    }
    delete loose;
    auto* other = new TForm(nullptr);
    other->Show();
    TestKit::ProcessMessages();
    {
        TRedrawLock lock(other);
        EXPECT_TRUE(RedrawLocked(other));
        // The form is freed while the lock still refers to it; the lock ends afterwards.
        delete other; // the lock's end must not touch it
    }
    TestKit::ProcessMessages();
    // Painting still works after the lock on the freed form ended: showing Form raises the count.
    const long before = WindowPaintCount();
    Form->Show();
    TestKit::ProcessMessages();
    EXPECT_GT(WindowPaintCount(), before);
}
