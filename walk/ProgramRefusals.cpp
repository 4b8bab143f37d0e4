#include "walk/ProgramRefusals.h"

#include "app/FormParts.h"
#include "chart/ChartConst.h"
#include "framework/core/FrameworkTexts.h"

#include <string>
#include <vector>

// Each refusal is one a user can cause (where is said beside it). Any other text of these
// classes is a finding.
void AddProgramRefusals(TestKit::TRandomWalk& walk) {
    // A number typed into a box or a cell of the views and the component editors outside
    // its range, with the range (the model's text of the allowed values).
    const std::vector<std::string> ranges = {"Επιτρεπτές τιμές: 0 ή από %g έως %g.",
                                             "Επιτρεπτές τιμές: από %g και πάνω.",
                                             "Επιτρεπτές τιμές: από %g έως %g."};
    walk.AddRefusal<EValueRange>(ranges);
    // A typed text that is no number, with the range after it (the same boxes and cells);
    // a date the periods view does not take (its start and stop cells).
    std::vector<std::string> conversions = {"Ακατάλληλη μετατροπή ημερομηνίας %s"};
    for (const std::string& range : ranges) {
        conversions.push_back(std::string(FrameworkTexts::InvalidFloat) + ". " + range);
        conversions.push_back(std::string(FrameworkTexts::InvalidInteger) + ". " + range);
    }
    walk.AddRefusal<EConvertError>(conversions);
    // Files named in the open dialogs that the programs' readers refuse, each naming the
    // file: a power curve (the wind generator's editor, the energy workbench), wind speeds
    // (the workbench), a device list (the devices view, the workbench), periods (the
    // periods view), sunshine factors (the sunshine view), a table (Pelmora's "Ανοιγμα").
    walk.AddRefusal<EInOutError>({
        "%s %s στο αρχείο %[file], γραμμή %d. %s",
        "%s %s στο αρχείο %[file], ενότητα [%s], κλειδί %s. %s",
        "Το αρχείο %[file] δεν περιέχει κανένα σημείο καμπύλης ισχύος (ταχύτητα και ισχύς από "
        "την τέταρτη γραμμή και κάτω)",
        "Το αρχείο %[file] δεν περιέχει ταχύτητες ανέμου μετά τις τρεις γραμμές επικεφαλίδας",
        "Το αρχείο %[file] δεν είναι λίστα συσκευών: δεν δηλώνει το πλήθος τους (count της "
        "ενότητας [devlist])",
        "Το αρχείο %[file] δηλώνει %s συσκευές (επιτρέπονται ακέραιοι από 0 έως %d)",
        "Το αρχείο %[file] δεν είναι αρχείο περιόδων λειτουργίας: δεν δηλώνει το πλήθος τους "
        "(count της ενότητας [Seasons])",
        "Το αρχείο %[file] δηλώνει %s περιόδους λειτουργίας (επιτρέπονται ακέραιοι από 0 έως %d)",
        "Το αρχείο %[file]: η περίοδος %d \"%s\" έχει ημέρες %d έως %d (επιτρέπονται 1 έως 365)",
        "Το αρχείο %[file] δεν περιέχει συντελεστές ηλιοφάνειας",
        "Το αρχείο %[file] τελειώνει πριν από τον 288ο συντελεστή ηλιοφάνειας (24 γραμμές των "
        "12 αριθμών): διαβάστηκαν %d",
        "Μη πεπερασμένη τιμή στο αρχείο %[file]",
        "Το αρχείο %[file] τελειώνει πριν από τις συχνότητες των τομέων",
        "Ακατάλληλος αριθμός τομέων %s στο αρχείο %[file] (επιτρέπονται ακέραιοι από 1 έως %d)",
        "Ο πίνακας του αρχείου %[file] δεν έχει καμία θετική συχνότητα τομέα",
    });
    // An hour factor outside 0 .. 1 typed into the device editor's grid (from the devices
    // view's "Ιδιότητες"); a negative period typed into the chart editor's "Function Period"
    // dialog (its Series page, a function as the data source).
    walk.AddRefusal<Exception>({"Value must be between 0.00 - 1.00", SFunctionPeriod});
    // The chart editor's Axis page: a minimum above the maximum or a maximum below the
    // minimum ("Change" on the Scales tab), a negative increment ("Increment").
    walk.AddRefusal<AxisException>({SAxisMinMax, SAxisMaxMin, SAxisIncrementNegative});
    // The chart editor's Axis page: a title or labels angle of 360 (their boxes go to 360).
    walk.AddRefusal<ChartException>({SAngleRange});
    // Not here: the chart's other range checks (a bar width, a legend position, a 3D
    // percent, a labels separation ...), whose boxes in the editor keep to the range, and
    // whose values no other way reaches; nor a logarithmic axis refused, which the editor
    // shows itself.
}
