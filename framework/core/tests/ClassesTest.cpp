/*
 * Tests of the component framework: ownership and freeing, free notifications that clear dangling
 * references, name rules, component order, the loading bracket, method-pointer events, string
 * lists, collections, published properties and the class registry. TWatcher and TTestControl are
 * helper components that write their frees and loads to the shared log gLog. The tests then
 * compare that log with the order the framework is expected to follow. Every test that reads gLog
 * clears it first, because the log outlives each test.
 */
#include "framework/core/Classes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Filled by TWatcher's destructor ("free <Name>") and AfterLoad ("loaded <Name>"). Tests clear it
// before use because earlier tests leave entries behind.
std::vector<std::string> gLog;

// Keeps a reference to another component and clears it when that one goes.
class TWatcher : public TComponent {
    ORV_CLASS(TWatcher, TComponent)
    explicit TWatcher(TComponent* owner) : TComponent(owner) {}
    ~TWatcher() override { gLog.push_back("free " + Name()); }
    // Asking the target for a free notification is what makes ComponentNotification arrive with
    // opRemove when the target is freed. Without it, FTarget would be left pointing at freed
    // memory.
    void SetTarget(TComponent* value) {
        FTarget = value;
        if (value)
            value->FreeNotification(this);
    }
    // The base handling runs first. The reference is cleared only when the component being removed
    // is the current target, so notifications about other components leave it alone.
    void ComponentNotification(TComponent* c, TOperation op) override {
        TComponent::ComponentNotification(c, op);
        if (op == opRemove && c == FTarget)
            FTarget = nullptr;
    }
    // A range-checked setter that is quiet while loading.
    void SetLevel(int value) {
        // Values from 0 to 10 inclusive are accepted at any time. While the component is loading,
        // any value is stored, so the 99 set inside the bracket below is kept.
        if (!IsLoading() && (value < 0 || value > 10))
            throw EInvalidOperation("Level out of range");
        FLevel = value;
    }
    // The base AfterLoad runs before the log entry, so the log order matches the order in which
    // the framework calls AfterLoad on each component.
    void AfterLoad() override {
        TComponent::AfterLoad();
        gLog.push_back("loaded " + Name());
    }
    TComponent* FTarget = nullptr;
    int FLevel = 0;
};

// A control with a parent besides its owner.
class TTestControl : public TWatcher {
    ORV_CLASS(TTestControl, TWatcher)
    using TWatcher::TWatcher;
    // Detaching in the destructor removes this control from its parent's FChildren, so the parent
    // never keeps a pointer to a freed child.
    ~TTestControl() override { SetParentComponent(nullptr); }
    bool HasParent() const override { return true; }
    TComponent* ParentComponent() const override { return FParent; }
    // The control leaves the old parent's list before joining the new one. For example, moving B
    // from P1 to P2 leaves P1 with no children and P2 with one. The static_cast expects value to
    // be a TTestControl or null.
    void SetParentComponent(TComponent* value) override {
        if (FParent)
            std::erase(FParent->FChildren, this);
        FParent = static_cast<TTestControl*>(value);
        if (FParent)
            FParent->FChildren.push_back(this);
    }
    TTestControl* FParent = nullptr;
    std::vector<TTestControl*> FChildren;
};

// Both placements are tried: target sharing the watcher's owner, and target in another owner. In
// each case, deleting the target must clear the watcher's reference.
TEST(Components, AReferenceIsClearedWhenItsTargetIsFreed) {
    for (bool sameOwner : {true, false}) {
        gLog.clear();
        TComponent owner1(nullptr), owner2(nullptr);
        auto* watcher = new TWatcher(&owner1);
        auto* target = new TWatcher(sameOwner ? &owner1 : &owner2);
        watcher->SetTarget(target);
        delete target;
        EXPECT_EQ(watcher->FTarget, nullptr) << sameOwner;
        // Freeing the owner of a target while the watcher lives elsewhere.
        auto* target2 = new TWatcher(&owner2);
        watcher->SetTarget(target2);
        // target2 is always in owner2, while the watcher is in owner1. So only the free
        // notification, not a shared owner, can clear the reference when owner2 frees its
        // components.
        owner2.DestroyComponents();
        EXPECT_EQ(watcher->FTarget, nullptr) << sameOwner;
    }
}

TEST(Components, SiblingsFreedByTheirOwnerClearReferencesToEachOther) {
    gLog.clear();
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* late = new TWatcher(owner.get());
    auto* early = new TWatcher(owner.get());
    late->SetName("Late");
    early->SetName("Early");
    late->SetTarget(early);
    early->SetTarget(late);
    // Early goes first (last in the list): Late's reference to it is cleared then, so
    // freeing Late touches nothing that is gone (the sanitizer build checks that).
    owner->DestroyComponents();
    EXPECT_EQ(gLog, (std::vector<std::string>{"free Early", "free Late"}));
    // The owner's list is empty after DestroyComponents, and the owner itself stays alive.
    EXPECT_EQ(owner->ComponentCount(), 0);
}

// The button is owned by the form but parented to a panel. Leaving the scope frees the form's
// components newest first, and each is freed exactly once.
TEST(Components, AReparentedComponentIsFreedOnceByItsOwner) {
    gLog.clear();
    {
        TComponent form(nullptr);
        auto* panel1 = new TTestControl(&form);
        auto* panel2 = new TTestControl(&form);
        auto* button = new TTestControl(&form);
        panel1->SetName("P1");
        panel2->SetName("P2");
        button->SetName("B");
        button->SetParentComponent(panel1);
        button->SetParentComponent(panel2);
        EXPECT_TRUE(panel1->FChildren.empty());
        EXPECT_EQ(panel2->FChildren.size(), 1u);
        EXPECT_EQ(button->Owner(), &form);
    }
    // B was created last and is freed first, then P2, then P1. The reparenting did not cause a
    // second free.
    EXPECT_EQ(gLog, (std::vector<std::string>{"free B", "free P2", "free P1"}));
}

// Names are compared ignoring case among components of the same owner. A rejected name leaves the
// component's name unchanged, which is still empty here.
TEST(Components, NamesAreIdentifiersUniqueWithinTheOwner) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Button1");
    struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"button1", "A component named button1 already exists"},
        {"1abc", "'1abc' is not a valid component name"},
        {"a b", "'a b' is not a valid component name"},
        {"Ελ", "'Ελ' is not a valid component name"},
    };
    for (const auto& c : cases) {
        try {
            b->SetName(c.name);
            ADD_FAILURE() << c.name;
        } catch (const EComponentError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(b->Name(), "");
    }
    a->SetName("BUTTON1"); // a case change of its own name is fine
    EXPECT_EQ(owner.FindComponent("button1"), a);
    // A leading underscore is allowed in a name.
    b->SetName("_b2");
    // A component named like one already there cannot join.
    TComponent other(nullptr);
    auto* c = new TComponent(&other);
    c->SetName("_B2");
    // "_B2" matches the existing "_b2" when case is ignored, so the insertion fails and c stays
    // with its first owner.
    EXPECT_THROW(owner.InsertComponent(c), EComponentError);
    EXPECT_EQ(c->Owner(), &other);
}

// Traced: [c0,c1,c2] becomes [c2,c0,c1] after index 0. Asking for 99 is clamped to the last index,
// 2, giving [c0,c1,c2] again. Reading index 3 throws.
TEST(Components, ComponentIndexIsSettableAndClamped) {
    TComponent owner(nullptr);
    TComponent* c[3];
    for (auto& x : c)
        x = new TComponent(&owner);
    c[2]->SetComponentIndex(0);
    EXPECT_EQ(owner.Components(0), c[2]);
    c[2]->SetComponentIndex(99);
    EXPECT_EQ(owner.Components(2), c[2]);
    EXPECT_THROW(owner.Components(3), EListError);
}

TEST(Components, NotificationsReachTheOwnerAndEverySibling) {
    struct TCounter : TComponent {
        using TComponent::TComponent;
        void ComponentNotification(TComponent* c, TOperation op) override {
            TComponent::ComponentNotification(c, op);
            (op == opInsert ? inserts : removes)++;
        }
        int inserts = 0, removes = 0;
    };
    TCounter owner(nullptr);
    auto* sibling = new TCounter(&owner);
    auto* other = new TComponent(&owner);
    // The owner hears of both insertions, sibling's and other's.
    EXPECT_EQ(owner.inserts, 2);
    // Its own insertion was announced while it was still being constructed.
    EXPECT_EQ(sibling->inserts, 1);
    delete other;
    // Deleting other tells the owner and each remaining sibling once.
    EXPECT_EQ(owner.removes, 1);
    EXPECT_EQ(sibling->removes, 1);
}

// A freed component tells those that watch it newest first, whatever was removed or asked
// again meanwhile, in a short list and in long ones alike; each is told once.
TEST(Components, WatchersHearOfTheEndNewestFirst) {
    struct TListener : TComponent {
        TListener(int number, std::vector<int>& heard)
            : TComponent(nullptr), Number(number), Heard(heard) {}
        void ComponentNotification(TComponent* c, TOperation op) override {
            TComponent::ComponentNotification(c, op);
            if (op == opRemove)
                Heard.push_back(Number);
        }
        int Number;
        std::vector<int>& Heard;
    };
    // Lists of 5, 40 and 300 cover short and long notification lists alike.
    for (int count : {5, 40, 300}) {
        SCOPED_TRACE(count);
        std::vector<int> heard;
        auto target = std::make_unique<TComponent>(nullptr);
        std::vector<std::unique_ptr<TListener>> listeners;
        for (int i = 0; i < count; ++i) {
            listeners.push_back(std::make_unique<TListener>(i, heard));
            target->FreeNotification(listeners.back().get());
            target->FreeNotification(listeners.back().get()); // asked twice, told once
        }
        // The oldest two thirds go, from the front, and the first asks again: it is the
        // newest now.
        std::vector<int> expected;
        // Listeners with i % 3 == 2 stay registered. Each kept one is put at the front of
        // expected, so expected runs newest first. For count 5: 0, 1, 3 and 4 are removed, so
        // expected is {2}.
        for (int i = 0; i < count; ++i) {
            if (i % 3 != 2)
                target->RemoveFreeNotification(listeners[size_t(i)].get());
            else
                expected.insert(expected.begin(), i);
        }
        // Registered from the listener's side, listener 0 also hears of the target's end, and now
        // as its newest watcher. For count 5, expected becomes {0, 2}.
        listeners[0]->FreeNotification(target.get());
        expected.insert(expected.begin(), 0);
        target.reset();
        EXPECT_EQ(heard, expected);
        // The listeners no longer know the target: freeing them tells nobody.
        heard.clear();
        listeners.clear();
        EXPECT_EQ(heard, std::vector<int>());
    }
}

// Components made while the bracket is open are loading: they have csReading set and setters skip
// their checks. When the bracket closes, AfterLoad runs for root and then for each surviving
// component in creation order.
TEST(LoadingBracket, AfterLoadRunsInCreationOrderAndSettersSkipChecks) {
    gLog.clear();
    TComponent owner(nullptr);
    auto* root = new TWatcher(&owner);
    root->SetName("Root");
    {
        TLoadingBracket loading(root);
        auto* a = new TWatcher(root);
        a->SetName("A");
        auto* gone = new TWatcher(root);
        gone->SetName("Gone");
        auto* b = new TWatcher(root);
        b->SetName("B");
        a->SetLevel(99); // no range check while loading
        EXPECT_TRUE(a->ComponentState().Contains(csReading));
        // Gone is freed during loading, so its free is logged first and it receives no AfterLoad.
        delete gone;
    }
    EXPECT_EQ(gLog, (std::vector<std::string>{"free Gone", "loaded Root", "loaded A", "loaded B"}));
    auto* a = static_cast<TWatcher*>(root->FindComponent("A"));
    EXPECT_EQ(a->FLevel, 99);
    EXPECT_FALSE(a->IsLoading());
    EXPECT_FALSE(a->ComponentState().Contains(csReading));
    // Once loading has ended, the range check applies again.
    EXPECT_THROW(a->SetLevel(99), EInvalidOperation);
}

// The bracket here has no root. When an exception unwinds it, loading still ends for w, and no
// AfterLoad runs, so gLog stays empty.
TEST(LoadingBracket, AnExceptionLeavesNoComponentLoading) {
    gLog.clear();
    TComponent owner(nullptr);
    TWatcher* w = nullptr;
    try {
        TLoadingBracket loading;
        w = new TWatcher(&owner);
        throw EInvalidOperation("construction failed");
    } catch (const EInvalidOperation&) {
    }
    EXPECT_FALSE(w->IsLoading());
    EXPECT_TRUE(gLog.empty());
    auto* later = new TWatcher(&owner);
    // A component made after the bracket has closed is not loading.
    EXPECT_FALSE(later->IsLoading());
}

// A TNotifyEvent binds an object to a method. The placement saves the form's handler, installs its
// own handler that calls the saved one, and later restores it.
TEST(Events, AComponentCanSaveReplaceAndRestoreAnotherOnesHandler) {
    struct TForm : TComponent {
        using TComponent::TComponent;
        void FormShow(TObject*) { gLog.push_back("form show"); }
        TNotifyEvent OnShow;
    };
    struct TPlacement : TComponent {
        using TComponent::TComponent;
        void Chained(TObject* sender) {
            gLog.push_back("restore");
            if (Saved)
                Saved(sender);
        }
        TNotifyEvent Saved;
    };
    gLog.clear();
    TForm form(nullptr);
    auto* placement = new TPlacement(&form);
    form.OnShow = TNotifyEvent(&form, &TForm::FormShow);
    placement->Saved = form.OnShow;
    form.OnShow = TNotifyEvent(placement, &TPlacement::Chained);
    // The chained handler logs first and then calls the saved form handler.
    form.OnShow(&form);
    EXPECT_EQ(gLog, (std::vector<std::string>{"restore", "form show"}));
    form.OnShow = placement->Saved;
    // Events compare equal when they bind the same object and method.
    EXPECT_TRUE(form.OnShow == TNotifyEvent(&form, &TForm::FormShow));
    EXPECT_FALSE(form.OnShow == TNotifyEvent(placement, &TPlacement::Chained));
    TNotifyEvent lambda = [](TObject*) {};
    TNotifyEvent copy = lambda;
    EXPECT_TRUE(copy == lambda);
    // A copy of a lambda event equals the original, but two separately written lambdas never
    // compare equal.
    EXPECT_FALSE(lambda == TNotifyEvent([](TObject*) {}));
    EXPECT_TRUE(TNotifyEvent() == nullptr);
}

TEST(Persistent, AnUnsupportedAssignmentNamesBothClasses) {
    TStringList list;
    TComponent c(nullptr);
    try {
        list.AssignFrom(&c);
        FAIL();
    } catch (const EConvertError& e) {
        // The message names both the source class and the target class.
        EXPECT_EQ(e.Message(), "Cannot assign a TComponent to a TStringList");
    }
}

TEST(StringLists, SortedListsKeepOrderAndApplyTheDuplicatesPolicy) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"pear", "Apple", "apple", "fig"})
        list.Add(s);
    // Comparison ignores case by default, so "apple" counts as a duplicate of "Apple". The default
    // duplicates policy drops it without an error.
    EXPECT_EQ(list.CommaText(), "Apple,fig,pear"); // "apple" ignored as a duplicate
    list.SetDuplicates(dupError);
    try {
        list.Add("FIG");
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "String list does not allow duplicates");
    }
    // A sorted list refuses an insert at a chosen position.
    EXPECT_THROW(list.Insert(0, "x"), EListError);
    list.SetCaseSensitive(true);
    list.SetDuplicates(dupAccept);
    list.Add("apple");
    list.Add("Fig");
    // In case-sensitive order, capitalised items sort before lowercase ones, so "Fig" comes before
    // "apple".
    EXPECT_EQ(list.CommaText(), "Apple,Fig,apple,fig,pear");
    EXPECT_EQ(list.IndexOf("fig"), 3);
    EXPECT_EQ(list.IndexOf("FIG"), -1);
}

TEST(StringLists, CommaTextRoundTrips) {
    struct {
        std::vector<std::string> lines;
        std::string text;
    } cases[] = {
        {{"a", "b c", "d\"e", ""}, "a,\"b c\",\"d\"\"e\","},
        {{""}, "\"\""},
        {{"Αιολ. Δυναμικό", "x,y"}, "\"Αιολ. Δυναμικό\",\"x,y\""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        TStringList list;
        for (const auto& l : c.lines)
            list.Add(l);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(back.ToVector(), c.lines) << c.text;
    }
    TStringList blanks;
    // Unquoted spaces both separate items and are trimmed, and the trailing comma adds an empty
    // last item.
    blanks.SetCommaText("  one , two three,");
    EXPECT_EQ(blanks.ToVector(), (std::vector<std::string>{"one", "two", "three", ""}));
}

TEST(StringLists, NamesValuesTextAndChangeEvents) {
    TStringList list;
    int changes = 0;
    list.SetOnChange([&](TObject*) { ++changes; });
    // CRLF, a lone CR and a lone LF all end a line. The whole SetText counts as one change.
    list.SetText("Width=10\r\nName=x=y\rplain\n");
    EXPECT_EQ(changes, 1); // one notification for the whole update
    EXPECT_EQ(list.Count(), 3);
    // The name is matched ignoring case, and only the first '=' splits it from the value, giving
    // "x=y".
    EXPECT_EQ(list.Values("name"), "x=y");
    EXPECT_EQ(list.Names(2), "");
    // Setting an empty value removes the Width line. Setting Height, which is not present, appends
    // a new line. Each setter call is one change, bringing the total to 3.
    list.SetValues("Width", "");
    list.SetValues("Height", "4");
    EXPECT_EQ(list.Text(), "Name=x=y\r\nplain\r\nHeight=4\r\n");
    EXPECT_EQ(changes, 3);
}

class TCountingCollection : public TCollection {
public:
    using TCollection::TCollection;
    // Records each Update argument. A whole-collection update arrives as nullptr, as the
    // AssignFrom check below shows.
    void Update(TCollectionItem* item) override { updates.push_back(item); }
    std::vector<TCollectionItem*> updates;
};

class TNamedItem : public TCollectionItem {
    ORV_CLASS(TNamedItem, TCollectionItem)
    using TCollectionItem::TCollectionItem;
    // An item without text shows its class name.
    std::string DisplayName() const override { return FText.empty() ? ClassName() : FText; }
    void SetDisplayName(const std::string& v) override {
        FText = v;
        TCollectionItem::SetDisplayName(v);
    }
    // Another TNamedItem gets the text copied directly. Any other destination is handled by the
    // base class.
    void CopyInto(TPersistent* dest) const override {
        if (auto* d = dynamic_cast<TNamedItem*>(dest))
            d->FText = FText;
        else
            TCollectionItem::CopyInto(dest);
    }
    std::string FText;
};

TEST(Collections, ItemsMoveInsertAndCopyWithUpdatesBracketed) {
    TCountingCollection c(TNamedItem::StaticClass());
    for (const char* s : {"a", "b", "c"})
        c.Add()->SetDisplayName(s);
    auto names = [](const TCollection& col) {
        std::string r;
        for (int i = 0; i < col.Count(); ++i)
            r += col.Items(i)->DisplayName();
        return r;
    };
    c.updates.clear();
    c.Items(0)->SetDisplayName("A");
    EXPECT_EQ(c.updates, std::vector<TCollectionItem*>{c.Items(0)});
    c.Items(2)->MoveToIndex(0);
    c.Insert(1)->SetDisplayName("x");
    // Traced: a,b,c becomes A,b,c, then moving c to the front gives c,A,b, and inserting x at 1
    // gives c,x,A,b.
    EXPECT_EQ(names(c), "cxAb");
    // With four items, index 4 is out of range.
    EXPECT_THROW(c.Items(0)->MoveToIndex(4), EListError);
    EXPECT_EQ(c.FindItemID(c.Items(3)->ID()), c.Items(3));
    int lastId = c.Items(1)->ID();
    c.Delete(1);
    EXPECT_GT(c.Add()->ID(), lastId); // ids are never reused

    TCountingCollection copy(TNamedItem::StaticClass());
    copy.Add();
    copy.updates.clear();
    copy.AssignFrom(&c);
    EXPECT_EQ(names(copy), names(c));
    // Copying the collection brackets all item changes into one Update, made at the end.
    EXPECT_EQ(copy.updates, std::vector<TCollectionItem*>{nullptr}); // once, at the end
}

// ---------------------------------------------------------------------------
// Published properties and the class registry

class TBase : public TComponent {
    ORV_CLASS(TBase, TComponent)
    explicit TBase(TComponent* owner) : TComponent(owner) {}
    static void Publish(TPublisher<TBase>& p) {
        p.Integer("Width", &TBase::Width, &TBase::SetWidth).Default(10);
        p.Integer("Height", &TBase::Width, &TBase::SetWidth);
    }
    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v; }
    int FWidth = 10;
};

class TDerived : public TBase {
    ORV_CLASS(TDerived, TBase)
    using TBase::TBase;
    static void Publish(TPublisher<TDerived>& p) {
        // Republishing Width in a subclass replaces its default while keeping its original place
        // in the property order.
        p.Integer("Width", &TBase::Width, &TBase::SetWidth).Default(20); // new default
        // The fixed index 2 is passed to Item and SetItem, so this property reads and writes
        // FItems[2].
        p.IndexedInteger("Item2", 2, &TDerived::Item, &TDerived::SetItem);
    }
    int Item(int i) const { return FItems[i]; }
    void SetItem(int i, int v) { FItems[i] = v; }
    int FItems[4] = {};
};

class TAbstract : public TComponent {
    ORV_CLASS(TAbstract, TComponent)
    using TComponent::TComponent;
    // The pure method makes creating this class by registry fail with EInvalidOperation.
    virtual void Pure() = 0;
};

class TNoProps : public TDerived {
    ORV_CLASS(TNoProps, TDerived)
    using TDerived::TDerived;
};

TEST(PublishedProperties, InheritedInOrderFoundWithoutRegardToCase) {
    std::vector<std::string> names;
    for (PPropInfo p : TNoProps::StaticClass()->Properties())
        names.push_back(p->Name);
    // TNoProps publishes nothing itself. It lists the inherited properties: TComponent's Name and
    // Tag first, then TBase's, then TDerived's, with Width appearing once.
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Width", "Height", "Item2"}));
    TNoProps obj(nullptr);
    PPropInfo width = GetPropInfo(&obj, "WIDTH");
    EXPECT_EQ(width->OrdDefault, 20);
    SetOrdProp(&obj, GetPropInfo(&obj, "item2"), 5);
    EXPECT_EQ(obj.FItems[2], 5);
    try {
        GetPropInfo(&obj, "Depth");
        FAIL();
    } catch (const EPropertyError& e) {
        EXPECT_EQ(e.Message(), "Unknown property: 'Depth'");
    }
    EXPECT_TRUE(obj.InheritsFrom(TBase::StaticClass()));
    EXPECT_FALSE(TBase::StaticClass()->InheritsFrom(TNoProps::StaticClass()));
    EXPECT_EQ(obj.ClassParent(), TDerived::StaticClass());
}

TEST(ClassRegistry, CreatesByNameWithAnOwner) {
    RegisterClasses({TDerived::StaticClass(), TAbstract::StaticClass()});
    TComponent owner(nullptr);
    // Class names are looked up ignoring case, and Create gives the new component the owner passed
    // in.
    auto* made = dynamic_cast<TDerived*>(FindClass("tderived")->Create(&owner));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_EQ(made->ClassName(), "TDerived");
    EXPECT_THROW(FindClass("TAbstract")->Create(&owner), EInvalidOperation);
    try {
        // FindClass throws for an unknown name, while GetClass returns nullptr for the same name.
        FindClass("TMissing");
        FAIL();
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TMissing not found");
    }
    EXPECT_EQ(GetClass("TMissing"), nullptr);
}

} // namespace
