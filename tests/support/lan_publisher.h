#pragma once
// A publishing server with nothing published, listening on `port` (by default a free one) of one
// loopback address: what a receiver's discovery must find answering there, as a
// real teacher's computer answers.

#include "features/lan/lan_publish_server.h"
#include "support/wait.h"

#include <QHostAddress>

#include <memory>

namespace zorva::test {

inline std::unique_ptr<LanPublishServer> publishingOn(const Clock& clock, const char* address, quint16 port = 0)
{
    auto server = std::make_unique<LanPublishServer>(
        clock, LanServerOptions{.address = QHostAddress(QString::fromLatin1(address)), .port = port});
    wait(server->start({}, QStringLiteral("135790")));
    return server;
}

} // namespace zorva::test
