/*
 * Keeps one game running per user, using a lock file and a Unix socket in a private folder.
 * AnotherIsRunning tries a non-blocking exclusive flock. The first process gets the lock, keeps it
 * for its lifetime and listens. A later process finds the lock taken and calls AskToRaise, which
 * sends one byte. The running game polls TakeRaiseRequest, which accepts waiting connections from
 * this user, keeps at most four, and reads one byte from each without blocking.
 */
#include "host/sdl/instance_channel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace desktop {

namespace {

constexpr char kRaise = 'R';
constexpr size_t kMaxWaitingConnections = 4;

// lstat refuses a symlink in place of the folder. Relative paths, folders of another user, and any
// group or other permission bits are refused too.
bool IsPrivateFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && path[0] == '/' && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// memset leaves sun_path zeroed, and a path shorter than sun_path keeps one zero after it. A
// longer path is refused.
bool SocketAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.c_str(), path.size());
    return true;
}

// Linux's SO_PEERCRED gives the credentials of the process at the other end of the socket.
bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace

std::string PrivateRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && IsPrivateFolder(runtime)) return runtime;
    const char* temp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored in favour of /tmp.
    const std::string base = temp != nullptr && temp[0] == '/' ? temp : "/tmp";
    // The uid in the name keeps users sharing /tmp apart. If another user made this folder first,
    // IsPrivateFolder fails and "" is returned.
    const std::string own = base + "/kestrel-" + std::to_string(geteuid());
    mkdir(own.c_str(), 0700);  // may exist already: checked below either way
    return IsPrivateFolder(own) ? own : "";
}

InstanceChannel::~InstanceChannel() {
    for (int fd : connections_) close(fd);
    if (listenFd_ >= 0) {
        unlink(SocketPath().c_str());  // ours while the lock is held
        close(listenFd_);
    }
    if (lockFd_ >= 0) close(lockFd_);  // the lock goes with it
}

std::string InstanceChannel::SocketPath() const { return folder_ + "/kestrel.sock"; }

bool InstanceChannel::AnotherIsRunning() {
    // With no folder, or with this object already holding the lock, no other game is reported.
    if (folder_.empty() || lockFd_ >= 0) return false;
    const std::string lockPath = folder_ + "/kestrel.lock";
    // O_NOFOLLOW refuses a symlink placed as the lock file.
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // When the lock file cannot be opened, the game runs as if alone and does not listen.
    if (fd < 0) return false;
    // The flock belongs to this open file, so it stays held while lockFd_ is open.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return true;
    }
    lockFd_ = fd;
    Listen();
    return false;
}

// Holding the lock makes any socket left in the folder a stale one of ours.
void InstanceChannel::Listen() {
    const std::string path = SocketPath();
    sockaddr_un address;
    if (!SocketAddress(path, &address)) return;
    unlink(path.c_str());
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return;
    // Any failure here leaves listenFd_ at -1, and TakeRaiseRequest then always answers false.
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(listenFd_, 4) != 0) {
        close(listenFd_);
        listenFd_ = -1;
    }
}

void InstanceChannel::AskToRaise() {
    sockaddr_un address;
    if (folder_.empty() || !SocketAddress(SocketPath(), &address)) return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // A connect that does not complete at once is given up. The peer check sends the byte only to
    // a socket owned by this user.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && PeerIsThisUser(fd)) {
        const ssize_t sent = send(fd, &kRaise, 1, MSG_NOSIGNAL);
        (void)sent;  // a game that cannot be asked simply stays where it is
    }
    close(fd);
}

bool InstanceChannel::TakeRaiseRequest() {
    if (listenFd_ < 0) return false;
    AcceptWaiting();
    return ReadRequests();
}

void InstanceChannel::AcceptWaiting() {
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // accept4 fails once no connection waits, which ends the loop; other errors end it too.
        if (fd < 0) return;
        if (!PeerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        // Example: with four held and a fifth arriving, the oldest is closed and the fifth is
        // appended.
        if (connections_.size() == kMaxWaitingConnections) {  // a silent caller loses its place
            close(connections_.front());
            connections_.erase(connections_.begin());
        }
        connections_.push_back(fd);
    }
}

bool InstanceChannel::ReadRequests() {
    bool raise = false;
    for (size_t i = 0; i < connections_.size();) {
        char request = 0;
        const ssize_t got = recv(connections_[i], &request, 1, 0);
        // No byte has arrived yet, so the connection stays for the next call.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            ++i;
            continue;
        }
        // A byte read, end of file or an error all close the connection; only the raise byte
        // counts.
        raise = raise || (got == 1 && request == kRaise);
        close(connections_[i]);
        connections_.erase(connections_.begin() + static_cast<long>(i));
    }
    return raise;
}

}  // namespace desktop
