/*
 * Implements a small object model. TObject supplies class info and a destroying delete that calls
 * BeforeDestruction before the destructor runs. TPersistent copies by double dispatch: AssignFrom
 * asks the source to CopyInto the target. On top of that sit a pointer list, collections whose
 * items register and unregister themselves, string lists with name=value, text and comma forms,
 * and components that own children and exchange free notifications. TCollection and TStrings hold
 * back change notifications while an update count is above zero, so BeginUpdate and EndUpdate must
 * pair, which most batching methods here ensure with a catch-and-rethrow. A thread-local stack of
 * TLoadingBracket objects flags components created during a load and calls AfterLoad on each when
 * the bracket ends.
 */
#include "framework/core/Classes.h"

#include "framework/core/Streams.h"
#include "framework/core/SystemUtils.h"

#include <algorithm>
#include <exception>
#include <utility>

// ---------------------------------------------------------------------------
// TObject

TClass TObject::StaticClass() {
    // Built once on the first call and shared by all later calls; the returned TClass is the
    // address of this static.
    static const TClassInfo info("TObject", nullptr, nullptr, nullptr, nullptr);
    return &info;
}

// A destroying delete gets the object before it is destroyed, so the virtual BeforeDestruction
// still sees the fully constructed object; the storage address is taken first because the dynamic
// type cannot be queried once the destructor has run.
void TObject::operator delete(TObject* object, std::destroying_delete_t) {
    // The whole object's storage, wherever TObject lies inside it.
    void* storage = dynamic_cast<void*>(object);
    object->BeforeDestruction();
    object->~TObject();
    ::operator delete(storage);
}

// ---------------------------------------------------------------------------
// TPersistent

void TPersistent::AssignFrom(const TPersistent* source) {
    // A non-null source decides how to copy itself into this, so the source's class, not the
    // target's, selects the copying code.
    if (source != nullptr) {
        source->CopyInto(this);
        return;
    }
    // A null source is reported as "nil" together with the target's class name.
    throw EConvertError(Format("Cannot assign a %s to a %s", {"nil", ClassName()}));
}

// By default no extra data is streamed; TStrings overrides this to stream its lines.
void TPersistent::DefineStreamedData(TFiler& /*filer*/) {}

// Fallback for destinations a subclass cannot handle; TCollection and TStrings call it after their
// dynamic_cast fails.
void TPersistent::CopyInto(TPersistent* dest) const {
    throw EConvertError(Format("Cannot assign a %s to a %s", {ClassName(), dest->ClassName()}));
}

// ---------------------------------------------------------------------------
// TList

static void RaiseListIndex(int index) {
    // Shared bounds error for TList, TCollection, TStringList and TComponent, so all of them
    // report the offending index the same way.
    throw EListError(Format("List index out of bounds (%d)", {index}));
}

void TList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        RaiseListIndex(index);
}

int TList::Add(void* item) {
    FItems.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, void* item) {
    // Unlike CheckIndex this accepts index == Count, which appends: with 3 items, Insert(3, x)
    // puts x last.
    if (index < 0 || index > Count())
        RaiseListIndex(index);
    FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(int index) {
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

// Only the first matching pointer is erased; the return value is its former position, or -1 when
// absent.
int TList::Remove(void* item) {
    int index = IndexOf(item);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
    return index;
}

int TList::IndexOf(const void* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TList::Clear() {
    FItems.clear();
}

void TList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[index1], FItems[index2]);
}

// Both indexes must be valid in the list as it is before the move: newIndex is checked here and
// curIndex through Items, before anything is changed. With 4 items, Move(0, 3) erases position 0
// and inserts at 3 of the remaining 3, so the item ends up last.
void TList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex)
        return;
    CheckIndex(newIndex);
    void* item = Items(curIndex);
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, item);
}

void* TList::Items(int index) const {
    CheckIndex(index);
    return FItems[index];
}

void TList::SetItems(int index, void* item) {
    CheckIndex(index);
    FItems[index] = item;
}

// ---------------------------------------------------------------------------
// TCollectionItem

TCollectionItem::TCollectionItem(TCollection* collection) {
    // Joining goes through SetCollection, so the collection appends the item and gives it the next
    // ID.
    SetCollection(collection);
}

TCollectionItem::~TCollectionItem() {
    // Unlinking here keeps the collection free of dangling pointers; TCollection's destructor and
    // Clear rely on this to shrink FItems as they delete.
    if (FCollection != nullptr)
        FCollection->RemoveItem(this);
}

// Leaving the old collection clears FCollection through RemoveItem; joining the new one appends
// the item at the end with a fresh ID from that collection.
void TCollectionItem::SetCollection(TCollection* value) {
    if (value == FCollection)
        return;
    if (FCollection != nullptr)
        FCollection->RemoveItem(this);
    if (value != nullptr)
        value->InsertItem(this);
}

// Linear search; a detached item reports -1.
int TCollectionItem::Index() const {
    if (FCollection == nullptr)
        return -1;
    const auto& items = FCollection->FItems;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : int(it - items.begin());
}

// A detached item or a move to its own position does nothing; otherwise the target must be below
// the item count. The move is reported with Changed(true), that is, as a change to the whole
// collection.
void TCollectionItem::MoveToIndex(int value) {
    int cur = Index();
    if (cur < 0 || value == cur)
        return;
    auto& items = FCollection->FItems;
    if (value < 0 || value >= int(items.size()))
        RaiseListIndex(value);
    items.erase(items.begin() + cur);
    items.insert(items.begin() + value, this);
    Changed(true);
}

std::string TCollectionItem::DisplayName() const {
    return ClassName();
}

void TCollectionItem::SetDisplayName(const std::string& /*value*/) {
    Changed(false);
}

// A null item tells ItemChanged that the whole collection changed; nothing is reported while the
// collection is inside an update.
void TCollectionItem::Changed(bool allItems) {
    if (FCollection != nullptr && FCollection->FUpdateCount == 0)
        FCollection->ItemChanged(allItems ? nullptr : this);
}

// ---------------------------------------------------------------------------
// TCollection

TCollection::TCollection(TItemFactory itemFactory, TPersistent* owner)
    : FItemFactory(std::move(itemFactory)), FOwner(owner) {}

// The factory builds items through the class's CreateItem, passing this collection to it.
TCollection::TCollection(TClass itemClass, TPersistent* owner)
    : FItemFactory([itemClass](TCollection* c) {
          return static_cast<TCollectionItem*>(itemClass->CreateItem(c));
      }),
      FItemClass(itemClass), FOwner(owner) {}

TCollection::~TCollection() {
    FUpdateCount = 1; // no notifications while dying
    // Each delete runs the item's destructor, which calls RemoveItem and so shortens FItems;
    // taking the last item avoids shifting the rest.
    while (!FItems.empty())
        delete FItems.back();
}

// The factory may already have attached the item through the TCollectionItem constructor; only an
// item it left detached is attached here, and it lands at the end.
TCollectionItem* TCollection::Add() {
    TCollectionItem* item = FItemFactory(this);
    if (item->FCollection != this)
        item->SetCollection(this);
    return item;
}

// index may equal Count, which leaves the new item last.
TCollectionItem* TCollection::Insert(int index) {
    if (index < 0 || index > Count())
        RaiseListIndex(index);
    // The update bracket folds the insert and the move into a single Changed when EndUpdate brings
    // the count back to zero.
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = Add();
        item->SetIndex(index);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

void TCollection::Delete(int index) {
    // Deleting the item is enough: its destructor removes it from FItems.
    delete Items(index);
}

void TCollection::Clear() {
    // An empty collection returns here, so clearing it sends no change notification.
    if (FItems.empty())
        return;
    BeginUpdate();
    while (!FItems.empty())
        delete FItems.back();
    EndUpdate();
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseListIndex(index);
    return FItems[index];
}

// IDs come from FNextID, which only ever increases, so within one collection an ID is never handed
// out twice.
TCollectionItem* TCollection::FindItemID(int id) const {
    for (TCollectionItem* item : FItems)
        if (item->FID == id)
            return item;
    return nullptr;
}

void TCollection::BeginUpdate() {
    ++FUpdateCount;
}

void TCollection::EndUpdate() {
    // Surplus EndUpdate calls at zero are ignored; the outermost one reports a single
    // whole-collection change.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TCollection::Changed() {
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::ItemChanged(TCollectionItem* item) {
    if (FUpdateCount == 0)
        Update(item);
}

// Copies only into another collection; any other destination falls back to the base class, which
// throws. Copying into itself is a no-op.
void TCollection::CopyInto(TPersistent* dest) const {
    auto* target = dynamic_cast<TCollection*>(dest);
    if (target == nullptr) {
        TPersistent::CopyInto(dest);
        return;
    }
    if (target == this)
        return;
    target->BeginUpdate();
    try {
        // The target is emptied, then gets one new item from its own factory per source item, each
        // filled by AssignFrom.
        target->Clear();
        for (TCollectionItem* item : FItems)
            target->Add()->AssignFrom(item);
    } catch (...) {
        target->EndUpdate();
        throw;
    }
    target->EndUpdate();
}

void TCollection::InsertItem(TCollectionItem* item) {
    FItems.push_back(item);
    item->FCollection = this;
    // Every insertion takes a new ID, including an item that moved here from another collection.
    item->FID = FNextID++;
    Changed();
}

// An item that is not in the list is still detached and still triggers a change notification.
void TCollection::RemoveItem(TCollectionItem* item) {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it != FItems.end())
        FItems.erase(it);
    item->FCollection = nullptr;
    Changed();
}

// ---------------------------------------------------------------------------
// TStrings

int TStrings::Add(const std::string& s) {
    // The new line's index is the current count, because Insert is asked to append.
    int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const std::string& s, TObject* obj) {
    // Uses the index Add returned, which for a sorted TStringList is the sorted position rather
    // than the end.
    int index = Add(s);
    PutObject(index, obj);
    return index;
}

// Object pointers are added as they are; the update bracket turns many additions into one batch.
void TStrings::AddStrings(const TStrings& source) {
    BeginUpdate();
    try {
        for (int i = 0; i < source.Count(); ++i)
            AddObject(source.Get(i), source.GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const {
    // The default comparison ignores case; overrides such as TStringList's change how IndexOf and
    // IndexOfName match.
    return CompareText(a, b);
}

// Linear scan using CompareStrings, so the list's case rule applies.
int TStrings::IndexOf(std::string_view s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* obj) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == obj)
            return i;
    return -1;
}

// Swaps text and object separately through Put and PutObject inside one update bracket, so
// listeners see one batch.
void TStrings::Exchange(int index1, int index2) {
    BeginUpdate();
    try {
        std::string s1 = Get(index1);
        TObject* o1 = GetObject(index1);
        Put(index1, Get(index2));
        PutObject(index1, GetObject(index2));
        Put(index2, s1);
        PutObject(index2, o1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// newIndex refers to the list after the deletion. For ["a","b","c"], Move(0, 2) deletes "a",
// leaving ["b","c"], then inserts it at 2, giving ["b","c","a"].
void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex)
        return;
    BeginUpdate();
    try {
        std::string s = Get(curIndex);
        TObject* obj = GetObject(curIndex);
        Delete(curIndex);
        Insert(newIndex, s);
        PutObject(newIndex, obj);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The name is the text before the first '='; for "a=b=c" it is "a", and a line without '=' has an
// empty name.
std::string TStrings::Names(int index) const {
    std::string s = Get(index);
    auto pos = s.find('=');
    return pos == std::string::npos ? std::string() : s.substr(0, pos);
}

// The value is everything after the first '=', so "a=b=c" gives "b=c".
std::string TStrings::ValueFromIndex(int index) const {
    std::string s = Get(index);
    auto pos = s.find('=');
    return pos == std::string::npos ? std::string() : s.substr(pos + 1);
}

// Returns the first line whose name matches under CompareStrings; lines without '=' never match.
int TStrings::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        std::string s = Get(i);
        auto pos = s.find('=');
        if (pos != std::string::npos &&
            CompareStrings(std::string_view(s).substr(0, pos), name) == 0)
            return i;
    }
    return -1;
}

std::string TStrings::Values(std::string_view name) const {
    int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

// An empty value removes the matching line, if any. Otherwise the line is replaced or, when
// missing, appended: SetValues("k", "1") on a list without k adds "k=1".
void TStrings::SetValues(std::string_view name, std::string_view value) {
    int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    std::string line = std::string(name) + "=" + std::string(value);
    if (index < 0)
        Add(line);
    else
        Put(index, line);
}

// Every line, the last included, ends in CR LF: ["a","b"] gives "a\r\nb\r\n".
std::string TStrings::Text() const {
    std::string result;
    for (int i = 0; i < Count(); ++i) {
        result += Get(i);
        result += "\r\n";
    }
    return result;
}

// A CR, an LF or a CR LF pair each end a line, and a trailing break adds no empty line. "a\r\nb\n"
// gives ["a","b"], while "a\n\rb" gives ["a","","b"] because LF CR counts as two breaks.
void TStrings::SetText(std::string_view text) {
    BeginUpdate();
    try {
        Clear();
        size_t i = 0;
        while (i < text.size()) {
            size_t start = i;
            while (i < text.size() && text[i] != '\r' && text[i] != '\n')
                ++i;
            Add(std::string(text.substr(start, i - start)));
            if (i < text.size() && text[i] == '\r')
                ++i;
            if (i < text.size() && text[i] == '\n')
                ++i;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

namespace {
bool IsBlankOrControl(char c) {
    // The unsigned cast keeps bytes of 0x80 and above from reading as negative chars and counting
    // as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}
} // namespace

std::string TStrings::CommaText() const {
    // A single empty string becomes "" in quotes, so it differs from an empty list, which yields
    // an empty result.
    if (Count() == 1 && Get(0).empty())
        return "\"\"";
    std::string result;
    for (int i = 0; i < Count(); ++i) {
        std::string s = Get(i);
        // Items holding blanks, control characters, quotes or commas are quoted with their inner
        // quotes doubled: ["a b", "x"] gives "a b" in quotes, then ,x.
        bool quote = std::any_of(
            s.begin(), s.end(), [](char c) { return IsBlankOrControl(c) || c == '"' || c == ','; });
        if (quote) {
            std::string q = "\"";
            for (char c : s) {
                q += c;
                if (c == '"')
                    q += '"';
            }
            q += '"';
            s = std::move(q);
        }
        if (i > 0)
            result += ',';
        result += s;
    }
    return result;
}

// Parses the CommaText form; blanks as well as commas separate unquoted items, so "a b" yields two
// items.
void TStrings::SetCommaText(std::string_view text) {
    BeginUpdate();
    try {
        Clear();
        size_t p = 0;
        const size_t n = text.size();
        auto skipBlanks = [&] {
            while (p < n && IsBlankOrControl(text[p]))
                ++p;
        };
        skipBlanks();
        while (p < n) {
            std::string s;
            // Inside quotes a doubled quote stands for one quote, and an unclosed quote takes the
            // rest of the text: a, "b ""c""" gives the items a and b "c".
            if (text[p] == '"') {
                ++p;
                while (p < n) {
                    if (text[p] == '"') {
                        if (p + 1 < n && text[p + 1] == '"') {
                            s += '"';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    s += text[p++];
                }
            } else {
                size_t start = p;
                while (p < n && !IsBlankOrControl(text[p]) && text[p] != ',')
                    ++p;
                s.assign(text.substr(start, p - start));
            }
            Add(s);
            skipBlanks();
            if (p < n && text[p] == ',') {
                // A comma at the very end yields an empty last item, so "a," parses into "a" and
                // "".
                if (p + 1 == n)
                    Add("");
                ++p;
                skipBlanks();
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Assign(const TStrings& source) {
    // Assigning a list to itself returns here, before Clear could empty the source.
    if (&source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        AddStrings(source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Compares text exactly, with case, whatever CompareStrings does, and ignores the objects.
bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i))
            return false;
    return true;
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> result;
    result.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        result.push_back(Get(i));
    return result;
}

// Only the outermost BeginUpdate and the matching final EndUpdate reach SetUpdateState; nested
// calls just change the count.
void TStrings::BeginUpdate() {
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::DefineStreamedData(TFiler& filer) {
    // When writing, the current lines are passed on; when reading, the callback replaces the
    // contents with the lines read. The last argument tells whether the list has any lines.
    filer.DefineStrings(
        "Strings", filer.IsWriting() ? ToVector() : std::vector<std::string>(),
        [this](const std::vector<std::string>& lines) {
            BeginUpdate();
            Clear();
            for (const auto& line : lines)
                Add(line);
            EndUpdate();
        },
        Count() > 0);
}

void TStrings::CopyInto(TPersistent* dest) const {
    // Only another TStrings is accepted, through Assign; other destinations throw in the base
    // class.
    if (auto* strings = dynamic_cast<TStrings*>(dest)) {
        strings->Assign(*this);
        return;
    }
    TPersistent::CopyInto(dest);
}

// ---------------------------------------------------------------------------
// TStringList

static const char* const kSortedListError = "Operation not allowed on sorted list";

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        RaiseListIndex(index);
}

std::string TStringList::Get(int index) const {
    CheckIndex(index);
    return FItems[index].Str;
}

// Replacing text in a sorted list could break its order, so it is refused; objects may still be
// replaced through PutObject.
void TStringList::Put(int index, const std::string& s) {
    if (FSorted)
        throw EListError(kSortedListError);
    CheckIndex(index);
    Changing();
    FItems[index].Str = s;
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return FItems[index].Obj;
}

void TStringList::PutObject(int index, TObject* obj) {
    CheckIndex(index);
    Changing();
    FItems[index].Obj = obj;
    Changed();
}

// No bounds check here: Insert validates the index, and Add computes it from Count or Find.
void TStringList::InsertItem(int index, const std::string& s, TObject* obj) {
    Changing();
    FItems.insert(FItems.begin() + index, TItem{s, obj});
    Changed();
}

void TStringList::Insert(int index, const std::string& s) {
    if (FSorted)
        throw EListError(kSortedListError);
    if (index < 0 || index > Count())
        RaiseListIndex(index);
    InsertItem(index, s, nullptr);
}

// Unsorted lists append. Sorted lists insert at the position Find reports: for ["a","c"], Add("b")
// inserts at 1. When the string is already present, FDuplicates decides whether to return the
// existing index, throw, or insert anyway.
int TStringList::Add(const std::string& s) {
    int index = Count();
    if (FSorted && Find(s, index)) {
        switch (FDuplicates) {
        case dupIgnore:
            return index;
        case dupError:
            throw EListError("String list does not allow duplicates");
        case dupAccept:
            break;
        }
    }
    InsertItem(index, s, nullptr);
    return index;
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty())
        return;
    Changing();
    FItems.clear();
    Changed();
}

// A sorted list uses the binary search; otherwise the base class scans linearly.
int TStringList::IndexOf(std::string_view s) const {
    if (!FSorted)
        return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FItems[index1], FItems[index2]);
    Changed();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    if (FCaseSensitive)
        return a.compare(b);
    return CompareText(a, b);
}

// Binary search over a list ordered by CompareStrings. On a miss, index is the insertion point:
// ["a","c"] and "b" end with lo = 1. On a hit without dupAccept, setting lo to mid ends the loop
// at that match. With dupAccept the search keeps going left, so for ["a","b","b","c"] and "b" it
// returns 1, the first equal item.
bool TStringList::Find(std::string_view s, int& index) const {
    bool found = false;
    int lo = 0;
    int hi = Count() - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(FItems[mid].Str, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (FDuplicates != dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

// stable_sort keeps equal items in their previous relative order; compare receives positions in
// the unsorted list.
void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    if (FItems.size() < 2)
        return;
    Changing();
    // Sort positions, then rebuild, so the comparison sees the list as it was.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<TItem> sorted;
    sorted.reserve(FItems.size());
    for (int i : order)
        sorted.push_back(std::move(FItems[i]));
    FItems = std::move(sorted);
    Changed();
}

void TStringList::Sort() {
    CustomSort([](const TStringList& list, int a, int b) {
        return list.CompareStrings(list.FItems[a].Str, list.FItems[b].Str);
    });
}

// Turning sorting off keeps the current order; turning it on sorts first.
void TStringList::SetSorted(bool value) {
    if (FSorted == value)
        return;
    if (value)
        Sort();
    FSorted = value;
}

// The order can differ under the new rule: case-sensitively "B" sorts before "a", while ignoring
// case "a" comes first, so a sorted list is sorted again.
void TStringList::SetCaseSensitive(bool value) {
    if (FCaseSensitive == value)
        return;
    FCaseSensitive = value;
    if (FSorted)
        Sort();
}

// At the end of the outermost batch the update count is already zero, so Changed raises OnChange
// once for the whole batch.
void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

// Single changes notify only outside a batch, and only when a handler is set.
void TStringList::Changed() {
    if (UpdateCount() == 0 && FOnChange)
        FOnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && FOnChanging)
        FOnChanging(this);
}

// ---------------------------------------------------------------------------
// TFreeNotifyList

size_t TFreeNotifyList::Find(const TComponent* component) const {
    // A missing component is reported as FItems.size(); without the index the search is linear.
    if (FIndexed) {
        auto it = FIndex.find(component);
        return it == FIndex.end() ? FItems.size() : it->second;
    }
    return size_t(std::find(FItems.begin(), FItems.end(), component) - FItems.begin());
}

// Null is never reported as present, although holes in FItems are null.
bool TFreeNotifyList::Contains(const TComponent* component) const {
    return component != nullptr && Find(component) < FItems.size();
}

// Duplicates are not checked here; FreeNotification checks Contains first. Reaching kIndexedFrom
// entries switches to the hash index through Squeeze.
void TFreeNotifyList::Add(TComponent* component) {
    FItems.push_back(component);
    ++FCount;
    if (FIndexed)
        FIndex.emplace(component, FItems.size() - 1);
    else if (FItems.size() >= kIndexedFrom)
        Squeeze(); // builds the index
}

// Removal leaves a null hole, so the positions stored in FIndex stay correct for the other
// entries.
void TFreeNotifyList::Remove(const TComponent* component) {
    if (component == nullptr)
        return;
    const size_t at = Find(component);
    if (at >= FItems.size())
        return;
    FItems[at] = nullptr;
    --FCount;
    if (FIndexed)
        FIndex.erase(component);
    TrimHoles();
    // Compacts once holes outnumber live entries in a long list: 10 slots with 4 live components
    // leave 6 holes, so Squeeze runs.
    if (FItems.size() - FCount > FCount && FItems.size() >= kIndexedFrom)
        Squeeze();
}

// The list must not be empty; the destructor checks Empty() before each call.
TComponent* TFreeNotifyList::TakeLast() {
    TComponent* last = FItems.back(); // never a hole: holes at the end are trimmed
    FItems.pop_back();
    --FCount;
    if (FIndexed)
        FIndex.erase(last);
    TrimHoles();
    return last;
}

// Trailing holes are dropped; once nothing is left, the vector's memory and the index are released
// and lookups go back to linear search.
void TFreeNotifyList::TrimHoles() {
    while (!FItems.empty() && FItems.back() == nullptr)
        FItems.pop_back();
    if (FCount == 0) {
        // Back to a short list: the memory goes.
        std::vector<TComponent*>().swap(FItems);
        std::unordered_map<const TComponent*, size_t>().swap(FIndex);
        FIndexed = false;
    }
}

// Removing holes shifts positions, so the index is rebuilt from scratch, and only when the
// compacted list is still long enough.
void TFreeNotifyList::Squeeze() {
    std::erase(FItems, nullptr);
    FIndexed = FItems.size() >= kIndexedFrom;
    FIndex.clear();
    if (FIndexed)
        for (size_t i = 0; i < FItems.size(); ++i)
            FIndex.emplace(FItems[i], i);
}

// ---------------------------------------------------------------------------
// TComponent

bool IsValidIdent(std::string_view ident) {
    // Letters and '_' may start a name, digits may follow: "_a1" is valid, while "1a" and "" are
    // not.
    auto alpha = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (ident.empty() || !alpha(ident[0]))
        return false;
    return std::all_of(ident.begin() + 1, ident.end(),
                       [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* owner) {
    FComponentStyle.Include(csInheritable);
    // Joining the owner checks the name against the owner's children; at this point the name is
    // usually empty, which ValidateRename accepts.
    if (owner != nullptr)
        owner->InsertComponent(this);
    // An open bracket that is collecting flags the new component as loading and calls AfterLoad
    // for it later.
    TLoadingBracket::ComponentCreated(this);
}

TComponent::~TComponent() {
    // Flags this component and everything it owns as destroying before any notification is sent.
    Destroying();
    TLoadingBracket::ComponentDestroyed(this);
    // Each watcher is taken off this list, drops its own link back, and then hears opRemove, so
    // none keeps a pointer to this component.
    while (!FFreeNotifies.Empty()) {
        TComponent* other = FFreeNotifies.TakeLast();
        other->RemoveNotification(this);
        other->ComponentNotification(this, opRemove);
    }
    // Owned components go before this one leaves its owner.
    DestroyComponents();
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

void TComponent::Publish(TPublisher<TComponent>& p) {
    p.String("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    p.Integer("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

void TComponent::SetName(const std::string& value) {
    if (value != FName)
        Rename(value);
}

void TComponent::Rename(const std::string& newName) {
    if (newName == FName)
        return;
    // An empty name is allowed; any other name must be an identifier.
    if (!newName.empty() && !IsValidIdent(newName))
        throw EComponentError(Format("'%s' is not a valid component name", {newName}));
    // Only the owner checks uniqueness among siblings; without an owner ValidateRename gets a null
    // component and returns at once.
    if (FOwner != nullptr)
        FOwner->ValidateRename(this, FName, newName);
    else
        ValidateRename(nullptr, FName, newName);
    ChangeName(newName);
}

void TComponent::ValidateRename(TComponent* component, const std::string& curName,
                                const std::string& newName) {
    // Names compare without case, so a rename that changes only case, such as "Btn" to "BTN", is
    // always allowed.
    if (component == nullptr || newName.empty() || SameText(curName, newName))
        return;
    TComponent* existing = FindComponent(newName);
    if (existing != nullptr && existing != component)
        throw EComponentError(Format("A component named %s already exists", {newName}));
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        RaiseListIndex(index);
    return FComponents[index];
}

int TComponent::ComponentIndex() const {
    if (FOwner == nullptr)
        return -1;
    const auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void TComponent::SetComponentIndex(int value) {
    int cur = ComponentIndex();
    if (cur < 0)
        return;
    auto& list = FOwner->FComponents;
    // Out-of-range values are clamped: with 3 siblings, 10 becomes 2 and -1 becomes 0.
    value = std::clamp(value, 0, int(list.size()) - 1);
    if (value == cur)
        return;
    list.erase(list.begin() + cur);
    list.insert(list.begin() + value, this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    // Unnamed components are never found. The search covers direct children only, ignores case and
    // returns the first match.
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (component->FOwner == this)
        return;
    // The name is validated against this owner's children before the component leaves its old
    // owner, so a clash throws with the old ownership intact.
    ValidateRename(component, "", component->FName);
    if (component->FOwner != nullptr)
        component->FOwner->RemoveComponent(component);
    InsertOwned(component);
    // The owner and every component it owns hear of the insertion.
    ComponentNotification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (component->FOwner != this)
        return;
    // Notifies while the component is still owned, so it hears of its own removal as well.
    ComponentNotification(component, opRemove);
    RemoveOwned(component);
}

void TComponent::InsertOwned(TComponent* component) {
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::RemoveOwned(TComponent* component) {
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it != FComponents.end())
        FComponents.erase(it);
    component->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // Components that others watch leave with a notification to everything owned
        // here; the others just leave.
        if (c->FComponentState.Contains(csFreeNotification))
            RemoveComponent(c);
        else
            RemoveOwned(c);
        // The component's FOwner is already null, so its destructor does not try to leave this
        // owner again.
        delete c;
    }
}

void TComponent::FreeNotification(TComponent* component) {
    if (component == nullptr || component == this)
        return;
    // Components of the same owner hear of each other through the owner.
    if (FOwner == nullptr || component->FOwner != FOwner) {
        if (!FFreeNotifies.Contains(component)) {
            FFreeNotifies.Add(component);
            component->FreeNotification(this);
        }
    }
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* component) {
    FFreeNotifies.Remove(component);
}

// Breaks the link in both directions.
void TComponent::RemoveFreeNotification(TComponent* component) {
    RemoveNotification(component);
    component->RemoveNotification(this);
}

void TComponent::SetComponentStateFlag(TComponentStateItem flag, bool on) {
    if (on)
        FComponentState.Include(flag);
    else
        FComponentState.Exclude(flag);
}

void TComponent::SetSubComponent(bool value) {
    if (value)
        FComponentStyle.Include(csSubComponent);
    else
        FComponentStyle.Exclude(csSubComponent);
}

void TComponent::Destroying() {
    // The flag check makes the recursion over owned components cheap on repeated calls.
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents)
        c->Destroying();
}

void TComponent::AfterLoad() {
    FComponentState.Exclude(csLoading);
}

void TComponent::ComponentNotification(TComponent* component, TOperation operation) {
    // Drops any mutual link with the departing component before passing the news on.
    if (operation == opRemove && component != nullptr)
        RemoveFreeNotification(component);
    // Every owned component hears of it; the list may shrink meanwhile.
    int i = ComponentCount() - 1;
    while (i >= 0) {
        FComponents[i]->ComponentNotification(component, operation);
        --i;
        // If a handler removed children, i is pulled back inside the list: with 5 children,
        // removing 2 while at index 4 leaves i at 2.
        if (i >= ComponentCount())
            i = ComponentCount() - 1;
    }
}

void TComponent::WriteToResource(TWriter& writer) {
    writer.WriteData(this);
}

// ---------------------------------------------------------------------------
// TLoadingBracket

namespace {
// One stack per thread; the innermost bracket is at the back.
thread_local std::vector<TLoadingBracket*> gLoadingBrackets;
}

// The count of exceptions in flight at construction lets the destructor tell whether it runs
// because a newer exception is unwinding the stack.
TLoadingBracket::TLoadingBracket(TComponent* root) : FUncaught(std::uncaught_exceptions()) {
    if (root != nullptr) {
        // The root is taken from any outer bracket, so only this bracket calls its AfterLoad.
        for (TLoadingBracket* b : gLoadingBrackets)
            b->Forget(root);
        FComponents.push_back(root);
        root->SetComponentStateFlag(csLoading, true);
        root->SetComponentStateFlag(csReading, true);
    }
    gLoadingBrackets.push_back(this);
}

// Exceptions from AfterLoad may leave the destructor through End, hence noexcept(false).
TLoadingBracket::~TLoadingBracket() noexcept(false) {
    if (FEnded)
        return;
    // During unwinding the flags are cleared without calling AfterLoad, and the bracket is
    // unregistered.
    if (std::uncaught_exceptions() > FUncaught) {
        for (TComponent* c : FComponents) {
            c->SetComponentStateFlag(csReading, false);
            c->SetComponentStateFlag(csLoading, false);
        }
        FEnded = true;
        Unregister();
        return;
    }
    End();
}

void TLoadingBracket::End() {
    if (FEnded)
        return;
    // FEnded is set first, so a second End or the destructor does nothing.
    FEnded = true;
    FCollecting = false;
    // Every component has csReading cleared before the first AfterLoad, so each AfterLoad sees all
    // of them read.
    for (TComponent* c : FComponents)
        c->SetComponentStateFlag(csReading, false);
    try {
        // FCursor is a member so that Forget can adjust it when an AfterLoad destroys a component
        // in this list.
        FCursor = 0;
        while (FCursor < FComponents.size()) {
            TComponent* c = FComponents[FCursor++];
            c->AfterLoad();
        }
    } catch (...) {
        // If an AfterLoad throws, the rest keep csLoading and the exception passes on after the
        // bracket leaves the stack.
        Unregister();
        throw;
    }
    Unregister();
}

void TLoadingBracket::Unregister() {
    // Searches rather than popping, because brackets need not end in stack order.
    auto it = std::find(gLoadingBrackets.begin(), gLoadingBrackets.end(), this);
    if (it != gLoadingBrackets.end())
        gLoadingBrackets.erase(it);
}

void TLoadingBracket::Forget(TComponent* component) {
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it == FComponents.end())
        return;
    size_t k = size_t(it - FComponents.begin());
    FComponents.erase(it);
    // Keeps the cursor on the next component: with [A,B,C] and the cursor at 2, destroying A
    // leaves [B,C] and a cursor of 1, which points at C.
    if (k < FCursor)
        --FCursor;
}

void TLoadingBracket::ComponentCreated(TComponent* component) {
    // Only the innermost bracket collects; one that is running AfterLoad collects nothing.
    if (gLoadingBrackets.empty() || !gLoadingBrackets.back()->FCollecting)
        return;
    // The component joins the innermost bracket, so that bracket alone calls its AfterLoad.
    gLoadingBrackets.back()->FComponents.push_back(component);
    component->SetComponentStateFlag(csLoading, true);
    component->SetComponentStateFlag(csReading, true);
}

void TLoadingBracket::ComponentDestroyed(TComponent* component) {
    // Every bracket, not only the innermost, drops the component, so none keeps a dangling
    // pointer.
    for (TLoadingBracket* b : gLoadingBrackets)
        b->Forget(component);
}
