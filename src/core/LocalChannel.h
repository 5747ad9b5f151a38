#pragma once
// Local stream sockets named by a path in the file system, whatever the
// length of that path: a name longer than a socket address holds is made
// through a descriptor of its folder, and a socket is called through a
// descriptor of its own. Both ends learn who the other one is from the
// system (peer credentials), never from what it says.

#include <QString>
#include <sys/types.h>

namespace localChannel {

// A listening socket at path, readable and writable by its owner alone, or -1
// (a file stands there, the folder is gone or cannot be written). The caller
// removes what stood there first. The descriptor is non-blocking.
int listenAt(const QString &path);

enum class Reach {
    connected, // the descriptor is connected
    nobody,    // nothing listens there
    busy,      // a listener is there but takes no more calls for now
};

// A non-blocking connection to the socket that stands at path itself (a link
// there counts as nobody: what it leads to is never called); descriptor is -1
// unless connected.
Reach connectTo(const QString &path, int &descriptor);

// The process at the other end of a connection, as the system knows it.
struct Peer {
    bool known = false;
    uid_t uid = 0;
    pid_t pid = 0;
};
Peer peerOf(int descriptor);

// Whether the other end of a connection is a process of this user.
bool peerIsSameUser(int descriptor);

} // namespace localChannel
