/*
 * Draws the bookmarks tab: one tinted group per colour, which unfolds into cards that open, rename
 * or remove a bookmark. The widgets hold no state of their own that must last: `rebuild` throws
 * them away and makes them again from the controller's groups and the set of expanded colours. The
 * controller's `changed` signal leads there through `scheduleRebuild`, which waits for the event
 * loop, while unfolding a group rebuilds directly. Opening a bookmark first asks the surrounding
 * sheet to close and jumps afterwards, by which time the tab may be gone.
 */
#include "mushafcore/ui/bookmarks_tab.h"

#include "base/detail_joiner.h"

#include "base_ui/clear_layout.h"
#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "core/utils/colour_mix.h"
#include "core/widgets/desktop_tappable.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/ui/style_holder.h"
#include "quran/presentation/widgets/bookmarks/bookmark_dialogs.h"
#include "quran/reader_log.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace mushafcore {

namespace {

// Strengths and radii shared by the painting below. The tints are opacities applied to the group's
// own colour, so a group, its cards and their number squares stay in one hue.
constexpr qreal kGroupRadius = 14;
constexpr qreal kCardRadius = 12;
constexpr int kNumberBox = 40;
constexpr qreal kGroupTint = 0.06;
constexpr qreal kGroupBorder = 0.25;
constexpr qreal kCardTint = 0.06;
constexpr qreal kCardBorder = 0.20;
constexpr qreal kNumberTint = 0.22;

// Sized in pixels, so the given size does not vary with the screen's logical DPI.
QFont quranFont(qreal px)
{
    QFont font(qlFontFamily(QStringLiteral("hafs")));
    font.setPixelSize(qRound(px));
    return font;
}

// Draws the icon at the screen's real resolution: size 26 at a ratio of 2 gives a pixmap of 52 by
// 52 pixels that still takes up 26 in the layout.
QPixmap iconPixmap(const QString& name, const QColor& colour, int size, qreal ratio)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    // Set before painting, so that the painter below works in logical units and the rectangle of
    // `size` fills the whole pixmap.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content; without the fill, stray pixels could show around the
    // icon.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    ReaderIcons::paintTinted(painter, QRectF(0, 0, size, size), ReaderIcons::svg(QString(), name), colour);
    return pixmap;
}

// A rounded box filled and bordered in one colour at two strengths.
class TintedBox : public QWidget {
public:
    TintedBox(const QColor& fill, const QColor& border, qreal radius, QWidget* parent)
        : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen of width 1 is centred on its path. Drawn on the widget's very edge, half of it
        // would be cut off; moved in by 0.5 it covers exactly the outermost pixels.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // An invalid border colour means a box without an outline.
        painter.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(box, m_radius, m_radius);
    }

private:
    QColor m_fill, m_border;
    qreal m_radius;
};

// The ayah number in a rounded square, shrunk until it fits.
class NumberSquare : public QWidget {
public:
    NumberSquare(const QString& text, const QColor& fill, const QColor& ink, const QFont& font, QWidget* parent)
        : QWidget(parent), m_text(text), m_fill(fill), m_ink(ink), m_font(font)
    {
        setFixedSize(kNumberBox, kNumberBox);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        // The shrinking works on a copy, so each paint starts again from the full size.
        QFont font = m_font;
        const QRectF inner = QRectF(rect()).adjusted(4, 4, -4, -4);
        // The room for text is 40 less 4 on either side, so 32. The size drops one pixel at a time
        // until the number fits or 6 is reached. The font must be sized in pixels: one set in
        // points reports -1 here and would not shrink.
        while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(m_text) > inner.width())
            font.setPixelSize(font.pixelSize() - 1);
        painter.setFont(font);
        painter.setPen(m_ink);
        painter.drawText(inner, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_fill, m_ink;
    QFont m_font;
};

// The tooltip doubles as the accessible name, since the button shows only an icon. The radius of
// 17 is half the side of 34, which makes the hover fill a circle.
QToolButton* iconButton(const QString& icon, const QColor& colour, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    // The button takes the pixel ratio from its parent, with 1.0 as the fallback when there is
    // none.
    button->setIcon(QIcon(iconPixmap(icon, colour, 20, parent ? parent->devicePixelRatioF() : 1.0)));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(34, 34);
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;border-radius:17px;background:transparent;}"
                                         "QToolButton:hover{background:%1;}")
                              .arg(withOpacity(colour, 0.12).name(QColor::HexArgb)));
    return button;
}

// One line, cut with an ellipsis to the width it is given.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Keeps the whole text apart from the shown one, so that a label that grows again can bring
    // back what was cut.
    void setFullText(const QString& text)
    {
        m_full = text;
        // Tests and accessibility read the whole text.
        setProperty("fullText", text);
        setAccessibleName(text);
        updateText();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        updateText();
    }
    // Lets a layout make the label narrower than its text; with the width QLabel reports, a long
    // label could push the row wider than the tab.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

private:
    // `text()` therefore returns the cut version, and `m_full` is the one to measure from.
    void updateText() { setText(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()))); }
    QString m_full;
};

// `rtl` is the direction of the tab's language, not of the text. `AlignAbsolute` keeps Qt from
// mirroring the chosen side a second time in a right-to-left layout.
ElidedLabel* elided(const QString& text, const QFont& font, const QColor& colour, bool rtl, QWidget* parent)
{
    auto* label = new ElidedLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // The text's own width has no say in the layout: the label takes what the row leaves over and
    // cuts itself to that.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // At the start edge of the tab whatever the script of the text (a Latin label in Arabic).
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
                        | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    label->setFullText(text);
    return label;
}

} // namespace

// Without a given controller the tab uses the shared instance. Whichever is used must outlive the
// tab, which keeps a plain pointer to it.
BookmarksTab::BookmarksTab(const QString& languageCode, bool isDark, QWidget* parent, BookmarksCtrl* bookmarks)
    : QWidget(parent), m_lang(languageCode), m_dark(isDark),
      m_bookmarks(bookmarks ? bookmarks : &BookmarksCtrl::instance())
{
    setObjectName(QStringLiteral("bookmarksTab"));
    setLayoutDirection(qlIsRtl(languageCode) ? Qt::RightToLeft : Qt::LeftToRight);
    m_style = BookmarksTabTheme::resolve(parent, [isDark] { return BookmarksTabStyle::defaults(isDark); });
    // Runs from a timer callback, and Qt does not support exceptions passing through its event
    // loop, so a failed jump is logged here instead of thrown on.
    m_jump = [](const BookmarkModel& bookmark) {
        try {
            QuranLibrary::jumpToBookmark(bookmark);
        } catch (const std::exception& error) {
            readerLog(QStringLiteral("BookmarksTab"), QString::fromUtf8(error.what()));
        }
    };
    // Before the library is initialised there is no controller to ask, so the page stored with the
    // bookmark is used.
    m_pageOf = [](const BookmarkModel& bookmark) {
        return QuranLibrary::isInitialized() ? QuranLibrary::quranCtrl().pageOfBookmark(bookmark) : bookmark.page;
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("bookmarksScroll"));
    // The content follows the viewport's width. As the horizontal bar is off as well, long labels
    // have to be cut to fit rather than scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    m_content = new QWidget(scroll);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(10);
    scroll->setWidget(m_content);
    // setWidget turns the fill on; the sheet's background shows through.
    m_content->setAutoFillBackground(false);

    // Goes to `scheduleRebuild` and not to `rebuild`, because the signal can come from within a
    // click on a card's button.
    connect(m_bookmarks, &BookmarksCtrl::changed, this, &BookmarksTab::scheduleRebuild);
    rebuild();
}

// Green is also the title for any colour that is neither yellow nor red, so a further colour would
// need its own branch here.
QString BookmarksTab::groupTitle(quint32 colour, const QString& lang)
{
    if (colour == BookmarksCtrl::kYellow)
        return ql::bookmarksYellow(lang);
    if (colour == BookmarksCtrl::kRed)
        return ql::bookmarksRed(lang);
    return ql::bookmarksGreen(lang);
}

// The expanded colours live in the tab and not in the group widgets, which is how an open group
// stays open when the list is rebuilt.
void BookmarksTab::setExpanded(quint32 colour, bool expanded)
{
    if (expanded == isExpanded(colour))
        return;
    if (expanded)
        m_expanded.insert(colour);
    else
        m_expanded.erase(colour);
    rebuild();
}

void BookmarksTab::scheduleRebuild()
{
    // Later, so a card's own button is never deleted inside its click.
    if (m_rebuildPending)
        return;
    // Several changes before the timer fires share one rebuild; the later ones return at the check
    // above.
    m_rebuildPending = true;
    // `this` is the timer's context, so a tab destroyed in the meantime is not rebuilt.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so that a change arriving during it schedules another one
        // instead of being lost.
        m_rebuildPending = false;
        rebuild();
    });
}

// Earlier pointers to groups or cards are invalid after this call, since the old widgets are
// deleted at once.
void BookmarksTab::rebuild()
{
    zorva::clearLayout(m_column, zorva::LayoutWidgets::deleteNow);
    const BookmarksCtrl::Groups& groups = m_bookmarks->groups();
    if (groups.empty())
        m_column->addWidget(emptyState(m_content));
    for (const auto& [colour, list] : groups)
        m_column->addWidget(groupWidget(colour, list, m_content));
    // Takes up the spare height, so that a few groups sit at the top instead of spreading out.
    m_column->addStretch(1);
}

QWidget* BookmarksTab::emptyState(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("bookmarksEmpty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 48, 0, 48);
    column->setSpacing(12);
    auto* icon = new QLabel(box);
    icon->setPixmap(iconPixmap(QStringLiteral("bookmark_border"), m_style.emptyIconColor, 48, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel* text = readerTextLabel(ql::bookmarksEmpty(m_lang),
                            readerUiFont(m_lang, 15), m_style.emptyTextColor, box);
    text->setObjectName(QStringLiteral("bookmarksEmptyText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return box;
}

QWidget* BookmarksTab::groupWidget(quint32 colour, const std::vector<BookmarkModel>& list, QWidget* parent)
{
    const QColor groupColour = QColor::fromRgba(colour);
    auto* box = new TintedBox(withOpacity(groupColour, kGroupTint), withOpacity(groupColour, kGroupBorder),
                              kGroupRadius, parent);
    // The colour is written as eight hexadecimal digits, padded with zeros: 0xFF008000 gives
    // `bookmarkGroup_ff008000`.
    box->setObjectName(QStringLiteral("bookmarkGroup_%1").arg(colour, 8, 16, QLatin1Char('0')));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const bool expanded = isExpanded(colour);
    // Made without a parent, as it is handed to the `DesktopTappable` below, which covers the
    // whole header.
    auto* header = new QWidget();
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(header);
    icon->setPixmap(iconPixmap(QStringLiteral("bookmark"), groupColour, 26, devicePixelRatioF()));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title = readerTextLabel(groupTitle(colour, m_lang), readerUiFont(m_lang, 15, QFont::Bold), m_style.textColor, header);
    title->setObjectName(QStringLiteral("bookmarkGroupTitle"));
    texts->addWidget(title);
    QLabel* count = readerTextLabel(qlFill(ql::bookmarksCount(m_lang),
                                        {{u"count", convertNumbersAccordingToLang(QString::number(list.size()), m_lang)}}),
                             readerUiFont(m_lang, 12), m_style.secondaryColor, header);
    count->setObjectName(QStringLiteral("bookmarkGroupCount"));
    texts->addWidget(count);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(header);
    chevron->setPixmap(iconPixmap(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                  m_style.secondaryColor, 22, devicePixelRatioF()));
    row->addWidget(chevron);
    DesktopTappable::Options options;
    options.borderRadius = kGroupRadius;
    auto* tappable = new DesktopTappable(
        header, [this, colour] { setExpanded(colour, !isExpanded(colour)); }, options, box);
    tappable->setObjectName(QStringLiteral("bookmarkGroupHeader"));
    column->addWidget(tappable);

    // A folded group builds no cards, so only its header, with title and count, can be found among
    // its children.
    if (expanded) {
        auto* cards = new QVBoxLayout();
        cards->setContentsMargins(10, 0, 10, 10);
        cards->setSpacing(8);
        for (const BookmarkModel& bookmark : list)
            cards->addWidget(card(colour, bookmark, box));
        column->addLayout(cards);
    }
    return box;
}

QWidget* BookmarksTab::card(quint32 colour, const BookmarkModel& bookmark, QWidget* parent)
{
    const QColor groupColour = QColor::fromRgba(colour);
    auto* inner = new QWidget();
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(10, 8, 6, 8);
    row->setSpacing(10);
    row->addWidget(new NumberSquare(convertNumbersAccordingToLang(QString::number(bookmark.ayahNumber), m_lang),
                                    withOpacity(groupColour, kNumberTint), m_style.textColor,
                                    readerUiFont(m_lang, 15, QFont::Bold), inner));

    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    // A labelled bookmark leads with its label, and the surah name steps back to size 14 in the
    // secondary colour. Without a label the name is the main line, at 18 in the text colour.
    if (bookmark.label) {
        ElidedLabel* label = elided(*bookmark.label, readerUiFont(m_lang, 15, QFont::Bold), m_style.textColor, qlIsRtl(m_lang), inner);
        label->setObjectName(QStringLiteral("bookmarkLabel"));
        texts->addWidget(label);
    }
    ElidedLabel* name = elided(bookmark.name, quranFont(bookmark.label ? 14 : 18),
                               bookmark.label ? m_style.secondaryColor : m_style.textColor, qlIsRtl(m_lang), inner);
    name->setObjectName(QStringLiteral("bookmarkSurah"));
    texts->addWidget(name);
    QString detail = qlFill(ql::bookmarksAyah(m_lang),
                            {{u"ayah", convertNumbersAccordingToLang(QString::number(bookmark.ayahNumber), m_lang)}});
    // The stored page only decides whether a page is shown; the number itself comes from
    // `m_pageOf` and may differ from it. A bookmark with page 0 shows the ayah alone.
    if (bookmark.page > 0)
        detail += zorva::detailJoiner(qlIsRtl(m_lang))
                  + qlFill(ql::bookmarksPage(m_lang),
                           {{u"page", convertNumbersAccordingToLang(QString::number(m_pageOf(bookmark)), m_lang)}});
    ElidedLabel* detailLine = elided(detail, readerUiFont(m_lang, 12), m_style.secondaryColor, qlIsRtl(m_lang), inner);
    detailLine->setObjectName(QStringLiteral("bookmarkDetail"));
    texts->addWidget(detailLine);
    row->addLayout(texts, 1);

    const qint64 id = bookmark.id;
    QToolButton* rename = iconButton(QStringLiteral("edit"), m_style.secondaryColor,
                                     ql::bookmarksRename(m_lang), inner);
    rename->setObjectName(QStringLiteral("bookmarkRename"));
    // The lambda holds a copy of the bookmark, because the list it came from may change while the
    // card is on screen.
    connect(rename, &QToolButton::clicked, this, [this, bookmark] {
        showBookmarkLabelDialog(this, *m_bookmarks, bookmark, true, m_lang, {}, m_dark);
    });
    row->addWidget(rename);
    QToolButton* remove = iconButton(QStringLiteral("delete"), m_style.deleteColor,
                                     ql::bookmarksRemove(m_lang),
                                     inner);
    remove->setObjectName(QStringLiteral("bookmarkRemove"));
    // Only the id is needed. The card goes with the rebuild that `changed` schedules, not within
    // this click.
    connect(remove, &QToolButton::clicked, this, [this, id] { m_bookmarks->removeBookmark(id); });
    row->addWidget(remove);

    auto* box = new TintedBox(withOpacity(groupColour, kCardTint), withOpacity(groupColour, kCardBorder), kCardRadius,
                              parent);
    box->setObjectName(QStringLiteral("bookmarkCard"));
    // Ties the card to its bookmark, as all cards share one object name.
    box->setProperty("bookmarkId", id);
    auto* fill = new QVBoxLayout(box);
    fill->setContentsMargins(0, 0, 0, 0);
    DesktopTappable::Options options;
    options.borderRadius = kCardRadius;
    options.opaque = false;
    auto* tappable = new DesktopTappable(inner, [this, bookmark] { open(bookmark); }, options, box);
    tappable->setObjectName(QStringLiteral("bookmarkCardTap"));
    fill->addWidget(tappable);
    return box;
}

// Ends in a jump that must not depend on this object, as closing the sheet destroys the tab.
void BookmarksTab::open(const BookmarkModel& bookmark)
{
    // `bookmark` is copied into the timer below, since the card's lambda that owns the referenced
    // one goes with the tab.
    emit closeRequested();
    // After the sheet has gone (taking this tab with it), so the page opens under no window.
    QTimer::singleShot(0, [jump = m_jump, bookmark] {
        // Neither `this` nor a context object is given to the timer: with the tab as context, the
        // jump would be dropped together with the tab. An empty `m_jump` makes the tap close the
        // sheet and nothing more.
        if (jump)
            jump(bookmark);
    });
}

} // namespace mushafcore
