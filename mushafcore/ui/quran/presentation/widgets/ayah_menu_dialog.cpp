/*
 * Shows a menu card for one ayah, or for a multi-selection, as an overlay child of the opener's
 * window, and runs the action that is tapped. A shared open flag admits one menu at a time, and
 * clearing it from anywhere removes the card. The constructor reads the selection mode once and
 * builds the rows for it, while occasions and counts that come late fill in reserved places.
 * Actions copy what they need, close the menu and only then open the next window, mostly one
 * event-loop pass later and only if the opener still exists.
 */
#include "mushafcore/ui/ayah_menu_dialog.h"

#include "base/detail_joiner.h"

#include "base_ui/clear_layout.h"
#include "mushafcore/reader_hosts.h"

#include "mushafcore/ui/style_holder.h"

#include "core/l10n/reader_l10n.h"
#include "core/widgets/desktop_tappable.h"
#include "core/widgets/reader_dialog.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/audio_ctrl.h"
#include "audio/widgets/audio_widgets.h"
#include "base/async.h"
#include "mushafcore/asbab_ctrl.h"
#include "mushafcore/ayah_menu_rules.h"
#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/reader_texts.h"
#include "quran/presentation/widgets/bookmarks/bookmark_dialogs.h"
#include "mushafcore/ui/tafsir_window.h"
#include "quran/presentation/widgets/verse_image_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <set>

namespace mushafcore {

namespace {

// Storage key of the "don't show again" choice; maybeShowMultiSelectHint both reads and writes it.
constexpr const char* kHideMultiSelectHint = "zorva_hide_multiselect_hint";

// The palette of one menu. Each building method derives it again from the dark flag and the style
// colour, so no copy has to be kept in step.
struct MenuColors {
    QColor surface, text, muted, line, style, accent, glass, tint;
};

MenuColors menuColors(bool dark, const QColor& style)
{
    MenuColors c;
    c.surface = mixColor(AppColors::getBackgroundColor(dark), Qt::white, dark ? 0.07 : 0.72);
    c.text = AppColors::getTextColor(dark);
    c.muted = withOpacity(c.text, 0.62);
    c.line = withOpacity(c.text, dark ? 0.10 : 0.07);
    c.style = style;
    c.accent = AppColors::getAccent(dark);
    c.glass = ZorvaGlass::foreground(dark);
    c.tint = withOpacity(style, dark ? 0.15 : 0.08);
    return c;
}

// A rounded box of one colour, optionally holding a tinted icon in its middle.
class Badge : public QWidget {
public:
    // The icon name decides the kind of badge for good: a name loads its SVG once, while an empty
    // one makes a spinner. further() relies on this for rows that are still counting.
    Badge(QSize size, qreal radius, QColor fill, QString icon, int iconSize, QColor iconColour, QWidget* parent = nullptr)
        : QWidget(parent), m_radius(radius), m_fill(fill), m_svg(icon.isEmpty() ? QByteArray() : ReaderIcons::svg(QString(), icon)),
          m_iconSize(iconSize), m_iconColour(iconColour)
    {
        setFixedSize(size);
        // Clicks pass through to the widget underneath, so a badge inside a tappable row does not
        // swallow the tap.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without an icon: a turning spinner, for what is still being worked out.
        if (icon.isEmpty()) {
            setObjectName(QStringLiteral("badgeSpinner"));
            // The timer is a child of the badge, so it ends with it when a loading row is
            // replaced.
            auto* turn = new QTimer(this);
            turn->setInterval(80);
            connect(turn, &QTimer::timeout, this, [this] {
                // 30 degrees every 80 ms makes twelve steps, a full turn in 960 ms.
                m_spin = (m_spin + 30) % 360;
                update();
            });
            turn->start();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A transparent fill, as the chevrons and chip icons use, needs no box.
        if (m_fill.alpha() > 0) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
            painter.fillPath(path, m_fill);
        }
        if (m_svg.isEmpty()) {
            painter.setPen(QPen(m_iconColour, 2, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree, anticlockwise, so the minus sign
            // turns the spinner clockwise: m_spin 30 starts at -480. The span of 270 degrees
            // leaves a quarter open. The 14 px arc with its 2 px pen fills a 16 px square in the
            // middle of the badge.
            painter.drawArc(QRectF((width() - 16) / 2.0 + 1, (height() - 16) / 2.0 + 1, 14, 14), -m_spin * 16, 270 * 16);
            return;
        }
        const QRectF box((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize);
        ReaderIcons::paintTinted(painter, box, m_svg, m_iconColour);
    }

private:
    int m_spin = 0;
    qreal m_radius;
    QColor m_fill;
    QByteArray m_svg;
    int m_iconSize;
    QColor m_iconColour;
};

// The eight-pointed star holding the ayah's number.
class AyahStar : public QWidget {
public:
    AyahStar(QString number, QColor accent, QColor surface, bool dark, QColor numberColour, QFont font,
             QWidget* parent)
        : QWidget(parent), m_number(std::move(number)), m_accent(accent), m_surface(surface), m_dark(dark),
          m_numberColour(numberColour), m_font(font)
    {
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal s = width();
        const QPointF c(s / 2, s / 2);
        // At 44 px this is 13.2. A corner of the turned square then lies at most 13.2 * 1.414 =
        // 18.7 from the centre, within the 22 that the widget has, so the star is not clipped.
        const qreal h = 0.3 * s;
        const QColor fill = mixColor(m_surface, m_accent, m_dark ? 0.18 : 0.14);
        const QRectF square(-h, -h, 2 * h, 2 * h);
        // Both squares are filled before either is stroked. With fill and stroke in one pass, the
        // second square's fill would cover part of the first one's outline.
        for (int pass = 0; pass < 2; ++pass) {
            for (const qreal angle : {0.0, 45.0}) {
                // Saving and restoring for each square keeps its shift and rotation from adding to
                // those of the next.
                painter.save();
                painter.translate(c);
                painter.rotate(angle);
                QPainterPath path;
                path.addRoundedRect(square, 4, 4);
                if (pass == 0)
                    painter.fillPath(path, fill);
                else
                    painter.strokePath(path, QPen(m_accent, 1.3));
                painter.restore();
            }
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_surface);
        // The radius is 0.86 * 13.2 = 11.4, less than the 13.2 from the centre to any square's
        // edge, so the disc covers only the fill and leaves the star's outlines whole.
        painter.drawEllipse(c, 0.86 * h, 0.86 * h);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(m_accent, 0.45), 0.8));
        painter.drawEllipse(c, 0.86 * h, 0.86 * h);
        // The shrinking works on a copy, so every repaint starts again from the full size. The
        // text has 44 - 16 = 28 px of width. The size stops at 6 px even if the number is still
        // wider, and a font set in points reports a pixel size of -1 and is left as it is.
        QFont font = m_font;
        const QRectF inner = QRectF(rect()).adjusted(8, 8, -8, -8);
        // Scaled down to fit on one line.
        while (QFontMetricsF(font).horizontalAdvance(m_number) > inner.width() && font.pixelSize() > 6)
            font.setPixelSize(font.pixelSize() - 1);
        painter.setFont(font);
        painter.setPen(m_numberColour);
        painter.drawText(inner, Qt::AlignCenter, m_number);
    }

private:
    QString m_number;
    QColor m_accent, m_surface;
    bool m_dark;
    QColor m_numberColour;
    QFont m_font;
};

// One bookmark colour: a disc with a ring when it is the ayah's colour.
class Swatch : public QWidget {
public:
    Swatch(QColor fill, bool marked, QWidget* parent) : QWidget(parent), m_fill(fill), m_marked(marked)
    {
        // 34 is twice the ring's outer edge: radius 16 plus half of its 2 px pen. A smaller widget
        // would cut the ring.
        setFixedSize(34, 34);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF c(width() / 2.0, height() / 2.0);
        if (m_marked) {
            painter.setPen(QPen(m_fill, 2));
            painter.drawEllipse(c, 16, 16);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawEllipse(c, 12, 12);
        // The cross tells that a tap on the ayah's own colour removes the bookmark, which is what
        // onSwatch does with a marked swatch.
        if (m_marked)
            ReaderIcons::paintTinted(painter, QRectF(c.x() - 7, c.y() - 7, 14, 14),
                                     ReaderIcons::svg(QString(), QStringLiteral("close")), Qt::white);
    }

private:
    QColor m_fill;
    bool m_marked;
};

// The one-line quote, fading out toward its end.
class QuoteLine : public QWidget {
public:
    QuoteLine(QString text, QFont font, QColor colour, QColor box, QWidget* parent)
        : QWidget(parent), m_text(std::move(text)), m_font(font), m_colour(colour), m_box(box)
    {
        // 16 is the pixel size that quote() gives the font, and 8 is the pair of 4 px insets used
        // when painting: 27 + 8 = 35 px. A change to the font size there has to be followed here.
        setFixedHeight(qRound(16 * 1.7) + 8);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, m_box);
        const QRectF inner = QRectF(rect()).adjusted(12, 4, -12, -4);
        // The text goes to a layer of its own because the fade erases pixels; done straight on the
        // widget it would erase the box behind the text too. The layer has physical pixels, and
        // the ratio set on it next lets the drawing below use logical coordinates while staying
        // sharp on scaled screens.
        QImage layer(inner.size().toSize() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(devicePixelRatioF());
        layer.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the layer is drawn onto the widget.
            QPainter text(&layer);
            text.setRenderHint(QPainter::TextAntialiasing);
            text.setFont(m_font);
            text.setPen(m_colour);
            text.setLayoutDirection(Qt::RightToLeft);
            // The line starts at the right edge, so its beginning shows.
            text.drawText(QRectF(QPointF(0, 0), inner.size()),
                          Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          m_text);
            // Fully shown up to 72 % of the width from the right, transparent at the left edge.
            QLinearGradient mask(inner.width(), 0, 0, 0);
            // The gradient runs from right to left. For an inner width of 300 the text is opaque
            // from x = 300 down to x = 84 and then fades to nothing at x = 0.
            mask.setColorAt(0, Qt::black);
            mask.setColorAt(0.72, Qt::black);
            mask.setColorAt(1, Qt::transparent);
            // DestinationIn keeps the text already drawn and multiplies it by the mask's alpha, so
            // the mask's black never shows; only its opacity counts.
            text.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            text.fillRect(QRectF(QPointF(0, 0), inner.size()), mask);
        }
        painter.drawImage(inner.topLeft(), layer);
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_colour, m_box;
};

// A rounded surface for the menu card, the listen block, its chips and the end-selection pill.
// AyahMenuDialog::paintEvent starts its shadows from the same radius of 18, so the two must change
// together.
class Card : public QWidget {
public:
    Card(QColor surface, QWidget* parent) : QWidget(parent), m_surface(surface) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 18, 18);
        painter.fillPath(path, m_surface);
    }

private:
    QColor m_surface;
};

// Wraps `child` as a tap target. The accessible name is set even when the tooltip is left out,
// because trigger() finds its target by that name. Rows whose text is already visible turn the
// tooltip off.
DesktopTappable* tappable(QWidget* child, std::function<void()> onTap, const QString& name, qreal radius,
                          QWidget* parent, bool withTooltip = true)
{
    DesktopTappable::Options options;
    options.tooltip = withTooltip ? name : QString();
    options.borderRadius = radius;
    auto* target = new DesktopTappable(child, std::move(onTap), options, parent);
    target->setAccessibleName(name);
    return target;
}

// Keeps the part of the locale name before the underscore, so "ar_EG" gives "ar". Without an
// opener the default locale is used.
QString localeLanguage(QWidget* opener)
{
    const QString name = (opener ? opener->locale() : QLocale()).name();
    return name.section(QLatin1Char('_'), 0, 0);
}

// Runs `work` on the next pass of the event loop, by which time the menu that called it has hidden
// itself. The work is dropped when the opener is null or destroyed in between, so it may use the
// opener without a check of its own.
void afterFrame(QWidget* opener, std::function<void()> work)
{
    QPointer<QWidget> guard(opener);
    QTimer::singleShot(0, [guard, work = std::move(work)] {
        if (guard)
            work();
    });
}

void askThenPlace(QPointer<QWidget> opener, std::optional<BookmarkModel> previous, QString colourName, QString lang,
                  bool dark, std::function<void(std::optional<qint64> replaceId)> place)
{
    // After the next frame: with a bookmark of this colour elsewhere, ask whether
    // it gives way; a dismissed question or a gone opener places nothing.
    QTimer::singleShot(0, [opener, previous, colourName, lang, dark, place] {
        // With nothing to replace there is no question, and so no need for an opener. `place` is
        // therefore called even when the opener is gone, and must check it before showing
        // anything.
        if (!previous) {
            place(std::nullopt);
            return;
        }
        if (!opener)
            return;
        // The answer has three outcomes: yes passes the old bookmark's id so that it is replaced,
        // no places the new one with no id to replace, and an empty answer places nothing.
        askReplaceBookmark(opener, *previous, colourName, lang, [previous, place](std::optional<bool> yes) {
            if (yes)
                place(*yes ? std::optional<qint64>(previous->id) : std::nullopt);
        }, dark);
    });
}

} // namespace

AyahMenuStyle AyahMenuStyle::defaults(bool isDark)
{
    AyahMenuStyle style;
    // The application's primary colour: the reader's accent.
    style.color = AppColors::getAccent(isDark);
    return style;
}

AyahMenuDialog* AyahMenuDialog::showAyahMenuDialog(QuranCtrl& ctrl, BookmarksCtrl& bookmarks, AyahMenuArgs args)
{
    // The flag is the lock that keeps a second menu from opening over the first. Callers get null
    // in that case and when there is no opener.
    if (ctrl.state().ayahMenuOpen.get() || !args.opener)
        return nullptr;
    ctrl.state().ayahMenuOpen.set(true);
    // The window is read from `args` here because `args` is moved into the menu just below.
    QWidget* window = args.opener->window();
    // Must be noted before the menu takes the focus; pop() gives the focus back to this widget.
    QWidget* focusBefore = QApplication::focusWidget();
    auto* menu = new AyahMenuDialog(ctrl, bookmarks, std::move(args), window);
    menu->m_focusBefore = focusBefore;
    menu->show();
    menu->raise();
    // The menu is on top, so it takes the keys: Escape closes it and nothing under it.
    menu->setFocus(Qt::PopupFocusReason);
    return menu;
}

AyahMenuDialog::AyahMenuDialog(QuranCtrl& ctrl, BookmarksCtrl& bookmarks, AyahMenuArgs args, QWidget* window)
    : QWidget(window), m_ctrl(ctrl), m_bookmarks(bookmarks), m_args(std::move(args))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // A language given by the caller wins over the opener's locale. Every text and number of the
    // menu, and the dialogs that follow it, use this one value.
    m_lang = m_args.languageCode.isEmpty() ? localeLanguage(m_args.opener) : m_args.languageCode;
    m_style = AyahLongClickTheme::resolve(m_args.opener, [this] { return AyahMenuStyle::defaults(m_args.isDark); });
    // A tafsir theme around the opener fills in only when the caller gave no style. It is resolved
    // now, so that openTafsir() and openAsbab() can simply pass the stored arguments on.
    if (!m_args.tafsirStyle)
        if (const std::shared_ptr<const TafsirThemeData> theme = TafsirTheme::of(m_args.opener))
            m_args.tafsirStyle = theme->style;
    // Read once: the card keeps the rows of the mode it was opened in. The actions that change the
    // mode also close the card, so the two do not drift apart while it is shown.
    m_multi = m_ctrl.selection().isMultiSelectMode();
    // The menu covers the whole window, not just the card, so that presses beside the card arrive
    // at mousePressEvent. The event filter keeps that true when the window is resized.
    setGeometry(window->rect());
    window->installEventFilter(this);
    build();

    // The card goes at once when the flag is cleared, whoever clears it.
    connect(&m_ctrl.state().ayahMenuOpen, &ReaderValueBase::changed, this, [this] {
        if (!m_ctrl.state().ayahMenuOpen.get())
            pop();
    });

    // The fade's effect lives only while it runs: an opaque card needs none.
    if (!ReaderMotion::animationsDisabled()) {
        m_fade = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_fade);
        // Starts at zero before the menu is shown, otherwise the first frame would flash at full
        // opacity.
        m_fade->setOpacity(0);
        m_fadeIn = new QVariantAnimation(this);
        m_fadeIn->setStartValue(0.0);
        m_fadeIn->setEndValue(1.0);
        m_fadeIn->setDuration(120);
        m_fadeIn->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            // The value signal can also come while the animation is not running, and m_fade is
            // null once the fade has finished, so only running steps may touch it.
            if (m_fadeIn->state() == QAbstractAnimation::Running)
                m_fade->setOpacity(value.toDouble());
        });
        connect(m_fadeIn, &QVariantAnimation::finished, this, [this] {
            // Qt deletes the old effect when another one, or null, is set. The pointer is cleared
            // with it so that nothing reaches the deleted effect.
            setGraphicsEffect(nullptr);
            m_fade = nullptr;
        });
        m_fadeIn->start();
    }
}

// Also runs when the window deletes the menu without pop(). The controller is held by reference
// and used here, so it has to outlive the menu.
AyahMenuDialog::~AyahMenuDialog()
{
    // However the menu went, the flag is clear afterwards.
    if (m_ctrl.state().ayahMenuOpen.get())
        m_ctrl.state().ayahMenuOpen.set(false);
}

QString AyahMenuDialog::num(int value) const { return convertNumbersAccordingToLang(QString::number(value), m_lang); }

// Builds the card from top to bottom, in the order the rows appear. A multi-selection gets only
// the header, actions and marks; the quote, notes, listening and further rows speak of a single
// ayah.
void AyahMenuDialog::build()
{
    const MenuColors c = menuColors(m_args.isDark, m_style.color);
    m_card = new Card(c.surface, this);
    // The direction follows the menu's language, not the application's, and the widgets inside the
    // card inherit it.
    m_card->setLayoutDirection(qlIsRtl(m_lang) ? Qt::RightToLeft : Qt::LeftToRight);

    auto* scroll = new QScrollArea(m_card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card paints the surface; nothing of the scroll area may cover it.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } "
                                         "QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget();
    m_content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    column->addWidget(header());
    if (!m_multi)
        if (QWidget* q = quote())
            column->addWidget(q);
    std::optional<AyahNotesLabels> notes;
    if (!m_multi && AyahNotesHost::present())
        notes = AyahNotesHost::labels(m_args.opener);
    // Existing notes put a row here, near the top. With a count of zero furtherRows() offers "add
    // note" at the bottom instead, so the menu never shows both. When no notes feature is present
    // the count stays 0 and `notes` is empty, which hides both rows.
    const int noteCount = notes ? AyahNotesHost::count(m_args.ayah.number) : 0;
    // The tap handlers guard the menu with this pointer, as each of them can do nothing useful
    // once it is gone.
    QPointer<AyahMenuDialog> self(this);
    if (notes && noteCount > 0 && notes->myNotes)
        column->addWidget(further(QStringLiteral("sticky_note_2"), notes->myNotes(noteCount), true,
                                  [self] { if (self) self->openNotes(); }));
    // No audio controller means no listen block at all, rather than buttons that do nothing.
    if (!m_multi && AudioCtrl::instance())
        column->addWidget(listen());
    column->addWidget(actions());
    column->addWidget(divider());
    column->addWidget(marks());
    if (!m_multi)
        column->addWidget(furtherRows(notes, noteCount));
    // The scroll area takes ownership of the content, which was created without a parent.
    scroll->setWidget(m_content);
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(scroll);
    // Placing comes last because the card's height is measured from the finished rows.
    place();
}

// Builds one row with icon, title and chevron. A row that is not enabled drops its handler, loses
// the chevron and is dimmed to half, which serves both for "none" and for "still loading". An
// empty `icon` shows the spinner.
QWidget* AyahMenuDialog::further(const QString& icon, const QString& title, bool enabled, std::function<void()> onTap)
{
    const MenuColors c = menuColors(m_args.isDark, m_style.color);
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 6, 14, 6);
    line->setSpacing(12);
    line->addWidget(new Badge(QSize(36, 36), 11, withOpacity(c.accent, m_args.isDark ? 0.16 : 0.14), icon, 19, c.glass),
                    0, Qt::AlignVCenter);
    auto* text = readerTextLabel(title, readerUiFont(m_lang, 14, QFont::Bold), c.text, row);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("furtherTitle"));
    line->addWidget(text, 1);
    // The chevron points to where the reading goes on: left in right-to-left languages, right in
    // the others.
    if (enabled)
        line->addWidget(new Badge(QSize(20, 20), 0, Qt::transparent,
                                  qlIsRtl(m_lang) ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 20,
                                  withOpacity(c.muted, 0.5)),
                        0, Qt::AlignVCenter);
    DesktopTappable* target = tappable(row, enabled ? std::move(onTap) : std::function<void()>(), title, 12,
                                       m_content, false);
    target->setObjectName(QStringLiteral("furtherRow"));
    target->setEnabled(enabled);
    if (!enabled) {
        auto* dim = new QGraphicsOpacityEffect(target);
        dim->setOpacity(0.5);
        target->setGraphicsEffect(dim);
    }
    return target;
}

// Builds the rows below the marks. Those whose answer is not known yet get a holder in the column
// at once, so the order of the rows does not depend on which answer comes first.
QWidget* AyahMenuDialog::furtherRows(const std::optional<AyahNotesLabels>& notes, int noteCount)
{
    auto* box = new QWidget(m_content);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(divider());
    QPointer<AyahMenuDialog> self(this);
    if (notes && noteCount == 0)
        column->addWidget(further(QStringLiteral("edit_note"), notes->addNote, true,
                                  [self] { if (self) self->openNotes(); }));
    // The occasions row answers from loaded occasions: it follows the load when
    // the menu opened before it ended.
    AsbabCtrl& asbab = m_args.asbab ? *m_args.asbab : AsbabCtrl::instance();
    // Occasions that are already loaded give the row directly, without an empty place that fills a
    // moment later.
    if (asbab.isLoaded()) {
        column->addWidget(asbabRow(asbab.hasAsbab(m_args.ayah.number)));
    } else {
        // Keeps the row's place in the column while the occasions load; the finished row is put
        // inside it.
        auto* holder = new QWidget(box);
        auto* fill = new QVBoxLayout(holder);
        fill->setContentsMargins(0, 0, 0, 0);
        column->addWidget(holder);
        // The coroutine takes everything as parameters and captures nothing. Parameters are copied
        // into the coroutine's frame, while the captures of this temporary lambda would be gone
        // when it resumes.
        [](QPointer<AyahMenuDialog> self, QPointer<QWidget> holder, QPointer<AsbabCtrl> asbab, int uq) -> QCoro::Task<> {
            co_await asbab->ensureLoaded();
            // The menu may have been closed during the wait, so each pointer is checked again
            // after it.
            if (self && holder && asbab)
                holder->layout()->addWidget(self->asbabRow(asbab->hasAsbab(uq)));
        }(self, holder, &asbab, m_args.ayah.number);
    }
    const int surah = m_args.ayah.surahNumber;
    const int number = m_args.ayah.numberInSurah;
    // One row that depends on a count. The three features differ only in these fields, so a single
    // loop can show them all. An empty count means "not known", which is different from zero.
    struct Counted {
        QString icon;
        std::optional<QCoro::Task<std::optional<int>>> count;
        std::function<AyahCountLabels(QWidget*)> labels;
        std::function<QCoro::Task<>(QWidget*, int, int)> open;
        bool hideWhenNone;
    };
    // The order of the pushes is the order on the card. A feature that is not present adds no row.
    std::vector<Counted> rows;
    if (TadabburHost::available())
        rows.push_back({QStringLiteral("lightbulb"), TadabburHost::cachedCount(surah, number), TadabburHost::labels,
                        TadabburHost::open, false});
    // This feature counts to a plain int. The small coroutine turns that into the optional the
    // other rows use; its task is again a parameter, so that it lives in the coroutine's frame.
    if (MutashabihatHost::present())
        rows.push_back({QStringLiteral("compare_arrows"),
                        [](QCoro::Task<int> count) -> QCoro::Task<std::optional<int>> {
                            co_return co_await std::move(count);
                        }(MutashabihatHost::countFor(surah, number)),
                        MutashabihatHost::labels, MutashabihatHost::open, false});
    // The only row that vanishes when its count is zero; the two above stay and show their "none"
    // text.
    if (WaqfImamsHost::present())
        rows.push_back({QStringLiteral("back_hand"), WaqfImamsHost::countFor(surah, number), WaqfImamsHost::labels,
                        WaqfImamsHost::open, true});
    for (Counted& counted : rows) {
        const AyahCountLabels labels = counted.labels(m_args.opener);
        auto* holder = new QWidget(box);
        auto* fill = new QVBoxLayout(holder);
        fill->setContentsMargins(0, 0, 0, 0);
        // The empty icon makes this a spinner row, disabled until the count arrives.
        fill->addWidget(further(QString(), labels.loadingLabel, false, {}));
        column->addWidget(holder);
        // The row follows its count as it arrives; the rest of the card stays as it is.
        const auto follow = [self, holder = QPointer<QWidget>(holder), labels, icon = counted.icon,
                             open = counted.open, hide = counted.hideWhenNone](std::optional<int> value) {
            // The count can arrive after the menu was closed. Everything else the handler uses is
            // held by value, because `rows` ends with this function while counts may still be
            // under way.
            if (!self || !holder)
                return;
            QLayout* fill = holder->layout();
            // The loading row is hidden at once and deleted later, so it is not seen next to the
            // row that takes its place.
            zorva::clearLayout(fill, zorva::LayoutWidgets::hideThenDeleteLater);
            const auto go = [self, open] { if (self) self->openFeature(open); };
            // An unknown count gives the plain title and can be tapped. A count of 3 gives the
            // count label for 3, or the title if the feature has none, and can be tapped. A count
            // of 0 hides the place or shows a disabled row.
            if (!value)
                fill->addWidget(self->further(icon, labels.title, true, go));
            else if (*value > 0)
                fill->addWidget(self->further(icon, labels.countLabel ? labels.countLabel(*value) : labels.title, true, go));
            else if (hide)
                holder->hide();
            else
                fill->addWidget(self->further(icon, labels.noneLabel, false, {}));
        };
        // Waits for one count and hands it on. The task is moved into the parameter, so each entry
        // of `rows` can be awaited only once.
        [](QCoro::Task<std::optional<int>> count, std::function<void(std::optional<int>)> done) -> QCoro::Task<> {
            std::optional<int> value;
            try {
                value = co_await std::move(count);
            } catch (...) {
                // A failed count leaves the plain title, still open to a tap.
                value.reset();
            }
            // Reached after success and failure alike, so a failed count also takes the spinner
            // away.
            done(value);
        }(std::move(*counted.count), follow);
    }
    return box;
}

// The menu closes first in either case; with no window function set, nothing opens after it. The
// arguments may still be read after close(), because pop() only schedules the deletion.
void AyahMenuDialog::openNotes()
{
    const int ayahUq = m_args.ayah.number;
    close();
    if (!AyahNotesHost::openWindow)
        return;
    // The function is copied into the work, which runs after this method has returned.
    afterFrame(m_args.opener, [opener = m_args.opener, ayahUq, open = AyahNotesHost::openWindow] {
        open(opener, ayahUq);
    });
}

// Used both while building and after a late load. An ayah without occasions still gets a row,
// disabled and with its own icon and text.
QWidget* AyahMenuDialog::asbabRow(bool hasAsbab)
{
    QPointer<AyahMenuDialog> self(this);
    if (hasAsbab)
        return further(QStringLiteral("menu_book"), ql::ayahMenuAsbab(m_lang), true, [self] { if (self) self->openAsbab(); });
    return further(QStringLiteral("history_edu"), ql::ayahMenuNoAsbab(m_lang), false, {});
}

void AyahMenuDialog::openTafsir()
{
    // The arguments are copied before close(), so the call below does not depend on the menu's own
    // members.
    const AyahMenuArgs args = m_args;
    const QString lang = m_lang;
    QuranCtrl* quran = &m_ctrl;
    // Closing first clears the open flag and hands the focus back before the tafsir window is
    // made.
    close();
    TafsirWindowReader reader;
    reader.quran = quran;
    reader.tafsir = args.tafsir;
    reader.asbab = args.asbab;
    reader.languageCode = lang;
    // At once, while the opener is surely still there.
    ShowTafsirExtension::showTafsirOnTap(args.ayah.numberInSurah, args.ayah.number, args.opener, args.tafsirStyle,
                                         args.isDark, args.pageIndex, reader);
}

// Works like openTafsir(), but the call gives a task that is not awaited here, so the method
// returns while the window may still be opening.
void AyahMenuDialog::openAsbab()
{
    const AyahMenuArgs args = m_args;
    TafsirWindowReader reader;
    reader.quran = &m_ctrl;
    reader.tafsir = args.tafsir;
    reader.asbab = args.asbab;
    reader.languageCode = m_lang;
    close();
    zorva::fireAndForget(ShowTafsirExtension::showAsbabOnTap(args.ayah.numberInSurah, args.ayah.number, args.opener,
                                                             args.tafsirStyle, args.isDark, args.pageIndex, reader),
                         QStringLiteral("AyahMenu: occasions"));
}

// Shared by the counted rows. As with the notes, the feature opens one event-loop pass after the
// menu has closed, and not at all if the opener has gone by then.
void AyahMenuDialog::openFeature(std::function<QCoro::Task<>(QWidget*, int, int)> open)
{
    const int surah = m_args.ayah.surahNumber;
    const int number = m_args.ayah.numberInSurah;
    close();
    if (!open)
        return;
    afterFrame(m_args.opener, [opener = m_args.opener, surah, number, open] { open(opener, surah, number); });
}

QWidget* AyahMenuDialog::divider()
{
    const MenuColors c = menuColors(m_args.isDark, m_style.color);
    auto* box = new QWidget(m_content);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 8, 14, 8);
    auto* line = new QWidget(box);
    line->setFixedHeight(1);
    // The line is a widget filled from its palette, so the translucent colour set below lies over
    // the card's surface.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, c.line);
    line->setPalette(palette);
    layout->addWidget(line);
    return box;
}

QWidget* AyahMenuDialog::header()
{
    const MenuColors c = menuColors(m_args.isDark, m_style.color);
    auto* row = new QWidget(m_content);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 12, 10, 8);
    layout->setSpacing(0);
    // In multi-select the star shows how many ayahs are selected, 3 for three, and never less than
    // 1. Otherwise it shows the ayah's number in its surah.
    const int count = m_multi ? std::max<int>(1, int(m_ctrl.selection().selectedAyahs().size()))
                              : m_args.ayah.numberInSurah;
    auto* star = new AyahStar(num(count), c.accent, c.surface, m_args.isDark, c.style,
                              readerUiFont(m_lang, 12, QFont::ExtraBold), row);
    star->setObjectName(QStringLiteral("ayahStar"));
    star->setAccessibleName(num(count));
    layout->addWidget(star);
    layout->addSpacing(10);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title = nullptr;
    if (m_multi) {
        title = readerTextLabel(ql::ayahMenuSelectedAyahs(m_lang), readerUiFont(m_lang, 15.5, QFont::ExtraBold), c.text, row);
    } else if (qlIsRtl(m_lang)) {
        // Languages written from right to left show the Arabic surah name in the Quran font; the
        // others show the English name in the interface font.
        QFont quran(qlFontFamily(QStringLiteral("hafs")));
        quran.setPixelSize(18);
        title = readerTextLabel(m_args.ayah.surahArabicName, quran, c.text, row);
    } else {
        title = readerTextLabel(m_args.ayah.surahEnglishName, readerUiFont(m_lang, 15.5, QFont::ExtraBold), c.text, row);
    }
    title->setObjectName(QStringLiteral("menuTitle"));
    texts->addWidget(title);
    if (!m_multi) {
        // onSwatch() uses the same page lookup, so the page read here is the one a new bookmark
        // gets.
        const int page = Mushaf1405::instance().pageOf(m_args.ayah.number, m_args.ayah.storedPage);
        const QString subtitle = qlFill(ql::ayahMenuSubtitle(m_lang), {{u"ayah", num(m_args.ayah.numberInSurah)},
                                                                      {u"juz", num(m_args.ayah.juz)},
                                                                      {u"page", num(page)}});
        auto* sub = readerTextLabel(subtitle, readerUiFont(m_lang, 12, QFont::Medium), c.muted, row);
        sub->setObjectName(QStringLiteral("menuSubtitle"));
        sub->setWordWrap(true);
        texts->addWidget(sub);
    }
    layout->addLayout(texts, 1);
    layout->addSpacing(8);

    QPointer<AyahMenuDialog> self(this);
    if (!m_multi) {
        const QString name = ql::ayahMenuClose(m_lang);
        auto* badge = new Badge(QSize(34, 34), 17, c.tint, QStringLiteral("close"), 17, c.muted);
        // This button goes through close(), which may bring back the reader's controls. Escape and
        // a tap beside the card use pop() and leave them alone.
        layout->addWidget(tappable(badge, [self] { if (self) self->close(); }, name, 17, row), 0, Qt::AlignTop);
    } else {
        const QString name = ql::ayahMenuEndSelection(m_lang);
        // The pill is filled with the style colour: on a dark card its text takes the surface
        // colour, on a light one white.
        const QColor on = m_args.isDark ? c.surface : QColor(Qt::white);
        auto* pill = new QWidget();
        pill->setAutoFillBackground(false);
        auto* pillLayout = new QHBoxLayout(pill);
        pillLayout->setContentsMargins(10, 0, 10, 0);
        pillLayout->setSpacing(6);
        pillLayout->addWidget(new Badge(QSize(16, 16), 0, Qt::transparent, QStringLiteral("done_all"), 16, on));
        pillLayout->addWidget(readerTextLabel(name, readerUiFont(m_lang, 12.5, QFont::ExtraBold), on, pill));
        pill->setStyleSheet(QStringLiteral("background: transparent;"));
        auto* holder = new Card(c.style, row);
        auto* hl = new QHBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        // In this mode the card was opened with the selection on, so toggleMulti() takes its
        // ending branch and clears the selection.
        hl->addWidget(tappable(pill, [self] { if (self) self->toggleMulti(); }, name, 11, holder));
        holder->setMinimumHeight(34);
        holder->setMaximumWidth(150);
        layout->addWidget(holder, 0, Qt::AlignTop);
    }
    return row;
}

QWidget* AyahMenuDialog::quote()
{
    const QString text = m_args.ayah.text.trimmed();
    // Null tells build() to leave the row out. Text made only of spaces counts as empty because it
    // is trimmed first.
    if (text.isEmpty())
        return nullptr;
    const MenuColors c = menuColors(m_args.isDark, m_style.color);
    QFont font(qlFontFamily(QStringLiteral("hafs")));
    // QuoteLine derives its fixed height from this size.
    font.setPixelSize(16);
    auto* box = new QWidget(m_content);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 0, 14, 2);
    // On a light card the style colour is mixed with black, so that the thin text stands out from
    // the pale box; on a dark card it is used as it is.
    auto* line = new QuoteLine(text, font, m_args.isDark ? c.style : mixColor(c.style, Qt::black, 0.2),
                               mixColor(c.surface, c.text, 0.05), box);
    line->setObjectName(QStringLiteral("quoteLine"));
    layout->addWidget(line);
    return box;
}

QWidget* AyahMenuDialog::listen()
{
    const MenuColors c = menuColors(m_args.isDark, m_style.color);
    const bool dark = m_args.isDark;
    // The block turns its colours round with the theme: a dark card gets a faint tint with text in
    // the style colour, a light card gets the full style colour with white text.
    const QColor listenBackground = dark ? withOpacity(c.style, 0.16) : c.style;
    const QColor onListen = dark ? c.style : QColor(Qt::white);
    const QColor chipBackground = dark ? withOpacity(c.style, 0.16) : withOpacity(Qt::white, 0.16);
    QPointer<AyahMenuDialog> self(this);

    auto* holder = new QWidget(m_content);
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(14, 10, 14, 0);
    auto* box = new Card(listenBackground, holder);
    box->setObjectName(QStringLiteral("listenBlock"));
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    auto* main = new QWidget();
    auto* mainRow = new QHBoxLayout(main);
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(10);
    mainRow->addWidget(new Badge(QSize(40, 40), 20, dark ? c.style : QColor(Qt::white), QStringLiteral("play_arrow"), 24,
                                 dark ? c.surface : c.style));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(readerTextLabel(ql::ayahMenuPlayAyah(m_lang), readerUiFont(m_lang, 14, QFont::ExtraBold), onListen, main));
    // The second line appears only when a reciter is selected; otherwise the play label stands
    // alone.
    if (selectedAyahReciter())
        texts->addWidget(readerTextLabel(selectedAyahReciterName(m_lang), readerUiFont(m_lang, 12, QFont::Medium),
                                         withOpacity(onListen, 0.8), main));
    mainRow->addLayout(texts, 1);
    // Lets the block's own colour show behind the labels.
    main->setStyleSheet(QStringLiteral("background: transparent;"));
    // The three handlers of this block differ only in the flags for play(): one ayah here, going
    // on from this ayah in the first chip, and going on with the repeat mode in the second.
    column->addWidget(tappable(main, [self] { if (self) self->play(true, false); }, ql::ayahMenuPlayAyah(m_lang), 12, box));

    auto* chips = new QHBoxLayout();
    chips->setSpacing(6);
    const auto chip = [&](const QString& icon, const QString& label, std::function<void()> onTap) {
        auto* face = new Card(chipBackground, box);
        face->setMinimumHeight(36);
        auto* row = new QHBoxLayout(face);
        row->setContentsMargins(8, 0, 8, 0);
        row->setSpacing(6);
        row->addStretch(1);
        row->addWidget(new Badge(QSize(17, 17), 0, Qt::transparent, icon, 17, onListen));
        auto* text = readerTextLabel(label, readerUiFont(m_lang, 12.5, QFont::Bold), onListen, face);
        row->addWidget(text);
        row->addStretch(1);
        // The equal stretch gives both chips the same width, whatever the length of their labels.
        chips->addWidget(tappable(face, std::move(onTap), label, 11, box, false), 1);
    };
    chip(QStringLiteral("playlist_play"), ql::ayahMenuPlaySurah(m_lang), [self] { if (self) self->play(false, false); });
    chip(QStringLiteral("record_voice_over"), ql::ayahMenuRepeatAfter(m_lang), [self] { if (self) self->play(false, true); });
    column->addLayout(chips);
    return holder;
}

void AyahMenuDialog::play(bool singleAyah, bool talqeen)
{
    // Copied before the menu closes, like the data of the other actions.
    const int uq = m_args.ayah.number;
    close();
    // Asked for again rather than taken from build(), because the controller may have gone while
    // the menu was open.
    QPointer<AudioCtrl> ctrl = AudioCtrl::instance();
    if (!ctrl)
        return;
    // Set on every call and before playback starts. Plain playing writes false, so a repeat mode
    // left from an earlier tap does not carry over.
    ctrl->state().talqeenMode.set(talqeen);
    zorva::fireAndForget(ctrl->playAyah(uq, singleAyah), QStringLiteral("AyahMenu: play"));
}

QWidget* AyahMenuDialog::actions()
{
    const MenuColors c = menuColors(m_args.isDark, m_style.color);
    auto* row = new QWidget(m_content);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 10, 6, 0);
    layout->setSpacing(0);
    QPointer<AyahMenuDialog> self(this);
    // Adds one tile with its icon over its label. All tiles share the width evenly, so the row
    // stays balanced with two, three or four of them.
    const auto action = [&](const QString& icon, const QString& label, std::function<void()> onTap) {
        auto* tile = new QWidget();
        auto* tl = new QVBoxLayout(tile);
        tl->setContentsMargins(0, 4, 0, 4);
        tl->setSpacing(5);
        tl->addWidget(new Badge(QSize(44, 44), 13, c.tint, icon, 21, c.style), 0, Qt::AlignHCenter);
        auto* text = readerTextLabel(label, readerUiFont(m_lang, 12.5, QFont::DemiBold), c.text, tile);
        text->setAlignment(Qt::AlignCenter);
        tl->addWidget(text);
        layout->addWidget(tappable(tile, std::move(onTap), label, 12, row, false), 1);
    };
    // The tafsir window is opened for one ayah, so a multi-selection has no such tile. Copy and
    // image work for both modes.
    if (!m_multi)
        action(QStringLiteral("text_snippet"), ql::ayahMenuTafsir(m_lang), [self] { if (self) self->openTafsir(); });
    action(QStringLiteral("content_copy"), ql::ayahMenuCopy(m_lang), [self] { if (self) self->copy(); });
    action(QStringLiteral("image"), ql::ayahMenuImage(m_lang), [self] { if (self) self->image(); });
    // The tile appears only if the ayahs give a range that the video feature can take. openVideo()
    // works the range out again when the tile is tapped.
    if (videoRange())
        action(QStringLiteral("movie_creation"), AyahVideoHost::label(m_args.opener),
               [self] { if (self) self->openVideo(); });
    return row;
}

// Builds the bookmark row. In single mode the ayah's own colour is marked and a tap on it removes
// the bookmark. In multi-select nothing is marked, so a tap always places, and the button that
// starts a multi-selection is left out.
QWidget* AyahMenuDialog::marks()
{
    const MenuColors c = menuColors(m_args.isDark, m_style.color);
    const std::optional<BookmarkModel> onAyah = m_bookmarks.bookmarkOnAyah(m_args.ayah.number);
    // The names belong to the colours by position: index 0 is yellow, 1 red and 2 green. A style
    // with other colours, or in another order, still gets these names.
    static QString (*const kNames[])(const QString&) = {&ql::ayahMenuYellow, &ql::ayahMenuRed, &ql::ayahMenuGreen};
    const QString removeText = ql::ayahMenuRemoveMark(m_lang);

    auto* row = new QWidget(m_content);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 0, 10, 0);
    layout->setSpacing(0);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(readerTextLabel(ql::ayahMenuBookmark(m_lang), readerUiFont(m_lang, 14, QFont::ExtraBold), c.text, row));
    auto* swatches = new QHBoxLayout();
    swatches->setSpacing(0);
    QPointer<AyahMenuDialog> self(this);
    // A fourth colour in the style is ignored because there is no name for it; with fewer than
    // three, fewer swatches appear.
    for (size_t i = 0; i < m_style.bookmarkColors.size() && i < 3; ++i) {
        const quint32 value = m_style.bookmarkColors[i];
        const QString name = kNames[i](m_lang);
        // The whole 32-bit value is compared, alpha included, so the style has to hold exactly the
        // value stored with the bookmark.
        const bool marked = !m_multi && onAyah && onAyah->color == value;
        if (marked) {
            auto* sub = readerTextLabel(name + zorva::detailJoiner(qlIsRtl(m_lang)) + removeText, readerUiFont(m_lang, 11.5, QFont::Medium),
                                  c.muted, row);
            sub->setWordWrap(true);
            texts->addWidget(sub);
        }
        // The alpha is forced to full for painting only: 0x00FF0000 is drawn as solid red. The
        // value that is compared and stored stays as the style gives it.
        const QColor fill = QColor::fromRgba(value | 0xFF000000u);
        auto* swatch = new Swatch(fill, marked, nullptr);
        // Carries the removal: a set bookmark makes onSwatch() delete it, an empty one makes it
        // place a new one.
        const std::optional<BookmarkModel> markedBookmark = marked ? onAyah : std::nullopt;
        auto* target = tappable(
            swatch, [self, value, name, markedBookmark] { if (self) self->onSwatch(value, name, markedBookmark); },
            marked ? name + QStringLiteral("، ") + removeText : name, 17, row, false);
        // Set by hand because the tooltip differs from the accessible name: a marked swatch shows
        // only the removal text, while its accessible name also holds the colour.
        target->setToolTip(marked ? removeText : name);
        target->setObjectName(QStringLiteral("swatch_%1").arg(i));
        target->setFixedSize(34, 34);
        swatches->addWidget(target);
    }
    layout->addLayout(texts, 1);
    layout->addLayout(swatches);
    // The menu of a running multi-selection ends it from the pill in the header, so this starting
    // button is for single mode only.
    if (!m_multi) {
        layout->addSpacing(6);
        auto* line = new QWidget(row);
        line->setFixedSize(1, 24);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, c.line);
        line->setPalette(palette);
        layout->addWidget(line);
        layout->addSpacing(6);
        auto* badge = new Badge(QSize(38, 34), 11, c.tint, QStringLiteral("checklist"), 19, c.style);
        auto* multi = tappable(badge, [self] { if (self) self->toggleMulti(); }, ql::ayahMenuMultiSelectBadge(m_lang),
                               11, row);
        multi->setFixedSize(38, 34);
        layout->addWidget(multi);
    }
    return row;
}

// Measures the content and puts the card near the tap. It can run many times, as it starts from
// the stored tap position and the window's present size and not from where the card was.
void AyahMenuDialog::place()
{
    // Resizes can call this before build() has made both widgets.
    if (!m_card || !m_content)
        return;
    QWidget* window = parentWidget();
    // The tap is stored in global coordinates, so it is mapped again after each resize of the
    // window.
    const QPointF tap = window->mapFromGlobal(m_args.tapPosition);
    // At most 340 px, and 20 px less than a narrow window: a window of 300 gives 280, one of 400
    // gives 340. Under 20 px the width is 0, never negative.
    const qreal width = std::max<qreal>(0, std::min<qreal>(340, window->width() - 20));
    m_content->setFixedWidth(int(width));
    m_content->adjustSize();
    // Wrapped labels make the height depend on the width, so the layout is asked for this width.
    // It answers -1 when no item depends on the width, and then the size hint is used.
    const qreal content = m_content->layout()->heightForWidth(int(width)) > 0
                              ? m_content->layout()->heightForWidth(int(width))
                              : m_content->sizeHint().height();
    const QRectF box = ayahMenuPlacement(window->size(), QMarginsF(), tap, content);
    // If the box is lower than the content, the scroll area in the card takes up the difference.
    m_card->setGeometry(box.toRect());
}

void AyahMenuDialog::resizeEvent(QResizeEvent*) { place(); }

void AyahMenuDialog::paintEvent(QPaintEvent*)
{
    if (!m_card)
        return;
    // Two soft shadows under the card, each a stack of widening faint outlines.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    struct Shadow {
        qreal opacity, dy, blur;
    };
    // The first shadow is wide and lies 12 px lower, the second is tight and close to the edge.
    // Both are stronger on a dark theme, where black shows less.
    const Shadow shadows[] = {{m_args.isDark ? 0.50 : 0.16, 12, 32}, {m_args.isDark ? 0.30 : 0.06, 2, 6}};
    for (const Shadow& shadow : shadows) {
        const int steps = 8;
        for (int i = steps; i >= 1; --i) {
            // For a blur of 32 the spread goes 16, 14 and so on down to 2. Each light-theme layer
            // has an opacity of 0.16 / 8 = 0.02, and where all eight overlap, next to the card,
            // they add up to about 0.15, which gives the soft falloff.
            const qreal spread = shadow.blur / 2 * i / steps;
            const QRectF box = QRectF(m_card->geometry()).translated(0, shadow.dy).adjusted(-spread, -spread, spread, spread);
            painter.setBrush(withOpacity(Qt::black, shadow.opacity / steps));
            painter.drawRoundedRect(box, 18 + spread, 18 + spread);
        }
    }
}

bool AyahMenuDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The menu is in no layout of the window, so it has to follow the window's size itself. The
    // event is only watched and goes on to the window as usual.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

bool AyahMenuDialog::event(QEvent* event)
{
    // Escape is the menu's while it is open, before any shortcut of the window or the screen under it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepting this event tells Qt not to run a shortcut for the key. Escape then comes as an
        // ordinary key press and is handled in keyPressEvent.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void AyahMenuDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape goes as a tap outside does: the menu alone, selection and chrome untouched.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        pop();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Presses that no child of the card takes also come up to this handler, so the position is tested:
// an empty spot on the card must not close the menu.
void AyahMenuDialog::mousePressEvent(QMouseEvent* event)
{
    // A tap outside the card pops the menu and leaves selection and chrome alone.
    if (!m_card->geometry().contains(event->position().toPoint()))
        pop();
}

// Taps the first target with this name by sending it a press and a release, the way the mouse
// does. True means that a target was found, not that it did something: a disabled row also returns
// true. With duplicate names only the first is tried.
bool AyahMenuDialog::trigger(const QString& accessibleName)
{
    for (DesktopTappable* target : m_card->findChildren<DesktopTappable*>()) {
        if (target->accessibleName() == accessibleName) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), target->mapToGlobal(QPointF(1, 1)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), target->mapToGlobal(QPointF(1, 1)),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            // The release runs the tap handler right here, which may close the menu. The target
            // still exists afterwards because pop() deletes later.
            QApplication::sendEvent(target, &release);
            return true;
        }
    }
    return false;
}

// The one way out for every kind of closing. It hides the menu, returns the focus and clears the
// flag, but never touches the selection or the reader's controls.
void AyahMenuDialog::pop()
{
    // Needed because the calls nest: clearing the flag calls pop() through its changed signal, and
    // close() calls it again from onDismiss(). Only the first call does the work.
    if (m_popped)
        return;
    m_popped = true;
    // The keys go back to where they were before the menu, not to whatever follows it in the focus chain.
    const QWidget* focused = QApplication::focusWidget();
    // Must be read before hide(), which moves the focus away. If the focus had already gone to
    // some other widget, it stays there.
    const bool hadFocus = focused && (focused == this || isAncestorOf(focused));
    hide();
    if (hadFocus && m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    // A direct delete would destroy the menu while a tap handler of one of its children is
    // running, and the actions still use its members after close().
    deleteLater();
    if (m_ctrl.state().ayahMenuOpen.get())
        m_ctrl.state().ayahMenuOpen.set(false);
}

// Closes the menu after an action or its close button. It hides QWidget's non-virtual close(), so
// a call through a QWidget pointer would not come here.
void AyahMenuDialog::close()
{
    // The changed signal already hides the card at this point; onDismiss() then adds the step for
    // the reader's controls.
    m_ctrl.state().ayahMenuOpen.set(false);
    onDismiss();
}

// The outcome depends on what callers do before close(). copy() leaves the mode afterwards, so a
// selection is still there and the controls are not touched. Ending the mode in toggleMulti()
// clears the selection first, so showControlToggle() runs.
void AyahMenuDialog::onDismiss()
{
    // The selection of a multi-select stays for the action that uses it.
    if (!(m_ctrl.selection().isMultiSelectMode() && !m_ctrl.selection().selectedAyahs().empty()))
        m_ctrl.showControlToggle();
    pop();
}

void AyahMenuDialog::copy()
{
    // The text is built first, since exitMultiSelect() empties the selection it is made from.
    const QString text = m_ctrl.selection().buildSelectionShareText(m_args.ayah);
    QApplication::clipboard()->setText(text);
    close();
    exitMultiSelect();
}

void AyahMenuDialog::image()
{
    // Taken by value before the selection is cleared; the image dialog opens later and works on
    // this copy.
    const std::vector<VerseShareEntry> entries = m_ctrl.selection().buildSelectionShareEntries(m_args.ayah);
    close();
    exitMultiSelect();
    if (entries.empty())
        return;
    afterFrame(m_args.opener, [opener = m_args.opener, entries] { showVerseImageDialog(opener, entries); });
}

// Turns the ayahs into pairs of surah and number in the surah, since the selection holds only
// their overall numbers. An empty result means no video can be offered, and actions() then leaves
// the tile out.
std::optional<VideoRange> AyahMenuDialog::videoRange() const
{
    std::vector<std::pair<int, int>> ayahs;
    if (m_multi) {
        for (int uq : m_ctrl.selection().selectedAyahs()) {
            const AyahModel ayah = m_ctrl.getAyahByUq(uq);
            ayahs.push_back({ayah.surahNumber, ayah.numberInSurah});
        }
    } else {
        ayahs.push_back({m_args.ayah.surahNumber, m_args.ayah.numberInSurah});
    }
    return videoRangeOf(ayahs, AyahVideoHost::present());
}

void AyahMenuDialog::openVideo()
{
    // Worked out before exitMultiSelect(), which would leave nothing to take a range from.
    const std::optional<VideoRange> range = videoRange();
    close();
    exitMultiSelect();
    if (!range || !AyahVideoHost::open)
        return;
    afterFrame(m_args.opener, [opener = m_args.opener, range, open = AyahVideoHost::open] {
        open(opener, range->surah, range->firstAyah, range->lastAyah);
    });
}

// Reads the live mode and not m_multi. Ending the mode clears the selection; starting it puts this
// menu's ayah in as the first member and then explains the mode.
void AyahMenuDialog::toggleMulti()
{
    ReaderSelection& selection = m_ctrl.selection();
    if (selection.isMultiSelectMode()) {
        selection.setMultiSelectMode(false);
        selection.clearSelection();
        close();
        return;
    }
    selection.setMultiSelectMode(true);
    const std::vector<int>& selected = selection.selectedAyahs();
    // The call below toggles, so an ayah that is already selected would be taken out; it is made
    // only when the ayah is missing.
    if (std::find(selected.begin(), selected.end(), m_args.ayah.number) == selected.end())
        selection.toggleAyahSelectionMulti(m_args.ayah.number);
    close();
    // The hint speaks the menu's language, which the opener's locale need not be.
    afterFrame(m_args.opener, [opener = m_args.opener, dark = m_args.isDark, lang = m_lang] {
        maybeShowMultiSelectHint(opener, dark, lang);
    });
}

// Does nothing outside multi-select, so copy(), image() and openVideo() can call it in both modes
// without dropping a plain selection.
void AyahMenuDialog::exitMultiSelect()
{
    ReaderSelection& selection = m_ctrl.selection();
    if (!selection.isMultiSelectMode())
        return;
    selection.setMultiSelectMode(false);
    selection.clearSelection();
}

void AyahMenuDialog::onSwatch(quint32 colour, const QString& colourName, std::optional<BookmarkModel> marked)
{
    // The lambdas below run after the menu has been closed and perhaps deleted, so they hold
    // copies and never `this`. The controllers are held as plain pointers and have to outlive the
    // question dialog.
    QuranCtrl* ctrl = &m_ctrl;
    BookmarksCtrl* bookmarks = &m_bookmarks;
    const QPointer<QWidget> opener = m_args.opener;
    const QString lang = m_lang;
    const AyahModel ayah = m_args.ayah;
    // The dialogs that follow a swatch take the menu's look.
    const bool dark = m_args.isDark;

    if (m_multi) {
        const std::vector<int>& selected = m_ctrl.selection().selectedAyahs();
        // Looked up for the whole selection at once, so at most one question is asked however many
        // ayahs are being marked.
        const std::optional<BookmarkModel> previous =
            m_bookmarks.latestOfColor(colour, std::set<int>(selected.begin(), selected.end()));
        close();
        // The selection is cleared in here and not next to close(). It has to last until
        // bookmarkSelection() has used it, and when the question is dismissed this never runs, so
        // the mode and the selection stay as they were.
        const auto place = [ctrl, opener, lang, colour, dark](std::optional<qint64> replace) {
            ctrl->selection().bookmarkSelection(colour, replace);
            ctrl->selection().setMultiSelectMode(false);
            ctrl->selection().clearSelection();
            if (opener)
                maybeShowBookmarkHint(opener, lang, dark);
        };
        askThenPlace(opener, previous, colourName, lang, dark, place);
        return;
    }
    // A tap on the ayah's own colour takes the bookmark away at once, without a question, a label
    // dialog or a hint.
    if (marked) {
        m_bookmarks.removeBookmark(marked->id);
        close();
        return;
    }
    const std::optional<BookmarkModel> previous = m_bookmarks.latestOfColor(colour, {ayah.number});
    close();
    const auto place = [bookmarks, opener, lang, colour, ayah, dark](std::optional<qint64> replace) {
        const int page = Mushaf1405::instance().pageOf(ayah.number, ayah.storedPage);
        // The bookmark is placed before the opener is checked: only the dialogs that follow need a
        // window, so a gone opener does not lose the bookmark.
        const BookmarkModel made = bookmarks->placeBookmark(ayah.number, ayah.numberInSurah, colour, page, replace,
                                                            ayah.surahArabicName);
        if (!opener)
            return;
        // Runs after the label dialog, or at once when that is skipped. The opener is checked
        // again because it may go while the dialog is open.
        const auto hint = [opener, lang, dark] {
            if (opener)
                maybeShowBookmarkHint(opener, lang, dark);
        };
        // A bookmark that already has a label is not asked for one again.
        if (!made.label)
            showBookmarkLabelDialog(opener, *bookmarks, made, false, lang, hint, dark);
        else
            hint();
    };
    askThenPlace(opener, previous, colourName, lang, dark, place);
}

namespace {

// A plain reader dialog: a framed window with a body text and buttons.
zorva::ZorvaDialog* messageDialog(QWidget* context, const QString& lang, bool dark, const QString& title, const QString& body,
                       const std::vector<std::pair<QString, int>>& buttons, QWidget* extra = nullptr)
{
    // The builder captures this function's arguments by reference, so it may be used only while
    // this call is running.
    return showReaderDialog(
        [&](zorva::ZorvaDialog* dialog) -> QWidget* {
            auto* content = new QWidget();
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(20, 12, 20, 16);
            column->setSpacing(12);
            auto* text = readerTextLabel(body, readerUiFont(lang, 14, QFont::Normal), AppColors::getTextColor(dark), content);
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignCenter);
            text->setObjectName(QStringLiteral("dialogBody"));
            column->addWidget(text);
            // An extra widget, such as the hint's check box, goes between the text and the
            // buttons.
            if (extra)
                column->addWidget(extra);
            auto* row = new QHBoxLayout();
            row->addStretch(1);
            for (const auto& [label, code] : buttons) {
                auto* button = new QPushButton(label, content);
                button->setObjectName(QStringLiteral("dialogButton_%1").arg(code));
                button->setFlat(true);
                // Each button closes the dialog with its own code, which the caller reads back
                // with closedWith(). The code is copied into the handler, because the loop
                // variable is gone by the time of the click.
                QObject::connect(button, &QPushButton::clicked, dialog, [dialog, code = code] { dialog->done(code); });
                row->addWidget(button);
            }
            column->addLayout(row);
            ZorvaWindow::Options options;
            options.isDark = dark;
            options.languageCode = lang;
            options.title = title;
            return new ZorvaWindow(content, options);
        },
        context, ReaderDialogOptions{QColor::fromRgba(0x00000000u), std::nullopt, std::nullopt, title});
}

} // namespace

void maybeShowMultiSelectHint(QWidget* context, bool isDark, const QString& language)
{
    // A choice that was never stored reads as false, so the hint shows until the user turns it
    // off.
    if (!context || readerBoxBool(kHideMultiSelectHint).value_or(false))
        return;
    const QString lang = language.isEmpty() ? localeLanguage(context) : language;
    auto* box = new QCheckBox(ql::ayahMenuDontShowAgain(lang));
    box->setObjectName(QStringLiteral("hideHint"));
    zorva::ZorvaDialog* dialog = messageDialog(
        context, lang, isDark, ql::ayahMenuMultiSelect(lang),
        ql::ayahMenuMultiSelectExplanation(lang),
        {{ql::ayahMenuGotIt(lang), 1}}, box);
    if (!dialog)
        return;
    dialog->setObjectName(QStringLiteral("multiSelectHint"));
    // The box lives inside the dialog and may be destroyed before the closed signal is handled.
    QPointer<QCheckBox> guard(box);
    QObject::connect(dialog, &zorva::ZorvaDialog::closed, [guard, dialog] {
        // The tick counts only together with the "got it" button, whose code is 1. Dismissing the
        // dialog in another way stores nothing, even with the box ticked, and the hint comes again
        // next time.
        if (dialog->closedWith() == QVariant(1) && guard && guard->isChecked())
            ReaderBox::current().put(QString::fromLatin1(kHideMultiSelectHint), true);
    });
}

} // namespace mushafcore
