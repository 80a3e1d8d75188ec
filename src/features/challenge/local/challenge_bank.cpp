/*
 * Turns two JSON question banks into validated questions, files them by category and difficulty,
 * and deals games from that index. A load gets hold of both texts first, has a worker parse them,
 * then builds the index back in the coroutine. An item that breaks a rule is dropped alone, while
 * a missing bank or a text of the wrong shape throws. Once built, the index is only read, so
 * counts and draws see the same lists and chance enters only through the caller's generator. A
 * game comes from draw, whose result then goes to leftOver to obtain the reserve.
 */
#include "features/challenge/local/challenge_bank.h"

#include "base/json_number.h"
#include "content/content_root.h"
#include "features/contests/widgets/contest_labels.h"
#include "features/mushaf/surah_name.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/build_info.h"

#include <QCoroFuture>
#include <QFile>
#include <QRandomGenerator>
#include <QWidget>
#include <QtConcurrent>

#include <algorithm>
#include <set>

namespace zorva {

namespace {

bool challengeNotBlank(const QString& text)
{
    return !text.trimmed().isEmpty();
}

// The prompt, the four pairwise different choices and the right index, shared by both banks.
struct ChallengeBankCore {
    QString id;
    QString prompt;
    QStringList choices;
    int correctIndex = 0;
};

// Stops at the first broken rule, so a caller gets a complete core or nothing. The id has to be
// present, while the prompt and the choices must also hold more than whitespace.
std::optional<ChallengeBankCore> challengeBankCore(const Json& item)
{
    const std::optional<QString> id = jsonString(item, "id");
    const std::optional<QString> prompt = jsonString(item, "prompt");
    if (!id || !prompt || !challengeNotBlank(*prompt))
        return std::nullopt;
    const auto choices = item.find("choices");
    // Fixing the size at four here is what makes the index range tested further down match the
    // collected choices.
    if (choices == item.end() || !choices->is_array() || choices->size() != 4)
        return std::nullopt;
    ChallengeBankCore core{*id, *prompt, {}, 0};
    for (const Json& choice : *choices) {
        if (!choice.is_string())
            return std::nullopt;
        const QString text = choice.get<QString>();
        // Blankness is judged after trimming but equality on the exact text: "Choice A" and
        // "Choice A " can stand together, a second "Choice A" drops the item.
        if (!challengeNotBlank(text) || core.choices.contains(text))
            return std::nullopt;
        core.choices << text;
    }
    const auto correct = item.find("correctIndex");
    if (correct == item.end())
        return std::nullopt;
    // Valid positions are 0 to 3. A 4 or a -1 drops the question instead of being clamped, which
    // would mark a wrong choice as right.
    const std::optional<int> index = jsonIntegral<int>(*correct);
    if (!index || *index < 0 || *index >= 4)
        return std::nullopt;
    core.correctIndex = *index;
    return core;
}

// Codes are matched exactly, case included. ContestAsk::text has no code here because it belongs
// to the Sharia questions, so a Quran item with mode "text" is dropped.
std::optional<ContestAsk> challengeQuranMode(const QString& mode)
{
    if (mode == u"whichSurah")
        return ContestAsk::whichSurah;
    if (mode == u"completeAyah")
        return ContestAsk::completeAyah;
    if (mode == u"whichJuz")
        return ContestAsk::whichJuz;
    return std::nullopt;
}

// QtConcurrent only carries QException across threads: the parse error travels back as a value.
struct ChallengeParsed {
    std::vector<ChallengeQuestion> questions;
    // Null on success. When set, questions may already hold the Quran part, so this has to be
    // looked at before the list is used.
    std::exception_ptr error;
};

// Runs on the worker and works only on its two arguments. The Quran bank goes first, so its error
// is the one reported when both texts are bad, and either failure fails the pair.
ChallengeParsed challengeParseBoth(const QByteArray& quran, const QByteArray& sharia)
{
    ChallengeParsed parsed;
    try {
        parsed.questions = parseQuranBank(quran);
        std::vector<ChallengeQuestion> other = parseShariaBank(sharia);
        parsed.questions.insert(parsed.questions.end(), std::make_move_iterator(other.begin()),
                                std::make_move_iterator(other.end()));
    } catch (...) {
        // Keeps the thrown object itself, so its type survives the trip and the caller can still
        // tell a decoding error from a format error.
        parsed.error = std::current_exception();
    }
    return parsed;
}

// A file that cannot be opened, whatever the reason, counts as missing. One that opens but is
// empty comes back as empty bytes and is left to the parser.
QByteArray challengeReadBank(const QString& root, const char* path)
{
    QFile file(root + QLatin1Char('/') + QLatin1String(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ChallengeBankMissing("question bank not installed: " + std::string(path));
    return file.readAll();
}

} // namespace

// The return after the switch covers a value outside the enumerators and treats it as easy.
int challengeLevelTop(ChallengeLevel level)
{
    switch (level) {
    case ChallengeLevel::easy: return 1;
    case ChallengeLevel::medium: return 2;
    case ChallengeLevel::advanced: return 3;
    }
    return 1;
}

// Ascending order matters: draw lines up its decks this way, which makes a game run from easy to
// hard. The list has at least one entry, so draw can divide by its size. Medium gives 1 and 2.
std::vector<int> challengeLevelDifficulties(ChallengeLevel level)
{
    std::vector<int> out;
    for (int d = 1; d <= challengeLevelTop(level); ++d)
        out.push_back(d);
    return out;
}

// No question is indexed under all, so lookups expand a choice here before they go to the index.
std::vector<ChallengeCategory> challengeCategoryMembers(ChallengeCategory category)
{
    if (category == ChallengeCategory::all)
        return {ChallengeCategory::quran, ChallengeCategory::fiqh, ChallengeCategory::tawhid, ChallengeCategory::hadith};
    return {category};
}

// Takes one seed and then runs on its own state. A generator built from a fixed seed makes draws
// repeatable, which the tests rely on.
ChallengeRandom challengeRandom()
{
    return ChallengeRandom(QRandomGenerator::global()->generate());
}

// The difficulty is the key of the list the item stood in, so it arrives as an argument and its
// range is checked here.
std::optional<ChallengeQuestion> ChallengeQuestion::fromQuranMap(const Json& item, int difficulty)
{
    if (!item.is_object() || difficulty < 1 || difficulty > 3)
        return std::nullopt;
    const auto surahAt = item.find("surah");
    const auto ayahAt = item.find("ayah");
    if (surahAt == item.end() || ayahAt == item.end())
        return std::nullopt;
    const std::optional<int> surah = jsonIntegral<int>(*surahAt);
    const std::optional<int> ayah = jsonIntegral<int>(*ayahAt);
    // There is no upper bound on either number. A surah number without a name is shown as digits
    // by challengeSourceLine.
    if (!surah || !ayah || *surah <= 0 || *ayah <= 0)
        return std::nullopt;
    const std::optional<QString> mode = jsonString(item, "mode");
    const std::optional<ContestAsk> ask = mode ? challengeQuranMode(*mode) : std::nullopt;
    if (!ask)
        return std::nullopt;
    const std::optional<ChallengeBankCore> core = challengeBankCore(item);
    if (!core)
        return std::nullopt;
    // Filled by position, so the order must follow the fields of ChallengeQuestion. The source
    // stays empty because surah and ayah serve as the reference.
    return ChallengeQuestion{core->id,     ChallengeCategory::quran, difficulty, *ask, core->prompt, core->choices,
                             core->correctIndex, std::nullopt, surah, ayah};
}

std::optional<ChallengeQuestion> ChallengeQuestion::fromShariaMap(const Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    const std::optional<QString> key = jsonString(item, "category");
    // Bank keys differ from the category names: "aqeedah" gives tawhid, while "tawhid" and "quran"
    // give nothing and drop the item.
    const std::optional<ChallengeCategory> category = key ? challengeCategoryFromBankKey(*key) : std::nullopt;
    if (!category)
        return std::nullopt;
    const auto difficultyAt = item.find("difficulty");
    const std::optional<int> difficulty =
        difficultyAt == item.end() ? std::nullopt : jsonIntegral<int>(*difficultyAt);
    if (!difficulty || *difficulty < 1 || *difficulty > 3)
        return std::nullopt;
    // Required because these questions have no surah or ayah, so this text is all the source line
    // could show.
    const std::optional<QString> source = jsonString(item, "source");
    if (!source || !challengeNotBlank(*source))
        return std::nullopt;
    // Only a question its reviewers marked approved is ever asked.
    if (jsonBool(item, "approved") != true)
        return std::nullopt;
    const std::optional<ChallengeBankCore> core = challengeBankCore(item);
    if (!core)
        return std::nullopt;
    return ChallengeQuestion{core->id,   *category,          *difficulty, ContestAsk::text, core->prompt,
                             core->choices, core->correctIndex, source,      std::nullopt,     std::nullopt};
}

std::vector<ChallengeQuestion> parseQuranBank(const QByteArray& text)
{
    const Json bank = parseJson(text);
    if (!bank.is_object())
        throw ChallengeBankFormatError("Quran bank: not a map");
    std::vector<ChallengeQuestion> out;
    for (auto entry = bank.begin(); entry != bank.end(); ++entry) {
        bool ok = false;
        // Keys such as "x" or "1.5" fail the conversion and their lists are skipped. A "4"
        // converts, and fromQuranMap then refuses each of its items.
        const int difficulty = QString::fromStdString(entry.key()).toInt(&ok, 10);
        if (!ok || !entry.value().is_array())
            continue;
        for (const Json& item : entry.value())
            if (item.is_object())
                if (std::optional<ChallengeQuestion> question = ChallengeQuestion::fromQuranMap(item, difficulty))
                    out.push_back(std::move(*question));
    }
    return out;
}

std::vector<ChallengeQuestion> parseShariaBank(const QByteArray& text)
{
    const Json bank = parseJson(text);
    // find is called only on an object; otherwise the end iterator stands in and the check below
    // throws. That check rules out the end iterator before dereferencing it.
    const auto questions = bank.is_object() ? bank.find("questions") : bank.end();
    if (!bank.is_object() || questions == bank.end() || !questions->is_array())
        throw ChallengeBankFormatError("Sharia bank: no list");
    std::vector<ChallengeQuestion> out;
    for (const Json& item : *questions)
        if (item.is_object())
            if (std::optional<ChallengeQuestion> question = ChallengeQuestion::fromShariaMap(item))
                out.push_back(std::move(*question));
    return out;
}

// Copies the questions in input order and creates lists on first use. A category or difficulty
// without questions therefore has no entry, and readers must use find.
ChallengeBank::ChallengeBank(const std::vector<ChallengeQuestion>& questions)
{
    // A question filed under all would be out of reach, since challengeCategoryMembers never
    // yields that key.
    for (const ChallengeQuestion& question : questions)
        if (question.category != ChallengeCategory::all)
            m_index[question.category][question.difficulty].push_back(question);
}

namespace {

// The texts are taken by value so they live in the coroutine frame while it is suspended. Only
// parsing runs on the worker; the index is built after the wait.
QCoro::Task<ChallengeBank> challengeBankOf(QByteArray quran, QByteArray sharia)
{
    QFuture<ChallengeParsed> parsing = QtConcurrent::run(&challengeParseBoth, quran, sharia);
    ChallengeParsed parsed = co_await std::move(parsing);
    // Has to come before the list is used, which may be partial after a failure.
    if (parsed.error)
        std::rethrow_exception(parsed.error);
    ChallengeBank bank(parsed.questions);
    co_return bank;
}

// The root is held by reference across the wait, so it must outlive the task.
QCoro::Task<QByteArray> challengeReadContent(const ContentRoot& root, QString id)
{
    QCoro::Task<std::optional<QByteArray>> reading = root.read(id);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        throw ChallengeBankMissing("question bank not installed: " + id.toStdString());
    QByteArray text = *bytes;
    co_return text;
}

} // namespace

// The files are read in the coroutine itself, before the worker starts, so a missing bank is
// reported without parsing anything.
QCoro::Task<ChallengeBank> ChallengeBank::load(std::optional<QString> assetsRoot)
{
    const QString root = assetsRoot.value_or(QString::fromUtf8(buildinfo::packagedAssetsDir()));
    const QByteArray quran = challengeReadBank(root, kChallengeQuranBankPath);
    const QByteArray sharia = challengeReadBank(root, kChallengeShariaBankPath);
    QCoro::Task<ChallengeBank> parsing = challengeBankOf(quran, sharia);
    ChallengeBank bank = co_await std::move(parsing);
    co_return bank;
}

// The second read begins only after the first has succeeded. The root must stay alive until the
// whole task ends.
QCoro::Task<ChallengeBank> ChallengeBank::load(const ContentRoot& root)
{
    QCoro::Task<QByteArray> readingQuran = challengeReadContent(root, QString::fromLatin1(kChallengeQuranBankId));
    const QByteArray quran = co_await std::move(readingQuran);
    QCoro::Task<QByteArray> readingSharia = challengeReadContent(root, QString::fromLatin1(kChallengeShariaBankId));
    const QByteArray sharia = co_await std::move(readingSharia);
    QCoro::Task<ChallengeBank> parsing = challengeBankOf(quran, sharia);
    ChallengeBank bank = co_await std::move(parsing);
    co_return bank;
}

// Tests presence only. A load can still throw afterwards if a text is malformed.
bool ChallengeBank::installed(const ContentRoot& root)
{
    return root.has(QString::fromLatin1(kChallengeQuranBankId)) && root.has(QString::fromLatin1(kChallengeShariaBankId));
}

// Absent entries count as zero. With two Quran and two fiqh questions at difficulty 2 and nothing
// else there, all gives 4.
int ChallengeBank::countAt(ChallengeCategory category, int difficulty) const
{
    int total = 0;
    for (ChallengeCategory member : challengeCategoryMembers(category)) {
        const auto byCategory = m_index.find(member);
        if (byCategory == m_index.end())
            continue;
        const auto list = byCategory->second.find(difficulty);
        if (list != byCategory->second.end())
            total += int(list->second.size());
    }
    return total;
}

int ChallengeBank::available(ChallengeCategory category, ChallengeLevel level) const
{
    int total = 0;
    for (int d : challengeLevelDifficulties(level))
        total += countAt(category, d);
    return total;
}

// The top difficulty must be represented, or the level would offer nothing beyond the one below.
// With 4 easy and 1 medium, medium passes (1 at the top, 5 in total) but easy fails at 4; with 20
// easy alone, medium fails.
bool ChallengeBank::hasLevel(ChallengeCategory category, ChallengeLevel level) const
{
    return countAt(category, challengeLevelTop(level)) >= 1 && available(category, level) >= kMinimumForLevel;
}

bool ChallengeBank::hasCategory(ChallengeCategory category) const
{
    const QList<ChallengeLevel>& levels = challengeLevels();
    return std::any_of(levels.begin(), levels.end(), [&](ChallengeLevel level) { return hasLevel(category, level); });
}

// Shuffles each category's questions, then the categories themselves, then deals in rounds. Piles
// of 4, 4 and 2 give two rounds of three and two rounds of two, so all 10 come out.
std::vector<ChallengeQuestion> ChallengeBank::deck(ChallengeCategory category, int difficulty,
                                                   ChallengeRandom& random) const
{
    std::vector<std::vector<ChallengeQuestion>> piles;
    for (ChallengeCategory member : challengeCategoryMembers(category)) {
        const auto byCategory = m_index.find(member);
        if (byCategory == m_index.end())
            continue;
        const auto list = byCategory->second.find(difficulty);
        if (list == byCategory->second.end() || list->second.empty())
            continue;
        // Shuffling a copy leaves the index as it was for later calls.
        std::vector<ChallengeQuestion> pile = list->second;
        std::shuffle(pile.begin(), pile.end(), random);
        piles.push_back(std::move(pile));
    }
    // Varies which category leads, which matters when a draw ends in the middle of a round.
    std::shuffle(piles.begin(), piles.end(), random);
    size_t longest = 0;
    for (const auto& pile : piles)
        longest = std::max(longest, pile.size());
    // One from each pile in turn, so a mixed game alternates between the categories.
    std::vector<ChallengeQuestion> out;
    for (size_t i = 0; i < longest; ++i)
        for (const auto& pile : piles)
            if (i < pile.size())
                out.push_back(pile[i]);
    return out;
}

// Takes a quota from the front of each difficulty's deck, which keeps the alternation of
// categories. The count must not be negative, since quotas become iterator offsets; when the level
// holds too few questions, the result is shorter than asked.
std::vector<ChallengeQuestion> ChallengeBank::draw(ChallengeCategory category, int count, ChallengeLevel level,
                                                   ChallengeRandom& random) const
{
    std::vector<std::vector<ChallengeQuestion>> decks;
    for (int d : challengeLevelDifficulties(level))
        decks.push_back(deck(category, d, random));
    const int n = int(decks.size());
    // For 11 questions over three difficulties the base is 3 and the rest 2, giving quotas 3, 4,
    // 4.
    const int base = count / n;
    const int rest = count % n;
    std::vector<int> quota(size_t(n), 0);
    int sum = 0;
    for (int j = 0; j < n; ++j) {
        // The rest goes to the hardest difficulties.
        quota[size_t(j)] = std::min(base + (j >= n - rest ? 1 : 0), int(decks[size_t(j)].size()));
        sum += quota[size_t(j)];
    }
    // What small decks could not supply is taken from the others, hardest first. With decks of 8
    // and 3 and a count of 10, quotas start at 5 and 3; the hard deck has no room, so the easy one
    // rises to 7.
    int shortfall = count - sum;
    for (int j = n - 1; j >= 0 && shortfall > 0; --j) {
        // Limited to the room left in the deck, which keeps the slice taken below within bounds.
        const int more = std::min(shortfall, int(decks[size_t(j)].size()) - quota[size_t(j)]);
        quota[size_t(j)] += more;
        shortfall -= more;
    }
    std::vector<ChallengeQuestion> out;
    for (int j = 0; j < n; ++j)
        out.insert(out.end(), decks[size_t(j)].begin(), decks[size_t(j)].begin() + quota[size_t(j)]);
    return out;
}

// Exclusion goes by id, so ids need to be distinct across both banks for the reserve to be
// complete. Dealing the decks again also advances the caller's generator.
std::vector<ChallengeQuestion> ChallengeBank::leftOver(ChallengeCategory category, ChallengeLevel level,
                                                       ChallengeRandom& random,
                                                       const std::vector<ChallengeQuestion>& drawn) const
{
    std::set<QString> taken;
    for (const ChallengeQuestion& question : drawn)
        taken.insert(question.id);
    std::vector<ChallengeQuestion> out;
    // Each deck is a fresh set of copies, so moving questions out of it does not disturb the
    // index.
    for (int d : challengeLevelDifficulties(level))
        for (ChallengeQuestion& question : deck(category, d, random))
            if (!taken.contains(question.id))
                out.push_back(std::move(question));
    // Mixes difficulties and categories, so unlike a game the reserve does not run from easy to
    // hard.
    std::shuffle(out.begin(), out.end(), random);
    return out;
}

QString challengeLevelLabel(const AppLocalizations& l10n, ChallengeLevel level)
{
    switch (level) {
    case ChallengeLevel::easy: return l10n.challengeLevelEasy();
    case ChallengeLevel::medium: return l10n.challengeLevelMedium();
    case ChallengeLevel::advanced: return l10n.challengeLevelAdvanced();
    }
    return l10n.challengeLevelEasy();
}

QString challengeCategoryLabel(const AppLocalizations& l10n, ChallengeCategory category)
{
    switch (category) {
    case ChallengeCategory::all: return l10n.challengeCategoryAll();
    case ChallengeCategory::quran: return l10n.challengeCategoryQuran();
    case ChallengeCategory::fiqh: return l10n.challengeCategoryFiqh();
    case ChallengeCategory::tawhid: return l10n.challengeCategoryTawhid();
    case ChallengeCategory::hadith: return l10n.challengeCategoryHadith();
    }
    return l10n.challengeCategoryAll();
}

// A complete surah and ayah pair wins over the source text. With only one of the two numbers, the
// source is used, or the line stays empty.
QString challengeSourceLine(const QWidget& context, std::optional<int> surah, std::optional<int> ayah,
                            const std::optional<QString>& source)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = contestArabic(context);
    QString line;
    if (surah && ayah) {
        // In the interface language, whatever locale the widget was given.
        QString name = surahNameIn(ZorvaEduTheme::language(), *surah);
        if (name.isEmpty())
            name = contestDigits(QString::number(*surah), arabic);
        line = fillIn(l10n.challengeSurahAyah(),
                      {{u"surah", name}, {u"ayah", contestDigits(QString::number(*ayah), arabic)}});
    } else if (source) {
        line = *source;
    }
    // Also catches a source that is present but empty, so the label never appears with nothing
    // after it.
    if (line.isEmpty())
        return QString();
    return fillIn(l10n.challengeSource(), {{u"source", line}});
}

} // namespace zorva
