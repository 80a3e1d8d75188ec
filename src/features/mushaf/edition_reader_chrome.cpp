/*
 * Draws what lies over an edition reader's pages: a translucent bar of buttons around a title, a
 * coloured strip above it, and an error view with a retry button. EditionChrome holds the flag for
 * the bar and makes both widgets anew from fresh Props instead of updating them, so toggle()
 * changes nothing on screen until rebuild() runs. Both are placed by hand and not by a layout, so
 * place() has to run again when the screen's width changes.
 */
#include "features/mushaf/edition_reader_chrome.h"

#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace zorva {

namespace {

// The connection has `parent` as its context, so it ends with the bar, and it keeps its own copy
// of the action.
QToolButton* barButton(QWidget* parent, const QString& icon, const QColor& color, const QString& tip,
                       const std::function<void()>& action)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // The deck under the bar keeps the keys; the bar is for the pointer.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(ZorvaIcons::icon(icon, color, 24));
    button->setIconSize(QSize(24, 24));
    // The style's own raised hover panel is an opaque light box on this dark bar.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; padding: 6px; }"
                                         "QToolButton:hover { background: rgba(255, 255, 255, 40); }"
                                         "QToolButton:pressed { background: rgba(255, 255, 255, 72); }"));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    // Calling an empty std::function throws, so an unset action leaves a button that shows but
    // does nothing.
    if (action)
        QObject::connect(button, &QToolButton::clicked, parent, action);
    return button;
}

} // namespace

// Either widget may be null and then takes no room: with a strip 20 pixels high the bar starts at
// y = 20, without one at y = 0. raise() keeps both above sibling widgets of the reader.
void placeEditionChrome(QWidget* strip, QWidget* topBar, int width)
{
    int top = 0;
    if (strip) {
        const int height = strip->sizeHint().height();
        strip->setGeometry(0, top, width, height);
        strip->raise();
        top += height;
    }
    if (topBar) {
        topBar->setGeometry(0, top, width, topBar->sizeHint().height());
        topBar->raise();
    }
}

void EditionChrome::rebuild(bool ready, bool khatmahActive, EditionTopBar::Props bar)
{
    delete m_topBar;
    m_topBar = nullptr;
    delete m_strip;
    m_strip = nullptr;
    // Both pointers are null by now, so topBar() and strip() give null until a rebuild with
    // `ready` set.
    if (!ready)
        return;
    // The strip must be made before the bar: it reads its colour from `bar`, which is moved away
    // below. It also ignores the shown flag, so it stays while the bar is hidden.
    if (khatmahActive) {
        m_strip = new EditionKhatmahStrip(bar.bookmarkColor, m_screen);
        // A child added to a parent already on screen stays hidden until it is shown.
        m_strip->show();
    }
    if (m_shown) {
        m_topBar = new EditionTopBar(std::move(bar), m_screen);
        m_topBar->show();
    }
    place();
}

void EditionChrome::place() { placeEditionChrome(m_strip, m_topBar, m_screen->width()); }

EditionTopBar::EditionTopBar(Props props, QWidget* parent) : QWidget(parent), m_props(std::move(props))
{
    setObjectName(QStringLiteral("editionTopBar"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);
    const QColor white(Qt::white);
    m_back = barButton(this, QStringLiteral("arrow_back"), white,
                       AppLocalizations::of().editionChromeBack() + QStringLiteral(" (Esc)"), m_props.onBack);
    m_back->setObjectName(QStringLiteral("editionBack"));
    row->addWidget(m_back);
    ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleMedium);
    style.color = white;
    style.weight = 600;
    m_title = new ZorvaText(m_props.title, style, this);
    m_title->setObjectName(QStringLiteral("editionTitle"));
    m_title->setMaxLines(1);
    // Any width will do: the title shrinks to the room it is given.
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Ignored, m_title->sizePolicy().verticalPolicy());
    // The full size is kept apart because fitTitle() overwrites the label's style; without it a
    // title once shrunk could not grow back.
    m_titleSize = style.size;
    // The title's width is known only once the layout has run, so fitting waits for its resize
    // events.
    m_title->installEventFilter(this);
    row->addWidget(m_title, 1);
    m_bookmark = barButton(this, QStringLiteral("bookmark"), m_props.bookmarked ? m_props.bookmarkColor : white,
                           AppLocalizations::of().editionIndexBookmarks(), m_props.onBookmark);
    if (!m_props.bookmarked)
        m_bookmark->setIcon(ZorvaIcons::icon(QStringLiteral("bookmark_border"), white, 24));
    m_bookmark->setObjectName(QStringLiteral("editionBookmark"));
    row->addWidget(m_bookmark);
    if (m_props.onListen) {
        m_listen = barButton(this, QStringLiteral("headphones"), white,
                             AppLocalizations::of().editionChromeListenRecitation(), m_props.onListen);
        m_listen->setObjectName(QStringLiteral("editionListen"));
        row->addWidget(m_listen);
    }
    m_index = barButton(this, QStringLiteral("format_list_bulleted"), white, AppLocalizations::of().mushafBarIndex(),
                        m_props.onIndex);
    m_index->setObjectName(QStringLiteral("editionIndex"));
    row->addWidget(m_index);
}

QString EditionTopBar::title() const { return m_title->text(); }

bool EditionTopBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        fitTitle();
    return QWidget::eventFilter(watched, event);
}

// Scales the size by room over natural width: a title of size 16 that needs 400 pixels and has 300
// gets 16 * 300 / 400 = 12. With 100 pixels the result would be 4, so it is held at 8.
void EditionTopBar::fitTitle()
{
    const int room = m_title->width();
    if (room <= 0)
        return;
    ZorvaTextStyle style = m_title->textStyle();
    // Measured at full size each time, not at the size left by the previous fit.
    style.size = m_titleSize;
    const double natural = QFontMetricsF(style.font()).horizontalAdvance(m_title->text());
    if (natural > room)
        style.size = std::max(kTitleLeastSize, m_titleSize * room / natural);
    if (!(style == m_title->textStyle()))
        m_title->setTextStyle(style);
    // Rounding can leave the last letter out: a step smaller until it fits.
    while (m_title->isCutAt(room) && style.size > kTitleLeastSize) {
        // isCutAt() looks at the label itself, so each smaller size has to be set before the next
        // check. From 8.3 the step would give 7.8; the bound makes it exactly 8, which ends the
        // loop even if the title is still cut.
        style.size = std::max(kTitleLeastSize, style.size - 0.5);
        m_title->setTextStyle(style);
    }
}

void EditionTopBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.72f));
}

EditionKhatmahStrip::EditionKhatmahStrip(QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color))
{
    setObjectName(QStringLiteral("editionKhatmahStrip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(6);
    row->addStretch(1);
    const QColor ink(0x1A, 0x1A, 0x1A);
    auto* icon = new ZorvaIconView(QStringLiteral("auto_stories"), 14, this);
    icon->setColor(ink);
    row->addWidget(icon);
    ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelMedium);
    style.color = ink;
    style.size = 12;
    style.weight = 700;
    row->addWidget(new ZorvaText(AppLocalizations::of().editionChromeKhatmahMode(), style, this));
    row->addStretch(1);
}

void EditionKhatmahStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}

EditionReaderError::EditionReaderError(std::function<void()> retry, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("editionReaderError"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* icon = new ZorvaIconView(QStringLiteral("error_outline"), 40, this);
    icon->setColor(scheme.error);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyLarge);
    m_text = new ZorvaText(AppLocalizations::of().editionChromeUnreadable(),
                           style, this);
    m_text->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_text);
    m_retry = new ZorvaButton(ZorvaButton::Kind::Filled, AppLocalizations::of().editionChromeRetry(), QString(), this);
    m_retry->setObjectName(QStringLiteral("editionRetry"));
    if (retry)
        connect(m_retry, &QPushButton::clicked, this, std::move(retry));
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The name has to be set before the alert goes out, so that assistive technology asking about
    // this widget finds the message to read.
    setAccessibleName(m_text->text());
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString EditionReaderError::text() const { return m_text->text(); }

} // namespace zorva
