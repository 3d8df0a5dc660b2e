// One table shared by two programs: a second Quillon (a real second process) is
// kept out by the lock of the open table.
#include "data_fixture.h"

#include "common/test_support.h"
#include "data/little_endian.h"

#include <QFile>
#include <QProcess>

using testing_support::readFileBytes;
using testing_support::writeFileBytes;

namespace {


// The message of the DataSetError that `action` throws, or "" when none.
template <typename F>
QString errorOf(F&& action)
{
    try {
        action();
    } catch (const DataSetError& e) {
        return e.message();
    }
    return {};
}

// The second program: tests/data/table_holder.cpp, started on the table.
class Holder {
public:
    explicit Holder(const QString& path)
    {
        m_process.start(QStringLiteral(QUILLON_TABLE_HOLDER), {path});
        firstLine = line();
    }
    ~Holder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    QString command(const QString& text)
    {
        m_process.write((text + QLatin1Char('\n')).toUtf8());
        return line();
    }
    // Ends the program; its exit code.
    int quit()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            m_process.closeWriteChannel();
        }
        EXPECT_TRUE(m_process.waitForFinished(10000));
        return m_process.exitCode();
    }

    QString firstLine;

private:
    QString line()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return QStringLiteral("(no answer: %1)").arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
};

class SharedTables : public ProjectTableTest {};

} // namespace

TEST_F(SharedTables, ATableOpenInAnotherProgramIsRefusedAndLeftAsItWas)
{
    table->open();
    addTitles({"Alpha"});
    table->close();
    const QByteArray before = readFileBytes(path);

    Holder other(path);
    ASSERT_EQ(other.firstLine, QStringLiteral("open 1"));
    const QString error = errorOf([&] { table->open(); });
    EXPECT_EQ(error, tableInUseMessage(path));
    EXPECT_TRUE(error.contains(QStringLiteral("open in another program"))) << error.toStdString();
    EXPECT_FALSE(table->active());
    EXPECT_EQ(readFileBytes(path), before);

    // The other program's project reaches the file; once it ends, the table opens.
    EXPECT_EQ(other.command(QStringLiteral("add From the other window")), QStringLiteral("added"));
    EXPECT_EQ(other.quit(), 0);
    table->open();
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "From the other window"}));
}

TEST_F(SharedTables, ASecondProgramOnAnOpenTableIsRefusedAndNoProjectIsLost)
{
    table->open();
    addTitles({"Alpha"});
    const QByteArray before = readFileBytes(path);
    {
        Holder second(path);
        EXPECT_TRUE(second.firstLine.startsWith(QStringLiteral("refused ") + tableInUseMessage(path))) << second.firstLine.toStdString();
        EXPECT_EQ(second.quit(), 2);
    }
    EXPECT_EQ(readFileBytes(path), before);
    addTitles({"Beta"});
    table->close();

    // Each program adds one in turn: both projects are in the table.
    Holder second(path);
    ASSERT_EQ(second.firstLine, QStringLiteral("open 2"));
    EXPECT_EQ(second.command(QStringLiteral("add Gamma")), QStringLiteral("added"));
    EXPECT_EQ(second.quit(), 0);
    table->open();
    EXPECT_EQ(walkTitles(), (QStringList{"Alpha", "Beta", "Gamma"}));
}

TEST_F(SharedTables, TablesOfOneProgramShareTheLockUntilTheLastCloses)
{
    table->open();
    EXPECT_NO_THROW(checkTableNotInUse(path)); // held here, not elsewhere
    auto reader = makeTable();
    reader->open(); // a reader beside the open table, in the same program
    table->close();
    {
        Holder other(path);
        EXPECT_TRUE(other.firstLine.startsWith(QStringLiteral("refused "))) << other.firstLine.toStdString();
    }
    reader->close();
    Holder other(path);
    EXPECT_EQ(other.firstLine, QStringLiteral("open 0"));
    EXPECT_THROW(checkTableNotInUse(path), DataSetError);
    EXPECT_EQ(errorOf([&] { table->open(); }), tableInUseMessage(path));
    EXPECT_NO_THROW(checkTableNotInUse(dir.filePath(QStringLiteral("none.dbf"))));
}
