// Every dialog in which a person names a file to write, in both programs, asks before
// replacing one that exists: "Όχι" (Esc and the question's close box too) shows the dialog
// again for another name and leaves the file byte for byte as it was; "Ναι" replaces it.

#include "ViewsTestSupport.h"

#include "app/LoadConst.h"
#include "chart/Chart.h"
#include "chartdlg/ChartExport.h"
#include "framework/core/Registry.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Printers.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A save dialog of the programs: the source that makes it, the file it writes and how a
// person reaches it. Chart export and print to file serve both programs' charts.
struct TSaveCase {
    const char* Name;
    const char* Source;
    const char* File;
    bool Writes; // "Ναι" writes the file at once (printing writes it later)
    std::function<void(TProgramTest&, const std::string& folder)> Save;
};

// What the test puts in the file to be kept: bytes no save of the programs writes.
constexpr char kKeptBytes[] = "[Περίοδος 1]\r\nκρατείται\r\n\x00\xff\x01 end";
const std::string kKept(kKeptBytes, sizeof kKeptBytes - 1);

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveQuestionTest : public TProgramTest {
public:
    static std::vector<TSaveCase> Cases();

protected:
    void ClickSave(int view) {
        ShowView(view);
        ClickStrip("Αποθήκευση");
    }
    static void ExportChart() {
        TForm owner(nullptr);
        auto* chart = new TChart(&owner);
        std::unique_ptr<TChartExportForm> form(new TChartExportForm(&owner));
        form->ExportPanel = chart;
        TestKit::Click(form->Button2);
    }
    static void PrintToFile(const std::string& folder) {
        TPrinter* printer = Printer();
        printer->SetPrinterIndex(printer->Printers()->IndexOf(kPdfPrinterName));
        {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey("\\Software\\Orvanti\\Printer", true));
            reg.WriteString("PdfFolder", folder);
        }
        printer->ChoosePdfFile("cabin");
    }
    // Answers the next save dialog with the file; a dialog of another kind is cancelled.
    static void NameFile(const std::string& file) {
        TestKit::Dialogs().AnswerNextWith([file](const TestKit::TShownDialog& shown) {
            auto* dialog = dynamic_cast<TSaveDialog*>(shown.Dialog);
            if (!dialog)
                return 0;
            dialog->SetFileName(file);
            return 1;
        });
    }
    static std::vector<std::string> KindsShown() {
        std::vector<std::string> kinds;
        for (const TestKit::TShownDialog& shown : TestKit::Dialogs().Shown())
            kinds.push_back(shown.Kind);
        return kinds;
    }
    // The devices view, its save dialog starting in the test's folder.
    TfmLoadConstr* DevicesView() {
        ShowView(2);
        auto* view = dynamic_cast<TfmLoadConstr*>(fmHolder->CurrentView());
        if (view)
            view->SaveDialog->SetInitialDir(FDir);
        return view;
    }
};

std::vector<TSaveCase> SaveQuestionTest::Cases() {
    return {
        {"periods", "app/ViewHelpers.cpp", "cabin.ssn", true,
         [](TProgramTest& t, const std::string&) {
             static_cast<SaveQuestionTest&>(t).ClickSave(1);
         }},
        {"devices", "app/LoadConst.cpp", "cabin.dvl", true,
         [](TProgramTest& t, const std::string&) {
             static_cast<SaveQuestionTest&>(t).ClickSave(2);
         }},
        {"sunshine", "app/phDataEd.cpp", "cabin.pph", true,
         [](TProgramTest& t, const std::string&) {
             static_cast<SaveQuestionTest&>(t).ClickSave(3);
         }},
        {"chart export", "chartdlg/ChartExport.cpp", "cabin.bmp", true,
         [](TProgramTest&, const std::string&) { ExportChart(); }},
        {"print to file", "framework/gui/Printers.cpp", "cabin.pdf", false,
         [](TProgramTest&, const std::string& folder) { PrintToFile(folder); }},
    };
}

TEST_F(SaveQuestionTest, NoKeepsTheExistingFileAndShowsTheDialogAgainYesReplacesIt) {
    const int printer = Printer()->PrinterIndex();
    for (const TSaveCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const std::string file = FDir + "/" + c.File;
        std::ofstream(file, std::ios::binary) << kKept;
        // "Όχι": the dialog comes back; the person then cancels it.
        TestKit::Dialogs().Clear();
        NameFile(file);
        TestKit::Dialogs().AnswerNext(IDNO);
        c.Save(*this, FDir);
        EXPECT_EQ(KindsShown(),
                  (std::vector<std::string>{"TSaveDialog", "MessageBox", "TSaveDialog"}));
        if (TestKit::Dialogs().Shown().size() >= 2) {
            EXPECT_EQ(TestKit::Dialogs().Shown()[1].Text,
                      "Το " + file + " υπάρχει ήδη.\nΝα αντικατασταθεί;");
            EXPECT_EQ(TestKit::Dialogs().Shown()[1].Flags & 0xF, MB_YESNO);
        }
        EXPECT_EQ(Bytes(file), kKept);
        // "Ναι": replaced.
        TestKit::Dialogs().Clear();
        NameFile(file);
        TestKit::Dialogs().AnswerNext(IDYES);
        c.Save(*this, FDir);
        EXPECT_EQ(KindsShown(), (std::vector<std::string>{"TSaveDialog", "MessageBox"}));
        EXPECT_EQ(Bytes(file) != kKept, c.Writes);
        EXPECT_EQ(TestKit::Dialogs().PendingAnswers(), 0);
    }
    Printer()->SetPrinterIndex(printer);
}

// Through the toolkit's real file dialog and question box, each in its own nested loop: Esc
// and then the question's close box answer "Όχι", the file dialog comes back and takes another
// name.
TEST_F(SaveQuestionTest, EscAndTheCloseBoxOfTheRealQuestionKeepTheFile) {
    const std::string file = FDir + "/cabin.dvl";
    std::ofstream(file, std::ios::binary) << kKept;
    TfmLoadConstr* view = DevicesView();
    ASSERT_NE(view, nullptr);
    struct TWay {
        const char* Name;
        std::function<void()> InsideBox;
    };
    const TWay ways[] = {
        {"Esc", [] { TestKit::PressKey(VK_ESCAPE); }},
        {"close box", [] {}}, // the box is then closed as the window system closes it
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        const std::string other = FDir + "/other-" + std::to_string(&way - ways) + ".dvl";
        TestKit::Dialogs().Clear();
        TestKit::Dialogs().TypeIntoNextFileDialog("cabin.dvl");
        TestKit::Dialogs().RunInNextMessageBox(way.InsideBox);
        TestKit::Dialogs().TypeIntoNextFileDialog(fs::path(other).filename().string());
        TestKit::Click(view->ToolButton1);
        TestKit::ProcessMessages();
        EXPECT_EQ(KindsShown(),
                  (std::vector<std::string>{"TSaveDialog", "MessageBox", "TSaveDialog"}));
        ASSERT_GE(TestKit::Dialogs().Shown().size(), 2u);
        EXPECT_EQ(TestKit::Dialogs().Shown()[1].Text,
                  "Το " + file + " υπάρχει ήδη.\nΝα αντικατασταθεί;");
        EXPECT_EQ(Bytes(file), kKept);
        EXPECT_TRUE(fs::exists(other));
    }
}

// Every place in the programs' sources that makes a save dialog is a row of the table above,
// so that a new save dialog is driven there and asks too. Tests, the test kit and the dialog
// unit itself are not the programs' save dialogs.
TEST(SaveDialogListTest, EverySaveDialogOfBothProgramsIsInTheTable) {
    const fs::path root = fs::path(APP_DATA_DIR).parent_path();
    const std::regex made(R"((new\s+TSaveDialog\b|<TSaveDialog>|\bTSaveDialog\s+\w+\s*[({]))");
    std::multiset<std::string> found;
    for (const char* folder :
         {"app", "windrose", "chartdlg", "chart", "persist", "controls", "model", "framework"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& p = entry.path();
            const std::string relative = fs::relative(p, root).generic_string();
            if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h") ||
                relative.find("/tests/") != std::string::npos || p.stem() == "Dialogs" ||
                p.stem() == "TestKit" || p.stem() == "RandomWalk")
                continue;
            std::ifstream in(p);
            std::string line;
            while (std::getline(in, line))
                if (line.find("TSaveDialog") != std::string::npos && std::regex_search(line, made))
                    found.insert(relative);
        }
    }
    std::multiset<std::string> listed;
    for (const TSaveCase& c : SaveQuestionTest::Cases())
        listed.insert(c.Source);
    EXPECT_EQ(found, listed) << "a save dialog made where the table has no row, or a row whose "
                                "dialog is gone";
}

} // namespace
