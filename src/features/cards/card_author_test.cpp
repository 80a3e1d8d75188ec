// The author check against a table written from its rules, and against an
// independent reading of the same rules in Python, whose unicodedata also gives
// the letter and mark categories the check keeps.

#include "features/cards/card_author.h"

#include "support/test_paths.h"
#include "utils/json.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using P = CardAuthorProblem;

// One row of the table; an empty expected value means the name is acceptable, and what labels the
// row in failure messages.
struct AuthorCase {
    const char* what;
    QString name;
    std::optional<P> expected;
};

// Written as escapes and spliced into a row by name, since the characters themselves would not be
// visible in the table.
const QString kZwsp = QStringLiteral("\u200B");
const QString kZwj = QStringLiteral("\u200D");

// Shared by both table tests. The first checks the expected column, while the second sends only
// the names to the reference script and matches the answers to the rows by position.
const std::vector<AuthorCase>& authorCases()
{
    // Lengths in the join rows count after normalisation, where doubled letters are single. "Zo
    // rvaofficial" joins to "zorvaoficial", 12 code points, so it is kept and "oficial" makes it
    // reserved. "Zo rvaofficials" joins to 13, so the join is dropped, neither part holds the
    // product name and the name passes.
    static const std::vector<AuthorCase> cases = {
        // short
        {"two letters", u"Al"_qs, P::tooShort},
        {"one letter and two digits", u"a12"_qs, P::tooShort},
        {"two letters padded by spaces", u"  Al  "_qs, P::tooShort},
        {"three letters", u"Ali"_qs, std::nullopt},
        {"an ordinary full name", u"Sara Khalid"_qs, std::nullopt},
        // disguised: the product word with nothing else
        {"the product word", u"Zorva"_qs, P::fullName},
        {"upper case", u"ZORVA"_qs, P::fullName},
        {"a doubled letter", u"Zorrva"_qs, P::fullName},
        {"a zero for the o", u"Z0rva"_qs, P::fullName},
        {"split in two", u"Zor va"_qs, P::fullName},
        {"split in three", u"Zo rv a"_qs, P::fullName},
        {"spelled out", u"z o r v a"_qs, P::fullName},
        {"zero-width characters inside", u"Zo"_qs + kZwsp + u"rv"_qs + kZwj + u"a"_qs, P::fullName},
        {"the Arabic spelling", u"زورفا"_qs, P::fullName},
        {"the Arabic variant with vowel marks and tatweel", u"زاوُرْفـا"_qs, P::fullName},
        {"the Cyrillic spelling", u"Зорва"_qs, P::fullName},
        {"the Hangul spelling", u"조르바"_qs, P::fullName},
        {"followed by a single letter", u"Zorva K"_qs, P::fullName},
        // reserved
        {"with app", u"Zorva app"_qs, P::reserved},
        {"with team in any case", u"zorva TEAM"_qs, P::reserved},
        {"with official", u"Zorva Official"_qs, P::reserved},
        {"with support, letters doubled", u"Zorva Suppport"_qs, P::reserved},
        {"joined to team", u"ZorvaTeam"_qs, P::reserved},
        {"joined to support", u"zorvasupport"_qs, P::reserved},
        {"app word first", u"Official Zorva"_qs, P::reserved},
        {"a long app word as a prefix", u"Zorva officials"_qs, P::reserved},
        {"a short app word is no prefix", u"Zorva apps"_qs, std::nullopt},
        {"spaced out and with team", u"z o r v a team"_qs, P::reserved},
        {"the Arabic spelling with the team word", u"زورفا فريق"_qs, P::reserved},
        {"the Arabic spelling with the support word and article", u"زورفا الدعم"_qs, P::reserved},
        {"the Chinese spelling with the team word", u"佐尔瓦 团队"_qs, P::reserved},
        // acceptable
        {"the product word as a given name", u"Zorva Haddad"_qs, std::nullopt},
        {"a family name of two letters", u"Zorva Li"_qs, std::nullopt},
        {"the Arabic given name with a family name", u"زورفا الحداد"_qs, std::nullopt},
        {"app words without the product name", u"Support Team"_qs, std::nullopt},
        // the join
        {"a long word before a split name", u"Abdulrahmanson Zor va team"_qs, P::reserved},
        {"a join past twelve code points is dropped", u"Zo rvabcdefghijkl"_qs, std::nullopt},
        {"a join of twelve code points is kept", u"Zo rvaofficial"_qs, P::reserved},
        {"a join of thirteen code points is dropped", u"Zo rvaofficials"_qs, std::nullopt},
        {"a join of exactly twelve code points stays", u"abcdefg zorva"_qs, std::nullopt},
        {"a join reaching the name within twelve", u"abcdefg zor va"_qs, std::nullopt},
        {"a split name joined to a short word before it", u"Ab zor va"_qs, std::nullopt},
        {"a split name after a joined one", u"zor va zor va"_qs, P::fullName},
    };
    return cases;
}

// These texts are also compared with the reference script's answers, so they have to stay equal to
// the words it prints; tooShort is "short" there.
const char* problemName(std::optional<P> problem)
{
    if (!problem)
        return "none";
    switch (*problem) {
    case P::tooShort: return "short";
    case P::reserved: return "reserved";
    case P::fullName: return "fullName";
    }
    // Reached only by a value outside the enumerators, as the switch covers all three.
    return "?";
}

// Runs the reference script with the given arguments, feeds it input on standard input and returns
// what it prints. A missing python3, a failed start, a timeout and a non-zero exit code all give
// an empty result, which the callers turn into a test failure.
QByteArray runAuthorReference(const QStringList& arguments, const QByteArray& input)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return {};
    QProcess process;
    process.start(python, QStringList{::test::sourceDir() + u"/src/features/cards/testdata/card_author_reference.py"_qs}
                              + arguments);
    process.write(input);
    // Signals end of input, so a script reading standard input to its end can go on instead of
    // waiting until the timeout.
    process.closeWriteChannel();
    // Waits up to two minutes; a process that could not start also makes this false.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

TEST(CardAuthorTest, TableOfNames)
{
    for (const AuthorCase& c : authorCases()) {
        // One side is a std::string so that the texts are compared; two const char pointers would
        // be compared by address.
        EXPECT_EQ(problemName(CardAuthor::reason(c.name)), std::string(problemName(c.expected)))
            << c.what << ": " << c.name.toStdString();
        // Checks that isValid stays the exact opposite of having a reason.
        EXPECT_EQ(CardAuthor::isValid(c.name), !c.expected.has_value()) << c.what;
    }
}

// The names travel as a JSON array, and each answer is a pair: the normalised name, then the
// problem or null.
TEST(CardAuthorTest, AgreesWithThePythonReading)
{
    Json names = Json::array();
    for (const AuthorCase& c : authorCases())
        names.push_back(c.name.toStdString());
    const QByteArray out = runAuthorReference({u"check"_qs}, QByteArray::fromStdString(names.dump()));
    ASSERT_FALSE(out.isEmpty()) << "python3 and the reference script are needed";
    const Json answers = Json::parse(out.toStdString());
    // A fatal check, because the loop indexes the table by the position of each answer and would
    // run past its end if there were more answers than rows.
    ASSERT_EQ(answers.size(), authorCases().size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const AuthorCase& c = authorCases()[i];
        // Comparing the normalised text as well reveals a folding difference that happens not to
        // change the verdict.
        EXPECT_EQ(CardAuthor::normalize(c.name).toStdString(), answers[i][0].get<std::string>()) << c.what;
        // Null in the script's answer means acceptable, which problemName writes as "none".
        const std::string theirs = answers[i][1].is_null() ? "none" : answers[i][1].get<std::string>();
        EXPECT_EQ(problemName(CardAuthor::reason(c.name)), theirs) << c.what;
    }
}

// Every code point: kept by the check exactly when Python calls it a letter or a mark.
TEST(CardAuthorTest, KeepsTheLettersAndMarksOfUnicodedata)
{
    // The script answers with an object whose "L" and "M" entries list code point ranges, both
    // ends included.
    const QByteArray out = runAuthorReference({u"categories"_qs}, {});
    ASSERT_FALSE(out.isEmpty()) << "python3 and the reference script are needed";
    const Json ranges = Json::parse(out.toStdString());
    // One slot for each value from 0 to 0x10FFFF, surrogates and unassigned code points included;
    // those outside the listed ranges stay false.
    std::vector<bool> kept(0x110000, false);
    for (const char* kind : {"L", "M"})
        for (const Json& range : ranges.at(kind))
            for (int c = range[0].get<int>(); c <= range[1].get<int>(); ++c)
                kept[std::size_t(c)] = true;
    int mismatches = 0;
    // The counter goes up only when the two sides differ, and only the first five differences are
    // printed, so a wide disagreement does not flood the log. Qt and Python have to agree on the
    // Unicode data: a letter known to just one of them counts as a mismatch.
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (CardAuthor::isNameCharacter(c) != kept[c] && ++mismatches <= 5)
            ADD_FAILURE() << "U+" << std::hex << unsigned(c) << " differs from unicodedata";
    }
    // Reports the full number of differences, including those not printed.
    EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace zorva
