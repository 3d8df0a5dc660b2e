#pragma once
// One running program per program folder. The first process started on a folder
// listens on a local socket named after the folder; a later start on the same
// folder finds it there, asks it to bring its window to the front and ends, so two
// windows never write one portfolio.
#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Claimed,      // this process now holds the folder
        FrontRaised,  // another process holds it and has brought its window to the front
        HeldBusy,     // another process holds it but did not answer in time
        Failed,       // the socket could not be set up; this process goes on alone
    };

    explicit SingleInstance(const QString& programFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the holder of the folder, or asks the holder to come to the front.
    // Waits at most `answerTimeoutMs` for the holder's answer.
    Claim claim(int answerTimeoutMs = 5000);

    // The socket name for a folder: the same for every spelling of one folder of one
    // user (a hash of its canonical path and the user id), short enough for a local
    // socket.
    static QString serverName(const QString& programFolder);

signals:
    // Another start on this folder asked this process to bring its window to the
    // front. The answer goes back once the connected slots have run.
    void frontRequested();

private:
    void answerRequests();

    QString m_name;
    QLocalServer* m_server = nullptr; // child, made by a successful claim
};
