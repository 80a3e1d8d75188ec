/*
 * Holds the journal as plain values, converts them to and from JSON, and moves the stored file
 * between a plain and a sealed form. Changes return a new copy and leave the original as it was.
 * In the sealed form the duas and tasks sit in vaults, while the source keys, open due times and
 * queued saves stay readable beside them, so queued works without the key. Once a key is at hand,
 * the caller takes contentWith, applies the queue with absorbing, and stores the result with
 * withContent, which empties the queue. Skipping absorbing would lose the queued saves.
 */
#include "features/journal/personal_journal.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// A missing field and one that is not a text both read as empty. The writers leave empty optional
// fields out, so the two directions agree.
QString entryTextOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// An item id: a non-empty text. An item text: a text that is not blank.
bool readsJournalItem(const Json& value, QString& id, QString& text)
{
    if (!value.is_object())
        return false;
    const auto idValue = value.find("id");
    const auto textValue = value.find("text");
    if (idValue == value.end() || !idValue->is_string() || textValue == value.end() || !textValue->is_string())
        return false;
    id = QString::fromStdString(idValue->get<std::string>());
    text = QString::fromStdString(textValue->get<std::string>());
    // The blank test uses a trimmed copy, and the text keeps its own surrounding spaces. On false,
    // id and text may already have been written, so callers drop the item they were filling.
    return !id.isEmpty() && !text.trimmed().isEmpty();
}

// None covers both a missing field and an unreadable time. Callers choose the fallback: createdAt
// becomes the epoch, the other times stay unset.
std::optional<QDateTime> journalIsoOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? std::nullopt : journalTimeFromIso(*found);
}

// Stands in for an unreadable createdAt, so the item is kept and sorts as very old in the
// newest-first lists.
QDateTime journalEpoch()
{
    return QDateTime::fromMSecsSinceEpoch(0).toLocalTime();
}

Json journalStringList(const QStringList& list)
{
    Json array = Json::array();
    for (const QString& item : list)
        array.push_back(item.toStdString());
    return array;
}

} // namespace

// Four failures cost nothing. The fifth gives 30 seconds and each further one doubles it: 60, 120,
// 240, 480. The tenth would give 960 and is held at 900, as are all later ones.
std::chrono::seconds journalBackoffFor(int fails)
{
    if (fails < 5)
        return std::chrono::seconds(0);
    // Limits the shift, which would otherwise overflow for a large count. It changes no result,
    // since 30 shifted by 16 is already far above 900.
    const int doublings = std::min(fails - 5, 16);
    const qint64 wait = 30LL << doublings;
    return std::chrono::seconds(std::min<qint64>(wait, 900));
}

// These texts are what is stored in the journal. Changing one would make fromJson treat the
// entries that carry the old text as having no category.
QString personalDuaCategoryKey(PersonalDuaCategory category)
{
    switch (category) {
    case PersonalDuaCategory::deceased: return QStringLiteral("deceased");
    case PersonalDuaCategory::sick: return QStringLiteral("sick");
    case PersonalDuaCategory::offspring: return QStringLiteral("offspring");
    case PersonalDuaCategory::lovedOnes: return QStringLiteral("loved_ones");
    }
    return QString();
}

// Searches the list below instead of keeping a second table, so it stays the inverse of
// personalDuaCategoryKey. A new category must be added to that list as well, or its stored key is
// not recognised.
std::optional<PersonalDuaCategory> personalDuaCategoryFromKey(const QString& key)
{
    for (PersonalDuaCategory category : personalDuaCategories())
        if (personalDuaCategoryKey(category) == key)
            return category;
    return std::nullopt;
}

QList<PersonalDuaCategory> personalDuaCategories()
{
    return {PersonalDuaCategory::deceased, PersonalDuaCategory::sick, PersonalDuaCategory::offspring,
            PersonalDuaCategory::lovedOnes};
}

// Writes the local clock reading with milliseconds and no offset, which journalTimeFromIso reads
// back as local time. Values that must stay the same instant in another time zone go through
// journalMillis.
QString journalIsoText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// A text with an offset is converted to local time: one ending in 10:00:00Z becomes 13:00 in a
// zone three hours ahead. Without an offset it is taken as local already.
std::optional<QDateTime> journalTimeFromIso(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        // A text that does not read as a date with a time may still be a date alone, which counts
        // as midnight of that day.
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        time = QDateTime(date, QTime(0, 0));
    }
    return time.toLocalTime();
}

qint64 journalMillis(const QDateTime& time)
{
    return time.toMSecsSinceEpoch();
}

// Takes integers alone; a fraction or a number written as text gives none.
std::optional<QDateTime> journalTimeFromMillis(const Json& value)
{
    if (!value.is_number_integer())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(value.get<qint64>()).toLocalTime();
}

// --- duas ---

PersonalDuaEntry PersonalDuaEntry::copyWith(std::optional<QString> newText, std::optional<QString> newCategory,
                                            std::optional<bool> newFulfilled,
                                            std::optional<QDateTime> newFulfilledAt) const
{
    // None means "keep the held value". A category is removed by passing an empty text, not none.
    PersonalDuaEntry copy = *this;
    if (newText)
        copy.text = *newText;
    if (newCategory)
        copy.category = *newCategory;
    if (newFulfilled)
        copy.fulfilled = *newFulfilled;
    // Keeps the rule that an entry which is not fulfilled has no fulfilment time, even when the
    // caller passes one. Marking as fulfilled without a time keeps whatever time was there.
    if (!copy.fulfilled)
        copy.fulfilledAt.reset();
    else if (newFulfilledAt)
        copy.fulfilledAt = newFulfilledAt;
    return copy;
}

Json PersonalDuaEntry::toJson() const
{
    Json object = Json::object();
    object["id"] = id.toStdString();
    object["text"] = text.toStdString();
    object["createdAt"] = journalIsoText(createdAt).toStdString();
    // Optional fields are written only when they hold something, and fromJson turns their absence
    // back into the same empty value.
    if (!category.isEmpty())
        object["category"] = category.toStdString();
    if (fulfilled)
        object["fulfilled"] = true;
    if (fulfilledAt)
        object["fulfilledAt"] = journalIsoText(*fulfilledAt).toStdString();
    if (!sourceKey.isEmpty())
        object["sourceKey"] = sourceKey.toStdString();
    if (!title.isEmpty())
        object["title"] = title.toStdString();
    if (!source.isEmpty())
        object["source"] = source.toStdString();
    if (!translation.isEmpty())
        object["translation"] = translation.toStdString();
    return object;
}

// An unusable id or text rejects the entry. Damage in another field costs only that field.
std::optional<PersonalDuaEntry> PersonalDuaEntry::fromJson(const Json& value)
{
    PersonalDuaEntry entry;
    if (!readsJournalItem(value, entry.id, entry.text))
        return std::nullopt;
    entry.createdAt = journalIsoOf(value, "createdAt").value_or(journalEpoch());
    const auto fulfilled = value.find("fulfilled");
    entry.fulfilled = fulfilled != value.end() && fulfilled->is_boolean() && fulfilled->get<bool>();
    // The time is not read for an unfulfilled entry, which keeps the same rule as copyWith.
    if (entry.fulfilled)
        entry.fulfilledAt = journalIsoOf(value, "fulfilledAt");
    const QString category = entryTextOf(value, "category");
    // An unknown category leaves the entry without one, and the unknown text is not written back
    // on the next save.
    entry.category = personalDuaCategoryFromKey(category) ? category : QString();
    entry.sourceKey = entryTextOf(value, "sourceKey");
    entry.title = entryTextOf(value, "title");
    entry.source = entryTextOf(value, "source");
    entry.translation = entryTextOf(value, "translation");
    return entry;
}

// No category means all entries, while an empty text selects those that have no category.
QList<PersonalDuaEntry> PersonalDuaEntry::shown(const QList<PersonalDuaEntry>& entries,
                                                const std::optional<QString>& category)
{
    QList<std::pair<int, PersonalDuaEntry>> kept;
    for (int i = 0; i < entries.size(); ++i)
        if (!category || entries[i].category == *category)
            kept.append({i, entries[i]});
    // Newest first. std::sort does not keep the order of equal items, so the list position breaks
    // ties: of two entries created at the same moment at positions 0 and 1, the one at 1 comes
    // first.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        if (a.second.createdAt != b.second.createdAt)
            return a.second.createdAt > b.second.createdAt;
        return a.first > b.first;
    });
    QList<PersonalDuaEntry> result;
    for (const auto& item : kept)
        result.append(item.second);
    return result;
}

// --- tasks ---

JournalTask JournalTask::copyWith(std::optional<QString> newText, std::optional<QDateTime> newDueAt,
                                  std::optional<QDateTime> newDoneAt, bool clearDueAt, bool clearDoneAt) const
{
    JournalTask copy = *this;
    if (newText)
        copy.text = *newText;
    if (newDueAt)
        copy.dueAt = newDueAt;
    if (newDoneAt)
        copy.doneAt = newDoneAt;
    // A due or done time cannot be removed by passing none, because none means "keep", hence the
    // two flags. They are applied last and win over a new value given in the same call.
    if (clearDueAt)
        copy.dueAt.reset();
    if (clearDoneAt)
        copy.doneAt.reset();
    return copy;
}

Json JournalTask::toJson() const
{
    Json object = Json::object();
    object["id"] = id.toStdString();
    object["text"] = text.toStdString();
    object["createdAt"] = journalIsoText(createdAt).toStdString();
    if (dueAt)
        object["dueAt"] = journalIsoText(*dueAt).toStdString();
    if (doneAt)
        object["doneAt"] = journalIsoText(*doneAt).toStdString();
    return object;
}

std::optional<JournalTask> JournalTask::fromJson(const Json& value)
{
    JournalTask task;
    if (!readsJournalItem(value, task.id, task.text))
        return std::nullopt;
    task.createdAt = journalIsoOf(value, "createdAt").value_or(journalEpoch());
    task.dueAt = journalIsoOf(value, "dueAt");
    task.doneAt = journalIsoOf(value, "doneAt");
    return task;
}

// Sort order for the task list: open before done, among open tasks those with a due time first and
// the earliest due leading, then the newest created. Done tasks follow, latest done first. Equal
// tasks give false both ways, as std::sort requires.
bool JournalTask::compare(const JournalTask& a, const JournalTask& b)
{
    if (a.isOpen() != b.isOpen())
        return a.isOpen();
    if (a.isOpen()) {
        if (a.dueAt.has_value() != b.dueAt.has_value())
            return a.dueAt.has_value();
        // Two tasks due at the same moment, or both without a due time, fall through to the
        // creation time.
        if (a.dueAt && *a.dueAt != *b.dueAt)
            return *a.dueAt < *b.dueAt;
        return a.createdAt > b.createdAt;
    }
    // Both tasks are done here. The dereference relies on a task that is not open having a doneAt.
    return *a.doneAt > *b.doneAt;
}

// --- pending saves ---

JournalPendingSave JournalPendingSave::addition(PersonalDuaEntry entry)
{
    JournalPendingSave save;
    save.entry = std::move(entry);
    return save;
}

// A removal carries just the key. The missing entry is what distinguishes it from an addition when
// it is stored.
JournalPendingSave JournalPendingSave::removal(QString key)
{
    JournalPendingSave save;
    save.removedKey = std::move(key);
    return save;
}

// The key stands at the top level for both kinds, and an addition repeats it inside its entry.
// fromJson checks that the two agree.
Json JournalPendingSave::toJson() const
{
    Json object = Json::object();
    object["op"] = isAddition() ? "add" : "remove";
    object["sourceKey"] = key().toStdString();
    if (entry)
        object["entry"] = entry->toJson();
    return object;
}

std::optional<JournalPendingSave> JournalPendingSave::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const QString key = entryTextOf(value, "sourceKey");
    // An empty key must not get through: replaying a removal with it would make withoutSource
    // delete every dua that has no source.
    if (key.isEmpty())
        return std::nullopt;
    const QString op = entryTextOf(value, "op");
    if (op == u"remove")
        return removal(key);
    if (op != u"add")
        return std::nullopt;
    const auto found = value.find("entry");
    if (found == value.end())
        return std::nullopt;
    std::optional<PersonalDuaEntry> entry = PersonalDuaEntry::fromJson(*found);
    // The entry must be filed under the key the queue names; otherwise absorbing would test one
    // key for duplicates and add a dua with another.
    if (!entry || entry->sourceKey != key)
        return std::nullopt;
    return addition(std::move(*entry));
}

// --- content ---

Json JournalContent::toJson() const
{
    // Both arrays are written even when empty, so encodeDuas and encodeTasks find theirs in the
    // object.
    Json object = Json::object();
    Json duaArray = Json::array();
    for (const PersonalDuaEntry& entry : duas)
        duaArray.push_back(entry.toJson());
    Json taskArray = Json::array();
    for (const JournalTask& task : tasks)
        taskArray.push_back(task.toJson());
    object["duas"] = std::move(duaArray);
    object["tasks"] = std::move(taskArray);
    return object;
}

// Reads item by item: one that cannot be read is left out and the rest are kept. A value that is
// not an object gives an empty content, not an error.
JournalContent JournalContent::fromJson(const Json& value)
{
    JournalContent content;
    if (!value.is_object())
        return content;
    if (const auto duas = value.find("duas"); duas != value.end() && duas->is_array())
        for (const Json& item : *duas)
            if (auto entry = PersonalDuaEntry::fromJson(item))
                content.duas.append(std::move(*entry));
    if (const auto tasks = value.find("tasks"); tasks != value.end() && tasks->is_array())
        for (const Json& item : *tasks)
            if (auto task = JournalTask::fromJson(item))
                content.tasks.append(std::move(*task));
    return content;
}

QString JournalContent::encodeDuas() const
{
    return jsonText(toJson()["duas"]);
}

QString JournalContent::encodeTasks() const
{
    return jsonText(toJson()["tasks"]);
}

// Accepts two shapes: an array, which is the list of duas alone as encodeDuas writes it, and an
// object holding duas and tasks together. The array is wrapped in an object so that both go
// through fromJson.
JournalContent JournalContent::decodeSealed(const QString& text)
{
    const std::optional<Json> parsed = tryParseJson(text.toUtf8());
    if (!parsed)
        return JournalContent();
    if (parsed->is_array()) {
        Json object = Json::object();
        object["duas"] = *parsed;
        return fromJson(object);
    }
    return fromJson(*parsed);
}

// None means that the text is not a JSON array, which keeps an unreadable text apart from a valid
// empty list.
std::optional<QList<JournalTask>> JournalContent::decodeTasks(const QString& text)
{
    const std::optional<Json> parsed = tryParseJson(text.toUtf8());
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    Json object = Json::object();
    object["tasks"] = *parsed;
    return fromJson(object).tasks;
}

// Appends without looking for duplicates; withSaved and absorbing test the source key first.
JournalContent JournalContent::withDua(const PersonalDuaEntry& entry) const
{
    JournalContent copy = *this;
    copy.duas.append(entry);
    return copy;
}

JournalContent JournalContent::withoutDua(const QString& id) const
{
    JournalContent copy = *this;
    copy.duas.removeIf([&](const PersonalDuaEntry& entry) { return entry.id == id; });
    return copy;
}

// Replaces in place, so the dua keeps its position, which shown uses to break ties. An id that is
// not held changes nothing.
JournalContent JournalContent::replacingDua(const PersonalDuaEntry& entry) const
{
    JournalContent copy = *this;
    for (PersonalDuaEntry& held : copy.duas)
        if (held.id == entry.id)
            held = entry;
    return copy;
}

JournalContent JournalContent::withFulfilled(const QString& id, bool fulfilled,
                                             const std::optional<QDateTime>& at) const
{
    JournalContent copy = *this;
    // Goes through copyWith, so taking the mark away also drops the time.
    for (PersonalDuaEntry& held : copy.duas)
        if (held.id == id)
            held = held.copyWith(std::nullopt, std::nullopt, fulfilled, at);
    return copy;
}

// The first dua saved from a source stays as it is, along with its edits and fulfilled mark. The
// entry needs a source key, because an empty one would match a held dua that has none.
JournalContent JournalContent::withSaved(const PersonalDuaEntry& entry) const
{
    for (const PersonalDuaEntry& held : duas)
        if (held.sourceKey == entry.sourceKey)
            return *this;
    return withDua(entry);
}

JournalContent JournalContent::withoutSource(const QString& key) const
{
    JournalContent copy = *this;
    copy.duas.removeIf([&](const PersonalDuaEntry& entry) { return entry.sourceKey == key; });
    return copy;
}

// Replays the queue in order, testing each save against the result so far and not the starting
// content. With "a" held, "remove a, add a" ends with the queued entry in place of the old one,
// while a lone "add a" is skipped.
JournalContent JournalContent::absorbing(const QList<JournalPendingSave>& pending) const
{
    JournalContent content = *this;
    for (const JournalPendingSave& save : pending) {
        if (!save.isAddition())
            content = content.withoutSource(save.key());
        else if (!content.sourceKeys().contains(save.key()))
            content = content.withDua(*save.entry);
    }
    return content;
}

JournalContent JournalContent::withTask(const JournalTask& task) const
{
    JournalContent copy = *this;
    copy.tasks.append(task);
    return copy;
}

JournalContent JournalContent::withoutTask(const QString& id) const
{
    JournalContent copy = *this;
    copy.tasks.removeIf([&](const JournalTask& task) { return task.id == id; });
    return copy;
}

JournalContent JournalContent::replacingTask(const JournalTask& task) const
{
    JournalContent copy = *this;
    for (JournalTask& held : copy.tasks)
        if (held.id == task.id)
            held = task;
    return copy;
}

// When done is false the time is ignored and doneAt is cleared, which reopens the task.
JournalContent JournalContent::withTaskDone(const QString& id, bool done, const QDateTime& at) const
{
    JournalContent copy = *this;
    for (JournalTask& held : copy.tasks)
        if (held.id == id)
            held.doneAt = done ? std::optional<QDateTime>(at) : std::nullopt;
    return copy;
}

JournalContent JournalContent::withoutDoneTasks() const
{
    JournalContent copy = *this;
    copy.tasks.removeIf([](const JournalTask& task) { return !task.isOpen(); });
    return copy;
}

// Keys in order of first appearance, without repeats or blanks. withContent stores this list as
// the readable index of a sealed journal.
QStringList JournalContent::sourceKeys() const
{
    QStringList keys;
    for (const PersonalDuaEntry& entry : duas)
        if (!entry.sourceKey.isEmpty() && !keys.contains(entry.sourceKey))
            keys.append(entry.sourceKey);
    return keys;
}

// Due times of open tasks in ascending order. Two tasks due at the same moment give two equal
// times.
QList<QDateTime> JournalContent::openDues() const
{
    QList<QDateTime> dues;
    for (const JournalTask& task : tasks)
        if (task.isOpen() && task.dueAt)
            dues.append(*task.dueAt);
    std::sort(dues.begin(), dues.end());
    return dues;
}

// --- the stored journal ---

Json JournalFile::toJson() const
{
    Json object = Json::object();
    // The vault decides the form. Plain content is not written beside one, so a sealed journal
    // does not leave its texts readable in the file.
    if (!vault) {
        object = plain.toJson();
    } else {
        object["vault"] = *vault;
        if (tasksVault)
            object["tasksVault"] = *tasksVault;
        if (!index.isEmpty())
            object["index"] = journalStringList(index);
        if (!pending.isEmpty()) {
            Json array = Json::array();
            for (const JournalPendingSave& save : pending)
                array.push_back(save.toJson());
            object["pending"] = std::move(array);
        }
        if (!dues.isEmpty()) {
            Json array = Json::array();
            for (const QDateTime& due : dues)
                array.push_back(journalMillis(due));
            object["due"] = std::move(array);
        }
    }
    // The failure count, the waiting time and the reminder mark belong to both forms and are left
    // out when unset.
    if (fails > 0)
        object["lockFails"] = fails;
    if (waitUntil)
        object["lockUntil"] = journalMillis(*waitUntil);
    if (remindedUntil)
        object["remindedUntil"] = journalMillis(*remindedUntil);
    if (vault && lockSeal)
        object["lockSeal"] = toStd(*lockSeal);
    return object;
}

JournalFile JournalFile::fromJson(const Json& object)
{
    JournalFile file;
    if (!object.is_object())
        return file;
    // With a vault present, duas and tasks at the top level are not read, and a tasks vault counts
    // only beside the main one.
    if (const auto found = object.find("vault"); found != object.end() && found->is_object()) {
        file.vault = *found;
        if (const auto tasks = object.find("tasksVault"); tasks != object.end() && tasks->is_object())
            file.tasksVault = *tasks;
    } else {
        file.plain = JournalContent::fromJson(object);
    }
    if (const auto found = object.find("index"); found != object.end() && found->is_array())
        for (const Json& item : *found)
            if (item.is_string() && !item.get<std::string>().empty())
                file.index.append(QString::fromStdString(item.get<std::string>()));
    if (const auto found = object.find("pending"); found != object.end() && found->is_array())
        for (const Json& item : *found)
            if (auto save = JournalPendingSave::fromJson(item))
                file.pending.append(std::move(*save));
    if (const auto found = object.find("due"); found != object.end() && found->is_array())
        for (const Json& item : *found)
            if (auto due = journalTimeFromMillis(item))
                file.dues.append(*due);
    if (const auto found = object.find("lockFails"); found != object.end() && found->is_number_integer()) {
        const qint64 fails = found->get<qint64>();
        // A count below 1 becomes 0. The upper limit of 2 to the power of 30 fits an int and
        // leaves room for failedAt to add one; a plain conversion of a huge count could turn it
        // negative and end the wait.
        file.fails = fails >= 1 ? int(std::min<qint64>(fails, 1 << 30)) : 0;
    }
    if (const auto found = object.find("lockUntil"); found != object.end())
        file.waitUntil = journalTimeFromMillis(*found);
    if (const auto found = object.find("remindedUntil"); found != object.end())
        file.remindedUntil = journalTimeFromMillis(*found);
    if (const auto found = object.find("lockSeal"); file.vault && found != object.end() && found->is_string())
        file.lockSeal = fromStd(found->get<std::string>());
    return file;
}

// Stores the content sealed under the key, or plain when there is none, and carries over the
// remaining fields such as the failure count. The queue is emptied in both cases, so the content
// must already include it.
JournalFile JournalFile::withContent(const JournalContent& content, const std::optional<VaultKey>& key) const
{
    JournalFile file = *this;
    file.pending.clear();
    if (!key) {
        file.plain = content;
        file.vault.reset();
        file.tasksVault.reset();
        file.index.clear();
        file.dues.clear();
        return file;
    }
    // Emptied so that the texts do not stay readable in this value beside their sealed copy.
    file.plain = JournalContent();
    file.vault = PersonalDuaVault::seal(content.encodeDuas(), *key);
    // A tasks vault this key cannot read is kept as long as nothing puts a task in
    // its place, rather than replaced by an empty list.
    const bool keepsTasks =
        tasksVault && content.tasks.isEmpty() && !PersonalDuaVault::open(*tasksVault, *key).has_value();
    if (!keepsTasks)
        file.tasksVault = PersonalDuaVault::seal(content.encodeTasks(), *key);
    // The index and due times are rebuilt from the same content that was sealed. They are the
    // readable part, and queued relies on the index matching the duas inside the vault.
    file.index = content.sourceKeys();
    file.dues = content.openDues();
    return file;
}

// Throws when key and file do not match, instead of giving an empty content that a later
// withContent would store over the real one. A damaged vault ends in the last error too, since
// openWith does not tell it from a wrong key. Queued saves are not included in the result.
JournalContent JournalFile::contentWith(const std::optional<VaultKey>& key) const
{
    if (!vault) {
        if (key)
            throw JournalStateError("the journal no longer has a code");
        return plain;
    }
    if (!key)
        throw JournalStateError("the journal is locked");
    std::optional<JournalContent> opened = openWith(*key);
    if (!opened)
        throw JournalStateError("the journal is sealed under another code");
    return *opened;
}

std::optional<JournalContent> JournalFile::openWith(const VaultKey& key) const
{
    if (!vault)
        return std::nullopt;
    // The duas vault alone decides whether the key fits.
    const std::optional<QString> duas = PersonalDuaVault::open(*vault, key);
    if (!duas)
        return std::nullopt;
    JournalContent content = JournalContent::decodeSealed(*duas);
    // Without a separate tasks vault, tasks found in the main vault's object form are the valid
    // ones.
    if (!tasksVault)
        return content;
    // Once there is a tasks vault, tasks from the main vault no longer count. If it does not open,
    // the duas are still returned with an empty task list, and withContent then leaves that vault
    // in place until a task is added.
    content.tasks.clear();
    if (const std::optional<QString> tasks = PersonalDuaVault::open(*tasksVault, key))
        if (auto decoded = JournalContent::decodeTasks(*tasks))
            content.tasks = *decoded;
    return content;
}

// Resets the failure count and the wait and touches nothing else.
JournalFile JournalFile::cleared() const
{
    JournalFile file = *this;
    file.fails = 0;
    file.waitUntil.reset();
    return file;
}

// The wait follows from the new count: with 4 failures stored, this one is the fifth and sets the
// wait to 30 seconds from now. Below five, an earlier wait is removed.
JournalFile JournalFile::failedAt(const QDateTime& now) const
{
    JournalFile file = *this;
    file.fails = fails + 1;
    const std::chrono::seconds wait = journalBackoffFor(file.fails);
    if (wait.count() > 0)
        file.waitUntil = now.addSecs(wait.count());
    else
        file.waitUntil.reset();
    return file;
}

// Starts from an empty file, so content, vaults, queue, failures and lock seal all go. Only the
// reminder mark is carried over.
JournalFile JournalFile::wiped() const
{
    JournalFile file;
    file.remindedUntil = remindedUntil;
    return file;
}

JournalFile JournalFile::queued(const JournalPendingSave& save) const
{
    const bool indexed = index.contains(save.key());
    // Nothing to do when adding a key that is already indexed or removing one that is not, so
    // repeating a save does not lengthen the queue.
    if (indexed == save.isAddition())
        return *this;
    JournalFile file = *this;
    // The index is updated along with the queue and shows the state after it. From index "a",
    // removing "a" queues one save and empties the index; adding "a" again queues a second and
    // restores it. Both remain queued, in order, for absorbing to replay.
    file.pending.append(save);
    file.index.removeAll(save.key());
    if (save.isAddition())
        file.index.append(save.key());
    return file;
}

} // namespace zorva
