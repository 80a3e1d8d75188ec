// The zakat calculator as the user meets it: figures typed in either kind of
// digits, the results and notes of the three sections in both languages, and
// the hawl card's payment date saved, read back and refused.

#include "features/zakat/zakat_calculator_screen.h"

#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/signed_pack_root.h"
#include "support/wait.h"
#include "utils/json.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Runs once, outside the fixture, since zakatFigure takes the language as an argument and needs
// neither a window nor an interface language.
TEST(ZakatFigureTest, GroupsThousandsAndKeepsAtMostTwoDecimals)
{
    struct Row {
        double value;
        const char* english;
        const char* arabic;
    };
    // The rows sit on the edges of the format. 999.999 rounds to 1000 at two decimals, so the
    // carry must come before the grouping and the empty decimals must go. 61.2 keeps its single
    // decimal without a padding zero, and 230 shows no separator at all.
    const Row rows[] = {
        {1234567.891, "1,234,567.89", "١٬٢٣٤٬٥٦٧٫٨٩"},
        {230, "230", "٢٣٠"},
        {9200, "9,200", "٩٬٢٠٠"},
        {61.2, "61.2", "٦١٫٢"},
        {0, "0", "٠"},
        {999.999, "1,000", "١٬٠٠٠"},
        {100000, "100,000", "١٠٠٬٠٠٠"},
    };
    // Both languages are checked from the same value, and the value is streamed into the failure
    // message so that a broken row can be told from the others.
    for (const Row& row : rows) {
        EXPECT_EQ(zakatFigure(row.value, false), QString::fromUtf8(row.english)) << row.value;
        EXPECT_EQ(zakatFigure(row.value, true), QString::fromUtf8(row.arabic)) << row.value;
    }
}

class ZakatScreenTest : public test::WindowScreenTest {
protected:
    void TearDown() override
    {
        // The window goes first, while the clock and the tool data still exist. Both are members
        // of this derived fixture, so they are destroyed before anything the base class holds, and
        // the screen keeps a reference to the clock.
        window.reset();
        WindowScreenTest::TearDown();
    }

    // Settling before the return lets the work started by the constructor finish. The hawl test
    // relies on it: it expects the load to be ready straight after this call.
    ZakatCalculatorScreen* open(const ContentRoot* root = nullptr)
    {
        auto* screen = new ZakatCalculatorScreen(data, clock, root);
        showInWindow(screen, {}, QSize(900, 900));
        test::settle();
        return screen;
    }

    QString textOf(const QWidget* root, const char* name) const
    {
        const auto* text = root->findChild<ZorvaText*>(QLatin1String(name));
        // A missing text gives a readable mismatch instead of a null dereference. The root itself
        // is not checked, so callers must pass a widget that exists.
        return text ? text->text() : QStringLiteral("<none>");
    }

    // Every text the card shows, in order.
    QStringList cardTexts(const QWidget* card) const
    {
        QStringList out;
        // The search goes down through nested rows and does not look at visibility, so labels,
        // figures and notes all count, hidden ones too. Tests that compare the whole list
        // therefore also prove that nothing else is left on the card.
        for (const ZorvaText* text : card->findChildren<ZorvaText*>())
            out << text->text();
        return out;
    }

    // Replaces the content of the named field key by key, so the field can refuse one character
    // and keep its neighbours. Each key may trigger a recomputation of its own, which matters to
    // tests that count readings. The field must exist, as neither lookup is checked.
    void type(QWidget* screen, const char* field, const QString& keys)
    {
        QLineEdit* edit = screen->findChild<QWidget*>(QLatin1String(field))->findChild<QLineEdit*>();
        edit->clear();
        // QTest types ASCII only; other digits arrive as key events carrying their text.
        for (const QChar c : keys) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, c.toLatin1());
            } else {
                // The event can live on the stack because sendEvent delivers it before returning.
                // The character travels as the event's text, since the key code says nothing about
                // it.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
            }
        }
        test::settle();
    }

    // An evening hour on purpose in no round position: the saved payment is expected as the bare
    // day 2026-12-15, without the 18:00.
    test::FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(18, 0))};
    test::FakeToolData data;
};

TEST_P(ZakatScreenTest, MoneyReachesTheGoldNisabAndDigitsOfBothKindsAreTyped)
{
    ZakatCalculatorScreen* screen = open();
    QWidget* result = screen->findChild<QWidget*>(QStringLiteral("zakatMoneyResult"));
    // With no price typed there is no threshold to compare with, so the due stays at zero and a
    // note asks for the price.
    EXPECT_EQ(textOf(result, "zakatMoneyDue"), en("0", "٠"));
    EXPECT_TRUE(cardTexts(result).contains(en("Enter the current gold price to determine whether nisab is reached.",
                                              "أدخل سعر الذهب الحالي لمعرفة بلوغ النصاب.")));

    type(screen, "zakatGoldPrice", QStringLiteral("١٠٠"));
    // Price and assets are typed in different digits and still combine. At a price of 100 the
    // nisab is 9,200, and assets of exactly 9,200 reach it, so the threshold is inclusive. The due
    // is a fortieth: 9,200 / 40 = 230.
    type(screen, "zakatAssets", QStringLiteral("9200"));
    EXPECT_EQ(textOf(result, "zakatNisabValue"), en("9,200", "٩٬٢٠٠"));
    EXPECT_EQ(textOf(result, "zakatMoneyDue"), en("230", "٢٣٠"));
    // Each of the three lines holds a label and a figure, which makes six texts; a note would be a
    // seventh.
    EXPECT_EQ(cardTexts(result).size(), 6) << "three lines and no note";
    shoot(QStringLiteral("zakat_money"));

    // The price of 100 is still in its field, so 9,000 falls short of 9,200 and nothing is due.
    type(screen, "zakatAssets", QStringLiteral("9000"));
    EXPECT_EQ(textOf(result, "zakatMoneyDue"), en("0", "٠"));
    EXPECT_TRUE(cardTexts(result).contains(
        en("Your entered net wealth is below the nisab threshold.", "صافي المال المُدخل أقل من حد النصاب.")));

    // Letters are refused, and so is a sixteenth character; a comma is a decimal mark.
    type(screen, "zakatAssets", QStringLiteral("12a3,5"));
    QLineEdit* assets = screen->findChild<QWidget*>(QStringLiteral("zakatAssets"))->findChild<QLineEdit*>();
    // The letter disappears while the digits around it stay, and the comma is kept as typed rather
    // than turned into a point.
    EXPECT_EQ(assets->text(), QStringLiteral("123,5"));
    type(screen, "zakatAssets", QStringLiteral("1234567890123456"));
    EXPECT_EQ(assets->text().size(), 15);
    // Every character here is allowed, so typing cannot stop it; the text as a whole is no number.
    // The field is then marked and the card drops all its figures for a single note.
    type(screen, "zakatAssets", QStringLiteral("1.2.3"));
    EXPECT_TRUE(screen->findChild<ZakatNumberField*>(QStringLiteral("zakatAssets"))->isInvalid());
    EXPECT_EQ(cardTexts(result), QStringList{en("Correct the marked figure to see the result.",
                                                "صحّح الرقم المعلَّم لتظهر النتيجة.")});
    // These are the Extended Arabic-Indic digits used in Persian and Urdu, with code points other
    // than those of the price above. A valid figure also clears the mark, and 10,000 / 40 gives
    // 250.
    type(screen, "zakatAssets", QStringLiteral("۱۰۰۰۰"));
    EXPECT_FALSE(screen->findChild<ZakatNumberField*>(QStringLiteral("zakatAssets"))->isInvalid());
    EXPECT_EQ(textOf(result, "zakatMoneyDue"), en("250", "٢٥٠"));
}

// A screen reader hears each card's outcome as the typing changes it, and only
// when it changes: a rebuild with the same outcome is not read again.
TEST_P(ZakatScreenTest, TheDueLinesAndTheirNotesAreReadOutAsTheyChange)
{
    ZakatCalculatorScreen* screen = open();
    const QString due = en("Zakat due", "الزكاة المستحقة") + QStringLiteral(": ");
    const QString correct = en("Correct the marked figure to see the result.", "صحّح الرقم المعلَّم لتظهر النتيجة.");
    const ZorvaLiveRegion& money = screen->moneyRegion();
    EXPECT_EQ(money.said(), due + en("0", "٠")) << "the first result is read too";
    type(screen, "zakatGoldPrice", QStringLiteral("100"));
    type(screen, "zakatAssets", QStringLiteral("9200"));
    EXPECT_EQ(money.said(), due + en("230", "٢٣٠"));
    const int readings = money.readings();
    // An empty debts field and a typed zero leave the same net wealth, so the due remains 230 and
    // the count must not move.
    type(screen, "zakatDebts", QStringLiteral("0"));
    EXPECT_EQ(money.readings(), readings) << "the same amount again is not read again";
    type(screen, "zakatAssets", QStringLiteral("1.2.3"));
    EXPECT_EQ(money.said(), correct);
    // The region is what the screen shows: the due line holds the words read.
    QWidget* result = screen->findChild<QWidget*>(QStringLiteral("zakatMoneyResult"));
    // A valid figure has to come back first: while the correction note is up, the card holds no
    // due figure to look for.
    type(screen, "zakatAssets", QStringLiteral("9200"));
    const ZorvaText* figure = result->findChild<ZorvaText*>(QStringLiteral("zakatMoneyDue"));
    ASSERT_NE(figure, nullptr);
    // The accessible name sits on the row around the figure, so label and amount are heard
    // together as one phrase.
    EXPECT_EQ(figure->parentWidget()->accessibleName(), *money.said());

    screen->showSection(ZakatCalculatorScreen::Section::crops);
    type(screen, "zakatHarvest", QStringLiteral("1000"));
    ASSERT_TRUE(screen->cropsRegion().said());
    EXPECT_TRUE(screen->cropsRegion().said()->startsWith(due)) << screen->cropsRegion().said()->toStdString();
    type(screen, "zakatHarvest", QStringLiteral("1.2.3"));
    EXPECT_EQ(screen->cropsRegion().said(), correct);

    screen->showSection(ZakatCalculatorScreen::Section::livestock);
    const ZorvaLiveRegion& livestock = screen->livestockRegion();
    // Taken after the section's first note has been read, so that the comparisons below count new
    // readings alone.
    const int before = livestock.readings();
    // Below the least nisab, as with no head at all: the same note, not read again.
    type(screen, "zakatHead", QStringLiteral("3"));
    EXPECT_EQ(livestock.readings(), before);
    // Typing 40 passes through an empty field and then 4, both still under the least nisab of 5
    // and so giving the note already read. Only the full 40 changes the outcome, hence exactly one
    // more reading.
    type(screen, "zakatHead", QStringLiteral("40"));
    ASSERT_TRUE(livestock.said());
    EXPECT_TRUE(livestock.said()->startsWith(due)) << livestock.said()->toStdString();
    EXPECT_EQ(livestock.readings(), before + 1);
}

TEST_P(ZakatScreenTest, LivestockShowsTheAlternativesAndTheirNotes)
{
    ZakatCalculatorScreen* screen = open();
    screen->showSection(ZakatCalculatorScreen::Section::livestock);
    QWidget* result = screen->findChild<QWidget*>(QStringLiteral("zakatLivestockResult"));
    // No head count has been typed yet, and the kind is camels by default, whose least nisab is 5.
    EXPECT_EQ(cardTexts(result), QStringList{en("The least nisab is 5; nothing is due below it.",
                                                "أقل النصاب ٥، ولا زكاة فيما دونه.")});
    screen->findChild<QAbstractButton*>(QStringLiteral("zakatKind1"))->click();
    // 120 cattle divide evenly both ways: 4 x 30 gives four tabi' and 3 x 40 gives three musinnah.
    // The card must offer both, explain each animal and add the note on who chooses.
    type(screen, "zakatHead", QStringLiteral("120"));
    EXPECT_EQ(cardTexts(result),
              (QStringList{en("Zakat due", "الزكاة المستحقة"), en("4 tabi' (male or female)", "٤ تبيعات"),
                           en("or", "أو"), en("3 musinnah", "٣ مسنات"),
                           en("Tabi' (male or female): a calf that has completed one year.",
                              "التبيع أو التبيعة: ما تمّ له سنة."),
                           en("Musinnah: a cow that has completed two years.", "المسنة: أنثى البقر التي تمّ لها سنتان."),
                           en("When the two dues are equal, the payer chooses.", "إذا تساوى الفرضان فالخيار للمعطي.")}));
    shoot(QStringLiteral("zakat_livestock"));

    screen->findChild<QAbstractButton*>(QStringLiteral("zakatKind0"))->click();
    // 130 camels split as 50 + 40 + 40: one hiqqah for the fifty and a bint labun for each forty.
    type(screen, "zakatHead", QStringLiteral("١٣٠"));
    const QStringList camels = cardTexts(result);
    // Guards the index below; the first text is the heading, so the due itself is the second.
    ASSERT_GE(camels.size(), 2);
    EXPECT_EQ(camels[1], en("1 hiqqah and 2 bint labun", "حقة وبنتا لبون"));
    // A seventh digit is refused.
    type(screen, "zakatHead", QStringLiteral("1234567"));
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("zakatHead"))->findChild<QLineEdit*>()->text(),
              QStringLiteral("123456"));

    // Grazing starts switched on, so this click turns it off. The head count is still 123456, yet
    // the fodder note replaces any due.
    screen->findChild<QAbstractButton*>(QStringLiteral("zakatGrazing"))->click();
    test::settle();
    EXPECT_EQ(cardTexts(result), QStringList{en("Fodder-fed animals kept for milk and breeding owe no zakat, however many they are.",
                                                "المعلوفة المتخذة للدرّ والنسل ليس فيها زكاة، ولو بلغت ما بلغت.")});
    // Grazing is still off here, so the trade choice must take precedence over the fodder note and
    // offer the way to the money section.
    screen->findChild<QAbstractButton*>(QStringLiteral("zakatForTrade"))->click();
    test::settle();
    QAbstractButton* toMoney = result->findChild<QAbstractButton*>(QStringLiteral("zakatToMoney"));
    ASSERT_NE(toMoney, nullptr);
    toMoney->click();
    EXPECT_EQ(screen->section(), ZakatCalculatorScreen::Section::money);
    // The section shown and the selected segment are separate state; a jump from inside a card
    // must move both.
    EXPECT_EQ(screen->sections()->selected(), 0);
}

TEST_P(ZakatScreenTest, CropsAtTheChosenRate)
{
    ZakatCalculatorScreen* screen = open();
    screen->showSection(ZakatCalculatorScreen::Section::crops);
    QWidget* result = screen->findChild<QWidget*>(QStringLiteral("zakatCropsResult"));
    EXPECT_EQ(textOf(result, "zakatCropsDue"), en("0 kg", "٠ كيلو"));
    EXPECT_TRUE(cardTexts(result).contains(en("The harvest is below the nisab.", "المحصول أقل من النصاب.")));
    // The watering chosen by default takes a tenth, so 1,000 kg owes 100.
    type(screen, "zakatHarvest", QStringLiteral("1000"));
    EXPECT_EQ(textOf(result, "zakatCropsDue"), en("100 kg", "١٠٠ كيلو"));
    // Changing the rate must recompute from the harvest already typed: 7.5% of 1,000 kg is 75.
    screen->findChild<QRadioButton*>(QStringLiteral("zakatWatering2"))->click();
    test::settle();
    EXPECT_EQ(textOf(result, "zakatCropsDue"), en("75 kg", "٧٥ كيلو"));
    shoot(QStringLiteral("zakat_crops"));
}

// References of the fixture pack: placeholder titles, one of them with digits.
QByteArray zakatFixtureSources(int livestock, int crops)
{
    // Builds a document with the requested number of valid entries per section, then adds three
    // faulty ones to crops. Called with 9 and 6, both lists hold nine entries, but only six of the
    // crops may survive reading.
    Json document = Json::object();
    for (const auto& [key, count] : {std::pair("livestock", livestock), std::pair("crops", crops)}) {
        Json list = Json::array();
        for (int i = 1; i <= count; ++i)
            list.push_back({{"title", "مرجع " + std::string(key) + " " + std::to_string(i) + "/12"},
                            {"address", "books.example.org/ref/" + std::to_string(i)}});
        document[key] = list;
    }
    // Dropped: no title, an address with a scheme, an address with a space.
    document["crops"].push_back({{"address", "books.example.org/x"}});
    document["crops"].push_back({{"title", "مرجع"}, {"address", "https://books.example.org/x"}});
    document["crops"].push_back({{"title", "مرجع"}, {"address", "books.example.org/a b"}});
    return jsonBytes(document);
}

TEST_P(ZakatScreenTest, TheLivestockAndCropsReferencesComeFromTheLibraryPackOrSayTheyAreNotInstalled)
{
    test::SignedPackRoot packs;
    ZakatCalculatorScreen* screen = open(&packs.root());
    // The read counts as done even when it finds nothing, which is how the screen can tell
    // references not installed from references not read yet.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->sourcesRead(); }, 5000));
    test::settle();
    for (const char* section : {"zakatLivestockSources", "zakatCropsSources"}) {
        const QWidget* sources = screen->findChild<QWidget*>(QLatin1String(section));
        ASSERT_NE(sources, nullptr);
        EXPECT_EQ(cardTexts(sources),
                  (QStringList{en("Sources", "المصادر"),
                               en("The references are not installed on this computer: they come with the library's content pack.",
                                  "المراجع غير مثبَّتة على هذا الجهاز: تأتي مع حزمة محتوى المكتبة.")}))
            << section;
    }
    screen->showSection(ZakatCalculatorScreen::Section::crops);
    test::settle();
    shoot(QStringLiteral("zakat_sources_not_installed"));

    // The pack installed while the screen is open: nine and six references, in file order.
    ASSERT_TRUE(packs.install(QStringLiteral("library.zakat"), {QStringLiteral("library")},
                              {{QStringLiteral("library/zakat_sources.json"), zakatFixtureSources(9, 6)}}));
    // Waits for the sources themselves, because sourcesRead is already true from the first read.
    // The test never calls loadSources again: the screen has to notice the new pack on its own.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->sources().has_value(); }, 5000));
    test::settle();
    EXPECT_EQ(screen->sources()->livestock.size(), 9);
    ASSERT_EQ(screen->sources()->crops.size(), 6) << "entries without a title or a plain address are left out";
    const QWidget* crops = screen->findChild<QWidget*>(QStringLiteral("zakatCropsSources"));
    const QList<ZorvaText*> titles = crops->findChildren<ZorvaText*>(QStringLiteral("zakatSourceTitle"));
    const QList<ZorvaText*> addresses = crops->findChildren<ZorvaText*>(QStringLiteral("zakatSourceAddress"));
    // Asserted, not just expected, since the second element of each list is read below.
    ASSERT_EQ(titles.size(), 6);
    ASSERT_EQ(addresses.size(), 6);
    // Digits shaped in the Arabic interface; the address as it is, read left to right.
    EXPECT_EQ(titles[1]->text(), rtl() ? QStringLiteral(u"مرجع crops ٢/١٢") : QStringLiteral(u"مرجع crops 2/12"));
    EXPECT_EQ(addresses[1]->text(), QStringLiteral("books.example.org/ref/2"));
    // Searched from the whole screen, so the note must have gone from both sections.
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("zakatSourcesNotInstalled")), nullptr);
    shoot(QStringLiteral("zakat_sources_crops"));
    screen->showSection(ZakatCalculatorScreen::Section::livestock);
    test::settle();
    shoot(QStringLiteral("zakat_sources_livestock"));
}

TEST_P(ZakatScreenTest, TheHawlCardKeepsThePaymentDate)
{
    ZakatCalculatorScreen* screen = open();
    ASSERT_EQ(screen->hawlLoad(), ZakatCalculatorScreen::HawlLoad::ready);
    QWidget* card = screen->findChild<QWidget*>(QStringLiteral("zakatHawlCard"));
    EXPECT_EQ(textOf(card, "zakatNoPaymentDate"), en("No payment date recorded yet", "لم يُسجّل تاريخ سداد بعد"));

    card->findChild<QAbstractButton*>(QStringLiteral("zakatPaidToday"))->click();
    test::settle();
    // The payment is stored under the profile and the tool as a plain ISO date.
    EXPECT_EQ(data.stored("p1", "zakat")["lastPaid"], "2026-12-15");
    EXPECT_EQ(textOf(card, "zakatLastPaid"), en("December 15, 2026", "١٥ ديسمبر ٢٠٢٦"));
    // The next hawl falls 354 days after the payment, a lunar year, so 11 days before the same
    // date in 2027.
    EXPECT_EQ(textOf(card, "zakatNextHawl"), en("December 4, 2027", "٤ ديسمبر ٢٠٢٧"));
    EXPECT_EQ(card->findChild<ZorvaText*>(QStringLiteral("zakatHawlPassed")), nullptr);
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    shoot(QStringLiteral("zakat_hawl_dark"));
    // The palette was applied to the application object, which later tests share, so it has to be
    // put back.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::settle();

    // On the day of the next hawl it has passed from midnight on.
    clock.setNow(QDateTime(QDate(2027, 12, 4), QTime(0, 1)));
    test::wait(screen->loadHawl());
    // Looked up again because a palette change rebuilds the screen, and the earlier pointer may no
    // longer be valid.
    card = screen->findChild<QWidget*>(QStringLiteral("zakatHawlCard"));
    EXPECT_NE(card->findChild<ZorvaText*>(QStringLiteral("zakatHawlPassed")), nullptr);

    data.failUpdates = 1;
    test::wait(screen->savePaidDate(QDateTime(QDate(2027, 12, 1), QTime(9, 0))));
    ASSERT_EQ(window->notices.size(), 1);
    EXPECT_EQ(window->notices[0], en("The payment date could not be saved. Try again.", "تعذّر حفظ تاريخ السداد. حاول مرة أخرى."));
    // A failed save must leave the earlier date in place, not the 1 December that was never
    // stored.
    EXPECT_EQ(screen->lastPaid(), QDate(2026, 12, 15));

    data.failReads = true;
    test::wait(screen->loadHawl());
    EXPECT_EQ(screen->hawlLoad(), ZakatCalculatorScreen::HawlLoad::failed);
    // Reads must work again before the retry is pressed, or the card would simply fail a second
    // time.
    data.failReads = false;
    screen->findChild<QAbstractButton*>(QStringLiteral("zakatHawlRetry"))->click();
    test::settle();
    EXPECT_EQ(screen->hawlLoad(), ZakatCalculatorScreen::HawlLoad::ready);
}

// Runs every TEST_P above twice, once left to right and once right to left.
INSTANTIATE_TEST_SUITE_P(Directions, ZakatScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
