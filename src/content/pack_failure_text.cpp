/*
 * Recognises an English refusal by matching it against patterns made from the English catalogue
 * lines, then says it again through the same catalogue entry in the interface's language. The
 * table of entries is turned into patterns once, on first use, and both public functions search
 * that one list. packFailureText takes the first entry that fits, while packRefusalIsFinal looks
 * for a fitting entry marked final. A text that fits no entry is neither translated nor final, so
 * a new refusal needs its own row in the table.
 */
#include "content/pack_failure_text.h"

#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"

#include <QRegularExpression>

#include <vector>

namespace zorva {
namespace {

using PackRefusalText = QString (AppLocalizations::*)() const;

// Each refusal the installer, the pack format and the manifest reader give, as its
// catalogue line. The English line is the installer's wording with {names} where it
// quotes something, so the same line both recognises a refusal and translates it.
// Final: a refusal of the file itself (its signature, format or manifest), which
// fetching or installing the same file again cannot change.
struct PackRefusalLine {
    // A pointer to the catalogue method rather than its text, so the one entry can be read from
    // the English catalogue to build the pattern and from the current one to translate.
    PackRefusalText text;
    bool final;
};
// Order counts when two wordings overlap: packFailureText stops at the first fitting row, so a
// narrower line has to stand above a looser one that would also fit its text.
constexpr PackRefusalLine kPackRefusals[] = {
    {&AppLocalizations::packRefusedTooSmall, false},
    {&AppLocalizations::packRefusedHeaderUnreadable, false},
    {&AppLocalizations::packRefusedNotAPack, true},
    {&AppLocalizations::packRefusedContainerNewer, true},
    {&AppLocalizations::packRefusedManifestLength, false},
    {&AppLocalizations::packRefusedSignatureLength, false},
    {&AppLocalizations::packRefusedEndsInHeader, false},
    {&AppLocalizations::packRefusedTruncated, false},
    {&AppLocalizations::packRefusedUnsigned, true},
    {&AppLocalizations::packRefusedWrongLength, false},
    {&AppLocalizations::packRefusedUnreadable, false},
    {&AppLocalizations::packRefusedUnwritable, false},
    {&AppLocalizations::packRefusedEndedEarly, false},
    {&AppLocalizations::packRefusedFileDamaged, false},
    {&AppLocalizations::packRefusedNeedsNewerApp, true},
    {&AppLocalizations::packRefusedNotMoved, false},
    {&AppLocalizations::packRefusedStagedLinkAgain, false},
    {&AppLocalizations::packRefusedStagedLink, false},
    {&AppLocalizations::packRefusedStagedChanged, false},
    {&AppLocalizations::packRefusedNotInstalled, false},
    {&AppLocalizations::packRefusedMachineWide, false},
    {&AppLocalizations::packRefusedNotRemoved, false},
    {&AppLocalizations::packRefusedFormatNewer, true},
    {&AppLocalizations::packManifestEntryNotObject, true},
    {&AppLocalizations::packManifestUnsafePath, true},
    {&AppLocalizations::packManifestBadSize, true},
    {&AppLocalizations::packManifestBadSha, true},
    {&AppLocalizations::packManifestNotJson, true},
    {&AppLocalizations::packManifestRootNotObject, true},
    {&AppLocalizations::packManifestNoFormat, true},
    {&AppLocalizations::packManifestBadId, true},
    {&AppLocalizations::packManifestNoVersion, true},
    {&AppLocalizations::packManifestNoMinApp, true},
    {&AppLocalizations::packManifestNoName, true},
    {&AppLocalizations::packManifestNoProvides, true},
    {&AppLocalizations::packManifestBadProvides, true},
    {&AppLocalizations::packManifestNoFiles, true},
    {&AppLocalizations::packManifestDuplicatePath, true},
    {&AppLocalizations::packManifestOutsideProvides, true},
};

struct PackRefusal {
    QRegularExpression pattern;
    // In the order of the pattern's groups: names[i] is the placeholder captured by group i + 1.
    QStringList names;
    PackRefusalText text;
    // packRefusalOf leaves this at false; packRefusals() copies the table's value in afterwards.
    bool final = false;
};

// The English line as a pattern: its words literally, each {name} any text.
PackRefusal packRefusalOf(PackRefusalText text)
{
    // Lower-case letters alone make a placeholder; braces around anything else stay literal words
    // of the pattern.
    static const QRegularExpression placeholder(QStringLiteral("\\{([a-z]+)\\}"));
    // The English line is read whatever the interface language is, because the messages to be
    // matched are in English.
    const QString english = (AppLocalizations::forLanguage(true).*text)();
    QString pattern = QStringLiteral("^");
    QStringList names;
    // End of the last placeholder handled. For the line "v{a} of {b}" it goes 0, 4, 11, the names
    // become a and b, and the pattern is "v", a group, " of ", a group.
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = placeholder.globalMatch(english); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Without escaping, the parentheses in wording such as "(bad signature bytes)" would open
        // a group of their own and shift the numbers that names relies on.
        pattern += QRegularExpression::escape(english.mid(at, match.capturedStart() - at));
        pattern += QStringLiteral("(.*)");
        names.append(match.captured(1));
        at = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(english.mid(at)) + QStringLiteral("$");
    // The dot must also match line breaks, or a quoted name or system reason that contains one
    // would leave the refusal unrecognised.
    return {QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption), names, text};
}

const std::vector<PackRefusal>& packRefusals()
{
    // Stays valid when the interface language changes: the patterns come from the English lines,
    // and the translated line is fetched at each call.
    static const std::vector<PackRefusal> all = [] {
        std::vector<PackRefusal> made;
        for (const PackRefusalLine& line : kPackRefusals) {
            made.push_back(packRefusalOf(line.text));
            made.back().final = line.final;
        }
        return made;
    }();
    return all;
}

bool isPlainCount(const QString& text)
{
    // \z and not $, which would also match before a closing line break. "1025" is a count;
    // "2.10.0", "-5" and an empty text are not, so versions keep their digits.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+\\z"));
    return digits.match(text).hasMatch();
}

} // namespace

QString packFailureText(const QString& message)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    if (l10n.isEnglish()) {
        // The installer words its refusals to follow a colon in the log.
        QString sentence = message;
        // front() may not be called on an empty string, hence the first test. A message that opens
        // with a quotation mark such as « is left as it is.
        if (!sentence.isEmpty() && sentence.front().isLower())
            sentence.front() = sentence.front().toUpper();
        return sentence;
    }
    for (const PackRefusal& refusal : packRefusals()) {
        const QRegularExpressionMatch match = refusal.pattern.match(message);
        if (!match.hasMatch())
            continue;
        std::vector<MessageArg> args;
        for (qsizetype i = 0; i < refusal.names.size(); ++i) {
            // Group 0 is the whole match, so the first name belongs to group 1.
            const QString value = match.captured(int(i) + 1);
            // Counts read in the interface's digits; names, paths and versions as they came.
            args.push_back(MessageArg{refusal.names[i], isPlainCount(value) ? arabicDigits(value, true) : value});
        }
        // The span only points into args, which therefore has to live until fillIn returns.
        return fillIn((l10n.*refusal.text)(), std::span<const MessageArg>(args));
    }
    return message;
}

bool packRefusalIsFinal(const QString& message)
{
    // Expects the refusal as it was thrown. After packFailureText has run, a translated text, or
    // even a capitalised "Not a Zorva content pack…", no longer fits the case-sensitive English
    // pattern and would count as not final.
    for (const PackRefusal& refusal : packRefusals())
        if (refusal.final && refusal.pattern.match(message).hasMatch())
            return true;
    return false;
}

} // namespace zorva
