/*
 * Derives a usable file name from a title and writes an entry as a text file. Saving runs the path
 * through `withTextExtension` and the attributed text through `asWindowsText` before encoding it.
 */
#include "features/arabic_language/arabic_language_actions.h"

#include "base/atomic_file.h"
#include "features/arabic_language/arabic_language.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zorva {

namespace {

constexpr qsizetype kArabicFileNameLength = 80;

bool isUnsafeInFileName(QChar c)
{
    return c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c);
}

} // namespace

QString textFileName(const QString& title, const QString& fallback)
{
    QString name = title;
    for (QChar& c : name) {
        if (isUnsafeInFileName(c))
            c = u' ';
    }
    name = name.simplified();
    static const QRegularExpression trailingDotsAndSpaces(QStringLiteral("[. ]+$"));
    name.remove(trailingDotsAndSpaces);
    if (name.size() > kArabicFileNameLength)
        name = name.left(kArabicFileNameLength).trimmed();
    if (name.isEmpty())
        name = fallback;
    return name + QStringLiteral(".txt");
}

QString withTextExtension(const QString& path)
{
    const QString last = QFileInfo(path).fileName();
    // The length test makes a bare ".txt" count as a name without extension, giving ".txt.txt";
    // "a.doc" becomes "a.doc.txt".
    if (last.toLower().endsWith(QStringLiteral(".txt")) && last.size() > 4)
        return path;
    return path + QStringLiteral(".txt");
}

QString asWindowsText(const QString& text)
{
    QString out = text;
    // Existing CR LF pairs are reduced first; otherwise the next step would turn them into CR CR
    // LF.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return QChar(0xFEFF) + out;
}

void writeArabicLanguageEntry(const ArabicLanguageEntry& entry, const QString& path)
{
    AtomicFile file(withTextExtension(path));
    file.write(asWindowsText(entry.attributedText()).toUtf8());
    file.commit();
}

} // namespace zorva
