// One running program per user and data folder.
//
// Stands in for looking up the first instance's window by its title: that
// test ran only after the first window had its title, so two quick starts
// both ran and overwrote each other's settings at close. Here the first
// start takes a lock file in the data folder before any window exists; the
// lock names its process, so a lock left by a crashed or killed run is found
// stale and taken over. The lock holder listens on a local socket, and a
// later start hands its command-line files over and exits.
//
// The socket lives where only its user can reach it: the session's runtime
// folder when that is the user's own and closed to others, else the data
// folder. A later start hands files only to a socket whose listener runs as
// its own user (the peer's credentials); a shared /tmp let another local
// user take the name first and receive every file a double-click opened.
// When no socket of its own user takes the files, the later start opens
// them itself.
//
// Hand-over message: "MLK1", a 32-bit big-endian count of files, then per
// file a 32-bit big-endian byte length and the path in UTF-8. The receiver
// treats it as hostile: a wrong magic, a count above kMaxFiles, a length
// above kMaxPathBytes or bytes after the last file drop the message.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QLockFile>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 4096;
    static constexpr int kMaxPathBytes = 16384;

    // dataFolder: the per-user data folder (made if missing); the lock file
    // and the socket name are derived from it.
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the lock and is the first instance,
    // or when no lock file can be made in the folder at all. A lock whose
    // process no longer runs is removed and taken.
    bool acquire();

    // As the lock holder: listens for later starts, removing a socket that a
    // dead run left behind. False when the socket cannot be made; later
    // starts then open their files themselves.
    bool listen();

    enum class HandOver {
        Taken,    // the lock holder has the files
        NoSocket, // no socket answered within the time
        NotOurs,  // the socket's listener runs as another user: nothing sent
        Failed,   // connected, but the message did not go through
    };
    // As a later start: sends the files (absolute paths) to the lock holder.
    // Retries the connection for up to timeoutMs, since the holder may take
    // a moment between its lock and its socket.
    HandOver handOver(const QStringList& files, int timeoutMs = 5000) const;

    static QString lockFilePath(const QString& dataFolder);
    // The socket's full path; empty when no folder fits a socket's name.
    static QString socketPath(const QString& dataFolder);

    static QByteArray encodeFiles(const QStringList& files);
    enum class Decode { Incomplete, Complete, Bad };
    // Complete fills files; Incomplete means more bytes may come.
    static Decode decodeFiles(const QByteArray& bytes, QStringList* files);

Q_SIGNALS:
    // A later start's files, in its order.
    void filesReceived(const QStringList& files);

private:
    void onNewConnection();
    void readFrom(QLocalSocket* socket);

    QString m_dataFolder;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};
