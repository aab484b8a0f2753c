#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "dialogs/AboutBox.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtShellOpen.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TemplateWindow.h"
#include "resources/AboutBoxTemplate.h"
#include "support/EngineTest.h"

namespace {

const std::string helpFile = QUENVOR_HELP_FILE;

TEST(QtHelpViewer, EveryContextHasItsTopic) {
    QFile file(QString::fromStdString(helpFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const std::pair<int, const char*> topics[] = {
        {2000, "The Quenvor main window"},
        {2002, "Battery information"},
        {2003, "Configuration"},
        {2004, "System power information"},
    };
    for (const auto& [context, title] : topics) {
        const QString topic = QtHelpViewer::topicOf(text, context);
        EXPECT_TRUE(topic.contains(QString("<h1>%1</h1>").arg(title))) << context;
        EXPECT_FALSE(topic.contains("<!-- topic")) << "one topic only: " << context;
    }
    EXPECT_TRUE(QtHelpViewer::topicOf(text, 2001).isEmpty());
}

TEST(QtHelpViewer, ShowsTheTopicAskedForAndFollowsItsLinks) {
    QtWindowSystem windows;
    QtHelpViewer viewer(windows);
    ASSERT_TRUE(viewer.showTopic(noWindow, helpFile, 2002));
    auto* browser = viewer.window()->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().startsWith("Battery information"));
    emit browser->anchorClicked(QUrl("#topic-2000"));
    EXPECT_TRUE(browser->toPlainText().startsWith("The Quenvor main window"));
    EXPECT_FALSE(viewer.showTopic(noWindow, "/nonexistent/Quenvor.hlp", 2000));
    EXPECT_FALSE(viewer.showTopic(noWindow, helpFile, 1234));
}

TEST(QtShellOpen, ReportsWhatTheOpenerDid) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true},
        {"false", false},
        {"/nonexistent/opener", false},
    };
    for (const auto& [program, succeeded] : cases) {
        QtShellOpen opener(program);
        std::optional<bool> result;
        opener.open("/tmp/quenvorlog.txt", [&](bool ok) { result = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000)) << program;
        EXPECT_EQ(*result, succeeded) << program;
    }
}

class QtAboutBoxTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ports.windowSystem = &qtWindows;
    }
    QtWindowSystem qtWindows;
};

TEST_F(QtAboutBoxTest, EscapeClosesTheModalBox) {
    std::string notice;
    QSize picture;
    QTimer::singleShot(200, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().startsWith("Copyright")) {
                notice = label->text().toStdString();
            }
            if (!label->pixmap().isNull()) {
                picture = label->pixmap().size();
            }
        }
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(qtWindows.runDialog(aboutBoxTemplate, aboutDialogProc, noWindow), 0);
    EXPECT_EQ(notice, noticeLine);
    EXPECT_EQ(picture, QSize(279, 225));
}

}  // namespace
