#include "features/prayer/how_to_pray_screens.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_dialog.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "widgets/zoomable_picture.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kGuidePadding = 24;
constexpr int kGuideGap = 14;

bool guideArabic()
{
    return !AppLocalizations::of().isEnglish();
}

QString guideLanguageCode()
{
    return guideArabic() ? QStringLiteral("ar") : QStringLiteral("en");
}

ZorvaCard* guideCard(QVBoxLayout*& column, ZorvaCard::Colour fill, ZorvaCard::Colour border)
{
    auto* box = new ZorvaCard(ZorvaCard::Look{.radius = 16, .fill = std::move(fill), .border = std::move(border)});
    column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    return box;
}

ZorvaCard* borderedCard(QVBoxLayout*& column)
{
    return guideCard(column, [](const QPalette& p) { return ZorvaScheme(p).surface; },
                     [](const QPalette& p) { return ZorvaScheme(p).divider; });
}

ZorvaText* guideText(const QString& text, ZorvaTextRole role, std::optional<QColor> colour = std::nullopt,
                     bool bold = false)
{
    ZorvaText* out = content_ui::text(text, role, colour);
    if (bold) {
        ZorvaTextStyle style = out->textStyle();
        style.weight = int(QFont::Bold);
        out->setTextStyle(style);
    }
    return out;
}

QColor guidePrimary()
{
    return ZorvaEduTheme::emeraldOn(qApp->palette());
}

QColor guideGold()
{
    return ZorvaEduTheme::goldOn(qApp->palette());
}

QColor guideHint()
{
    return ZorvaScheme(qApp->palette()).hint;
}

// Selectable, so that it can be copied.
QWidget* quranText(const QString& text, double size)
{
    auto* out = new ZorvaSelectableText;
    out->setObjectName(QStringLiteral("prayerArabic"));
    ZorvaTextStyle style = ZorvaEduTheme::quranStyle(ZorvaScheme(qApp->palette()).ink, size);
    style.weight = int(QFont::Bold);
    out->setTextDirection(Qt::RightToLeft);
    out->setText(text, style);
    out->setAlignment(Qt::AlignHCenter);
    return out;
}

QWidget* guideColumn(QVBoxLayout*& column)
{
    auto* page = new QWidget;
    column = new QVBoxLayout(page);
    column->setContentsMargins(kGuidePadding, kGuidePadding, kGuidePadding, kGuidePadding);
    column->setSpacing(kGuideGap);
    return page;
}

} // namespace

// --- the step's picture ---

QImage prayerStepImage(const PrayerStep& step)
{
    // The stem comes from the guide's file: a plain name, never a path.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9][a-z0-9_-]{0,63}\\z"));
    if (!plain.match(step.image).hasMatch())
        return {};
    return AppPictures::picture(step.imageAsset());
}

PrayerStepPicture::PrayerStepPicture(const PrayerStep& step, QWidget* parent)
    : QAbstractButton(parent), m_title(step.title), m_image(prayerStepImage(step))
{
    setObjectName(QStringLiteral("prayerStepPicture"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    retranslate();
    connect(this, &QAbstractButton::clicked, this, &PrayerStepPicture::enlarge);
}

void PrayerStepPicture::retranslate()
{
    const QString tip = AppLocalizations::of().howToPrayEnlarge();
    setToolTip(tip);
    setAccessibleName(m_title + QStringLiteral(" · ") + tip);
}

void PrayerStepPicture::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void PrayerStepPicture::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // Its height follows the width the card gives it.
    const int height = heightForWidth(width());
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

int PrayerStepPicture::heightForWidth(int width) const
{
    return std::clamp(int(std::lround(width * kHeightShare)), kLeastHeight, kMostHeight);
}

QSize PrayerStepPicture::sizeHint() const
{
    const int width = 480;
    return QSize(width, heightForWidth(width));
}

void PrayerStepPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(QPen(guideGold(), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(frame, 12, 12);
    if (!m_image.isNull()) {
        const QRectF inner = frame.adjusted(8, 8, -8, -8);
        const QSizeF fitted = QSizeF(m_image.size()).scaled(inner.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), m_image);
    }
    // The enlarge mark in the bottom corner at the end side.
    const int side = 20;
    const int inset = 10;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect mark(rtl ? inset : width() - inset - side, height() - inset - side, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(guidePrimary(), 0.12));
    painter.drawRoundedRect(QRectF(mark).adjusted(-4, -4, 4, 4), 8, 8);
    ZorvaIcons::icon(QStringLiteral("open_in_full"), guidePrimary(), side).paint(&painter, mark);
    if (hasFocus()) {
        painter.setPen(QPen(guidePrimary(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 11, 11);
    }
}

void PrayerStepPicture::enlarge()
{
    if (m_image.isNull())
        return;
    ZorvaDialogOptions options;
    options.maxWidth = kEnlargedWidth;
    options.maxHeightFactor = kEnlargedHeight;
    const QString title = m_title;
    const QImage image = m_image;
    // Nothing waits for the window: it closes by itself.
    ZorvaDialog::open(
        this, [title, image](ZorvaDialog&) -> QWidget* { return new PrayerStepPictureWindow(title, image); }, options);
}

namespace {

// The enlarged picture takes the dialog's width and the height its shape asks for
// there; the dialog holds it to the window's height.
class PrayerStepViewer final : public ZoomablePicture {
public:
    static constexpr int kLeastHeight = 240;

    explicit PrayerStepViewer(const QImage& image) : ZoomablePicture(image, Qt::white, PrayerStepPicture::kMostZoom)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMinimumSize(320, kLeastHeight);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (image().isNull() || image().width() <= 0)
            return kLeastHeight;
        return std::max(kLeastHeight, int(std::lround(double(width) * image().height() / image().width())));
    }
    QSize sizeHint() const override
    {
        const int width = PrayerStepPicture::kEnlargedWidth;
        return QSize(width, heightForWidth(width));
    }
};

} // namespace

PrayerStepPictureWindow::PrayerStepPictureWindow(const QString& title, const QImage& image, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("prayerStepPictureWindow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    ZorvaText* heading = guideText(title, ZorvaTextRole::TitleMedium, std::nullopt, true);
    heading->setObjectName(QStringLiteral("prayerStepPictureTitle"));
    header->addWidget(heading, 1);
    header->addWidget(new ZorvaCloseButton, 0, Qt::AlignTop);
    column->addLayout(header);
    auto* ground = new ZorvaCard(ZorvaCard::Look{.radius = 12, .fill = [](const QPalette&) { return QColor(Qt::white); }});
    auto* groundColumn = new QVBoxLayout(ground);
    groundColumn->setContentsMargins(8, 8, 8, 8);
    m_viewer = new PrayerStepViewer(image);
    m_viewer->setObjectName(QStringLiteral("prayerStepPictureViewer"));
    m_viewer->setAccessibleName(title);
    groundColumn->addWidget(m_viewer);
    column->addWidget(ground, 1);
    ZorvaText* hint = guideText(AppLocalizations::of().howToPrayZoomHint(), ZorvaTextRole::BodySmall, guideHint());
    hint->setObjectName(QStringLiteral("prayerStepPictureHint"));
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
}

// --- shared pieces ---

PrayerNumberDisc::PrayerNumberDisc(const QString& text, int diameter, QWidget* parent) : QWidget(parent), m_text(text)
{
    setFixedSize(diameter, diameter);
}

void PrayerNumberDisc::paintEvent(QPaintEvent*)
{
    const QColor primary = ZorvaEduTheme::emeraldOn(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(primary, 0.14));
    painter.drawEllipse(rect());
    QFont font = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelLarge).font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(primary);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

QWidget* prayerRecitationBlock(const PrayerRecitation& recitation)
{
    QVBoxLayout* column = nullptr;
    ZorvaCard* box = guideCard(column, [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.07); },
                               [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.2); });
    box->setObjectName(QStringLiteral("prayerRecitation"));
    if (!recitation.label.isEmpty())
        column->addWidget(guideText(recitation.label, ZorvaTextRole::LabelLarge, guideGold(), true));
    if (!recitation.arabic.isEmpty())
        column->addWidget(quranText(recitation.arabic, 22));
    if (!recitation.transliteration.isEmpty()) {
        column->addWidget(guideText(recitation.transliteration, ZorvaTextRole::BodyMedium, guidePrimary()));
    }
    if (!recitation.meaning.isEmpty())
        column->addWidget(guideText(recitation.meaning, ZorvaTextRole::BodyMedium, guideHint()));
    if (!recitation.source.isEmpty())
        column->addWidget(guideText(recitation.source, ZorvaTextRole::BodySmall, guideHint()));
    return box;
}

QWidget* prayerNoteBand(const QString& text)
{
    QVBoxLayout* column = nullptr;
    ZorvaCard* box = guideCard(column, [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.1); },
                               [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.5); });
    box->setObjectName(QStringLiteral("prayerNote"));
    auto* row = new QHBoxLayout;
    auto* icon = new ZorvaIconView(QStringLiteral("lightbulb"), 20);
    icon->setColor(guideGold());
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(guideText(text, ZorvaTextRole::BodyMedium), 1);
    column->addLayout(row);
    return box;
}

QWidget* prayerGuideIntro(const QString& text, const QString& icon)
{
    QVBoxLayout* column = nullptr;
    ZorvaCard* box = guideCard(column, [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.12); },
                               [](const QPalette& p) { return ZorvaEduTheme::goldOn(p); });
    box->setObjectName(QStringLiteral("prayerGuideIntro"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* view = new ZorvaIconView(icon, 26);
    view->setColor(guideGold());
    row->addWidget(view, 0, Qt::AlignTop);
    row->addWidget(guideText(text, ZorvaTextRole::BodyLarge), 1);
    column->addLayout(row);
    return box;
}

// --- hub ---

HowToPrayHubScreen::HowToPrayHubScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("howToPrayHub"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    build();
}

void HowToPrayHubScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &HowToPrayHubScreen::build, Qt::QueuedConnection);
}

void HowToPrayHubScreen::build()
{
    const AppLocalizations& t = AppLocalizations::of();
    clearLayout(layout(), LayoutWidgets::deleteNow);
    layout()->addWidget(content_ui::pageBar(this, t.howToPrayTitle()));
    QVBoxLayout* column = nullptr;
    QWidget* page = guideColumn(column);
    column->addWidget(prayerGuideIntro(t.howToPrayIntro(), QStringLiteral("menu_book")));
    struct Tile {
        const char* name;
        const char* icon;
        QString title;
        QString subtitle;
        std::function<void()> open;
    };
    QPointer<HowToPrayHubScreen> self(this);
    const auto guide = [self](PrayerTextGuideKind kind) {
        return [self, kind] {
            if (self)
                fireAndForget(openPrayerTextGuide(self, kind), QStringLiteral("how to pray"));
        };
    };
    const Tile tiles[] = {
        {"howToPraySteps", "self_improvement", t.howToPrayObligatory(), t.howToPrayObligatorySubtitle(),
         [self] {
             if (self)
                 fireAndForget(openPrayerSteps(self), QStringLiteral("how to pray"));
         }},
        {"howToPrayEid", "celebration", t.howToPrayEid(), t.howToPrayEidSubtitle(), guide(PrayerTextGuideKind::eid)},
        {"howToPrayJanazah", "groups", t.howToPrayJanazah(), t.howToPrayJanazahSubtitle(),
         guide(PrayerTextGuideKind::janazah)},
        {"howToPrayIstikhara", "auto_awesome", t.howToPrayIstikhara(), t.howToPrayIstikharaSubtitle(),
         guide(PrayerTextGuideKind::istikhara)},
    };
    for (const Tile& tile : tiles) {
        auto* action = new ZorvaActionTile(ZorvaActionTile::Props{
            .icon = QLatin1String(tile.icon), .title = tile.title, .subtitle = tile.subtitle, .onTap = tile.open});
        action->setObjectName(QLatin1String(tile.name));
        column->addWidget(action);
    }
    column->addStretch(1);
    auto* body = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page));
    layout()->addWidget(body);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(body, 1);
}

// --- guide screens ---

PrayerGuideScreen::PrayerGuideScreen(const ContentRoot* root, std::optional<PrayerTextGuideKind> kind,
                                     HowToPrayService& service, QWidget* parent)
    : LoadingPage(QString(), parent), m_root(root), m_kind(kind), m_service(service)
{
    setObjectName(kind ? QStringLiteral("prayerTextGuideScreen") : QStringLiteral("prayerStepsScreen"));
    m_language = guideLanguageCode();
    rebuild();
    fireAndForget(load(), QStringLiteral("[how to pray] load"));
}

QString PrayerGuideScreen::title() const
{
    const AppLocalizations& t = AppLocalizations::of();
    if (!m_kind)
        return t.howToPrayObligatory();
    switch (*m_kind) {
    case PrayerTextGuideKind::eid: return t.howToPrayEid();
    case PrayerTextGuideKind::janazah: return t.howToPrayJanazah();
    case PrayerTextGuideKind::istikhara: return t.howToPrayIstikhara();
    }
    return {};
}

void PrayerGuideScreen::changeEvent(QEvent* event)
{
    LoadingPage::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        QMetaObject::invokeMethod(this, &PrayerGuideScreen::rebuild, Qt::QueuedConnection);
    } else if (event->type() == QEvent::LanguageChange) {
        QPointer<PrayerGuideScreen> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (!self)
                    return;
                if (self->m_language != guideLanguageCode()) {
                    self->m_language = guideLanguageCode();
                    fireAndForget(self->load(), QStringLiteral("[how to pray] load"));
                } else {
                    self->rebuild();
                }
            },
            Qt::QueuedConnection);
    }
}

QCoro::Task<> PrayerGuideScreen::load()
{
    QPointer<PrayerGuideScreen> self(this);
    const QString language = m_language;
    m_loading = true;
    m_failed = false;
    rebuild();
    std::shared_ptr<const PrayerStepsGuide> steps;
    std::shared_ptr<const PrayerTextGuide> guide;
    bool failed = !m_root;
    if (m_root) {
        try {
            if (m_kind)
                guide = co_await m_service.textGuide(*m_root, *m_kind, language);
            else
                steps = co_await m_service.steps(*m_root, language);
        } catch (const std::exception& error) {
            logLine(QStringLiteral("[how to pray] ") + QString::fromUtf8(error.what()));
            failed = true;
        }
    }
    // A load for a language switched away from meanwhile is dropped.
    if (!self || language != m_language)
        co_return;
    m_steps = steps;
    m_guide = guide;
    m_failed = failed;
    m_loading = false;
    rebuild();
}

void PrayerGuideScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    setTitle(title());
    if (m_loading) {
        showLoading();
    } else if (m_failed) {
        const auto retry = [this] { fireAndForget(load(), QStringLiteral("[how to pray] load")); };
        const QString id = m_kind ? contentIdOf(*m_kind) : QString::fromLatin1(HowToPrayService::kStepsId);
        if (m_root)
            showLoadFailure(*m_root, {id}, QStringLiteral("prayerGuideFailed"), t.howToPrayLoadFailed(),
                            t.howToPrayTryAgain(), retry);
        else
            showFailure(QStringLiteral("prayerGuideFailed"), t.howToPrayLoadFailed(), t.howToPrayTryAgain(), retry);
    } else {
        QWidget* page = m_kind ? (m_guide ? textBody(*m_guide) : new QWidget)
                               : (m_steps ? stepsBody(*m_steps) : new QWidget);
        showContent(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page)));
    }
}

QWidget* PrayerGuideScreen::stepsBody(const PrayerStepsGuide& guide)
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = guideArabic();
    QVBoxLayout* column = nullptr;
    QWidget* page = guideColumn(column);
    for (const PrayerStep& step : guide.steps) {
        QVBoxLayout* card = nullptr;
        ZorvaCard* box = borderedCard(card);
        box->setObjectName(QStringLiteral("prayerStep"));
        auto* header = new QHBoxLayout;
        header->setSpacing(12);
        const QString number = arabicDigits(step.number, arabic);
        auto* disc = new PrayerNumberDisc(number, 34);
        disc->setObjectName(QStringLiteral("prayerStepNumber"));
        disc->setAccessibleName(fillIn(t.howToPrayStep(), {{u"n", number}}));
        header->addWidget(disc, 0, Qt::AlignVCenter);
        header->addWidget(guideText(step.title, ZorvaTextRole::TitleMedium, std::nullopt, true), 1);
        card->addLayout(header);
        if (!step.posture.isEmpty())
            card->addWidget(guideText(step.posture, ZorvaTextRole::BodyMedium, guideHint()));
        // A step whose picture the application does not carry shows none.
        if (!step.image.isEmpty() && !prayerStepImage(step).isNull())
            card->addWidget(new PrayerStepPicture(step));
        if (!step.intro.isEmpty()) {
            ZorvaText* intro = guideText(step.intro, ZorvaTextRole::BodyLarge);
            ZorvaTextStyle style = intro->textStyle();
            style.weight = int(QFont::DemiBold);
            intro->setTextStyle(style);
            card->addWidget(intro);
        }
        for (const PrayerRecitation& recitation : step.recitations)
            card->addWidget(prayerRecitationBlock(recitation));
        if (!step.note.isEmpty())
            card->addWidget(prayerNoteBand(step.note));
        column->addWidget(box);
    }
    QVBoxLayout* recap = nullptr;
    ZorvaCard* recapBox = guideCard(recap, [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.1); },
                                    [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.4); });
    recapBox->setObjectName(QStringLiteral("prayerRecap"));
    recap->addWidget(guideText(guide.recap.title, ZorvaTextRole::TitleMedium, std::nullopt, true));
    for (const QString& line : guide.recap.lines)
        recap->addWidget(guideText(line, ZorvaTextRole::BodyMedium));
    if (!guide.recap.done.isEmpty())
        recap->addWidget(guideText(guide.recap.done, ZorvaTextRole::BodyLarge, guidePrimary(), true));
    if (!guide.recap.after.isEmpty())
        recap->addWidget(guideText(guide.recap.after, ZorvaTextRole::BodyMedium));
    column->addWidget(recapBox);
    if (!guide.flows.isEmpty()) {
        ZorvaText* heading = guideText(t.howToPrayCompleting(), ZorvaTextRole::TitleMedium, guidePrimary(), true);
        heading->setObjectName(QStringLiteral("prayerCompleting"));
        column->addWidget(heading);
        for (const PrayerFlow& flow : guide.flows) {
            QVBoxLayout* card = nullptr;
            ZorvaCard* box = borderedCard(card);
            box->setObjectName(QStringLiteral("prayerFlow"));
            auto* lines = new QWidget;
            auto* linesColumn = new QVBoxLayout(lines);
            linesColumn->setContentsMargins(0, 0, 0, 0);
            for (const QString& line : flow.lines)
                linesColumn->addWidget(guideText(line, ZorvaTextRole::BodyMedium));
            lines->hide();
            auto* tile = new ZorvaActionTile(ZorvaActionTile::Props{
                .icon = QStringLiteral("mosque"), .title = flow.title, .onTap = [lines] { lines->setVisible(!lines->isVisible()); }});
            card->addWidget(tile);
            card->addWidget(lines);
            column->addWidget(box);
        }
    }
    column->addStretch(1);
    return page;
}

QWidget* PrayerGuideScreen::textBody(const PrayerTextGuide& guide)
{
    const bool arabic = guideArabic();
    QVBoxLayout* column = nullptr;
    QWidget* page = guideColumn(column);
    if (!guide.intro.isEmpty()) {
        QString icon = QStringLiteral("auto_awesome");
        if (m_kind == PrayerTextGuideKind::eid)
            icon = QStringLiteral("celebration");
        else if (m_kind == PrayerTextGuideKind::janazah)
            icon = QStringLiteral("groups");
        column->addWidget(prayerGuideIntro(guide.intro, icon));
    }
    for (const PrayerGuideSection& section : guide.sections) {
        QVBoxLayout* card = nullptr;
        ZorvaCard* box = borderedCard(card);
        box->setObjectName(QStringLiteral("prayerSection"));
        card->addWidget(guideText(section.title, ZorvaTextRole::TitleMedium, guidePrimary(), true));
        int position = 0;
        for (const PrayerGuideItem& item : section.items) {
            ++position;
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            if (section.numbered) {
                auto* disc = new PrayerNumberDisc(arabic ? shapeArabicDigits(QString::number(position))
                                                         : QString::number(position),
                                                  28);
                disc->setObjectName(QStringLiteral("prayerItemNumber"));
                row->addWidget(disc, 0, Qt::AlignTop);
            } else {
                auto* dot = new PrayerNumberDisc(QString(), 8);
                dot->setObjectName(QStringLiteral("prayerItemDot"));
                row->addWidget(dot, 0, Qt::AlignTop);
            }
            row->addWidget(guideText(item.text, ZorvaTextRole::BodyLarge), 1);
            card->addLayout(row);
            if (item.recitation)
                card->addWidget(prayerRecitationBlock(*item.recitation));
            if (!item.note.isEmpty())
                card->addWidget(prayerNoteBand(item.note));
        }
        if (!section.done.isEmpty())
            card->addWidget(guideText(section.done, ZorvaTextRole::BodyLarge, guidePrimary(), true));
        if (!section.cases.isEmpty()) {
            if (!section.casesTitle.isEmpty())
                card->addWidget(guideText(section.casesTitle, ZorvaTextRole::TitleSmall, std::nullopt, true));
            for (const QString& line : section.cases)
                card->addWidget(guideText(line, ZorvaTextRole::BodyMedium));
        }
        if (section.evidence) {
            const PrayerGuideEvidence& e = *section.evidence;
            QVBoxLayout* evidence = nullptr;
            ZorvaCard* evidenceBox =
                guideCard(evidence, [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.08); },
                          [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.4); });
            evidenceBox->setObjectName(QStringLiteral("prayerEvidence"));
            auto* head = new QHBoxLayout;
            auto* icon = new ZorvaIconView(QStringLiteral("menu_book"), 20);
            icon->setColor(guideGold());
            head->addWidget(icon);
            head->addWidget(guideText(e.title, ZorvaTextRole::TitleSmall, guideGold(), true), 1);
            evidence->addLayout(head);
            if (!e.lead.isEmpty())
                evidence->addWidget(guideText(e.lead, ZorvaTextRole::BodyMedium, guideHint()));
            if (!e.arabic.isEmpty())
                evidence->addWidget(quranText(QStringLiteral("«") + e.arabic + QStringLiteral("»"), 20));
            if (!e.transliteration.isEmpty()) {
                evidence->addWidget(guideText(e.transliteration, ZorvaTextRole::BodyMedium, guidePrimary()));
            }
            if (!e.meaning.isEmpty())
                evidence->addWidget(guideText(e.meaning, ZorvaTextRole::BodyMedium, guideHint()));
            if (!e.source.isEmpty())
                evidence->addWidget(guideText(e.source, ZorvaTextRole::BodySmall, guideHint()));
            card->addWidget(evidenceBox);
        }
        column->addWidget(box);
    }
    column->addStretch(1);
    return page;
}

// --- openers ---

QCoro::Task<> openHowToPray(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(new HowToPrayHubScreen, QStringLiteral("how_to_pray"));
}

QCoro::Task<> openPrayerSteps(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    co_await navigator->pushAndWait(new PrayerGuideScreen(root, std::nullopt), QStringLiteral("how_to_pray/steps"));
}

QCoro::Task<> openPrayerTextGuide(QWidget* context, PrayerTextGuideKind kind)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    co_await navigator->pushAndWait(new PrayerGuideScreen(root, kind), QStringLiteral("how_to_pray/") + toName(kind));
}

} // namespace zorva
