#include "features/media/media_hub_screen.h"

#include "base/async.h"
#include "features/content_status/content_ui.h"
#include "features/media/video_card.h"
#include "theme/app_pictures.h"
#include "widgets/zorva_section_heading.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace zorva {

MediaHubLiveCards::MediaHubLiveCards(QList<VideoCard*> cards, QWidget* parent) : QWidget(parent), m_cards(std::move(cards))
{
    setObjectName(QStringLiteral("mediaHubLiveCards"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (VideoCard* card : std::as_const(m_cards))
        card->setParent(this);
}

bool MediaHubLiveCards::sideBySideAt(double width, int cards)
{
    return std::max(videoGridColumns(width), 1) >= cards;
}

int MediaHubLiveCards::heightForWidth(int width) const
{
    if (m_cards.isEmpty())
        return 0;
    if (sideBySideAt(width, int(m_cards.size()))) {
        const int each = (width - kGap * (int(m_cards.size()) - 1)) / int(m_cards.size());
        int tallest = 0;
        for (VideoCard* card : m_cards)
            tallest = std::max(tallest, card->heightForWidth(each));
        return tallest + kBelow;
    }
    int height = 0;
    for (VideoCard* card : m_cards)
        height += card->heightForWidth(width) + kBelow;
    return height;
}

QSize MediaHubLiveCards::sizeHint() const
{
    return {600, heightForWidth(600)};
}

void MediaHubLiveCards::resizeEvent(QResizeEvent*)
{
    const int n = int(m_cards.size());
    if (n == 0)
        return;
    if (sideBySide()) {
        const double each = (width() - kGap * double(n - 1)) / n;
        int tallest = 0;
        for (VideoCard* card : std::as_const(m_cards))
            tallest = std::max(tallest, card->heightForWidth(int(each)));
        for (int i = 0; i < n; ++i) {
            const QRect logical(int(std::lround(i * (each + kGap))), 0, int(each), tallest);
            m_cards[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
        }
        return;
    }
    int y = 0;
    for (VideoCard* card : std::as_const(m_cards)) {
        const int h = card->heightForWidth(width());
        card->setGeometry(0, y, width(), h);
        y += h + kBelow;
    }
}

MediaHubScreen::MediaHubScreen(MediaHubOpeners openers, QWidget* parent)
    : QWidget(parent), m_openers(std::move(openers))
{
    setObjectName(QStringLiteral("mediaHubScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build();
}

void MediaHubScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(this, &MediaHubScreen::build, Qt::QueuedConnection);
}

void MediaHubScreen::build()
{
    QLayout* column = layout();
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_tiles.clear();
    const AppLocalizations& l10n = AppLocalizations::of();
    column->addWidget(content_ui::pageBar(this, l10n.mediaHubTitle()));

    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(kInset, kInset, kInset, kInset);
    list->setSpacing(0);
    const auto opener = [this](MediaHubOpeners::Open open, QString what) {
        return [this, open = std::move(open), what = std::move(what)] {
            fireAndForget(open(this), what);
        };
    };
    const auto addTile = [&](const char* name, ZorvaActionTile::Props props, int gapAfter) {
        auto* tile = new ZorvaActionTile(std::move(props));
        tile->setObjectName(QString::fromLatin1(name));
        list->addWidget(tile);
        list->addSpacing(gapAfter);
        m_tiles.append(tile);
    };
    if (m_openers.lectures)
        addTile("mediaHubLectures",
                {.icon = QStringLiteral("ondemand_video"),
                 .title = l10n.mediaHubLecturesTitle(),
                 .subtitle = l10n.mediaHubLecturesSubtitle(),
                 .onTap = opener(m_openers.lectures, QStringLiteral("[media] lectures")),
                 .semanticLabel = l10n.mediaHubLecturesLabel()},
                kTileGap);
    if (m_openers.myDownloads)
        addTile("mediaHubDownloads",
                {.icon = QStringLiteral("download_for_offline"),
                 .title = l10n.mediaHubDownloadsTitle(),
                 .subtitle = l10n.mediaHubDownloadsSubtitle(),
                 .color = ZorvaEduTheme::goldOn(palette()),
                 .onTap = opener(m_openers.myDownloads, QStringLiteral("[media] my downloads")),
                 .semanticLabel = l10n.mediaHubDownloadsLabel()},
                kSectionGap);
    else if (!m_tiles.isEmpty())
        list->addSpacing(kSectionGap - kTileGap);

    m_live = nullptr;
    if (m_openers.liveBroadcast) {
        auto* heading = new ZorvaSectionHeading(l10n.mediaHubLiveHeading());
        heading->setObjectName(QStringLiteral("mediaHubLiveHeading"));
        list->addWidget(heading);
        QList<VideoCard*> cards;
        for (LiveChannel channel : kLiveChannels) {
            VideoCard::Props props;
            const QImage picture = AppPictures::picture(channel == LiveChannel::makkah
                                                            ? QStringLiteral("assets/images/live/makkah.jpg")
                                                            : QStringLiteral("assets/images/live/madinah.jpg"));
            if (!picture.isNull())
                props.thumbnail = picture;
            props.title = liveChannelTitle(channel);
            props.subtitle = liveChannelSubtitle(channel);
            props.badges = {VideoBadge{l10n.liveBadge(), video_card::kLiveRed}};
            props.semanticLabel = l10n.liveLabelPrefix() + props.title;
            props.onOpen = [this, channel] {
                fireAndForget(m_openers.liveBroadcast(this, channel), QStringLiteral("[media] live"));
            };
            auto* card = new VideoCard(std::move(props));
            card->setObjectName(QStringLiteral("mediaHubLiveCard"));
            cards.append(card);
        }
        m_live = new MediaHubLiveCards(cards);
        list->addWidget(m_live);
        list->addSpacing(kSectionGap - MediaHubLiveCards::kBelow);
    }
    if (m_openers.radio)
        addTile("mediaHubRadio",
                {.icon = QStringLiteral("radio"),
                 .title = l10n.mediaHubRadioTitle(),
                 .subtitle = l10n.mediaHubRadioSubtitle(),
                 .onTap = opener(m_openers.radio, QStringLiteral("[media] radio")),
                 .semanticLabel = l10n.mediaHubRadioLabel()},
                kSectionGap);

    QWidget* footer = mediaFooterNote(l10n.mediaHubFooter(), palette());
    footer->setObjectName(QStringLiteral("mediaHubFooter"));
    list->addWidget(footer);
    list->addStretch(1);
    m_body = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body));
    column->addWidget(m_body);
}

QCoro::Task<> openMediaHub(QWidget* context, MediaHubOpeners openers)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new MediaHubScreen(std::move(openers));
    co_await navigator->pushAndWait(screen, QStringLiteral("media"));
}

} // namespace zorva
