// The log and the status panel after the program's own start under a locale that writes
// numbers with a decimal comma (de_DE): every number keeps its point. Run through
// decimal-comma.sh, which builds the locale and sets LC_ALL.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/MainWindow.h"
#include "app/StatusPanel.h"
#include "fakes/FakeDiagnostics.h"
#include "platform/qt/DisplayApplication.h"
#include "resources/MainWindowIds.h"
#include "storage/LogFile.h"
#include "support/EngineTest.h"

namespace {

std::string environmentLocale;  // LC_NUMERIC as the environment sets it, before Qt
bool environmentHasDecimalComma = false;

class DecimalComma : public EngineTest {
  protected:
    void SetUp() override {
        if (!environmentHasDecimalComma) {
            GTEST_SKIP() << "the environment's locale \"" << environmentLocale
                         << "\" writes no decimal comma: run decimal-comma.sh";
        }
        displayUnderTest = windowLayerDisplayHooks();
        EngineTest::SetUp();
    }
};

TEST_F(DecimalComma, OnlyTheNumbersOfTheLocaleAreReset) {
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // The rest of the user's locale stays as Qt set it.
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), environmentLocale);
}

TEST_F(DecimalComma, LogVoltageAndTotalLifeWithAPoint) {
    logFilePath = "/opt/quenvor/quenvorlog.txt";
    SlotDescription& slot = monitorState.slotDescriptions[0];
    std::strcpy(slot.uniqueIdText, "BAT0");
    std::strcpy(slot.manufacturerText, "SMP");
    std::strcpy(slot.chemistryText, "Lithium Ion");
    slot.voltage = 12.37f;
    SampleHistory& h = monitorState.history;
    h.historyPercent[0] = 58;
    h.historyTime[0] = SystemTime{2026, 3, 4, 18, 14, 5, 9, 0};
    h.historyRemainingSecs[0] = 11952;
    h.historyTotalLifeHours[0] = 3.32f;
    h.historyNext = 1;
    writeLog(window, 1, monitorState.history, monitorState.slotDescriptions);
    const std::string log = files.files[logFilePath];
    EXPECT_NE(log.find("BAT0, SMP, Lithium Ion, 12.37\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(", 58%, 3.32, 11952\r\n"), std::string::npos) << log;
}

TEST_F(DecimalComma, StatusPanelTotalLifeWithAPoint) {
    monitorState.totalLifeHours = 3.32f;
    refreshStatusPanel(window);
    EXPECT_EQ((windows.texts[{window, ID_DISCHARGE_RATE}]), "3.32h");
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (std::setlocale(LC_ALL, "") != nullptr) {
        environmentLocale = std::setlocale(LC_NUMERIC, nullptr);
        environmentHasDecimalComma = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    }
    std::setlocale(LC_ALL, "C");  // as a program starts; Qt sets the locale itself
    FakeDiagnostics qtMessages;
    const DisplayApplication application(argc, argv, qtMessages);
    return RUN_ALL_TESTS();
}
