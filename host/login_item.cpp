#include "login_item.h"

#include "l10n/app_localizations.h"
#include "base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace zorva::host {

namespace {

// A line of the entry's main group with the key, as the index of its line.
std::optional<qsizetype> mainGroupLine(const QList<QByteArray>& lines, QByteArrayView key)
{
    bool inMainGroup = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inMainGroup && equals > 0 && line.left(equals).trimmed() == key)
            return i;
    }
    return std::nullopt;
}

// A value as written after the '=' of its line.
QString rawValue(const QByteArray& line)
{
    return QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed();
}

// The string a value stands for, with for each of its characters the length of the
// written value up to and including it.
QString unescapedValue(const QString& raw, std::vector<qsizetype>* writtenEnds)
{
    QString value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QChar c = raw[i];
        if (c == u'\\' && i + 1 < raw.size()) {
            const QChar next = raw[++i];
            c = next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t')
                : next == u'r' ? QChar(u'\r') : next;
        }
        value += c;
        if (writtenEnds)
            writtenEnds->push_back(i + 1);
    }
    return value;
}

struct ExecProgram {
    QString program;
    // Where the program's argument ends in the written value.
    qsizetype writtenEnd = 0;
};

// The first argument of an Exec value: quoted, with " ` $ and \ escaped by a
// backslash inside the quotes, or bare up to the first space; %% is a %.
std::optional<ExecProgram> execProgram(const QString& raw)
{
    std::vector<qsizetype> ends;
    const QString value = unescapedValue(raw, &ends);
    if (value.isEmpty())
        return std::nullopt;
    QString argument;
    qsizetype i = 0;
    if (value[0] == u'"') {
        for (i = 1; i < value.size() && value[i] != u'"'; ++i) {
            if (value[i] == u'\\' && i + 1 < value.size())
                ++i;
            argument += value[i];
        }
        if (i == value.size())
            return std::nullopt;
        ++i;
    } else {
        while (i < value.size() && value[i] != u' ')
            argument += value[i++];
    }
    return ExecProgram{argument.replace(QStringLiteral("%%"), QStringLiteral("%")), i == 0 ? 0 : ends[i - 1]};
}

} // namespace

LoginItem::LoginItem(QString autostartFolder, QString program, QString icon)
    : m_folder(std::move(autostartFolder)), m_program(std::move(program)), m_icon(std::move(icon))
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
    const QList<QByteArray> lines = text->split('\n');
    const auto valueOf = [&lines](QByteArrayView key) {
        const std::optional<qsizetype> line = mainGroupLine(lines, key);
        return line ? rawValue(lines[*line]) : QString();
    };
    return valueOf("Hidden") != u"true" && valueOf("X-GNOME-Autostart-enabled") != u"false";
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
        writeFileAtomic(entryPath(), entryText(m_program, m_icon));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

QByteArray LoginItem::entryText(const QString& program, const QString& icon)
{
    const auto english = lookupAppLocalizations(QLocale(QStringLiteral("en")));
    const auto arabic = lookupAppLocalizations(QLocale(QStringLiteral("ar")));
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + english->appName() + QLatin1Char('\n');
    text += QStringLiteral("Name[ar]=") + arabic->appName() + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + desktopEntryExecArgument(program) + QStringLiteral(" --startup\n");
    text += QStringLiteral("Icon=") + desktopEntryString(icon) + QLatin1Char('\n');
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
    QString argument;
    for (const QChar c : path) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            argument += QLatin1Char('\\') + c;
        else if (c == u'%')
            argument += QStringLiteral("%%");
        else
            argument += c;
    }
    return desktopEntryString(quote ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
}

QString desktopEntryString(const QString& text)
{
    QString written;
    for (const QChar c : text) {
        if (c == u'\\')
            written += QStringLiteral("\\\\");
        else if (c == u'\n')
            written += QStringLiteral("\\n");
        else if (c == u'\t')
            written += QStringLiteral("\\t");
        else if (c == u'\r')
            written += QStringLiteral("\\r");
        else
            written += c;
    }
    return written;
}


std::optional<QByteArray> followedEntryText(const QByteArray& text, const QString& program, const QString& icon)
{
    QList<QByteArray> lines = text.split('\n');
    const std::optional<qsizetype> exec = mainGroupLine(lines, "Exec");
    if (!exec)
        return std::nullopt;
    const QString raw = rawValue(lines[*exec]);
    const std::optional<ExecProgram> named = execProgram(raw);
    if (!named || !QDir::isAbsolutePath(named->program))
        return std::nullopt;
    const QString before = QDir::cleanPath(named->program);
    const QString now = QDir::cleanPath(program);
    if (before == now || QFileInfo(before).fileName() != QFileInfo(now).fileName() || QFileInfo::exists(before)
        || now.endsWith(before))
        return std::nullopt;
    lines[*exec] = "Exec=" + (desktopEntryExecArgument(program) + raw.mid(named->writtenEnd)).toUtf8();
    const QByteArray iconLine = "Icon=" + desktopEntryString(icon).toUtf8();
    if (const std::optional<qsizetype> found = mainGroupLine(lines, "Icon")) {
        if (QDir::isAbsolutePath(unescapedValue(rawValue(lines[*found]), nullptr)))
            lines[*found] = iconLine;
    } else {
        lines.insert(*exec + 1, iconLine);
    }
    return lines.join('\n');
}

std::optional<QString> followProgram(const QString& entryPath, const QString& program, const QString& icon)
{
    const std::optional<QByteArray> text = readWholeFile(entryPath);
    if (!text)
        return std::nullopt;
    const std::optional<QByteArray> followed = followedEntryText(*text, program, icon);
    if (!followed)
        return std::nullopt;
    try {
        writeFileAtomic(entryPath, *followed);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

QString userApplicationsFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/applications");
}

} // namespace zorva::host
