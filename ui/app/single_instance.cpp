#include "ui/app/single_instance.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QtEndian>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kMagic[4] = {'M', 'L', 'K', '1'};
// A later start's message is small; anything larger is not ours.
constexpr int kMaxMessageBytes = 4 + 4 + SingleInstance::kMaxFiles * 4 + 8 * 1024 * 1024;

void appendU32(QByteArray& out, quint32 v)
{
    uchar b[4];
    qToBigEndian(v, b);
    out.append(reinterpret_cast<const char*>(b), 4);
}

bool readU32(const QByteArray& in, int& pos, quint32& v)
{
    if (in.size() - pos < 4)
        return false;
    v = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(in.constData() + pos));
    pos += 4;
    return true;
}

// A folder this user owns and nobody else may enter or write: lstat, so a
// link in its place does not count.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat st = {};
    return !path.isEmpty() && path[0] == '/' && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool isOwnFolder(const QByteArray& path)
{
    struct stat st = {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// A socket's name must fit the address with its closing zero.
bool fitsSocketAddress(const QString& path)
{
    return QFile::encodeName(path).size() < static_cast<int>(sizeof(sockaddr_un::sun_path));
}

// The listener at the other end of a connected socket runs as this user.
bool listenerIsThisUser(const QLocalSocket& socket)
{
    struct ucred peer = {};
    socklen_t length = sizeof peer;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == ::geteuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder), m_lock(lockFilePath(dataFolder))
{
    // Only a dead owner makes the lock stale, never its age: a program may
    // run for weeks.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::lockFilePath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("instance.lock"));
}

QString SingleInstance::socketPath(const QString& dataFolder)
{
    const QString folder = QDir(dataFolder).absolutePath();
    // The runtime folder is shared by every program of the session and may
    // outlive a change of data folder: the name says whose it is.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) {
        const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        const QString path = QFile::decodeName(runtime) + QStringLiteral("/marrowlark-") + QString::fromLatin1(hash);
        if (fitsSocketAddress(path))
            return path;
    }
    if (isOwnFolder(QFile::encodeName(folder))) {
        const QString path = folder + QStringLiteral("/instance.socket");
        if (fitsSocketAddress(path))
            return path;
    }
    return QString();
}

bool SingleInstance::acquire()
{
    QDir().mkpath(m_dataFolder);
    if (m_lock.tryLock(0))
        return true;
    // tryLock already removes a lock whose process is gone; a second attempt
    // covers a lock file that a dead owner left half written.
    if (m_lock.error() == QLockFile::LockFailedError && m_lock.removeStaleLockFile())
        return m_lock.tryLock(0);
    // A folder where no lock can be made at all (read-only, full) must not
    // keep the program from starting; without a lock nobody can be told
    // apart, so this start runs.
    return m_lock.error() != QLockFile::LockFailedError;
}

bool SingleInstance::listen()
{
    const QString path = socketPath(m_dataFolder);
    if (path.isEmpty())
        return false;
    // We hold the lock, so a socket there belongs to a run that died; any
    // other kind of file stays.
    struct stat st = {};
    const QByteArray encoded = QFile::encodeName(path);
    if (::lstat(encoded.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(encoded.constData());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return m_server->listen(path);
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList& files, int timeoutMs) const
{
    const QString path = socketPath(m_dataFolder);
    if (path.isEmpty())
        return HandOver::NoSocket;
    const QByteArray message = encodeFiles(files);
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return HandOver::NoSocket;
        QThread::msleep(50);
    }
    if (!listenerIsThisUser(socket)) {
        socket.abort();
        return HandOver::NotOurs;
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() ||
            !socket.waitForBytesWritten(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            return HandOver::Failed;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    return HandOver::Taken;
}

QByteArray SingleInstance::encodeFiles(const QStringList& files)
{
    QByteArray out(kMagic, 4);
    appendU32(out, static_cast<quint32>(files.size()));
    for (const QString& f : files) {
        const QByteArray utf8 = f.toUtf8();
        appendU32(out, static_cast<quint32>(utf8.size()));
        out.append(utf8);
    }
    return out;
}

SingleInstance::Decode SingleInstance::decodeFiles(const QByteArray& bytes, QStringList* files)
{
    const int head = qMin(bytes.size(), 4);
    if (std::memcmp(bytes.constData(), kMagic, static_cast<size_t>(head)) != 0)
        return Decode::Bad;
    if (bytes.size() > kMaxMessageBytes)
        return Decode::Bad;
    int pos = 4;
    quint32 count = 0;
    if (head < 4 || !readU32(bytes, pos, count))
        return Decode::Incomplete;
    if (count > static_cast<quint32>(kMaxFiles))
        return Decode::Bad;
    QStringList out;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!readU32(bytes, pos, length))
            return Decode::Incomplete;
        if (length > static_cast<quint32>(kMaxPathBytes))
            return Decode::Bad;
        if (bytes.size() - pos < static_cast<int>(length))
            return Decode::Incomplete;
        out << QString::fromUtf8(bytes.constData() + pos, static_cast<int>(length));
        pos += static_cast<int>(length);
    }
    if (pos != bytes.size())
        return Decode::Bad;
    if (files)
        *files = out;
    return Decode::Complete;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    // The bytes so far live on the socket until the message is whole.
    QByteArray buffer = socket->property("marrowlarkBuffer").toByteArray() + socket->readAll();
    QStringList files;
    switch (decodeFiles(buffer, &files)) {
    case Decode::Incomplete:
        socket->setProperty("marrowlarkBuffer", buffer);
        return;
    case Decode::Bad:
        socket->setProperty("marrowlarkBuffer", QByteArray());
        socket->abort();
        return;
    case Decode::Complete:
        socket->setProperty("marrowlarkBuffer", QByteArray());
        socket->disconnectFromServer();
        Q_EMIT filesReceived(files);
        return;
    }
}
