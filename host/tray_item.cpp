/*
 * Keeps three pieces of state (labels, prayer status, clock text) and derives the menu, icon and
 * tooltip from them. Most setters store their value and call rebuild(), which fills the menu anew
 * and then shows, updates or drops the tray icon. setClock() is the exception and touches the
 * tooltip alone. The two static parsers turn loosely typed channel arguments into the structs that
 * the setters take.
 */
#include "tray_item.h"

#include "widgets/logo_lockup.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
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
// The status title ("12m", "٣س") as the icon: light text on the brand's deep
// green, as large as the square allows.
QIcon titleIcon(const QString& title)
{
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath background;
        background.addRoundedRect(QRectF(0, 0, size, size), size * 0.2, size * 0.2);
        painter.fillPath(background, QColor(0x0f, 0x4d, 0x3c));
        QFont font;
        font.setBold(true);
        font.setPixelSize(size);
        const QRectF box(size * 0.06, 0, size * 0.88, size);
        // The width is measured at a pixel size equal to the icon's and scaled down to fit the
        // box. At size 64 the box is 56.32 wide: a title measuring 128 gets int(64 * 56.32 / 128)
        // = 28 pixels. A title that fits keeps 64 here and is cut to 44 by the 0.7 cap below. The
        // floor of 6 keeps the pixel size above zero for very long titles.
        const qreal wide = QFontMetricsF(font).horizontalAdvance(title);
        if (wide > box.width())
            font.setPixelSize(std::max(6, int(size * box.width() / wide)));
        font.setPixelSize(std::min(font.pixelSize(), int(size * 0.7)));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, title);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace

TrayItem::TrayItem(QObject* parent) : QObject(parent), m_menu(std::make_unique<QMenu>()) {}

// Defined here because the header only forward-declares QMenu and QSystemTrayIcon, and unique_ptr
// needs the complete types to delete them.
TrayItem::~TrayItem() = default;

TrayItem::Labels TrayItem::labelsFrom(const QVariant& argument)
{
    const QVariantMap map = argument.toMap();
    const auto flag = [&map](const char* key, bool fallback) {
        const QVariant value = map.value(QString::fromLatin1(key));
        // The type is compared, not converted: the string "false" or the number 1 gives the
        // fallback.
        return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
    };
    const auto text = [&map](const char* key) {
        const QVariant value = map.value(QString::fromLatin1(key));
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    return Labels{flag("tray", false), text("tooltip"), text("open"), text("quit"), flag("rtl", true)};
}

TrayItem::PrayerStatus TrayItem::prayerStatusFrom(const QVariant& argument)
{
    const QVariantMap map = argument.toMap();
    PrayerStatus status;
    const QString title = map.value(QStringLiteral("title")).toString();
    // An empty title stays unset, which is what makes icon() choose the emblem.
    if (!title.isEmpty())
        status.title = title;
    status.tooltip = map.value(QStringLiteral("tooltip")).toString();
    for (const QVariant& entry : map.value(QStringLiteral("times")).toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap line = entry.toMap();
        const QVariant text = line.value(QStringLiteral("text"));
        if (text.typeId() != QMetaType::QString)
            continue;
        const QVariant next = line.value(QStringLiteral("next"));
        status.times.append({text.toString(), next.typeId() == QMetaType::Bool && next.toBool()});
    }
    return status;
}

void TrayItem::setPrayerStatus(const PrayerStatus& status)
{
    m_prayer = status;
    rebuild();
}

void TrayItem::clearPrayerStatus()
{
    m_prayer.reset();
    rebuild();
}

void TrayItem::configure(const Labels& labels)
{
    m_labels = labels;
    rebuild();
}

void TrayItem::setClock(const QString& title)
{
    // Without an icon the text is just kept; rebuild() reads it through tooltip() when it makes
    // one.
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
    const QString base = m_prayer && !m_prayer->tooltip.isEmpty() ? m_prayer->tooltip : m_labels.tooltip;
    // With the base "Fajr 04:10" and the clock "12:00" the result is two lines, the clock below.
    return m_clock ? base + QLatin1Char('\n') + *m_clock : base;
}

QIcon TrayItem::icon() const
{
    return m_prayer && m_prayer->title ? titleIcon(*m_prayer->title) : emblemIcon();
}

bool TrayItem::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void TrayItem::rebuild()
{
    // Clearing deletes the actions the menu owns, and their connections with them. The QMenu
    // object itself stays, because the tray icon keeps pointing to it.
    m_menu->clear();
    m_menu->setLayoutDirection(m_labels.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (m_prayer && !m_prayer->times.isEmpty()) {
        // The day's times are for reading; the next prayer is checked and bold.
        for (const PrayerTime& time : m_prayer->times) {
            QAction* row = m_menu->addAction(time.text);
            // A checkable action flips its state before triggered is emitted, so the handler below
            // has to put the mark back.
            row->setCheckable(true);
            row->setChecked(time.next);
            if (time.next) {
                QFont font = row->font();
                font.setBold(true);
                row->setFont(font);
            }
            // A click on a row changes nothing.
            connect(row, &QAction::triggered, row, [row, next = time.next] { row->setChecked(next); });
        }
        m_menu->addSeparator();
    }
    m_menu->addAction(m_labels.open, this, &TrayItem::openRequested);
    m_menu->addSeparator();
    m_menu->addAction(m_labels.quit, this, &TrayItem::quitRequested);

    // The menu is filled before this test, so menu() is complete even when no icon can be shown.
    // Availability is asked at each rebuild: a tray that appears later is used from the next one
    // on.
    if (!m_labels.tray || !QSystemTrayIcon::isSystemTrayAvailable()) {
        m_icon.reset();
        return;
    }
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        // The icon does not take ownership of the menu. m_icon is declared after m_menu and so is
        // destroyed first, while the menu still exists.
        m_icon->setContextMenu(m_menu.get());
        // A click on the icon itself opens the window, as its first menu entry does.
        connect(m_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                emit openRequested();
        });
    }
    m_icon->setIcon(icon());
    m_icon->setToolTip(tooltip());
    m_icon->show();
}

} // namespace zorva::host
