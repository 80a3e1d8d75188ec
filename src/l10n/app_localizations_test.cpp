#include "l10n/app_localizations.h"

#include <QApplication>
#include <QEvent>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>
#include <QWidget>

#include "support/catalogue_text.h"

#include <gtest/gtest.h>

namespace app_localizations_test {

using namespace zorva;

namespace {

std::string s(const QString& text) { return text.toStdString(); }

using ::test::hasArabicLetter;
using ::test::hasWords;

// Puts the Arabic catalogue back after a test that switched languages.
class InstalledLocale : public ::testing::Test {
protected:
    void TearDown() override { installAppLocalizations(QLocale(QLocale::Arabic)); }
};

// Counts the language changes that reach a widget.
class LanguageWatcher : public QWidget {
public:
    int changes = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

} // namespace

TEST(LookupAppLocalizations, PicksTheCatalogueByLanguageOnly)
{
    const auto egypt = lookupAppLocalizations(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(s(egypt->localeName()), "ar");
    EXPECT_FALSE(egypt->isEnglish());
    EXPECT_NE(dynamic_cast<const AppLocalizationsAr*>(egypt.get()), nullptr);

    const auto us = lookupAppLocalizations(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(s(us->localeName()), "en");
    EXPECT_TRUE(us->isEnglish());
    EXPECT_NE(dynamic_cast<const AppLocalizationsEn*>(us.get()), nullptr);

    EXPECT_EQ(s(lookupAppLocalizations(QLocale(QStringLiteral("ar_Latn_MA")))->localeName()), "ar");
    EXPECT_EQ(s(lookupAppLocalizations(QLocale(QStringLiteral("en_GB")))->localeName()), "en");
}

TEST(LookupAppLocalizations, RefusesOtherLanguages)
{
    try {
        lookupAppLocalizations(QLocale(QLocale::French, QLocale::France));
        FAIL() << "French was accepted";
    } catch (const UnsupportedLocaleError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("AppLocalizations.delegate failed to load unsupported locale \"fr_FR\".", 0), 0u)
            << message;
        EXPECT_NE(message.find("generation tool"), std::string::npos) << message;
    }
    EXPECT_THROW(lookupAppLocalizations(QLocale(QStringLiteral("iw"))), UnsupportedLocaleError);
}

TEST(AppLocalizationsDelegate, SupportsArabicAndEnglishOfAnyCountry)
{
    const AppLocalizationsDelegate& delegate = AppLocalizations::delegate();
    EXPECT_EQ(&delegate, &AppLocalizations::delegate());
    EXPECT_TRUE(delegate.isSupported(QLocale(QLocale::Arabic, QLocale::SaudiArabia)));
    EXPECT_TRUE(delegate.isSupported(QLocale(QLocale::Arabic, QLocale::Egypt)));
    EXPECT_TRUE(delegate.isSupported(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_TRUE(delegate.isSupported(QLocale(QLocale::English, QLocale::India)));
    EXPECT_FALSE(delegate.isSupported(QLocale(QLocale::French)));
    EXPECT_FALSE(delegate.isSupported(QLocale(QLocale::Urdu)));
    EXPECT_FALSE(delegate.isSupported(QLocale::c()));
    EXPECT_FALSE(delegate.shouldReload(delegate));

    const auto loaded = delegate.load(QLocale(QLocale::English, QLocale::Canada));
    EXPECT_TRUE(loaded->isEnglish());
    EXPECT_THROW(delegate.load(QLocale(QLocale::German)), UnsupportedLocaleError);
}

TEST(AppLocalizations, SupportedLocalesAreArabicThenEnglish)
{
    const QList<QLocale> locales = AppLocalizations::supportedLocales();
    ASSERT_EQ(locales.size(), 2);
    EXPECT_EQ(locales[0].language(), QLocale::Arabic);
    EXPECT_EQ(locales[1].language(), QLocale::English);
    EXPECT_EQ(resolveAppLocale(QLocale(QLocale::French)).language(), QLocale::Arabic);
    EXPECT_EQ(resolveAppLocale(QLocale(QLocale::English, QLocale::Australia)).territory(), QLocale::Australia);
}

TEST_F(InstalledLocale, InstallSwitchesCatalogueDirectionAndToolkitTexts)
{
    LanguageWatcher watcher;

    EXPECT_EQ(installAppLocalizations(QLocale(QLocale::English, QLocale::UnitedStates)).language(), QLocale::English);
    EXPECT_TRUE(AppLocalizations::of().isEnglish());
    EXPECT_EQ(s(AppLocalizations::of().localeName()), "en");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(s(QCoreApplication::translate("QPlatformTheme", "Cancel")), "Cancel");
    QCoreApplication::sendPostedEvents();
    const int afterEnglish = watcher.changes;

    const AppLocalizations& english = AppLocalizations::of();
    installAppLocalizations(QLocale(QLocale::Arabic, QLocale::Egypt));
    QCoreApplication::sendPostedEvents(); // widgets hear of it through posted events
    EXPECT_FALSE(AppLocalizations::of().isEnglish());
    EXPECT_EQ(s(AppLocalizations::of().localeName()), "ar");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(s(QCoreApplication::translate("QPlatformTheme", "Cancel")), s(QStringLiteral(u"ألغِ")));
    EXPECT_EQ(watcher.changes, afterEnglish + 1) << "one language change per switch";
    // A catalogue obtained before the switch stays usable.
    EXPECT_EQ(s(english.prayerName(u"fajr")), "Fajr");

    // The same language again changes nothing.
    installAppLocalizations(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(watcher.changes, afterEnglish + 1);

    // A language without a catalogue falls back to Arabic.
    installAppLocalizations(QLocale(QLocale::English));
    EXPECT_EQ(installAppLocalizations(QLocale(QLocale::French)).language(), QLocale::Arabic);
    EXPECT_FALSE(AppLocalizations::of().isEnglish());
}

TEST(PlainTexts, EveryLineHasBothLanguagesInItsPlace)
{
    // Shown in Arabic whatever the interface language: a language's own name, the
    // start-up failure written in both languages at once, the mnemonic and the quoted text.
    const QStringList kArabicInBoth{u"settingsLanguageArabic"_qs, u"welcomeArabicNative"_qs, u"welcomeEnglishOther"_qs,
                                    u"appStartFailed"_qs, u"khatmahFamiWord"_qs, u"muqantirinHadith"_qs};
    // English texts that keep an Arabic word, as the feature names it in both interfaces.
    const QStringList kArabicWordInEnglish{u"liveTasmeeTitle"_qs, u"tasmeeQueueTitle"_qs};
    struct Line {
        const char* name;
        QString (AppLocalizations::*accessor)() const;
        QStringView en;
        QStringView ar;
    };
    const Line lines[] = {
#define ZORVA_TEXT(name, en, ar) {#name, &AppLocalizations::name, u"" en, u"" ar},
#include "l10n/all_texts.inc"
#undef ZORVA_TEXT
    };
    const AppLocalizationsEn english;
    const AppLocalizationsAr arabic;
    ASSERT_GT(std::size(lines), 0u);
    for (const Line& line : lines) {
        EXPECT_FALSE(line.en.isEmpty()) << line.name;
        EXPECT_FALSE(line.ar.isEmpty()) << line.name;
        EXPECT_EQ((english.*line.accessor)(), line.en.toString()) << line.name;
        EXPECT_EQ((arabic.*line.accessor)(), line.ar.toString()) << line.name;
        // Catches a line written Arabic first; a text that is the same in both
        // languages (a language's own name), or only punctuation around its values
        // (a separator, a date's layout), is fine.
        if (line.en != line.ar && (hasWords(line.en) || hasWords(line.ar))) {
            if (!kArabicWordInEnglish.contains(QLatin1String(line.name))) {
                EXPECT_FALSE(hasArabicLetter(line.en)) << line.name << " has Arabic in its English text";
            }
            EXPECT_TRUE(hasArabicLetter(line.ar)) << line.name << " has no Arabic in its Arabic text";
        }
        // An Arabic word given as the English text ends up inside English sentences
        // ("Start <Arabic>"); only what is shown in Arabic in both interfaces may do so.
        if (line.en == line.ar && hasArabicLetter(line.en)) {
            EXPECT_TRUE(kArabicInBoth.contains(QLatin1String(line.name))) << line.name << " is Arabic in English";
        }
    }
}

// Each catalogue line's name and Arabic text.
struct ArabicLine {
    const char* name;
    QStringView ar;
};
const ArabicLine kArabicLines[] = {
#define ZORVA_TEXT(name, en, ar) {#name, u"" ar},
#include "l10n/all_texts.inc"
#undef ZORVA_TEXT
};

// Arabic texts join their parts with the Arabic comma: "أنجزت ٠ · بقي ٥" reads as "٠٠".
TEST(PlainTexts, ArabicTextsJoinWithTheArabicComma)
{
    for (const ArabicLine& line : kArabicLines)
        EXPECT_FALSE(::test::hasLatinJoiner(line.ar)) << line.name << ": " << line.ar.toString().toStdString();
    // The composed texts too: the prayer methods' authorities and a school term's state.
    const AppLocalizationsAr arabic;
    for (const QString& composed : {arabic.prayerMethodName(u"dubai"), arabic.schoolCalEndsIn(5, u"٥"_qs)})
        EXPECT_FALSE(::test::hasLatinJoiner(composed)) << composed.toStdString();
}

// An Arabic sentence names a key in Arabic; the key's own label, as printed on it,
// appears only as a hint in parentheses ("رجوع  (Esc)").
TEST(PlainTexts, ArabicSentencesNameKeysInArabic)
{
    const QRegularExpression key(QStringLiteral("\\b(Enter|Return|Esc|Escape|Tab|Space|Shift|Ctrl|Home|End|Page)\\b"));
    for (const ArabicLine& line : kArabicLines) {
        const QString ar = line.ar.toString();
        for (QRegularExpressionMatchIterator it = key.globalMatch(ar); it.hasNext();) {
            const qsizetype at = it.next().capturedStart();
            const qsizetype open = ar.lastIndexOf(u'(', at);
            const bool hinted = open >= 0 && ar.lastIndexOf(u')', at) < open;
            EXPECT_TRUE(hinted) << line.name << ": " << ar.toStdString();
        }
    }
}

// A file's extension in an Arabic text is an isolated left-to-right run: laid out
// right to left, "(.zorvapack)" keeps its point before the name, not after it.
TEST(PlainTexts, FileExtensionsInArabicReadLeftToRight)
{
    const QString text = AppLocalizationsAr().lanAddPack();
    const qsizetype point = text.indexOf(u".zorvapack");
    ASSERT_GE(point, 0) << text.toStdString();
    QTextLayout layout(text, QFont(QStringLiteral("Noto Sans Arabic"), 20));
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(2000);
    layout.endLayout();
    // The point's glyph lies left of the name's first letter.
    const auto glyphX = [&](qsizetype at) {
        const QList<QGlyphRun> runs = layout.glyphRuns(int(at), 1);
        return runs.isEmpty() || runs.first().positions().isEmpty() ? qreal(-1) : runs.first().positions().first().x();
    };
    const qreal pointX = glyphX(point);
    const qreal nameX = glyphX(point + 1);
    ASSERT_GE(pointX, 0);
    EXPECT_LT(pointX, nameX) << text.toStdString();
}

TEST(AppLocalizations, ComposedPluralsAndSelects)
{
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    const PluralForms enForms{.one = u"1 plan", .other = u"{count} plans by {who}"};
    const PluralForms arForms{.one = u"خطة واحدة", .two = u"خطتان", .few = u"{count} خطط",
                              .other = u"{count} خطة من {who}"};
    const QString who = QStringLiteral("Sara");
    EXPECT_EQ(s(en.plural(1, enForms, arForms, {{u"who", who}})), "1 plan");
    EXPECT_EQ(s(en.plural(4, enForms, arForms, {{u"who", who}})), "4 plans by Sara");
    EXPECT_EQ(s(ar.plural(2, enForms, arForms, {{u"who", who}})), s(QStringLiteral(u"خطتان")));
    EXPECT_EQ(s(ar.plural(5, enForms, arForms, {{u"who", who}})), s(QStringLiteral(u"5 خطط")));
    EXPECT_EQ(s(ar.plural(20, enForms, arForms, {{u"who", who}})), s(QStringLiteral(u"20 خطة من Sara")));
    // The caller may give {count} its own text, such as digits already shaped.
    EXPECT_EQ(s(ar.plural(5, enForms, arForms, {{u"count", QStringLiteral(u"٥")}})), s(QStringLiteral(u"٥ خطط")));

    EXPECT_EQ(s(ar.select(u"Kind.b", {{u"a", u"A", u"أ"}, {u"b", u"B {x}", u"ب {x}"}, {u"other", u"", u""}},
                          {{u"x", QStringLiteral("1")}})),
              s(QStringLiteral(u"ب 1")));
    EXPECT_EQ(s(en.select(u"zzz", {{u"a", u"A", u"أ"}, {u"other", u"", u""}})), "");
    EXPECT_EQ(s(en.select(u"zzz", {{u"a", u"A", u"أ"}})), "");
}

} // namespace app_localizations_test
