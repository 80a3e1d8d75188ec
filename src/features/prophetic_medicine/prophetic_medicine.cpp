/*
 * Turns the card file into validated entries and tracks which card ids the active profile has
 * saved. A non-empty parse result is kept for the whole process and shared by pointer, and the
 * pointers that of and savedOf return lead into that list, so their users must keep it alive. The
 * saved list is replaced by reload and edited by toggle, which shows the change before it is
 * stored. Both can suspend, so they test the shared alive flag before touching members again.
 */
#include "features/prophetic_medicine/prophetic_medicine.h"

#include "content/content_root.h"
#include "profiles/profile_tool_data.h"
#include "utils/arabic_text.h"

namespace zorva {

namespace {

PropheticMedicineEntries& medicineKept()
{
    static PropheticMedicineEntries kept;
    return kept;
}

QString medicineText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? fromStd(found->get<std::string>()) : QString();
}

// Only "saved" is replaced; other keys in the stored section are kept. Anything that is not an
// object gives way to a fresh one.
Json medicineWithSaved(Json section, const QStringList& ids)
{
    if (!section.is_object())
        section = Json::object();
    Json saved = Json::array();
    for (const QString& id : ids)
        saved.push_back(toStd(id));
    section["saved"] = std::move(saved);
    return section;
}

} // namespace

const QList<PropheticMedicineSection>& propheticMedicineSections()
{
    // propheticMedicineSectionFromId searches this list, so a section left out of it would have
    // its cards refused by fromJson.
    static const QList<PropheticMedicineSection> all{
        PropheticMedicineSection::intro,  PropheticMedicineSection::history,    PropheticMedicineSection::hearts,
        PropheticMedicineSection::hadith, PropheticMedicineSection::physicians, PropheticMedicineSection::etiquette};
    return all;
}

QString toName(PropheticMedicineSection section)
{
    switch (section) {
    case PropheticMedicineSection::intro:
        return QStringLiteral("intro");
    case PropheticMedicineSection::history:
        return QStringLiteral("history");
    case PropheticMedicineSection::hearts:
        return QStringLiteral("hearts");
    case PropheticMedicineSection::hadith:
        return QStringLiteral("hadith");
    case PropheticMedicineSection::physicians:
        return QStringLiteral("physicians");
    case PropheticMedicineSection::etiquette:
        break;
    }
    return QStringLiteral("etiquette");
}

std::optional<PropheticMedicineSection> propheticMedicineSectionFromId(const QString& value)
{
    for (PropheticMedicineSection section : propheticMedicineSections())
        if (toName(section) == value)
            return section;
    return std::nullopt;
}

PropheticMedicineEntry::PropheticMedicineEntry(QString id, PropheticMedicineSection section, QString name, QString sub,
                                               QString body)
    : m_id(std::move(id)), m_section(section), m_name(std::move(name)), m_sub(std::move(sub)), m_body(std::move(body))
{
}

std::optional<PropheticMedicineEntry> PropheticMedicineEntry::fromJson(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const QString id = medicineText(object, "id").trimmed();
    // The section is compared untrimmed, so " hearts" is refused, while spaces around an id are
    // removed.
    const std::optional<PropheticMedicineSection> section = propheticMedicineSectionFromId(medicineText(object, "section"));
    const QString name = medicineText(object, "name").trimmed();
    const QString body = medicineText(object, "body").trimmed();
    // Values were trimmed first, so a name of spaces counts as missing. The subtitle is not tested
    // and may be empty.
    if (id.isEmpty() || !section || name.isEmpty() || body.isEmpty())
        return std::nullopt;
    return PropheticMedicineEntry(id, *section, name, medicineText(object, "sub").trimmed(), body);
}

QString PropheticMedicineEntry::plainText() const
{
    return m_name + QStringLiteral("\n\n") + m_body;
}

const QString& PropheticMedicineEntry::searchKey() const
{
    // The spaces keep the end of one field from joining the start of the next into a false match.
    // Entries have no setters, so the stored key stays right.
    if (!m_searchKey)
        m_searchKey = ArabicText::normalizeForSearch(QString(m_name + u' ' + m_sub + u' ' + m_body));
    return *m_searchKey;
}

QList<PropheticMedicineEntry> PropheticMedicine::parse(const QByteArray& text)
{
    const Json json = parseJson(text);
    QList<PropheticMedicineEntry> entries;
    if (!json.is_object())
        return entries;
    const auto list = json.find("entries");
    if (list == json.end() || !list->is_array())
        return entries;
    QStringList taken;
    for (const Json& item : *list) {
        std::optional<PropheticMedicineEntry> entry = PropheticMedicineEntry::fromJson(item);
        // The first card with an id wins: ids a, b, a give two entries. A refused card does not
        // claim its id, so a later sound one can still use it.
        if (!entry || taken.contains(entry->id()))
            continue;
        taken << entry->id();
        entries << std::move(*entry);
    }
    return entries;
}

QCoro::Task<PropheticMedicineEntries> PropheticMedicine::load(const ContentRoot& root)
{
    // Loads that overlap before one has finished each read the file, and the last non-empty one to
    // finish is kept.
    if (medicineKept() && !medicineKept()->isEmpty())
        co_return medicineKept();
    // Temporaries stay out of co_await expressions: GCC 12 can destroy them twice.
    QCoro::Task<std::optional<QByteArray>> reading = root.read(QString::fromLatin1(kContentId));
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        co_return std::make_shared<const QList<PropheticMedicineEntry>>();
    QList<PropheticMedicineEntry> entries;
    try {
        entries = parse(*bytes);
    } catch (const JsonDecodeError&) {
        co_return std::make_shared<const QList<PropheticMedicineEntry>>();
    }
    auto loaded = std::make_shared<const QList<PropheticMedicineEntry>>(std::move(entries));
    // An empty result is not kept: a later load reads the file again.
    if (!loaded->isEmpty())
        medicineKept() = loaded;
    co_return loaded;
}

// Keeps the order of the entries. The pointers lead into the caller's list and hold only while it
// lives unchanged.
QList<const PropheticMedicineEntry*> PropheticMedicine::of(const QList<PropheticMedicineEntry>& entries,
                                                          PropheticMedicineSection section)
{
    QList<const PropheticMedicineEntry*> out;
    for (const PropheticMedicineEntry& entry : entries)
        if (entry.section() == section)
            out << &entry;
    return out;
}

void PropheticMedicine::forget()
{
    medicineKept().reset();
}

// --- saved cards ---

PropheticMedicineSaved::PropheticMedicineSaved(ProfileToolData& profiles, QObject* parent)
    : Observable(parent), m_profiles(profiles), m_profileId(profiles.activeId()), m_generation(profiles.dataRevision())
{
    connect(&m_profiles, &Observable::changed, this, [this] { onProfiles(); });
    QCoro::connect(reload(), this, [] {});
}

// Suspended coroutines hold their own share of the flag, so they can still read it once the
// members are gone.
PropheticMedicineSaved::~PropheticMedicineSaved()
{
    *m_alive = false;
}

QStringList PropheticMedicineSaved::decode(const Json& section)
{
    QStringList ids;
    if (!section.is_object())
        return ids;
    const auto saved = section.find("saved");
    if (saved == section.end() || !saved->is_array())
        return ids;
    for (const Json& item : *saved) {
        if (!item.is_string())
            continue;
        const QString id = fromStd(item.get<std::string>());
        // The first of equal ids stays, which keeps the order: "a", 3, "b", "a", "" gives a, b.
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}

QList<const PropheticMedicineEntry*> PropheticMedicineSaved::savedOf(const QList<PropheticMedicineEntry>& entries) const
{
    QList<const PropheticMedicineEntry*> out;
    // Walking the ids outside gives saved order, not file order: ids c, x, a against cards a, b, c
    // give c, a. An id without a card is passed over but stays in m_saved.
    for (const QString& id : m_saved)
        for (const PropheticMedicineEntry& entry : entries)
            if (entry.id() == id) {
                out << &entry;
                break;
            }
    return out;
}

void PropheticMedicineSaved::onProfiles()
{
    const std::optional<QString> active = m_profiles.activeId();
    const int generation = m_profiles.dataRevision();
    if (active == m_profileId && generation == m_generation)
        return;
    m_profileId = active;
    m_generation = generation;
    // Emptied and announced before the read, so one profile's cards are not shown under another
    // while it runs.
    m_saved.clear();
    m_loaded = false;
    notifyChanged();
    QCoro::connect(reload(), this, [] {});
}

QCoro::Task<> PropheticMedicineSaved::reload()
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<QString> profile = m_profileId;
    // Only the newest read counts: one for a profile left meanwhile is dropped.
    const int read = ++m_reads;
    QStringList ids;
    // Without a profile nothing is read, and the empty list counts as loaded. A failed read ends
    // the same way after the log line.
    if (profile) {
        try {
            QCoro::Task<Json> reading = m_profiles.readToolData(*profile, QString::fromLatin1(kSection));
            const Json section = co_await std::move(reading);
            ids = decode(section);
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("prophetic medicine: saved cards unreadable: ") +
                                      QString::fromUtf8(error.what());
        }
    }
    // alive comes first because the other two tests read members. If read 1 resumes after read 2
    // has begun, m_reads is 2 and read 1 changes nothing.
    if (!*alive || read != m_reads || profile != m_profileId)
        co_return;
    m_saved = ids;
    m_loaded = true;
    notifyChanged();
}

QCoro::Task<> PropheticMedicineSaved::toggle(QString id)
{
    if (!m_profileId)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const QString profile = *m_profileId;
    const QStringList previous = m_saved;
    // Fixed once from the shown list, so the stored update goes the same way even if the stored
    // list differs.
    const bool unsave = previous.contains(id);
    QStringList next = previous;
    if (unsave)
        next.removeAll(id);
    else
        next.prepend(id);
    m_saved = next;
    notifyChanged();
    // The change is applied to what is stored, inside the one serialised update, so
    // a card another screen saved meanwhile is not written over.
    std::exception_ptr failure;
    try {
        QCoro::Task<> updating =
            m_profiles.updateToolData(profile, QString::fromLatin1(kSection), [id, unsave](Json current) {
                QStringList ids = decode(current);
                // Removing first keeps the id single when it was already stored: saving a into b,
                // a gives a, b.
                ids.removeAll(id);
                if (!unsave)
                    ids.prepend(id);
                return medicineWithSaved(std::move(current), ids);
            });
        co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Rolled back only while the list is still the one this call showed. If saving a showed a,
        // and saving b then showed b, a, a failure of the first leaves b, a in place.
        if (*alive && m_profileId == profile && m_saved == next) {
            m_saved = previous;
            notifyChanged();
        }
        std::rethrow_exception(failure);
    }
}

} // namespace zorva
