/*
 * Holds the fixed tables of imams and grades and turns one imam's JSON text into an index of stops
 * per ayah. WaqfImamData::parse() drives the work: it settles the imam first, then the coverage,
 * then the stops, since each stop is checked against the coverage and each ruling against the
 * imam's grading scheme. The helpers throw WaqfFormatError at the first defect, so a partly read
 * file is never returned. Lookups by enum go straight into the tables by position, which ties the
 * order of the rows to the order of the enumerators.
 */
#include "features/mushaf/waqf_imams_data.h"

#include "l10n/app_localizations.h"
#include "utils/json.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zorva {

namespace {

// One row per grade. The two scheme flags say which imams may use it, and jaaiz is the one grade
// with both set. allowsStop is clear for qabeeh and la.
struct WaqfGradeInfo {
    WaqfGrade grade;
    const char* name;
    bool eightScheme;
    bool sixScheme;
    bool allowsStop;
};

// clang-format off
const WaqfGradeInfo kWaqfGrades[] = {
    {WaqfGrade::taam,       "taam",       true,  false, true},
    {WaqfGrade::kaafi,      "kaafi",      true,  false, true},
    {WaqfGrade::hasan,      "hasan",      true,  false, true},
    {WaqfGrade::saalih,     "saalih",     true,  false, true},
    {WaqfGrade::mafhoom,    "mafhoom",    true,  false, true},
    {WaqfGrade::jaaiz,      "jaaiz",      true,  true, true},
    {WaqfGrade::bayan,      "bayan",      true,  false, true},
    {WaqfGrade::qabeeh,     "qabeeh",     true,  false, false},
    {WaqfGrade::laazim,     "laazim",     false, true, true},
    {WaqfGrade::mutlaq,     "mutlaq",     false, true, true},
    {WaqfGrade::mujawwaz,   "mujawwaz",   false, true, true},
    {WaqfGrade::murakhkhas, "murakhkhas", false, true, true},
    {WaqfGrade::la,         "la",         false, true, false},
};
// clang-format on

// The ids are the stems of the pack's files.
const char* const kWaqfImamIds[] = {"nahhas", "dani", "sajawandi", "ansari", "ushmuni"};

// The enum value is the row number: bayan is 6 and finds the seventh row. A row moved without its
// enumerator would give out another grade's name and flags.
const WaqfGradeInfo& gradeInfo(WaqfGrade grade) { return kWaqfGrades[static_cast<int>(grade)]; }

// [[noreturn]] tells the compiler that nothing runs after a failed check, so callers go on to use
// the iterator or optional without an else branch.
[[noreturn]] void waqfFail(const QString& message) { throw WaqfFormatError(message.toStdString()); }

// Rejects 1.5 and "1" as non-integers. Of the rest, -5 comes back as -1, which still fails the
// callers' lower bounds, and 3000000000 comes back as 1000000, so the narrowing to int cannot
// overflow.
int integerOrFail(const Json& value)
{
    if (!value.is_number_integer())
        waqfFail(QStringLiteral("waqf: expected a number"));
    // Past a qint64 (an unsigned 2^64 - 1) reads as past the top, never wrapped.
    const qint64 number = jsonIntegral<qint64>(value).value_or(std::numeric_limits<qint64>::max());
    // Far beyond any surah, ayah or page; clamped so the range checks see it as out of bounds.
    return static_cast<int>(std::clamp<qint64>(number, -1, 1'000'000));
}

// The result refers into the given object and lives no longer than it does; parse() keeps the root
// alive through its loops. A missing key and a value of another type give the same message.
const Json& listOrFail(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        waqfFail(QStringLiteral("waqf: expected a list"));
    return *it;
}

// Writing to the index and looking up in it both go through this function, so the two forms cannot
// drift apart. The colon keeps 1:12 and 11:2 distinct.
QString ayahKey(int surah, int ayah) { return QString::number(surah) + u':' + QString::number(ayah); }

// Splits "2:255:4" into surah 2, ayah 255 and word 4. "2:255" has too few parts and "2:255:4:1"
// too many.
std::optional<std::array<int, 3>> parseStopKey(const QString& key)
{
    const QStringList parts = key.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    std::array<int, 3> numbers{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int value = parts[i].toInt(&ok, 10);
        // A failed conversion becomes 0, so text, an empty part, a number too large for int and a
        // real 0 all fail the single test below.
        numbers[static_cast<size_t>(i)] = ok ? value : 0;
        if (numbers[static_cast<size_t>(i)] < 1)
            return std::nullopt;
    }
    return numbers;
}

// The grade is checked before volume and page, so a ruling with several defects reports the grade
// first. The key serves for messages alone.
WaqfRuling parseRuling(const Json& value, WaqfImam imam, const QString& key)
{
    if (!value.is_object())
        waqfFail(QStringLiteral("waqf: bad ruling at ") + key);
    const auto grade = value.find("grade");
    if (grade == value.end() || !grade->is_string())
        waqfFail(QStringLiteral("waqf: expected a string"));
    const std::optional<WaqfGrade> known = waqfGradeByName(fromStd(grade->get<std::string>()));
    // A known name is not enough: mutlaq is refused for dani, and taam for sajawandi, because each
    // belongs to the other scheme.
    if (!known || !waqfGradeFits(*known, imam))
        waqfFail(QStringLiteral("waqf: bad grade at ") + key);
    const auto vol = value.find("vol");
    const auto page = value.find("page");
    if (vol == value.end() || page == value.end())
        waqfFail(QStringLiteral("waqf: expected a number"));
    WaqfRuling ruling;
    ruling.grade = *known;
    ruling.vol = integerOrFail(*vol);
    ruling.page = integerOrFail(*page);
    if (ruling.vol < 0 || ruling.page < 1)
        waqfFail(QStringLiteral("waqf: no page at ") + key);
    // The note is optional: one that is missing or not text becomes an empty string instead of
    // failing the file.
    ruling.note = jsonString(value, "note").value_or(QString());
    return ruling;
}

} // namespace

const QList<WaqfImam>& allWaqfImams()
{
    static const QList<WaqfImam> imams{WaqfImam::first, WaqfImam::second, WaqfImam::third, WaqfImam::fourth,
                                       WaqfImam::fifth};
    return imams;
}

// Position in kWaqfImamIds must follow the enum: fourth is 3 and gives "ansari". The catalogue
// builds file names from this id.
QString waqfImamId(WaqfImam imam) { return QString::fromLatin1(kWaqfImamIds[static_cast<int>(imam)]); }

std::optional<WaqfImam> waqfImamById(const QString& id)
{
    for (WaqfImam imam : allWaqfImams())
        if (waqfImamId(imam) == id)
            return imam;
    return std::nullopt;
}

bool waqfImamUsesSixGrades(WaqfImam imam) { return imam == WaqfImam::third; }

const QList<WaqfGrade>& allWaqfGrades()
{
    // Filled once, on first use, from the table itself, so a new row appears here without further
    // work.
    static const QList<WaqfGrade> grades = [] {
        QList<WaqfGrade> all;
        for (const WaqfGradeInfo& info : kWaqfGrades)
            all.append(info.grade);
        return all;
    }();
    return grades;
}

QString waqfGradeName(WaqfGrade grade) { return QString::fromLatin1(gradeInfo(grade).name); }

// The comparison is exact, so "Taam" finds nothing.
std::optional<WaqfGrade> waqfGradeByName(const QString& name)
{
    for (const WaqfGradeInfo& info : kWaqfGrades)
        if (name == QLatin1String(info.name))
            return info.grade;
    return std::nullopt;
}

QString waqfGradeLabel(WaqfGrade grade, bool english)
{
    return AppLocalizations::forLanguage(english).waqfGradeName(QString::fromLatin1(gradeInfo(grade).name));
}

bool waqfGradeAllowsStop(WaqfGrade grade) { return gradeInfo(grade).allowsStop; }

bool waqfGradeFits(WaqfGrade grade, WaqfImam imam)
{
    return waqfImamUsesSixGrades(imam) ? gradeInfo(grade).sixScheme : gradeInfo(grade).eightScheme;
}

// Writes the same four keys that parseRuling() reads. The note is written even when empty.
Json WaqfRuling::toJson() const
{
    Json json = Json::object();
    json["grade"] = toStd(waqfGradeName(grade));
    json["vol"] = vol;
    json["page"] = page;
    json["note"] = toStd(note);
    return json;
}

WaqfImamData WaqfImamData::parse(const QString& text)
{
    const Json root = parseJson(text.toUtf8());
    if (!root.is_object())
        waqfFail(QStringLiteral("waqf: not an object"));

    const auto format = root.find("format");
    // Compared as a double, so both 1 and 1.0 pass, while the string "1" and the number 2 do not.
    if (format == root.end() || !format->is_number() || format->get<double>() != 1.0)
        waqfFail(QStringLiteral("waqf: unknown format"));

    WaqfImamData data;
    const std::optional<QString> imamId = jsonString(root, "imam");
    if (!imamId)
        waqfFail(QStringLiteral("waqf: expected a string"));
    const std::optional<WaqfImam> imam = waqfImamById(*imamId);
    if (!imam)
        waqfFail(QStringLiteral("waqf: unknown imam"));
    data.m_imam = *imam;

    // An empty list gets through this loop, but then no stop can lie inside the coverage and the
    // first one fails.
    for (const Json& item : listOrFail(root, "coverage")) {
        if (!item.is_array())
            waqfFail(QStringLiteral("waqf: expected a list"));
        if (item.size() != 3)
            waqfFail(QStringLiteral("waqf: bad coverage"));
        const WaqfCoverage range{integerOrFail(item[0]), integerOrFail(item[1]), integerOrFail(item[2])};
        // Both ends are inclusive: [2, 255, 255] covers a single ayah, [2, 256, 255] is refused.
        if (range.surah < 1 || range.first < 1 || range.last < range.first)
            waqfFail(QStringLiteral("waqf: bad coverage"));
        data.m_coverage.append(range);
    }

    const auto stops = root.find("stops");
    if (stops == root.end() || !stops->is_object())
        waqfFail(QStringLiteral("waqf: no stops"));
    for (auto it = stops->begin(); it != stops->end(); ++it) {
        const QString key = fromStd(it.key());
        const std::optional<std::array<int, 3>> place = parseStopKey(key);
        if (!place)
            waqfFail(QStringLiteral("waqf: bad key ") + key);
        const Json& object = it.value();
        if (!object.is_object())
            waqfFail(QStringLiteral("waqf: bad stop ") + key);

        WaqfStop stop;
        stop.surah = (*place)[0];
        stop.ayah = (*place)[1];
        stop.word = (*place)[2];
        for (const Json& word : listOrFail(object, "words")) {
            if (!word.is_string())
                waqfFail(QStringLiteral("waqf: expected a string"));
            stop.words.append(fromStd(word.get<std::string>()));
        }
        const Json& rulings = listOrFail(object, "rulings");
        // One empty word among good ones spoils the stop just as an empty list does.
        const bool emptyWord = std::any_of(stop.words.begin(), stop.words.end(),
                                           [](const QString& word) { return word.isEmpty(); });
        if (stop.words.isEmpty() || emptyWord || rulings.empty())
            waqfFail(QStringLiteral("waqf: incomplete stop ") + key);
        // Relies on m_coverage being complete by now, which is why the coverage is read before the
        // stops.
        if (!data.covers(stop.surah, stop.ayah))
            waqfFail(QStringLiteral("waqf: ") + key + QStringLiteral(" lies outside the coverage"));
        for (const Json& ruling : rulings)
            stop.rulings.append(parseRuling(ruling, data.m_imam, key));
        data.m_index[ayahKey(stop.surah, stop.ayah)].append(std::move(stop));
    }
    // Neither the file's order nor the text order of the keys is word order: as text, 2:255:10
    // comes before 2:255:9. Sorting by number here is what lets stopsIn() promise ascending words.
    for (QList<WaqfStop>& group : data.m_index)
        std::stable_sort(group.begin(), group.end(),
                         [](const WaqfStop& a, const WaqfStop& b) { return a.word < b.word; });
    return data;
}

// An ayah outside the coverage and a covered one without stops both give an empty list; covers()
// tells them apart.
QList<WaqfStop> WaqfImamData::stopsIn(int surah, int ayah) const { return m_index.value(ayahKey(surah, ayah)); }

bool WaqfImamData::covers(int surah, int ayah) const
{
    return std::any_of(m_coverage.begin(), m_coverage.end(), [surah, ayah](const WaqfCoverage& range) {
        return range.surah == surah && range.first <= ayah && ayah <= range.last;
    });
}

} // namespace zorva
