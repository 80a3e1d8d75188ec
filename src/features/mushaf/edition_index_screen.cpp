/*
 * Builds the index page of an edition: a khatmah card, a go-to-page field, bookmark chips, and a
 * surah list joined by juz and quarter views when their page lists are complete. load reads the
 * contents and the saved state, build then creates the widgets, and loadFacts refills the surah
 * rows once the surah table arrives. Page choices go through jump, which emits chosen with a page
 * in range; openEditionIndex turns that signal into its awaited result. Khatmah changes are saved
 * first and then shown by rebuilding the card.
 */
#include "features/mushaf/edition_index_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "content/quran_divisions.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/edition_go_to_page.h"
#include "features/mushaf/mushaf_source.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_content_width.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"
#include "utils/surah_facts.h"
#include "widgets/zorva_tab_bar.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/surah_name_matcher.h"
#include "mushafcore/ui/tool_widgets.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

bool indexEnglish() { return AppLocalizations::of().isEnglish(); }
// Digits follow the app language: Western in English, Arabic otherwise.
QString digits(int value) { return arabicDigits(value, !indexEnglish()); }

constexpr int kIndexGap = 12;
constexpr int kChipGap = 8;
constexpr int kDisc = 32;

// A small tinted disc with a number, a fraction or an icon.
class IndexDisc : public QWidget {
public:
    IndexDisc(QString text, QString icon) : m_text(std::move(text)), m_icon(std::move(icon))
    {
        setFixedSize(kDisc, kDisc);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(scheme.primary, 0.14));
        painter.drawEllipse(rect());
        // An icon replaces the text. It gets an 18-pixel square: the disc's 32 less 7 on each
        // side.
        if (!m_icon.isEmpty()) {
            ZorvaIcons::paint(painter, QRectF(rect()).adjusted(7, 7, -7, -7), m_icon, scheme.primary);
            return;
        }
        QFont font = this->font();
        font.setBold(true);
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(scheme.primary);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QString m_icon;
};

// The khatmah card's frame: gold, stronger while the khatmah is active.
class KhatmahFrame : public QWidget {
public:
    explicit KhatmahFrame(bool active) : m_active(active) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        painter.setPen(QPen(withOpacity(gold, m_active ? 0.9 : 0.45), m_active ? 2 : 1));
        painter.setBrush(withOpacity(scheme.primary, m_active ? 0.12 : 0.05));
        // The pen is centred on the outline, so an inset of 1 keeps the 2-pixel stroke of an
        // active khatmah inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }

private:
    bool m_active;
};

ZorvaText* sectionLabel(QWidget* context, const QString& text)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*context);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::LabelLarge);
    style.color = scheme.secondary;
    style.weight = 700;
    return new ZorvaText(text, style);
}

// The tip is also the accessible name, because the button has an icon and no text of its own.
QToolButton* iconButton(const QString& icon, const QString& tip, const QColor& color)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(ZorvaIcons::icon(icon, color, 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

QString pageLabel(int page) { return fillIn(AppLocalizations::of().editionIndexPage(), {{u"page", digits(page)}}); }

} // namespace

// Finds the last juz that starts on or before the page, as a 1-based number. With starts 1, 22 and
// 42, page 30 passes the first two tests and gives 2. An empty list, or a page before the first
// start, gives 1.
int editionCurrentJuz(const QList<int>& juzPages, int page)
{
    int current = 1;
    for (int i = 0; i < juzPages.size(); ++i)
        if (juzPages[i] <= page)
            current = i + 1;
    return current;
}

// Gives a 0-based index, unlike editionCurrentJuz, and nothing when the page comes before the
// first quarter. The loop stops at the first later start, so the list must be in ascending order.
// When quarters share a page the last one wins: starts 1, 3, 3, 6 and page 4 give index 2.
std::optional<int> editionCurrentQuarter(const QList<QPair<int, int>>& quarterPages, int page)
{
    std::optional<int> current;
    for (int i = 0; i < quarterPages.size() && quarterPages[i].first <= page; ++i)
        current = i;
    return current;
}

// Rounds up, so the target is met on time: 604 pages in 30 days is (604 + 29) / 30 = 21 a day,
// where rounding down would leave pages over. A target below 1 counts as one day, which also
// avoids dividing by zero.
int editionPagesPerDay(int pageCount, int targetDays)
{
    const int days = std::max(targetDays, 1);
    return (pageCount + days - 1) / days;
}

// Both the wording and the digits follow the `english` argument, not the current app language.
QString editionAyahCount(int count, bool english)
{
    return arabicDigits(AppLocalizations::forLanguage(english).editionAyahCount(count), !english);
}

EditionIndexScreen::EditionIndexScreen(const MushafSource& source, int currentPage, ProfileManager* profiles,
                                       QWidget* parent)
    : QWidget(parent), m_source(source), m_currentPage(currentPage), m_profiles(profiles)
{
    setObjectName(QStringLiteral("editionIndexScreen"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, AppLocalizations::of().mushafBarIndex()));
    auto* body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(kIndexGap);
    // The ring holds the place of the content until build clears the column.
    m_column->addWidget(new ZorvaProgressRing(36, body), 1, Qt::AlignCenter);
    screen->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body), this), 1);
    // This comes last because a QCoro task starts running at once: load may get as far as build,
    // which needs m_column and its parent widget, before the constructor returns.
    fireAndForget(load(), QStringLiteral("edition index"));
}

// The child widgets are deleted by the QWidget destructor, after this class's own members are
// gone. Without this step an event sent to the filter field in that phase could still be routed to
// this object.
EditionIndexScreen::~EditionIndexScreen()
{
    if (m_filter)
        m_filter->removeEventFilter(this);
}

QCoro::Task<> EditionIndexScreen::load()
{
    QPointer<EditionIndexScreen> self(this);
    const MushafEdition edition = m_source.edition();
    MushafContents contents;
    // Failing contents do not stop the page: the surah and juz lists stay empty, while the card,
    // the go-to-page field and the quarters, which come from the edition itself, can still be
    // built.
    try {
        QCoro::Task<MushafContents> task = m_source.contents();
        contents = co_await std::move(task);
    } catch (...) {
        logLine(QStringLiteral("[edition] ") + edition.id + QStringLiteral(" contents unreadable: ")
                + errorText(std::current_exception()));
    }
    EditionState state;
    // Without profiles, or when the read fails, a default EditionState is used, so the page opens
    // as if nothing had been saved.
    if (m_profiles) {
        try {
            QCoro::Task<EditionState> task = EditionStore::read(*m_profiles, edition);
            state = co_await std::move(task);
        } catch (...) {
            logLine(QStringLiteral("[edition] ") + edition.id + QStringLiteral(" state unreadable: ")
                    + errorText(std::current_exception()));
        }
    }
    if (!self)
        co_return;
    m_surahs = contents.surahs;
    m_juzPages = contents.juzPages;
    m_bookmarks = state.bookmarks;
    m_khatmah = state.khatmah;
    m_loaded = true;
    build();
    emit loadedChanged();
    // The facts are loaded after the page is built and announced, so the list can be used at once
    // with the edition's own names. Ayah counts, places of revelation and the extra searchable
    // names come with the refill.
    QCoro::Task<> facts = loadFacts();
    co_await std::move(facts);
}

// The loader is one static object returned by reference, so assigning to the result replaces it
// for every screen that loads afterwards. The default fetches the surahs only when the
// controller's table is empty.
EditionIndexScreen::FactsLoader& EditionIndexScreen::factsLoader()
{
    static FactsLoader loader = []() -> QCoro::Task<std::vector<mushafcore::SurahNamesModel>> {
        mushafcore::QuranCtrl& ctrl = mushafcore::QuranCtrl::instance();
        if (ctrl.surahNames.get().empty()) {
            QCoro::Task<> fetched = ctrl.fetchSurahs();
            co_await std::move(fetched);
        }
        co_return ctrl.surahNames.get();
    };
    return loader;
}

QCoro::Task<> EditionIndexScreen::loadFacts()
{
    QPointer<EditionIndexScreen> self(this);
    std::vector<mushafcore::SurahNamesModel> facts;
    // On failure m_facts stays empty and factsFor answers null, so the rows keep their titles and
    // pages and merely lack a subtitle.
    try {
        QCoro::Task<std::vector<mushafcore::SurahNamesModel>> loading = factsLoader()();
        facts = co_await std::move(loading);
    } catch (...) {
        logLine(QStringLiteral("[edition] surah table unreadable: ") + errorText(std::current_exception()));
        co_return;
    }
    // The screen may have been closed during the await. The QPointer is then null, and the members
    // below must not be touched.
    if (!self)
        co_return;
    m_facts = std::move(facts);
    if (!m_facts.empty())
        refillSurahs();
}

// Surah n is expected in slot n - 1, so surah 2 is read from slot 1. The number stored there is
// compared as well: a table with gaps or another order gives null instead of the facts of a
// different surah. Callers must handle null, which is also the answer until the table has loaded.
const mushafcore::SurahNamesModel* EditionIndexScreen::factsFor(int number) const
{
    if (number < 1 || number > static_cast<int>(m_facts.size()))
        return nullptr;
    const mushafcore::SurahNamesModel& facts = m_facts[static_cast<size_t>(number - 1)];
    return facts.number == number ? &facts : nullptr;
}

// English prefers the table's English name and falls back to the edition's; Arabic prefers the
// edition's name and falls back to the table's. If nothing is left after removing diacritics and
// spaces, the surah number is shown, so the label is never empty.
QString EditionIndexScreen::surahLabel(int number, const QString& editionName) const
{
    const mushafcore::SurahNamesModel* facts = factsFor(number);
    QString name;
    if (indexEnglish())
        name = facts && !facts->englishName.isEmpty() ? facts->englishName : editionName;
    else
        name = !editionName.isEmpty() ? editionName : (facts ? facts->name : QString());
    name = ArabicText::stripDiacritics(name).trimmed();
    return name.isEmpty() ? digits(number) : name;
}

void EditionIndexScreen::jump(int page)
{
    // The inner max keeps the range valid for an edition that reports no pages; the result is then
    // page 1.
    const int clamped = std::clamp(page, 1, std::max(1, m_source.edition().pageCount));
    emit chosen(clamped);
}

// Text that is not a number does nothing and stays in the field to be corrected. A number out of
// range is already clamped by editionGoToPage.
void EditionIndexScreen::goToPage()
{
    if (const std::optional<int> page = editionGoToPage(m_goToPage->text(), m_source.edition().pageCount))
        jump(*page);
}

// Enter in the filter opens the top row as displayed. m_listed holds the numbers in the order
// refillSurahs laid them out, and m_surahs supplies the start page. When the filter matches
// nothing, m_listed is empty and Enter has no effect.
void EditionIndexScreen::openFirstSurah()
{
    for (const MushafTextSurah& surah : m_surahs)
        if (!m_listed.isEmpty() && surah.number == m_listed.first()) {
            jump(surah.startPage);
            return;
        }
}

void EditionIndexScreen::build()
{
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater);
    const MushafEdition& edition = m_source.edition();
    QWidget* body = m_column->parentWidget();

    // The card has a layout of its own, so buildKhatmahCard can replace it in place without
    // rebuilding the rest. The holder must exist before the first card is made.
    m_cardHolder = new QVBoxLayout;
    m_cardHolder->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_cardHolder);
    buildKhatmahCard();

    // Go to page.
    const QString goLabel = AppLocalizations::of().mushafBarGoPage();
    m_column->addWidget(sectionLabel(body, goLabel));
    auto* goRow = new QHBoxLayout;
    goRow->setSpacing(kChipGap);
    m_goToPage = new QLineEdit(body);
    m_goToPage->setObjectName(QStringLiteral("editionGoToPage"));
    m_goToPage->setPlaceholderText(digits(1) + QStringLiteral(" – ") + digits(edition.pageCount));
    m_goToPage->setAccessibleName(goLabel);
    m_goToPage->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_goToPage, &QLineEdit::returnPressed, this, &EditionIndexScreen::goToPage);
    goRow->addWidget(m_goToPage, 1);
    auto* go = new ZorvaButton(ZorvaButton::Kind::Filled, QString(), QStringLiteral("arrow_forward"), body);
    go->setObjectName(QStringLiteral("editionGoToPageButton"));
    go->setAccessibleName(goLabel);
    go->setToolTip(goLabel);
    connect(go, &QPushButton::clicked, this, &EditionIndexScreen::goToPage);
    goRow->addWidget(go);
    m_column->addLayout(goRow);

    // Bookmarks.
    if (!m_bookmarks.isEmpty()) {
        m_column->addWidget(sectionLabel(body, AppLocalizations::of().editionIndexBookmarks()));
        auto* chips = new QGridLayout;
        chips->setSpacing(kChipGap);
        int at = 0;
        for (int page : m_bookmarks) {
            auto* chip = new ZorvaButton(ZorvaButton::Kind::Outlined, pageLabel(page), QStringLiteral("bookmark"), body);
            chip->setObjectName(QStringLiteral("editionBookmark_") + QString::number(page));
            connect(chip, &QPushButton::clicked, this, [this, page] { jump(page); });
            // Four chips to a row: the fifth bookmark has at = 4 and lands in row 1, column 0.
            chips->addWidget(chip, at / 4, at % 4);
            ++at;
        }
        // Column 4 never holds a chip. It takes the spare width, so the chips are not stretched
        // across the page.
        chips->setColumnStretch(4, 1);
        m_column->addLayout(chips);
    }

    // Views.
    m_views = {QStringLiteral("surahs")};
    if (m_juzPages.size() == 30)
        m_views << QStringLiteral("juz");
    // A complete list has 60 hizbs of 4 quarters, 240 entries. quartersView indexes all of them
    // without checking, so a list of another length must not get the view.
    if (edition.quarterPages.size() == 240)
        m_views << QStringLiteral("quarters");
    m_stack = new QStackedWidget(body);
    m_tabs = nullptr;
    // When the surahs are the only view there is no tab bar, and m_tabs stays null for showView to
    // test.
    if (m_views.size() > 1) {
        m_tabs = new ZorvaTabBar(body);
        m_tabs->setObjectName(QStringLiteral("editionIndexTabs"));
        m_tabs->setExpanding(true);
        for (const QString& view : m_views)
            m_tabs->addTab(view == u"surahs" ? AppLocalizations::of().editionIndexSurahs()
                           : view == u"juz" ? AppLocalizations::of().editionIndexJuz()
                                            : AppLocalizations::of().editionIndexQuarters());
        connect(m_tabs, &QTabBar::currentChanged, m_stack, &QStackedWidget::setCurrentIndex);
        m_column->addWidget(m_tabs);
    }

    auto* surahs = new QWidget;
    auto* surahColumn = new QVBoxLayout(surahs);
    surahColumn->setContentsMargins(0, 0, 0, 0);
    surahColumn->setSpacing(kChipGap);
    m_filter = new QLineEdit(surahs);
    m_filter->setObjectName(QStringLiteral("edition-surah-filter"));
    m_filter->setPlaceholderText(AppLocalizations::of().editionIndexSearchPlaceholder());
    m_filter->addAction(ZorvaIcons::icon(QStringLiteral("search"), ZorvaScheme::of(*this).hint, 20),
                        QLineEdit::LeadingPosition);
    m_filter->setClearButtonEnabled(true);
    // Qt offers no accessor for the clear button's action, so it is looked up by the object name
    // Qt gives it internally. If the name is not found, only the tooltip is missing.
    if (QAction* clear = m_filter->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setToolTip(AppLocalizations::of().editionIndexClearSearch());
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == m_lastFilter)
            return;
        // Stored before the refill, because refillSurahs reads the filter text from m_lastFilter
        // and not from the field.
        m_lastFilter = text;
        refillSurahs();
    });
    connect(m_filter, &QLineEdit::returnPressed, this, &EditionIndexScreen::openFirstSurah);
    surahColumn->addWidget(m_filter);
    m_surahRows = new QWidget(surahs);
    // A layout constructed with a widget installs itself there, so it is reached through layout()
    // from here on.
    new QVBoxLayout(m_surahRows);
    m_surahRows->layout()->setContentsMargins(0, 0, 0, 0);
    m_surahRows->layout()->setSpacing(6);
    surahColumn->addWidget(m_surahRows);
    surahColumn->addStretch(1);
    m_stack->addWidget(surahs);
    if (m_views.contains(QStringLiteral("juz")))
        m_stack->addWidget(juzView());
    if (m_views.contains(QStringLiteral("quarters")))
        m_stack->addWidget(quartersView());
    m_column->addWidget(m_stack);
    m_column->addStretch(1);
    // Fills the rows for the first time. m_surahRows has to exist by now, since refillSurahs
    // returns early without it.
    refillSurahs();
}

// A view this edition does not have is ignored. With a tab bar, selecting the tab already switches
// the stack through its signal; the direct call covers a page without tabs.
void EditionIndexScreen::showView(const QString& view)
{
    const int index = static_cast<int>(m_views.indexOf(view));
    if (index < 0)
        return;
    if (m_tabs)
        m_tabs->setCurrentIndex(index);
    m_stack->setCurrentIndex(index);
}

// Makes a new card from m_khatmah instead of updating the old one, since the reset and continue
// buttons exist only once a page has been reached. Whoever changes m_khatmah has to call this for
// the change to show.
void EditionIndexScreen::buildKhatmahCard()
{
    // The old card is hidden at once, so two cards are never visible together. Deletion waits for
    // the event loop, because a rebuild can begin with a click on one of this card's own buttons.
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
    }
    const MushafEdition& edition = m_source.edition();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    const double progress = m_khatmah.progress(edition.pageCount);
    auto* card = new KhatmahFrame(m_khatmah.active);
    card->setObjectName(QStringLiteral("editionKhatmahCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    auto* head = new QHBoxLayout;
    auto* book = new ZorvaIconView(QStringLiteral("auto_stories"), 22);
    book->setColor(gold);
    head->addWidget(book);
    ZorvaTextStyle titleStyle = scheme.text(ZorvaTextRole::TitleMedium);
    titleStyle.weight = 700;
    head->addWidget(new ZorvaText(edition.texts().khatmahTitle, titleStyle), 1);
    auto* percent = new ZorvaText(arabicPercent(std::lround(100 * progress), !indexEnglish()),
                                  scheme.text(ZorvaTextRole::LabelLarge));
    percent->setObjectName(QStringLiteral("editionKhatmahPercent"));
    head->addWidget(percent);
    if (m_khatmah.furthestPage >= 1) {
        QToolButton* reset = iconButton(QStringLiteral("restart_alt"), AppLocalizations::of().editionIndexResetKhatmah(),
                                        scheme.ink);
        reset->setObjectName(QStringLiteral("editionKhatmahReset"));
        connect(reset, &QToolButton::clicked, this, [this] { fireAndForget(resetKhatmah(), QStringLiteral("khatmah")); });
        head->addWidget(reset);
    }
    column->addLayout(head);

    auto* bar = new QProgressBar;
    // The bar counts in thousandths and so moves in finer steps than the percentage: a progress of
    // 0.256 is written as 26 percent and sets the bar to 256.
    bar->setRange(0, 1000);
    bar->setValue(static_cast<int>(std::lround(progress * 1000)));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    column->addWidget(bar);
    column->addWidget(new ZorvaText(fillIn(AppLocalizations::of().editionIndexPage(), {{u"page", digits(m_khatmah.furthestPage)}})
                                        + QStringLiteral(" / ") + digits(edition.pageCount),
                                    scheme.text(ZorvaTextRole::BodyMedium)));

    auto* days = new QHBoxLayout;
    days->addWidget(new ZorvaText(AppLocalizations::of().editionIndexDaysFinish(),
                                  scheme.text(ZorvaTextRole::BodyMedium)));
    QToolButton* decrease = iconButton(QStringLiteral("remove"), AppLocalizations::of().editionIndexDecrease(), scheme.ink);
    decrease->setObjectName(QStringLiteral("editionKhatmahDecrease"));
    connect(decrease, &QToolButton::clicked, this, [this] {
        // The step is applied to the khatmah handed to the function, not to a copy taken when the
        // card was built. The lower bound of 1 keeps the target a usable number of days.
        fireAndForget(changeKhatmah([](const EditionKhatmah& k) {
                          return k.copyWith(std::nullopt, std::clamp(k.targetDays - kDaysStep, 1,
                                                                     EditionKhatmah::kMaxTargetDays));
                      }),
                      QStringLiteral("khatmah"));
    });
    days->addWidget(decrease);
    auto* target = new ZorvaText(digits(m_khatmah.targetDays), scheme.text(ZorvaTextRole::TitleSmall));
    target->setObjectName(QStringLiteral("editionKhatmahDays"));
    days->addWidget(target);
    QToolButton* increase = iconButton(QStringLiteral("add"), AppLocalizations::of().editionIndexIncrease(), scheme.ink);
    increase->setObjectName(QStringLiteral("editionKhatmahIncrease"));
    connect(increase, &QToolButton::clicked, this, [this] {
        fireAndForget(changeKhatmah([](const EditionKhatmah& k) {
                          return k.copyWith(std::nullopt, std::clamp(k.targetDays + kDaysStep, 1,
                                                                     EditionKhatmah::kMaxTargetDays));
                      }),
                      QStringLiteral("khatmah"));
    });
    days->addWidget(increase);
    auto* perDay = new ZorvaText(fillIn(AppLocalizations::of().editionIndexPagesDay(),
                                        {{u"count", digits(editionPagesPerDay(edition.pageCount, m_khatmah.targetDays))}}),
                                 scheme.text(ZorvaTextRole::BodyMedium));
    perDay->setObjectName(QStringLiteral("editionKhatmahPerDay"));
    days->addWidget(perDay);
    days->addStretch(1);
    column->addLayout(days);

    auto* buttons = new QHBoxLayout;
    auto* toggle = m_khatmah.active
                       ? new ZorvaButton(ZorvaButton::Kind::Outlined, AppLocalizations::of().editionIndexStopKhatmah())
                       : new ZorvaButton(ZorvaButton::Kind::Filled, AppLocalizations::of().editionIndexStartKhatmah());
    toggle->setObjectName(QStringLiteral("editionKhatmahToggle"));
    connect(toggle, &QPushButton::clicked, this, [this] {
        // The new state is the opposite of the khatmah passed in, so one handler serves both the
        // start and the stop button.
        fireAndForget(changeKhatmah([](const EditionKhatmah& k) { return k.copyWith(std::nullopt, std::nullopt, !k.active); }),
                      QStringLiteral("khatmah"));
    });
    buttons->addWidget(toggle);
    if (m_khatmah.furthestPage >= 1) {
        auto* resume = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().editionIndexContinueReading());
        resume->setObjectName(QStringLiteral("editionKhatmahContinue"));
        // The page is copied into the handler. It cannot go stale, because a later change of
        // m_khatmah rebuilds the card and this button with it.
        const int furthest = m_khatmah.furthestPage;
        connect(resume, &QPushButton::clicked, this, [this, furthest] { jump(furthest); });
        buttons->addWidget(resume);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    m_card = card;
    m_cardHolder->addWidget(card);
}

// Saves first and shows afterwards: m_khatmah takes the value the store returns, and the card is
// rebuilt from that. If saving fails, the error is logged and the card keeps the old values.
// Without profiles there is nowhere to save, so the change is dropped.
QCoro::Task<> EditionIndexScreen::changeKhatmah(std::function<EditionKhatmah(const EditionKhatmah&)> change)
{
    if (!m_profiles)
        co_return;
    QPointer<EditionIndexScreen> self(this);
    // This copy lives in the coroutine frame, so the store can use it during the await even if the
    // screen is closed.
    const MushafEdition edition = m_source.edition();
    try {
        QCoro::Task<EditionKhatmah> task = EditionStore::updateKhatmah(*m_profiles, edition, std::move(change));
        const EditionKhatmah khatmah = co_await std::move(task);
        // The save may finish after the screen has gone; then there is no card left to refresh.
        if (!self)
            co_return;
        m_khatmah = khatmah;
        buildKhatmahCard();
    } catch (...) {
        logLine(QStringLiteral("[edition] ختمة not saved: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> EditionIndexScreen::resetKhatmah()
{
    QPointer<EditionIndexScreen> self(this);
    const QString title = AppLocalizations::of().editionIndexResetKhatmah();
    QCoro::Task<std::optional<QVariant>> asked =
        content_ui::showMessage(this, title, QString(),
                                {{AppLocalizations::of().commonCancel(), false, false}, {title, true, true}});
    const std::optional<QVariant> answer = co_await std::move(asked);
    // Only an answer of true goes on. Cancel carries false, and a missing answer counts as a
    // refusal too.
    if (!self || !answer || !answer->toBool())
        co_return;
    // Going through changeKhatmah gives the reset the same saving, error handling and card refresh
    // as the other buttons. It also makes the khatmah inactive.
    QCoro::Task<> changed =
        changeKhatmah([](const EditionKhatmah& k) { return k.copyWith(0, std::nullopt, false); });
    co_await std::move(changed);
}

// Rebuilds all rows from m_surahs and the current filter. It runs when the page is built, when the
// filter text changes and when the facts arrive, so m_listed always matches the rows on show.
void EditionIndexScreen::refillSurahs()
{
    if (!m_surahRows)
        return;
    QLayout* rows = m_surahRows->layout();
    clearLayout(rows, LayoutWidgets::hideThenDeleteLater);
    std::vector<MushafTextSurah> all(m_surahs.begin(), m_surahs.end());
    const std::vector<MushafTextSurah> matching = mushafcore::SurahNameMatcher::filter<MushafTextSurah>(
        m_lastFilter, all,
        [this](const MushafTextSurah& surah) {
            // A surah can be found by the edition's name and, once the facts are loaded, by the
            // table's Arabic name, English name and translation as well. The number is handed over
            // separately, by the last argument.
            QStringList names{surah.name};
            if (const mushafcore::SurahNamesModel* facts = factsFor(surah.number))
                names << facts->name << facts->englishName << facts->englishNameTranslation;
            return names;
        },
        [](const MushafTextSurah& surah) { return surah.number; });
    // Cleared before the early return below, so that Enter after a search without matches cannot
    // open a row of the previous list.
    m_listed.clear();
    if (matching.empty()) {
        auto* message = new ZorvaMessage(QStringLiteral("search_off"),
                                         AppLocalizations::of().editionIndexNoSurahName());
        message->setObjectName(QStringLiteral("editionNoSurah"));
        rows->addWidget(message);
        return;
    }
    const bool english = indexEnglish();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const std::optional<QFont> glyphs = mushafcore::tools::surahNameFont(26);
    for (const MushafTextSurah& surah : matching) {
        m_listed << surah.number;
        ZorvaActionTile::Props props;
        props.leading = new IndexDisc(digits(surah.number), QString());
        // An edition may leave a surah unnamed; its number then serves as the title.
        props.title = surah.name.isEmpty() ? digits(surah.number) : surah.name;
        if (const mushafcore::SurahNamesModel* facts = factsFor(surah.number)) {
            const std::optional<bool> makki = revelationTypeIsMakki(facts->revelationType);
            QString subtitle = editionAyahCount(facts->ayahsNumber, english);
            // The place of revelation is put in front only when the type is recognised. Otherwise
            // the subtitle is the ayah count alone.
            if (makki)
                subtitle = (*makki ? AppLocalizations::of().editionIndexMeccan() : AppLocalizations::of().editionIndexMedinan())
                           + detailJoiner(!english) + subtitle;
            props.subtitle = subtitle;
        }
        ZorvaTextStyle trailing = scheme.text(ZorvaTextRole::LabelMedium);
        trailing.color = scheme.secondary;
        props.trailing = new ZorvaText(pageLabel(surah.startPage), trailing);
        // Marks surahs that begin on the current page, not the one being read: with a start on
        // page 50 and the reader on 51 the row is not coloured. Several surahs starting on the
        // same page are all marked.
        if (surah.startPage == m_currentPage)
            props.color = scheme.primary;
        props.semanticLabel = surah.name;
        const int page = surah.startPage;
        props.onTap = [this, page] { jump(page); };
        auto* tile = new ZorvaActionTile(std::move(props));
        tile->setObjectName(QStringLiteral("editionSurah_") + QString::number(surah.number));
        // The calligraphic name when the glyph font is at hand; the edition's name is read aloud.
        if (glyphs) {
            // Starts from the tile's own title style, so whatever is not set below stays as the
            // tile chose it.
            ZorvaTextStyle style = tile->titleText()->textStyle();
            style.family = glyphs->family();
            style.fallback.clear();
            style.size = 26;
            style.height = 1.7; // room for the letters that reach below the line
            if (surah.startPage == m_currentPage)
                style.color = scheme.primary;
            tile->titleText()->setTextStyle(style);
            tile->titleText()->setText(mushafcore::tools::surahNameGlyphs(surah.number));
            tile->titleText()->setAccessibleName(surah.name);
        }
        rows->addWidget(tile);
    }
}

QWidget* EditionIndexScreen::juzView()
{
    auto* view = new QWidget;
    auto* grid = new QGridLayout(view);
    grid->setSpacing(kChipGap);
    m_selectedJuz = editionCurrentJuz(m_juzPages, m_currentPage);
    for (int i = 0; i < m_juzPages.size(); ++i) {
        const bool selected = i + 1 == m_selectedJuz;
        auto* chip = new ZorvaButton(selected ? ZorvaButton::Kind::Filled : ZorvaButton::Kind::Outlined, digits(i + 1));
        chip->setObjectName(QStringLiteral("editionJuz_") + QString::number(i + 1));
        chip->setAccessibleName(fillIn(AppLocalizations::of().editionIndexJuzNumber(), {{u"number", digits(i + 1)}}));
        chip->setCheckable(true);
        chip->setChecked(selected);
        const int page = m_juzPages[i];
        connect(chip, &QPushButton::clicked, this, [this, page] { jump(page); });
        // Six chips to a row: juz 8 has i = 7 and lands in row 1, column 1.
        grid->addWidget(chip, i / 6, i % 6);
    }
    // rowCount() is the index of the first row after the chips. Stretching that empty row keeps
    // the chips together at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    return view;
}

// Needs exactly 240 entries in quarterPages, which build checks before calling. Pages come from
// the edition, while the surah and ayah where a quarter starts come from the fixed kQuarterStarts
// table, read with the same index.
QWidget* EditionIndexScreen::quartersView()
{
    const MushafEdition& edition = m_source.edition();
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_selectedQuarter = editionCurrentQuarter(edition.quarterPages, m_currentPage);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString titles[] = {l10n.editionIndexHizbStart(), l10n.editionIndexHizbQuarter(), l10n.editionIndexHizbHalf(),
                              l10n.editionIndexHizbThreeQuarters()};
    static const char* const fractions[] = {"", "¼", "½", "¾"};
    // Collected once, so the 240 rows below need no search through m_surahs. The first entry for a
    // surah number is kept.
    QHash<int, QString> editionNames;
    for (const MushafTextSurah& surah : m_surahs)
        if (!editionNames.contains(surah.number))
            editionNames.insert(surah.number, surah.name);
    for (int hizb = 0; hizb < 60; ++hizb) {
        column->addWidget(sectionLabel(view, fillIn(l10n.editionIndexHizbNumber(), {{u"number", digits(hizb + 1)}})));
        for (int i = 0; i < 4; ++i) {
            // Numbers the quarters from 0 across all hizbs: the last quarter of the third hizb has
            // hizb = 2 and i = 3, so k = 11.
            const int k = 4 * hizb + i;
            const auto [first, last] = edition.quarterPages[k];
            const SurahAyah start = kQuarterStarts[static_cast<size_t>(k)];
            ZorvaActionTile::Props props;
            // The first quarter of a hizb gets a flag in place of a fraction; IndexDisc ignores
            // its text when it has an icon.
            props.leading = new IndexDisc(QString::fromUtf8(fractions[i]), i == 0 ? QStringLiteral("flag") : QString());
            props.title = titles[i];
            props.subtitle = fillIn(l10n.editionIndexSurahAyah(), {{u"surah", surahLabel(start.surah, editionNames.value(start.surah))},
                                                                   {u"ayah", digits(start.ayah)}});
            ZorvaTextStyle trailing = scheme.text(ZorvaTextRole::LabelMedium);
            trailing.color = scheme.secondary;
            // A quarter that begins and ends on one page shows that page, not a range with equal
            // ends.
            props.trailing = new ZorvaText(first == last ? pageLabel(first)
                                                         : fillIn(l10n.editionIndexPageRange(),
                                                                  {{u"first", digits(first)}, {u"last", digits(last)}}),
                                           trailing);
            // `first` is a structured binding, which C++17 does not let a lambda capture by name,
            // hence the copy into `page`.
            props.onTap = [this, page = first] { jump(page); };
            auto* tile = new ZorvaActionTile(std::move(props));
            tile->setObjectName(QStringLiteral("editionQuarter_") + QString::number(k));
            // An empty m_selectedQuarter equals no k, so no tile is marked when the current page
            // lies before the first quarter.
            if (m_selectedQuarter == k)
                tile->setProperty("selected", true);
            column->addWidget(tile);
        }
    }
    return view;
}

// Escape with text in the filter clears it and is consumed here, so the page stays open. With an
// empty filter the key is passed on, and a second Escape can then leave the page through
// keyPressEvent.
bool EditionIndexScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_filter->text().isEmpty()) {
        m_filter->clear();
        m_filter->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EditionIndexScreen::keyPressEvent(QKeyEvent* event)
{
    // Escape that the filter left goes back.
    if (event->key() == Qt::Key_Escape) {
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Resolves to the chosen page, or to nothing when the index is left without a choice or the
// context has no navigator. The navigator is looked up before the screen is created, so that early
// return leaves no widget behind.
QCoro::Task<std::optional<int>> openEditionIndex(QWidget* context, const MushafSource& source, int currentPage,
                                                 ProfileManager* profiles)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return std::nullopt;
    // Shared between this coroutine and the handler, which belongs to the screen's connection, so
    // the value survives whichever of the two ends first.
    auto result = std::make_shared<std::optional<int>>();
    auto* screen = new EditionIndexScreen(source, currentPage, profiles);
    // The page is stored before the route is removed, because the removal is what ends the wait
    // below, and the result is read right after it. The navigator is held weakly in case it is
    // destroyed first.
    QObject::connect(screen, &EditionIndexScreen::chosen, screen, [result, screen, navigator = QPointer(navigator)](int page) {
        *result = page;
        if (navigator)
            navigator->removeRoute(screen);
    });
    co_await navigator->pushAndWait(screen, QStringLiteral("edition-index-") + source.edition().id);
    co_return *result;
}

} // namespace zorva
