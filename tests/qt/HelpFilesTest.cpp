// The help file tells where each of the program's files lives.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace {

// Every paragraph or table row of the help that names one of the three files also names
// the folder it lies in, and no topic places a file beside the program.
TEST(HelpFile, NamesTheFolderOfEveryFileItMentions) {
    QFile file(QUENVOR_HELP_FILE);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString help = QString::fromUtf8(file.readAll());
    const std::pair<const char*, const char*> files[] = {
        {"quenvorlog.txt", "$XDG_STATE_HOME/quenvor"},
        {"qvconfig.dat", "$XDG_CONFIG_HOME/quenvor"},
        {"QuenvorInterface", "$XDG_RUNTIME_DIR"},
    };
    const QStringList blocks = help.split(QRegularExpression("<(p|tr|li|h[1-6])\\b"));
    for (const auto& [name, folder] : files) {
        int mentions = 0;
        for (const QString& block : blocks) {
            if (block.contains(name)) {
                ++mentions;
                EXPECT_TRUE(block.contains(folder))
                    << name << " without " << folder << " in: " << block.toStdString();
            }
        }
        EXPECT_GT(mentions, 0) << name << " is not mentioned";
    }
    for (const char* wrong : {"beside the program", "beside the executable", "beside Quenvor"}) {
        EXPECT_FALSE(help.contains(wrong, Qt::CaseInsensitive)) << wrong;
    }
}

}  // namespace
