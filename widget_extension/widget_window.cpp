/*
 * Shows the current timeline entry in a frameless desktop window and keeps it up to date. reload
 * reads the feed, rebuilds the entries and renews the file watches; tick runs about once a second,
 * picks the entry for the present moment from the stored list and turns to reload when a feed has
 * appeared or the list has run out. A left press remembered until release tells a click, which
 * opens a link, from a drag, which moves the window.
 */
#include "widget_window.h"

#include "widget_texts.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QWindow>

namespace zorva::widget {

WidgetWindow::Services WidgetWindow::systemServices(const QString& feedPath)
{
    // Clock and zone are functions, asked anew on use; the languages are a list taken once, here.
    return Services{feedPath,
                    [] { return Instant(QDateTime::currentMSecsSinceEpoch()); },
                    [] { return QTimeZone::systemTimeZone(); },
                    QLocale::system().uiLanguages(),
                    [](const QUrl& link) { QDesktopServices::openUrl(link); }};
}

WidgetWindow::WidgetWindow(WidgetForm form, Services services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus),
      m_services(std::move(services)), m_view(new NextPrayerView(this))
{
    // Reads the member, since the parameter has already been moved from.
    setWindowTitle(widgetText(QStringLiteral("widget.name"), preferredLanguage(m_services.userLanguages)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setForm(form);
    // Clicks and drags are the window's.
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(widgetSize(form));
    followScheme();

    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &WidgetWindow::reload);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &WidgetWindow::reload);
    // Single shot and restarted after each tick, so the delay is worked out afresh and lateness
    // does not add up.
    m_ticker.setSingleShot(true);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        tick();
        scheduleTick();
    });
    reload();
    scheduleTick();
}

void WidgetWindow::reload()
{
    // Nothing is kept between readings: the file decides what is shown.
    const Instant now = m_services.now();
    const FeedContext context
        = feedContext(loadFeed(m_services.feedPath), preferredLanguage(m_services.userLanguages));
    m_entries = timelineEntries(context, now, m_services.zone());
    m_reloadAt = reloadAfter(m_entries);
    // Needed on each reload, because the watcher drops a file that was removed or renamed.
    watchFeed();
    if (const PrayerEntry* entry = entryAt(m_entries, now))
        m_view->setEntry(*entry);
    m_view->setNow(now);
}

void WidgetWindow::tick()
{
    const Instant now = m_services.now();
    // A feed that appeared since, or a timeline that ran to its end, is read again.
    if ((!m_watcher.files().contains(m_services.feedPath) && QFileInfo::exists(m_services.feedPath))
        || (m_reloadAt && now >= *m_reloadAt)) {
        // reload sets the entry and the time itself, so nothing is left to do after it.
        reload();
        return;
    }
    if (const PrayerEntry* entry = entryAt(m_entries, now))
        m_view->setEntry(*entry);
    m_view->setNow(now);
}

void WidgetWindow::watchFeed()
{
    // The writer replaces the file by a move, so its folder is watched as well.
    const QString folder = QFileInfo(m_services.feedPath).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_services.feedPath) && QFileInfo::exists(m_services.feedPath))
        m_watcher.addPath(m_services.feedPath);
}

void WidgetWindow::scheduleTick()
{
    // Just past each whole second, so the countdown turns with the clock.
    const qint64 intoSecond = qint64(m_services.now()) % 1000;
    // At 300 ms into a second this waits 705 ms and fires 5 ms into the next one; the margin
    // allows for a timer that comes slightly early.
    m_ticker.start(int(1000 - intoSecond + 5));
}

void WidgetWindow::followScheme()
{
    // Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
    m_view->setDark(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
}

void WidgetWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        followScheme();
}

void WidgetWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
}

void WidgetWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt)
        return;
    // Movements below the system's drag distance leave the press in place, so a slightly shaky
    // click still opens the link.
    if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
        return;
    // A drag moves the widget and is no click.
    m_pressedAt.reset();
    if (windowHandle())
        windowHandle()->startSystemMove();
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // No remembered press means that the gesture became a drag or did not begin with a left press
    // on this window.
    if (event->button() != Qt::LeftButton || !m_pressedAt)
        return;
    m_pressedAt.reset();
    m_services.openLink(QUrl(QString::fromLatin1(kOpenLink)));
}

} // namespace zorva::widget
