// A logger configuration file the program is started with (a double-click on it): the configuration window
// opens as "KVR Config" opens it, without a logger, with the file's configuration loaded.
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "GuiTestUtil.h"
#include "app/DeviceHandOver.h"
#include "app/MainWindow.h"
#include "logger_config/ConfigWindow.h"
#include "logger_config/KvrText.h"

using namespace velmo;
using namespace velmo::gui;

class TestOpenConfigFile : public QObject {
    Q_OBJECT
private slots:
    void fileOpensInTheConfigurationWindowWithoutALogger();
};

void TestOpenConfigFile::fileOpensInTheConfigurationWindowWithoutALogger()
{
    const std::string sDir = guitest::TempDir();
    const std::string sFile = sDir + "/KvrCfg.ini";
    std::filesystem::copy_file(std::string(VELMO_SOURCE_DIR) + "/tests/data/kvr-small-config.txt", sFile);
    TKvrLines FileText;
    QVERIFY(ReadKvrCfgTextFile(sFile, FileText));
    guitest::TAnswers Answers;
    Answers.Install();

    TMainForm m(guitest::Folders(sDir), QString::fromLatin1(VELMO_BINARY_DIR));
    m.show();
    bool bSeen = false, bAvailable = true, bReadEnabled = true;
    TKvrLines Shown;
    QTimer::singleShot(0, [&] {
        TConfig_Form* w = m.HandOver->Config_Form;
        if (!w) return;
        bSeen = QTest::qWaitFor([&] { return w->isVisible() && !w->Session().ConfigText().empty(); }, 5000);
        bAvailable = w->LoggerAvailable();
        bReadEnabled = w->Read_CFG_Button->isEnabled();
        Shown = w->Session().ConfigText();
        w->close();
    });
    m.OpenConfigurationFile(QString::fromStdString(sFile));
    QVERIFY(bSeen);
    QVERIFY(!bAvailable);
    QVERIFY(!bReadEnabled);
    // The window's configuration text is the file's (generated again from what was decoded).
    QCOMPARE(GetKvrCfgLength(Shown), GetKvrCfgLength(FileText));
    QVERIFY(Answers.Messages.isEmpty());
    std::filesystem::remove_all(sDir);
}

QTEST_MAIN(TestOpenConfigFile)
#include "TestOpenConfigFile.moc"
