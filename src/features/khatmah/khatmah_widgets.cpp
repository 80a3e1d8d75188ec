/*
 * Builds the parts the khatmah screens have in common and paints two of them by hand. The helpers
 * in khatmah_ui make labelled fields, the juz list and a yes/no dialog, taking wording and digits
 * from the current app language. The ring and the card keep only their look: a setter stores
 * values and calls update(), and paintEvent reads them back when Qt next repaints. The confirm
 * coroutine suspends while its dialog is open and resumes with the answer.
 */
#include "features/khatmah/khatmah_widgets.h"

#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zorva {

namespace khatmah_ui {

bool arabic() { return !AppLocalizations::of().isEnglish(); }
// Two languages only: whatever is not English counts as Arabic.
QString language() { return arabic() ? QStringLiteral("ar") : QStringLiteral("en"); }

ZorvaText* text(const QString& text, ZorvaTextRole role, std::optional<QColor> color, QWidget* parent)
{
    return content_ui::text(text, role, color, parent);
}

void notice(const QWidget* context, const QString& text) { content_ui::notice(context, text); }

// The field must not be null, since its scheme gives the label colour. Adding it to the layout
// makes the box its parent, so the caller places and owns just the box.
QWidget* labelled(const QString& label, QWidget* field)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(text(label, ZorvaTextRole::LabelMedium, ZorvaScheme::of(*field).hint));
    column->addWidget(field);
    return box;
}

QComboBox* juzBox()
{
    auto* box = new QComboBox;
    box->setObjectName(QStringLiteral("khatmahJuzField"));
    // Items go in by number, so juz 5 sits at index 4 and carries 5 as its data.
    for (int juz = 1; juz <= 30; ++juz)
        box->addItem(fillIn(AppLocalizations::of().khatmahJuzItem(), {{u"n", arabicDigits(juz, arabic())}}), juz);
    return box;
}

// The strings come by value because a coroutine outlives the call's temporaries once it suspends.
QCoro::Task<bool> confirm(QWidget* context, QString title, QString body, QString cancel, QString confirmLabel,
                          bool destructive)
{
    ZorvaDialogOptions options;
    options.maxWidth = 460;
    // Captures by value, so the builder carries its own copies of the strings.
    ZorvaDialog::Builder builder = [=](ZorvaDialog&) {
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(24, 24, 24, 24);
            column->setSpacing(12);
            ZorvaText* heading = text(title, ZorvaTextRole::TitleLarge, std::nullopt, content);
            heading->setObjectName(QStringLiteral("confirmTitle"));
            heading->setAccessibleName(title);
            column->addWidget(heading);
            column->addWidget(text(body, ZorvaTextRole::BodyMedium, std::nullopt, content));
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addStretch(1);
            auto* no = new ZorvaButton(ZorvaButton::Kind::Text, cancel, QString(), content);
            no->setObjectName(QStringLiteral("confirmCancel"));
            auto* yes = new ZorvaButton(ZorvaButton::Kind::Filled, confirmLabel, QString(), content);
            yes->setObjectName(QStringLiteral("confirmYes"));
            if (destructive) {
                const QColor error = ZorvaEduTheme::errorOn(content->palette());
                yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }").arg(error.name()));
            }
            // The content is the connection's context, so the handler goes when it does. The
            // dialog is looked up at click time, and without one the click does nothing.
            QObject::connect(no, &QPushButton::clicked, content, [content] {
                if (ZorvaDialog* dialog = ZorvaDialog::of(content))
                    dialog->done(false);
            });
            QObject::connect(yes, &QPushButton::clicked, content, [content] {
                if (ZorvaDialog* dialog = ZorvaDialog::of(content))
                    dialog->done(true);
            });
            row->addWidget(no);
            row->addWidget(yes);
            column->addLayout(row);
            return content;
        };
    const std::optional<QVariant> answer = co_await showZorvaDialog(context, std::move(builder), options);
    // A dialog that ends without an answer counts as no.
    co_return answer && answer->toBool();
}

} // namespace khatmah_ui

KhatmahRing::KhatmahRing(int size, double stroke, QWidget* parent) : QWidget(parent), m_size(size), m_stroke(stroke)
{
    setFixedSize(size, size);
}

void KhatmahRing::setProgress(double share)
{
    // A share of 1.2 is kept as 1, and -0.1 as 0.
    m_progress = std::clamp(share, 0.0, 1.0);
    update();
}

void KhatmahRing::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void KhatmahRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a valid colour set, the gold is taken from the palette at each paint, so it follows
    // a palette change.
    const QColor color = m_color.isValid() ? m_color : ZorvaEduTheme::goldOn(palette());
    // The pen is centred on the outline, so half the stroke falls outside it; one more pixel
    // leaves room for the smoothed edge. A stroke of 6 gives an inset of 4.
    const double inset = m_stroke / 2 + 1;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPen track(withOpacity(color, 0.18), m_stroke);
    painter.setPen(track);
    painter.drawEllipse(box);
    if (m_progress <= 0)
        return;
    QPen arc(color, m_stroke);
    arc.setCapStyle(Qt::RoundCap);
    // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock: 90 * 16 is
    // the top, and a negative span runs clockwise. A share of 0.25 spans -1440 and ends at three
    // o'clock.
    painter.setPen(arc);
    // Clockwise from the top in either direction of the interface: a gauge is not text.
    painter.drawArc(box, 90 * 16, -int(std::lround(m_progress * 360 * 16)));
}

KhatmahCard::KhatmahCard(QWidget* parent) : QWidget(parent) {}

void KhatmahCard::setLook(double radius, QColor fill, QColor border, bool goldGradient)
{
    m_radius = radius;
    m_fill = std::move(fill);
    m_border = std::move(border);
    m_gradient = goldGradient;
    update();
}

void KhatmahCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1-pixel border covers whole pixels instead of blurring over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, m_radius, m_radius);
    // The gradient is a faint tint of the border colour, so the plain fill has to go under it.
    if (m_gradient) {
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, withOpacity(m_border, 0.12));
        fill.setColorAt(1, withOpacity(m_border, 0.03));
        painter.fillPath(path, m_fill);
        painter.fillPath(path, fill);
    } else {
        painter.fillPath(path, m_fill);
    }
    // The border comes last, or the fill would cover its inner half.
    painter.setPen(QPen(m_border, 1));
    painter.drawPath(path);
}

} // namespace zorva
