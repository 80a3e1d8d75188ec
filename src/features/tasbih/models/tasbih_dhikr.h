#pragma once
// What the dhikr counter counts: the nineteen built-in dhikrs, the user's own
// dhikrs, one entry type over both (known everywhere by its key, which is
// stored), the counters of one entry and the result of one tap.

#include "utils/json.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <variant>
#include <vector>

namespace zorva {

class AppLocalizations;

enum class TasbihDhikr {
    free,
    subhanallah,
    alhamdulillah,
    allahuakbar,
    lailahaillallah,
    astaghfirullah,
    subhanallahWaBihamdih,
    subhanallahWalHamd,
    subhanallahAzeemWaBihamdih,
    kalimatan,
    hawqala,
    alhamdulillahRabbAlalameen,
    salatAlanabi,
    baqiyat,
    tahlilOnly,
    baqiyatWithDua,
    hamdanKatheera,
    takbeerKabeera,
    salatTashahhud,
};
inline constexpr int kTasbihDhikrCount = 19;
inline constexpr int kTasbihMaxTarget = 99999;

QString toName(TasbihDhikr dhikr);
std::optional<TasbihDhikr> tasbihDhikrFromName(QStringView name);
int tasbihDefaultTarget(TasbihDhikr dhikr);
bool tasbihIsOpen(TasbihDhikr dhikr);
bool tasbihIsChained(TasbihDhikr dhikr);
QString tasbihLabel(TasbihDhikr dhikr, const AppLocalizations& l10n);
QString tasbihDisplay(TasbihDhikr dhikr, const AppLocalizations& l10n);

struct TasbihCustomDhikr {
    QString id;
    QString text;
    int target = 33;

    static std::optional<TasbihCustomDhikr> fromJson(const Json& value);
    Json toJson() const;
    static std::vector<TasbihCustomDhikr> decodeList(const Json& value);
    // "c:" and a number that grows strictly within the process.
    static QString newId(qint64 nowMicros);
    TasbihCustomDhikr copyWith(std::optional<int> newTarget, std::optional<QString> newText) const;
    bool operator==(const TasbihCustomDhikr&) const = default;
};

class TasbihEntry {
public:
    TasbihEntry(TasbihDhikr dhikr = TasbihDhikr::free) : m_value(dhikr) {}
    TasbihEntry(TasbihCustomDhikr custom) : m_value(std::move(custom)) {}

    QString key() const;
    bool isCustom() const { return std::holds_alternative<TasbihCustomDhikr>(m_value); }
    std::optional<TasbihDhikr> builtIn() const;
    const TasbihCustomDhikr* custom() const { return std::get_if<TasbihCustomDhikr>(&m_value); }
    int defaultTarget() const;
    bool isOpen() const;
    QString label(const AppLocalizations& l10n) const;
    QString display(const AppLocalizations& l10n) const;
    // The one line that names the entry: the label of an open dhikr, else its full text.
    QString shown(const AppLocalizations& l10n) const;

    // Entries are the same entry when their keys are.
    bool operator==(const TasbihEntry& other) const { return key() == other.key(); }

private:
    std::variant<TasbihDhikr, TasbihCustomDhikr> m_value;
};

struct TasbihTally {
    int count = 0;
    int rounds = 0;
    qint64 total = 0;
    int target = 33;

    static TasbihTally fresh(int target) { return TasbihTally{0, 0, 0, target}; }
    static TasbihTally fromJson(const Json& map, int defaultTarget);
    Json toJson() const;
    bool operator==(const TasbihTally&) const = default;
};

struct TasbihTap {
    bool completedRound = false;
};

} // namespace zorva
