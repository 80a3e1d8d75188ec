#pragma once
// For flows of two programs side by side in a network namespace of their own
// (scripts/ui-flow.sh): what a person reads off the other screen goes through
// files in the folder $ZORVA_FLOW_PEER_DIR.

#include "flows/flow_support.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>

#include <optional>

namespace flow_peer {

inline QString peerFile(const QString& name)
{
    return QDir(qEnvironmentVariable("ZORVA_FLOW_PEER_DIR")).filePath(name);
}

// Written aside and renamed, so the other program never reads half a file.
inline bool writePeerFile(const QString& name, const QByteArray& bytes)
{
    const QString target = peerFile(name);
    QFile part(target + QStringLiteral(".part"));
    if (!part.open(QIODevice::WriteOnly) || part.write(bytes) != bytes.size())
        return false;
    part.close();
    return QFile::rename(target + QStringLiteral(".part"), target);
}

// The file once the other program has written it; none when it does not come in time.
inline std::optional<QByteArray> readPeerFile(const QString& name, int timeoutMs)
{
    const QString path = peerFile(name);
    if (!flow::waitFor([&] { return QFile::exists(path); }, timeoutMs))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Nothing is sent before it is certain that loopback is the only way out.
inline bool onlyLoopback()
{
    bool only = !qEnvironmentVariable("ZORVA_FLOW_PEER_DIR").isEmpty();
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
        if (!interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            only = false;
    flow::check(only, QStringLiteral("the program runs in a network namespace of loopback alone"));
    return only;
}

} // namespace flow_peer
