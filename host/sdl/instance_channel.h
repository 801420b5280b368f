// One running game per user. The running game holds a lock and listens on
// a local socket, both in a folder only this user can enter; a second start
// finds the lock taken and asks the running game, through the socket, to
// raise its window.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// $XDG_RUNTIME_DIR when it is a private folder of this user, else a 0700
// folder of our own in the temporary folder; "" when neither can be had safely.
std::string PrivateRuntimeFolder();

class InstanceChannel {
public:
    explicit InstanceChannel(std::string folder) : folder_(std::move(folder)) {}
    ~InstanceChannel();  // the running game's socket is removed
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // True when another game of this user runs. Otherwise this process is
    // now the running game: it keeps the lock and listens for requests.
    bool AnotherIsRunning();
    // From a second start: asks the running game to raise its window.
    void AskToRaise();
    // In the running game: true when a raise request arrived. Each
    // connection carries one request; nothing here ever blocks.
    bool TakeRaiseRequest();

private:
    std::string SocketPath() const;
    void Listen();
    void AcceptWaiting();
    bool ReadRequests();

    std::string folder_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::vector<int> connections_;  // accepted, request not read yet
};

}  // namespace desktop
