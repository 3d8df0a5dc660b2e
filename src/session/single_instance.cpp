/*
 * Lets one process per user and program folder hold a local socket whose name serverName derives
 * from the folder. claim either connects to an existing holder and asks it, in a one-line
 * exchange, to come to the front, or becomes the holder by listening. The holder answers each
 * connection in answerRequests and emits frontRequested for a correct request.
 */
#include "session/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace {
const QByteArray frontRequest = "front\n";
const QByteArray frontAnswer = "raised\n";
} // namespace

SingleInstance::SingleInstance(const QString& programFolder, QObject* parent)
    : QObject(parent), m_name(serverName(programFolder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString& programFolder)
{
    const QFileInfo info(programFolder);
    QString folder = info.canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(info.absoluteFilePath());
    // The NUL byte separates the user id from the path, so no id and path can run into another
    // pair; the hex hash is cut to 32 characters.
    const QByteArray key = QByteArray::number(::getuid()) + '\0' + folder.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("quillon-") + QString::fromLatin1(hash);
}

SingleInstance::Claim SingleInstance::claim(int answerTimeoutMs)
{
    // Two starts at once must not both find the name free: the look and the listen
    // happen under a lock file, which a crashed holder does not keep.
    QLockFile lock(QDir::temp().filePath(m_name + QStringLiteral(".lock")));
    lock.setStaleLockTime(0);
    // Not getting the lock within the timeout is treated like a holder that does not answer.
    if (!lock.tryLock(answerTimeoutMs))
        return Claim::HeldBusy;

    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(answerTimeoutMs)) {
        // A listener exists, so the lock is no longer needed. On the other path it stays held
        // until claim returns, after listening.
        lock.unlock();
        socket.write(frontRequest);
        QByteArray answer;
        // Reads until a newline arrives or a wait times out; anything other than exactly
        // "raised\n" counts as busy.
        while (!answer.contains('\n') && socket.waitForReadyRead(answerTimeoutMs))
            answer += socket.readAll();
        return answer == frontAnswer ? Claim::FrontRaised : Claim::HeldBusy;
    }

    // Nobody listens: a socket file left by a process that died goes first.
    auto* server = new QLocalServer(this);
    // UserAccessOption limits connections to the same user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        // A first failure is taken as a leftover socket file, which is removed before listening is
        // tried once more.
        QLocalServer::removeServer(m_name);
        if (!server->listen(m_name)) {
            delete server;
            return Claim::Failed;
        }
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::answerRequests);
    return Claim::Claimed;
}

void SingleInstance::answerRequests()
{
    // Takes every pending connection, since one newConnection signal may stand for several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // A request is one short line; anything longer is no request.
                if (socket->bytesAvailable() > frontRequest.size())
                    socket->abort();
                return;
            }
            // With a limit of 7, readLine reads at most 6 bytes: enough for "front\n" and no more.
            const QByteArray request = socket->readLine(frontRequest.size() + 1);
            if (request == frontRequest)
                emit frontRequested();
            // Written after frontRequested returns, so directly connected slots have already run;
            // any other request gets "?\n".
            socket->write(request == frontRequest ? frontAnswer : QByteArray("?\n"));
            socket->disconnectFromServer();
        });
    }
}
