#include "tray_item.h"

#include "app/logo_lockup.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace zorva::host {

namespace {
QIcon emblemIcon()
{
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        LogoLockup::paintEmblem(painter, QRectF(0, 0, size, size), false);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace

TrayItem::TrayItem(QObject* parent) : QObject(parent), m_menu(std::make_unique<QMenu>()) {}

TrayItem::~TrayItem() = default;

TrayItem::Labels TrayItem::labelsFrom(const QVariant& argument)
{
    const QVariantMap map = argument.toMap();
    const auto flag = [&map](const char* key, bool fallback) {
        const QVariant value = map.value(QString::fromLatin1(key));
        return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
    };
    const auto text = [&map](const char* key) {
        const QVariant value = map.value(QString::fromLatin1(key));
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    return Labels{flag("tray", false), text("tooltip"), text("open"), text("quit"), flag("rtl", true)};
}

void TrayItem::configure(const Labels& labels)
{
    m_labels = labels;
    rebuild();
}

void TrayItem::setClock(const QString& title)
{
    if (title.isEmpty())
        m_clock.reset();
    else
        m_clock = title;
    // Only the text changes, once a second: no need to rebuild the menu.
    if (m_icon)
        m_icon->setToolTip(tooltip());
}

void TrayItem::clearClock()
{
    m_clock.reset();
    rebuild();
}

QString TrayItem::tooltip() const
{
    return m_clock ? m_labels.tooltip + QLatin1Char('\n') + *m_clock : m_labels.tooltip;
}

bool TrayItem::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void TrayItem::rebuild()
{
    m_menu->clear();
    m_menu->setLayoutDirection(m_labels.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    m_menu->addAction(m_labels.open, this, &TrayItem::openRequested);
    m_menu->addSeparator();
    m_menu->addAction(m_labels.quit, this, &TrayItem::quitRequested);

    if (!m_labels.tray || !QSystemTrayIcon::isSystemTrayAvailable()) {
        m_icon.reset();
        return;
    }
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>(emblemIcon());
        m_icon->setContextMenu(m_menu.get());
        // A click on the icon itself opens the window, as its first menu entry does.
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                emit openRequested();
        });
    }
    m_icon->setToolTip(tooltip());
    m_icon->show();
}

} // namespace zorva::host
