#pragma once
// The imams' stops inside ayahs: which imams there are, how each grades a stop,
// and one imam's data file read into an index of stops per ayah.

#include "utils/json_fwd.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zorva {

// Catalogue order; the third grades with the six-grade scheme.
enum class WaqfImam { first, second, third, fourth, fifth };

const QList<WaqfImam>& allWaqfImams();
QString waqfImamId(WaqfImam imam);
std::optional<WaqfImam> waqfImamById(const QString& id);
bool waqfImamUsesSixGrades(WaqfImam imam);

enum class WaqfGrade {
    taam,
    kaafi,
    hasan,
    saalih,
    mafhoom,
    jaaiz,
    bayan,
    qabeeh,
    laazim,
    mutlaq,
    mujawwaz,
    murakhkhas,
    la,
};

const QList<WaqfGrade>& allWaqfGrades();
QString waqfGradeName(WaqfGrade grade);
std::optional<WaqfGrade> waqfGradeByName(const QString& name);
QString waqfGradeLabel(WaqfGrade grade, bool english);
// Clear only for the grades that advise against stopping.
bool waqfGradeAllowsStop(WaqfGrade grade);
bool waqfGradeFits(WaqfGrade grade, WaqfImam imam);

// A broken data file; what() is the message shown in logs and tests.
class WaqfFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WaqfRuling {
    WaqfGrade grade = WaqfGrade::taam;
    int vol = 0; // 0: a one-volume book, no volume shown
    int page = 1;
    QString note;

    // {"grade", "vol", "page", "note"}, as in the file.
    Json toJson() const;
    bool operator==(const WaqfRuling&) const = default;
};

struct WaqfStop {
    int surah = 1;
    int ayah = 1;
    int word = 1; // the stop falls after this word
    QStringList words; // leading up to the stop; the last is the word stopped on
    QList<WaqfRuling> rulings;
    bool operator==(const WaqfStop&) const = default;
};

struct WaqfCoverage {
    int surah = 1;
    int first = 1;
    int last = 1;
    bool operator==(const WaqfCoverage&) const = default;
};

class WaqfImamData {
public:
    // Throws WaqfFormatError, or JsonDecodeError for text that is not JSON.
    static WaqfImamData parse(const QString& text);

    WaqfImam imam() const { return m_imam; }
    const QList<WaqfCoverage>& coverage() const { return m_coverage; }
    // Ascending word order; empty when the ayah has none.
    QList<WaqfStop> stopsIn(int surah, int ayah) const;
    bool covers(int surah, int ayah) const;

private:
    WaqfImam m_imam = WaqfImam::first;
    QList<WaqfCoverage> m_coverage;
    // "surah:ayah" -> stops; Qt containers share on copy, so the data passes
    // cheaply between the worker, the cache and the callers.
    QHash<QString, QList<WaqfStop>> m_index;
};

} // namespace zorva
