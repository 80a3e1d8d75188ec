/*
 * Loads the occasions-of-revelation reports and looks them up by unique ayah number. ensureLoaded
 * joins callers onto one load, which reads the book, waits for the reader's core data and builds
 * the map. A failure is logged and leaves the controller unloaded, so a later call tries again.
 */
#include "mushafcore/asbab_ctrl.h"

#include "mushafcore/quran_ctrl.h"
#include "quran/reader_log.h"

#include <QCoroFuture>

#include <QPointer>

#include <stdexcept>

namespace mushafcore {

namespace {
const QString kAsbabLog = QStringLiteral("AsbabCtrl");
}

AsbabCtrl::AsbabCtrl(Reports reports, std::function<QuranCtrl*()> reader, QObject* parent)
    : QObject(parent), m_reports(std::move(reports)), m_reader(std::move(reader))
{
    if (!m_reports)
        m_reports = []() -> QCoro::Task<std::vector<AsbabReport>> {
            // Looked up at load time, so the host hook may be installed after the controller is
            // built. The exception ends in load's catch.
            if (!AsbabHost::reports)
                throw std::runtime_error("no occasions of revelation are installed");
            std::vector<AsbabReport> all = co_await AsbabHost::reports();
            co_return all;
        };
    if (!m_reader)
        m_reader = [] { return &QuranCtrl::instance(); };
}

AsbabCtrl& AsbabCtrl::instance()
{
    // Lives until the process ends, like the reader's other controllers.
    static AsbabCtrl* ctrl = new AsbabCtrl;
    return *ctrl;
}

std::vector<AsbabEntry> AsbabCtrl::forAyah(int ayahUq) const
{
    const auto found = m_byAyah.find(ayahUq);
    return found == m_byAyah.end() ? std::vector<AsbabEntry>{} : found->second;
}

QCoro::Task<> AsbabCtrl::ensureLoaded()
{
    if (m_loaded)
        co_return;
    // A call during a load waits for that load, so the map is filled once.
    QPointer<AsbabCtrl> self(this);
    auto [pending, ticket] = m_load.join([this] { return load(); });
    co_await pending;
    // The controller may be destroyed during the wait, so its member is touched only through the
    // guard.
    if (self)
        self->m_load.finished(ticket);
}

QCoro::Task<bool> AsbabCtrl::load()
{
    QPointer<AsbabCtrl> self(this);
    try {
        std::vector<AsbabReport> reports = co_await m_reports();
        QuranCtrl* reader = self ? m_reader() : nullptr;
        if (!reader)
            throw std::runtime_error("the reader is gone");
        QPointer<QuranCtrl> guardedReader(reader);
        const bool loaded = co_await reader->ensureCoreDataLoaded();
        // Either object may have gone during the wait. This leaves quietly, before any member is
        // used.
        if (!self || !guardedReader)
            co_return false;
        if (!loaded)
            throw std::runtime_error("the Quran text is not loaded");
        // Built apart and kept only whole: a book that fails part-way adds nothing.
        std::map<int, std::vector<AsbabEntry>> byAyah;
        for (const AsbabReport& report : reports) {
            // Skipped before the lookup, so an empty report cannot fail the book through its ayah
            // number.
            if (report.text.isEmpty())
                continue;
            // The ayah goes first here, then the surah.
            const int uq = guardedReader->resolveAyahUq(report.ayah, report.surah);
            if (uq <= 0)
                throw std::runtime_error(QStringLiteral("no ayah %1 in surah %2").arg(report.ayah).arg(report.surah).toStdString());
            byAyah[uq].push_back(AsbabEntry{report.text});
        }
        // Nothing is awaited after the check of self, so the members still exist to be written.
        m_byAyah = std::move(byAyah);
        m_loaded = true;
        readerLog(kAsbabLog, QStringLiteral("AsbabCtrl: loaded %1 ayat with asbab").arg(m_byAyah.size()));
        co_return true;
    } catch (const std::exception& error) {
        readerLog(kAsbabLog, QStringLiteral("AsbabCtrl: failed to load asbab asset: ") + QString::fromUtf8(error.what()));
    }
    co_return false;
}

} // namespace mushafcore
