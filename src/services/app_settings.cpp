/*
 * Holds the application's settings in memory on top of a SettingsStore. load() reads the stored
 * values, replaces missing or unknown ones with defaults and publishes language and font to the
 * theme. A setter returns early when nothing changes; otherwise it swaps the new value into the
 * field, lets persist() write it or undo the swap, and then notifies. A failed write leaves by
 * exception before the theme or a listener hears of it, except in setPalette(), where the second
 * of two writes can fail after the first was stored.
 */
#include "services/app_settings.h"

#include "services/settings_store.h"
#include "theme/zorva_edu_theme.h"

#include <utility>

namespace zorva {

namespace {

const QString kArabic = QStringLiteral("ar");
const QString kEnglish = QStringLiteral("en");

} // namespace

bool AppSettings::isLightPalette(ZorvaPalette palette)
{
    return !ZorvaEduTheme::specFor(palette).dark;
}

ZorvaThemeData AppSettings::themeData() const
{
    return ZorvaEduTheme::themeDataFor(m_palette);
}

AppSettings::AppSettings(SettingsStore& store, std::function<QString()> systemLocaleName, QObject* parent)
    : Observable(parent), m_store(store), m_systemLocaleName(std::move(systemLocaleName))
{
    // An empty std::function throws when called, and load() calls this one when no locale is
    // stored.
    if (!m_systemLocaleName)
        m_systemLocaleName = [] { return QLocale::system().name(); };
}

AppSettings& AppSettings::instance()
{
    static AppSettings settings(SettingsStore::instance());
    return settings;
}

QString AppSettings::supportedLanguageCode(const QString& localeName)
{
    // Only the language subtag counts; QLocale reads deprecated codes ("iw") as
    // their current ones.
    const QString subtag = localeName.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0);
    // Both separators were cut above, so "en_US" and "en-GB" each arrive here as "en". Whatever is
    // not English, an empty name included, ends as Arabic.
    const QLocale::Language language = QLocale::codeToLanguage(subtag);
    return QLocale::languageToCode(language) == kEnglish ? kEnglish : kArabic;
}

QCoro::Task<> AppSettings::load()
{
    // The reads below are plain calls that cannot wait for the file, so it has to be loaded first.
    co_await m_store.ensureLoaded();

    // One-time return to the house palette after the redesign. A machine that never
    // chose a palette has nothing to return, and stays without one: account sync
    // sends only a palette chosen here, so a first run never overrides the account's.
    if (!m_store.readBool(kRedesignResetKey)) {
        if (m_store.has(kPaletteKey)) {
            co_await m_store.writeString(kPaletteKey, toName(ZorvaPalette::Zorva));
            co_await m_store.writeString(kLightPaletteKey, toName(ZorvaPalette::Zorva));
        }
        // Written last: if a palette write throws, the mark stays unset and the next load() tries
        // the return again. A throw in this block also leaves the fields at their initial values,
        // since none has been read yet.
        co_await m_store.writeBool(kRedesignResetKey, true);
    }

    m_palette = ZorvaEduTheme::paletteFromName(m_store.readString(kPaletteKey));
    m_lightPalette = ZorvaEduTheme::paletteFromName(m_store.readString(kLightPaletteKey));
    // Keeps m_lightPalette from naming a dark palette. Green with a stored light palette of blue
    // gives green, dark with warm keeps warm, and dark with dark falls back to Zorva.
    if (isLightPalette(m_palette))
        m_lightPalette = m_palette;
    else if (!isLightPalette(m_lightPalette))
        m_lightPalette = ZorvaPalette::Zorva;

    // An unknown font name gives Zain, just like a missing one.
    const std::optional<QString> fontName = m_store.readString(kFontKey);
    m_font = fontName ? appFontFromName(*fontName).value_or(AppFont::Zain) : AppFont::Zain;

    // The system is asked only when no locale is stored. A stored "fr" gives Arabic, whatever the
    // system says.
    const std::optional<QString> storedLocale = m_store.readString(kLocaleKey);
    m_languageCode = supportedLanguageCode(storedLocale ? *storedLocale : m_systemLocaleName());

    m_showWordMistakes = m_store.readBool(kShowWordMistakesKey, true);
    // Stored the other way round, so a missing key, read as false, means on.
    m_readTeacherOn = !m_store.readBool(kReadTeacherOffKey);
    m_taskbarPrayerClock = m_store.readBool(kTaskbarPrayerClockKey);
    m_termsAccepted = m_store.readString(kTermsAcceptedKey);
    // A stored locale, or an acceptance of any version of the terms, also implies that the
    // language was chosen. welcomeDue() compares the version separately.
    m_languageChosen =
        m_store.readBool(kLanguageChosenKey) || m_store.has(kLocaleKey) || m_store.has(kTermsAcceptedKey);

    publishToTheme();
    // Everything above stands (the defaults); the failed step shows the user what was lost.
    if (m_store.lostOnLoad())
        throw SettingsLostError();
}

void AppSettings::publishToTheme() const
{
    ZorvaEduTheme::setLanguage(m_languageCode);
    ZorvaEduTheme::setUiFont(m_font);
}

// Writes one value whose field was already changed in memory. When the store
// fails, the field goes back to `previous` (unless another change came since)
// and the error is rethrown.
template <typename T>
QCoro::Task<> AppSettings::persist(T* field, T previous, QString key, QVariant stored)
{
    // Callers pass std::exchange(field, value) as `previous`. Arguments are evaluated before the
    // body runs, so the field already holds the new value here.
    const T current = *field;
    std::exception_ptr failure;
    try {
        co_await m_store.writeValue(key, stored);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // If the font went from Zain to Almarai and the write failed, the field still says Almarai and
    // goes back to Zain. If another setter changed it during the co_await, the newer value stays.
    if (*field == current)
        *field = previous;
    std::rethrow_exception(failure);
}

QCoro::Task<> AppSettings::setPalette(ZorvaPalette palette)
{
    if (palette == m_palette)
        co_return;
    // If this first write fails, the exception ends the call with the light palette untouched and
    // no notice sent.
    co_await persist(&m_palette, std::exchange(m_palette, palette), kPaletteKey, QVariant(toName(palette)));
    if (isLightPalette(palette)) {
        std::exception_ptr failure;
        try {
            co_await persist(&m_lightPalette, std::exchange(m_lightPalette, palette), kLightPaletteKey,
                             QVariant(toName(palette)));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The palette itself was stored: listeners must follow it.
            notifyChanged();
            std::rethrow_exception(failure);
        }
    }
    notifyChanged();
}

QCoro::Task<> AppSettings::setFont(AppFont font)
{
    if (font == m_font)
        co_return;
    co_await persist(&m_font, std::exchange(m_font, font), kFontKey, QVariant(toName(font)));
    publishToTheme();
    notifyChanged();
}

QCoro::Task<> AppSettings::setLocale(QLocale locale)
{
    // Reduced to "ar" or "en" before comparing, so going from Arabic to French is no change and
    // writes nothing.
    const QString code = supportedLanguageCode(locale.name());
    if (code == m_languageCode)
        co_return;
    co_await persist(&m_languageCode, std::exchange(m_languageCode, code), kLocaleKey, QVariant(code));
    publishToTheme();
    notifyChanged();
}

QCoro::Task<> AppSettings::confirmLanguage()
{
    // Written even when the language was chosen before. The current one may come from the system,
    // and without a stored locale the next load() would ask the system again.
    co_await m_store.writeString(kLocaleKey, m_languageCode);
    if (m_languageChosen)
        co_return;
    co_await persist(&m_languageChosen, std::exchange(m_languageChosen, true), kLanguageChosenKey, QVariant(true));
    notifyChanged();
}

QCoro::Task<> AppSettings::acceptTerms()
{
    // No acceptance and an older accepted version both differ from kTermsVersion, so both go on to
    // the write.
    if (m_termsAccepted == kTermsVersion)
        co_return;
    co_await persist(&m_termsAccepted, std::exchange(m_termsAccepted, kTermsVersion), kTermsAcceptedKey,
                     QVariant(kTermsVersion));
    notifyChanged();
}

QCoro::Task<> AppSettings::setShowWordMistakes(bool show)
{
    if (show == m_showWordMistakes)
        co_return;
    co_await persist(&m_showWordMistakes, std::exchange(m_showWordMistakes, show), kShowWordMistakesKey,
                     QVariant(show));
    notifyChanged();
}

QCoro::Task<> AppSettings::setReadTeacherOn(bool on)
{
    if (on == m_readTeacherOn)
        co_return;
    // The field means "on" but the key means "off", so turning it off stores true.
    co_await persist(&m_readTeacherOn, std::exchange(m_readTeacherOn, on), kReadTeacherOffKey, QVariant(!on));
    notifyChanged();
}

QCoro::Task<> AppSettings::setTaskbarPrayerClock(bool on)
{
    if (on == m_taskbarPrayerClock)
        co_return;
    co_await persist(&m_taskbarPrayerClock, std::exchange(m_taskbarPrayerClock, on), kTaskbarPrayerClockKey,
                     QVariant(on));
    notifyChanged();
}

} // namespace zorva
