/*
 * Draws the home screen's prayer card: a header, a middle area with either a countdown over a sky
 * or a request for a city, and a row of prayer tiles. The caller hands in the day's times and the
 * clock through showMoment(), and refresh() derives what is shown from these and the two settings
 * objects. Changes of settings, font, palette or language end in the same refresh(), so the parts
 * compare before they repaint. Clicks go to opener callbacks, or to a notice that the feature is
 * unavailable while a callback is unset.
 */
#include "app/home/prayer_card.h"

#include "app/home/feature_registry.h"
#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/tinted_picture.h"
#include "app/tray_prayer_countdown.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/sky_backdrop.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/feature_unavailable.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_scaled_stage.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLocale>
#include <QTimeZone>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

constexpr int kHeaderGap = 8;
constexpr int kBodyGap = 10;
constexpr int kCounterSize = 44;
constexpr int kOutlineAlpha = 89; // 35%
constexpr double kMutedText = 0.75;
constexpr double kEdgeTimeOpacity = 0.85;
constexpr double kTrackOpacity = 0.18;
// Beyond this latitude a day without sunrise or sunset is the likely reason a
// chosen city has no times.
constexpr double kPolarLatitude = 60.0;
constexpr double kTileFill = 0.14;
constexpr double kTileOutline = 0.45;
// At least 4.5:1 on the light card under the tile's gold tint.
constexpr QRgb kNextPrayerInkLight = 0xFF6E500F;
constexpr double kInfoLineHeight = 1.7;
constexpr int kInfoPadding = 24;
constexpr int kBold = 700;
constexpr int kMedium = 500;

QString languageCode()
{
    return AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
}

// Without a weight the role keeps its own; the colour is replaced in either case.
ZorvaTextStyle styled(const QPalette& palette, ZorvaTextRole role, const QColor& color,
                      std::optional<int> weight = std::nullopt)
{
    ZorvaTextStyle style = ZorvaScheme(palette).text(role);
    style.color = color;
    if (weight)
        style.weight = weight;
    return style;
}

// A tint given again every second repaints nothing.
void setIconColor(ZorvaIconView* icon, const QColor& color)
{
    if (icon->tint() != color)
        icon->setColor(color);
}

// Starts with no words and a default style. The caller keeps the pointer and gives it both later,
// when the style and the text are known.
ZorvaText* oneLine(QWidget* parent, Qt::Alignment alignment = Qt::AlignLeading)
{
    auto* text = new ZorvaText(QString(), {}, parent);
    text->setMaxLines(1);
    text->setOverflow(ZorvaTextOverflow::Ellipsis);
    text->setAlignment(alignment);
    return text;
}

// The button gets no icon here, just the icon's name as a property. restyleHeader() draws the icon
// itself, because its ink depends on the palette and has to be drawn anew when that changes.
QToolButton* iconButton(const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(22, 22));
    button->setProperty("zorvaIcon", icon);
    return button;
}

// Shows one child at its natural size, scaled down as a whole (never up) when the
// box is smaller, centred.
class FitBox : public QWidget {
public:
    // A naturalWidth of 0 means the child's own size hint decides its width. A fixed width suits
    // content with wrapping text, whose height can be known once the width is.
    FitBox(QWidget* child, int naturalWidth, QWidget* parent)
        : QWidget(parent), m_stage(new ZorvaScaledStage(this)), m_child(child), m_naturalWidth(naturalWidth)
    {
        m_stage->addChild(child);
        // A child whose text or style changes asks for a new layout, which changes its natural
        // size and so the scale.
        connect(m_stage, &ZorvaScaledStage::childLayoutRequested, this, [this] { relayout(); });
        // With an ignored size policy the surrounding layout may make this box smaller than the
        // child's hint. Otherwise the box would hold its space open and there would be nothing to
        // scale.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // Mouse events over the stage arrive at its viewport, not at this widget, so they are
        // caught there.
        m_stage->viewport()->installEventFilter(this);
    }

    void relayout()
    {
        // Finds the child's natural size, then the one scale at which both sides fit. A child of
        // 360 × 200 in a box of 270 × 100 has the ratios 0.75 and 0.5, so it is shown at 0.5, as
        // 180 × 100, with 45 pixels free on the left and right. In a box of 720 × 400 both ratios
        // are 2, the clamp makes that 1, and the child sits centred at its own size.
        const int w0 = m_naturalWidth > 0 ? m_naturalWidth : std::max(1, m_child->sizeHint().width());
        // Natural sizes are at least 1, so an empty child does not lead to a division by zero
        // below.
        const int h0 = std::max(1, m_child->hasHeightForWidth() ? m_child->heightForWidth(w0)
                                                                : m_child->sizeHint().height());
        const double scale = std::clamp(std::min(double(width()) / w0, double(height()) / h0), 0.0, 1.0);
        // Rounded up, so that a fractional last row or column of the scaled child is not cut off.
        const QSize shown(int(std::ceil(w0 * scale)), int(std::ceil(h0 * scale)));
        m_stage->setGeometry(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown));
        m_stage->place(m_child, QRectF(0, 0, w0, h0), scale > 0);
        m_stage->setStageScale(scale);
    }

    QSize sizeHint() const override { return m_child->sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
    void changeEvent(QEvent* event) override
    {
        // The child lives in the stage's scene, outside this widget's tree: it is told the direction here.
        if (event->type() == QEvent::LayoutDirectionChange)
            m_child->setLayoutDirection(layoutDirection());
        QWidget::changeEvent(event);
    }

    // A press on the child's plain parts (texts, gaps) goes on to whatever holds
    // this box, as it would from an ordinary child; buttons inside keep theirs.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched != m_stage->viewport() ||
            (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
             type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove))
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press decides for the whole gesture. The moves and the release that follow go the
        // same way even when the pointer has crossed onto a button or off one, so neither side
        // sees half a click.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            m_passing = !buttonAt(mouse->position().toPoint());
        if (!m_passing)
            return false;
        if (type == QEvent::MouseButtonRelease)
            m_passing = false;
        // The copy is sent to this box in its own coordinates. The box does not handle mouse
        // buttons, so Qt offers the event to its parents in turn until one accepts it; for the
        // countdown this is the tappable panel.
        const QPointF local = m_stage->viewport()->mapTo(this, mouse->position().toPoint());
        QMouseEvent passed(type, local, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                           mouse->modifiers());
        QCoreApplication::sendEvent(this, &passed);
        // The original is consumed, or the stage would handle the same press a second time.
        return true;
    }

private:
    bool buttonAt(const QPoint& viewportPos) const
    {
        // The point is taken back through the stage's scale to the child's coordinates: at a scale
        // of 0.5, a point 90 pixels from the child's left edge on screen is 180 pixels along in
        // the child.
        const QPointF childPos = m_stage->childTransform(m_child).inverted().map(QPointF(viewportPos));
        // childAt() gives the deepest widget, which may be a label or an icon inside a tappable
        // row. The walk up through its parents finds the row, and stops at the child itself.
        for (QWidget* w = m_child->childAt(childPos.toPoint()); w && w != m_child; w = w->parentWidget())
            if (qobject_cast<QAbstractButton*>(w))
                return true;
        return false;
    }

    ZorvaScaledStage* m_stage;
    QWidget* m_child;
    int m_naturalWidth;
    // True between a press on a plain part and its release, while events are being handed on.
    bool m_passing = false;
};

// Draws the packaged prayer picture tinted, or the matching Material icon while there is none.
class PrayerIcon : public QWidget {
public:
    explicit PrayerIcon(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(PrayerCard::kTileIconSize, PrayerCard::kTileIconSize);
    }
    void set(const QString& name, const QColor& tint)
    {
        if (name == m_name && tint == m_tint)
            return;
        m_name = name;
        m_tint = tint;
        // No screen has a pixel ratio of 0, so this makes the next paint tint the picture again.
        m_tintedDpr = 0;
        update();
    }
    QColor tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Tinted once for the name, colour and screen, not on every paint.
        if (m_tintedDpr != devicePixelRatioF()) {
            // The ratio is stored before the picture is known to exist. A missing picture is thus
            // looked up once for a given name, colour and screen, and later paints go straight to
            // the fallback icon.
            m_tintedDpr = devicePixelRatioF();
            m_tinted = tintedPicture(AppPictures::picture(QStringLiteral("assets/icons/prayers/") + m_name + ".png"),
                                     m_tint, size() * m_tintedDpr);
        }
        if (m_tinted.isNull()) {
            ZorvaIcons::paint(painter, rect(), materialFor(m_name), m_tint);
            return;
        }
        painter.drawImage(rect(), m_tinted);
    }

private:
    // The names are those that prayerTileIcon() returns, spelt the same way. Its remaining name,
    // "midnight", falls through to the last line.
    static QString materialFor(const QString& name)
    {
        if (name == QLatin1String("sunrise"))
            return QStringLiteral("wb_twilight");
        if (name == QLatin1String("duhr"))
            return QStringLiteral("light_mode");
        if (name == QLatin1String("asr"))
            return QStringLiteral("wb_sunny");
        if (name == QLatin1String("maghrib"))
            return QStringLiteral("wb_twilight");
        if (name == QLatin1String("isha"))
            return QStringLiteral("nights_stay");
        return QStringLiteral("bedtime");
    }

    QString m_name;
    QColor m_tint;
    QImage m_tinted;
    qreal m_tintedDpr = 0;
};

// The ink well of a tappable row with the given content.
ZorvaInkWell* tappable(QWidget* parent, double radius, const QString& tooltip = QString())
{
    auto* well = new ZorvaInkWell(radius, parent);
    well->setCursor(Qt::PointingHandCursor);
    well->setToolTip(tooltip);
    return well;
}

// An empty lead line is left out.
void showInfoWindow(QWidget* context, const QString& title, const QString& lead, const QStringList& paragraphs)
{
    // The texts are captured by value: the builder runs inside the dialog coroutine, which may
    // happen after this function's references have gone.
    auto builder = [title, lead, paragraphs](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        // The surface clips to its rounded corners: the text keeps clear of its edges.
        column->setContentsMargins(kInfoPadding, kInfoPadding - 8, kInfoPadding, kInfoPadding);
        const QPalette palette = dialog.palette();
        const ZorvaScheme scheme(palette);

        auto* header = new QHBoxLayout;
        auto* heading = new ZorvaText(title, styled(palette, ZorvaTextRole::TitleMedium, scheme.ink, kBold));
        heading->setObjectName(QStringLiteral("infoTitle"));
        header->addWidget(heading, 1, Qt::AlignVCenter);
        auto* close = new ZorvaCloseButton(content);
        close->setObjectName(QStringLiteral("infoClose"));
        header->addWidget(close, 0, Qt::AlignTop);
        column->addLayout(header);

        auto* body = new QWidget;
        auto* texts = new QVBoxLayout(body);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(8);
        ZorvaTextStyle paragraph = styled(palette, ZorvaTextRole::BodyMedium, scheme.ink);
        paragraph.height = kInfoLineHeight;
        if (!lead.isEmpty()) {
            ZorvaTextStyle bold = paragraph;
            bold.weight = kBold;
            auto* leadText = new ZorvaText(lead, bold);
            leadText->setObjectName(QStringLiteral("infoLead"));
            texts->addWidget(leadText);
        }
        for (const QString& each : paragraphs) {
            auto* text = new ZorvaText(each, paragraph);
            text->setObjectName(QStringLiteral("infoParagraph"));
            texts->addWidget(text);
        }
        // Takes up the spare height, so that short texts stay at the top of the window and are not
        // spread over it.
        texts->addStretch();
        column->addWidget(new ZorvaScrollArea(body), 1);
        return content;
    };
    // The coroutine gets its data as parameters, which are copied into its frame. Captures would
    // belong to the lambda object, a temporary that is gone after this statement while the
    // coroutine may still be waiting for the dialog to close.
    fireAndForget(
        [](QWidget* context, ZorvaDialog::Builder builder) -> QCoro::Task<> {
            co_await showZorvaDialog(context, std::move(builder));
        }(context, std::move(builder)),
        QStringLiteral("prayer card info window"));
}

} // namespace

// ---------------------------------------------------------------------------

// The sky backdrop with a child over it, clipped to a rounded rectangle and
// outlined in the accent colour.
class PrayerCard::SkyFrame : public QWidget {
public:
    // The order of creation is the stacking order: sky at the bottom, the child over it, the
    // outline on top. The child is taken over as this frame's own and is deleted with it.
    SkyFrame(QWidget* child, QWidget* parent) : QWidget(parent), m_sky(new SkyBackdrop(std::nullopt, this)), m_child(child)
    {
        child->setParent(this);
        m_outline = new Outline(this);
        // The outline covers the whole frame, so without this it would receive the clicks meant
        // for the child.
        m_outline->setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccent(std::nullopt);
    }

    SkyBackdrop* sky() const { return m_sky; }
    void setAccent(std::optional<QColor> accent)
    {
        // Without an accent the dark palette's primary colour is used. The alpha is set before the
        // comparison below, because the stored colour carries it too.
        QColor color = accent.value_or(ZorvaScheme(skyPalette()).primary);
        color.setAlpha(kOutlineAlpha);
        // The outline spans the whole frame: drawing it again repaints the sky and all
        // that lies on it, so only a new colour does.
        if (color == m_outline->color)
            return;
        m_outline->color = color;
        m_outline->update();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_sky->setGeometry(rect());
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kFrameRadius, kFrameRadius);
        // A mask is a region of whole pixels in the widget's own coordinates, so it has to be made
        // again for each new size.
        m_sky->setMask(QRegion(path.toFillPolygon().toPolygon()));
        m_child->setGeometry(rect());
        m_outline->setGeometry(rect());
        m_outline->raise();
    }

private:
    struct Outline : QWidget {
        using QWidget::QWidget;
        QColor color;
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(color, 1));
            painter.setBrush(Qt::NoBrush);
            // A pen of width 1 is centred on its path. Half a pixel inwards, the line fills the
            // outermost pixels exactly; on the edge itself, half of it would be cut away.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kFrameRadius, kFrameRadius);
        }
    };

    SkyBackdrop* m_sky;
    QWidget* m_child;
    Outline* m_outline;
};

class PrayerCard::ProgressTrack : public QWidget {
public:
    explicit ProgressTrack(QWidget* parent) : QWidget(parent) { setFixedHeight(kProgressHeight); }
    double value = 0;
    QColor color;
    QColor track;

    // Drawn again only when the picture changes: a bar over hours moves by a
    // fraction of a pixel each second.
    void set(double newValue, const QColor& newColor, const QColor& newTrack)
    {
        const bool same = newColor == color && newTrack == track && drawnSteps(newValue) == drawnSteps(value);
        // The value is kept even when nothing is repainted. Since whole steps are compared, slow
        // progress still adds up to a repaint: on a bar 400 device pixels long, 0.5 and 0.5001 are
        // both step 800, and 0.5004 is step 801.
        value = newValue;
        color = newColor;
        track = newTrack;
        if (!same)
            update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // A radius of half the height gives the bar round ends.
        const double r = height() / 2.0;
        painter.setBrush(track);
        painter.drawRoundedRect(QRectF(rect()), r, r);
        const double w = width() * std::clamp(value, 0.0, 1.0);
        if (w <= 0)
            return;
        // The bar grows from the side where reading starts. From right to left, a bar 200 wide at
        // 0.25 is filled from 150 to 200.
        QRectF filled(0, 0, w, height());
        if (layoutDirection() == Qt::RightToLeft)
            filled.moveRight(width());
        painter.setBrush(color);
        painter.drawRoundedRect(filled, r, r);
    }

private:
    // The filled length in quarters of a device pixel, as antialiasing can show it.
    long drawnSteps(double v) const
    {
        return std::lround(width() * devicePixelRatioF() * std::clamp(v, 0.0, 1.0) * 4);
    }
};

// One prayer in the strip: icon, name and time in a column that is scaled down together when the
// tile is too narrow for it.
class PrayerCard::Tile : public ZorvaInkWell {
public:
    Tile(PrayerEvent event, QWidget* parent) : ZorvaInkWell(kTileRadius, parent), m_event(event)
    {
        setCursor(Qt::PointingHandCursor);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(4, 2, 4, 2);
        column->setSpacing(2);
        m_icon = new PrayerIcon(content);
        m_icon->setObjectName(QStringLiteral("prayerTileIcon"));
        column->addWidget(m_icon, 0, Qt::AlignHCenter);
        m_name = new ZorvaText(QString(), {}, content);
        m_name->setAlignment(Qt::AlignHCenter);
        m_time = new ZorvaText(QString(), {}, content);
        m_time->setAlignment(Qt::AlignHCenter);
        column->addWidget(m_name);
        column->addWidget(m_time);
        m_fit = new FitBox(content, 0, this);
        // The tile is a single button, so the scaled content lets the mouse through to it and the
        // FitBox has no presses to hand on here.
        m_fit->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    PrayerEvent event() const { return m_event; }
    TileView view() const { return {m_event, m_name->text(), m_time->text(), m_highlight}; }

    void set(const QString& name, const QString& time, TileHighlight highlight)
    {
        const QPalette context = palette();
        const QColor ink = ZorvaScheme(context).ink;
        // An invalid colour stands for no highlight; the checks of mark.isValid() below and in
        // paintEvent() rest on this.
        const QColor mark = highlight == TileHighlight::current ? ZorvaEduTheme::emeraldOn(context)
                            : highlight == TileHighlight::next  ? ZorvaEduTheme::goldOn(context)
                                                                : QColor();
        // The tile keeps its gold outline and tint; the next prayer's words take a
        // deeper gold, which pale gold on the light card's beige is not legible as.
        const QColor markInk = highlight == TileHighlight::next && !ZorvaEduTheme::isDark(context)
                                   ? QColor(kNextPrayerInkLight)
                                   : mark;
        // A plain tile shows its name and icon in muted ink and its time in full ink. A
        // highlighted one uses the highlight's ink for all three.
        const QColor soft = mark.isValid() ? markInk : withOpacity(ink, kMutedText);
        const ZorvaTextStyle nameStyle =
            styled(context, ZorvaTextRole::LabelMedium, soft, mark.isValid() ? kBold : kMedium);
        const ZorvaTextStyle timeStyle =
            ZorvaEduTheme::digitStyle(styled(context, ZorvaTextRole::LabelLarge, mark.isValid() ? markInk : ink, kBold));
        // Most ticks change nothing here: the tile is then neither laid out nor drawn again.
        // The texts follow a theme switch by themselves, and may have done so before
        // this tile hears of it: the icon's tint is compared too, or it kept the old theme's.
        if (name == m_name->text() && time == m_time->text() && highlight == m_highlight && mark == m_mark &&
            nameStyle == m_name->textStyle() && timeStyle == m_time->textStyle() && soft == m_icon->tint())
            return;
        m_highlight = highlight;
        m_icon->set(prayerTileIcon(m_event), soft);
        m_name->setTextStyle(nameStyle);
        m_name->setText(name);
        m_time->setTextStyle(timeStyle);
        m_time->setText(time);
        // A line box of the style's height is shorter than the bold digits reach below
        // their baseline; the tile, fitted to its lines, cut them off at its foot.
        m_name->setMinimumHeight(int(std::ceil(QFontMetricsF(nameStyle.font()).height())));
        m_time->setMinimumHeight(int(std::ceil(QFontMetricsF(timeStyle.font()).height())));
        m_mark = mark;
        m_set = true;
        setAccessibleName(name + QStringLiteral(" ") + time);
        // A longer name or a heavier weight changes the column's natural size, so the scale is
        // worked out again.
        m_fit->relayout();
        update();
    }

protected:
    // event() above is the tile's prayer; the toolkit's event(QEvent*) keeps its name too.
    using ZorvaInkWell::event;
    void resizeEvent(QResizeEvent*) override { m_fit->setGeometry(rect()); }
    // A theme switched while the program runs reaches the widgets one by one, in no
    // set order: the card may restyle its tiles before a tile has its new palette,
    // so each tile takes its own colours again once it has.
    void changeEvent(QEvent* event) override
    {
        ZorvaInkWell::changeEvent(event);
        // The tile styles itself again from the words it already shows, so it needs nothing from
        // the card. If the card's refresh has already brought it up to date, set() finds no
        // difference and returns.
        if (event->type() == QEvent::PaletteChange && m_set)
            set(m_name->text(), m_time->text(), m_highlight);
    }
    // Painted from the bottom up: plain surface, then the highlight's tint and outline if there is
    // one, then what the ink well draws itself.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The card's plain surface under every tile: the pattern's lines ran through the words.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ZorvaScheme(palette()).surface);
        painter.drawRoundedRect(box, kTileRadius, kTileRadius);
        if (m_mark.isValid()) {
            painter.setPen(QPen(withOpacity(m_mark, kTileOutline), 1));
            painter.setBrush(withOpacity(m_mark, kTileFill));
            painter.drawRoundedRect(box, kTileRadius, kTileRadius);
        }
        // The base class may open its own painter on this widget, and Qt allows one active painter
        // for a device at a time.
        painter.end();
        ZorvaInkWell::paintEvent(event);
    }

private:
    PrayerEvent m_event;
    PrayerIcon* m_icon;
    ZorvaText* m_name;
    ZorvaText* m_time;
    FitBox* m_fit;
    TileHighlight m_highlight = TileHighlight::none;
    QColor m_mark;
    // Until the card first sets the tile, there is nothing to restyle.
    bool m_set = false;
};

// ---------------------------------------------------------------------------

QString prayerTileIcon(PrayerEvent event)
{
    switch (event) {
    case PrayerEvent::sunrise:
        return QStringLiteral("sunrise");
    case PrayerEvent::dhuhr:
        return QStringLiteral("duhr");
    case PrayerEvent::asr:
        return QStringLiteral("asr");
    case PrayerEvent::maghrib:
        return QStringLiteral("maghrib");
    case PrayerEvent::isha:
        return QStringLiteral("isha");
    // These three share the night picture. They are listed by name in place of a default, so that
    // a compiler can warn when an event is added and not handled.
    case PrayerEvent::fajr:
    case PrayerEvent::midnight:
    case PrayerEvent::lastThird:
        break;
    }
    return QStringLiteral("midnight");
}

// The sky's texts take the dark palette in either theme, because they lie on the backdrop and not
// on the card. It is built on the first call and kept, so a theme switch does not reach it and
// references to it stay valid.
const QPalette& PrayerCard::skyPalette()
{
    static const QPalette palette = ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).palette();
    return palette;
}

// Both settings objects are kept by reference and read on later clicks and refreshes, so they have
// to outlive the card.
PrayerCard::PrayerCard(PrayerSettings& settings, PrayerAlertSettings& alertSettings, QWidget* parent)
    : HomeBandCard(parent), m_settings(settings), m_alertSettings(alertSettings)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBodyGap);
    QHBoxLayout* header = buildHeader();

    auto* bodyHost = new QWidget(this);
    m_body = new QStackedLayout(bodyHost);
    // The choose-city panel is built when it is first shown: with a stored city it
    // seldom is, and it costs a scaled stage of its own.
    m_body->addWidget(buildPanel());
    bodyHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(kStripGap);
    // Tiles follow the order of kPrayerCycle, and m_tiles uses the same index. The ignored width
    // with equal stretch gives them equal shares of the strip however long their names are.
    for (std::size_t i = 0; i < kPrayerCycle.size(); ++i) {
        auto* tile = new Tile(kPrayerCycle[i], this);
        tile->setFixedHeight(kStripHeight);
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(tile, &QAbstractButton::clicked, this, [this] { openAlerts(); });
        strip->addWidget(tile, 1);
        m_tiles[i] = tile;
    }

    column->addLayout(header);
    column->addWidget(bodyHost, 1);
    column->addLayout(strip);

    // The place's name and the shifted times follow the settings at once, between ticks.
    connect(&m_settings, &Observable::changed, this, [this] { refresh(); });
    connect(&m_alertSettings, &Observable::changed, this, [this] { refresh(); });
    // So does a newly published interface font.
    connect(&ZorvaEduTheme::published(), &Observable::changed, this, [this] {
        restyleHeader();
        refresh();
    });
    // The first fill follows the building of the widgets, since all three calls write to them. No
    // moment has been given yet, so refresh() works here without a day.
    retranslate();
    restyleHeader();
    refresh();
}

PrayerCard::~PrayerCard() = default;

// Builds the row from the title on the leading side, through a stretch, to the place, image and
// settings buttons. The openers are read when a button is clicked, so they may be set after the
// card is made.
QHBoxLayout* PrayerCard::buildHeader()
{
    auto* header = new QHBoxLayout;
    header->setSpacing(kHeaderGap);

    auto* month = tappable(this, 8);
    auto* monthRow = new QHBoxLayout(month);
    monthRow->setContentsMargins(0, 2, 4, 2);
    monthRow->setSpacing(2);
    m_title = new ZorvaSectionHeading(QString(), ZorvaSectionHeading::Look::home, month);
    monthRow->addWidget(m_title);
    auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 20, month);
    chevron->setMirroredInRightToLeft(true);
    monthRow->addWidget(chevron);
    month->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(month, &QAbstractButton::clicked, this, [this] {
        if (m_monthlyOpener)
            m_monthlyOpener(this);
        else
            open(AppLocalizations::of().homePrayerMonthlyScreen());
    });
    m_monthButton = month;
    header->addWidget(month);
    header->addStretch(1);

    auto* place = tappable(this, 8);
    auto* placeRow = new QHBoxLayout(place);
    placeRow->setContentsMargins(4, 2, 4, 2);
    placeRow->setSpacing(4);
    auto* pin = new ZorvaIconView(QStringLiteral("location_on"), 18, place);
    pin->setColorRole(QPalette::Highlight);
    placeRow->addWidget(pin);
    m_placeName = oneLine(place);
    placeRow->addWidget(m_placeName, 1);
    place->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(place, &QAbstractButton::clicked, this, [this] { fireAndForget(changeCity(), QStringLiteral("change city")); });
    m_placeButton = place;
    header->addWidget(place, 0);

    auto* save = iconButton(QStringLiteral("image"), this);
    connect(save, &QToolButton::clicked, this, [this] {
        // The image needs both the day's times and the place. It gets the date of the moment last
        // shown, which belongs to those times, and not the date of the computer's clock at the
        // click.
        if (m_imageOpener && m_day && m_settings.place())
            m_imageOpener(this, *m_day, *m_settings.place(), m_now.date());
        else
            open(AppLocalizations::of().homePrayerImageScreen());
    });
    m_saveButton = save;
    header->addWidget(save);

    auto* settingsButton = iconButton(QStringLiteral("settings"), this);
    connect(settingsButton, &QToolButton::clicked, this, [this] { openSettings(false); });
    m_settingsButton = settingsButton;
    header->addWidget(settingsButton);

    return header;
}

// Makes the panel without its words: refresh() fills the message and the button, because they
// depend on whether a city is stored.
QWidget* PrayerCard::buildChooseCity()
{
    auto* content = new QWidget;
    content->setPalette(skyPalette());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);
    auto* pin = new ZorvaIconView(QStringLiteral("location_on"), 36, content);
    pin->setColorRole(QPalette::Highlight);
    column->addWidget(pin, 0, Qt::AlignHCenter);
    m_chooseCityText = new ZorvaText(QString(), {}, content);
    m_chooseCityText->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_chooseCityText);
    auto* button = new QPushButton(content);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this] { openSettings(true); });
    m_chooseCityButton = button;
    column->addWidget(button, 0, Qt::AlignHCenter);

    m_chooseCityText->setTextStyle(styled(skyPalette(), ZorvaTextRole::TitleSmall, ZorvaScheme(skyPalette()).ink));

    // The message wraps at a width of 360 and the whole is then scaled to the card. Neither widget
    // has a parent yet: the frame takes over the box, and the stacked layout takes over the frame.
    auto* fit = new FitBox(content, 360, nullptr);
    auto* frame = new SkyFrame(fit, nullptr);
    m_chooseCity = frame;
    return frame;
}

// Until the first call m_chooseCity and the pointers to its text and button are null, so code
// outside has to check before it uses them, as refresh() and restyleHeader() do.
void PrayerCard::showChooseCity()
{
    if (!m_chooseCity)
        m_body->addWidget(buildChooseCity());
    m_body->setCurrentWidget(m_chooseCity);
}

// Builds the countdown panel empty. Its fixed words come from retranslate(), and its colours,
// times and visible rows from refreshPanel().
QWidget* PrayerCard::buildPanel()
{
    const QPalette& sky = skyPalette();
    auto* column = new QWidget;
    column->setPalette(sky);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setSpacing(6);

    m_panelTitle = oneLine(column, Qt::AlignHCenter);
    rows->addWidget(m_panelTitle);
    m_counter = oneLine(column, Qt::AlignHCenter);
    // Keeps the parts of the running counter in the same order when the interface reads from right
    // to left.
    m_counter->setTextDirection(Qt::LeftToRight);
    rows->addWidget(m_counter);
    m_secondary = oneLine(column, Qt::AlignHCenter);
    rows->addWidget(m_secondary);

    // Makes one tappable notice, centred by a stretch on each side, and stores its label in the
    // member passed in. As the row is a button, FitBox leaves clicks on it alone, and they open
    // its own explanation and not the alerts.
    const auto flag = [&](ZorvaText*& text) {
        auto* well = tappable(column, 8);
        auto* row = new QHBoxLayout(well);
        row->setContentsMargins(6, 2, 6, 2);
        row->setSpacing(4);
        row->addStretch();
        auto* icon = new ZorvaIconView(QStringLiteral("info"), 16, well);
        icon->setColorRole(QPalette::WindowText);
        row->addWidget(icon);
        text = oneLine(well);
        row->addWidget(text);
        row->addStretch();
        rows->addWidget(well);
        return well;
    };
    m_daruraFlag = flag(m_daruraText);
    connect(m_daruraFlag, &QAbstractButton::clicked, this, [this] { showDaruraInfo(); });
    m_nahyFlag = flag(m_nahyText);
    connect(m_nahyFlag, &QAbstractButton::clicked, this, [this] { showNahyInfo(); });

    m_progress = new ProgressTrack(column);
    rows->addWidget(m_progress);

    auto* edges = new QHBoxLayout;
    // Each end of the bar gets a label over a time. Equal stretch splits the width in two, and
    // leading and trailing alignment swap sides with the layout direction.
    const auto edge = [&](ZorvaText*& label, ZorvaText*& time, Qt::Alignment alignment) {
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        label = oneLine(column, alignment);
        time = oneLine(column, alignment);
        box->addWidget(label);
        box->addWidget(time);
        edges->addLayout(box, 1);
    };
    edge(m_startLabel, m_startTime, Qt::AlignLeading);
    edge(m_endLabel, m_endTime, Qt::AlignTrailing);
    rows->addLayout(edges);
    m_startLabel->setObjectName(QStringLiteral("barStartLabel"));
    m_startTime->setObjectName(QStringLiteral("barStartTime"));
    m_endTime->setObjectName(QStringLiteral("barEndTime"));
    m_counter->setObjectName(QStringLiteral("countdownCounter"));
    m_secondary->setObjectName(QStringLiteral("countdownSecondary"));

    m_note = new ZorvaText(QString(), {}, column);
    m_note->setAlignment(Qt::AlignHCenter);
    rows->addWidget(m_note);

    auto* fit = new FitBox(column, kColumnWidth, nullptr);
    m_panelFrame = new SkyFrame(fit, nullptr);
    m_sky = m_panelFrame->sky();

    // The whole panel is one button with the frame inside it. Presses on its texts reach it
    // because FitBox hands them on. This outer widget, not the frame, is the page that refresh()
    // selects in the stack.
    auto* panel = tappable(nullptr, kFrameRadius);
    auto* holder = new QVBoxLayout(panel);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(m_panelFrame);
    connect(panel, &QAbstractButton::clicked, this, [this] { openAlerts(); });
    m_panel = panel;
    return panel;
}

// Sets the words that depend on the language alone. Words that also carry a time, a city or a
// prayer's name are set by refresh(), so a language change needs both.
void PrayerCard::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_title->setTitle(l10n.homePrayerTitle());
    m_monthButton->setToolTip(l10n.homePrayerMonthTooltip());
    m_monthButton->setAccessibleName(l10n.homePrayerTitle());
    m_placeButton->setToolTip(l10n.homePrayerChangeCity());
    m_saveButton->setToolTip(l10n.homePrayerSaveImage());
    m_saveButton->setAccessibleName(l10n.homePrayerSaveImage());
    m_settingsButton->setToolTip(l10n.homePrayerSettings());
    m_settingsButton->setAccessibleName(l10n.homePrayerSettings());
    m_panel->setToolTip(l10n.homePrayerPanelTooltip());
    m_daruraText->setText(l10n.homePrayerDaruraFlag());
    m_nahyText->setText(l10n.homePrayerNahyFlag());
    m_note->setText(l10n.homePrayerDelayNote());
}

// Nothing here starts a timer: the caller brings the time forward by calling this. An empty day
// means there are no times to show, and the card then turns to the city panel.
void PrayerCard::showMoment(const std::optional<PrayerData>& day, const QDateTime& now)
{
    m_day = day;
    m_now = now;
    refresh();
}

// The header's looks change with the palette and the language, never with the clock.
void PrayerCard::restyleHeader()
{
    const QPalette context = palette();
    const ZorvaScheme scheme(context);
    m_placeName->setTextStyle(styled(context, ZorvaTextRole::LabelLarge, scheme.ink, kMedium));
    // The casts rely on buildHeader(), which stores the results of iconButton() in these two
    // members. Their declared type does not offer setIcon() for a tool button as such.
    static_cast<QToolButton*>(m_saveButton)->setIcon(ZorvaIcons::icon(QStringLiteral("image"), scheme.ink, 22));
    static_cast<QToolButton*>(m_settingsButton)->setIcon(ZorvaIcons::icon(QStringLiteral("settings"), scheme.ink, 22));
    // The sky palette stays the same, but a newly published interface font changes the text style.
    // The panel may not have been built yet.
    if (m_chooseCityText)
        m_chooseCityText->setTextStyle(styled(skyPalette(), ZorvaTextRole::TitleSmall, ZorvaScheme(skyPalette()).ink));
}

namespace {

// Whether no zone of the place's country keeps the clock of `now` at that moment: the
// times are then this computer's, not the city's, and the card says whose they are.
// Unknown countries say nothing.
bool clockIsNotThePlaces(const PrayerPlace& place, const QDateTime& now)
{
    if (!now.isValid())
        return false;
    const QLocale::Territory territory = QLocale::codeToTerritory(place.country);
    if (territory == QLocale::AnyTerritory)
        return false;
    const int offset = now.offsetFromUtc();
    // Asked every second: the answer is kept for the country and the clock's offset.
    static QHash<QString, bool> known;
    const QString key = place.country + u'@' + QString::number(offset);
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    const QList<QByteArray> zones = QTimeZone::availableTimeZoneIds(territory);
    // A country for which Qt lists no zones counts as no difference, so the card adds nothing to
    // the place's name.
    bool differs = !zones.isEmpty();
    // One matching zone is enough, which matters for countries that span several. The offset is
    // taken at `now`, so summer time counts. For a place in Saudi Arabia, at UTC+3, a computer at
    // UTC+1 finds no match and the zone is shown after the city.
    for (const QByteArray& id : zones)
        if (QTimeZone(id).offsetFromUtc(now) == offset) {
            differs = false;
            break;
        }
    known.insert(key, differs);
    return differs;
}

} // namespace

// Works from the stored members alone, so a signal can call it at any time between ticks. The page
// is chosen first, because that may build the city panel whose texts are filled afterwards; the
// tiles come last and are set with or without a day.
void PrayerCard::refresh()
{
    const QString language = languageCode();
    const AppLocalizations& l10n = AppLocalizations::of();

    const std::optional<PrayerPlace>& place = m_settings.place();
    m_placeButton->setVisible(place.has_value());
    QString placeText = place ? place->displayName(language) : QString();
    if (place && clockIsNotThePlaces(*place, m_now))
        placeText = fillIn(l10n.homePrayerPlaceInZone(),
                           {{u"place", placeText}, {u"zone", arabicDigits(m_now.timeZoneAbbreviation(), language == u"ar")}});
    m_placeName->setText(placeText);
    // Shown under the same conditions that its click handler checks before it opens the image.
    m_saveButton->setVisible(place.has_value() && m_day.has_value());

    if (m_day) {
        m_body->setCurrentWidget(m_panel);
        refreshPanel(*m_day);
    } else {
        // Without a day the old countdown must not linger: counterText() then gives an empty
        // string and accentColor() the primary colour.
        m_countdown.reset();
        // Before its first moment a card with a stored city waits on the panel: the
        // moment comes before anything paints, and it has the day's times.
        if (place && !m_now.isValid())
            m_body->setCurrentWidget(m_panel);
        else
            showChooseCity();
    }
    if (m_chooseCity && place) {
        // Near the poles a chosen city can have days with no sunrise or sunset;
        // asking for a city there would send the user looking for a fault that is not one.
        const QString city = place->displayName(language);
        // The absolute value treats both hemispheres alike, and 60 itself counts as polar. A city
        // at −65 gets the polar message; one at 30 is told that there are no times today.
        m_chooseCityText->setText(std::abs(place->lat) >= kPolarLatitude
                                      ? fillIn(l10n.homePrayerPolarDay(), {{u"city", city}})
                                      : fillIn(l10n.homePrayerNoTimesToday(), {{u"city", city}}));
        m_chooseCityButton->setText(l10n.homePrayerChangeCity());
    } else if (m_chooseCity) {
        m_chooseCityText->setText(l10n.homePrayerChooseCityText());
        m_chooseCityButton->setText(l10n.homePrayerChooseCityButton());
    }

    // Worked out once for the whole strip. Both stay empty without a day, which leaves the tiles
    // without a highlight.
    const std::optional<PrayerData::CycleMoment> current =
        m_day ? std::optional(m_day->cycleCurrent(m_now)) : std::nullopt;
    const std::optional<PrayerData::CycleMoment> next = m_day ? std::optional(m_day->cycleNext(m_now)) : std::nullopt;
    for (Tile* tile : m_tiles) {
        const PrayerEvent event = tile->event();
        // The strip shows the time after the alert settings have been applied, not the bare one in
        // the day's data; that is why a change of those settings refreshes the card.
        const std::optional<QDateTime> time =
            m_day ? displayedAdhan(event, m_day->times, m_alertSettings.countdownConfigs()) : std::nullopt;
        // The current prayer is tested first, so it wins if both moments name the same event.
        const TileHighlight highlight = current && current->event == event ? TileHighlight::current
                                        : next && next->event == event     ? TileHighlight::next
                                                                           : TileHighlight::none;
        tile->set(l10n.prayerName(prayerNameKey(event, m_now)), formatClock(time, language), highlight);
    }
}

void PrayerCard::refreshPanel(const PrayerData& day)
{
    const QPalette& skyContext = skyPalette();
    const ZorvaScheme sky(skyContext);
    const QString language = languageCode();
    // Has to come first: accentColor() and counterText() read m_countdown, and before this line
    // they would answer for the previous moment.
    m_countdown = resolvePrayerCardCountdown(m_alertSettings.countdownConfigs(), day, AppLocalizations::of(),
                                             language, m_now);
    const PrayerCardCountdown& c = *m_countdown;
    const QColor accent = accentColor();
    const QColor muted = withOpacity(sky.ink, kMutedText);

    m_panelTitle->setTextStyle(styled(skyContext, ZorvaTextRole::TitleMedium, sky.ink, kBold));
    m_panelTitle->setText(c.title);
    ZorvaTextStyle counterStyle = styled(skyContext, ZorvaTextRole::DisplaySmall, accent, kBold);
    counterStyle.size = kCounterSize;
    m_counter->setTextStyle(ZorvaEduTheme::digitStyle(counterStyle));
    m_counter->setText(counterText());
    m_secondary->setTextStyle(styled(skyContext, ZorvaTextRole::BodyMedium, sky.ink));
    m_secondary->setText(c.secondary);
    // A hidden row takes no space in the layout, so the panel's natural height changes with it and
    // FitBox scales it anew.
    m_secondary->setVisible(!c.secondary.isEmpty());

    // The two notices are judged by the day's own times and the current moment, independently of
    // the countdown and of the alert settings.
    m_daruraFlag->setVisible(isAsrDarura(m_now, day.times));
    m_daruraText->setTextStyle(styled(skyContext, ZorvaTextRole::LabelLarge, kAmber, kBold));
    // Each notice was built with exactly one icon view, so the search by type finds the right one.
    setIconColor(m_daruraFlag->findChild<ZorvaIconView*>(), kAmber);
    const std::optional<NahyWindow> nahy = nahyAt(m_now, day.times);
    m_nahyFlag->setVisible(nahy.has_value());
    const QColor nahyColor = nahyFlagColor();
    m_nahyText->setTextStyle(styled(skyContext, ZorvaTextRole::LabelLarge, nahyColor, kBold));
    setIconColor(m_nahyFlag->findChild<ZorvaIconView*>(), nahyColor);

    m_progress->set(c.progress, accent, withOpacity(sky.ink, kTrackOpacity));

    const auto edge = [&](ZorvaText* label, ZorvaText* time, const QString& labelText, const QString& timeText,
                          const QColor& color) {
        label->setTextStyle(styled(skyContext, ZorvaTextRole::LabelMedium, color, kBold));
        label->setText(labelText);
        // The time is fainter than its label by a factor of the colour's own opacity. On the muted
        // side that is 0.75 × 0.85 = 0.6375, and on the accent side, where the colour is opaque,
        // 0.85.
        time->setTextStyle(styled(skyContext, ZorvaTextRole::LabelMedium, withOpacity(color, color.alphaF() * kEdgeTimeOpacity)));
        time->setText(timeText);
    };
    // The start is past and stays muted; the end, which the counter runs towards, takes the
    // accent.
    edge(m_startLabel, m_startTime, c.startLabel, c.startTime, muted);
    edge(m_endLabel, m_endTime, c.endLabel, c.endTime, accent);
    m_note->setTextStyle(styled(skyContext, ZorvaTextRole::BodySmall, muted));

    m_panelFrame->setAccent(accent);
    m_sky->setScene(skySceneAt(m_now, day));
    m_panel->setAccessibleName(c.title + QStringLiteral(": ") + counterText());
}

QString PrayerCard::placeText() const
{
    return m_placeName->text();
}

// Empty until the city panel has been built, even when the card has a city.
QString PrayerCard::chooseCityMessage() const
{
    return m_chooseCityText ? m_chooseCityText->text() : QString();
}

// Before the city panel exists its pointer is null, while the stack has held the countdown panel
// since the constructor, so the answer is then false.
bool PrayerCard::showsChooseCity() const
{
    return m_body->currentWidget() == m_chooseCity;
}

QString PrayerCard::counterText() const
{
    return m_countdown ? formatCountdown(m_countdown->counter, languageCode() == QStringLiteral("ar")) : QString();
}

// Colours come from the sky's fixed palette, as the accent is drawn over the backdrop. Without a
// countdown, and for the primary accent, control reaches the last line.
QColor PrayerCard::accentColor() const
{
    const ZorvaScheme sky(skyPalette());
    if (!m_countdown)
        return sky.primary;
    switch (m_countdown->accent) {
    case CountdownAccent::primary:
        break;
    case CountdownAccent::secondary:
        return sky.secondary;
    case CountdownAccent::amber:
        return kAmber;
    }
    return sky.primary;
}

// A strict window is red; another kind is muted like the secondary texts. Outside a window the
// muted colour is returned too, but refreshPanel() hides the notice then.
QColor PrayerCard::nahyFlagColor() const
{
    const std::optional<NahyWindow> nahy = m_day ? nahyAt(m_now, m_day->times) : std::nullopt;
    if (nahy && nahy->kind == NahyKind::strict)
        return kRed;
    return withOpacity(ZorvaScheme(skyPalette()).ink, kMutedText);
}

// The index counts along kPrayerCycle from 0. It is not checked, so the caller has to keep it
// below the number of tiles.
QAbstractButton* PrayerCard::tileButton(int index) const
{
    return m_tiles[std::size_t(index)];
}

QList<PrayerCard::TileView> PrayerCard::tiles() const
{
    QList<TileView> views;
    for (const Tile* tile : m_tiles)
        views.append(tile->view());
    return views;
}

// Asks for a city and stores it. Closing the picker without a choice gives no value and leaves the
// stored place alone. The card is not refreshed here: it follows the settings' changed signal.
QCoro::Task<> PrayerCard::changeCity()
{
    if (!m_cityPicker) {
        co_await showFeatureUnavailable(this, AppLocalizations::of().homePrayerCityPickerScreen());
        co_return;
    }
    const std::optional<PrayerPlace> chosen = co_await m_cityPicker(this);
    if (chosen)
        co_await m_settings.setPlace(*chosen);
}

// Tries the settings window first, even when the caller wanted a city. Without it, the choose-city
// button goes to the city picker if there is one, while the header's settings button goes straight
// to the notice.
void PrayerCard::openSettings(bool orCityPicker)
{
    if (m_settingsOpener) {
        m_settingsOpener(this);
        return;
    }
    // Without the settings window the choice that matters first is the city.
    if (orCityPicker && m_cityPicker) {
        fireAndForget(changeCity(), QStringLiteral("change city"));
        return;
    }
    open(AppLocalizations::of().homePrayerSettings());
}

// The title is taken by value so that it can be moved into the coroutine, which goes on after this
// call has returned.
void PrayerCard::open(QString title)
{
    fireAndForget(showFeatureUnavailable(this, std::move(title)), QStringLiteral("prayer card opener"));
}

// Shared by the countdown panel and the tiles, so a click on either leads to the same place
// whichever prayer was meant.
void PrayerCard::openAlerts()
{
    if (m_alertsOpener)
        m_alertsOpener(this);
    else
        open(AppLocalizations::of().homePrayerAlertsScreen());
}

void PrayerCard::showNahyInfo()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    showInfoWindow(this, l10n.homePrayerNahyTitle(), QString(),
                   {l10n.homePrayerNahyCause(), l10n.homePrayerNahyTawaf()});
}

void PrayerCard::showDaruraInfo()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QString lead;
    // The lead line needs a day and a start time worked out from it. If either is missing the lead
    // stays empty, and the window opens with its title alone.
    if (m_day) {
        if (const auto start = asrDaruraStart(m_day->times))
            lead = fillIn(l10n.homePrayerDaruraLead(), {{u"clock", formatClock(start, languageCode())}});
    }
    // The window gives the times only: quoted evidence and rulings come from
    // content packs, never from the application's own texts.
    showInfoWindow(this, l10n.homePrayerDaruraTitle(), lead, {});
}

// A new language changes words, header looks and the composed texts, in that order. A new palette
// leaves the words alone, so retranslate() is not needed. Tiles restyled here before their own
// palette arrives correct themselves in Tile::changeEvent().
void PrayerCard::changeEvent(QEvent* event)
{
    HomeBandCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        restyleHeader();
        refresh();
    } else if (event->type() == QEvent::PaletteChange) {
        restyleHeader();
        refresh();
    }
}

} // namespace zorva
