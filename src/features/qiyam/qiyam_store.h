#pragma once
// What the qiyam mushaf remembers for the active profile, in its "qiyamMushaf" tool
// data: the place, the text size, the auto-scroll speed, the rak'ah marks, whether the
// intro was shown and whether recitation stops at each rak'ah's end. Nothing is
// cached: every read goes to the section and every write rewrites it through the
// profiles, which apply writes in the order they were asked for. Keys this store does
// not know are left as they are.

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace zorva {

class ProfileToolData;

// End ayah (unique number) -> rak'ah number, in the order the marks were stored.
using QiyamMarks = std::vector<std::pair<int, int>>;

enum class QiyamPace { verySlow, slow, medium, fast, veryFast };

struct QiyamRecord {
    int ayah = 1;
    double fontSize = 26;
    bool introSeen = false;
    QiyamMarks rakaat;
    double scrollSpeed = 0.3;
    bool stopAtRakaa = true;
    bool operator==(const QiyamRecord&) const = default;
};

class QiyamStore {
public:
    static inline const QString kSection = QStringLiteral("qiyamMushaf");
    static constexpr int kLastAyah = 6236;
    static constexpr double kMinFont = 18;
    static constexpr double kMaxFont = 48;
    static constexpr double kDefaultFont = 26;
    static constexpr double kMinSpeed = 0.05;
    static constexpr double kMaxSpeed = 5.0;
    static constexpr double kDefaultSpeed = 0.3;
    static constexpr int kMaxRakaa = 99;

    explicit QiyamStore(ProfileToolData& profiles) : m_profiles(profiles) {}

    // Defaults without an active profile; a profile-file failure throws.
    QCoro::Task<QiyamRecord> read();
    // Without an active profile every write is skipped.
    QCoro::Task<> recordAyah(int ayah);
    QCoro::Task<> recordFontSize(double size);
    QCoro::Task<> recordScrollSpeed(double speed);
    // Sets (or, with none, removes) the mark of one ayah over the stored marks; the new marks.
    QCoro::Task<QiyamMarks> setRakaa(int ayah, std::optional<int> rakaa);
    QCoro::Task<> clearRakaat();
    QCoro::Task<> setStopAtRakaa(bool on);
    QCoro::Task<> markIntroSeen();

    // The end of the rak'ah holding the ayah: the nearest marked end at or after it.
    static std::optional<int> rakaaEndFor(const QiyamMarks& marks, int ayah);
    // The number offered for a new mark.
    static int nextRakaaFor(const QiyamMarks& marks);
    static QiyamPace paceOf(double speed);
    static QMap<int, int> asMap(const QiyamMarks& marks);

private:
    ProfileToolData& m_profiles;
};

} // namespace zorva
