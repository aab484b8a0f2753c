// The open-file dialog of the Qt file chooser.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/qt/QtFileChooser.h"
#include "platform/qt/QtWindowSystem.h"
#include "support/FixtureTree.h"
#include "support/ScopedEnvironment.h"

namespace {

TEST(QtFileChooser, AsksForAnExistingWaveFile) {
    ScratchTree tree;
    tree.write("alarm.wav", "RIFF");
    QtWindowSystem windows;
    QtFileChooser chooser(windows);
    struct Case {
        const char* situation;
        const char* typed;  // nullptr: cancel
        bool chosen;
        std::string path;
    };
    const Case cases[] = {
        {"chosen", "alarm.wav", true, tree.path() + "/alarm.wav"},
        {"typed_without_extension", "alarm", true, tree.path() + "/alarm.wav"},
        {"cancelled", nullptr, false, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Select a sound file");
            EXPECT_EQ(dialog->nameFilters(), QStringList{"Wave Files (*.wav)"});
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog->defaultSuffix(), "wav");
            EXPECT_FALSE(dialog->testOption(QFileDialog::DontUseNativeDialog))
                << "the desktop's own dialog wherever the platform offers one";
            if (c.typed == nullptr) {
                dialog->reject();
                return;
            }
            // The user types the name and presses Enter.
            dialog->setDirectory(QString::fromStdString(tree.path()));
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            QTest::keyClicks(name, c.typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        std::string path = "untouched";
        EXPECT_EQ(chooser.chooseExistingFile(noWindow, "Select a sound file", "Wave Files (*.wav)",
                                             "*.wav", "wav", "", path),
                  c.chosen);
        EXPECT_EQ(path, c.path);
    }
}

// The dialog opens in the folder of the sound file that the choice replaces, else in the
// user's home; never in the working folder the program was started in.
TEST(QtFileChooser, OpensInTheFolderOfTheCurrentFileElseTheHome) {
    ScratchTree tree;
    tree.write("sounds/alarm.wav", "RIFF");
    tree.write("home/.keep", "");
    tree.write("work/alarm.wav", "RIFF");
    const std::string sounds = tree.path() + "/sounds";
    const std::string home = tree.path() + "/home";
    const ScopedEnvironment environment{{"HOME", home}};
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(tree.path() + "/work");
    QtWindowSystem windows;
    QtFileChooser chooser(windows);
    const std::pair<std::string, std::string> cases[] = {
        {sounds + "/alarm.wav", sounds},              // the current file
        {sounds + "/gone.wav", sounds},               // a file gone from its folder
        {sounds + "/", sounds},                       // a folder alone
        {"", home},                                   // no file yet
        {tree.path() + "/missing/alarm.wav", home},   // a folder that does not exist
        {"alarm.wav", home},                          // a name relative to no folder of its own
        {tree.path() + "/sounds/alarm.wav/x", home},  // a file in place of the folder
    };
    for (const auto& [current, folder] : cases) {
        SCOPED_TRACE(current);
        QString opened;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = dialog->directory().absolutePath();
            dialog->reject();
        });
        std::string path = "untouched";
        EXPECT_FALSE(chooser.chooseExistingFile(
            noWindow, "Select a sound file", "Wave Files (*.wav)", "*.wav", "wav", current, path));
        EXPECT_EQ(opened.toStdString(), folder);
        EXPECT_EQ(path, "untouched");
    }
    std::filesystem::current_path(workingFolder);
}

}  // namespace
