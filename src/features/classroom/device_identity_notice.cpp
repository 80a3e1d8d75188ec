/*
 * Turns a keeper's renewal into a single notice over the window. start() both subscribes to the
 * keeper and checks its present state; either way leads to tell(), which takes its text from
 * messageOf(). The window is a guarded pointer, so it may be destroyed first.
 */
#include "features/classroom/device_identity_notice.h"

#include "base/async.h"
#include "features/classroom/device_identity.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "widgets/zorva_notice.h"

namespace zorva {

namespace {

// Read left to right in an Arabic text too.
QString deviceIdentityIsolated(const QString& text)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it; without the closing mark the
    // isolation would run on into the text that follows.
    return QChar(0x2066) + text + QChar(0x2069);
}

} // namespace

DeviceIdentityNotice::DeviceIdentityNotice(DeviceIdentityKeeper& keeper, QWidget* window, QObject* parent)
    : QObject(parent), m_keeper(keeper), m_window(window)
{
}

void DeviceIdentityNotice::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_keeper, &DeviceIdentityKeeper::renewed, this, &DeviceIdentityNotice::tell);
    tell();
}

QString DeviceIdentityNotice::messageOf(const DeviceIdentityRenewal& renewal, const QString& fingerprint,
                                        const AppLocalizations& l10n)
{
    QString message = fillIn(l10n.classroomIdentityRenewed(), {{u"fingerprint", deviceIdentityIsolated(fingerprint)}});
    // With two files set aside the message has four lines: the renewal, this heading and one for
    // each path.
    if (!renewal.setAside.isEmpty())
        message += QChar(QChar::LineSeparator) + l10n.classroomIdentityRenewedFiles();
    for (const QString& file : renewal.setAside)
        message += QChar(QChar::LineSeparator) + deviceIdentityIsolated(file);
    return message;
}

void DeviceIdentityNotice::tell()
{
    const auto renewal = m_keeper.renewal();
    const auto held = m_keeper.held();
    // A keeper renews at most once: one notice.
    if (m_told || !renewal || !held || !m_window)
        return;
    // Set only past the checks above, so a call that came too early leaves a later one free to
    // tell.
    m_told = true;
    const AppLocalizations& l10n = AppLocalizations::of();
    fireAndForget(showZorvaNotice(m_window, l10n.classroomIdentityRenewedTitle(),
                                  messageOf(*renewal, held->fingerprint(), l10n)),
                  QStringLiteral("device identity notice"));
}

} // namespace zorva
