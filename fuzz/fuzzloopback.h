// Loopback sockets for the targets that stand in for the other end of a connection: the relay
// the game and the lobby talk to, or the clients of the relay and the master.
#pragma once

class NetConnection;

// A listening socket on 127.0.0.1 at a port the system picks; port receives it.
int listenOnLoopback(int* port);
// A client socket connected to 127.0.0.1:port, waiting for a server that is still starting.
int connectToLoopback(int port);
// Connects connection (as the game or the lobby connects to its relay) to listener, which
// listens on port, and returns the listener's end.
int connectThroughLoopback(NetConnection& connection, int listener, int port);
// Closes with a reset, so that millions of runs leave no ports waiting out TIME_WAIT.
void closeWithReset(int socket);
