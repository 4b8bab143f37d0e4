/*
 * Gives the toolkit's built-in dialog and menu texts their Greek through one lookup table, built
 * from the kTexts array. Each row is keyed by its context and source text, joined by Key, and
 * Table builds the hash once on first use. TToolkitTranslator answers the toolkit's translate
 * calls from that table once InstallToolkitTranslations has put it on the application.
 * ToolkitTranslation gives the same answers to code that asks with std::string. A text the table
 * lacks comes back empty, which leaves the toolkit's own text in place.
 */
#include "framework/gui/Translations.h"

#include "framework/core/FrameworkTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace {

// One row of the table: the toolkit's translation context, the English source text exactly as the
// toolkit passes it (mnemonic ampersands and newlines included) and its Greek, all three as UTF-8.
struct TText {
    const char* Context;
    const char* Source;
    // Some rows point at a FrameworkTexts constant instead of a literal; the array holds only
    // pointers, so whatever they point at must live as long as the program.
    const char* Greek;
};

// The toolkit's texts, by context and source text, as its dialogs show them.
constexpr TText kTexts[] = {
    // Standard buttons (input box, button boxes).
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Cancel", FrameworkTexts::ButtonCancel},
    {"QPlatformTheme", "Open", "Άνοιγμα"},
    {"QPlatformTheme", "Save", "Αποθήκευση"},
    {"QPlatformTheme", "Save All", "Αποθήκευση όλων"},
    {"QPlatformTheme", "&Yes", FrameworkTexts::ButtonYes},
    {"QPlatformTheme", "Yes to &All", FrameworkTexts::ButtonYesToAll},
    {"QPlatformTheme", "&No", FrameworkTexts::ButtonNo},
    {"QPlatformTheme", "N&o to All", FrameworkTexts::ButtonNoToAll},
    {"QPlatformTheme", "Abort", "Διακοπή"},
    {"QPlatformTheme", "Retry", "Επανάληψη"},
    {"QPlatformTheme", "Ignore", "Παράβλεψη"},
    {"QPlatformTheme", "Close", "Κλείσιμο"},
    {"QPlatformTheme", "Discard", "Απόρριψη"},
    {"QPlatformTheme", "Help", "Βοήθεια"},
    {"QPlatformTheme", "Apply", "Εφαρμογή"},
    {"QPlatformTheme", "Reset", "Επαναφορά"},
    {"QPlatformTheme", "Restore Defaults", "Επαναφορά προεπιλογών"},
    // The file dialog.
    {"QFileDialog", "Look in:", "Αναζήτηση σε:"},
    {"QFileDialog", "File &name:", "Ό&νομα αρχείου:"},
    {"QFileDialog", "File name:", "Όνομα αρχείου:"},
    {"QFileDialog", "Files of type:", "Αρχεία τύπου:"},
    {"QFileDialog", "&Open", "Ά&νοιγμα"},
    {"QFileDialog", "&Save", "Απο&θήκευση"},
    {"QFileDialog", "&Choose", "&Επιλογή"},
    {"QFileDialog", "Open", FrameworkTexts::OpenTitle},
    {"QFileDialog", "Save As", FrameworkTexts::SaveAsTitle},
    {"QFileDialog", "Directory:", "Φάκελος:"},
    {"QFileDialog", "Back", "Πίσω"},
    {"QFileDialog", "Go back", "Μετάβαση πίσω"},
    {"QFileDialog", "Forward", "Εμπρός"},
    {"QFileDialog", "Go forward", "Μετάβαση εμπρός"},
    {"QFileDialog", "Parent Directory", "Γονικός φάκελος"},
    {"QFileDialog", "Go to the parent directory", "Μετάβαση στον γονικό φάκελο"},
    {"QFileDialog", "Create New Folder", "Δημιουργία νέου φακέλου"},
    {"QFileDialog", "Create a New Folder", "Δημιουργία νέου φακέλου"},
    {"QFileDialog", "List View", "Λίστα"},
    {"QFileDialog", "Change to list view mode", "Προβολή λίστας"},
    {"QFileDialog", "Detail View", "Λεπτομέρειες"},
    {"QFileDialog", "Change to detail view mode", "Προβολή λεπτομερειών"},
    {"QFileDialog", "Sidebar", "Πλευρική στήλη"},
    {"QFileDialog", "List of places and bookmarks", "Θέσεις και σελιδοδείκτες"},
    {"QFileDialog", "Files", "Αρχεία"},
    {"QFileDialog", "All Files (*)", "Όλα τα αρχεία (*)"},
    {"QFileDialog", "Recent Places", "Πρόσφατες θέσεις"},
    {"QFileDialog", "&Rename", "&Μετονομασία"},
    {"QFileDialog", "&Delete", "&Διαγραφή"},
    {"QFileDialog", "Delete", "Διαγραφή"},
    {"QFileDialog", "Show &hidden files", "Εμφάνιση &κρυφών αρχείων"},
    {"QFileDialog", "&New Folder", "&Νέος φάκελος"},
    {"QFileDialog", "New Folder", "Νέος φάκελος"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Να διαγραφεί το '%1';"},
    {"QFileDialog", "Could not delete directory.", "Ο φάκελος δεν διαγράφηκε."},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?",
     "Το %1 υπάρχει ήδη.\nΝα αντικατασταθεί;"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nΤο αρχείο δεν βρέθηκε.\nΕλέγξτε ότι δόθηκε το σωστό όνομα αρχείου."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nΟ φάκελος δεν βρέθηκε.\nΕλέγξτε ότι δόθηκε το σωστό όνομα φακέλου."},
    {"QFileSystemModel", "Name", "Όνομα"},
    {"QFileSystemModel", "Size", "Μέγεθος"},
    {"QFileSystemModel", "Type", "Τύπος"},
    {"QFileSystemModel", "Date Modified", "Ημερομηνία τροποποίησης"},
    {"QFileSystemModel", "Computer", "Υπολογιστής"},
    {"QFileSystemModel", "My Computer", "Ο Υπολογιστής μου"},
    {"QAbstractFileIconProvider", "Folder", "Φάκελος"},
    {"QAbstractFileIconProvider", "Drive", "Μονάδα δίσκου"},
    {"QAbstractFileIconProvider", "File", "Αρχείο"},
    // The edit boxes' context menu.
    {"QLineEdit", "&Undo", "&Αναίρεση"},
    {"QLineEdit", "&Redo", "Ακύρωση α&ναίρεσης"},
    {"QLineEdit", "Cu&t", "Απο&κοπή"},
    {"QLineEdit", "&Copy", "Αντι&γραφή"},
    {"QLineEdit", "&Paste", "Επι&κόλληση"},
    {"QLineEdit", "Delete", "Διαγραφή"},
    {"QLineEdit", "Select All", "Επιλογή όλων"},
    // The multi-line edit boxes' context menu.
    {"QWidgetTextControl", "&Undo", "&Αναίρεση"},
    {"QWidgetTextControl", "&Redo", "Ακύρωση α&ναίρεσης"},
    {"QWidgetTextControl", "Cu&t", "Απο&κοπή"},
    {"QWidgetTextControl", "&Copy", "Αντι&γραφή"},
    {"QWidgetTextControl", "&Paste", "Επι&κόλληση"},
    {"QWidgetTextControl", "Delete", "Διαγραφή"},
    {"QWidgetTextControl", "Select All", "Επιλογή όλων"},
    // The spin boxes' context menu (the line edit's, and these).
    {"QAbstractSpinBox", "&Select All", "Επι&λογή όλων"},
    {"QAbstractSpinBox", "&Step up", "Αύξη&ση"},
    {"QAbstractSpinBox", "Step &down", "Μεί&ωση"},
    // The scroll bars' context menu, vertical and horizontal.
    {"QScrollBar", "Scroll here", "Κύλιση εδώ"},
    {"QScrollBar", "Top", "Επάνω άκρη"},
    {"QScrollBar", "Bottom", "Κάτω άκρη"},
    {"QScrollBar", "Page up", "Σελίδα επάνω"},
    {"QScrollBar", "Page down", "Σελίδα κάτω"},
    {"QScrollBar", "Scroll up", "Κύλιση επάνω"},
    {"QScrollBar", "Scroll down", "Κύλιση κάτω"},
    {"QScrollBar", "Left edge", "Αριστερή άκρη"},
    {"QScrollBar", "Right edge", "Δεξιά άκρη"},
    {"QScrollBar", "Page left", "Σελίδα αριστερά"},
    {"QScrollBar", "Page right", "Σελίδα δεξιά"},
    {"QScrollBar", "Scroll left", "Κύλιση αριστερά"},
    {"QScrollBar", "Scroll right", "Κύλιση δεξιά"},
    // The colour dialog.
    {"QColorDialog", "Select Color", "Επιλογή χρώματος"},
    {"QColorDialog", "Hu&e:", "Α&πόχρωση:"},
    {"QColorDialog", "&Sat:", "&Κορεσμός:"},
    {"QColorDialog", "&Val:", "&Τιμή:"},
    {"QColorDialog", "&Red:", "&Κόκκινο:"},
    {"QColorDialog", "&Green:", "&Πράσινο:"},
    {"QColorDialog", "Bl&ue:", "&Μπλε:"},
    {"QColorDialog", "A&lpha channel:", "Κανάλι ά&λφα:"},
    {"QColorDialog", "&Basic colors", "&Βασικά χρώματα"},
    {"QColorDialog", "&Custom colors", "Π&ροσαρμοσμένα χρώματα"},
    {"QColorDialog", "&Add to Custom Colors", "Προσ&θήκη στα προσαρμοσμένα χρώματα"},
    {"QColorDialog", "&Pick Screen Color", "Επιλογή χρώματος από την &οθόνη"},
    // The font dialog.
    {"QFontDialog", "Select Font", "Επιλογή γραμματοσειράς"},
    {"QFontDialog", "&Font", "&Γραμματοσειρά"},
    {"QFontDialog", "Font st&yle", "Σ&τυλ γραμματοσειράς"},
    {"QFontDialog", "&Size", "&Μέγεθος"},
    {"QFontDialog", "Effects", "Εφέ"},
    {"QFontDialog", "Stri&keout", "Δια&γράμμιση"},
    {"QFontDialog", "&Underline", "&Υπογράμμιση"},
    {"QFontDialog", "Sample", "Δείγμα"},
    {"QFontDialog", "Wr&iting System", "Σύστημα &γραφής"},
    {"QColorDialog", "&HTML:", "&HTML:"},
    // The font dialog's writing systems. (Its style names stay as the fonts give them: the
    // dialog finds a font's style by them.)
    {"QFontDatabase", "Any", "Οποιοδήποτε"},
    {"QFontDatabase", "Latin", "Λατινικό"},
    {"QFontDatabase", "Greek", "Ελληνικό"},
    {"QFontDatabase", "Cyrillic", "Κυριλλικό"},
    {"QFontDatabase", "Armenian", "Αρμενικό"},
    {"QFontDatabase", "Hebrew", "Εβραϊκό"},
    {"QFontDatabase", "Arabic", "Αραβικό"},
    {"QFontDatabase", "Syriac", "Συριακό"},
    {"QFontDatabase", "Thaana", "Θαανά"},
    {"QFontDatabase", "Devanagari", "Ντεβαναγκάρι"},
    {"QFontDatabase", "Bengali", "Βεγγαλικό"},
    {"QFontDatabase", "Gurmukhi", "Γκουρμούκι"},
    {"QFontDatabase", "Gujarati", "Γκουτζαράτι"},
    {"QFontDatabase", "Oriya", "Όρια"},
    {"QFontDatabase", "Tamil", "Ταμιλικό"},
    {"QFontDatabase", "Telugu", "Τελούγκου"},
    {"QFontDatabase", "Kannada", "Κανάντα"},
    {"QFontDatabase", "Malayalam", "Μαλαγιαλάμ"},
    {"QFontDatabase", "Sinhala", "Σινχαλέζικο"},
    {"QFontDatabase", "Thai", "Ταϊλανδικό"},
    {"QFontDatabase", "Lao", "Λαοτινό"},
    {"QFontDatabase", "Tibetan", "Θιβετιανό"},
    {"QFontDatabase", "Myanmar", "Βιρμανικό"},
    {"QFontDatabase", "Georgian", "Γεωργιανό"},
    {"QFontDatabase", "Khmer", "Χμερ"},
    {"QFontDatabase", "Simplified Chinese", "Απλοποιημένο κινεζικό"},
    {"QFontDatabase", "Traditional Chinese", "Παραδοσιακό κινεζικό"},
    {"QFontDatabase", "Japanese", "Ιαπωνικό"},
    {"QFontDatabase", "Korean", "Κορεατικό"},
    {"QFontDatabase", "Vietnamese", "Βιετναμέζικο"},
    {"QFontDatabase", "Symbol", "Σύμβολα"},
    {"QFontDatabase", "Ogham", "Ογκάμ"},
    {"QFontDatabase", "Runic", "Ρουνικό"},
    {"QFontDatabase", "N'Ko", "Ν'Κο"},
};

// Joins context and source with a NUL character between them, so two different pairs cannot give
// the same key: "QFileDialog" and "Open" give "QFileDialog\0Open", which no other split of the
// same letters matches. Table and every lookup build keys here, so they always agree.
QString Key(const QString& context, const QString& source) {
    return context + QChar(0) + source;
}

// Builds the hash from kTexts on the first call and returns that same hash on every later call. A
// function-local static is initialised once, even if two threads make the first call together. The
// translator and ToolkitTranslation only read it.
const QHash<QString, QString>& Table() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // Rows go in in array order; a later row with the same context and source would replace an
        // earlier one, since QHash::insert overwrites.
        for (const TText& text : kTexts)
            t.insert(Key(QString::fromUtf8(text.Context), QString::fromUtf8(text.Source)),
                     QString::fromUtf8(text.Greek));
        return t;
    }();
    return table;
}

// Answers the table's Greek; an empty answer lets the toolkit keep its own text.
class TToolkitTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A QTranslator with no catalogue loaded counts itself as empty; this one keeps its texts in
    // the table rather than in a loaded file, so it reports that it is not empty.
    bool isEmpty() const override { return false; }
    // The disambiguation and the count are ignored, so every variant and plural form of a source
    // text gets the same Greek.
    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        // With nothing to look up, the empty answer leaves the text to the next translator or to
        // the source text itself.
        if (!context || !sourceText)
            return {};
        // QHash::value gives an empty string for a missing key, and that empty answer is what
        // leaves an untranslated text as the toolkit wrote it.
        return Table().value(Key(QString::fromUtf8(context), QString::fromUtf8(sourceText)));
    }
};

} // namespace

// The flag is set only once an application object exists, so a call made before the object is
// created does nothing, and a later call still installs the translator.
void InstallToolkitTranslations() {
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    // The translator is a child of the application object, so it is deleted along with that
    // object.
    QCoreApplication::installTranslator(new TToolkitTranslator(QCoreApplication::instance()));
}

// Converts through UTF-8 both ways, so callers pass and get UTF-8. A pair the table lacks gives an
// empty string. Example: ("QFileSystemModel", "Size") returns "Μέγεθος".
std::string ToolkitTranslation(const std::string& context, const std::string& source) {
    return Table()
        .value(Key(QString::fromStdString(context), QString::fromStdString(source)))
        .toStdString();
}
