/*
 * Drives two veils over one window through a print switch that is bound to fail. The fixture
 * serves HeldPrintContent as the mushaf content, so select() stays pending until the test emits
 * released(), which leaves time to examine the veil. After that the veil must be gone, the focus
 * back on the button and the notice showing. The parameter runs it all in both text directions,
 * and rtl() picks the expected Arabic or English wording.
 */
#include "features/mushaf/mushaf_print_veil.h"

#include "features/mushaf/print_screen_test.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "support/wait.h"

#include <QCoroSignal>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace zorva {
namespace {

// An installed pack whose layout read waits for release() and then finds nothing.
class HeldPrintContent : public QObject, public mushafcore::QuranContentSource {
    Q_OBJECT
public:
    bool providesPrefix(const QString& prefix) const override { return prefix == QStringLiteral("mushaf/madinah1405"); }
    bool has(const QString&) const override { return false; }
    std::optional<QString> locate(const QString&) const override { return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> read(QString) const override
    {
        // read() is const while released() is a signal of a non-const object, hence the cast. The
        // wait must begin before the test emits: an earlier emission would be lost and the read
        // would hang.
        co_await qCoro(const_cast<HeldPrintContent*>(this), &HeldPrintContent::released);
        co_return std::nullopt;
    }
signals:
    void released();
};

class MushafPrintVeilTest : public test::PrintScreenTest {
protected:
    mushafcore::QuranContentSource& content() override { return m_content; }
    HeldPrintContent m_content;
};

TEST_P(MushafPrintVeilTest, CoversTheReaderDuringASwitchThenAnnouncesItsFailure)
{
    std::unique_ptr<QWidget> window = showWindow(QSize(420, 640));
    auto* layout = new QVBoxLayout(window.get());
    auto* page = new QLabel(QStringLiteral("بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ\nالحمد لله رب العالمين"), window.get());
    page->setAlignment(Qt::AlignCenter);
    page->setStyleSheet(QStringLiteral("font-size: 28px; background: #FFF8EE;"));
    auto* next = new QPushButton(QStringLiteral("next page"), window.get());
    layout->addWidget(page, 1);
    layout->addWidget(next);
    int turns = 0;
    QObject::connect(next, &QPushButton::clicked, [&turns] { ++turns; });
    next->setFocus();
    auto* veil = new MushafPrintVeil(window.get(), QColor(0xFFFFF8EEu), QColor(0xFF1B8A4Bu), false);
    // Both veils cover the same window and hear of the same switch, which is what puts the
    // one-at-a-time rule to work.
    auto* second = new MushafPrintVeil(window.get(), QColor(0xFFFFF8EEu), QColor(0xFF1B8A4Bu), false);
    test::settle();
    EXPECT_FALSE(veil->isVisible());

    QCoro::Task<bool> switching = mushafcore::Mushaf1405::instance().select(mushafcore::MushafPrint::madinah1405);
    test::settle();
    ASSERT_TRUE(veil->isShowingVeil());
    EXPECT_FALSE(second->isShowingVeil()) << "one veil at a time";
    EXPECT_EQ(veil->geometry(), window->rect());
    EXPECT_TRUE(veil->hasFocus());
    // 180 ms of fade plus 20 brings the clock past the fade's end, so the input checks and the
    // saved picture meet a fully shown veil.
    ZorvaAnimationController::advanceClock(MushafPrintVeil::kFadeMs + 20);
    QTest::keyClick(window.get(), Qt::Key_Space);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, next->geometry().center());
    EXPECT_EQ(turns, 0) << "no input reaches the reader while the veil shows";
    EXPECT_EQ(veil->cardText(), rtl() ? QStringLiteral("جارٍ تجهيز المصحف…") : QStringLiteral("Preparing the mushaf…"));
    save(*window, QStringLiteral("print-veil"));

    emit m_content.released();
    // The layout read ended with nullopt, so the selection reports false.
    EXPECT_FALSE(test::wait(std::move(switching)));
    test::settle();
    EXPECT_FALSE(veil->isVisible());
    EXPECT_TRUE(next->hasFocus()) << "the focus goes back where it was";
    const QString notice = rtl() ? QStringLiteral("تعذّر فتح هذه الطبعة، فعاد المصحف إلى طبعة ١٤٤١هـ")
                                 : QStringLiteral("This print couldn't be opened, so the mushaf is back on the 1441 AH print");
    EXPECT_EQ(veil->noticeText(), notice);
    EXPECT_EQ(second->noticeText(), QString()) << "the veil that went up announces its own switch's failure";
    save(*window, QStringLiteral("print-veil-failed"));
    // Space clicks the focused button, so turns going from 0 to 1 shows that keys reach the reader
    // again.
    QTest::keyClick(next, Qt::Key_Space);
    EXPECT_EQ(turns, 1);
}

ZORVA_IN_BOTH_DIRECTIONS(MushafPrintVeilTest);

} // namespace
} // namespace zorva

#include "mushaf_print_veil_test.moc"
