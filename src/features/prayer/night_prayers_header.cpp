/*
 * Fills a column with one or two tiles that each open a screen, and builds it afresh when the
 * content registry or the language changes. The constructor creates the layout before the first
 * rebuild, which works on layout(). Each rebuild replaces the tiles behind m_duas and m_plan, so a
 * pointer taken from the accessors lasts only until the next one.
 */
#include "features/prayer/night_prayers_header.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/prayer/night_prayer_duas_screen.h"
#include "features/qiyam/muqantirin_screen.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_action_tile.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

NightPrayersHeader::NightPrayersHeader(const ContentRoot* root, QWidget* parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("nightPrayersHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kTileGap);
    if (m_root)
        connect(&m_root->registry(), &Observable::changed, this, &NightPrayersHeader::rebuild);
    rebuild();
}

void NightPrayersHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Queued because Qt goes on to pass the language event to the child widgets, and a rebuild at
    // this point would delete them in the middle of that.
    if (event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(this, &NightPrayersHeader::rebuild, Qt::QueuedConnection);
}

void NightPrayersHeader::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    clearLayout(layout(), LayoutWidgets::deleteNow);
    // The old plan tile was just deleted, and the branch that sets this again may be skipped.
    m_plan = nullptr;
    QPointer<NightPrayersHeader> self(this);
    m_duas = new ZorvaActionTile(ZorvaActionTile::Props{
        .icon = QStringLiteral("nightlight"),
        .title = t.nightDuasTitle(),
        .subtitle = t.nightDuasSubtitle(),
        .onTap = [self] {
            if (self)
                fireAndForget(openNightPrayerDuas(self), QStringLiteral("night duas"));
        }});
    m_duas->setObjectName(QStringLiteral("nightPrayersDuasTile"));
    layout()->addWidget(m_duas);
    if (m_root && m_root->providesPrefix(QStringLiteral("quran"))) {
        m_plan = new ZorvaActionTile(ZorvaActionTile::Props{
            .icon = QStringLiteral("book"),
            .title = t.muqantirinTitle(),
            .subtitle = t.nightDuasPlanSubtitle(),
            .onTap = [self] {
                if (self)
                    fireAndForget(openMuqantirin(self), QStringLiteral("muqantirin"));
            }});
        m_plan->setObjectName(QStringLiteral("nightPrayersPlanTile"));
        layout()->addWidget(m_plan);
    }
}

} // namespace zorva
