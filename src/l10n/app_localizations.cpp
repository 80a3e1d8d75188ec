#include "l10n/app_localizations.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QVarLengthArray>

#include <atomic>

namespace zorva {

namespace {

// The catalogues that can be in effect. They hold no state besides their language,
// so one of each serves the whole process and a reference to either stays valid.
const AppLocalizationsAr& arabicCatalogue()
{
    static const AppLocalizationsAr catalogue;
    return catalogue;
}

const AppLocalizationsEn& englishCatalogue()
{
    static const AppLocalizationsEn catalogue;
    return catalogue;
}

std::atomic<const AppLocalizations*>& inEffect()
{
    static std::atomic<const AppLocalizations*> current{&arabicCatalogue()};
    return current;
}

// The toolkit's Arabic texts, and ours for the words of its file dialog that they
// lack (Qt 6.4's Arabic has no "Folder").
class ToolkitTexts : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        QString found = QTranslator::translate(context, sourceText, disambiguation, n);
        if (found.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0) {
            const AppLocalizations& arabic = arabicCatalogue();
            if (qstrcmp(sourceText, "Folder") == 0)
                found = arabic.fileDialogFolder();
            else if (qstrcmp(sourceText, "Drive") == 0)
                found = arabic.fileDialogDrive();
            else if (qstrcmp(sourceText, "File") == 0)
                found = arabic.fileDialogFile();
            else if (qstrcmp(sourceText, "Unknown") == 0)
                found = arabic.fileDialogUnknown();
        }
        return found;
    }
    bool isEmpty() const override { return false; }
};

// The canonical language code ("iw" already reads "he").
QString languageCode(const QLocale& locale)
{
    return QLocale::languageToCode(locale.language());
}

} // namespace

const AppLocalizations& AppLocalizations::of()
{
    return *inEffect().load(std::memory_order_acquire);
}

const AppLocalizations& AppLocalizations::forLanguage(bool english)
{
    if (english)
        return englishCatalogue();
    return arabicCatalogue();
}

const AppLocalizationsDelegate& AppLocalizations::delegate()
{
    static const AppLocalizationsDelegate instance;
    return instance;
}

QList<QLocale> AppLocalizations::supportedLocales()
{
    return {QLocale(QLocale::Arabic), QLocale(QLocale::English)};
}

QString AppLocalizations::plural(qint64 count, const PluralForms& en, const PluralForms& ar,
                                 std::initializer_list<MessageArg> args) const
{
    const QStringView text = selectPluralForm(count, m_localeName, m_english ? en : ar);
    // {count} is always the count in ASCII digits, unless the caller names it.
    QVarLengthArray<MessageArg, 6> all;
    all.append(MessageArg{u"count", QString::number(count)});
    for (const MessageArg& arg : args) {
        if (arg.name == u"count")
            all[0].value = arg.value;
        else
            all.append(arg);
    }
    return fillIn(text, std::span<const MessageArg>(all.data(), size_t(all.size())));
}

QString AppLocalizations::select(QStringView key, std::initializer_list<SelectCase> cases,
                                 std::initializer_list<MessageArg> args) const
{
    const SelectCase* chosen = selectCase(key, std::span<const SelectCase>(cases.begin(), cases.size()));
    if (!chosen)
        return QString();
    return fillIn(m_english ? chosen->en : chosen->ar, args);
}

#define ZORVA_TEXT(name, en, ar) \
    QString AppLocalizations::name() const { return m_english ? QStringLiteral(en) : QStringLiteral(ar); }
#include "l10n/all_texts.inc"
#undef ZORVA_TEXT

UnsupportedLocaleError::UnsupportedLocaleError(const QLocale& locale)
    : std::runtime_error(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This is likely an issue "
                       "with the localizations generation tool: the catalogues and the supported locales disagree.")
            .arg(locale.name())
            .toStdString())
{
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale& locale)
{
    const QString code = languageCode(locale);
    if (code == u"ar")
        return std::make_unique<AppLocalizationsAr>();
    if (code == u"en")
        return std::make_unique<AppLocalizationsEn>();
    throw UnsupportedLocaleError(locale);
}

bool AppLocalizationsDelegate::isSupported(const QLocale& locale) const
{
    const QString code = languageCode(locale);
    return code == u"ar" || code == u"en";
}

std::unique_ptr<AppLocalizations> AppLocalizationsDelegate::load(const QLocale& locale) const
{
    return lookupAppLocalizations(locale);
}

QLocale resolveAppLocale(const QLocale& requested)
{
    return AppLocalizations::delegate().isSupported(requested) ? requested : QLocale(QLocale::Arabic);
}

QLocale installAppLocalizations(const QLocale& requested)
{
    const QLocale locale = resolveAppLocale(requested);
    const bool english = languageCode(locale) == u"en";
    const AppLocalizations* catalogue = english ? static_cast<const AppLocalizations*>(&englishCatalogue())
                                                : static_cast<const AppLocalizations*>(&arabicCatalogue());
    const bool catalogueChanged = inEffect().exchange(catalogue, std::memory_order_acq_rel) != catalogue;

    // The toolkit's own texts (standard buttons, dialogs) in the same language.
    // Owned by the application object; the pointer clears itself if that goes first.
    static QPointer<QTranslator> toolkitTexts;
    static QString toolkitLanguage;
    bool languageChangeSent = false;
    const QString language = languageCode(locale);
    if (QCoreApplication::instance() && language != toolkitLanguage) {
        if (toolkitTexts) {
            QCoreApplication::removeTranslator(toolkitTexts);
            delete toolkitTexts.data();
            languageChangeSent = true;
        }
        // The toolkit's source texts are English, so only Arabic needs a translator;
        // a switch thus removes or installs one, and Qt sends one LanguageChange.
        auto translator = std::make_unique<ToolkitTexts>();
        // Where Debian ships no Qt translation, our words for the file dialog still serve.
        if (!english) {
            const bool shipped = translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            Q_UNUSED(shipped);
            translator->setParent(QCoreApplication::instance());
            toolkitTexts = translator.release();
            QCoreApplication::installTranslator(toolkitTexts);
            languageChangeSent = true;
        }
        toolkitLanguage = language;
    }

    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);

    // Installing or removing a translator already told every widget.
    if (catalogueChanged && !languageChangeSent && QCoreApplication::instance()) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    }
    return locale;
}

} // namespace zorva
