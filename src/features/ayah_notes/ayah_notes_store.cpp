#include "features/ayah_notes/ayah_notes_store.h"

#include "base/log.h"
#include "utils/clock.h"
#include "utils/crypto.h"
#include "utils/json.h"

#include "mushafcore/reader_hosts.h"

#include <QCoroSignal>
#include <QPointer>

#include <cstring>
#include <stdexcept>

namespace zorva {

namespace {

std::shared_ptr<SerialQueue> ayahNotesChain()
{
    static const auto chain = std::make_shared<SerialQueue>();
    return chain;
}

quint32 ayahNotesSecureRandom()
{
    const QByteArray bytes = crypto::randomBytes(sizeof(quint32));
    quint32 value = 0;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return value;
}

const std::vector<AyahNote>& ayahNotesNone()
{
    static const std::vector<AyahNote> none;
    return none;
}

std::optional<QString> ayahNoteCleanSource(const QString& source)
{
    const QString trimmed = source.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

AyahNotesStore::AyahNotesStore(Clock& clock, RandomSource random, QObject* parent)
    : Observable(parent), m_clock(clock), m_random(random ? std::move(random) : RandomSource(&ayahNotesSecureRandom))
{
}

AyahNotesStore::~AyahNotesStore()
{
    if (m_section)
        m_section->dispose();
}

AyahNotesStore& AyahNotesStore::instance()
{
    // Never released: the reader's slots point at it for the life of the process.
    static AyahNotesStore* store = new AyahNotesStore(Clock::system());
    return *store;
}

const std::vector<AyahNote>& AyahNotesStore::notes() const
{
    return m_section ? m_section->record().notes : ayahNotesNone();
}

QString AyahNotesStore::newId(const QDateTime& time, quint32 random)
{
    const qint64 micros = time.toMSecsSinceEpoch() * 1000;
    return QString::number(micros, 36) + QString::number(random, 36);
}

QCoro::Task<> AyahNotesStore::attach(ProfileToolData& profiles)
{
    if (m_section) {
        m_section->dispose();
        m_retired.push_back(std::move(m_section));
    }
    m_profiles = &profiles;
    using Section = ProfileSectionStore<AyahNotesRecord>;
    Section::Options options{.section = kSection, .logTag = QStringLiteral("ayah notes:"), .chain = ayahNotesChain()};
    options.reload = [this] { return reload(); };
    m_section = std::make_unique<Section>(*this, profiles, [this] { indexAndAnnounce(); }, std::move(options));
    Section* section = m_section.get();
    QPointer<AyahNotesStore> self(this);
    section->start();
    while (self && m_section.get() == section && !section->loaded() && !section->loadFailed())
        co_await qCoro(this, &Observable::changed);
}

void AyahNotesStore::detach()
{
    if (!m_section)
        return;
    m_section->dispose();
    m_retired.push_back(std::move(m_section));
    m_profiles = nullptr;
    indexAndAnnounce();
}

QCoro::Task<> AyahNotesStore::reload()
{
    if (!m_section || !m_profiles)
        co_return;
    ProfileToolData* profiles = m_profiles;
    // The plain read, with the feature's own line when the section cannot be read.
    ProfileSectionStore<AyahNotesRecord>::Read read = [profiles](QString profileId) -> QCoro::Task<AyahNotesRecord> {
        try {
            const Json stored = co_await profiles->readToolData(profileId, kSection);
            co_return AyahNotesRecord::fromJson(stored);
        } catch (const std::exception& error) {
            logLine(QStringLiteral("ayah notes: unreadable: ") + QString::fromUtf8(error.what()));
            throw;
        }
    };
    co_await m_section->load(std::move(read), {});
}

void AyahNotesStore::indexAndAnnounce()
{
    m_counts.clear();
    m_total = 0;
    for (const AyahNote& note : notes()) {
        ++m_counts[note.uq];
        m_total += note.weight();
    }
    notifyChanged();
    mushafcore::AyahNotesHost::changed();
}

std::vector<AyahNote> AyahNotesStore::forAyah(int uq) const
{
    std::vector<AyahNote> out;
    if (count(uq) == 0)
        return out;
    for (const AyahNote& note : notes())
        if (note.uq == uq)
            out.push_back(note);
    return out;
}

QCoro::Task<> AyahNotesStore::apply(Change change)
{
    if (!accepting())
        co_return;
    co_await m_section->apply(std::move(change));
}

QCoro::Task<AyahNoteSave> AyahNotesStore::add(int uq, int surah, int ayah, QString text, QString source,
                                              std::optional<AyahNoteTag> tag)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return AyahNoteSave::empty;
    const std::optional<QString> cleaned = ayahNoteCleanSource(source);
    if (m_total + trimmed.size() + (cleaned ? cleaned->size() : 0) > kMaxTotal)
        co_return AyahNoteSave::full;
    if (!accepting())
        throw std::runtime_error("the ayah notes are not loaded");
    const QDateTime now = m_clock.now().toLocalTime();
    AyahNote note{newId(now, m_random()), uq, surah, ayah, trimmed, cleaned, tag, now, now};
    Change change = [note](const AyahNotesRecord& record) {
        AyahNotesRecord next = record;
        next.notes.push_back(note);
        return next;
    };
    co_await apply(std::move(change));
    co_return AyahNoteSave::saved;
}

QCoro::Task<AyahNoteSave> AyahNotesStore::edit(AyahNote note, QString source, std::optional<AyahNoteTag> tag,
                                               QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return AyahNoteSave::empty;
    const std::optional<QString> cleaned = ayahNoteCleanSource(source);
    if (m_total + trimmed.size() + (cleaned ? cleaned->size() : 0) - note.weight() > kMaxTotal)
        co_return AyahNoteSave::full;
    if (!accepting())
        throw std::runtime_error("the ayah notes are not loaded");
    const AyahNote changed = note.copyWith(cleaned, tag, trimmed, m_clock.now().toLocalTime());
    Change change = [changed](const AyahNotesRecord& record) {
        AyahNotesRecord next = record;
        for (AyahNote& held : next.notes)
            if (held.id == changed.id)
                held = changed;
        return next;
    };
    co_await apply(std::move(change));
    co_return AyahNoteSave::saved;
}

QCoro::Task<> AyahNotesStore::remove(AyahNote note)
{
    const QString id = note.id;
    Change change = [id](const AyahNotesRecord& record) {
        AyahNotesRecord next;
        for (const AyahNote& held : record.notes)
            if (held.id != id)
                next.notes.push_back(held);
        return next;
    };
    co_await apply(std::move(change));
}

} // namespace zorva
