// `cmake --install` lays out a program folder: the program, its defaults (never
// overwriting the user's), the icon and a desktop entry that starts the program by
// its full path; the installed program runs from that folder.
#include "install_fixture.h"
#include "common/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>


using install_testing::defaultFiles;
using install_testing::InstallTest;
using install_testing::installInto;
using install_testing::programOfExec;
using install_testing::readDesktopEntry;
using install_testing::runCommand;
using testing_support::readFileBytes;
using testing_support::sourcePath;
using testing_support::writeFileBytes;


// The prefix has a space in it, so the desktop entry has to quote the program path in Exec.
TEST_F(InstallTest, FreshPrefixHoldsTheProgramItsDefaultsIconAndDesktopEntry)
{
    const QString prefix = pathBelowRoot("Program Folder");
    const auto installed = installInto(prefix);
    ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();

    const QFileInfo program(prefix + "/quillon");
    EXPECT_TRUE(program.isFile());
    EXPECT_TRUE(program.isExecutable());
    for (const QString& name : defaultFiles) {
        const QByteArray shipped = readFileBytes(sourcePath("defaults/" + name));
        ASSERT_FALSE(shipped.isEmpty()) << name.toStdString();
        EXPECT_EQ(readFileBytes(prefix + "/" + name), shipped) << name.toStdString();
        // The user works on these files, so they are writable.
        EXPECT_TRUE(QFileInfo(prefix + "/" + name).isWritable()) << name.toStdString();
    }
    EXPECT_EQ(readFileBytes(prefix + "/quillon.png"), readFileBytes(sourcePath("layouts/quillon-128.png")));

    const auto entry = readDesktopEntry(prefix + "/quillon.desktop");
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "Quillon");
    EXPECT_EQ(entry.value("Terminal"), "false");
    // Exec is the quoted full path, while TryExec and Icon are the same full paths without quotes.
    EXPECT_EQ(entry.value("Exec"), "\"" + prefix + "/quillon\"");
    EXPECT_EQ(entry.value("TryExec"), prefix + "/quillon");
    EXPECT_EQ(entry.value("Icon"), prefix + "/quillon.png");
}

TEST_F(InstallTest, DesktopEntryNamesTheProgramByItsFullPathAndValidates)
{
    struct Case {
        const char* prefix;
        bool relative;
        const char* exec; // with "PREFIX" for the full prefix
    };
    // A plain prefix gives an unquoted Exec and one with blanks a quoted one. The "$" and "%" case
    // checks only that programOfExec gets the program back. The relative case gives the prefix
    // relative to the root folder, and the entry still has to hold the absolute path.
    const Case cases[] = {
        {"plain", false, "PREFIX/quillon"},
        {"with blanks/Program Folder", false, "\"PREFIX/quillon\""},
        {"costs $5 (100%)", false, nullptr}, // quoted, '$' escaped, '%' doubled
        {"relative/folder", true, "PREFIX/quillon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const QString full = pathBelowRoot(QString::fromUtf8(c.prefix));
        // For the relative case the working directory is the root folder, so the relative prefix
        // names the same folder as `full`.
        const auto installed = c.relative ? installInto(QString::fromUtf8(c.prefix), QProcessEnvironment::systemEnvironment(),
                                                        pathBelowRoot(QString()))
                                          : installInto(full);
        ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();

        const QString entryPath = full + "/quillon.desktop";
        const auto entry = readDesktopEntry(entryPath);
        if (c.exec) {
            EXPECT_EQ(entry.value("Exec"), QString::fromUtf8(c.exec).replace("PREFIX", full));
        }
        EXPECT_EQ(programOfExec(entry.value("Exec")), full + "/quillon");
        EXPECT_TRUE(QFileInfo(programOfExec(entry.value("Exec"))).isExecutable());

        // Run by name, so desktop-file-validate is found through PATH; exit code 0 means the entry
        // passed validation.
        const auto validated = runCommand("desktop-file-validate", {entryPath});
        EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
    }
}

TEST_F(InstallTest, InstallingAgainKeepsEveryChangedDefaultByteForByte)
{
    const QString prefix = pathBelowRoot("folder");
    ASSERT_EQ(installInto(prefix).exitCode, 0);

    // The user's work: a changed portfolio, table, template and About page, a
    // removed icon and desktop entry.
    QMap<QString, QByteArray> changed;
    for (const QString& name : defaultFiles) {
        QByteArray bytes = readFileBytes(prefix + "/" + name);
        ASSERT_FALSE(bytes.isEmpty());
        // XOR-ing the middle byte with 0x5a and appending text makes each file differ from the
        // shipped one, so a reinstall that overwrote it would be seen.
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
        bytes.append("changed by the user");
        ASSERT_TRUE(writeFileBytes(prefix + "/" + name, bytes));
        changed.insert(name, bytes);
    }
    ASSERT_TRUE(QFile::remove(prefix + "/quillon.desktop"));
    ASSERT_TRUE(QFile::remove(prefix + "/quillon.png"));

    // The second install keeps every changed default, prints a "Keeping:" line for each, and puts
    // back the removed icon and desktop entry.
    const auto again = installInto(prefix);
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    for (const QString& name : defaultFiles) {
        EXPECT_EQ(readFileBytes(prefix + "/" + name), changed.value(name)) << name.toStdString();
        EXPECT_TRUE(again.output.contains("Keeping: " + prefix + "/" + name)) << again.output.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(prefix + "/quillon.desktop"));
    EXPECT_TRUE(QFileInfo::exists(prefix + "/quillon.png"));

    // A default the user removed comes back; the others stay as they are.
    ASSERT_TRUE(QFile::remove(prefix + "/default.lrf"));
    ASSERT_EQ(installInto(prefix).exitCode, 0);
    EXPECT_EQ(readFileBytes(prefix + "/default.lrf"), readFileBytes(sourcePath("defaults/default.lrf")));
    EXPECT_EQ(readFileBytes(prefix + "/default.dbf"), changed.value("default.dbf"));
}

TEST_F(InstallTest, StagingUnderDestdirNamesTheFinalPrefixInTheEntry)
{
    const QString stage = pathBelowRoot("stage");
    const QString prefix = QStringLiteral("/opt/quillon-staging-check");
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DESTDIR", stage);
    // With DESTDIR set, files land under the stage folder while the entry names the final prefix.
    const auto installed = installInto(prefix, environment);
    ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();

    // The prefix is absolute, so simply appending it to the stage path gives the staged location.
    const QString staged = stage + prefix;
    EXPECT_TRUE(QFileInfo(staged + "/quillon").isExecutable());
    for (const QString& name : defaultFiles)
        EXPECT_TRUE(QFileInfo::exists(staged + "/" + name)) << name.toStdString();
    const auto entry = readDesktopEntry(staged + "/quillon.desktop");
    EXPECT_EQ(entry.value("Exec"), prefix + "/quillon");
    EXPECT_EQ(entry.value("Icon"), prefix + "/quillon.png");
    // Nothing is written at the real prefix.
    EXPECT_FALSE(QFileInfo::exists(prefix));
}

TEST_F(InstallTest, ProgramStartedByTheEntrysPathReadsAndSavesTheInstalledPortfolio)
{
    const QString prefix = pathBelowRoot("Program Folder");
    ASSERT_EQ(installInto(prefix).exitCode, 0);
    // A portfolio the program has not saved yet: no date. Saving it writes one.
    ASSERT_TRUE(writeFileBytes(prefix + "/default.prt", "[Portfolio]\nTitle=Started by full path\nPeriod=37\nView=0\n"));
    const QByteArray table = readFileBytes(prefix + "/default.dbf");
    // Started from elsewhere, so only its own folder can hold what it reads.
    const QString elsewhere = pathBelowRoot("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));

    const QString program = programOfExec(readDesktopEntry(prefix + "/quillon.desktop").value("Exec"));
    ASSERT_EQ(program, prefix + "/quillon");
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(elsewhere);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList());
    // Waits until the program has put a handler on SIGTERM, so the termination below is handled
    // and not fatal.
    ASSERT_TRUE(install_testing::waitUntilRunning(process)) << process.readAll().toStdString();

    // A termination request closes the main window, which saves the portfolio.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();

    const QString saved = QString::fromUtf8(readFileBytes(prefix + "/default.prt"));
    EXPECT_TRUE(saved.contains("Title=Started by full path\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Period=37\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\nDate=")) << saved.toStdString();
    // Saving the portfolio leaves the table byte-for-byte unchanged.
    EXPECT_EQ(readFileBytes(prefix + "/default.dbf"), table);
    EXPECT_TRUE(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}
