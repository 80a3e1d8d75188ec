#include "login_item.h"

#include "l10n/app_localizations.h"
#include "base/atomic_file.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace zorva::host {

LoginItem::LoginItem(QString autostartFolder, QString program)
    : m_folder(std::move(autostartFolder)), m_program(std::move(program))
{
}

QString LoginItem::userAutostartFolder()
{
    // The XDG variable itself: Qt's configuration folder moves under test mode and
    // is not where the desktop looks.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

QString LoginItem::entryPath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(kFileName));
}

bool LoginItem::isEnabled() const
{
    const std::optional<QByteArray> text = readWholeFile(entryPath());
    if (!text)
        return false;
    bool inMainGroup = false;
    for (const QByteArray& raw : text->split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return false;
    }
    return true;
}

std::optional<QString> LoginItem::setEnabled(bool enabled)
{
    if (!enabled) {
        QFile entry(entryPath());
        if (entry.exists() && !entry.remove())
            return entry.errorString();
        return std::nullopt;
    }
    try {
        writeFileAtomic(entryPath(), entryText(m_program));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

QByteArray LoginItem::entryText(const QString& program)
{
    const auto english = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto arabic = lookupAppLocalizations(QLocale(QStringLiteral("ar")));
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + english->appName() + QLatin1Char('\n');
    text += QStringLiteral("Name[ar]=") + arabic->appName() + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + desktopEntryExecArgument(program) + QStringLiteral(" --startup\n");
    text += QStringLiteral("Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

QString desktopEntryExecArgument(const QString& path)
{
    // A path with none of the format's reserved characters stays bare, which every
    // launcher reads. Otherwise it is quoted, and inside the quotes " ` $ and \ are
    // escaped with a backslash, which the value's own escaping then writes twice.
    // A % is a field code anywhere and is written twice; line breaks and tabs take
    // the value's escapes.
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`");
    const bool quote = std::any_of(path.begin(), path.end(), [](QChar c) { return reserved.contains(c); });
    QString written;
    for (const QChar c : path) {
        if (quote && (c == u'"' || c == u'`' || c == u'$'))
            written += QStringLiteral("\\\\") + c;
        else if (c == u'\\')
            written += QStringLiteral("\\\\\\\\");
        else if (c == u'%')
            written += QStringLiteral("%%");
        else if (c == u'\n')
            written += QStringLiteral("\\n");
        else if (c == u'\t')
            written += QStringLiteral("\\t");
        else if (c == u'\r')
            written += QStringLiteral("\\r");
        else
            written += c;
    }
    return quote ? QLatin1Char('"') + written + QLatin1Char('"') : written;
}

} // namespace zorva::host
