// A second program on a project table, for the tests of two processes sharing one
// table. It opens the table named on its command line and then follows commands
// read line by line from its standard input:
//   add <title>   appends a project with that title and submits it
//   quit          closes the table and ends
// It answers on its standard output, one line each: "open <records>" or
// "refused <message>" (then it ends with exit code 2) after the open, and "added"
// or "error <message>" after an add.
#include "data/project_table.h"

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
    ProjectTable table;
    try {
        table.open(QString::fromLocal8Bit(argv[1]));
    } catch (const DataSetError& e) {
        out << "refused " << e.message() << '\n';
        return 2;
    }
    out << "open " << table.rowCount() << '\n';
    out.flush();
    QString line;
    while (in.readLineInto(&line)) {
        if (line == QLatin1String("quit"))
            break;
        if (line.startsWith(QLatin1String("add "))) {
            try {
                table.append();
                table.setText(ProjectColumn::Title, line.mid(4));
                table.submit();
                out << "added\n";
            } catch (const DataSetError& e) {
                table.revert();
                out << "error " << e.message() << '\n';
            }
            out.flush();
        }
    }
    table.close();
    return 0;
}
