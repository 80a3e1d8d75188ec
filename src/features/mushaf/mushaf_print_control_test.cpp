/*
 * Runs the print card against the shared print manager in both layout directions. It begins with
 * no pack and no downloads, then allows downloads and adds one pack, and last clicks that pack's
 * print and waits for the switch to fail. The content source belongs to the test, and its set of
 * prefixes stands for the packs that are installed.
 */
#include "features/mushaf/mushaf_print_control.h"

#include "features/mushaf/print_screen_test.h"
#include "l10n/app_localizations.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "support/wait.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace zorva {
namespace {

class MushafPrintControlTest : public test::PrintScreenTest {
protected:
    mushafcore::QuranContentSource& content() override { return m_content; }
    void TearDown() override
    {
        // The function is static and the test's lambda refers to a local counter, so leaving it
        // set would let a later card call into a dead variable.
        MushafPrintControl::downloadControl() = nullptr;
        PrintScreenTest::TearDown();
    }
    test::PrefixContent m_content;
};

TEST_P(MushafPrintControlTest, ListsThePrintsAndOffersWhatCanBeHad)
{
    std::unique_ptr<QWidget> window = showWindow(QSize(360, 360));
    auto* layout = new QVBoxLayout(window.get());
    auto* control = new MushafPrintControl(QColor(0xFF1B8A4Bu), QColor(0xFF2B1D0Eu), window.get());
    layout->addWidget(control);
    layout->addStretch();
    test::settle();
    EXPECT_FALSE(control->isVisible()) << "no pack and no downloads: no card at all";

    int downloads = 0;
    MushafPrintControl::downloadControl() = [&downloads](const mushafcore::MushafFontArchive& archive) {
        ++downloads;
        return new QPushButton(QStringLiteral("⬇ ") + archive.packId());
    };
    m_content.prefixes.insert(QStringLiteral("mushaf/madinah1421"));
    // Neither filling the download function nor adding a prefix tells the card anything; this call
    // makes the manager look again and the card rebuild.
    mushafcore::Mushaf1405::instance().contentChanged();
    test::settle();
    ASSERT_TRUE(control->isVisible());
    const QList<MushafPrintOption*> options = control->options();
    // The built-in print and the two archives, one missing and one installed.
    ASSERT_EQ(options.size(), 3);
    const auto& l10n = AppLocalizations::of();
    EXPECT_EQ(options[0]->title(), l10n.mushafPrint1441());
    EXPECT_TRUE(options[0]->isSelected());
    EXPECT_FALSE(options[0]->isChoosable()) << "the print shown has nothing to do";
    EXPECT_EQ(options[1]->subtitle(), l10n.mushafPrint1405Hint());
    EXPECT_FALSE(options[1]->isChoosable()) << "not installed: a download button, no radio mark";
    EXPECT_EQ(options[2]->subtitle(), rtl() ? QStringLiteral("على الجهاز، ويعمل بلا إنترنت") : QStringLiteral("On this device, works offline"));
    EXPECT_TRUE(options[2]->isChoosable());
    // Only the missing print asks for a button. The count would also rise if the card were rebuilt
    // more than once.
    EXPECT_EQ(downloads, 1);
    save(*window, QStringLiteral("print-control"));

    // Choosing the installed print starts a switch; its unreadable layout brings the mushaf back.
    QSignalSpy failed(&mushafcore::Mushaf1405::instance(), &mushafcore::Mushaf1405::failed);
    QTest::mouseClick(options[2], Qt::LeftButton, {}, options[2]->rect().center());
    // The switch runs from the event loop after the click, so its end has to be waited for; 20
    // seconds is only the upper limit.
    ASSERT_TRUE(failed.wait(20000));
    EXPECT_FALSE(mushafcore::Mushaf1405::instance().isActive());
}

ZORVA_IN_BOTH_DIRECTIONS(MushafPrintControlTest);

} // namespace
} // namespace zorva
