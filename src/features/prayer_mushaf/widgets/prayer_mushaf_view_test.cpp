// The prayer mushaf's column over a placeholder corpus: where it puts the focus word,
// when it leaves the scroll alone, what it lights and how it reaches a far ayah.

#include "features/prayer_mushaf/widgets/prayer_mushaf_view.h"

#include "l10n/app_localizations.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/testing/quran_fixture.h"
#include "support/screen_test.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "widgets/zorva_style.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontDatabase>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace zorva {
namespace {

// Neutral placeholder words made of letters in turn (never scripture): three surahs of
// forty ayat, eight words an ayah.
std::shared_ptr<const PrayerMushafCorpus> viewCorpus()
{
    static const std::shared_ptr<const PrayerMushafCorpus> corpus = [] {
        const QString letters = u"\u0628\u062A\u062B\u062C\u062D\u062E\u062F\u0630\u0631\u0632\u0633\u0634\u0635\u0636\u0637\u0639\u063A\u0641\u0642\u0643\u0644\u0645\u0646\u0647"_qs;
        std::vector<PrayerMushafRecord> records;
        int n = 0;
        int uq = 1;
        for (int surah = 1; surah <= 3; ++surah)
            for (int ayah = 1; ayah <= 40; ++ayah) {
                QStringList words;
                for (int w = 0; w < 8; ++w, ++n)
                    words.append(QString(letters[n % letters.size()]) + letters[(n / 7) % letters.size()] + QChar(0x0627));
                records.push_back({ayah, {}, surah, words.join(u' '), uq++});
            }
        return std::make_shared<const PrayerMushafCorpus>(PrayerMushafCorpus::build(records));
    }();
    return corpus;
}

class PrayerMushafViewTest : public test::ScreenTest {
protected:
    void open(int anchorUq, std::optional<int> focus)
    {
        m_focus.setValue(focus);
        m_view = std::make_unique<PrayerMushafView>(viewCorpus(), anchorUq, &m_focus, &m_highlight, 40,
                                                    [this](const PrayerMushafAyah& ayah, bool announce) {
                                                        m_followed = ayah.uq;
                                                        m_announced = announce;
                                                    });
        m_view->setLayoutDirection(GetParam());
        m_view->resize(800, 900);
        m_view->show();
        test::settle();
    }
    // How far down the viewport the word's line starts, as a share of its height.
    double lineShare(int word) const
    {
        const std::optional<QRectF> rect = m_view->wordRect(word);
        EXPECT_TRUE(rect) << word;
        return rect ? rect->top() / m_view->viewport()->height() : -1;
    }
    void moveFocus(int word)
    {
        m_focus.setValue(word);
        test::settle();
        // A move is animated; let it end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_view->isAnimating(); }, 5000));
    }

    PrayerMushafView::WordValue m_focus;
    PrayerMushafView::WordValue m_highlight;
    std::unique_ptr<PrayerMushafView> m_view;
    std::optional<int> m_followed;
    bool m_announced = false;
};

TEST_P(PrayerMushafViewTest, TheFocusWordComesToTheReadingLineAndStaysPutInsideTheBand)
{
    const int start = viewCorpus()->ayahByUq(45)->firstWord;
    open(45, start);
    EXPECT_NEAR(lineShare(start), PrayerMushafView::kReadingLine, 0.02);

    // The next ayah's first word is still within the band: no scroll.
    const int value = m_view->verticalScrollBar()->value();
    const int next = viewCorpus()->ayahByUq(46)->firstWord;
    ASSERT_LT(lineShare(next), PrayerMushafView::kBandBottom);
    moveFocus(next);
    EXPECT_EQ(m_view->verticalScrollBar()->value(), value);

    // A few ayat on: below the band, brought back to the reading line.
    const int later = viewCorpus()->ayahByUq(50)->firstWord;
    ASSERT_GT(lineShare(later), PrayerMushafView::kBandBottom);
    moveFocus(later);
    EXPECT_NEAR(lineShare(later), PrayerMushafView::kReadingLine, 0.02);
    EXPECT_EQ(m_view->recenterCount(), 0);
}

TEST_P(PrayerMushafViewTest, AFarWordRebuildsTheColumnAroundItsAyahAndAScrollInProgressWins)
{
    open(2, viewCorpus()->ayahByUq(2)->firstWord);
    const int far = viewCorpus()->ayahByUq(110)->firstWord + 3;
    ASSERT_FALSE(m_view->wordRect(far));
    moveFocus(far);
    EXPECT_EQ(m_view->recenterCount(), 1);
    EXPECT_EQ(m_view->centerUq(), 110);
    EXPECT_NEAR(lineShare(far), PrayerMushafView::kReadingLine, 0.02);
    const std::vector<int> laid = m_view->laidOutAyahs();
    EXPECT_LT(laid.size(), 60u);

    // While the user wheels the column, a new focus does not scroll it.
    QWheelEvent wheel(QPointF(400, 450), m_view->mapToGlobal(QPointF(400, 450)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
    QCoreApplication::sendEvent(m_view->viewport(), &wheel);
    ASSERT_TRUE(m_view->userScrolling());
    const int scrolled = m_view->verticalScrollBar()->value();
    m_focus.setValue(viewCorpus()->ayahByUq(114)->firstWord);
    test::settle();
    EXPECT_FALSE(m_view->isAnimating());
    EXPECT_EQ(m_view->verticalScrollBar()->value(), scrolled);
    // Once the wheel has been still, the next focus change scrolls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_view->userScrolling(); }, 5000));
    moveFocus(viewCorpus()->ayahByUq(115)->firstWord);
    EXPECT_NEAR(lineShare(viewCorpus()->ayahByUq(115)->firstWord), PrayerMushafView::kReadingLine, 0.02);
}

TEST_P(PrayerMushafViewTest, LightsOnlyAWordOfTheCorpusAndTheLastAyahReachesTheLine)
{
    const int lastAyah = int(viewCorpus()->ayahs().size());
    const int lastWord = int(viewCorpus()->words().size()) - 1;
    open(lastAyah, lastWord);
    EXPECT_NEAR(lineShare(lastWord), PrayerMushafView::kReadingLine, 0.02);
    m_highlight.setValue(lastWord);
    EXPECT_EQ(m_view->litWord(), lastWord);
    m_highlight.setValue(lastWord + 5);
    EXPECT_EQ(m_view->litWord(), std::nullopt);

    // A new font size lays the column out again around its centre, placed at once.
    m_view->setFontSize(60);
    test::settle();
    EXPECT_FALSE(m_view->isAnimating());
    EXPECT_NEAR(lineShare(lastWord), PrayerMushafView::kReadingLine, 0.02);
}

// The width of what is drawn in `colour` (within a few levels) inside `box`.
int inkWidth(const QImage& image, const QRect& box, const QColor& colour)
{
    int left = box.right() + 1, right = box.left() - 1;
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return right >= left ? right - left + 1 : 0;
}

// The same digits drawn by the test from a font file of the packaged assets.
int referenceInkWidth(const QString& fontFile, const QString& text, int pixelSize)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    EXPECT_GE(id, 0) << fontFile.toStdString();
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return -1;
    QFont font(families.front());
    font.setPixelSize(pixelSize);
    QImage image(pixelSize * 6, pixelSize * 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    return inkWidth(image, image.rect(), Qt::black);
}

TEST_P(PrayerMushafViewTest, EachRuleIsOneSpokenItemAndItsNumberIsInTheAyahNumberFace)
{
    // The reader's packaged faces, as the application reads them.
    const QString savedAssets = mushafcore::PackagedAssets::root();
    mushafcore::PackagedAssets::setRoot(mushafcore::test::generatedAssets());
    const auto restore = qScopeGuard([&] { mushafcore::PackagedAssets::setRoot(savedAssets); });
    open(45, viewCorpus()->ayahByUq(45)->firstWord);
    // Ayah 5 of surah 2 (uq 45): "Ayah ٥" to a screen reader, one item, after its text.
    QAccessibleInterface* viewport = QAccessible::queryAccessibleInterface(m_view->viewport());
    ASSERT_NE(viewport, nullptr);
    const QString expected = (AppLocalizations::of().isEnglish() ? QStringLiteral("Ayah ") : QStringLiteral(u"الآية "))
                             + QStringLiteral(u"٥");
    int found = -1;
    int named = 0;
    for (int i = 0; i < viewport->childCount(); ++i) {
        QAccessibleInterface* node = viewport->child(i);
        ASSERT_NE(node, nullptr);
        const QString name = node->text(QAccessible::Name);
        if (name == expected) {
            found = i;
            ++named;
            EXPECT_EQ(node->role(), QAccessible::StaticText);
            EXPECT_TRUE(node->state().readOnly);
        }
        EXPECT_NE(name, QStringLiteral(u"٥")) << "the rule's number is no item of its own";
    }
    ASSERT_GE(found, 1) << "no rule item named " << expected.toStdString();
    EXPECT_EQ(named, 1) << "one item for the rule";
    const QString text = viewport->child(found - 1)->text(QAccessible::Name);
    EXPECT_TRUE(text.startsWith(viewCorpus()->words()[size_t(viewCorpus()->ayahByUq(45)->firstWord)].display))
        << "the ayah's text comes just before its rule";
    // Where the item says it is, the rule is drawn.
    const std::optional<QRectF> number = m_view->ruleNumberRect(45);
    ASSERT_TRUE(number);
    const QRect area = viewport->child(found)->rect();
    EXPECT_TRUE(area.contains(m_view->viewport()->mapToGlobal(number->center().toPoint())));

    // By pixels: the number's ink is as wide as the ayah-number face draws it, not
    // as the Quran text face does.
    const QString fonts = ::test::buildDir() + QStringLiteral("/assets/packages/mushafcore/assets/fonts/");
    const QString digits = QStringLiteral(u"٥");
    const int size = int(m_view->fontSize());
    const int numberFace = referenceInkWidth(fonts + QStringLiteral("ayahNumber.ttf"), digits, size);
    const int textFace = referenceInkWidth(fonts + QStringLiteral("hafs.ttf"), digits, size);
    ASSERT_GT(numberFace, 0);
    ASSERT_GT(textFace, 0);
    ASSERT_GT(std::abs(numberFace - textFace), 4) << "the two faces must tell apart";
    const QImage shot = m_view->viewport()->grab().toImage();
    const QColor primary = ZorvaScheme::of(*m_view).primary;
    const int drawn = inkWidth(shot, number->toAlignedRect(), primary);
    EXPECT_LE(std::abs(drawn - numberFace), 3) << "drawn " << drawn << ", number face " << numberFace << ", text face " << textFace;
    EXPECT_LT(std::abs(drawn - numberFace), std::abs(drawn - textFace)) << "nearer the number face than the text face";
}

ZORVA_IN_BOTH_DIRECTIONS(PrayerMushafViewTest);

} // namespace
} // namespace zorva
