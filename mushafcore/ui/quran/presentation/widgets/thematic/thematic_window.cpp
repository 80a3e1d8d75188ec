/*
 * Lists the passages of the thematic division, either for the shown pages or as a searchable list
 * of all of them, and provides the settings control that switches the colouring. In ThematicWindow
 * the tab, topic filter and search text are the state, and a change to any of them leads to
 * rebuildContent(), which replaces the tab buttons and the list while the search field and scroll
 * area stay. Presses that would destroy their own sender are put off to the next turn of the event
 * loop. Opening a passage or the key closes the dialog first. ThematicControl likewise rebuilds
 * itself whenever ThematicMushaf reports a change.
 */
#include "mushafcore/ui/thematic_window.h"

#include "base/detail_joiner.h"
#include "base_ui/clear_layout.h"
#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "core/widgets/reader_dialog.h"
#include "core/widgets/reader_text.h"
#include "core/widgets/wrap_row.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/thematic_mushaf.h"
#include "quran/presentation/controllers/quran/quran_search.h"
#include "quran/presentation/widgets/reader_settings/settings_cards.h"
#include "quran/presentation/widgets/thematic/thematic_key_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

enum class Tm { toggle, toggleHint, breakdown, breakdownA11y, colourKey, page, source, titlesArabic, thisPage,
                allPassages, search, noMatch, allTopics };

// The switch has no default, so a compiler can warn when a new Tm value lacks its text; the return
// at the end covers values outside the enum.
QString tmText(Tm value, const QString& lang)
{
    switch (value) {
    case Tm::toggle: return ql::thematicColouring(lang);
    case Tm::toggleHint:
        return ql::thematicColouringHint(lang);
    case Tm::breakdown: return ql::thematicBreakdown(lang);
    case Tm::breakdownA11y:
        return ql::thematicBreakdownOfPage(lang);
    case Tm::colourKey: return ql::thematicColourKey(lang);
    case Tm::page: return ql::thematicPage(lang);
    case Tm::source: return ql::thematicSource(lang);
    case Tm::titlesArabic:
        return ql::thematicTitlesInArabic(lang);
    case Tm::thisPage: return ql::thematicThisPage(lang);
    case Tm::allPassages: return ql::thematicAllPassages(lang);
    case Tm::search:
        return ql::thematicSearchPlaceholder(lang);
    case Tm::noMatch: return ql::thematicNoMatch(lang);
    case Tm::allTopics: return ql::thematicAllTopics(lang);
    }
    return {};
}

QString tmNumber(qint64 number, const QString& lang)
{
    return convertNumbersAccordingToLang(QString::number(number), lang);
}

// The query and the texts it is compared with both go through here, so differences in diacritics
// or letter forms that these steps remove do not prevent a match.
QString tmSearchKey(const QString& text)
{
    return QuranSearch::normalizeText(QuranSearch::removeDiacriticsQuran(text));
}

// A pill or tab: filled in the accent while selected, and then not pressable.
// A tab leaves its fill to the highlight that moves between the tabs.
QPushButton* tmChoice(const QString& text, bool selected, const QColor& accent, const QColor& ink,
                        const QString& lang, QWidget* parent, bool overHighlight = false)
{
    auto* button = new QPushButton(text, parent);
    // Checkable so that the selected state is part of the button; the side effect is that a click
    // toggles it, which the click handlers in rebuildContent() put right.
    button->setCheckable(true);
    button->setChecked(selected);
    button->setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
    button->setFont(readerUiFont(lang, 13.5, selected ? QFont::Bold : QFont::Medium));
    // Selected means a border at 0.9 of the accent and white text, otherwise 0.3 and the ink
    // colour. Over the highlight the selected fill is transparent, or it would hide the sliding
    // shape beneath.
    button->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:14px;padding:5px 12px;"
                                         "color:%2;background:%3;}")
                              .arg(cssRgba(withOpacity(accent, selected ? 0.9 : 0.3)),
                                   cssRgba(selected ? QColor(Qt::white) : ink),
                                   cssRgba(selected ? (overHighlight ? QColor(Qt::transparent) : accent)
                                                    : withOpacity(accent, 0.05))));
    button->setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    return button;
}

QFrame* tmDivider(const QColor& ink, QWidget* parent)
{
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color:%1;").arg(cssRgba(withOpacity(ink, 0.15))));
    return divider;
}

QToolButton* tmInfoButton(const QColor& colour, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("thematicKeyButton"));
    button->setIcon(QIcon(settingsIcon(QStringLiteral("info"), colour, 20)));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The selected tab's fill, under the tab buttons; it slides to the tab chosen.
class ThematicTabHighlight : public QWidget {
public:
    ThematicTabHighlight(QColor accent, QWidget* parent) : QWidget(parent), m_accent(accent)
    {
        setObjectName(QStringLiteral("thematicTabHighlight"));
        // The highlight shares the strip with the tab buttons and must not take presses meant for
        // them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_accent);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }

private:
    QColor m_accent;
};

// One passage; a press opens it. A button, so that screen readers offer it as one.
class ThematicPassageRow : public QAbstractButton {
public:
    ThematicPassageRow(std::function<void()> onOpen, QWidget* parent)
        : QAbstractButton(parent), m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("thematicRow"));
        setCursor(Qt::PointingHandCursor);
        // Lets the row be reached with the Tab key as well as by clicking.
        setFocusPolicy(Qt::StrongFocus);
        // After the press: opening closes the window that holds this row.
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (m_onOpen)
                QTimer::singleShot(0, this, m_onOpen);
        });
    }

protected:
    // The child labels and swatch draw the row. The override is still needed, as paintEvent() is
    // pure virtual in QAbstractButton.
    void paintEvent(QPaintEvent*) override {}
    // Return and Enter go through click() and so take the same deferred path as the mouse; other
    // keys keep the base class's handling.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            click();
        else
            QAbstractButton::keyPressEvent(event);
    }

private:
    std::function<void()> m_onOpen;
};

// Closes the dialog holding `widget`.
void tmCloseDialog(QWidget* widget)
{
    // Does nothing when the widget is not inside a dialog, so the window can also be used
    // embedded.
    if (zorva::ZorvaDialog* dialog = zorva::ZorvaDialog::of(widget))
        dialog->dismiss();
}

} // namespace

// Spells the range out in words for screen readers: 5 to 5 uses the single-verse text, 5 to 7 the
// text with both ends.
QString thematicRowA11y(const ThematicMushafPassage& passage, const QString& lang)
{
    if (passage.fromAyah == passage.toAyah)
        return qlFill(ql::thematicVerse(lang), {{u"ayah", tmNumber(passage.fromAyah, lang)}});
    return qlFill(ql::thematicVerses(lang), {{u"from", tmNumber(passage.fromAyah, lang)}, {u"to", tmNumber(passage.toAyah, lang)}});
}

// A spread adds the following page but does not go past 604: page 10 gives 10 and 11, page 604
// gives 604 alone.
std::vector<int> thematicWindowPages(int shownPage, bool spread)
{
    std::vector<int> pages{shownPage};
    if (spread && shownPage < 604)
        pages.push_back(shownPage + 1);
    return pages;
}

// Makes the parts that last as long as the window: tab holders, highlight, search field and the
// slot for the content. rebuildContent() uses all of them, so it comes last. A null ctrl is kept
// as null and resolved in ctrl() when needed.
ThematicWindow::ThematicWindow(std::vector<int> pages, bool isDark, const QString& lang, QWidget* hostContext,
                               QWidget* parent, ThematicMushaf* thematic, QuranCtrl* ctrl)
    : QWidget(parent), m_pages(std::move(pages)), m_dark(isDark), m_language(lang), m_host(hostContext),
      m_thematic(thematic ? thematic : &ThematicMushaf::instance()), m_ctrl(ctrl)
{
    setObjectName(QStringLiteral("thematicWindow"));
    const QColor accent = AppColors::getAccent(isDark);
    const QColor ink = AppColors::getTextColor(isDark);
    const Qt::LayoutDirection direction = qlIsRtl(lang) ? Qt::RightToLeft : Qt::LeftToRight;

    auto* body = new QWidget();
    body->setLayoutDirection(direction);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(18, 4, 18, 16);
    column->setSpacing(10);

    m_tabRow = new QWidget(body);
    m_tabRow->setObjectName(QStringLiteral("thematicTabs"));
    auto* tabs = new QHBoxLayout(m_tabRow);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(8);
    // Not added to the strip's layout; its geometry is set by moveTabHighlight() so that it can
    // move freely between the tabs.
    m_tabHighlight = new ThematicTabHighlight(accent, m_tabRow);
    for (int i = 0; i < 2; ++i) {
        // The holders stay in place while the buttons inside them are replaced, so their geometry
        // remains a steady target for the highlight.
        auto* holder = new QWidget(m_tabRow);
        auto* fill = new QHBoxLayout(holder);
        fill->setContentsMargins(0, 0, 0, 0);
        m_tabs[i] = holder;
        tabs->addWidget(holder, 1);
    }
    // Puts the highlight under the holders, which were made after it, so the tab texts are drawn
    // on top.
    m_tabHighlight->lower();
    m_tabMove = new QPropertyAnimation(m_tabHighlight, "geometry", this);
    m_tabMove->setObjectName(QStringLiteral("thematicTabMove"));
    m_tabMove->setDuration(kTabMoveMs);
    m_tabMove->setEasingCurve(QEasingCurve::InOutCubic);
    // The holders have no useful geometry until the strip is laid out, so eventFilter() watches
    // for that and places the highlight.
    m_tabRow->installEventFilter(this);
    column->addWidget(m_tabRow);

    // Lives outside the rebuilt content, so typing keeps its focus, cursor and text although every
    // change of the text rebuilds the list.
    m_searchBar = new QWidget(body);
    auto* searchRow = new QHBoxLayout(m_searchBar);
    searchRow->setContentsMargins(0, 0, 0, 0);
    m_query = new QLineEdit(m_searchBar);
    m_query->setObjectName(QStringLiteral("thematicSearch"));
    m_query->setPlaceholderText(tmText(Tm::search, lang));
    m_query->setFont(readerUiFont(lang, 14));
    m_query->setClearButtonEnabled(true);
    // Looks up the clear action by Qt's internal object name; if the name is not found, the button
    // merely goes without a tooltip.
    if (QAction* clear = m_query->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setToolTip(ql::thematicClearSearch(lang));
    m_query->addAction(QIcon(settingsIcon(QStringLiteral("search"), withOpacity(ink, 0.6), 18)),
                       QLineEdit::LeadingPosition);
    m_query->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid %1;border-radius:12px;padding:6px 8px;"
                                          "color:%2;background:%3;}")
                               .arg(cssRgba(withOpacity(accent, 0.35)), cssRgba(ink), cssRgba(withOpacity(accent, 0.04))));
    searchRow->addWidget(m_query);
    column->addWidget(m_searchBar);
    connect(m_query, &QLineEdit::textChanged, this, [this] { rebuildContent(); });

    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("thematicContent"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setMaximumHeight(560);
    auto* holder = new QWidget();
    holder->setAutoFillBackground(false);
    m_contentSlot = new QVBoxLayout(holder);
    m_contentSlot->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(holder);
    // Turned off again because setWidget() switches the fill on.
    holder->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    ZorvaWindow::Options options;
    options.isDark = isDark;
    options.accent = accent;
    options.languageCode = lang;
    options.title = tmText(Tm::breakdown, lang);
    // Created without a parent and passed on through the window's options, which place it in the
    // header.
    QToolButton* info = tmInfoButton(accent, tmText(Tm::colourKey, lang), nullptr);
    connect(info, &QToolButton::clicked, this, [this] { openKey(); });
    options.leadingButton = info;
    options.direction = direction;
    auto* window = new ZorvaWindow(body, options, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(window);
    rebuildContent();
}

// Looked up on each call when no reader was given, so a shared reader created after this window is
// still found. The result can be null.
QuranCtrl* ThematicWindow::ctrl() const
{
    if (m_ctrl)
        return m_ctrl;
    return QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr;
}

// Returns an empty string when there is no reader or no surah has that number; callers then show
// or search an empty name.
QString ThematicWindow::surahName(qint64 surah) const
{
    if (QuranCtrl* reader = ctrl())
        for (const SurahModel& model : reader->surahs())
            if (model.number == surah)
                return model.name;
    return {};
}

// Choosing the current tab again does nothing. Otherwise the tabs are rebuilt with their new
// colours first, and then the highlight slides across.
void ThematicWindow::setShowAll(bool all)
{
    if (all == m_showAll)
        return;
    m_showAll = all;
    rebuildContent();
    moveTabHighlight(true);
}

// Jumps straight to the tab when asked to, when animations are off, or when the highlight is not
// visible. Otherwise it slides from where it is now, so switching back halfway through a slide
// starts from that point and not from a tab.
void ThematicWindow::moveTabHighlight(bool animated)
{
    const QRect target = m_tabs[m_showAll ? 1 : 0]->geometry();
    if (!animated || ReaderMotion::animationsDisabled() || !m_tabHighlight->isVisible()) {
        m_tabMove->stop();
        m_tabHighlight->setGeometry(target);
        return;
    }
    m_tabMove->stop();
    m_tabMove->setStartValue(m_tabHighlight->geometry());
    m_tabMove->setEndValue(target);
    m_tabMove->start();
}

bool ThematicWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The tabs laid out again (shown, resized): the highlight keeps to the selected one.
    if (watched == m_tabRow && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest
                                || event->type() == QEvent::Show)
        && m_tabMove->state() != QAbstractAnimation::Running)
        QTimer::singleShot(0, this, [this] {
            // Asked a second time because a slide may have begun between the event and this
            // deferred call, and a jump would cut it short.
            if (m_tabMove->state() != QAbstractAnimation::Running)
                moveTabHighlight(false);
        });
    // The events are only observed, so the strip still handles them as usual.
    return QWidget::eventFilter(watched, event);
}

// An empty optional stands for all topics. An unchanged filter returns early and spares the
// rebuild.
void ThematicWindow::setTopicFilter(std::optional<QString> topic)
{
    if (topic == m_topicFilter)
        return;
    m_topicFilter = std::move(topic);
    rebuildContent();
}

// A passage must pass both tests: its topic matches the filter, if one is set, and the query
// occurs in its title or in its surah's name. An empty query lets all passages of the chosen topic
// through, in the order allPassages() gives them.
std::vector<ThematicPassageRef> ThematicWindow::filtered() const
{
    const QString query = tmSearchKey(m_query->text().trimmed());
    std::vector<ThematicPassageRef> out;
    for (const ThematicPassageRef& passage : m_thematic->allPassages()) {
        if (m_topicFilter && *m_topicFilter != passage->topic)
            continue;
        if (!query.isEmpty() && !tmSearchKey(passage->title).contains(query)
            && !tmSearchKey(surahName(passage->surah)).contains(query))
            continue;
        out.push_back(passage);
    }
    return out;
}

// Redraws the tabs and the list from m_showAll, m_topicFilter and the query. It can run as a
// result of a press on one of the widgets it replaces, which is why the old ones are hidden now
// and deleted later.
void ThematicWindow::rebuildContent()
{
    const QColor accent = AppColors::getAccent(m_dark);
    const QColor ink = AppColors::getTextColor(m_dark);
    // The old content may hold the press that asked for this.
    if (m_content) {
        // Taken out of the slot and hidden at once so the old list does not show beside the new
        // one until its deletion comes round.
        m_contentSlot->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    for (int i = 0; i < 2; ++i) {
        QLayout* fill = m_tabs[i]->layout();
        zorva::clearLayout(fill, zorva::LayoutWidgets::hideThenDeleteLater);
        const bool all = i == 1;
        QPushButton* tab = tmChoice(tmText(all ? Tm::allPassages : Tm::thisPage, m_language), all == m_showAll,
                                      accent, ink, m_language, m_tabs[i], true);
        tab->setObjectName(all ? QStringLiteral("thematicTabAll") : QStringLiteral("thematicTabPage"));
        connect(tab, &QPushButton::clicked, this, [this, tab, all] {
            // The click has already toggled the button. Pressing the selected tab would leave it
            // unchecked, so it is set back to the actual state until setShowAll() rebuilds it.
            tab->setChecked(all == m_showAll);
            // Deferred because setShowAll() replaces the very button that is still emitting this
            // signal.
            QTimer::singleShot(0, this, [this, all] { setShowAll(all); });
        });
        fill->addWidget(tab);
    }
    // Hiding the field keeps its text, so a search is still in force on returning to the full
    // list.
    m_searchBar->setVisible(m_showAll);

    m_content = new QWidget(m_contentSlot->parentWidget());
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!m_showAll) {
        // The note can be empty in some languages, in which case no label is made.
        const QString note = tmText(Tm::titlesArabic, m_language);
        if (!note.isEmpty()) {
            QLabel* label = readerTextLabel(note, readerUiFont(m_language, 12), withOpacity(ink, 0.6), m_content);
            label->setObjectName(QStringLiteral("thematicTitlesNote"));
            label->setWordWrap(true);
            column->addWidget(label);
        }
        for (int page : m_pages) {
            // With a single page the heading would add nothing, so page numbers appear only when
            // two are listed.
            if (m_pages.size() == 2) {
                QLabel* heading = readerTextLabel(tmText(Tm::page, m_language) + QLatin1Char(' ')
                                                      + tmNumber(page, m_language),
                                                  readerUiFont(m_language, 14, QFont::Bold), ink, m_content);
                heading->setObjectName(QStringLiteral("thematicPageHeading"));
                column->addWidget(heading);
            }
            for (const ThematicPassageRef& passage : m_thematic->breakdownFor(page))
                column->addWidget(makeRow(passage, std::nullopt, m_content));
        }
        // makeSourceLine() dereferences the data without a check of its own, so it may be called
        // only in this branch.
        if (m_thematic->data()) {
            column->addWidget(tmDivider(ink, m_content));
            column->addWidget(makeSourceLine(m_content));
        }
    } else {
        column->addWidget(tmDivider(ink, m_content));
        auto* pills = new WrapRow(m_content);
        QList<QWidget*> pillList;
        // The empty optional comes first and becomes the pill for all topics; it equals
        // m_topicFilter when no filter is set.
        std::vector<std::optional<QString>> topics{std::nullopt};
        for (const char* id : ThematicMushafData::kTopicIds)
            topics.emplace_back(QLatin1String(id));
        for (const std::optional<QString>& topic : topics) {
            const bool selected = topic == m_topicFilter;
            // A space keeps the label off the swatch.
            QPushButton* pill = tmChoice(topic ? QString(QChar(0x2002)) + thematicTopicLabel(*topic, m_language)
                                                 : tmText(Tm::allTopics, m_language),
                                           selected, accent, ink, m_language, pills);
            pill->setObjectName(QStringLiteral("thematicPill_") + topic.value_or(QStringLiteral("all")));
            if (topic) {
                // The pill's swatch in the topic's colour as the page shows it.
                ThematicSwatch swatch(*topic, false, m_dark, *m_thematic);
                // The swatch is a temporary that is never shown; it is painted straight into the
                // pixmap below.
                swatch.resize(16, 16);
                // 32 device pixels at a ratio of 2 make a 16-pixel icon that stays sharp on dense
                // screens.
                QPixmap dot(16 * 2, 16 * 2);
                dot.setDevicePixelRatio(2);
                dot.fill(Qt::transparent);
                // Passing DrawChildren alone leaves out the window background, so the corners
                // around the circle remain transparent.
                swatch.render(&dot, QPoint(), QRegion(), QWidget::DrawChildren);
                pill->setIcon(QIcon(dot));
            }
            connect(pill, &QPushButton::clicked, this, [this, pill, topic, selected] {
                // Ends up checked either way: a press on the selected pill unchecks it and is
                // undone through selected, while a press on another has just checked it.
                pill->setChecked(selected || pill->isChecked());
                // Put off for the same reason as with the tabs: the filter change rebuilds the
                // pills, this one included.
                QTimer::singleShot(0, this, [this, topic] { setTopicFilter(topic); });
            });
            pillList << pill;
        }
        pills->setItems(pillList);
        column->addWidget(pills);
        const std::vector<ThematicPassageRef> rows = filtered();
        if (rows.empty()) {
            QLabel* none = readerTextLabel(tmText(Tm::noMatch, m_language), readerUiFont(m_language, 14),
                                           withOpacity(ink, 0.7), m_content);
            none->setObjectName(QStringLiteral("thematicNoMatch"));
            none->setAlignment(Qt::AlignCenter);
            column->addSpacing(24);
            column->addWidget(none);
        }
        // Rows here name the page each passage starts on, since the full list is not grouped by
        // page.
        for (const ThematicPassageRef& passage : rows)
            column->addWidget(makeRow(passage, m_thematic->firstPageOf(*passage), m_content));
    }
    // Keeps a short list at the top of the scroll area.
    column->addStretch(1);
    m_contentSlot->addWidget(m_content);
}

// The optional page adds a page number to the heading and the spoken name; the list for the shown
// pages leaves it out. The layout's labels and swatch are children of the row, so they go when it
// goes.
QWidget* ThematicWindow::makeRow(const ThematicPassageRef& passage, std::optional<int> page, QWidget* parent)
{
    const QColor accent = AppColors::getAccent(m_dark);
    const QColor ink = AppColors::getTextColor(m_dark);
    // The passage reference is copied into the handler, so the row does not depend on the list it
    // was built from.
    auto* row = new ThematicPassageRow([this, passage] { openPassage(passage); }, parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 6, 4, 6);
    line->setSpacing(10);
    line->addWidget(new ThematicSwatch(passage->topic, passage->lightShade, m_dark, *m_thematic, row), 0,
                    Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    const QString name = surahName(passage->surah);
    // A passage of one verse shows one number, such as 5; a longer one joins both ends with an en
    // dash, such as 5–7.
    const QString range = passage->fromAyah == passage->toAyah
                              ? tmNumber(passage->fromAyah, m_language)
                              : tmNumber(passage->fromAyah, m_language) + QChar(0x2013)
                                    + tmNumber(passage->toAyah, m_language);
    const QString joiner = zorva::detailJoiner(qlIsRtl(m_language));
    const QString suffix = page ? joiner + tmText(Tm::page, m_language) + QLatin1Char(' ')
                                      + tmNumber(*page, m_language)
                                : QString();
    // The Arabic surah name must not turn an English line right to left.
    const QString lead = qlIsRtl(m_language) ? QString() : QString(QChar(0x200E));
    QLabel* head = readerTextLabel(lead + name + joiner + range + suffix,
                                   readerUiFont(m_language, 14, QFont::Medium), accent, row);
    head->setObjectName(QStringLiteral("thematicRowHead"));
    texts->addWidget(head);
    QLabel* title = readerTextLabel(passage->title, readerUiFont(QStringLiteral("ar"), 15), ink, row);
    title->setObjectName(QStringLiteral("thematicRowTitle"));
    title->setWordWrap(true);
    title->setLayoutDirection(Qt::RightToLeft);
    // AlignAbsolute keeps the Arabic title on the right; in a right-to-left label plain AlignRight
    // would be mirrored to the left.
    title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    texts->addWidget(title);
    const QString topic = thematicTopicLabel(passage->topic, m_language);
    QLabel* topicLine = readerTextLabel(topic, readerUiFont(m_language, 12.5), withOpacity(ink, 0.6), row);
    texts->addWidget(topicLine);
    line->addLayout(texts, 1);
    // The labels inside are separate widgets, so the button gets one sentence of its own: surah,
    // verses in words, page if given, title and topic. The range is worded by thematicRowA11y()
    // instead of using the dash.
    row->setAccessibleName(name + QStringLiteral(", ") + thematicRowA11y(*passage, m_language) + suffix
                           + QStringLiteral(": ") + passage->title + QStringLiteral(". ") + topic);
    return row;
}

// Needs loaded data. Title and publisher are escaped because the label is rich text, and the span
// sets them in the Arabic font.
QWidget* ThematicWindow::makeSourceLine(QWidget* parent) const
{
    const ThematicMushafData* data = m_thematic->data();
    const QString line = tmText(Tm::source, m_language) + QStringLiteral(": ")
                         + QStringLiteral("<span style=\"font-family:'%1'\">%2</span>")
                               .arg(qlFontFamily(qlUiFont(QStringLiteral("ar"))),
                                    (data->title + QStringLiteral(" — ") + data->publisher).toHtmlEscaped());
    QLabel* label = readerTextLabel(line, readerUiFont(m_language, 12),
                                    withOpacity(AppColors::getTextColor(m_dark), 0.6), parent);
    label->setObjectName(QStringLiteral("thematicSource"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

// The controller and the reader are fetched before the dialog is closed, so that nothing
// afterwards has to go through this window's members.
void ThematicWindow::openPassage(const ThematicPassageRef& passage)
{
    ThematicMushaf* thematic = m_thematic;
    QuranCtrl* reader = ctrl();
    tmCloseDialog(this);
    // Puts the reader's controls away before the passage is opened; without a reader that step is
    // skipped.
    if (reader)
        reader->isShowControl.set(false);
    thematic->open(passage);
}

void ThematicWindow::openKey()
{
    // The host may be destroyed before the deferred call runs, so it is held in a QPointer and
    // tested there. The other values are copied out for use after this window has closed.
    QPointer<QWidget> host = m_host;
    const bool dark = m_dark;
    const QString lang = m_language;
    ThematicMushaf* thematic = m_thematic;
    tmCloseDialog(this);
    // The key opens on the reader once this window is gone.
    QTimer::singleShot(0, [host, dark, lang, thematic] {
        if (host)
            openThematicKey(host, dark, lang, thematic);
    });
}

// Returns null without a host, or when no dialog comes back. The pages are read once at opening,
// so turning the page later does not change the list; with no reader, page 1 is shown.
zorva::ZorvaDialog* openThematicWindow(QWidget* hostContext, bool isDark, const QString& lang, ThematicMushaf* thematic,
                            QuranCtrl* ctrl)
{
    if (!hostContext)
        return nullptr;
    QuranCtrl* reader = ctrl ? ctrl : (QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr);
    const std::vector<int> pages = reader ? thematicWindowPages(reader->shownPageNumber(), reader->isSpread())
                                          : std::vector<int>{1};
    QPointer<QWidget> host(hostContext);
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog* holder) -> QWidget* {
            // Passes on the caller's ctrl, possibly null, not the reader found above; the window
            // does its own lookup through ctrl().
            return new ThematicWindow(pages, isDark, lang, host, holder, thematic, ctrl);
        },
        hostContext, ReaderDialogOptions{QColor::fromRgba(0x00000000u), std::nullopt, std::nullopt,
                                        tmText(Tm::breakdownA11y, lang)});
    if (dialog)
        dialog->setObjectName(QStringLiteral("thematicWindowDialog"));
    return dialog;
}

// Listens for changes both in the enabled state and in availability, since the switch shows the
// first and the second decides between switch and download.
ThematicControl::ThematicControl(const QColor& accent, const QColor& textColour, const QString& lang,
                                 std::function<void()> onKey, bool tasmee, QWidget* parent, ThematicMushaf* thematic)
    : QWidget(parent), m_accent(accent), m_text(textColour), m_language(lang), m_onKey(std::move(onKey)),
      m_tasmee(tasmee), m_thematic(thematic ? thematic : &ThematicMushaf::instance())
{
    setObjectName(QStringLiteral("thematicControl"));
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    connect(m_thematic, &ThematicMushaf::enabledChanged, this, &ThematicControl::rebuild);
    connect(m_thematic, &ThematicMushaf::availableChanged, this, &ThematicControl::rebuild);
    rebuild();
}

// Hides the old card and deletes it later, because the change being reported may stem from a click
// on the switch inside that card.
void ThematicControl::rebuild()
{
    if (m_body) {
        layout()->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
        // Cleared because the method may return early below; a later rebuild must not touch the
        // card that is already on its way out.
        m_body = nullptr;
    }
    const bool available = m_thematic->available();
    // The control disappears in tasmee mode, and also when there is neither a usable division nor
    // a way to download one.
    if (m_tasmee || (!available && !m_thematic->downloadControl)) {
        setVisible(false);
        return;
    }
    setVisible(true);
    auto* inner = new QWidget();
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    auto* icon = new QLabel(inner);
    icon->setPixmap(settingsIcon(QStringLiteral("format_color_fill"), m_accent, 19));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title = readerTextLabel(tmText(Tm::toggle, m_language), settingsLabelFont(m_language), m_text, inner);
    title->setWordWrap(true);
    texts->addWidget(title);
    QLabel* hint = readerTextLabel(tmText(Tm::toggleHint, m_language), readerUiFont(m_language, 12),
                                   withOpacity(m_text, 0.55), inner);
    hint->setWordWrap(true);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    QToolButton* info = tmInfoButton(m_accent, tmText(Tm::colourKey, m_language), inner);
    connect(info, &QToolButton::clicked, this, [this] {
        // The callback is optional; without one the button does nothing.
        if (m_onKey)
            m_onKey();
    });
    row->addWidget(info, 0, Qt::AlignVCenter);
    if (available) {
        auto* toggle = new SettingsSwitch(m_accent, m_text, inner);
        toggle->setObjectName(QStringLiteral("thematicSwitch"));
        toggle->setAccessibleName(tmText(Tm::toggle, m_language));
        toggle->setChecked(m_thematic->enabled());
        ThematicMushaf* thematic = m_thematic;
        // The switch shows what the controller holds: a failed load leaves it off.
        connect(toggle, &QAbstractButton::clicked, this, [toggle, thematic](bool wanted) {
            // Undoes the toggle the click has just made. The new position comes with the rebuild
            // that enabledChanged triggers once the controller has really switched.
            toggle->setChecked(thematic->enabled());
            // The pointer and the wish are parameters, not captures: a coroutine keeps copies of
            // its parameters, whereas the captures would vanish with this temporary lambda at the
            // first suspension. The QPointer covers a controller that is already gone.
            [](QPointer<ThematicMushaf> guard, bool on) -> QCoro::Task<> {
                if (guard)
                    co_await guard->setEnabled(on);
            }(thematic, wanted);
        });
        row->addWidget(toggle, 0, Qt::AlignVCenter);
    }
    column->addLayout(row);
    // Reached without an available division only if downloadControl is set, as checked above; it
    // may still return null, and then the card has just the texts.
    if (!available)
        if (QWidget* download = m_thematic->downloadControl(inner))
            column->addWidget(download);
    // The inner widget was made without a parent and is handed to the card, which is what the next
    // rebuild removes.
    m_body = new SettingsCard(m_accent, inner, this);
    layout()->addWidget(m_body);
}

} // namespace mushafcore
