#include "app/home/service_card.h"

#include "app/home/category_window.h"
#include "app/home/home_metrics.h"
#include "app/home/service_categories.h"
#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/contests/contest_live.h"
#include "features/contests/widgets/contest_alert_dot.h"
#include "l10n/app_localizations.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorva {

namespace {

// The border over the card's content, drawn in the look the card asks for.
class CardFrame : public QWidget {
public:
    explicit CardFrame(ServiceCard* card) : QWidget(card), m_card(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = m_card->borderWidth();
        QColor gold = ServiceCard::kGold;
        gold.setAlphaF(float(m_card->borderOpacity()));
        painter.setPen(QPen(gold, w));
        painter.setBrush(Qt::NoBrush);
        const double inset = w / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), ServiceCard::kRadius - inset,
                                ServiceCard::kRadius - inset);
    }

private:
    ServiceCard* m_card;
};

// Blurs the alpha of an image in place: three box passes each way, close to a
// Gaussian of the given blur radius.
void blurAlpha(QImage& image, double blurRadius)
{
    const int radius = std::max(1, int(std::lround(blurRadius * 0.57735 + 0.5)));
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = qAlpha(image.pixel(x, y));
    std::vector<int> line;
    const auto pass = [&](int count, int length, auto at) {
        line.resize(size_t(length));
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < length; ++j)
                line[size_t(j)] = at(i, j);
            int sum = 0;
            for (int j = -radius; j <= radius; ++j)
                sum += line[size_t(std::clamp(j, 0, length - 1))];
            for (int j = 0; j < length; ++j) {
                at(i, j) = sum / (2 * radius + 1);
                sum += line[size_t(std::min(j + radius + 1, length - 1))] - line[size_t(std::max(j - radius, 0))];
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(h, w, [&](int y, int x) -> int& { return alpha[size_t(y) * w + x]; });
        pass(w, h, [&](int x, int y) -> int& { return alpha[size_t(y) * w + x]; });
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, alpha[size_t(y) * w + x]));
}

} // namespace

// The soft shadow of a child (its drawn shape in `color`, blurred), placed
// where the child is; drawn by the card under its content. Graphics effects
// are not used: the card is often drawn through a scaling stage, where they fail.
ServiceCard::Shadow ServiceCard::shadowOf(QWidget* child, const QColor& color, double blur) const
{
    const int pad = int(std::ceil(blur * 2));
    if (child->width() <= 0 || child->height() <= 0)
        return {};
    QImage image(child->size() + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    child->render(&image, QPoint(pad, pad), QRegion(), QWidget::DrawChildren);
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), color);
    tint.end();
    blurAlpha(image, blur);
    return {image, child->mapTo(this, QPoint(-pad, -pad))};
}

void ServiceCard::updateShadows()
{
    // Made once the events in hand are handled: drawing the children for their
    // shadow lays them out, which must not happen inside their own resize.
    if (m_shadowsPending)
        return;
    m_shadowsPending = true;
    QMetaObject::invokeMethod(this, &ServiceCard::makeShadows, Qt::QueuedConnection);
}

void ServiceCard::makeShadows()
{
    // A paint that came first made them already, and drew them.
    if (!m_shadowsPending)
        return;
    drawShadows();
    update();
}

void ServiceCard::drawShadows()
{
    m_shadowsPending = false;
    QColor iconShadow = Qt::black;
    iconShadow.setAlphaF(float(kIconShadowOpacity));
    m_titleShadow = shadowOf(m_title, Qt::black, kTitleShadowBlur);
    m_iconShadow = shadowOf(m_icon, iconShadow, kIconShadowBlur);
}

ServiceCard::ServiceCard(const ResolvedCategory& category, double textScale, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_category(category.category),
      m_features(category.features),
      m_textScale(std::max(1.0, textScale)),
      m_picture(AppPictures::covering(category.category->image(), sizeHint())),
      m_border(new ZorvaAnimationController(kBorderMs, this)),
      m_tapArea(new ZorvaInkWell(kRadius, this)),
      m_title(new ZorvaText(QString(), {}, m_tapArea)),
      m_icon(new ZorvaIconView(category.category->icon, kIconSize, m_tapArea)),
      m_frame(new CardFrame(this))
{
    const QString title = AppLocalizations::of().dailyAppCategory(m_category->id);
    m_title->setText(title);
    m_title->setMaxLines(kTitleLines);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setColor(kGold);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One button for screen readers: "Open <title>".
    m_tapArea->setAccessibleName(AppLocalizations::of().homeOpenPrefix() + title);
    connect(m_tapArea, &QAbstractButton::clicked, this,
            [this] { fireAndForget(open(), QStringLiteral("service card")); });
    connect(m_border, &ZorvaAnimationController::valueChanged, m_frame, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pictureBox = sizeHint();
    m_alert = new ContestAlertSpot(kAlertDot, ContestLive::instance(), [this] {
        QStringList ids;
        for (const AppFeature& feature : m_features)
            ids.append(feature.id);
        return ids;
    }, this);
    restyle();
}

void ServiceCard::setFeatures(std::vector<AppFeature> features)
{
    m_features = std::move(features);
    m_alert->refresh();
}

int ServiceCard::heightFor(int width, double textScale)
{
    return int(std::lround(home::serviceCardHeight(width, std::max(1.0, textScale))));
}

QSize ServiceCard::sizeHint() const
{
    constexpr int kWidth = 300;
    return QSize(kWidth, heightFor(kWidth, m_textScale));
}

int ServiceCard::heightForWidth(int width) const
{
    return heightFor(width, m_textScale);
}

double ServiceCard::hoverLook() const
{
    return m_lookFrom + (m_lookTo - m_lookFrom) * m_border->value();
}

double ServiceCard::borderOpacity() const
{
    return kRestBorderOpacity + (1 - kRestBorderOpacity) * hoverLook();
}

double ServiceCard::borderWidth() const
{
    return kRestBorderWidth + (kHoverBorderWidth - kRestBorderWidth) * hoverLook();
}

void ServiceCard::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_lookFrom = hoverLook();
    m_lookTo = hovered ? 1 : 0;
    m_border->reset();
    if (Motion::instance().reduceMotion())
        m_border->setValue(1);
    else
        m_border->forward();
    m_frame->update();
}

void ServiceCard::enterEvent(QEnterEvent* event)
{
    ZorvaThemedWidget::enterEvent(event);
    setHovered(true);
}

void ServiceCard::leaveEvent(QEvent* event)
{
    ZorvaThemedWidget::leaveEvent(event);
    setHovered(false);
}

QCoro::Task<> ServiceCard::open()
{
    QPointer<ServiceCard> self(this);
    // Copies: the card may change or go while the window is open.
    const std::vector<AppFeature> features = m_features;
    const ServiceCategory* category = m_category;
    std::optional<AppFeature> chosen;
    if (features.size() == 1) {
        chosen = features.front();
    } else if (!features.empty()) {
        ZorvaDialogOptions options;
        options.maxWidth = kDialogMaxWidth;
        // Named first: a capturing temporary inside co_await is destroyed twice by GCC 12.
        ZorvaDialog::Builder builder = [category, features, decorate = m_decorateTile](ZorvaDialog&) {
            return new CategoryWindow(*category, features, decorate);
        };
        QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(this, std::move(builder), options);
        const std::optional<QVariant> result = co_await std::move(shown);
        bool ok = false;
        const int index = result ? result->toInt(&ok) : -1;
        if (ok && index >= 0 && index < int(features.size()))
            chosen = features[size_t(index)];
    }
    // Opened from the card, after the window has gone, and only while the card is still shown.
    if (chosen && self && chosen->open)
        co_await chosen->open(self.data());
}

void ServiceCard::restyle()
{
    ZorvaTextStyle style = ZorvaEduTheme::uiStyle(ZorvaEduTheme::displayFamily(), Qt::white, kTitleSize, kTitleWeight);
    m_title->setTextStyle(style);
    // Another family needs another height: its letters reach further below the line.
    placeParts();
}

void ServiceCard::resizeEvent(QResizeEvent* event)
{
    ZorvaThemedWidget::resizeEvent(event);
    placeParts();
}

void ServiceCard::fetchPicture()
{
    // The card holds its picture at the size it draws it: fifteen full-size pictures
    // held for a home screen's cards would cost more than everything else on it.
    // Before its first layout a card has no size of its own yet; it keeps the picture
    // made for its size hint.
    if (m_picture.isNull() || !testAttribute(Qt::WA_Resized))
        return;
    const QSize needed = (QSizeF(size()) * devicePixelRatioF()).toSize();
    if (needed.isEmpty())
        return;
    const bool grown = needed.width() > m_pictureBox.width() || needed.height() > m_pictureBox.height();
    // Fetched again only when it grows, or shrinks to less than half across, so that a
    // window being dragged larger or smaller does not draw the pictures again at each step.
    const bool shrunk = 2 * needed.width() < m_pictureBox.width() && 2 * needed.height() < m_pictureBox.height();
    if (!grown && !shrunk)
        return;
    m_pictureBox = needed;
    m_picture = AppPictures::covering(m_category->image(), needed);
}

void ServiceCard::placeParts()
{
    fetchPicture();
    m_tapArea->setGeometry(rect());
    m_frame->setGeometry(rect());
    m_frame->raise();
    const int titleWidth = std::max(0, width() - 2 * kTitleInset);
    const int titleHeight = m_title->heightForWidth(titleWidth);
    m_title->setGeometry(kTitleInset, height() - kTitleInset - titleHeight, titleWidth, titleHeight);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int iconX = rtl ? kIconInset : width() - kIconInset - kIconSize;
    m_icon->setGeometry(iconX, kIconInset, kIconSize, kIconSize);
    // The dot's circle sits 12 px from the start and top edges.
    const QPointF dotCentre = m_alert->centre();
    const double dotRadius = m_alert->diameter() / 2;
    const double dotX = rtl ? width() - kAlertInset - dotRadius : kAlertInset + dotRadius;
    m_alert->move(int(dotX - dotCentre.x()), int(kAlertInset + dotRadius - dotCentre.y()));
    m_alert->raise();
    updateShadows();
}

void ServiceCard::paintEvent(QPaintEvent*)
{
    // The children are laid out by now: a first paint draws the card with its
    // shadows, not a frame without them and another one after.
    if (m_shadowsPending)
        drawShadows();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.setClipPath(clip);
    if (!m_picture.isNull()) {
        // Covers the card, centred.
        const QSizeF picture = m_picture.size();
        const double scale = std::max(width() / picture.width(), height() / picture.height());
        const QSizeF drawn = picture * scale;
        painter.drawImage(QRectF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(),
                                 drawn.height()),
                          m_picture);
    } else {
        painter.fillRect(rect(), ZorvaEduTheme::brandFillDeepOn(palette()));
    }
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(1, kShade);
    painter.fillRect(rect(), shade);
    for (const Shadow* shadow : {&m_titleShadow, &m_iconShadow})
        if (!shadow->image.isNull())
            painter.drawImage(shadow->at, shadow->image);
}

} // namespace zorva
