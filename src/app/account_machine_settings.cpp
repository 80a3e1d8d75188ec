/*
 * Translates seven settings between this machine's store and the JSON values exchanged with the
 * account. encode() builds an object from the settings that are stored here, and apply() takes
 * such an object, checks the form of each value and writes the ones it accepts. The two are mirror
 * images, so a key or value format changed in one must change in the other. Palette, font and
 * language go through AppSettings, the rest straight through the settings store.
 */
#include "app/account_machine_settings.h"

#include "features/audio_tafsir/audio_tafsir_library.h"
#include "services/app_settings.h"
#include "services/settings_store.h"
#include "theme/app_font.h"
#include "theme/zorva_palette.h"

#include <cmath>

namespace zorva {

namespace {

const QString kMachineTheme = QStringLiteral("zorva_theme_mode");
const QString kMachineFont = QStringLiteral("zorva_app_font");
const QString kMachineLocale = QStringLiteral("zorva_locale");
const QString kMachineStoryScale = QStringLiteral("pref_prophet_story_font_scale_v1");
const QString kMachineTafsir = QStringLiteral("pref_audio_tafsir_collection_v1");
const QString kMachineSchoolLayer = QStringLiteral("pref_school_calendar_layer");
const QString kMachineAdhkarList = QStringLiteral("pref_adhkar_list_mode_v1");

const QString kStoryScaleSetting = QStringLiteral("library.prophetStoryTextScale");
const QString kSchoolLayerSetting = QStringLiteral("calendar.schoolLayer");
const QString kAdhkarListSetting = QStringLiteral("adhkar.listView");

// The position in this array is the value exchanged: sarmad is 0 and mukhtasar is 1. Reordering it
// would change the meaning of numbers already held by accounts.
constexpr AudioTafsirCollection kMachineCollections[] = {AudioTafsirCollection::sarmad,
                                                         AudioTafsirCollection::mukhtasar};

// Gives a copy of the value, or none if the key is absent or `values` is no object. A JSON null
// under the key is still returned, and the callers' type checks then turn it away.
std::optional<Json> machineValue(const Json& values, const QString& key)
{
    const std::string name = toStd(key);
    if (!values.is_object() || !values.contains(name))
        return std::nullopt;
    return values.at(name);
}

} // namespace

AccountMachineSettings::AccountMachineSettings(SettingsStore& settings, AppSettings& app)
    : m_settings(settings), m_app(app)
{
}

const QStringList& AccountMachineSettings::keys() const
{
    static const QStringList list{kMachineTheme,      kMachineFont,         kMachineLocale,     kMachineStoryScale,
                                  kMachineTafsir,     kMachineSchoolLayer, kMachineAdhkarList};
    return list;
}

// Lists the local keys in the same order as keys(), so entry n of one corresponds to entry n of
// the other.
const QStringList& AccountMachineSettings::settingKeys() const
{
    static const QStringList list{AppSettings::kPaletteKey,   AppSettings::kFontKey,
                                  AppSettings::kLocaleKey,    kStoryScaleSetting,
                                  QString::fromLatin1(kAudioTafsirCollectionKey), kSchoolLayerSetting,
                                  kAdhkarListSetting};
    return list;
}

Json AccountMachineSettings::encode() const
{
    Json values = Json::object();
    if (m_settings.has(AppSettings::kPaletteKey))
        values[toStd(kMachineTheme)] = toStd(toName(m_app.palette()));
    if (m_settings.has(AppSettings::kFontKey))
        values[toStd(kMachineFont)] = toStd(toName(m_app.font()));
    if (m_settings.has(AppSettings::kLocaleKey))
        values[toStd(kMachineLocale)] = toStd(m_app.languageCode());
    if (const auto scale = m_settings.readDouble(kStoryScaleSetting))
        values[toStd(kMachineStoryScale)] = *scale;
    if (const auto name = m_settings.readString(QString::fromLatin1(kAudioTafsirCollectionKey))) {
        // A stored name that matches neither collection leaves the key out. The bound of 2 is the
        // length of kMachineCollections and appears again in apply(), so the three change
        // together.
        for (int position = 0; position < 2; ++position) {
            if (toName(kMachineCollections[position]) == *name)
                values[toStd(kMachineTafsir)] = position;
        }
    }
    // Presence decides whether the key is sent, not the value: a stored false goes out as false.
    if (m_settings.has(kSchoolLayerSetting))
        values[toStd(kMachineSchoolLayer)] = m_settings.readBool(kSchoolLayerSetting);
    if (m_settings.has(kAdhkarListSetting))
        values[toStd(kMachineAdhkarList)] = m_settings.readBool(kAdhkarListSetting);
    return values;
}

// `values` is taken by value because the coroutine suspends at each write. Its frame owns the
// copy, so the caller's object may be gone by the time a later key is read.
QCoro::Task<> AccountMachineSettings::apply(Json values)
{
    if (const auto theme = machineValue(values, kMachineTheme); theme && theme->is_string()) {
        if (const auto palette = zorvaPaletteFromName(fromStd(theme->get<std::string>())))
            co_await m_app.setPalette(*palette);
    }
    if (const auto font = machineValue(values, kMachineFont); font && font->is_string()) {
        const QString name = fromStd(font->get<std::string>());
        // Names are compared exactly, capitals included, so "Almarai" does not select the font
        // named "almarai".
        for (const AppFont candidate : {AppFont::Zain, AppFont::Almarai, AppFont::Thmanyah}) {
            if (toName(candidate) == name)
                co_await m_app.setFont(candidate);
        }
    }
    if (const auto locale = machineValue(values, kMachineLocale);
        locale && locale->is_string() && (*locale == "ar" || *locale == "en"))
        co_await m_app.setLocale(QLocale(fromStd(locale->get<std::string>())));
    if (const auto scale = machineValue(values, kMachineStoryScale); scale && scale->is_number())
        co_await m_settings.writeDouble(kStoryScaleSetting, scale->get<double>());
    if (const auto tafsir = machineValue(values, kMachineTafsir); tafsir && tafsir->is_number()) {
        const double position = tafsir->get<double>();
        // The range is tested on the double, before the conversion to int. So 1.7 truncates to 1
        // and is accepted, while 2 and -0.5 are refused; truncating first would have turned -0.5
        // into 0.
        if (position >= 0 && position < 2)
            co_await writeAudioTafsirCollection(m_settings, kMachineCollections[int(std::trunc(position))]);
    }
    if (const auto layer = machineValue(values, kMachineSchoolLayer); layer && layer->is_boolean())
        co_await m_settings.writeBool(kSchoolLayerSetting, layer->get<bool>());
    if (const auto list = machineValue(values, kMachineAdhkarList); list && list->is_boolean())
        co_await m_settings.writeBool(kAdhkarListSetting, list->get<bool>());
}

} // namespace zorva
