// The walk's list of the programs' refusals takes what the programs show and nothing they
// cannot: a range error without its range, an empty file name, a bound that is no number.

#include "walk/ProgramRefusals.h"
#include "app/FormParts.h"
#include "framework/core/FrameworkTexts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(ProgramRefusalsTest, TheListRefusesEveryTextNoProgramShows) {
    std::ostringstream log;
    TestKit::TRandomWalk walk(1, "/tmp", log);
    AddProgramRefusals(walk);
    for (const std::string& wrong : walk.UnsoundRefusals())
        ADD_FAILURE() << wrong;
    // The texts the programs do show, as they write them.
    const struct {
        const std::type_info& Class;
        std::string Text;
        bool Refusal;
    } cases[] = {
        {typeid(EValueRange), "Επιτρεπτές τιμές: από 0 έως 1000000000000.", true},
        {typeid(EValueRange), "Επιτρεπτές τιμές: 0 ή από 0,000000001 έως 1.", true},
        {typeid(EValueRange), "Επιτρεπτές τιμές: από -1000000000000 και πάνω.", true},
        {typeid(EValueRange), "Επιτρεπτές τιμές: από nan έως inf.", false},
        {typeid(EValueRange), "Period index 3 out of range", false},
        {typeid(EConvertError),
         Format(FrameworkTexts::InvalidFloat, {"abc"}) + ". Επιτρεπτές τιμές: από 0 έως 2,5.",
         true},
        {typeid(EConvertError), Format(FrameworkTexts::InvalidFloat, {""}), true},
        // A text that is no number with something else than the allowed values after it.
        {typeid(EConvertError),
         Format(FrameworkTexts::InvalidFloat, {"abc"}) + ". Period index 3 out of range", false},
        {typeid(EInOutError), "Το αρχείο /tmp/a.pph δεν περιέχει συντελεστές ηλιοφάνειας", true},
        {typeid(EInOutError), "Το αρχείο  δεν περιέχει συντελεστές ηλιοφάνειας", false},
        {typeid(EInOutError), "Το αρχείο \"\" δεν μπορεί να ανοιχτεί. Δεν υπάρχει", false},
        {typeid(EInOutError), "Unable to write to ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(walk.IsRefusal(c.Class, c.Text), c.Refusal) << c.Text;
}

} // namespace
