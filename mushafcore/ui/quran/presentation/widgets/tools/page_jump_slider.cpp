/*
 * Lets the reader pick a page by dragging a track, stepping with buttons or arrow keys, or typing
 * a number, then jump to it on request. Every input ends in PageJumpSlider, which holds one
 * pending page as a double and redraws the pill, button, field and track from it through
 * refresh(). The track keeps no page of its own: it reports pixel distances or steps and reads the
 * page back when it paints. The reader itself moves only in go(), which closes the sheet first.
 */
#include "mushafcore/ui/page_jump_slider.h"

#include "mushafcore/reader_texts.h"
#include "core/utils/reader_tools_rules.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/ui/tool_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace mushafcore {
namespace {

using namespace tools;

// The drag area: movement anywhere across its box moves the pending page at a
// fixed rate, whatever its width; a tap does nothing.
class JumpTrack : public QWidget {
public:
    JumpTrack(PageJumpSlider* slider, QColor accent) : QWidget(slider), m_slider(slider), m_accent(std::move(accent))
    {
        setFixedHeight(36);
        setMinimumWidth(60);
        setCursor(Qt::SizeHorCursor);
        // A click focuses it too, so the arrow keys reach it after a drag.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_lastX = event->position().x(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Moves count only between a press and its release, so a stray move without a recorded
        // start changes nothing.
        if (!m_lastX)
            return;
        const double x = event->position().x();
        // Pages run toward the end side of the layout, as the track is drawn.
        m_slider->drag(isRightToLeft() ? *m_lastX - x : x - *m_lastX);
        // Each move hands on only the distance since the one before; measured from the press
        // point, earlier movement would be added again.
        m_lastX = x;
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_lastX.reset(); }
    void keyPressEvent(QKeyEvent* event) override
    {
        // The horizontal arrows follow the drawn direction, so in a right-to-left layout Left goes
        // forward. Up and Down mean the same in both layouts, and other keys are left to QWidget.
        const Qt::Key forward = isRightToLeft() ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key backward = isRightToLeft() ? Qt::Key_Right : Qt::Key_Left;
        if (event->key() == forward || event->key() == Qt::Key_Up)
            m_slider->step(1);
        else if (event->key() == backward || event->key() == Qt::Key_Down)
            m_slider->step(-1);
        else
            QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Turns an alignment from -1 to 1 into a fraction from 0 to 1: page 1 gives 0, the middle
        // of the range 0.5.
        const double f = (PageJump::thumbAlignment(m_slider->page()) + 1.0) / 2.0;
        const bool rtl = isRightToLeft();
        const QRectF bar(0, height() / 2.0 - 3, width(), 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(m_accent, 0.16));
        painter.drawRoundedRect(bar, 3, 3);
        painter.setBrush(m_accent);
        const double filled = bar.width() * f;
        // The filled part grows from the start side, so in a right-to-left layout its left edge
        // moves while its right edge stays put.
        painter.drawRoundedRect(QRectF(rtl ? bar.right() - filled : bar.left(), bar.top(), filled, bar.height()), 3, 3);
        // The thumb travels so that it sits flush with either end; page 1 is at the start side.
        const QRectF thumb((width() - 20) * (rtl ? 1.0 - f : f), height() / 2.0 - 10, 20, 20);
        // A soft shadow, one pixel low: the widest and faintest ellipse comes first (opacity 0.1,
        // then about 0.13, then 0.2), and the thumb covers their middle.
        for (int i = 3; i >= 1; --i) {
            painter.setBrush(faded(m_accent, 0.4 / (i + 1)));
            painter.drawEllipse(thumb.adjusted(-i, -i + 1, i, i + 1));
        }
        painter.setBrush(m_accent);
        painter.drawEllipse(thumb);
    }

private:
    PageJumpSlider* m_slider;
    QColor m_accent;
    // Holds a value only during a drag, which is how a move knows whether it belongs to one.
    std::optional<double> m_lastX;
};

} // namespace

// The arguments are moved into the members, so the body must read m_accent, m_text and m_lang and
// not the parameters.
PageJumpSlider::PageJumpSlider(QColor accent, QColor text, QString languageCode, std::optional<int> readerPage,
                               QWidget* parent)
    : QWidget(parent), m_accent(std::move(accent)), m_text(std::move(text)), m_lang(std::move(languageCode)),
      m_page(PageJump::initial(readerPage))
{
    setObjectName(QStringLiteral("pageJumpSlider"));
    const QString title = ql::pageJumpGoToPage(m_lang);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    header->addWidget(new ToolIcon(QStringLiteral("menu_book"), 18, m_accent, this));
    header->addSpacing(8);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setFont(toolFont(m_lang, 13.5, 700));
    QPalette pal = titleLabel->palette();
    pal.setColor(QPalette::WindowText, m_text);
    titleLabel->setPalette(pal);
    header->addWidget(titleLabel);
    header->addStretch(1);
    m_pill = new QLabel(this);
    m_pill->setObjectName(QStringLiteral("pageJumpPill"));
    m_pill->setFont(toolFont(m_lang, 13, 800));
    m_pill->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 10px; padding: 2px 10px; }")
                              .arg(m_accent.name(QColor::HexArgb)));
    header->addWidget(m_pill);
    column->addLayout(header);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(6);
    ToolIconButton::Look look{34, 18, m_accent, faded(m_accent, 0.10), faded(m_accent, 0.22)};
    auto* minus = new ToolIconButton(QStringLiteral("remove"), look,
                                     ql::pageJumpPreviousPage(m_lang), this);
    auto* plus = new ToolIconButton(QStringLiteral("add"), look,
                                    ql::pageJumpNextPage(m_lang), this);
    minus->setObjectName(QStringLiteral("pageJumpMinus"));
    plus->setObjectName(QStringLiteral("pageJumpPlus"));
    connect(minus, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(plus, &QAbstractButton::clicked, this, [this] { step(1); });
    m_track = new JumpTrack(this, m_accent);
    m_track->setObjectName(QStringLiteral("pageJumpTrack"));
    m_track->setAccessibleName(title);
    // Page 1 is at the start side of the layout: the right in a right-to-left one.
    controls->addWidget(minus);
    controls->addWidget(m_track, 1);
    controls->addWidget(plus);
    column->addSpacing(4);
    column->addLayout(controls);

    column->addSpacing(8);
    auto* goRow = new QHBoxLayout;
    goRow->setSpacing(8);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("pageJumpField"));
    m_field->setAccessibleName(title);
    m_field->setFont(toolFont(m_lang, 14, 700));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setMaxLength(4);
    m_field->setFixedWidth(76);
    // HexArgb keeps the alpha in the colour's name; the plain name would drop it and draw the
    // faded border at full strength.
    m_field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: 1px solid %2; "
                                          "border-radius: 12px; padding: 8px 6px; }")
                               .arg(m_text.name(QColor::HexArgb), faded(m_accent, 0.45).name(QColor::HexArgb)));
    // A typed number moves the pending page at once; Enter goes there.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires for the user's edits and not for setText, so refresh() cannot start
        // this again. While m_typing is set the field keeps what was typed: 900 moves the pending
        // page to 604 but still reads 900. Text that is no number leaves the pending page as it
        // was.
        if (const std::optional<int> typedPage = PageJump::typed(text)) {
            m_typing = true;
            setPage(*typedPage);
            m_typing = false;
        }
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // The edit has already moved the pending page, so this only checks that the field holds a
        // number. Enter on an empty or unreadable field does nothing.
        if (PageJump::typed(m_field->text()))
            go();
    });
    goRow->addWidget(m_field);
    m_go = new QPushButton(this);
    m_go->setObjectName(QStringLiteral("pageJumpGo"));
    m_go->setCursor(Qt::PointingHandCursor);
    m_go->setFont(toolFont(m_lang, 14, 800));
    m_go->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 12px; "
                                       "padding: 10px 8px; }")
                            .arg(m_accent.name(QColor::HexArgb)));
    connect(m_go, &QPushButton::clicked, this, &PageJumpSlider::go);
    goRow->addWidget(m_go, 1);
    column->addLayout(goRow);
    // Writes the first texts, and needs the pill, track, field and button to exist already.
    refresh();
}

// The pending page may carry a fraction from a drag; what is shown and jumped to is a whole page,
// so 259.9 appears as 260.
int PageJumpSlider::shownPage() const { return PageJump::rounded(m_page); }

QString PageJumpSlider::localized(int n) const { return convertNumbersAccordingToLang(QString::number(n), m_lang); }

QString PageJumpSlider::pillText() const
{
    return localized(shownPage()) + QStringLiteral(" / ") + localized(kQuranPageCount);
}

// Out-of-range values are pulled to the nearest end, 0 to page 1 and 900 to 604.
void PageJumpSlider::setPage(double page)
{
    m_page = std::clamp(page, 1.0, double(kQuranPageCount));
    refresh();
}

void PageJumpSlider::step(int delta)
{
    // Steps go by the page shown, not the raw fraction: from 259.9, shown as 260, one step back
    // shows 259.
    m_page = PageJump::stepped(m_page, delta);
    refresh();
}

void PageJumpSlider::drag(double dx)
{
    // The fraction is kept between moves, so slow drags of a pixel or so add up instead of being
    // rounded away. A 30 pixel drag from page 250 gives 259.9.
    m_page = PageJump::dragged(m_page, dx);
    refresh();
}

void PageJumpSlider::go()
{
    // Read before the sheet closes, because this widget belongs to the sheet and the jump should
    // no longer depend on it.
    const int page = shownPage();
    QWidget* self = this;
    tools::closeToolSheet(self);
    QuranLibrary::jumpToPage(page);
}

void PageJumpSlider::refresh()
{
    const QString title = ql::pageJumpGoToPage(m_lang);
    m_pill->setText(pillText());
    m_go->setText(title + QLatin1Char(' ') + localized(shownPage()));
    m_track->setAccessibleDescription(pillText());
    // Rewriting the field in the middle of an edit would replace the user's digits and move the
    // cursor.
    if (!m_typing)
        m_field->setText(localized(shownPage()));
    m_track->update();
}

void PageJumpSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one pixel border is centred on its path, so the half pixel inset keeps it whole inside
    // the widget.
    painter.setPen(QPen(faded(m_accent, 0.18), 1));
    painter.setBrush(faded(m_accent, 0.06));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

} // namespace mushafcore
