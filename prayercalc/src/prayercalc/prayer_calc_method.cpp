/*
 * Answers questions about a selectable method from one static table. Lookups by method use the
 * enum value as an index, while lookup by name scans the rows, so both row order and unique names
 * matter. A parameter set starts from the base convention and has the row's own angles, minutes
 * and rounding laid over it. The Asr school conversions at the end stand apart and read no table.
 */
#include "prayercalc/prayer_calc_method.h"

#include <array>

namespace prayercalc {

namespace {

// Rows are filled by position, so a new or moved field must be carried through every row.
// `minutes` is added to the base convention's minutes, whereas `rounding` replaces the base's.
struct MethodInfo {
    PrayerCalcMethod method;
    const char* name;
    CalculationMethod base;
    std::optional<double> fajrAngle;
    std::optional<double> ishaAngle;
    PrayerAdjustments minutes;
    PrayerRounding rounding;
    int ramadanMinutes;
};

using CM = CalculationMethod;
using PM = PrayerCalcMethod;
constexpr auto nearest = PrayerRounding::nearest;
constexpr auto published = PrayerRounding::published;
// In an angle column this keeps the base convention's own angle.
const std::optional<double> none;

const std::array<MethodInfo, 23>& infos()
{
    // Rows must stand in the enum's order, because infoOf() indexes by enum value: tehran is the
    // 23rd enumerator, value 22, and has to be row 22. Rows based on CM::other give both angles,
    // since that base has 0 for each.
    static const std::array<MethodInfo, 23> table = {{
        {PM::ummAlQura, "ummAlQura", CM::umm_al_qura, none, none, {}, published, 0},
        {PM::muslimWorldLeague, "muslimWorldLeague", CM::muslim_world_league, none, none, {}, nearest, 0},
        {PM::egyptian, "egyptian", CM::egyptian, none, none, {0, 0, -1, 0, 0, 0}, nearest, 0},
        {PM::karachi, "karachi", CM::karachi, none, none, {}, nearest, 0},
        {PM::dubai, "dubai", CM::other, 18.2, 18, {0, -4, 2, 0, 3, 0}, nearest, 0},
        {PM::kuwait, "kuwait", CM::kuwait, none, none, {}, nearest, 0},
        {PM::qatar, "qatar", CM::qatar, none, none, {-1, 0, 0, 0, 2, 2}, nearest, 1},
        {PM::oman, "oman", CM::other, 18, 18, {0, 0, 5, 5, 5, 0}, nearest, 0},
        {PM::bahrain, "bahrain", CM::other, 18, 18, {-1, -1, 1, 0, 1, -1}, nearest, 0},
        {PM::morocco, "morocco", CM::other, 19.1, 17, {0, -4, 5, 1, 5, 0}, nearest, 0},
        {PM::algeria, "algeria", CM::other, 18, 17, {0, 1, 0, 0, 3, 0}, published, 0},
        {PM::libya, "libya", CM::other, 18.5, 18, {0, 0, 3, 0, 4, 1}, published, 0},
        {PM::tunisia, "tunisia", CM::other, 18, 18, {0, 0, 7, 1, 3, 1}, nearest, 0},
        {PM::jordan, "jordan", CM::other, 18, 18, {0, -6, 0, 1, 6, 0}, nearest, 0},
        {PM::syria, "syria", CM::muslim_world_league, none, none, {0, 0, 0, 0, 2, 0}, nearest, 0},
        {PM::iraq, "iraq", CM::other, 18, 17, {0, -1, 5, 3, 3, 0}, nearest, 0},
        {PM::singapore, "singapore", CM::singapore, none, none, {0, 1, 0, 0, 0, 0}, published, 0},
        {PM::malaysia, "malaysia", CM::other, 18, 18, {0, 0, 1, 0, 0, 0}, published, 0},
        {PM::indonesia, "indonesia", CM::other, 20, 18, {2, -3, 3, 2, 3, 2}, published, 0},
        {PM::turkey, "turkey", CM::turkey, none, none, {}, nearest, 0},
        {PM::moonsighting, "moonsighting", CM::moon_sighting_committee, none, none, {}, nearest, 0},
        {PM::northAmerica, "northAmerica", CM::north_america, none, none, {}, nearest, 0},
        {PM::tehran, "tehran", CM::tehran, none, none, {}, nearest, 0},
    }};
    return table;
}

const MethodInfo& infoOf(PrayerCalcMethod method)
{
    // There is no bounds check, so the value must be one of the enumerators.
    return infos()[std::size_t(method)];
}

} // namespace

const std::vector<PrayerCalcMethod>& allPrayerCalcMethods()
{
    // Built on the first call and kept for the program's life, so callers may hold the reference.
    static const std::vector<PrayerCalcMethod> all = [] {
        std::vector<PrayerCalcMethod> out;
        for (const MethodInfo& info : infos())
            out.push_back(info.method);
        return out;
    }();
    return all;
}

QString toName(PrayerCalcMethod method)
{
    return QString::fromLatin1(infoOf(method).name);
}

std::optional<PrayerCalcMethod> prayerCalcMethodFromName(const QString& name)
{
    for (const MethodInfo& info : infos()) {
        if (name == QLatin1String(info.name))
            return info.method;
    }
    return std::nullopt;
}

CalculationMethod baseOf(PrayerCalcMethod method)
{
    return infoOf(method).base;
}

// parameters() leaves these minutes out; whoever needs them has to ask for them here.
int ramadanMaghribMinutes(PrayerCalcMethod method)
{
    return infoOf(method).ramadanMinutes;
}

CalculationParameters parameters(PrayerCalcMethod method)
{
    const MethodInfo& info = infoOf(method);
    CalculationParameters p = getParameters(info.base);
    p.rounding = info.rounding;
    // Tests for presence, not for a nonzero value: an angle of 0 in a row would still override the
    // base.
    if (info.fajrAngle)
        p.fajrAngle = *info.fajrAngle;
    if (info.ishaAngle)
        p.ishaAngle = *info.ishaAngle;
    // Own minutes add to the base's: syria's base has {0, 0, 1, 0, 0, 0} and its row {0, 0, 0, 0,
    // 2, 0}, which gives {0, 0, 1, 0, 2, 0}.
    if (!info.minutes.isZero()) {
        const auto base = p.methodAdjustments.toArray();
        const auto own = info.minutes.toArray();
        std::array<int, 6> sum{};
        for (std::size_t i = 0; i < 6; ++i)
            sum[i] = base[i] + own[i];
        p.methodAdjustments = PrayerAdjustments::fromArray(sum);
    }
    return p;
}

QString toName(AsrMadhab madhab)
{
    return madhab == AsrMadhab::hanafi ? QStringLiteral("hanafi") : QStringLiteral("shafi");
}

std::optional<AsrMadhab> asrMadhabFromName(const QString& name)
{
    if (name == QLatin1String("shafi"))
        return AsrMadhab::shafi;
    if (name == QLatin1String("hanafi"))
        return AsrMadhab::hanafi;
    return std::nullopt;
}

Madhab madhabOf(AsrMadhab madhab)
{
    return madhab == AsrMadhab::hanafi ? Madhab::hanafi : Madhab::shafi;
}

} // namespace prayercalc
