/*
 * Tells missing content from content that fails to load, and builds the view shown for the missing
 * kind. The view's buttons start an install or open the downloads, but neither reports back to the
 * view. The outcome comes through the registry's changed signal, which runs the callback given by
 * the screen.
 */
#include "features/content_status/content_missing.h"

#include "base/async.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/download/download_source.h"
#include "features/content_status/content_status_screen.h"
#include "features/content_status/content_ui.h"
#include "features/downloads/downloads_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/observable.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>

namespace zorva {

// One absent id is enough: with ids a and b and just a present, the answer is notInstalled. An
// empty list gives unreadable, since nothing in it is absent.
ContentProblem contentProblem(const ContentRoot& root, const QStringList& ids)
{
    for (const QString& id : ids) {
        if (!root.has(id))
            return ContentProblem::notInstalled;
    }
    return ContentProblem::unreadable;
}

ContentNotInstalledView::ContentNotInstalledView(const QString& name, ContentRegistry& registry,
                                                 std::function<void()> installed, QWidget* parent)
    : ZorvaThemedWidget(parent)
{
    setObjectName(QStringLiteral("contentNotInstalled"));
    const AppLocalizations& l10n = AppLocalizations::of();
    // Decides both the hint's wording and whether the download button is made, so the text does
    // not offer a way that has no button. Without a download source m_download stays null.
    const bool canDownload = !DownloadSource::root().isEmpty();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    column->addStretch(1);
    auto* icon = new ZorvaIconView(QStringLiteral("download_for_offline"), kIconSize, content);
    icon->setColorRole(QPalette::PlaceholderText);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(kGap);
    m_title = new ZorvaText(fillIn(l10n.contentMissingTitle(), {{u"name", name}}), {}, content);
    m_title->setObjectName(QStringLiteral("message"));
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);
    m_hint = new ZorvaText(canDownload ? l10n.contentMissingFromFileOrDownload() : l10n.contentMissingFromFile(), {},
                           content);
    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_hint);
    column->addSpacing(kGap);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    buttons->addStretch(1);
    m_install = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.contentMissingInstall(), QStringLiteral("add"), content);
    m_install->setObjectName(QStringLiteral("installFromFile"));
    connect(m_install, &QPushButton::clicked, this, [this] {
        // The bool answer is dropped because a successful install is noticed through the registry,
        // like one made elsewhere.
        fireAndForget(content_ui::withoutAnswer(installPackFromPicker(this)), QStringLiteral("install from file"));
    });
    buttons->addWidget(m_install);
    if (canDownload) {
        m_download = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.contentMissingDownload(),
                                     QStringLiteral("cloud_download"), content);
        m_download->setObjectName(QStringLiteral("openDownloads"));
        connect(m_download, &QPushButton::clicked, this,
                [this] { fireAndForget(openDownloads(this), QStringLiteral("downloads screen")); });
        buttons->addWidget(m_download);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ZorvaScrollArea(content, this));

    // Whatever installs a pack (this view's button, the downloads, another window)
    // changes the registry; the screen then reads again, once. Queued, so the
    // screen may replace this view from inside the call.
    if (installed) {
        // The lambda needs the handle that connect() returns after the lambda has been built. The
        // shared pointer gives both sides the same slot: it is captured empty and filled by the
        // assignment.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(
            &registry, &Observable::changed, this,
            [connection, installed = std::move(installed)] {
                // Disconnecting comes first, because installed() may replace this view, and
                // changes made from then on should not trigger another reload.
                QObject::disconnect(*connection);
                installed();
            },
            Qt::QueuedConnection);
    }
    // Has to follow the creation of both texts: they were made with an empty style, and restyle()
    // uses them without a null check.
    restyle();
}

// Takes the colours and fonts afresh from the current scheme, so it can run again after a theme
// change. The title keeps its role's colour; the hint gets the weaker one.
void ContentNotInstalledView::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::BodyLarge);
    title.height = kLineHeight;
    m_title->setTextStyle(title);
    ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodyMedium);
    hint.height = kLineHeight;
    hint.color = scheme.hint;
    m_hint->setTextStyle(hint);
}

} // namespace zorva
