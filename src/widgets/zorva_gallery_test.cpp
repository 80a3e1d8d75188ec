// Renders the palettes and the layout components in Arabic and English, light
// and dark, to PNG files under <build>/gallery/ for a person to look at, and
// checks that the Arabic text is drawn with the packaged fonts.

#include "support/drawn_text.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "theme/zorva_icons.h"
#include "widgets/zorva_fit_height.h"
#include "widgets/zorva_fit_tile_grid.h"
#include "widgets/zorva_tile_wrap.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QSet>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zorva {
namespace {

const QString kArabicSample = QStringLiteral("بسم الله الرحمن الرحيم، مواقيت الصلاة");
const QString kArabicLetters = QStringLiteral("ابتثجحخدذرزسشصضطظعغفقكلمنهويءآأإىة");

// tiles needs at least four entries for the wrapped labels and no more than kIcons has.
struct Texts {
    QString heading, body, button, outlined, hint;
    QStringList tiles;
};

Texts textsFor(const QString& language)
{
    if (language == QLatin1String("ar"))
        return {QStringLiteral("خدمات زورفا"), kArabicSample, QStringLiteral("ابدأ"), QStringLiteral("إلغاء"),
                QStringLiteral("ابحث هنا"),
                {QStringLiteral("المصحف"), QStringLiteral("الأذكار"), QStringLiteral("القبلة"),
                 QStringLiteral("التسبيح"), QStringLiteral("الختمة"), QStringLiteral("التقويم"),
                 QStringLiteral("المكتبة")}};
    return {QStringLiteral("Zorva services"), QStringLiteral("In the name of God — prayer times"),
            QStringLiteral("Start"), QStringLiteral("Cancel"), QStringLiteral("Search here"),
            {QStringLiteral("Mushaf"), QStringLiteral("Adhkar"), QStringLiteral("Qibla"), QStringLiteral("Tasbih"),
             QStringLiteral("Khatmah"), QStringLiteral("Calendar"), QStringLiteral("Library")}};
}

// build() takes kIcons[i] for the i-th title, so a title added to Texts::tiles needs an icon added
// here.
const char* const kIcons[] = {"menu_book", "auto_stories", "explore", "touch_app", "bookmark", "calendar_month",
                              "local_library"};

QLabel* styledLabel(const QString& text, const ZorvaTextStyle& style)
{
    auto* label = new QLabel(text);
    label->setFont(style.font());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, style.color);
    label->setPalette(p);
    return label;
}

// The card comes back without a parent; addTile() passes it to the grid, which then owns it.
QFrame* tile(const ZorvaThemeData& theme, const QString& icon, const QString& title)
{
    auto* card = new QFrame;
    // Style sheets can select on this dynamic property. It is set before the card is shown,
    // because Qt evaluates such a selector when it polishes the widget.
    card->setProperty("zorvaRole", QStringLiteral("card"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    auto* picture = new QLabel;
    picture->setPixmap(ZorvaIcons::pixmap(icon, theme.primary, 32));
    layout->addWidget(picture);
    layout->addWidget(styledLabel(title, theme.text(ZorvaTextRole::TitleMedium)));
    return card;
}

// The palette chooser's chips: every palette's swatch with its surface and primary.
class PaletteStrip : public QWidget {
public:
    // 56 per palette is a chip of 40 and a gap of 16; 48 is the chip with 4 above and below.
    QSize sizeHint() const override { return QSize(int(kAllPalettes.size()) * 56, 48); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Starting at 8 leaves half a gap at both ends: with two palettes the chips would cover 8
        // to 48 and 64 to 104 of 112.
        int x = 8;
        for (ZorvaPalette palette : kAllPalettes) {
            const ZorvaThemeData data = ZorvaEduTheme::themeDataFor(palette);
            painter.setPen(QPen(data.divider, 1));
            painter.setBrush(data.spec.swatch);
            const QRect chip = QStyle::visualRect(layoutDirection(), rect(), QRect(x, 4, 40, 40));
            painter.drawEllipse(chip);
            painter.setBrush(data.primary);
            // A dot of 16 in the chip's bottom right corner. It is cut from the chip after
            // mirroring, so it stays on the right in both directions.
            painter.drawEllipse(chip.adjusted(24, 24, 0, 0));
            x += 56;
        }
    }
};

// root owns the whole widget tree; the other members are plain pointers into it for the checks,
// valid as long as root lives.
struct Gallery {
    QWidget root;
    ZorvaFitTileGrid* grid = nullptr;
    ZorvaFitHeight* fitHeight = nullptr;
    QLabel* arabicBody = nullptr;
    QList<QLabel*> wrapTiles;
};

void build(Gallery& g, const ZorvaThemeData& theme, const Texts& texts)
{
    g.root.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&g.root);
    // The bare margin matters to the test, which reads the background colour at pixel (4, 4).
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(styledLabel(texts.heading, theme.text(ZorvaTextRole::HeadlineMedium)));
    column->addWidget(new PaletteStrip);

    g.grid = new ZorvaFitTileGrid(160);
    for (int i = 0; i < texts.tiles.size(); ++i)
        g.grid->addTile(tile(theme, QString::fromLatin1(kIcons[i]), texts.tiles.at(i)));
    // The grid's minimum size hint is 0 × 0, so without this a tight column could squeeze it to
    // scale 0.
    g.grid->setMinimumHeight(260);
    column->addWidget(g.grid, 1);

    auto* wrapHost = new QWidget;
    auto* wrap = new ZorvaTileWrap(200, wrapHost);
    for (int i = 0; i < 4; ++i) {
        auto* label = styledLabel(texts.tiles.at(i), theme.text(ZorvaTextRole::BodyMedium));
        label->setProperty("zorvaRole", QStringLiteral("card"));
        label->setFrameShape(QFrame::StyledPanel);
        label->setMargin(12);
        g.wrapTiles.append(label);
        wrap->addWidget(label);
    }
    column->addWidget(wrapHost);

    auto* longText = styledLabel((texts.body + QLatin1Char(' ')).repeated(8), theme.text(ZorvaTextRole::BodyLarge));
    longText->setWordWrap(true);
    g.arabicBody = longText;
    g.fitHeight = new ZorvaFitHeight(90);
    g.fitHeight->setChild(longText);
    column->addWidget(g.fitHeight);

    auto* row = new QHBoxLayout;
    row->addWidget(new QPushButton(texts.button));
    auto* outlined = new QPushButton(texts.outlined);
    outlined->setProperty("zorvaRole", QStringLiteral("outlined"));
    row->addWidget(outlined);
    auto* input = new QLineEdit;
    input->setPlaceholderText(texts.hint);
    row->addWidget(input, 1);
    auto* digits = styledLabel(QStringLiteral("١٢:٣٠ 12:30"),
                               ZorvaEduTheme::digitStyle(theme.text(ZorvaTextRole::TitleLarge)));
    row->addWidget(digits);
    column->addLayout(row);
}

// The families that actually draw `text` in `font`, in lower case.
QStringList familiesDrawing(const QString& text, const QFont& font)
{
    return test::drawnText(text, font).families;
}

class ZorvaGalleryTest : public ::testing::Test {
protected:
    // Runs once before the first test; both the pictures and the font checks need the families
    // registered.
    static void SetUpTestSuite() { ZorvaFonts::registerPackaged(); }
    void TearDown() override
    {
        // Language, font, style sheet, palette and direction are set for the whole process, so
        // they are put back after each test; otherwise the last pass, English and dark, would
        // carry over into later tests.
        ZorvaEduTheme::setLanguage(QStringLiteral("ar"));
        ZorvaEduTheme::setUiFont(AppFont::Zain);
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

TEST_F(ZorvaGalleryTest, PackagedFamiliesDrawArabicWithoutFallback)
{
    // Registration has run already in the suite's setup; this call is for the list of families it
    // returns, and so relies on a repeated call still returning them.
    const QStringList registered = ZorvaFonts::registerPackaged();
    for (const char* family : {"Zain", "Almarai", "Reem Kufi", "Cairo"})
        EXPECT_TRUE(registered.contains(QString::fromLatin1(family))) << family << " not found under "
                                                                      << ZorvaFonts::defaultNpmDir().toStdString();
    struct Case {
        const char* asked;
        const char* drawn;
    };
    // asked and drawn differ in the last two rows: the font asks for a Thmanyah family and Noto
    // Naskh Arabic has to answer.
    const Case cases[] = {
        {"Zain", "Zain"},
        {"Almarai", "Almarai"},
        {"Reem Kufi", "Reem Kufi"},
        {"Cairo", "Cairo"},
        {"Amiri", "Amiri"},
        {"Thmanyah Serif Display", "Noto Naskh Arabic"},
        {"Thmanyah Serif Text", "Noto Naskh Arabic"},
    };
    for (const Case& c : cases) {
        QFont font(QString::fromLatin1(c.asked));
        font.setPixelSize(20);
        // QFont::family() would only echo the request; QFontInfo tells which family was matched.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.drawn)) << c.asked;
        // A raw font is one physical font without fallback, so supportsCharacter() answers for
        // this family alone.
        const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Arabic);
        ASSERT_TRUE(raw.isValid()) << c.asked;
        for (QChar letter : kArabicLetters)
            EXPECT_TRUE(raw.supportsCharacter(letter)) << c.asked << " lacks U+" << std::hex << int(letter.unicode());
        // A list with exactly one name shows that no second font filled in for a glyph. The helper
        // reports lower case, so the expected name is lowered too.
        EXPECT_EQ(familiesDrawing(kArabicSample, font), QStringList{QString::fromLatin1(c.drawn).toLower()}) << c.asked;
    }
    // Zain draws Latin and digits too, so English never falls back either.
    QFont zain(QStringLiteral("Zain"));
    EXPECT_EQ(familiesDrawing(QStringLiteral("Prayer times 12:30"), zain), QStringList{QStringLiteral("zain")});
}

TEST_F(ZorvaGalleryTest, RendersEveryLanguageAndScheme)
{
    const QString buildDir = qEnvironmentVariable("ZORVA_TEST_BUILD_DIR");
    ASSERT_FALSE(buildDir.isEmpty()) << "ZORVA_TEST_BUILD_DIR is not set";
    const QString out = buildDir + QStringLiteral("/gallery");
    ASSERT_TRUE(QDir().mkpath(out));

    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        for (ZorvaPalette palette : {ZorvaPalette::Zorva, ZorvaPalette::Dark}) {
            // The language comes first, because applyLayoutDirection() takes no argument and has
            // to follow it.
            ZorvaEduTheme::setLanguage(language);
            ZorvaEduTheme::applyLayoutDirection();
            const ZorvaThemeData theme = ZorvaEduTheme::themeDataFor(palette);
            theme.applyTo(*qApp);

            // A new gallery each round: its widgets are destroyed at the end of it, before the
            // next theme is applied.
            Gallery g;
            build(g, theme, textsFor(language));
            g.root.resize(900, 720);
            g.root.show();
            // Delivers the pending layout and show events, so that sizes and positions have
            // settled before the picture is taken.
            QCoreApplication::processEvents();

            const QString name = QStringLiteral("theme_%1_%2").arg(language, palette == ZorvaPalette::Dark ? "dark" : "light");
            const QImage image = g.root.grab().toImage();
            const QString file = out + QLatin1Char('/') + name + QStringLiteral(".png");
            ASSERT_TRUE(image.save(file)) << file.toStdString();

            // The window shows the palette's background, and more than that.
            EXPECT_EQ(image.pixelColor(4, 4).rgb(), theme.windowBackground.rgb()) << name.toStdString();
            // Every third pixel in both directions is enough: 300 × 240 samples of a 900 × 720
            // picture. A blank window would yield one colour.
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    colours.insert(image.pixel(x, y));
            EXPECT_GT(colours.size(), 50) << name.toStdString() << ": text, icons and cards drawn";
            const bool rtl = language == QLatin1String("ar");
            EXPECT_EQ(g.root.layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
            EXPECT_EQ(g.grid->tileRect(0).x() > g.grid->tileRect(1).x(), rtl) << "first tile at the reading start";
            EXPECT_EQ(g.wrapTiles.at(0)->x() > g.wrapTiles.at(1)->x(), rtl);
            EXPECT_GT(g.grid->currentScale(), 0);
            // The fit allows half a pixel over the limit, and 90.5 rounded up is 91.
            EXPECT_LE(g.fitHeight->height(), 91) << "the long text fits its limit, or overflows at 0.75";
            if (rtl) {
                const QFont font = g.arabicBody->font();
                EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Zain"));
                EXPECT_EQ(familiesDrawing(kArabicSample, font), QStringList{QStringLiteral("zain")});
            }
        }
    }
    // These names must match the pattern built above. The limit of 10000 bytes catches a picture
    // that was written but is nearly empty.
    for (const char* name : {"theme_ar_light", "theme_ar_dark", "theme_en_light", "theme_en_dark"})
        EXPECT_TRUE(QFileInfo(out + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")).size() > 10000) << name;
}

TEST_F(ZorvaGalleryTest, IconsAreTintedAndNamesStayInTheirFolder)
{
    const QColor tint(0x0E, 0x7A, 0x5F);
    const QImage icon = ZorvaIcons::pixmap(QStringLiteral("home"), tint, 48).toImage();
    ASSERT_FALSE(icon.isNull());
    // Counts the opaque pixels, so that the colour check cannot pass on a picture with none.
    int inked = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            // Half-transparent edge pixels are left out: their colour may be off by rounding after
            // premultiplied alpha.
            if (c.alpha() == 255) {
                ++inked;
                EXPECT_EQ(c.rgb(), tint.rgb());
            }
        }
    EXPECT_GT(inked, 200);
    EXPECT_FALSE(ZorvaIcons::svgPath(QStringLiteral("home"), ZorvaIconStyle::Outlined).isEmpty());
    // A name that climbs out of its folder gives a null pixmap, although plain home was found
    // above; an unknown name gives null as well.
    EXPECT_TRUE(ZorvaIcons::pixmap(QStringLiteral("../round/home"), tint, 24).isNull());
    EXPECT_TRUE(ZorvaIcons::pixmap(QStringLiteral("no_such_icon_here"), tint, 24).isNull());
}

} // namespace
} // namespace zorva
