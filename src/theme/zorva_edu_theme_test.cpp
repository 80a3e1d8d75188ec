/*
 * Pins the theme's static functions to literal expected values: names, colours, type scale,
 * contrast, widths, published settings and style sheet text. Language and font are process-wide,
 * so the fixture publishes Arabic with Zain around each test, and a test needing other values
 * publishes them before it asks for styles or builds theme data. The semantic colour functions get
 * no palette name; they are given a QPalette taken from a built theme, which stands for the
 * surface being drawn on. Most expectations are written out as hex text instead of being read from
 * the theme's constants, so a changed design value shows up here.
 */
#include "theme/zorva_edu_theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// Every test starts from the published defaults and leaves them so.
class ZorvaEduThemeTest : public ::testing::Test {
protected:
    void SetUp() override { publish(QStringLiteral("ar"), AppFont::Zain); }
    void TearDown() override { publish(QStringLiteral("ar"), AppFont::Zain); }
    // Two setters run in turn, so one call can announce zero, one or two changes, depending on
    // which values differ from those in force.
    static void publish(const QString& language, AppFont font)
    {
        ZorvaEduTheme::setLanguage(language);
        ZorvaEduTheme::setUiFont(font);
    }
    // Classic brings no primary of its own, so the emerald #0E7A5F expected from light contexts
    // below is the default primary.
    static QPalette lightContext() { return ZorvaEduTheme::themeDataFor(ZorvaPalette::Classic).palette(); }
    static QPalette darkContext() { return ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).palette(); }
};

// Takes "#RRGGBB". Text that QColor cannot parse yields an invalid colour, so a mistyped constant
// fails its comparison with a valid one.
QColor hex(const char* text)
{
    return QColor(QString::fromLatin1(text));
}

TEST_F(ZorvaEduThemeTest, PaletteFromNameNeedsAnExactName)
{
    EXPECT_EQ(ZorvaEduTheme::paletteFromName(std::nullopt), ZorvaPalette::Zorva);
    // The match is case-sensitive and trims nothing: " dark" with its leading space falls back to
    // Zorva just as "sepia" does.
    for (const char* name : {"", "Dark", "DARK", " dark", "sepia"})
        EXPECT_EQ(ZorvaEduTheme::paletteFromName(QString::fromLatin1(name)), ZorvaPalette::Zorva) << name;
    // The round trip through toName ties both directions together; a palette missing from the
    // lookup would come back as Zorva and fail here.
    for (ZorvaPalette palette : kAllPalettes)
        EXPECT_EQ(ZorvaEduTheme::paletteFromName(toName(palette)), palette);
    QString text;
    // The temporary QDebug ends with this statement, so everything streamed has reached the text
    // before it is compared.
    QDebug(&text) << ZorvaPalette::Dark << ZorvaContentWidth::Grid;
    EXPECT_EQ(text, QStringLiteral("ZorvaPalette.dark ZorvaContentWidth.grid "));
}

TEST_F(ZorvaEduThemeTest, PaletteTableHoldsItsSpecs)
{
    const ZorvaPaletteSpec& zorva = ZorvaEduTheme::specFor(ZorvaPalette::Zorva);
    EXPECT_EQ(zorva.swatch, hex("#E4D6BF"));
    EXPECT_EQ(zorva.primary, hex("#A4682A"));
    EXPECT_EQ(zorva.ink, hex("#49331D"));
    EXPECT_EQ(zorva.muted, hex("#805939"));
    const ZorvaPaletteSpec& warm = ZorvaEduTheme::specFor(ZorvaPalette::Warm);
    EXPECT_EQ(warm.pageBackground, hex("#F5E9D3"));
    EXPECT_EQ(warm.accent, hex("#B07C34"));
    const ZorvaPaletteSpec& dark = ZorvaEduTheme::specFor(ZorvaPalette::Dark);
    EXPECT_EQ(dark.background, hex("#231E1A"));
    EXPECT_EQ(dark.pageText, hex("#ECF2EE"));
    for (ZorvaPalette palette : kAllPalettes) {
        EXPECT_EQ(ZorvaEduTheme::specFor(palette).palette, palette);
        EXPECT_EQ(ZorvaEduTheme::specFor(palette).dark, palette == ZorvaPalette::Dark);
    }
}

TEST_F(ZorvaEduThemeTest, LightPalettesWithoutTheirOwnColoursUseTheDefaults)
{
    // These two specs leave primary, ink and muted open, and the theme data fills in the defaults;
    // Zorva below shows that a spec's own colours win.
    for (ZorvaPalette palette : {ZorvaPalette::Classic, ZorvaPalette::Light}) {
        const ZorvaThemeData data = ZorvaEduTheme::themeDataFor(palette);
        EXPECT_EQ(data.primary, hex("#0E7A5F"));
        EXPECT_EQ(data.ink, hex("#1B2420"));
        EXPECT_EQ(data.muted, hex("#6C7771"));
    }
    const ZorvaThemeData zorva = ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva);
    EXPECT_EQ(zorva.primary, hex("#A4682A"));
    EXPECT_EQ(zorva.ink, hex("#49331D"));
    EXPECT_EQ(zorva.muted, hex("#805939"));
    EXPECT_EQ(zorva.inputFill, hex("#F3E6CD"));
}

TEST_F(ZorvaEduThemeTest, DarkThemeBuildColours)
{
    const ZorvaThemeData data = ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark);
    EXPECT_TRUE(data.dark);
    EXPECT_EQ(data.primary, hex("#E8CDA3"));
    EXPECT_EQ(data.ink, hex("#E8CDA3"));
    EXPECT_EQ(data.onPrimary, hex("#231E1A"));
    EXPECT_EQ(data.secondary, hex("#D8B86A"));
    EXPECT_EQ(data.muted, hex("#BAAB8D"));
    EXPECT_EQ(data.error, hex("#F07167"));
    EXPECT_EQ(data.inputFill, hex("#332A23"));
    EXPECT_EQ(data.tooltipBackground, hex("#332A23"));
    EXPECT_EQ(data.tooltipText, hex("#E8CDA3"));
    // The tolerance leaves room for an alpha held in 8 bits: 0.10 may come back as 26/255, about
    // 0.102.
    EXPECT_NEAR(data.hoverOverlay.alphaF(), 0.10, 0.005);
    EXPECT_NEAR(data.focusOverlay.alphaF(), 0.18, 0.005);
    EXPECT_EQ(data.palette().color(QPalette::Window), hex("#231E1A"));
    EXPECT_EQ(data.palette().color(QPalette::Highlight), hex("#E8CDA3"));
    const ZorvaThemeData light = ZorvaEduTheme::themeDataFor(ZorvaPalette::Green);
    EXPECT_NEAR(light.hoverOverlay.alphaF(), 0.06, 0.005);
    EXPECT_NEAR(light.splashOverlay.alphaF(), 0.10, 0.005);
    // The tooltip changes with the scheme: a light theme sets it on the default ink, the dark one
    // above on the input fill #332A23.
    EXPECT_EQ(light.tooltipBackground, hex("#1B2420"));
}

TEST_F(ZorvaEduThemeTest, FamiliesFollowLanguageAndFont)
{
    struct Case {
        const char* language;
        AppFont font;
        const char* display;
        const char* body;
    };
    // English stays with Zain whatever font is published. In Arabic the font decides, and of these
    // only Thmanyah has separate display and body families.
    const Case cases[] = {
        {"en", AppFont::Thmanyah, "Zain", "Zain"},
        {"en", AppFont::Almarai, "Zain", "Zain"},
        {"ar", AppFont::Zain, "Zain", "Zain"},
        {"ar", AppFont::Almarai, "Almarai", "Almarai"},
        {"ar", AppFont::Thmanyah, "Thmanyah Serif Display", "Thmanyah Serif Text"},
    };
    for (const Case& c : cases) {
        publish(QString::fromLatin1(c.language), c.font);
        EXPECT_EQ(ZorvaEduTheme::displayFamily(), QString::fromLatin1(c.display)) << c.language << toName(c.font).toStdString();
        EXPECT_EQ(ZorvaEduTheme::bodyFamily(), QString::fromLatin1(c.body)) << c.language << toName(c.font).toStdString();
    }
}

TEST_F(ZorvaEduThemeTest, TextRolesInEnglishUseZainAtReducedSize)
{
    // Comes before themeDataFor because the text roles are built from the language and font in
    // force at that call.
    publish(QStringLiteral("en"), AppFont::Thmanyah);
    const ZorvaThemeData data = ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva);
    // Table sizes before scaling, indexed by the numeric value of ZorvaTextRole; a reordered enum
    // would need this list reordered too.
    const double sizes[kTextRoleCount] = {46, 38, 32, 28, 24, 20, 18, 16, 14, 16, 14, 13, 14, 12, 11};
    for (int i = 0; i < kTextRoleCount; ++i) {
        const ZorvaTextStyle& style = data.textRoles[size_t(i)];
        EXPECT_EQ(style.family, QStringLiteral("Zain")) << i;
        // English text is drawn at 94% of the table: the first role's 46 becomes 43.24.
        EXPECT_DOUBLE_EQ(style.size, sizes[i] * 0.94) << i;
        EXPECT_EQ(style.fallback, QStringList{QStringLiteral("Almarai")}) << i;
        EXPECT_TRUE(style.evenLeading) << i;
    }
    // BodyLarge has height 1.6 in Arabic Thmanyah as well, while TitleMedium's 1.2 is not
    // universal: with Arabic Almarai it has no height set.
    EXPECT_EQ(data.text(ZorvaTextRole::BodyLarge).height, 1.6);
    EXPECT_EQ(data.text(ZorvaTextRole::TitleMedium).height, 1.2);
    EXPECT_EQ(data.text(ZorvaTextRole::DisplayLarge).weight, 800);
    // No weight set is different from weight 400: the role leaves the choice open.
    EXPECT_EQ(data.text(ZorvaTextRole::BodyMedium).weight, std::nullopt);
    EXPECT_EQ(data.text(ZorvaTextRole::BodySmall).color, data.muted);
    EXPECT_EQ(data.text(ZorvaTextRole::LabelSmall).color, data.muted);
    EXPECT_EQ(data.text(ZorvaTextRole::LabelLarge).color, data.ink);
}

TEST_F(ZorvaEduThemeTest, TextRolesInArabicThmanyahKeepTableSizesWithoutFallback)
{
    publish(QStringLiteral("ar"), AppFont::Thmanyah);
    const ZorvaThemeData data = ZorvaEduTheme::themeDataFor(ZorvaPalette::Classic);
    // The split falls between TitleLarge and TitleMedium: roles up to the former use the display
    // family, the rest the text family.
    for (int i = 0; i <= int(ZorvaTextRole::TitleLarge); ++i)
        EXPECT_EQ(data.textRoles[size_t(i)].family, QStringLiteral("Thmanyah Serif Display")) << i;
    for (int i = int(ZorvaTextRole::TitleMedium); i < kTextRoleCount; ++i) {
        EXPECT_EQ(data.textRoles[size_t(i)].family, QStringLiteral("Thmanyah Serif Text")) << i;
        EXPECT_TRUE(data.textRoles[size_t(i)].fallback.isEmpty()) << i;
    }
    // Arabic sizes are unscaled; the English factor would have made this 22.56.
    EXPECT_DOUBLE_EQ(data.text(ZorvaTextRole::HeadlineMedium).size, 24);
    EXPECT_EQ(data.text(ZorvaTextRole::BodyLarge).height, 1.6);
    publish(QStringLiteral("ar"), AppFont::Almarai);
    // Built anew after the font change, since the earlier data was made with Thmanyah.
    const ZorvaThemeData almarai = ZorvaEduTheme::themeDataFor(ZorvaPalette::Classic);
    EXPECT_EQ(almarai.text(ZorvaTextRole::TitleMedium).family, QStringLiteral("Almarai"));
    EXPECT_EQ(almarai.text(ZorvaTextRole::TitleMedium).height, std::nullopt);
}

TEST_F(ZorvaEduThemeTest, DigitAndQuranStyles)
{
    // A style without a family gives digitStyle nothing to fall back to, so the list must be empty
    // and not hold an empty name.
    ZorvaTextStyle plain;
    plain.size = 20;
    const ZorvaTextStyle digits = ZorvaEduTheme::digitStyle(plain);
    EXPECT_EQ(digits.family, QStringLiteral("Reem Kufi"));
    EXPECT_TRUE(digits.fallback.isEmpty());
    const ZorvaTextStyle zain = ZorvaEduTheme::uiStyle(QStringLiteral("Zain"), Qt::black, 14);
    EXPECT_EQ(ZorvaEduTheme::digitStyle(zain).fallback, QStringList{QStringLiteral("Zain")});
    publish(QStringLiteral("en"), AppFont::Zain);
    // In English digitStyle hands the style back unchanged, whether or not it names a family.
    EXPECT_EQ(ZorvaEduTheme::digitStyle(plain), plain);
    EXPECT_EQ(ZorvaEduTheme::digitStyle(zain), zain);

    const ZorvaTextStyle quran = ZorvaEduTheme::quranStyle(hex("#3B2914"), 28);
    EXPECT_EQ(quran.family, QStringLiteral("Amiri"));
    EXPECT_EQ(quran.weight, 400);
    EXPECT_EQ(quran.height, 1.9);
    EXPECT_DOUBLE_EQ(quran.size, 28);
    EXPECT_EQ(quran.color, hex("#3B2914"));
}

TEST_F(ZorvaEduThemeTest, SemanticColoursFollowTheScheme)
{
    const QPalette light = lightContext();
    const QPalette dark = darkContext();
    EXPECT_FALSE(ZorvaEduTheme::isDark(light));
    EXPECT_TRUE(ZorvaEduTheme::isDark(dark));
    EXPECT_EQ(ZorvaEduTheme::errorOn(dark), hex("#F07167"));
    EXPECT_EQ(ZorvaEduTheme::errorOn(light), hex("#C0392B"));
    EXPECT_EQ(ZorvaEduTheme::amberOn(light), hex("#A85F14"));
    EXPECT_EQ(ZorvaEduTheme::successOn(dark), hex("#4CD08C"));
    EXPECT_EQ(ZorvaEduTheme::infoOn(light), hex("#1F6FB2"));
    EXPECT_EQ(ZorvaEduTheme::goldOn(dark), hex("#D8B86A"));
    EXPECT_EQ(ZorvaEduTheme::emeraldOn(light), hex("#0E7A5F"));
    // On dark, emerald turns into that theme's pale primary, while the brand fill below keeps the
    // brown #A4682A, which is also Zorva's primary.
    EXPECT_EQ(ZorvaEduTheme::emeraldOn(dark), hex("#E8CDA3"));
    EXPECT_EQ(ZorvaEduTheme::brandFillOn(dark), hex("#A4682A"));
    EXPECT_EQ(ZorvaEduTheme::brandFillOn(light), hex("#0E7A5F"));
    // #A4682A 26% toward black, 12% toward white.
    EXPECT_EQ(ZorvaEduTheme::brandFillDeepOn(dark), QColor(121, 77, 31));
    // Red goes 164 + 0.12 × 91 = 174.92, so 175. QColor compares 16 bits per channel, so a mix has
    // to land on whole 8-bit values to equal these.
    EXPECT_EQ(ZorvaEduTheme::brandFillLightOn(dark), QColor(175, 122, 68));
    EXPECT_EQ(ZorvaEduTheme::gradeInk(light, hex("#15784A")), hex("#15784A"));
    // Red goes 21 + 0.40 × 234 = 114.6, so 115; the light case above returns the ink untouched.
    EXPECT_EQ(ZorvaEduTheme::gradeInk(dark, hex("#15784A")), QColor(115, 174, 146));
}

TEST_F(ZorvaEduThemeTest, AppointmentColoursOutsideTheRangeUseTheFirst)
{
    const QPalette light = lightContext();
    const QPalette dark = darkContext();
    EXPECT_EQ(ZorvaEduTheme::appointmentColor(light, 5), hex("#6C5CE7"));
    EXPECT_EQ(ZorvaEduTheme::appointmentColor(dark, 7), hex("#6FB3C4"));
    // 8 is the first index past the end and -1 the first below it. The fallback stays within the
    // scheme: dark gives its own index 0 colour, not the light one.
    for (int index : {8, -1, 100}) {
        EXPECT_EQ(ZorvaEduTheme::appointmentColor(light, index), hex("#0E7A5F")) << index;
        EXPECT_EQ(ZorvaEduTheme::appointmentColor(dark, index), hex("#3FBE9C")) << index;
    }
}

// Ratios as WCAG's own examples and common checkers give them: #767676 is the
// lightest grey that passes on white, #777777 the first that does not.
TEST_F(ZorvaEduThemeTest, ContrastIsMeasuredAsWcagDoes)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so white on black is
    // 1.05 / 0.05 = 21. The two greys fall on either side of 4.5.
    const struct {
        const char* a;
        const char* b;
        double ratio;
    } cases[] = {
        {"#000000", "#FFFFFF", 21.0},
        {"#767676", "#FFFFFF", 4.54},
        {"#777777", "#FFFFFF", 4.48},
        {"#C9A24B", "#F6EAD5", 2.02},
        {"#FFFFFF", "#FFFFFF", 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ZorvaEduTheme::contrast(hex(c.a), hex(c.b)), c.ratio, 0.01) << c.a << " on " << c.b;
        // Swapping the colours must not matter: the function has to find the lighter one itself.
        EXPECT_NEAR(ZorvaEduTheme::contrast(hex(c.b), hex(c.a)), c.ratio, 0.01) << c.b << " on " << c.a;
    }
}

// An ink that already reads is kept; one that does not moves toward black on a
// light ground and toward white on a dark one, only as far as it must.
TEST_F(ZorvaEduThemeTest, ReadableInkKeepsWhatReadsAndDeepensOrLightensTheRest)
{
    // The field `darker` counts only where `kept` is false. Emerald is a dark ground here: black
    // reaches only about 3.97 against it and white about 5.3, so only lightening the gold can get
    // to 4.5.
    const struct {
        const char* ink;
        const char* ground;
        double ratio;
        bool kept;
        bool darker;
    } cases[] = {
        {"#1B2420", "#F6EAD5", 4.5, true, false},  // dark ink on beige
        {"#C9A24B", "#F6EAD5", 4.5, false, true},  // pale gold on beige
        {"#C9A24B", "#F6EAD5", 3.0, false, true},  // the same, large
        {"#43301E", "#2E2721", 3.0, false, false}, // brown on a dark brown
        {"#C9A24B", "#0E7A5F", 4.5, false, false}, // gold on emerald
        {"#D8B86A", "#1E1A16", 4.5, true, false},  // dark scheme's gold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ink) + " on " + c.ground);
        const QColor ink = hex(c.ink), ground = hex(c.ground);
        const QColor read = ZorvaEduTheme::readableOn(ink, ground, c.ratio);
        // Measured on the colour actually returned, so rounding its channels must not drop it
        // below the ratio.
        EXPECT_GE(ZorvaEduTheme::contrast(read, ground), c.ratio);
        if (c.kept) {
            EXPECT_EQ(read, ink);
            continue;
        }
        EXPECT_EQ(read.lightness() < ink.lightness(), c.darker) << read.name().toStdString();
        // Only as far as it must: a step back toward the chosen ink no longer reads.
        const QColor lesser = ZorvaEduTheme::mix(read, ink, 0.05);
        // The step goes 5% of the way from the result back to the ink, so readableOn may overshoot
        // a little, but by less than that.
        EXPECT_LT(ZorvaEduTheme::contrast(lesser, ground), c.ratio) << read.name().toStdString();
    }
}

TEST_F(ZorvaEduThemeTest, ContentMaxWidth)
{
    struct Case {
        ZorvaContentWidth kind;
        double available;
        double expected;
    };
    // Grid takes 70% of the available width, held between 1100 and 1440: 1800 gives 1260, 1571
    // gives 1099.7 and is raised, 3000 gives 2100 and is cut. Reading is 960 throughout, even when
    // only 500 is available, so the result is a maximum and may exceed the space.
    const Case cases[] = {
        {ZorvaContentWidth::Grid, 1000, 1100},
        {ZorvaContentWidth::Grid, 1571, 1100},
        {ZorvaContentWidth::Grid, 1800, 1260},
        {ZorvaContentWidth::Grid, 3000, 1440},
        {ZorvaContentWidth::Reading, 500, 960},
        {ZorvaContentWidth::Reading, 3000, 960},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ZorvaEduTheme::resolveContentMaxWidth(c.kind, c.available), c.expected, 1e-9) << c.available;
}

TEST_F(ZorvaEduThemeTest, PublishedValuesAnnounceChangesOnly)
{
    // Attached after SetUp has published, so the defaults are already in force and setting them
    // again must stay silent.
    QSignalSpy spy(&ZorvaEduTheme::published(), &Observable::changed);
    ZorvaEduTheme::setLanguage(QStringLiteral("ar"));
    ZorvaEduTheme::setUiFont(AppFont::Zain);
    EXPECT_EQ(spy.count(), 0);
    ZorvaEduTheme::setLanguage(QStringLiteral("en"));
    ZorvaEduTheme::setUiFont(AppFont::Almarai);
    // One signal for each setter that changed something; the two are not merged.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(ZorvaEduTheme::language(), QStringLiteral("en"));
    EXPECT_EQ(ZorvaEduTheme::uiFont(), AppFont::Almarai);
}

TEST_F(ZorvaEduThemeTest, LayoutDirectionFollowsTheLanguage)
{
    EXPECT_EQ(ZorvaEduTheme::layoutDirectionFor(QStringLiteral("ar")), Qt::RightToLeft);
    EXPECT_EQ(ZorvaEduTheme::layoutDirectionFor(QStringLiteral("en")), Qt::LeftToRight);
    ZorvaEduTheme::applyLayoutDirection();
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    // Publishing comes first, because applyLayoutDirection works from the language published at
    // the time of the call.
    publish(QStringLiteral("en"), AppFont::Zain);
    ZorvaEduTheme::applyLayoutDirection();
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

TEST_F(ZorvaEduThemeTest, StyleSheetCarriesTheComponentSettings)
{
    const ZorvaThemeData data = ZorvaEduTheme::themeDataFor(ZorvaPalette::Blue);
    // The checks below match text exactly, spacing included. QColor::name() writes lower-case hex
    // without alpha, hence #0e7a5f.
    const QString sheet = data.styleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("border-radius: 16px"))) << "cards";
    EXPECT_TRUE(sheet.contains(QStringLiteral("padding: 12px 24px"))) << "buttons";
    EXPECT_TRUE(sheet.contains(QStringLiteral("border: 2px solid #0e7a5f"))) << "focused inputs";
    EXPECT_TRUE(sheet.contains(data.divider.name())) << "outlines";
}

} // namespace
} // namespace zorva
