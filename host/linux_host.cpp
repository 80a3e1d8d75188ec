#include "linux_host.h"

#include "utils/crypto.h"

#include <QApplication>
#include <QMainWindow>
#include <qt6keychain/keychain.h>

namespace zorva::host {

LinuxHost::LinuxHost(MethodChannelEnd& channel, QMainWindow& window, const QStringList& arguments, QObject* parent)
    : QObject(parent), m_channel(channel), m_window(window), m_launchedAtLogin(arguments.contains(QStringLiteral("--startup")))
{
    m_channel.setHandler([this](const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply) {
        handle(method, argument, std::move(reply));
    });
}

QVariantMap LinuxHost::launchState() const
{
    const bool front = m_window.isVisible() && !m_window.isMinimized() && m_window.isActiveWindow();
    // Desktop Linux asks for no microphone permission; the device is usable when present.
    return {{QStringLiteral("atLogin"), m_launchedAtLogin},
            {QStringLiteral("front"), front},
            {QStringLiteral("microphone"), QStringLiteral("authorized")}};
}

void LinuxHost::handle(const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply)
{
    Q_UNUSED(argument);
    if (method == QLatin1String("launchState")) {
        reply(QVariant(launchState()));
    } else if (method == QLatin1String("takeLink")) {
        // Links forwarded by a second instance arrive here once that is built;
        // the first instance's own link comes through its arguments.
        reply(QVariant());
    } else if (method == QLatin1String("protectionKey")) {
        answerProtectionKey(std::move(reply));
    } else {
        reply(ChannelNotImplemented{});
    }
}

void LinuxHost::answerProtectionKey(MethodChannelEnd::Responder reply)
{
    auto* read = new QKeychain::ReadPasswordJob(QString::fromLatin1(kKeychainService), this);
    read->setKey(QString::fromLatin1(kKeychainKey));
    read->setInsecureFallback(false);
    read->setAutoDelete(true);
    connect(read, &QKeychain::Job::finished, this, [this, reply](QKeychain::Job* job) {
        auto* readJob = static_cast<QKeychain::ReadPasswordJob*>(job);
        if (job->error() == QKeychain::NoError && readJob->binaryData().size() == 32) {
            reply(QVariant(readJob->binaryData()));
            return;
        }
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
            reply(ChannelError{QStringLiteral("keychain"), job->errorString(), {}});
            return;
        }
        // First start (or an unusable entry): make the key and keep it in the secret store.
        const QByteArray key = crypto::randomBytes(32);
        auto* write = new QKeychain::WritePasswordJob(QString::fromLatin1(kKeychainService), this);
        write->setKey(QString::fromLatin1(kKeychainKey));
        write->setInsecureFallback(false);
        write->setAutoDelete(true);
        write->setBinaryData(key);
        connect(write, &QKeychain::Job::finished, this, [reply, key](QKeychain::Job* job) {
            if (job->error() == QKeychain::NoError)
                reply(QVariant(key));
            else
                reply(ChannelError{QStringLiteral("keychain"), job->errorString(), {}});
        });
        write->start();
    });
    read->start();
}

} // namespace zorva::host
