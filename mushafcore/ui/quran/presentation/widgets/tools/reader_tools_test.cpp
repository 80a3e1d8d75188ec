#include "mushafcore/ui/index_tab.h"
#include "mushafcore/ui/page_jump_slider.h"
#include "mushafcore/ui/reader_tools_sheet.h"
#include "mushafcore/ui/search_tab.h"
#include "mushafcore/ui/surah_info_window.h"
#include "mushafcore/ui/tool_widgets.h"

#include "base/gzip.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/tajweed_rules_list.h"
#include "mushafcore/testing/generated_reader.h"
#include "quran/presentation/controllers/quran/quran_search.h"
#include "tests/reader_widget_fixture.h"

#include "support/test_paths.h"
#include "support/wait.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSet>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <optional>

namespace mushafcore {
namespace {

using zorva::test::settle;

// The surah metadata read straight from the packaged file, without the reader's loaders.
nlohmann::json metaFile()
{
    QFile file(test::generatedAssets() + QStringLiteral("/packages/mushafcore/assets/jsons/surahs_name.json.gz"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray plain = zorva::gunzip(file.readAll()).value_or(QByteArray());
    EXPECT_FALSE(plain.isEmpty());
    return nlohmann::json::parse(plain.toStdString());
}

QString indicDigits(int n)
{
    QString out;
    for (const QChar c : QString::number(n))
        out += QChar(0x0660 + (c.unicode() - u'0'));
    return out;
}

// Types text the way a keyboard does, one key event per character.
void typeInto(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The list makes its rows as it is scrolled towards them: scrolled to its end, as
// a user does, until no more rows come.
QList<QWidget*> everyResultRow(SearchTab* tab)
{
    QScrollBar* bar = tab->findChild<QScrollArea*>()->verticalScrollBar();
    for (qsizetype before = -1; before != tab->resultRows().size();) {
        before = tab->resultRows().size();
        settle();
        bar->setValue(bar->maximum());
    }
    return tab->resultRows();
}

zorva::ZorvaDialog* openDialog()
{
    const QList<zorva::ZorvaDialog*> open = test::openDialogs();
    return open.isEmpty() ? nullptr : open.last();
}

class ReaderToolsTest : public test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        test::GeneratedReaderFixture::SetUp();
        ReaderMotion::setAnimationsDisabled(true);
        ReaderIcons::setMaterialFolder(::test::buildDir()
                                       + QStringLiteral("/npm/node_modules/@material-design-icons/svg/round"));
        QuranLibrary::resetForTests();
        loadReader({}, false);
        if (HasFatalFailure())
            return;
        settle();
        ASSERT_EQ(m_ctrl->surahNames.get().size(), 114u);
        QuranCtrl::installInstance(std::move(m_ctrl));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->show();
        m_window->activateWindow();
        settle();
    }
    void TearDown() override
    {
        for (zorva::ZorvaDialog* dialog : test::openDialogs())
            dialog->dismiss();
        settle();
        m_window.reset();
        settle();
        QuranReaderTools::bookmarksBody() = {};
        QuranCtrl::resetInstance();
        QuranLibrary::resetForTests();
        ReaderMotion::setAnimationsDisabled(false);
        test::GeneratedReaderFixture::TearDown();
    }

    QuranCtrl& ctrl() { return QuranCtrl::instance(); }
    int uq(int surah, int number) { return ctrl().resolveAyahUq(number, surah); }
    const AyahModel& source(int surah, int number) { return test::generatedSurahs().at(surah - 1).ayahs.at(number - 1); }
    void goToPage(int page) { ctrl().jumpToPage(page - 1); }

    std::unique_ptr<QWidget> m_window;
};

TEST_F(ReaderToolsTest, SearchListsArRahmanAndOpeningAnAyahLandsOnItsPageSelected)
{
    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    settle();
    zorva::ZorvaDialog* sheet = openDialog();
    ASSERT_NE(sheet, nullptr);
    auto* tab = sheet->findChild<SearchTab*>();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("toolSheetTitle"))->text(), QStringLiteral("البحث"));
    // Typing right away reaches the field.
    EXPECT_EQ(QApplication::focusWidget(), tab->field());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    typeInto(QApplication::focusWidget(), QStringLiteral("الرحمن"));
    settle();
    EXPECT_EQ(tab->field()->text(), QStringLiteral("الرحمن"));

    // Independently: the ayahs whose plain spelling holds the word, and surah 55 by its name.
    std::set<int> expected;
    for (const SurahModel& surah : test::generatedSurahs())
        for (const AyahModel& ayah : surah.ayahs)
            if (ayah.ayaTextEmlaey.contains(QStringLiteral("الرحمن")))
                expected.insert(ayah.number);
    ASSERT_FALSE(expected.empty());
    std::set<int> listed;
    int surahRows = 0;
    for (QWidget* row : everyResultRow(tab)) {
        if (row->objectName().startsWith(QStringLiteral("ayahResult")))
            listed.insert(row->objectName().mid(10).toInt());
        else {
            ++surahRows;
            EXPECT_EQ(row->objectName(), QStringLiteral("surahResult55"));
        }
    }
    EXPECT_EQ(surahRows, 1);
    for (const int n : expected)
        EXPECT_TRUE(listed.count(n)) << n;
    // The count over the list is every result, the surah's row included.
    ASSERT_NE(tab->resultCount(), nullptr);
    EXPECT_TRUE(tab->resultCount()->isVisible());
    const size_t found = ctrl().search().searchAyahResults().size() + 1;
    EXPECT_GE(found, expected.size() + 1);
    QString digits = QString::number(found);
    for (QChar& c : digits)
        c = QChar(0x0660 + (c.unicode() - u'0'));
    EXPECT_EQ(tab->resultCount()->text(), QStringLiteral("عدد النتائج: ") + digits);
    // Each ayah row marks the words of its text that hold the query: whole shown words.
    int marked = 0;
    for (QWidget* row : tab->resultRows()) {
        if (!row->objectName().startsWith(QStringLiteral("ayahResult")))
            continue;
        const QStringList words = row->property("matchedWords").toStringList();
        ASSERT_FALSE(words.isEmpty()) << row->objectName().toStdString();
        for (const QString& word : words) {
            EXPECT_TRUE(QuranSearch::searchKey(word).contains(QStringLiteral("الرحمن"))) << word.toStdString();
            EXPECT_FALSE(word.contains(QLatin1Char(' ')));
        }
        ++marked;
    }
    EXPECT_GT(marked, 0);
    // The marks are painted: a band along the top of the marked word's line, above its
    // letters, covers the word and not the whole line.
    for (QWidget* row : tab->resultRows()) {
        if (!row->objectName().startsWith(QStringLiteral("ayahResult")))
            continue;
        const QImage shot = row->grab().toImage();
        const QRgb paper = shot.pixel(2, 2);
        int banded = 0;
        for (int x = 8; x < shot.width() - 8; ++x)
            banded += shot.pixel(x, 7) != paper ? 1 : 0;
        EXPECT_GT(banded, 12) << row->objectName().toStdString();
        EXPECT_LT(banded, (shot.width() - 16) * 3 / 4) << row->objectName().toStdString();
        break;
    }
    // Surahs come first.
    EXPECT_EQ(tab->resultRows().front()->objectName(), QStringLiteral("surahResult55"));

    const int target = uq(55, 1);
    auto* row = tab->findChild<QAbstractButton*>(QStringLiteral("ayahResult%1").arg(target));
    ASSERT_NE(row, nullptr);
    row->click();
    settle();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(ctrl().currentPage(), source(55, 1).storedPage);
    const std::vector<int>& selected = ctrl().selection().selectedAyahs();
    EXPECT_NE(std::find(selected.begin(), selected.end(), target), selected.end());
    // The results are gone, the query stays for the next visit.
    EXPECT_TRUE(ctrl().search().searchAyahResults().empty());
    EXPECT_TRUE(ctrl().search().searchSurahResults().empty());
    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("en"));
    settle();
    ASSERT_NE(openDialog(), nullptr);
    EXPECT_EQ(openDialog()->findChild<SearchTab*>()->field()->text(), QStringLiteral("الرحمن"));
    EXPECT_TRUE(openDialog()->findChild<SearchTab*>()->resultRows().isEmpty());
    SearchTab* again = openDialog()->findChild<SearchTab*>();
    auto* nothing = again->findChild<QLabel*>(QStringLiteral("searchNoResults"));
    ASSERT_NE(nothing, nullptr);
    EXPECT_FALSE(nothing->isVisible()) << "the kept query was not searched again: its list is empty, not a miss";
    // Spaces alone empty the lists.
    ctrl().search().runSearch(QStringLiteral("الرحمن"));
    again->field()->setText(QStringLiteral("   "));
    EXPECT_TRUE(ctrl().search().searchAyahResults().empty());
    EXPECT_FALSE(nothing->isVisible()) << "no query is not a search that found nothing";
    // A search that finds nothing says so in the sheet's language, in place of an empty list.
    again->field()->setText(QStringLiteral("xyzzy"));
    settle();
    EXPECT_TRUE(nothing->isVisible());
    EXPECT_FALSE(again->resultCount()->isVisible()) << "no count over a search that found nothing";
    // Latin letters find nothing in the Arabic text: the sheet says what it searches.
    EXPECT_EQ(nothing->text(), QStringLiteral("The Quran is searched in its Arabic text: type the words in Arabic."));
    EXPECT_FALSE(again->findChild<QScrollArea*>()->isVisible());
    again->field()->setText(QStringLiteral("ظظظظ"));
    settle();
    EXPECT_TRUE(nothing->isVisible());
    EXPECT_EQ(nothing->text(), QStringLiteral("No results for this search"));
    again->field()->setText(QStringLiteral("الصلاة"));
    settle();
    EXPECT_FALSE(nothing->isVisible());
    EXPECT_FALSE(again->resultRows().isEmpty());
    // In English a row names its surah and page in English, from the left.
    QWidget* first = nullptr;
    for (QWidget* row : again->resultRows())
        if (row->objectName().startsWith(QStringLiteral("ayahResult")) && !first)
            first = row;
    ASSERT_NE(first, nullptr);
    const QString name = first->accessibleName();
    EXPECT_TRUE(name.contains(QStringLiteral("Page: "))) << name.toStdString();
    const QString meta = name.section(QStringLiteral(", "), 1);
    EXPECT_FALSE(std::any_of(meta.begin(), meta.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; }))
        << "Arabic in the English row's surah and page: " << meta.toStdString();
}

// One letter is in hundreds of ayahs (most letters in thousands). The sheet makes
// only the rows near the view at once, and scrolling brings the rest, each result
// once and in order.
TEST_F(ReaderToolsTest, SearchResultRowsAreMadeAsTheListIsScrolled)
{
    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    settle();
    auto* tab = openDialog()->findChild<SearchTab*>();
    ASSERT_NE(tab, nullptr);
    typeInto(tab->field(), QStringLiteral("ظ"));
    settle();
    const AyahResults& hits = ctrl().search().searchAyahResults();
    ASSERT_GT(hits.size(), 600u);
    ASSERT_TRUE(ctrl().search().searchSurahResults().empty());
    const QList<QWidget*> first = tab->resultRows();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LT(first.size(), 200);
    // The rows made reach past the bottom of the view.
    auto* scroll = tab->findChild<QScrollArea*>();
    EXPECT_GT(first.back()->mapTo(scroll->widget(), QPoint(0, first.back()->height())).y(), scroll->viewport()->height());

    const QList<QWidget*> all = everyResultRow(tab);
    ASSERT_EQ(size_t(all.size()), hits.size());
    for (size_t i = 0; i < hits.size(); i += 37)
        EXPECT_EQ(all[qsizetype(i)]->objectName(), QStringLiteral("ayahResult%1").arg(hits[i].number)) << i;
    EXPECT_EQ(all.back()->objectName(), QStringLiteral("ayahResult%1").arg(hits.back().number));

    // A new query starts again at the top, with its own first rows.
    tab->field()->clear();
    typeInto(tab->field(), QStringLiteral("غ"));
    settle();
    ASSERT_FALSE(ctrl().search().searchAyahResults().empty());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_LT(tab->resultRows().size(), 200);
    EXPECT_EQ(tab->resultRows().front()->objectName(),
              QStringLiteral("ayahResult%1").arg(ctrl().search().searchAyahResults().front().number));
}

// A letter typed finds nearly every ayah: the list reads them where the reader holds
// them, none copied (a copy of each held the key up), and shows them in order.
TEST_F(ReaderToolsTest, ALetterTypedListsTheReadersOwnAyahs)
{
    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    settle();
    auto* tab = openDialog()->findChild<SearchTab*>();
    ASSERT_NE(tab, nullptr);
    typeInto(tab->field(), QStringLiteral("ظ"));
    settle();
    const AyahResults& hits = ctrl().search().searchAyahResults();
    ASSERT_GT(hits.size(), 600u);
    const std::vector<AyahModel>& all = ctrl().allAyahs();
    const std::less<const AyahModel*> before;
    size_t copied = 0;
    for (const AyahModel& ayah : hits)
        copied += before(&ayah, all.data()) || !before(&ayah, all.data() + all.size()) ? 1 : 0;
    EXPECT_EQ(copied, 0u);
    const QList<QWidget*> rows = tab->resultRows();
    ASSERT_FALSE(rows.isEmpty());
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->objectName(), QStringLiteral("ayahResult%1").arg(hits[size_t(i)].number)) << i;
}

// The placeholder keeps clear of the magnifier (or the microphone) at the field's
// end in both languages, though an English one starts on the left, where it stands.
TEST_F(ReaderToolsTest, TheSearchPlaceholderKeepsClearOfTheButtonAtTheFieldsEnd)
{
    const QByteArray dir = qgetenv("ZORVA_SHOTS_DIR");
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
        SCOPED_TRACE(lang.toStdString());
        QGuiApplication::setLayoutDirection(lang == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        zorva::ZorvaDialog* sheet = openReaderTool(m_window.get(), false, ToolKind::search, lang);
        settle();
        QLineEdit* field = sheet->findChild<SearchTab*>()->field();
        field->clear();
        field->clearFocus(); // no blinking cursor between the two pictures
        settle();
        QWidget* end = field->findChild<QWidget*>(QStringLiteral("searchMagnifier"));
        ASSERT_NE(end, nullptr);
        ASSERT_FALSE(field->placeholderText().isEmpty());
        // The placeholder's ink: what changes when it is taken away.
        const QImage with = field->grab().toImage();
        const QString placeholder = field->placeholderText();
        field->setPlaceholderText(QString());
        const QImage without = field->grab().toImage();
        field->setPlaceholderText(placeholder);
        int first = -1, last = -1;
        for (int x = 0; x < with.width(); ++x)
            for (int y = 0; y < with.height(); ++y)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        ASSERT_GE(first, 0) << "no placeholder drawn";
        const int scale = int(with.devicePixelRatio());
        const QRect button(end->geometry().topLeft() * scale, end->geometry().size() * scale);
        EXPECT_LE(std::abs(end->geometry().center().y() - field->rect().center().y()), 1) << "centred in the field";
        EXPECT_TRUE(last < button.left() || first > button.right())
            << "placeholder " << first << ".." << last << ", button " << button.left() << ".." << button.right();
        if (!dir.isEmpty())
            with.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("search_field_%1.png").arg(lang)));
        sheet->dismiss();
        settle();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Under each ayah found, its surah's name is drawn whole (in Arabic in the Quran
// face at the row's right; in English with its page, from the left, in the
// interface's face): its ink reaches as far down as that of the same text drawn
// with room all round.
TEST_F(ReaderToolsTest, TheSurahNameUnderAnAyahFoundIsDrawnWhole)
{
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
        SCOPED_TRACE(lang.toStdString());
        QuranReaderTools::openSearch(m_window.get(), lang);
        settle();
        zorva::ZorvaDialog* sheet = openDialog();
        ASSERT_NE(sheet, nullptr);
        auto* tab = sheet->findChild<SearchTab*>();
        ASSERT_NE(tab, nullptr);
        tab->field()->clear();
        typeInto(tab->field(), QStringLiteral("الرحمن"));
        settle();
        int checked = 0;
        for (QWidget* row : tab->resultRows()) {
            if (!row->objectName().startsWith(QStringLiteral("ayahResult")) || checked >= 6)
                continue;
            ++checked;
            const QStringList parts = row->accessibleName().split(QStringLiteral(", "));
            ASSERT_GE(parts.size(), 3);
            const bool english = lang == u"en";
            const QString name = english ? parts[parts.size() - 2] + QStringLiteral(" \u00B7 ") + parts.last()
                                         : parts[parts.size() - 2];
            SCOPED_TRACE(name.toStdString());
            const QFont font = english ? tools::toolFont(lang, 13) : tools::quranFont(16);
            const int nameWidth = QFontMetrics(font).horizontalAdvance(name);
            // The name's line: the row's last 32 pixels, at its right end (from its left in English).
            const QImage drawn = row->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect line(english ? 8 : row->width() - 8 - nameWidth, row->height() - 32, nameWidth, 32);
            const QColor ground = drawn.pixelColor(line.left(), row->height() - 2);
            const auto distance = [&ground](const QColor& c) {
                return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue());
            };
            QColor full = ground;
            for (int y = line.top(); y <= line.bottom(); ++y)
                for (int x = line.left(); x <= line.right(); ++x)
                    if (distance(drawn.pixelColor(x, y)) > distance(full))
                        full = drawn.pixelColor(x, y);
            const int threshold = distance(full) / 3;
            ASSERT_GT(threshold, 20) << "no name drawn";
            // The rows from the first that holds ink to the last.
            const auto inkRows = [&](const QImage& image, const QRect& area) {
                int first = -1;
                int last = -1;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (distance(image.pixelColor(x, y)) > threshold) {
                            first = first < 0 ? y : first;
                            last = y;
                        }
                return first < 0 ? 0 : last - first + 1;
            };
            QImage whole(nameWidth + 60, 120, QImage::Format_RGB32);
            whole.fill(ground);
            QPainter painter(&whole);
            painter.setFont(font);
            painter.setPen(full);
            painter.drawText(QPointF(30, 70), name);
            painter.end();
            const int expected = inkRows(whole, whole.rect());
            ASSERT_GT(expected, 8);
            EXPECT_GE(inkRows(drawn, line), expected - 1) << "of " << expected;
        }
        EXPECT_EQ(checked, 6);
        sheet->grab().save(::test::screenshotPath(QStringLiteral("search_surah_names_%1.png").arg(lang)));
        sheet->dismiss();
        settle();
    }
}

TEST_F(ReaderToolsTest, VoiceAndNotesButtonsNeedBothOfTheirSlots)
{
    std::function<void(std::optional<QuranVoiceSearchResult>)> pending;
    SearchTab::hooks().voiceOpener = [&](QWidget*, auto done) { pending = std::move(done); };
    {
        SearchTab tab(false, QStringLiteral("ar"), SearchTabStyle::defaults(false, Qt::darkYellow));
        EXPECT_EQ(tab.findChild<QAbstractButton*>(QStringLiteral("voiceSearchButton")), nullptr);
        EXPECT_NE(tab.findChild<QWidget*>(QStringLiteral("searchMagnifier")), nullptr);
    }
    SearchTab::hooks().voiceLabel = [](QWidget*) { return QStringLiteral("Voice"); };
    // The notes button follows the notes feature, which needs all four of its slots.
    const auto emptied = qScopeGuard([] {
        AyahNotesHost::openWindow = nullptr;
        AyahNotesHost::openScreen = nullptr;
        AyahNotesHost::countNotes = nullptr;
        AyahNotesHost::labels = nullptr;
    });
    QString notesQuery = QStringLiteral("unset");
    AyahNotesHost::openScreen = [&notesQuery](QWidget*, QString q) -> QCoro::Task<> {
        notesQuery = q;
        co_return;
    };
    AyahNotesHost::openWindow = [](QWidget*, int) -> QCoro::Task<> { co_return; };
    AyahNotesHost::countNotes = [](int) { return 0; };
    {
        SearchTab tab(false, QStringLiteral("ar"), SearchTabStyle::defaults(false, Qt::darkYellow));
        EXPECT_EQ(tab.findChild<QPushButton*>(QStringLiteral("searchNotesButton")), nullptr);
    }
    AyahNotesHost::labels = [](QWidget*) {
        AyahNotesLabels labels;
        labels.searchNotes = QStringLiteral("Search notes");
        return labels;
    };
    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    settle();
    auto* tab = openDialog()->findChild<SearchTab*>();
    auto* mic = tab->findChild<QAbstractButton*>(QStringLiteral("voiceSearchButton"));
    ASSERT_NE(mic, nullptr);
    mic->click();
    ASSERT_TRUE(pending);
    // Listed under the recognised query, no surahs, nothing opened.
    pending(QuranVoiceSearchResult{QStringLiteral("قل هو الله"), {uq(112, 1), uq(112, 2)}, false});
    settle();
    EXPECT_EQ(tab->field()->text(), QStringLiteral("قل هو الله"));
    EXPECT_EQ(ctrl().search().searchAyahResults().size(), 2u);
    EXPECT_TRUE(ctrl().search().searchSurahResults().empty());
    ASSERT_NE(openDialog(), nullptr);
    // With the open-first flag the reader goes to the first ayah.
    mic->click();
    pending(QuranVoiceSearchResult{QStringLiteral("الفلق"), {uq(113, 1)}, true});
    settle();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(ctrl().currentPage(), source(113, 1).storedPage);

    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    settle();
    tab = openDialog()->findChild<SearchTab*>();
    tab->field()->setText(QStringLiteral("  نور  "));
    auto* notes = tab->findChild<QPushButton*>(QStringLiteral("searchNotesButton"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->text(), QStringLiteral("Search notes"));
    notes->click();
    settle();
    EXPECT_EQ(notesQuery, QStringLiteral("نور"));
    EXPECT_EQ(openDialog(), nullptr);
    SearchTab::hooks() = {};
}

TEST_F(ReaderToolsTest, IndexOpensAtTheCurrentPlaceAndFiltersSurahs)
{
    goToPage(21); // the last page of juz 1: juz 2 opens on page 22
    ctrl().lastPage = 77;
    QuranReaderTools::openIndex(m_window.get(), QStringLiteral("ar"));
    settle();
    auto* tab = openDialog()->findChild<IndexTab*>();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->subTab(), IndexTab::SubTab::surahs);
    // Resume row: only the last page (no stopped ayah yet).
    EXPECT_NE(tab->findChild<QWidget*>(QStringLiteral("resumeLastPage")), nullptr);
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("resumeLastAyah")), nullptr);
    EXPECT_TRUE(tab->findChild<QAbstractButton*>(QStringLiteral("resumeLastPage"))->accessibleName().endsWith(
        QStringLiteral("الصفحة ٧٧")));

    auto* baqarah = tab->surahGrid()->findChild<IndexCard*>(QStringLiteral("surahCard2"));
    ASSERT_NE(baqarah, nullptr);
    EXPECT_TRUE(baqarah->isSelected());
    EXPECT_FALSE(tab->surahGrid()->findChild<IndexCard*>(QStringLiteral("surahCard1"))->isSelected());
    auto* juzOne = tab->juzGrid()->findChild<IndexCard*>(QStringLiteral("juzCard1"));
    EXPECT_TRUE(juzOne->isSelected());
    EXPECT_FALSE(tab->juzGrid()->findChild<IndexCard*>(QStringLiteral("juzCard2"))->isSelected());
    EXPECT_TRUE(tab->pagesGrid()->findChild<IndexCard*>(QStringLiteral("pageCard21"))->isSelected());
    // Page 21 is in the seventh row of three: the grid opens with row six on top.
    EXPECT_DOUBLE_EQ(tab->pagesGrid()->openingOffset(), 5 * (62 + 8));

    tab->filterField()->setText(QStringLiteral("2"));
    settle();
    AutoScrollGrid* grid = tab->surahGrid();
    ASSERT_NE(grid, nullptr);
    QStringList order;
    for (int i = 0; i < grid->count(); ++i)
        order << grid->cell(i)->objectName();
    EXPECT_EQ(order, QStringList({"surahCard2", "surahCard20", "surahCard21", "surahCard22", "surahCard23", "surahCard24",
                                  "surahCard25", "surahCard26", "surahCard27", "surahCard28", "surahCard29"}));
    // While filtered the grid starts at the top, the current surah still marked.
    EXPECT_EQ(grid->openingOffset(), 0);
    EXPECT_TRUE(grid->findChild<IndexCard*>(QStringLiteral("surahCard2"))->isSelected());

    tab->filterField()->setText(QStringLiteral("xyzxyz"));
    settle();
    EXPECT_NE(tab->noSurahFound(), nullptr);
    // Escape empties a filled field and the sheet stays open.
    QTest::keyClick(tab->filterField(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(tab->filterField()->text().isEmpty());
    ASSERT_NE(openDialog(), nullptr);
    EXPECT_EQ(tab->surahGrid()->count(), 114);

    tab->filterField()->setText(QStringLiteral("2"));
    QTest::keyClick(tab->filterField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(ctrl().currentPage(), source(2, 1).storedPage);

    // Escape in an empty field is left to the window, which closes.
    QuranReaderTools::openIndex(m_window.get(), QStringLiteral("ar"));
    settle();
    tab = openDialog()->findChild<IndexTab*>();
    QTest::keyClick(tab->filterField(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(openDialog(), nullptr);
}

// The columns of a card's grab that hold text or an icon: pixels far from the card's
// own fill, inside its rounded edge.
std::pair<int, int> inkColumns(QWidget& card)
{
    const QImage still = card.grab().toImage();
    const QColor fill = still.pixelColor(still.width() / 2, 3);
    int first = -1, last = -1;
    for (int x = 8; x < still.width() - 8; ++x)
        for (int y = 6; y < still.height() - 6; ++y) {
            const QColor c = still.pixelColor(x, y);
            if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 120) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    return {first, last};
}

// The resume and surah cards read from the layout's start edge: their short texts
// keep to the right in Arabic and to the left in English, also while the whole
// application is laid out right to left (which turns a painter's alignment over).
TEST_F(ReaderToolsTest, IndexCardsStartAtTheLanguagesStartEdge)
{
    ctrl().lastPage = 77;
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
        const bool rtl = lang == QStringLiteral("ar");
        QGuiApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        QuranReaderTools::openIndex(m_window.get(), lang);
        settle();
        auto* tab = openDialog()->findChild<IndexTab*>();
        ASSERT_NE(tab, nullptr);
        for (const char* name : {"resumeLastPage", "surahCard1"}) {
            auto* card = tab->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(card, nullptr) << name;
            const auto [first, last] = inkColumns(*card);
            ASSERT_GE(first, 0) << name;
            const int w = card->width();
            const std::string what = lang.toStdString() + " " + name + " ink " + std::to_string(first) + ".."
                                     + std::to_string(last) + " of " + std::to_string(w);
            // The texts reach the start edge; the resume card's short texts leave its
            // end third empty (a surah card's number stands there).
            if (rtl)
                EXPECT_GT(last, w * 85 / 100) << what;
            else
                EXPECT_LT(first, w * 15 / 100) << what;
            if (QLatin1String(name) == QLatin1String("resumeLastPage")) {
                if (rtl)
                    EXPECT_GT(first, w / 3) << what;
                else
                    EXPECT_LT(last, w * 2 / 3) << what;
            }
        }
        if (const QByteArray dir = qgetenv("ZORVA_SHOTS_DIR"); !dir.isEmpty())
            openDialog()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("index_cards_%1.png").arg(lang)));
        openDialog()->dismiss();
        settle();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ReaderToolsTest, JuzHizbAndResumeCardsOpenTheirPages)
{
    ctrl().selection().toggleStoppedAyah(uq(18, 10));
    ctrl().selection().toggleStoppedAyah(uq(36, 1));
    QuranReaderTools::openIndex(m_window.get(), QStringLiteral("en"));
    settle();
    auto* tab = openDialog()->findChild<IndexTab*>();
    auto* lastAyah = tab->findChild<QAbstractButton*>(QStringLiteral("resumeLastAyah"));
    ASSERT_NE(lastAyah, nullptr);
    EXPECT_EQ(lastAyah->accessibleName(),
              QStringLiteral("Last ayah: Ya-Seen, Ayah 1 · Page %1").arg(source(36, 1).storedPage)
                  .replace(QStringLiteral("Ya-Seen"), test::generatedSurahs().at(35).englishName));
    lastAyah->click();
    settle();
    EXPECT_EQ(ctrl().currentPage(), source(36, 1).storedPage);

    // Un-stopping the latest shows the one before.
    ctrl().selection().toggleStoppedAyah(uq(36, 1));
    QuranReaderTools::openIndex(m_window.get(), QStringLiteral("en"));
    settle();
    tab = openDialog()->findChild<IndexTab*>();
    EXPECT_TRUE(tab->findChild<QAbstractButton*>(QStringLiteral("resumeLastAyah"))->accessibleName().contains(
        QStringLiteral("Ayah 10")));
    tab->showSubTab(IndexTab::SubTab::juz);
    // Juz 30's second hizb (60) opens on the page of its first quarter.
    int hizbPage = 0;
    for (const SurahModel& surah : test::generatedSurahs())
        for (const AyahModel& ayah : surah.ayahs)
            if (!hizbPage && ayah.hizbQuarter == 4 * 60 - 3)
                hizbPage = ayah.storedPage;
    tab->juzGrid()->findChild<QAbstractButton*>(QStringLiteral("hizbPill60"))->click();
    settle();
    EXPECT_EQ(ctrl().currentPage(), hizbPage);
}

// In either direction the slider runs from page 1 at the layout's start side:
// dragging, the arrow keys and the thumb agree with it, and nothing moves the
// reader until the button or Enter.
TEST_F(ReaderToolsTest, PageSliderFollowsTheLayoutDirectionAndGoesOnlyWhenAsked)
{
    struct Case {
        QString lang;
        Qt::LayoutDirection direction;
        QString pill;
    };
    for (const Case& c : {Case{QStringLiteral("ar"), Qt::RightToLeft, QStringLiteral("٢٥٠ / ٦٠٤")},
                          Case{QStringLiteral("en"), Qt::LeftToRight, QStringLiteral("250 / 604")}}) {
        SCOPED_TRACE(c.lang.toStdString());
        goToPage(250);
        QuranReaderTools::openIndex(m_window.get(), c.lang);
        settle();
        auto* tab = openDialog()->findChild<IndexTab*>();
        ASSERT_NE(tab, nullptr);
        tab->showSubTab(IndexTab::SubTab::pages);
        settle();
        auto* slider = tab->findChild<PageJumpSlider*>();
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->pillText(), c.pill);
        QWidget* track = slider->track();
        EXPECT_EQ(track->layoutDirection(), c.direction);
        const int forward = c.direction == Qt::RightToLeft ? -30 : 30;
        const QPoint start(track->width() / 2, track->height() / 2);
        QTest::mousePress(track, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(forward, 0)),
                         track->mapToGlobal(QPointF(start + QPoint(forward, 0))), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(track, &move);
        QTest::mouseRelease(track, Qt::LeftButton, {}, start + QPoint(forward, 0));
        EXPECT_NEAR(slider->page(), 259.9, 1e-9) << "a drag toward the end side moves on";
        EXPECT_EQ(ctrl().currentPage(), 250); // nothing moves until the button
        slider->findChild<QAbstractButton*>(QStringLiteral("pageJumpMinus"))->click();
        EXPECT_EQ(slider->shownPage(), 259);

        // The arrow keys step the way the track runs; a click gives the track the focus.
        QTest::mouseClick(track, Qt::LeftButton, {}, start);
        EXPECT_TRUE(track->hasFocus());
        const Qt::Key on = c.direction == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key back = c.direction == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left;
        QTest::keyClick(track, on);
        EXPECT_EQ(slider->shownPage(), 260);
        QTest::keyClick(track, Qt::Key_Up);
        EXPECT_EQ(slider->shownPage(), 261);
        QTest::keyClick(track, back);
        QTest::keyClick(track, back);
        QTest::keyClick(track, Qt::Key_Down);
        EXPECT_EQ(slider->shownPage(), 258);

        // At page 1 the thumb (in the accent) sits at the start side and the end side is the faint
        // empty bar; at 604 the filled bar reaches the start side in the same accent.
        const auto ends = [&](int page) {
            slider->setPage(page);
            const QImage still = track->grab().toImage();
            const int inset = still.width() * 10 / track->width();
            const QColor left = still.pixelColor(inset, still.height() / 2);
            const QColor right = still.pixelColor(still.width() - inset, still.height() / 2);
            return c.direction == Qt::LeftToRight ? std::pair{left, right} : std::pair{right, left};
        };
        const auto [firstStart, firstEnd] = ends(1);
        const auto [lastStart, lastEnd] = ends(604);
        EXPECT_EQ(firstStart, lastStart);
        EXPECT_EQ(lastEnd, lastStart);
        EXPECT_NE(firstEnd, firstStart) << "page 1 leaves the end side empty";
        slider->setPage(250);
        if (const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR"); !dir.isEmpty())
            slider->grab().save(QDir(dir).filePath(QStringLiteral("page_jump_%1.png").arg(c.lang)));
        openDialog()->dismiss();
        settle();
    }
}

// The number field takes either digits, clamps to the mushaf, ignores what is
// not a number, and Enter goes to the typed page.
TEST_F(ReaderToolsTest, PageNumberFieldTypesAPageAndEnterGoesThere)
{
    // Key by key with the typed text, as a keyboard of any script sends it.
    const auto type = [](QWidget* into, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(into, &press);
        }
    };
    struct Case {
        QString typed;
        int shown;
    };
    goToPage(250);
    QuranReaderTools::openIndex(m_window.get(), QStringLiteral("ar"));
    settle();
    auto* tab = openDialog()->findChild<IndexTab*>();
    ASSERT_NE(tab, nullptr);
    tab->showSubTab(IndexTab::SubTab::pages);
    settle();
    auto* slider = tab->findChild<PageJumpSlider*>();
    ASSERT_NE(slider, nullptr);
    QLineEdit* field = slider->field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("٢٥٠"));
    for (const Case& c : {Case{QStringLiteral("٤٢"), 42}, Case{QStringLiteral("77"), 77}, Case{QStringLiteral("900"), 604},
                          Case{QStringLiteral("0"), 1}, Case{QStringLiteral("x"), 1}}) {
        SCOPED_TRACE(c.typed.toStdString());
        field->selectAll();
        type(field, c.typed);
        EXPECT_EQ(slider->shownPage(), c.shown);
    }
    EXPECT_EQ(ctrl().currentPage(), 250);
    field->selectAll();
    type(field, QStringLiteral("١٢٣"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(ctrl().currentPage(), 123);
}

TEST_F(ReaderToolsTest, GoToPageOpensTheIndexOnThePageFieldReadyToType)
{
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
        SCOPED_TRACE(lang.toStdString());
        goToPage(250);
        QApplication::setActiveWindow(m_window.get());
        QuranReaderTools::openGoToPage(m_window.get(), lang);
        settle();
        auto* tab = openDialog()->findChild<IndexTab*>();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->subTab(), IndexTab::SubTab::pages);
        QLineEdit* field = tab->findChild<PageJumpSlider*>()->field();
        EXPECT_EQ(QApplication::focusWidget(), field);
        openDialog()->grab().save(
            QDir(::test::shotsFolder(QStringLiteral("reader-tools"))).filePath(QStringLiteral("go_to_page_%1.png").arg(lang)));
        // The shown page is selected, so typing replaces it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(openDialog(), nullptr);
        EXPECT_EQ(ctrl().currentPage(), 77);
    }
}

TEST_F(ReaderToolsTest, PageOwnersFollowTheLanguage)
{
    const nlohmann::json surahs = metaFile()["data"]["surahs"];
    auto field = [&](size_t index, const char* key) { return QString::fromStdString(surahs[index][key].get<std::string>()); };
    const QStringList english = IndexTab::pageOwners(QStringLiteral("en"));
    const QStringList french = IndexTab::pageOwners(QStringLiteral("fr"));
    ASSERT_EQ(english.size(), 605);
    EXPECT_EQ(english[1], field(0, "englishName"));
    EXPECT_EQ(english[604], field(113, "englishName"));
    EXPECT_EQ(french[1], field(0, "name"));
    EXPECT_EQ(french[604], field(113, "name"));
}

TEST_F(ReaderToolsTest, SheetSizesTitlesAndTheBookmarksBody)
{
    struct Case {
        QSize window;
        int maxWidth;
        int height;
    };
    for (const Case& c : {Case{{1600, 900}, 800, 774}, Case{{900, 1200}, 560, 960}}) {
        m_window->resize(c.window);
        settle();
        zorva::ZorvaDialog* sheet = openReaderTool(m_window.get(), false, ToolKind::fihris, QStringLiteral("en"));
        ASSERT_NE(sheet, nullptr);
        settle();
        EXPECT_LE(sheet->surface()->width(), c.maxWidth) << c.window.width();
        EXPECT_EQ(sheet->surface()->height(), c.height) << c.window.width();
        EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("toolSheetTitle"))->text(), QStringLiteral("Index"));
        sheet->dismiss();
        settle();
    }
    // No bookmarks builder: an empty body.
    zorva::ZorvaDialog* sheet = openReaderTool(m_window.get(), true, ToolKind::bookmarks, QStringLiteral("ur"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("toolSheetTitle"))->text(), QStringLiteral("الفواصل"));
    EXPECT_NE(sheet->findChild<QWidget*>(QStringLiteral("bookmarksBody")), nullptr);
    sheet->dismiss();
    settle();
    QString seen;
    QuranReaderTools::bookmarksBody() = [&](const QString& lang, bool dark, QWidget* parent) {
        seen = lang + (dark ? QStringLiteral("/dark") : QStringLiteral("/light"));
        auto* body = new QLabel(QStringLiteral("bookmarks"), parent);
        body->setObjectName(QStringLiteral("madeBookmarks"));
        return body;
    };
    sheet = openReaderTool(m_window.get(), true, ToolKind::bookmarks, QStringLiteral("en"));
    EXPECT_EQ(seen, QStringLiteral("en/dark"));
    EXPECT_NE(sheet->findChild<QLabel*>(QStringLiteral("madeBookmarks")), nullptr);
}

// Stands for the page under the sheets, counting its paints.
class PageUnderSheets : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), QColor(240, 230, 200));
    }
};

TEST_F(ReaderToolsTest, TypingInTheSearchSheetLeavesThePageUnpaintedWhileTheBookmarksSheetShowsItsChanges)
{
    auto* page = new PageUnderSheets(m_window.get());
    page->setGeometry(m_window->rect());
    page->show();
    settle();

    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    settle();
    auto* field = openDialog()->findChild<QLineEdit*>(QStringLiteral("quranSearchField"));
    ASSERT_NE(field, nullptr);
    page->paints = 0;
    for (const QChar letter : QStringLiteral("الرحمن")) {
        typeInto(field, QString(letter));
        settle();
    }
    EXPECT_FALSE(openDialog()->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^ayahResult"))).isEmpty()) << "the keystrokes listed results";
    EXPECT_EQ(page->paints, 0) << "a keystroke painted the page under the search sheet";
    openDialog()->dismiss();
    settle();

    // The bookmarks sheet's edits show on the page beneath it.
    zorva::ZorvaDialog* bookmarks = openReaderTool(m_window.get(), false, ToolKind::bookmarks, QStringLiteral("en"));
    settle();
    page->paints = 0;
    page->update();
    settle();
    EXPECT_GT(page->paints, 0);
    bookmarks->dismiss();
    settle();
}

TEST_F(ReaderToolsTest, IndexStyleComesFromTheNearestHolder)
{
    auto placed = std::make_shared<IndexTabStyle>(IndexTabStyle::defaults(false, Qt::darkYellow));
    placed->accentColor = QColor(0xFF123456u);
    IndexTabTheme::place(m_window.get(), placed);
    QuranReaderTools::openIndex(m_window.get(), QStringLiteral("ar"));
    settle();
    auto* card = openDialog()->findChild<IndexCard*>(QStringLiteral("surahCard1"));
    ASSERT_NE(card, nullptr);
    const QImage still = card->grab().toImage();
    // The card's fill is the placed accent at 10 %, not the default gold.
    const QColor fill = still.pixelColor(still.width() / 2, 3);
    EXPECT_LT(fill.red(), fill.blue());
}

TEST_F(ReaderToolsTest, SurahInfoFactsMatchTheMetadataFile)
{
    const nlohmann::json meta = metaFile();
    const SurahInfoStyle style = SurahInfoStyle::defaults(false, Qt::darkYellow, QSizeF(1440, 900));
    for (const int number : {2, 112}) {
        const nlohmann::json& entry = meta["data"]["surahs"][size_t(number - 1)];
        zorva::ZorvaDialog* dialog = SurahInfoExtension::surahInfoBottomSheetWidget(m_window.get(), number - 1, QSizeF(1440, 900),
                                                                         false, style);
        ASSERT_NE(dialog, nullptr);
        settle();
        auto* window = dialog->findChild<SurahInfoWindow*>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("surahInfoName"))->text(),
                  QString::fromStdString(entry["name"].get<std::string>()));
        // The metadata says "Meccan"/"Medinan"; the Arabic facts bar says it in Arabic.
        const std::string place = entry["revelationType"].get<std::string>();
        EXPECT_EQ(window->revelationText(), place == "Meccan" ? QStringLiteral("مكية") : QStringLiteral("مدنية")) << place;
        EXPECT_EQ(window->ayahCountText(),
                  QStringLiteral("عدد الآيات: ") + indicDigits(entry["ayahsNumber"].get<int>()));
        EXPECT_EQ(window->size(), QSize(900, 664)); // 0.72 × 1440 clamped; 0.82 × 810
        dialog->dismiss();
        settle();
    }
    // A banner whose window is gone falls back to the application's window, else nothing opens.
    QWidget gone;
    EXPECT_EQ(SurahInfoExtension::surahInfoBottomSheetWidget(&gone, 0, QSizeF(1000, 800), false, style), nullptr);
    SurahInfoExtension::navigatorContext() = [this] { return m_window.get(); };
    zorva::ZorvaDialog* fallback = SurahInfoExtension::surahInfoBottomSheetWidget(&gone, 0, QSizeF(1000, 800), false, style);
    EXPECT_NE(fallback, nullptr);
    SurahInfoExtension::navigatorContext() = {};
}

TEST_F(ReaderToolsTest, ChromeFollowsTheFlagAndHidesWhileAutoScrollRuns)
{
    for (const auto& [flag, running, paused, visible] :
         std::vector<std::tuple<bool, bool, bool, bool>>{{true, false, false, true}, {true, true, false, false},
                                                         {true, true, true, true}, {false, false, false, false}})
        EXPECT_EQ(QuranReaderChromeVisibility::visibleFor(flag, running, paused), visible);
    ctrl().isShowControl.set(false);
    std::vector<bool> built;
    QuranReaderChromeVisibility chrome([&](QWidget* parent, bool visible) {
        built.push_back(visible);
        return new QWidget(parent);
    });
    // Inserted: the chrome flag goes up.
    EXPECT_TRUE(ctrl().isShowControl.get());
    ctrl().showControlToggle();
    EXPECT_EQ(built, (std::vector<bool>{true, false}));
}

// Stills of the tools in both languages, light and dark, written to ZORVA_SHOTS_DIR when set.
TEST_F(ReaderToolsTest, StillsInBothLanguagesLightAndDark)
{
    const QByteArray dir = qgetenv("ZORVA_SHOTS_DIR");
    m_window->resize(1280, 860);
    goToPage(250);
    ctrl().selection().toggleStoppedAyah(uq(18, 10));
    for (const bool dark : {false, true}) {
        for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
            const QString suffix = lang + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            auto save = [&](QWidget* widget, const QString& name) {
                const QImage still = widget->grab().toImage();
                EXPECT_FALSE(still.isNull());
                if (!dir.isEmpty())
                    still.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QLatin1Char('_') + suffix + ".png"));
            };
            zorva::ZorvaDialog* sheet = openReaderTool(m_window.get(), dark, ToolKind::fihris, lang);
            settle();
            save(sheet, QStringLiteral("index_surahs"));
            auto* tab = sheet->findChild<IndexTab*>();
            tab->showSubTab(IndexTab::SubTab::juz);
            settle();
            save(sheet, QStringLiteral("index_juz"));
            tab->showSubTab(IndexTab::SubTab::pages);
            settle();
            save(sheet, QStringLiteral("index_pages_slider"));
            sheet->dismiss();
            settle();
            sheet = openReaderTool(m_window.get(), dark, ToolKind::search, lang);
            settle();
            sheet->findChild<SearchTab*>()->field()->setText(QStringLiteral("الرحمن"));
            settle();
            save(sheet, QStringLiteral("search"));
            sheet->findChild<SearchTab*>()->field()->setText(QStringLiteral("الصلاة"));
            settle();
            save(sheet, QStringLiteral("search_salah"));
            sheet->findChild<SearchTab*>()->field()->setText(QStringLiteral("xyzzy"));
            settle();
            save(sheet, QStringLiteral("search_nothing"));
            sheet->dismiss();
            settle();
            zorva::ZorvaDialog* info = SurahInfoExtension::surahInfoBottomSheetWidget(
                m_window.get(), 1, m_window->size(), dark,
                SurahInfoStyle::defaults(dark, AppColors::getAccent(dark), m_window->size()));
            settle();
            save(info, QStringLiteral("surah_info"));
            info->findChild<SurahInfoWindow*>()->showTab(1);
            settle();
            save(info, QStringLiteral("surah_info_about"));
            info->dismiss();
            settle();
        }
    }
}

} // namespace
} // namespace mushafcore

namespace mushafcore {
namespace {

// Counts the paint events one widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* watched) : m_watched(watched) { m_watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_watched && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QWidget* m_watched;
};

// Whether every ayah row made so far is drawn in its page's glyphs. A row keeps the
// glyphs it was drawn in when the tab or the reader lets its page's font go later, so
// the font being loaded now is not what tells.
bool everyRowDrawnInGlyphs(SearchTab* tab)
{
    for (QWidget* row : tab->resultRows())
        if (row->objectName().startsWith(QStringLiteral("ayahResult")) && !row->property("inGlyphs").toBool())
            return false;
    return true;
}

// Each keystroke draws its results in one frame: the rows in view, the count and the
// scroll bar all land together, and nothing the key set going paints the list again.
TEST_F(ReaderToolsTest, EachKeystrokePaintsTheResultListOnce)
{
    // The reader at rest has built every page's blocks, which the rows draw their glyphs from.
    zorva::test::wait(ctrl().ensureQpcV4AllPagesPrebuilt());
    ASSERT_EQ(ctrl().cachedPageCount(), 604);
    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    settle();
    auto* tab = openDialog()->findChild<SearchTab*>();
    ASSERT_NE(tab, nullptr);
    auto* scroll = tab->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QWidget* list = scroll->viewport();
    // Each key paints the list once; a row of a page whose font has not loaded yet is
    // drawn in the Quran text font, and again in the page's glyphs once it has, a page
    // at a time: for each font loaded its rows drawn again and, as they change height,
    // the list laid out once more. The first time most fonts arrive so; typed again
    // they are at hand (but for one the reader let go meanwhile, as it may).
    const auto typeCountingPaints = [&](bool listRunsPastTheView) {
        QString typed;
        for (const QChar letter : QStringLiteral("الرحمن")) {
            typed += letter;
            const int fontsBefore = QuranFontsService::loadedPageCount();
            PaintCounter counter(list);
            typeInto(tab->field(), QString(letter));
            // The pages whose fonts the key's rows wait for: the tab lets go of a font it
            // loaded ahead as it loads another, so the count of fonts held may not grow.
            QSet<int> awaited;
            for (QWidget* row : tab->resultRows())
                if (row->objectName().startsWith(QStringLiteral("ayahResult"))
                    && !QuranFontsService::isPageReady(row->property("page").toInt()))
                    awaited.insert(row->property("page").toInt());
            settle();
            EXPECT_TRUE(QTest::qWaitFor([tab] { return everyRowDrawnInGlyphs(tab); }, 10000)) << typed.toStdString();
            settle();
            const int fontsLoaded =
                std::max({0, QuranFontsService::loadedPageCount() - fontsBefore, int(awaited.size())});
            ASSERT_FALSE(tab->resultRows().isEmpty()) << typed.toStdString();
            EXPECT_GE(counter.paints, 1) << typed.toStdString();
            EXPECT_LE(counter.paints, 1 + 2 * fontsLoaded)
                << "after typing " << typed.toStdString() << ", with " << fontsLoaded << " page fonts loaded meanwhile";
            if (listRunsPastTheView) {
                // The list runs past the view, and the bar that scrolls it is there.
                EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << typed.toStdString();
                EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << typed.toStdString();
            }
        }
    };
    typeCountingPaints(false);
    tab->field()->clear();
    settle();
    typeCountingPaints(true);

    // A query with a single result: the row takes the whole width, and no bar shows.
    const AyahModel& only = source(112, 1);
    zorva::test::wait(QuranFontsService::ensurePagesLoaded(only.storedPage, 0));
    ctrl().search().runSearch(only.ayaTextEmlaey);
    ASSERT_EQ(ctrl().search().searchAyahResults().size() + ctrl().search().searchSurahResults().size(), 1u);
    PaintCounter counter(list);
    tab->field()->setText(only.ayaTextEmlaey);
    settle();
    ASSERT_EQ(tab->resultRows().size(), 1);
    EXPECT_EQ(counter.paints, 1);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(tab->resultRows().front()->width(), list->width());
}

// A letter lists a part of what the letters before it listed, in the same order: the
// pages of those rows get their fonts and blocks while the user is between keys, so
// each key draws its rows whole, in their pages' glyphs, in its own frame, and nothing
// draws them again afterwards (no text-font rows turning into glyphs one page at a time).
TEST_F(ReaderToolsTest, EachKeyDrawsItsRowsInTheirPagesGlyphsInItsOwnFrame)
{
    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    settle();
    auto* tab = openDialog()->findChild<SearchTab*>();
    ASSERT_NE(tab, nullptr);
    tab->field()->setFocus();
    QWidget* list = tab->findChild<QScrollArea*>()->viewport();
    const auto rested = [tab] { return !tab->preparingPages(); };
    ASSERT_TRUE(QTest::qWaitFor(rested, 20000)) << "the pages of the first ayahs were made ready as the sheet opened";
    QString typed;
    for (const QChar letter : QStringLiteral("الرحمن")) {
        typed += letter;
        QTest::sendKeyEvent(QTest::Click, tab->field(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
        // What the key's own frame shows, before any later turn of the event loop.
        QStringList inText;
        int ayahRows = 0;
        for (QWidget* row : tab->resultRows()) {
            if (!row->objectName().startsWith(QStringLiteral("ayahResult")))
                continue;
            ++ayahRows;
            const int page = row->property("page").toInt();
            if (!row->property("inGlyphs").toBool())
                inText << row->objectName() + QStringLiteral("@") + QString::number(page);
        }
        const QImage first = list->grab().toImage();
        EXPECT_GT(ayahRows, 0) << typed.toStdString();
        EXPECT_TRUE(inText.isEmpty()) << typed.toStdString() << ": drawn in the text font first: "
                                      << inText.join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(QTest::qWaitFor(rested, 20000)) << typed.toStdString();
        settle();
        EXPECT_EQ(list->grab().toImage(), first) << typed.toStdString() << ": the rows changed after the key's frame";
    }
}

// Word after word over the whole book, the fonts loaded ahead of the keys stay bounded:
// the oldest that no listed row or plan wants are let go for the next.
TEST_F(ReaderToolsTest, ThePageFontsLoadedAheadOfTheKeysStayBounded)
{
    // None held from before, and no page shown whose neighbours the reader keeps: the
    // fonts counted are the tab's own.
    QuranFontsService::releasePages();
    QuranFontsService::resetForTests();
    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    settle();
    auto* tab = openDialog()->findChild<SearchTab*>();
    ASSERT_NE(tab, nullptr);
    const auto rested = [tab] { return !tab->preparingPages(); };
    int most = 0;
    // Two letters each, found in ayahs all over the book, each set of pages its own.
    for (const QString& word : {QStringLiteral("ظل"), QStringLiteral("صب"), QStringLiteral("غف"), QStringLiteral("قت"),
                                QStringLiteral("سج"), QStringLiteral("زك"), QStringLiteral("طع"), QStringLiteral("شه"),
                                QStringLiteral("خل"), QStringLiteral("ضر"), QStringLiteral("ذك"), QStringLiteral("ثم")}) {
        tab->field()->setText(word);
        ASSERT_TRUE(QTest::qWaitFor(rested, 30000)) << word.toStdString();
        most = std::max(most, QuranFontsService::loadedPageCount());
    }
    // As many as the tab keeps of its own loading (no reader view holds any here).
    EXPECT_LE(most, 80);
    EXPECT_GT(most, 56) << "the words reached pages enough to need letting go";
}

// What the first letter needs (the texts folded for the search, the results' fonts, the
// pages ahead) is readied after the sheet's first frame: readied before it, it held the
// opening back by most of its time. It is ready by the time a letter is typed.
TEST_F(ReaderToolsTest, TheSearchSheetShowsBeforeItReadiesWhatTheFirstLetterNeeds)
{
    ASSERT_FALSE(ctrl().search().prepared());
    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    zorva::ZorvaDialog* sheet = openDialog();
    ASSERT_NE(sheet, nullptr);
    auto* tab = sheet->findChild<SearchTab*>();
    ASSERT_NE(tab, nullptr);
    // Whether the texts were folded when the tab was first painted.
    struct FirstPaint : QObject {
        std::optional<bool> foldedThen;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !foldedThen)
                foldedThen = QuranCtrl::instance().search().prepared();
            return false;
        }
    } watch;
    tab->installEventFilter(&watch);
    settle();
    ASSERT_TRUE(watch.foldedThen.has_value()) << "the sheet was painted";
    EXPECT_FALSE(*watch.foldedThen) << "the texts were folded before the sheet's first frame";
    ASSERT_TRUE(QTest::qWaitFor([tab] { return !tab->preparingPages(); }, 20000));
    EXPECT_TRUE(ctrl().search().prepared()) << "the texts are folded by the first letter";
}

// The first ayahs' rows are drawn ahead of the first letter while the sheet rests: the
// first letter's list looks as the same list drawn afresh, by a sheet that drew nothing
// ahead (its letter typed at once).
TEST_F(ReaderToolsTest, TheFirstLettersRowsDrawnAheadLookAsDrawnAfresh)
{
    QImage drawn[2];
    for (const bool typedAtOnce : {false, true}) {
        SCOPED_TRACE(typedAtOnce ? "typed at once" : "typed once the sheet rests");
        QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
        zorva::ZorvaDialog* sheet = openDialog();
        ASSERT_NE(sheet, nullptr);
        auto* tab = sheet->findChild<SearchTab*>();
        ASSERT_NE(tab, nullptr);
        const auto rested = [tab] { return !tab->preparingPages(); };
        if (!typedAtOnce) {
            settle();
            ASSERT_TRUE(QTest::qWaitFor(rested, 20000));
            settle();
        }
        QTest::sendKeyEvent(QTest::Click, tab->field(), Qt::Key_unknown, QStringLiteral("ا"), Qt::NoModifier);
        ASSERT_TRUE(QTest::qWaitFor([tab] { return everyRowDrawnInGlyphs(tab); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(rested, 20000));
        settle();
        ASSERT_GT(tab->resultRows().size(), 3);
        drawn[typedAtOnce] = tab->findChild<QScrollArea*>()->viewport()->grab().toImage();
        sheet->dismiss();
        settle();
        ctrl().search().setSearchText(QString());
        ctrl().search().runSearch(QString());
    }
    EXPECT_EQ(drawn[0], drawn[1]);
}

// A letter typed as soon as the sheet opens, before what it needs is readied, finds its
// ayahs all the same.
TEST_F(ReaderToolsTest, ALetterTypedAsTheSearchSheetOpensFindsItsAyahs)
{
    QuranReaderTools::openSearch(m_window.get(), QStringLiteral("ar"));
    zorva::ZorvaDialog* sheet = openDialog();
    ASSERT_NE(sheet, nullptr);
    auto* tab = sheet->findChild<SearchTab*>();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), tab->field());
    typeInto(QApplication::focusWidget(), QStringLiteral("ر"));
    // As many ayahs as hold the letter in their plain spelling (no folding changes it).
    size_t expected = 0;
    for (const SurahModel& surah : test::generatedSurahs())
        for (const AyahModel& ayah : surah.ayahs)
            expected += ayah.ayaTextEmlaey.contains(QChar(0x0631)) ? 1 : 0;
    ASSERT_GT(expected, 0u);
    EXPECT_EQ(ctrl().search().searchAyahResults().size(), expected);
    EXPECT_FALSE(tab->resultRows().isEmpty());
    settle();
    EXPECT_EQ(ctrl().search().searchAyahResults().size(), expected) << "once the sheet has readied the rest";
    EXPECT_FALSE(tab->resultRows().isEmpty());
}

} // namespace
} // namespace mushafcore

namespace mushafcore {
namespace {

// How many of the image's pixels lie within a few steps of one of the colours.
int pixelsNear(const QImage& image, const std::vector<QRgb>& colours)
{
    int near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb seen = image.pixel(x, y);
            for (const QRgb colour : colours)
                if (std::abs(qRed(seen) - qRed(colour)) <= 6 && std::abs(qGreen(seen) - qGreen(colour)) <= 6
                    && std::abs(qBlue(seen) - qBlue(colour)) <= 6) {
                    ++near;
                    break;
                }
        }
    return near;
}

// The rows draw each ayah in its page's glyphs once the page's font has come, in the
// tajweed colours a page of the sheet's theme draws: the light page's own tints, the
// shipped ones on a dark page. A row painted again shows the same.
TEST_F(ReaderToolsTest, SearchRowsDrawTheirAyahsInTheirPagesTajweedColoursLightAndDark)
{
    zorva::test::wait(ctrl().ensureQpcV4AllPagesPrebuilt());
    ctrl().state().isTajweed.set(true);
    settle();
    ASSERT_TRUE(ctrl().isTajweedShown());
    std::vector<QRgb> lightTints, darkTints;
    for (const TajweedFontRecolour& recolour : tajweedLightPageRecolours()) {
        lightTints.push_back(recolour.onLightPage);
        darkTints.push_back(recolour.shipped);
    }
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        zorva::ZorvaDialog* sheet = openReaderTool(m_window.get(), dark, ToolKind::search, QStringLiteral("ar"));
        settle();
        auto* tab = sheet->findChild<SearchTab*>();
        ASSERT_NE(tab, nullptr);
        // The sheet opens on the last query.
        tab->field()->clear();
        settle();
        typeInto(tab->field(), QStringLiteral("الرحمن"));
        settle();
        EXPECT_TRUE(QTest::qWaitFor([tab] { return everyRowDrawnInGlyphs(tab); }, 10000));
        settle();
        QWidget* row = nullptr;
        for (QWidget* each : tab->resultRows())
            if (each->objectName().startsWith(QStringLiteral("ayahResult"))) {
                row = each;
                break;
            }
        ASSERT_NE(row, nullptr);
        const QImage shown = row->grab().toImage();
        EXPECT_GT(pixelsNear(shown, dark ? darkTints : lightTints), 0) << "the row's ayah is drawn in tajweed colours";
        row->update();
        settle();
        EXPECT_EQ(row->grab().toImage(), shown) << "painted again";
        sheet->dismiss();
        settle();
    }
}

} // namespace
} // namespace mushafcore
