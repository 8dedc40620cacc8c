// A loopback listener that stands in for the relay in unit tests: the game's connection joins it,
// and the test reads what the game sent and writes what the relay would.
#pragma once

#include "net/net.h"
#include "net/netconnection.h"
#include "common/loopbacklistener.h"

#include <string>
#include <vector>

class RelayStandIn : public LoopbackListener {
public:
    // Connects the game's one connection to it.
    bool connectGame()
    {
        NetConnection& connection = gameConnection();
        if (connection.open(port(), "127.0.0.1") != 1 || connection.connect("127.0.0.1") != 1)
            return false;
        return accept();
    }
    void send(const std::vector<std::string>& messages) { writeMessages(messages); }
    // The messages the game sent within a short wait.
    std::vector<std::string> received() { return readMessages(); }
};
