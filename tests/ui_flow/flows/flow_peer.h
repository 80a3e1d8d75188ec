#pragma once
// For flows of two programs side by side in a network namespace of their own
// (scripts/ui-flow.sh): what a person reads off the other screen goes through
// files in the folder $ZORVA_FLOW_PEER_DIR; both start from the schools hub.

#include "flows/flow_support.h"

#include "app/home/home_corner_buttons.h"
#include "app/school/school_hub.h"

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

// The schools hub, opened from home as a person would.
inline zorva::SchoolHubScreen* openSchoolsHub()
{
    flow::backToHome();
    zorva::HomeCornerButton* schools = flow::home() ? flow::home()->cornerButton(QStringLiteral("schools")) : nullptr;
    flow::check(schools != nullptr, QStringLiteral("home shows the schools button"));
    if (!schools)
        return nullptr;
    flow::click(schools, QStringLiteral("the schools button"));
    auto* hub = flow::topPage<zorva::SchoolHubScreen>();
    flow::check(hub != nullptr, QStringLiteral("the schools hub opens"));
    return hub;
}

} // namespace flow_peer
