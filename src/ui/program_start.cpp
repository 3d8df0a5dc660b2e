#include "ui/program_start.h"

#include "session/start_path.h"

#include <QMessageBox>
#include <QTextCodec>

#include <cstdio>

int refuseUnusableProgramFolder(const QByteArray& folder)
{
    const QTextCodec* codec = QTextCodec::codecForLocale();
    const QString text =
        QStringLiteral("Quillon cannot use the folder %1 because its name is not valid %2 text. Rename the "
                       "folder, or move the program into a folder with a valid name, and start it again.")
            .arg(fileNameForMessage(folder), codec ? QString::fromLatin1(codec->name()) : QStringLiteral("UTF-8"));
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    QMessageBox::critical(nullptr, QStringLiteral("Quillon"), text);
    return 1;
}
