/*
 * Carries calls both ways between the application and its host over one MethodChannelEnd. Most
 * outgoing calls go through invokeMac, while takeLink, startupState and setStartup await the
 * channel themselves because each has its own fallback. Incoming calls reach handleIncoming, which
 * runs the registered handlers or updates the stored state. Links from the arguments or from the
 * host pass through appLink and publishLink and stay in m_link until consumeLink. installInstance
 * must come before instance, and initialize before the host's calls can be handled. Exceptions
 * other than a missing plugin or a platform error still reach the caller.
 */
#include "platform/app_shell.h"

#include "base/async.h"
#include "base/log.h"

namespace zorva {

namespace {
// Not owned: installInstance only swaps the pointer, so the shell must live for as long as
// instance is used.
AppShell* g_instance = nullptr;

bool isMissingHostOrPlatformError(const std::exception_ptr& error)
{
    // Rethrowing is the way to learn the type behind an exception_ptr. The pointer must not be
    // null; callers take it from std::current_exception inside a catch block, where their bare
    // throw can still pass the original on.
    try {
        std::rethrow_exception(error);
    } catch (const MissingPluginException&) {
        return true;
    } catch (const PlatformException&) {
        return true;
    } catch (...) {
        return false;
    }
}
// Drops a call's result; a plain function, not a coroutine, so callers get the call's own task.
QCoro::Task<> discard(QCoro::Task<QVariant> task)
{
    // Awaiting here, rather than dropping the task, makes the caller wait for the call to end and
    // passes on any exception that invokeMac let through.
    co_await std::move(task);
}
} // namespace

QString toName(MacAppAction action)
{
    switch (action) {
    case MacAppAction::About: return QStringLiteral("about");
    case MacAppAction::Hide: return QStringLiteral("hide");
    case MacAppAction::HideOthers: return QStringLiteral("hideOthers");
    case MacAppAction::ShowAll: return QStringLiteral("showAll");
    }
    // Reached only by a value outside the enumeration; performMacAction would then send a null
    // string as the action.
    return {};
}

// The channel is held by reference and must outlive the shell. No handler is installed until
// initialize runs.
AppShell::AppShell(MethodChannelEnd& channel, QObject* parent) : QObject(parent), m_channel(channel) {}

AppShell& AppShell::instance()
{
    Q_ASSERT_X(g_instance, "AppShell::instance", "the entry point installs the shell first");
    return *g_instance;
}

void AppShell::installInstance(AppShell* shell)
{
    g_instance = shell;
}

bool AppShell::hasInstance()
{
    return g_instance != nullptr;
}

std::optional<QUrl> AppShell::appLink(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QUrl url(trimmed, QUrl::StrictMode);
    // Text with another scheme, such as an https address, is turned away here. Every link given to
    // publishLink has passed this check, so m_link never holds a foreign scheme.
    if (!url.isValid() || url.scheme().toLower() != QLatin1String(kScheme))
        return std::nullopt;
    return url;
}

// The arguments are read before the handler is installed, so a call from the host finds the launch
// flag and first link already set. linkChanged may be emitted in here, so an object that connects
// later has to read link() itself.
void AppShell::initialize(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("--startup")))
        m_launchedAtLogin = true;
    for (const QString& argument : arguments) {
        if (auto link = appLink(argument)) {
            publishLink(*link);
            break;
        }
    }
    m_channel.setHandler([this](const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply) {
        handleIncoming(method, argument, std::move(reply));
    });
}

// Names are matched exactly, and a name that fits no branch still gets an empty reply, so the host
// is not left waiting for one.
void AppShell::handleIncoming(const QString& method, const QVariant& argument, MethodChannelEnd::Responder reply)
{
    if (method == QLatin1String("open")) {
        open();
        reply(QVariant());
    } else if (method == QLatin1String("link")) {
        // Answered only once the link was taken, so the host knows it arrived.
        QCoro::connect(takeLink(), this, [reply] { reply(QVariant()); });
    } else if (method == QLatin1String("quit")) {
        // Until the window's lifecycle takes quits, start-up is still running and
        // nothing waits to be saved: the error tells the host to end the program
        // at once, rather than leaving a request to end it unheard.
        if (!m_onQuit) {
            reply(ChannelError{QStringLiteral("starting"), QStringLiteral("the application is still starting"), {}});
            return;
        }
        // The reply goes out before the handler runs, because that handler may begin to close the
        // program.
        reply(QVariant());
        quit();
    } else if (method == QLatin1String("state")) {
        // The state is stored before the reply, so by the time the host hears back the new values
        // are in place.
        readState(argument);
        reply(QVariant());
    } else if (method == QLatin1String("mediaCommand")) {
        // The command is acknowledged even when no handler is set, in which case it is dropped.
        reply(QVariant());
        if (m_onMediaCommand)
            m_onMediaCommand(argument);
    } else {
        reply(QVariant());
    }
}

QCoro::Task<> AppShell::prepare()
{
    // The link is settled before the launch state is asked for; the two calls run one after the
    // other, not side by side.
    co_await takeLink();
    const QVariant state = co_await invokeMac(QStringLiteral("launchState"));
    if (state.typeId() == QMetaType::QVariantMap) {
        const QVariant atLogin = state.toMap().value(QStringLiteral("atLogin"));
        // This can only raise the flag: a false or absent atLogin leaves a --startup noted by
        // initialize in force. A number such as 1 is ignored, since only a real bool counts.
        if (atLogin.typeId() == QMetaType::Bool && atLogin.toBool())
            m_launchedAtLogin = true;
        readState(state);
    }
}

void AppShell::readState(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return;
    // The map may be partial. A key that is absent or has the wrong type leaves its field as it
    // was, so {front: true} keeps the known microphone value.
    const QVariantMap map = value.toMap();
    bool changedAny = false;
    const QVariant front = map.value(QStringLiteral("front"));
    if (front.typeId() == QMetaType::Bool) {
        m_windowInFront = front.toBool();
        changedAny = true;
    }
    const QVariant microphone = map.value(QStringLiteral("microphone"));
    if (microphone.typeId() == QMetaType::QString) {
        m_macMicrophone = microphone.toString();
        changedAny = true;
    }
    // One signal covers both fields, and it is sent even when the values received equal the old
    // ones.
    if (changedAny)
        emit stateChanged();
}

QCoro::Task<> AppShell::takeLink()
{
    QVariant result;
    try {
        result = co_await m_channel.invokeMethod(QStringLiteral("takeLink"));
    } catch (...) {
        const auto error = std::current_exception();
        if (!isMissingHostOrPlatformError(error))
            throw;
        logLine(QStringLiteral("app shell: takeLink: ") + errorText(error));
        co_return;
    }
    // Any other type, including an empty reply, means there is no link to take, and a link already
    // held in m_link stays.
    if (result.typeId() != QMetaType::QString)
        co_return;
    if (auto link = appLink(result.toString()))
        publishLink(*link);
}

void AppShell::publishLink(const QUrl& link)
{
    // Stored before the signal so that slots reading link() see the new value. A later link
    // replaces one not yet consumed.
    m_link = link;
    emit linkChanged();
}

void AppShell::consumeLink()
{
    // The early return keeps the signal for real changes. It also ends the recursion when a slot
    // of linkChanged calls consumeLink: the second call finds nothing.
    if (!m_link)
        return;
    m_link.reset();
    emit linkChanged();
}

void AppShell::open()
{
    if (m_onOpen)
        m_onOpen();
}

void AppShell::quit()
{
    if (m_onQuit)
        m_onQuit();
}

// The parameters are taken by value because the coroutine outlives the caller's expression; method
// is still needed for the log line after the await. A caller can't tell a failed call from an
// empty reply, as both give an invalid QVariant.
QCoro::Task<QVariant> AppShell::invokeMac(QString method, QVariant arguments)
{
    try {
        co_return co_await m_channel.invokeMethod(method, std::move(arguments));
    } catch (...) {
        const auto error = std::current_exception();
        if (!isMissingHostOrPlatformError(error))
            throw;
        logLine(QStringLiteral("app shell: ") + method + QStringLiteral(": ") + errorText(error));
    }
    co_return QVariant();
}

QCoro::Task<> AppShell::call(QString method, QVariant arguments)
{
    return discard(invokeMac(std::move(method), std::move(arguments)));
}

QCoro::Task<> AppShell::configure(QString open, QString quit, bool rtl, QString tooltip, bool tray)
{
    // open and quit are texts passed to the host here, unrelated to the handlers run by open() and
    // quit().
    return call(QStringLiteral("configure"), QVariantMap{{QStringLiteral("tray"), tray},
                                                            {QStringLiteral("tooltip"), tooltip},
                                                            {QStringLiteral("open"), open},
                                                            {QStringLiteral("quit"), quit},
                                                            {QStringLiteral("rtl"), rtl}});
}

QCoro::Task<> AppShell::showPrayerStatus(QList<PrayerStatusTime> times, QString title, QString tooltip)
{
    // The entries keep the order of times, and each carries its own next flag, so nothing here
    // ensures that exactly one is marked.
    QVariantList list;
    for (const PrayerStatusTime& time : times)
        list.append(QVariantMap{{QStringLiteral("text"), time.text}, {QStringLiteral("next"), time.next}});
    return discard(invokeMac(QStringLiteral("prayerStatus"), QVariantMap{{QStringLiteral("title"), title},
                                                                   {QStringLiteral("tooltip"), tooltip},
                                                                   {QStringLiteral("times"), list}}));
}

QCoro::Task<> AppShell::clearPrayerStatus()
{
    return discard(invokeMac(QStringLiteral("clearPrayerStatus")));
}

QCoro::Task<> AppShell::showMenuBarClock(QString title)
{
    return discard(invokeMac(QStringLiteral("menuBarClock"), QVariantMap{{QStringLiteral("title"), title}}));
}

QCoro::Task<> AppShell::hideMenuBarClock()
{
    return discard(invokeMac(QStringLiteral("hideMenuBarClock")));
}

QCoro::Task<> AppShell::performMacAction(MacAppAction action)
{
    return discard(invokeMac(QStringLiteral("appAction"), QVariantMap{{QStringLiteral("action"), toName(action)}}));
}

QCoro::Task<> AppShell::notify(QString title, QString body)
{
    return call(QStringLiteral("notify"), QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("body"), body}});
}

QCoro::Task<> AppShell::clearNotification()
{
    return call(QStringLiteral("clearNotification"));
}

QCoro::Task<> AppShell::trimMemory()
{
    return call(QStringLiteral("trimMemory"));
}

QCoro::Task<> AppShell::holdMacBackground(bool hold)
{
    // No count is kept: two calls with true send two begin messages, so pairing them with ends is
    // up to the caller.
    return discard(invokeMac(hold ? QStringLiteral("beginBackgroundActivity") : QStringLiteral("endBackgroundActivity")));
}

QCoro::Task<StartupRegistration> AppShell::startupState()
{
    QVariant result;
    try {
        result = co_await m_channel.invokeMethod(QStringLiteral("startupState"));
    } catch (...) {
        const auto error = std::current_exception();
        if (!isMissingHostOrPlatformError(error))
            throw;
        logLine(QStringLiteral("app shell: startup unreadable: ") + errorText(error));
        // A failed read gives both fields false, the same as a host that reports no registration;
        // only the log line tells them apart.
        co_return StartupRegistration{};
    }
    StartupRegistration state;
    if (result.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = result.toMap();
        const QVariant enabled = map.value(QStringLiteral("enabled"));
        const QVariant machine = map.value(QStringLiteral("machine"));
        state.enabled = enabled.typeId() == QMetaType::Bool && enabled.toBool();
        state.machineWide = machine.typeId() == QMetaType::Bool && machine.toBool();
    }
    co_return state;
}

QCoro::Task<bool> AppShell::setStartup(bool enabled, bool interactive)
{
    try {
        // Built outside a braced list: GCC 12 miscompiles QStringLiteral there inside coroutines.
        QVariantMap arguments;
        arguments.insert(QStringLiteral("enabled"), enabled);
        arguments.insert(QStringLiteral("interactive"), interactive);
        const QVariant result = co_await m_channel.invokeMethod(QStringLiteral("setStartup"), arguments);
        // True needs a real bool from the host. False can mean that the host said so, that the
        // reply had another type, or that the call failed, and only the last is logged.
        co_return result.typeId() == QMetaType::Bool && result.toBool();
    } catch (...) {
        const auto error = std::current_exception();
        if (!isMissingHostOrPlatformError(error))
            throw;
        logLine(QStringLiteral("app shell: startup not changed: ") + errorText(error));
    }
    co_return false;
}

} // namespace zorva
