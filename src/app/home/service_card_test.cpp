#include "app/home/service_card.h"

#include "app/home/category_window.h"
#include "app/home/service_categories.h"
#include "base_ui/zorva_dialog.h"
#include "features/contests/widgets/contest_alert_dot.h"
#include "l10n/app_localizations.h"
#include "support/contrast.h"
#include "support/screen_test.h"
#include "support/test_paths.h"
#include "theme/app_font.h"
#include "theme/app_pictures.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QEnterEvent>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Features that note who opened them, from which widget.
struct OpenLog {
    QStringList ids;
    QList<QPointer<QWidget>> contexts;
};

AppFeature feature(const QString& id, OpenLog& log)
{
    AppFeature f;
    f.id = id;
    f.icon = QStringLiteral("star");
    f.title = id;
    f.subtitle = id + QStringLiteral(" subtitle");
    f.openLabel = QStringLiteral("Open ") + id;
    f.open = [id, &log](QWidget* context) -> QCoro::Task<void> {
        log.ids << id;
        log.contexts << context;
        co_return;
    };
    return f;
}

// The category `id` resolved over the given features, listed in this order.
ResolvedCategory resolved(const QString& id, const std::vector<AppFeature>& features)
{
    for (ResolvedCategory& entry : resolveCategories(features))
        if (entry.category->id == id)
            return entry;
    return {};
}

class ServiceCardTest : public test::ScreenTest {
protected:
    ServiceCard* showCard(const ResolvedCategory& category)
    {
        window = showWindow(QSize(900, 700));
        auto* card = new ServiceCard(category, 1, window.get());
        card->setGeometry(20, 20, 300, ServiceCard::heightFor(300, 1));
        card->show();
        QCoreApplication::processEvents();
        return card;
    }
    // Shows the quran card over the given features, taps it, and returns the window it opened.
    CategoryWindow* tapQuranCard(const QStringList& ids)
    {
        std::vector<AppFeature> features;
        for (const QString& id : ids)
            features.push_back(feature(id, log));
        card = showCard(resolved(QStringLiteral("quran"), features));
        card->tapArea()->click();
        test::settle();
        ZorvaDialog* dialog = openDialog();
        return dialog ? qobject_cast<CategoryWindow*>(dialog->content()) : nullptr;
    }
    // Shows the card of category `id` in a window of `size`, taps it, and returns the window it opened.
    CategoryWindow* tapCard(const QString& id, const std::vector<AppFeature>& features, QSize size)
    {
        card = showCard(resolved(id, features));
        window->resize(size);
        test::settle();
        card->tapArea()->click();
        test::settle();
        ZorvaDialog* dialog = openDialog();
        return dialog ? qobject_cast<CategoryWindow*>(dialog->content()) : nullptr;
    }
    ZorvaDialog* openDialog() const
    {
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
        return open.isEmpty() ? nullptr : open.last();
    }

    std::unique_ptr<QWidget> window;
    OpenLog log;
    ServiceCard* card = nullptr;
};

TEST(ServiceCardSize, LargerTextMakesTheCardTaller)
{
    struct Case {
        int width;
        double scale;
        int height;
    };
    for (const Case& c : {Case{300, 1, 170}, Case{300, 1.5, 255}, Case{600, 1, 340}, Case{300, 0.8, 170}})
        EXPECT_EQ(ServiceCard::heightFor(c.width, c.scale), c.height) << c.width << " at " << c.scale;
}

TEST_P(ServiceCardTest, ShowsTheTitleAndIsOneButtonNamedAfterIt)
{
    card = showCard(resolved(QStringLiteral("media"), {feature(QStringLiteral("media"), log)}));
    const QString title = AppLocalizations::of().dailyAppCategory(u"media");
    EXPECT_EQ(card->titleText()->text(), title);
    EXPECT_EQ(card->tapArea()->accessibleName(), AppLocalizations::of().homeOpenPrefix() + title);
    EXPECT_EQ(card->heightForWidth(300), 170);
    EXPECT_EQ(card->showsPicture(), !AppPictures::picture(card->category().image()).isNull());
}

// The card's first paint already has the title's and the icon's shadows: a home
// whose first frame lacked them would draw a second, whole frame after it.
TEST_P(ServiceCardTest, TheFirstPaintCarriesTheShadows)
{
    window = showWindow(QSize(900, 700));
    card = new ServiceCard(resolved(QStringLiteral("media"), {feature(QStringLiteral("media"), log)}), 1, window.get());
    card->setGeometry(20, 20, 300, ServiceCard::heightFor(300, 1));
    // Painted before any queued work of its layout has run, as a first frame is.
    const QImage first = card->grab().toImage();
    test::settle();
    const QImage settled = card->grab().toImage();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first, settled) << "the first paint differs from the card at rest";
}

// The card keeps its picture at the size it draws it, and fetches it again when it
// grows, so that a large window does not draw a small copy blown up.
TEST_P(ServiceCardTest, ThePictureIsHeldAtTheSizeTheCardDrawsIt)
{
    card = showCard(resolved(QStringLiteral("quran"), {feature(QStringLiteral("quran"), log)}));
    const QImage full = AppPictures::picture(card->category().image());
    ASSERT_FALSE(full.isNull());
    const double ratio = card->devicePixelRatioF();
    for (const int width : {300, 450, 900}) {
        card->resize(width, ServiceCard::heightFor(width, 1));
        const QSize drawn = (QSizeF(card->size()) * ratio).toSize();
        const QImage held = card->picture();
        // Covers the card in both directions, unless the picture itself is smaller.
        EXPECT_TRUE((held.width() >= drawn.width() && held.height() >= drawn.height()) || held.size() == full.size())
            << width << ": " << held.width() << "x" << held.height();
        EXPECT_LE(held.width(), full.width()) << width;
        if (2 * drawn.width() <= full.width()) {
            EXPECT_LT(held.width(), full.width()) << width << ": the full picture is held for a small card";
        }
    }
}

// A title laid out for one interface font keeps the height that font needs after
// the user picks another: Almarai's letters reach further below the line than
// Zain's, and a stale height cut them off (the yeh's dots, the reh).
TEST_P(ServiceCardTest, TheTitleIsMeasuredAgainWhenTheInterfaceFontChanges)
{
    card = showCard(resolved(QStringLiteral("quran"), {feature(QStringLiteral("quran"), log)}));
    for (const AppFont font : {AppFont::Almarai, AppFont::Thmanyah, AppFont::Zain}) {
        ZorvaEduTheme::setUiFont(font);
        QCoreApplication::processEvents();
        ZorvaText* title = card->titleText();
        const int needed = title->heightForWidth(title->width());
        EXPECT_EQ(title->height(), needed) << toName(font).toStdString();
        EXPECT_EQ(title->geometry().bottom(), card->height() - ServiceCard::kTitleInset - 1) << toName(font).toStdString();
    }
}

TEST_P(ServiceCardTest, WithoutItsPictureTheCardShowsTheDeepBrandFill)
{
    // A category outside the table: no picture and no title.
    static const ServiceCategory unknown{QStringLiteral("no_such_category"), QStringLiteral("star"),
                                         {QStringLiteral("media")}};
    card = showCard(ResolvedCategory{&unknown, {feature(QStringLiteral("media"), log)}});
    EXPECT_FALSE(card->showsPicture());
    EXPECT_TRUE(card->titleText()->text().isEmpty());
    const QImage drawn = card->grab().toImage();
    // Just inside the border, where the gradient has barely begun.
    const QColor top = drawn.pixelColor(150, 3);
    const QColor fill = ZorvaEduTheme::brandFillDeepOn(card->palette());
    EXPECT_NEAR(top.red(), fill.red(), 4);
    EXPECT_NEAR(top.green(), fill.green(), 4);
    EXPECT_NEAR(top.blue(), fill.blue(), 4);
    // And darkens toward the foot, where the title sits.
    EXPECT_LT(drawn.pixelColor(150, 160).lightness(), top.lightness() - 30);
}

TEST_P(ServiceCardTest, HoverStrengthensTheBorderOverItsDuration)
{
    card = showCard(resolved(QStringLiteral("media"), {feature(QStringLiteral("media"), log)}));
    EXPECT_DOUBLE_EQ(card->borderOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(card->borderWidth(), 1);

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->isHovered());
    ZorvaAnimationController::advanceClock(60);
    EXPECT_GT(card->borderWidth(), 1.2);
    EXPECT_LT(card->borderWidth(), 1.8);
    ZorvaAnimationController::advanceClock(60);
    EXPECT_DOUBLE_EQ(card->borderOpacity(), 1);
    EXPECT_DOUBLE_EQ(card->borderWidth(), 2);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    EXPECT_FALSE(card->isHovered());
    ZorvaAnimationController::advanceClock(ServiceCard::kBorderMs);
    EXPECT_DOUBLE_EQ(card->borderOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(card->borderWidth(), 1);
}

TEST_P(ServiceCardTest, OneFeatureOpensDirectlyFromTheCard)
{
    card = showCard(resolved(QStringLiteral("media"), {feature(QStringLiteral("media"), log)}));
    card->tapArea()->click();
    test::settle();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(log.ids, QStringList{"media"});
    EXPECT_EQ(log.contexts.value(0), card);
}

TEST_P(ServiceCardTest, WindowListsTheCategoryOrderAndOpensTheChosenFeatureAfterClosing)
{
    // Listed in another order than the category's: the window follows the category.
    CategoryWindow* window = tapQuranCard({"quran", "listening", "prayer_mushaf"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(openDialog()->options().maxWidth, ServiceCard::kDialogMaxWidth);
    QStringList order;
    for (ToolTile* tile : window->tiles())
        order << tile->feature().id;
    EXPECT_EQ(order, (QStringList{"quran", "prayer_mushaf", "listening"}));
    EXPECT_EQ(window->tiles().at(1)->tapArea()->accessibleName(), "Open prayer_mushaf");
    EXPECT_EQ(window->tiles().at(1)->toolTip(), "prayer_mushaf subtitle");
    EXPECT_TRUE(log.ids.isEmpty());

    window->tiles().at(1)->tapArea()->click();
    test::settle();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(log.ids, QStringList{"prayer_mushaf"});
    EXPECT_EQ(log.contexts.value(0), card);
}

// Every tile shows whole without scrolling when the window has room for them, and
// a title on two lines leaves its icon box as tall as the others.
TEST_P(ServiceCardTest, SmallCategoryWindowsShowEveryTileWhole)
{
    struct Case {
        const char* category;
        QStringList ids;
    };
    const Case cases[] = {
        {"haramain", {"haramain_lessons", "haramain_imams"}},
        {"quran", {"quran", "prayer_mushaf", "listening"}},
        {"quran", {"quran", "prayer_mushaf", "tadabbur", "asbab_nuzul", "listening"}},
    };
    const QString longTitle = QStringLiteral("A title long enough to need a second line");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids.join(u',').toStdString());
        std::vector<AppFeature> features;
        for (const QString& id : c.ids)
            features.push_back(feature(id, log));
        features.back().title = longTitle;
        CategoryWindow* categoryWindow = tapCard(QString::fromLatin1(c.category), features, QSize(1280, 820));
        ASSERT_NE(categoryWindow, nullptr);
        ASSERT_EQ(categoryWindow->tiles().size(), c.ids.size());
        auto* area = categoryWindow->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "the tiles scroll though the window has room";
        const QRect viewport = area->viewport()->rect();
        for (ToolTile* tile : categoryWindow->tiles()) {
            const QRect at(tile->mapTo(area->viewport(), QPoint(0, 0)), tile->size());
            EXPECT_TRUE(viewport.contains(at)) << tile->feature().id.toStdString() << " lies outside the view";
            // Clear of the window's edges.
            const QRect inWindow(tile->mapTo(categoryWindow, QPoint(0, 0)), tile->size());
            EXPECT_GE(inWindow.left(), CategoryWindow::kTilesInset) << tile->feature().id.toStdString();
            EXPECT_LE(inWindow.right(), categoryWindow->width() - 1 - CategoryWindow::kTilesInset)
                << tile->feature().id.toStdString();
            EXPECT_EQ(tile->box()->height(), ToolTile::kGlyphSize + 2 * ToolTile::kBoxPaddingV)
                << tile->feature().id.toStdString();
            const QRect title(tile->titleText()->mapTo(tile, QPoint(0, 0)), tile->titleText()->size());
            EXPECT_LE(tile->box()->geometry().bottom(), title.top()) << "the title overlaps its icon box";
            EXPECT_LE(title.bottom(), tile->height()) << "the title is cut";
            if (tile->feature().title == longTitle) {
                EXPECT_GT(tile->titleText()->height(), 1.5 * categoryWindow->tiles().first()->titleText()->height());
            }
        }
        openDialog()->dismiss();
        test::settle();
        window.reset();
    }
}

// The contest dot sits in the box's top end corner: its circle covers neither the
// icon nor the title, its glow at the pulse's height does not reach the icon, and
// the tile shows the dot whole, glow and all: nothing around it cuts it off.
TEST_P(ServiceCardTest, ToolTileAlertDotCoversNeitherTheIconNorTheTitleAndIsUncut)
{
    CategoryWindow* categoryWindow = tapQuranCard({"quran", "listening"});
    ASSERT_NE(categoryWindow, nullptr);
    for (ToolTile* tile : categoryWindow->tiles()) {
        SCOPED_TRACE(tile->feature().id.toStdString());
        auto* dot = tile->findChild<ContestAlertDot*>();
        auto* glyph = tile->findChild<QWidget*>(QStringLiteral("toolTileGlyph"));
        ASSERT_NE(dot, nullptr);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(dot->diameter(), 20);
        const QRectF icon(glyph->mapTo(tile, QPoint(0, 0)), glyph->size());
        const QRectF title(tile->titleText()->mapTo(tile, QPoint(0, 0)), tile->titleText()->size());
        const QRectF box(tile->box()->mapTo(tile, QPoint(0, 0)), tile->box()->size());
        const QPointF centre = QPointF(dot->mapTo(tile, QPoint(0, 0))) + dot->centre();
        const double r = dot->diameter() / 2;
        const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        EXPECT_FALSE(circle.intersects(icon)) << "the dot covers the icon";
        EXPECT_FALSE(circle.intersects(title)) << "the dot covers the title";
        EXPECT_TRUE(box.contains(circle)) << "the dot lies outside the box";
        // On the end side of the icon, at the box's top.
        EXPECT_TRUE(rtl() ? circle.right() < icon.left() : circle.left() > icon.right());
        EXPECT_LT(circle.top(), icon.top() + icon.height() / 2);
        // The glow at the pulse's height stops short of the icon and the title.
        const double reach = ContestAlertDot::reach(dot->diameter());
        const double toIcon = rtl() ? icon.left() - centre.x() : centre.x() - icon.right();
        EXPECT_GT(toIcon, reach);
        EXPECT_GT(title.top() - centre.y(), reach);
        EXPECT_TRUE(QRectF(tile->rect()).contains(QRectF(dot->geometry()))) << "the tile cuts the dot's glow";
        EXPECT_EQ(dot->parentWidget(), tile) << "a child of the glyph or the box is clipped or shadowed by it";
    }
    if (const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR"); !shots.isEmpty()) {
        for (ToolTile* tile : categoryWindow->tiles())
            tile->findChild<ContestAlertDot*>()->show();
        test::settle();
        QDir().mkpath(shots);
        window->grab().save(QDir(shots).filePath(rtl() ? QStringLiteral("tool_tile_dot_ar.png")
                                                       : QStringLiteral("tool_tile_dot_en.png")));
    }
}

// Every tile's title can be read in every palette, the dark one too: the title's
// colour against the pixels drawn around it reaches 4.5:1.
TEST_P(ServiceCardTest, TileTitlesReadInEveryPaletteByContrast)
{
    for (const ZorvaPalette palette : kAllPalettes) {
        ZorvaEduTheme::themeDataFor(palette).applyTo(*qApp);
        for (const ServiceCategory& category : serviceCategories()) {
            std::vector<AppFeature> features;
            for (const QString& id : category.featureIds)
                features.push_back(feature(id, log));
            if (features.size() < 2)
                continue;
            CategoryWindow* categoryWindow = tapCard(category.id, features, QSize(1280, 820));
            ASSERT_NE(categoryWindow, nullptr) << category.id.toStdString();
            QWidget* surface = openDialog()->surface();
            const QImage still = surface->grab().toImage();
            if (palette == ZorvaPalette::Dark && category.id == serviceCategories().front().id)
                still.save(::test::screenshotPath(rtl() ? u"category_window_dark_ar.png"_qs : u"category_window_dark_en.png"_qs));
            for (ToolTile* tile : categoryWindow->tiles()) {
                ZorvaText* title = tile->titleText();
                const QRect box = QRect(title->mapTo(surface, QPoint(0, 0)), title->size()).intersected(still.rect());
                ASSERT_FALSE(box.isEmpty());
                // What lies behind: the commonest colour along the box's edges.
                QHash<QRgb, int> seen;
                for (int x = box.left(); x <= box.right(); ++x)
                    for (const int y : {box.top(), box.bottom()})
                        ++seen[still.pixel(x, y)];
                const QRgb behind = std::max_element(seen.cbegin(), seen.cend()).key();
                const QColor ink = title->textStyle().color;
                EXPECT_GE(::test::contrast(ink, QColor(behind)), 4.5)
                    << "palette " << int(palette) << " " << category.id.toStdString() << " "
                    << tile->feature().id.toStdString() << ": " << ink.name().toStdString() << " on "
                    << QColor(behind).name().toStdString();
            }
            openDialog()->dismiss();
            test::settle();
            window.reset();
        }
    }
}

TEST_P(ServiceCardTest, ClosingTheWindowOpensNothing)
{
    CategoryWindow* window = tapQuranCard({"quran", "listening"});
    ASSERT_NE(window, nullptr);
    qobject_cast<QAbstractButton*>(window->closeButton())->click();
    test::settle();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(log.ids.isEmpty());
}

TEST_P(ServiceCardTest, CardGoneWhileItsWindowWasOpenOpensNothing)
{
    CategoryWindow* window = tapQuranCard({"quran", "listening"});
    ASSERT_NE(window, nullptr);
    delete card;
    window->tiles().at(0)->tapArea()->click();
    test::settle();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(log.ids.isEmpty());
}

ZORVA_IN_BOTH_DIRECTIONS(ServiceCardTest);

} // namespace
} // namespace zorva
