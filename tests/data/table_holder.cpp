// A second program on a project table, for the tests of two processes sharing one
// table. It opens the table named on its command line and then follows commands
// read line by line from its standard input:
//   add <title>   appends a project with that title and posts it
//   quit          closes the table and ends
// It answers on its standard output, one line each: "open <records>" or
// "refused <message>" (then it ends with exit code 2) after the open, and "added"
// or "error <message>" after an add.
#include "data/dataset.h"

#include <QCoreApplication>
#include <QString>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "refused no table named\n";
        return 2;
    }
    DataSet table;
    setupProjectTable(table);
    table.setTableName(QString::fromLocal8Bit(argv[1]));
    try {
        table.open();
    } catch (const DataSetError& e) {
        out << "refused " << e.message() << '\n';
        return 2;
    }
    out << "open " << table.recordCount() << '\n';
    out.flush();
    QString line;
    while (in.readLineInto(&line)) {
        if (line == QLatin1String("quit"))
            break;
        if (line.startsWith(QLatin1String("add "))) {
            try {
                table.append();
                table.fieldByName(QStringLiteral("TITLE")).setAsString(line.mid(4));
                table.post();
                out << "added\n";
            } catch (const DataSetError& e) {
                table.cancel();
                out << "error " << e.message() << '\n';
            }
            out.flush();
        }
    }
    table.close();
    return 0;
}
