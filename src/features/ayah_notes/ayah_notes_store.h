#pragma once
// The active profile's ayah notes, held in memory with a count per ayah and the
// total the profile's limit is checked against, and kept in its "ayahNotes" tool
// data behind one chain of reads and writes. Every change is shown at once, to
// the screens and to the reader's note dots, and then written.

#include "features/ayah_notes/ayah_note.h"
#include "profiles/profile_section_store.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QHash>

#include <functional>
#include <memory>

namespace zorva {

class Clock;
class ProfileToolData;

class AyahNotesStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("ayahNotes");
    // All notes of a profile together, text and source, in UTF-16 code units.
    static constexpr qsizetype kMaxTotal = 150'000;
    using RandomSource = std::function<quint32()>;

    // `random` feeds the ids; a cryptographically secure source when empty.
    explicit AyahNotesStore(Clock& clock, RandomSource random = {}, QObject* parent = nullptr);
    ~AyahNotesStore() override;
    static AyahNotesStore& instance();

    // Follows the profiles from now on; completes when the first read has
    // finished, whether it succeeded or not.
    QCoro::Task<> attach(ProfileToolData& profiles);
    QCoro::Task<> reload();
    // Lets go of the profiles: the store holds no notes again (tests that bind it to their own data).
    void detach();

    // Throws when the notes are not loaded (unbound, loading, unreadable): the
    // note is then not kept, and the caller says so.
    QCoro::Task<AyahNoteSave> add(int uq, int surah, int ayah, QString text, QString source,
                                  std::optional<AyahNoteTag> tag);
    QCoro::Task<AyahNoteSave> edit(AyahNote note, QString source, std::optional<AyahNoteTag> tag, QString text);
    // Fails when the write fails; does nothing while the notes are not loaded.
    QCoro::Task<> remove(AyahNote note);

    int count(int uq) const { return m_counts.value(uq); }
    std::vector<AyahNote> forAyah(int uq) const;
    const std::vector<AyahNote>& notes() const;
    qsizetype total() const { return m_total; }
    bool loaded() const { return m_section && m_section->loaded(); }
    bool unreadable() const { return m_section && m_section->loadFailed(); }

    // The id of a note made at `time`: its microseconds and a random number, both in base 36.
    static QString newId(const QDateTime& time, quint32 random);

private:
    using Change = ProfileSectionStore<AyahNotesRecord>::Change;

    void indexAndAnnounce();
    QCoro::Task<> apply(Change change);
    bool accepting() const { return m_section && m_section->profileId() && m_section->loaded(); }

    Clock& m_clock;
    RandomSource m_random;
    ProfileToolData* m_profiles = nullptr;
    std::unique_ptr<ProfileSectionStore<AyahNotesRecord>> m_section;
    // Sections let go of stay until the store goes: a late read or write may still ask them.
    std::vector<std::unique_ptr<ProfileSectionStore<AyahNotesRecord>>> m_retired;
    QHash<int, int> m_counts;
    qsizetype m_total = 0;
};

} // namespace zorva
