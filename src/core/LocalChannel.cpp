#include "core/LocalChannel.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace localChannel {

namespace {

// A socket address for path. A path longer than an address holds is spelled
// through a descriptor of its folder (/proc/self/fd/N/name), which the system
// follows to the same place; that descriptor stays open as long as the object.
class Address {
public:
    explicit Address(const QString &path)
    {
        m_address.sun_family = AF_UNIX;
        QByteArray spelled = QFile::encodeName(path);
        if (spelled.isEmpty())
            return;
        if (size_t(spelled.size()) >= sizeof m_address.sun_path) {
            const QFileInfo info(path);
            m_folder = ::open(QFile::encodeName(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_folder < 0)
                return;
            spelled = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_folder) + '/'
                + QFile::encodeName(info.fileName());
            if (size_t(spelled.size()) >= sizeof m_address.sun_path)
                return;
        }
        std::memcpy(m_address.sun_path, spelled.constData(), size_t(spelled.size()));
        m_valid = true;
    }
    ~Address()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    Address(const Address &) = delete;
    Address &operator=(const Address &) = delete;

    bool isValid() const { return m_valid; }
    const sockaddr *get() const { return reinterpret_cast<const sockaddr *>(&m_address); }
    socklen_t size() const { return socklen_t(sizeof m_address); }
    const char *spelled() const { return m_address.sun_path; }

private:
    sockaddr_un m_address{};
    int m_folder = -1;
    bool m_valid = false;
};

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

} // namespace

int listenAt(const QString &path)
{
    const Address address(path);
    if (!address.isValid())
        return -1;
    const int socket = newSocket();
    if (socket < 0)
        return -1;
    // The folder is the user's alone; the socket file is made so as well.
    if (::bind(socket, address.get(), address.size()) != 0 || ::chmod(address.spelled(), 0600) != 0
        || ::listen(socket, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(socket);
        errno = error;
        return -1;
    }
    return socket;
}

Reach connectTo(const QString &path, int &descriptor)
{
    descriptor = -1;
    // The socket that stands under the name itself, never one a link there
    // leads to: the name is opened as it stands (not followed) and the socket
    // called through that opening, so nothing put there after the look is
    // called instead.
    const int named = ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (named < 0)
        return Reach::nobody;
    struct stat info { };
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray spelled = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(named);
    std::memcpy(address.sun_path, spelled.constData(), size_t(spelled.size()));
    const int socket = ::fstat(named, &info) == 0 && S_ISSOCK(info.st_mode) ? newSocket() : -1;
    bool connected =
        socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (!connected && socket >= 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
        // (no /proc: the name, looked at a moment ago, is called)
        const Address byName(path);
        connected = byName.isValid() && ::connect(socket, byName.get(), byName.size()) == 0;
    }
    const int error = errno;
    ::close(named);
    if (connected) {
        descriptor = socket;
        return Reach::connected;
    }
    if (socket >= 0)
        ::close(socket);
    return socket >= 0 && error == EAGAIN ? Reach::busy : Reach::nobody;
}

Peer peerOf(int descriptor)
{
    Peer peer;
    struct ucred credentials { };
    socklen_t size = sizeof credentials;
    if (descriptor >= 0 && ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
        && size == sizeof credentials) {
        peer.known = true;
        peer.uid = credentials.uid;
        peer.pid = credentials.pid;
    }
    return peer;
}

bool peerIsSameUser(int descriptor)
{
    const Peer peer = peerOf(descriptor);
    return peer.known && peer.uid == ::geteuid();
}

} // namespace localChannel
