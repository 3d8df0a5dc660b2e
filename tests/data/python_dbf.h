#pragma once
// Runs short python3 scripts that read or write a table with an independent dBase
// module (python3-dbf, python3-dbfread). Python and the modules are part of the
// build's dependencies (scripts/install_deps.sh), so their absence fails the test
// instead of skipping it: a skipped check would pass unnoticed.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace python_dbf {

// Runs `body` once `sys` and `module` are imported, with `arguments` as
// sys.argv[1:]; its standard output goes to `output` when one is given. Call it
// inside ASSERT_NO_FATAL_FAILURE.
inline void run(const char* module, const char* body, const QStringList& arguments, QByteArray* output = nullptr)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    constexpr int kModuleMissing = 77;
    if (!QFile::exists(python))
        FAIL() << "no /usr/bin/python3 (scripts/install_deps.sh installs it)";
    const QString script = QStringLiteral("import sys\ntry:\n    import %1\nexcept ImportError:\n    sys.exit(%2)\n")
                               .arg(QString::fromLatin1(module))
                               .arg(kModuleMissing)
                           + QString::fromUtf8(body);
    QProcess process;
    process.start(python, QStringList{QStringLiteral("-c"), script} + arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    if (process.exitCode() == kModuleMissing)
        FAIL() << "python3-" << module << " is not installed (scripts/install_deps.sh installs it)";
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    if (output)
        *output = process.readAllStandardOutput();
}

} // namespace python_dbf
