#pragma once
// The application-wide choices every screen depends on: palette, font,
// interface language, a few switches and the first-run answers. Read once from
// the settings store at start-up, kept in memory, written back on each change;
// listeners hear changed() after a change reached the store. The interface
// language and font are published to the theme (ZorvaEduTheme::setLanguage,
// setUiFont) at load and before every notice of their change.

#include "theme/app_font.h"
#include "theme/zorva_palette.h"
#include "theme/zorva_theme_data.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zorva {

class SettingsStore;

class AppSettings : public Observable {
public:
    static inline const QString kTermsVersion = QStringLiteral("2026-10-05");

    static inline const QString kPaletteKey = QStringLiteral("app.palette");
    static inline const QString kLightPaletteKey = QStringLiteral("app.lightPalette");
    static inline const QString kFontKey = QStringLiteral("app.font");
    static inline const QString kLocaleKey = QStringLiteral("app.locale");
    static inline const QString kLanguageChosenKey = QStringLiteral("app.languageChosen");
    static inline const QString kTermsAcceptedKey = QStringLiteral("app.termsAccepted");
    static inline const QString kShowWordMistakesKey = QStringLiteral("app.showWordMistakes");
    static inline const QString kTaskbarPrayerClockKey = QStringLiteral("app.taskbarPrayerClock");
    static inline const QString kRedesignResetKey = QStringLiteral("app.redesignReset");
    static inline const QString kReadTeacherOffKey = QStringLiteral("readTeacher.offOnMachine");

    // A palette is light when its spec is not dark.
    static bool isLightPalette(ZorvaPalette palette);

    // `systemLocaleName` gives the operating system's locale name ("en_US"); by
    // default QLocale::system().
    explicit AppSettings(SettingsStore& store, std::function<QString()> systemLocaleName = {},
                         QObject* parent = nullptr);

    static AppSettings& instance();

    // Start-up step "settings". Does not notify: no listener exists yet. Throws
    // SettingsLostError, after loading the defaults, when the settings file was
    // damaged beyond repair.
    QCoro::Task<> load();

    ZorvaPalette palette() const { return m_palette; }
    // The last light palette chosen, to return to from a dark one.
    ZorvaPalette lightPalette() const { return m_lightPalette; }
    AppFont font() const { return m_font; }
    ZorvaThemeData themeData() const;
    // "ar" or "en".
    QString languageCode() const { return m_languageCode; }
    QLocale locale() const { return QLocale(m_languageCode); }
    bool isArabic() const { return m_languageCode == QStringLiteral("ar"); }
    bool showWordMistakes() const { return m_showWordMistakes; }
    bool readTeacherOn() const { return m_readTeacherOn; }
    bool taskbarPrayerClock() const { return m_taskbarPrayerClock; }
    std::optional<QString> termsAccepted() const { return m_termsAccepted; }
    bool languageChosen() const { return m_languageChosen; }
    // The first-run welcome is due until the language is confirmed and the
    // current terms are accepted.
    bool welcomeDue() const { return !m_languageChosen || m_termsAccepted != kTermsVersion; }

    // Each setter changes memory, awaits the store and then notifies. When the
    // store fails, memory goes back to what the store still holds and the error
    // reaches the caller.
    QCoro::Task<> setPalette(ZorvaPalette palette);
    QCoro::Task<> setFont(AppFont font);
    // Any language but English selects Arabic.
    QCoro::Task<> setLocale(QLocale locale);
    QCoro::Task<> confirmLanguage();
    QCoro::Task<> acceptTerms();
    QCoro::Task<> setShowWordMistakes(bool show);
    QCoro::Task<> setReadTeacherOn(bool on);
    QCoro::Task<> setTaskbarPrayerClock(bool on);

    // "en" for a locale or code whose language is English, else "ar"; deprecated
    // codes are read as their current ones first.
    static QString supportedLanguageCode(const QString& localeName);

private:
    template <typename T>
    QCoro::Task<> persist(T* field, T previous, QString key, QVariant stored);
    void publishToTheme() const;

    SettingsStore& m_store;
    std::function<QString()> m_systemLocaleName;

    ZorvaPalette m_palette = ZorvaPalette::Zorva;
    ZorvaPalette m_lightPalette = ZorvaPalette::Zorva;
    AppFont m_font = AppFont::Zain;
    QString m_languageCode = QStringLiteral("ar");
    bool m_showWordMistakes = true;
    bool m_readTeacherOn = true;
    bool m_taskbarPrayerClock = false;
    std::optional<QString> m_termsAccepted;
    bool m_languageChosen = false;
};

} // namespace zorva
