#include "mushafcore/qpc_v4_assets.h"

#include "base/json_number.h"
#include "mushafcore/gzip_json_asset_service.h"

#include "base/strict_json.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <iterator>
#include <variant>

namespace mushafcore {

namespace {

using QJson = AssetJson;

// Text form of a JSON value, as the layout rules read it.
QString qpcTextForm(const QJson& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// A member of an object, or nothing when it is missing.
const QJson* qpcMember(const QJson& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// "page_number", "line_number", "id": a JSON number, a fraction truncated.
int qpcTruncatedNumber(const QJson* value, const char* key)
{
    const std::optional<int> number = value ? zorva::jsonIntegral<int>(*value, zorva::JsonWhole::Truncate) : std::nullopt;
    if (!number)
        throw FormatError(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
    return *number;
}

// "surah", "ayah", "word": an integer or a string holding a decimal integer.
int qpcParsedInt(const QJson* value, const char* key)
{
    if (value) {
        if (const std::optional<int> number = zorva::jsonIntegral<int>(*value))
            return *number;
        if (value->is_string()) {
            bool ok = false;
            const int number = QString::fromStdString(value->get<std::string>()).toInt(&ok);
            if (ok)
                return number;
        }
    }
    throw FormatError(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
}

// The members a word is read from, each nothing when missing; the word table's
// reader fills them without building the element's object.
struct QpcWordMembers {
    const QJson* id = nullptr;
    const QJson* surah = nullptr;
    const QJson* ayah = nullptr;
    const QJson* word = nullptr;
    const QJson* text = nullptr;
};

QpcV4Word qpcWordOf(const QpcWordMembers& members)
{
    QpcV4Word word;
    word.id = qpcTruncatedNumber(members.id, "id");
    word.surah = qpcParsedInt(members.surah, "surah");
    word.ayah = qpcParsedInt(members.ayah, "ayah");
    word.word = qpcParsedInt(members.word, "word");
    word.text = members.text ? qpcTextForm(*members.text) : QString();
    return word;
}

} // namespace

QpcV4LineType QpcV4LineTypeJson::fromJson(const QJson& value)
{
    const QString text = qpcTextForm(value);
    if (text == QStringLiteral("surah_name"))
        return QpcV4LineType::surahName;
    if (text == QStringLiteral("basmallah"))
        return QpcV4LineType::basmallah;
    if (text == QStringLiteral("ayah"))
        return QpcV4LineType::ayah;
    throw FormatError(QStringLiteral("Unsupported line_type: ") + text);
}

QString QpcV4LineTypeJson::toString(QpcV4LineType type)
{
    switch (type) {
    case QpcV4LineType::surahName:
        return QStringLiteral("QpcV4LineType.surahName");
    case QpcV4LineType::basmallah:
        return QStringLiteral("QpcV4LineType.basmallah");
    case QpcV4LineType::ayah:
        break;
    }
    return QStringLiteral("QpcV4LineType.ayah");
}

std::optional<int> qpcTryParseOptionalInt(const QJson& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number_integer())
        return zorva::jsonIntegral<int>(value);
    const QString text = qpcTextForm(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QpcV4Word QpcV4Word::fromJson(const QJson& object)
{
    return qpcWordOf({qpcMember(object, "id"), qpcMember(object, "surah"), qpcMember(object, "ayah"),
                      qpcMember(object, "word"), qpcMember(object, "text")});
}

QpcV4AyahInfoLine QpcV4AyahInfoLine::fromJson(const QJson& object)
{
    QpcV4AyahInfoLine line;
    line.pageNumber = qpcTruncatedNumber(qpcMember(object, "page_number"), "page_number");
    line.lineNumber = qpcTruncatedNumber(qpcMember(object, "line_number"), "line_number");
    line.lineType = QpcV4LineTypeJson::fromJson(object.contains("line_type") ? object.at("line_type") : QJson());
    if (object.contains("is_centered")) {
        const QJson& centred = object.at("is_centered");
        if (!centred.is_null() && !centred.is_number())
            throw FormatError(QStringLiteral("\"is_centered\" must be a number"));
        line.isCentered = zorva::jsonIntegral<int>(centred, zorva::JsonWhole::Truncate) == 1;
    }
    const auto optionalInt = [&object](const char* key) {
        return object.contains(key) ? qpcTryParseOptionalInt(object.at(key)) : std::nullopt;
    };
    line.surahNumber = optionalInt("surah_number");
    line.firstWordId = optionalInt("first_word_id");
    line.lastWordId = optionalInt("last_word_id");
    return line;
}

namespace {

const char* const kQpcLinesNotAList = "qpc_v4_ayah_info.json must be a JSON List";
const char* const kQpcWordsNotAMap = "qpc-v4.json must be a JSON Map";

void sortQpcPageLines(QMap<int, std::vector<QpcV4AyahInfoLine>>& pages)
{
    for (auto& pageLines : pages) {
        std::stable_sort(pageLines.begin(), pageLines.end(),
                         [](const QpcV4AyahInfoLine& a, const QpcV4AyahInfoLine& b) { return a.lineNumber < b.lineNumber; });
    }
}

QMap<int, std::vector<QpcV4AyahInfoLine>> readLines(const QJson& lines)
{
    if (!lines.is_array())
        throw FormatError(QString::fromLatin1(kQpcLinesNotAList));
    QMap<int, std::vector<QpcV4AyahInfoLine>> pages;
    for (const QJson& element : lines) {
        if (!element.is_object())
            continue;
        QpcV4AyahInfoLine line = QpcV4AyahInfoLine::fromJson(element);
        pages[line.pageNumber].push_back(std::move(line));
    }
    sortQpcPageLines(pages);
    return pages;
}

QHash<int, QpcV4Word> readWords(const QJson& words)
{
    if (!words.is_object())
        throw FormatError(QString::fromLatin1(kQpcWordsNotAMap));
    QHash<int, QpcV4Word> table;
    for (const auto& [key, value] : words.items()) {
        if (!value.is_object())
            continue;
        QpcV4Word word = QpcV4Word::fromJson(value);
        table.insert(word.id, std::move(word));
    }
    return table;
}

// The SAX side of a reader that walks a document and builds only some of its
// values alone (a line; a word's nested member): while one is being built its
// events go to the library's builder, the others to the reader's walk* steps,
// which see the depth of the value they are at. Stops at the depth limit.
template <typename Reader>
class QpcPartialReader {
protected:
    using Builder = nlohmann::detail::json_sax_dom_parser<QJson>;

public:
    const std::string& error() const { return m_guard.error(); }

    bool null() { return scalar([] { return QJson(nullptr); }, [](Builder& b) { return b.null(); }); }
    bool boolean(bool value)
    {
        return scalar([value] { return QJson(value); }, [value](Builder& b) { return b.boolean(value); });
    }
    bool number_integer(QJson::number_integer_t value)
    {
        return scalar([value] { return QJson(value); }, [value](Builder& b) { return b.number_integer(value); });
    }
    bool number_unsigned(QJson::number_unsigned_t value)
    {
        return scalar([value] { return QJson(value); }, [value](Builder& b) { return b.number_unsigned(value); });
    }
    bool number_float(QJson::number_float_t value, const QJson::string_t& text)
    {
        return scalar([value] { return QJson(value); },
                      [value, &text](Builder& b) { return b.number_float(value, text); });
    }
    bool string(QJson::string_t& value)
    {
        return scalar([&value] { return QJson(value); }, [&value](Builder& b) { return b.string(value); });
    }
    bool binary(QJson::binary_t& value)
    {
        return scalar([&value] { return QJson(value); }, [&value](Builder& b) { return b.binary(value); });
    }
    bool key(QJson::string_t& value)
    {
        if (m_builder)
            return m_builder->key(value);
        self().walkKey(value);
        return true;
    }

    bool start_object(std::size_t size) { return open(size, true); }
    bool start_array(std::size_t size) { return open(size, false); }
    bool end_object() { return close(true); }
    bool end_array() { return close(false); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        return m_guard.refuse(error);
    }

protected:
    // Levels open around the current value: 0 at the top level.
    int depth() const { return m_guard.depth(); }

private:
    Reader& self() { return static_cast<Reader&>(*this); }

    bool open(std::size_t size, bool object)
    {
        if (!m_guard.enter())
            return false;
        if (!m_builder) {
            QJson* into = self().walkOpen(object);
            if (!into)
                return true;
            *into = QJson();
            m_builder.emplace(*into, false);
            m_builtAt = depth();
        }
        return object ? m_builder->start_object(size) : m_builder->start_array(size);
    }

    bool close(bool object)
    {
        if (!m_builder) {
            self().walkClose(object);
        } else {
            object ? m_builder->end_object() : m_builder->end_array();
            if (depth() == m_builtAt) {
                m_builder.reset();
                self().walkBuilt();
            }
        }
        m_guard.leave();
        return true;
    }

    template <typename Make, typename Event>
    bool scalar(Make&& make, Event&& event)
    {
        if (m_builder)
            return event(*m_builder);
        self().walkScalar(make);
        return true;
    }

    zorva::detail::StrictJsonGuard m_guard;
    std::optional<Builder> m_builder;
    int m_builtAt = 0;
};

// The line list read one element at a time: a line object is built alone,
// handed over and dropped, so the whole document never is; elements of other
// kinds are passed over. A top level of the wrong kind is only noted: the text is
// still read to its end, so that text which is not JSON is named so first, as
// when the whole document is decoded.
class QpcLineListReader : public QpcPartialReader<QpcLineListReader> {
public:
    explicit QpcLineListReader(std::function<void(const QJson& line)> take) : m_take(std::move(take)) {}

    bool wrongTopLevel() const { return m_wrongTop; }

private:
    friend class QpcPartialReader<QpcLineListReader>;

    void walkKey(const std::string&) {}
    QJson* walkOpen(bool object)
    {
        if (depth() == 1)
            m_wrongTop = object;
        return depth() == 2 && object && !m_wrongTop ? &m_line : nullptr;
    }
    void walkBuilt()
    {
        m_take(m_line);
        m_line = QJson();
    }
    void walkClose(bool) {}
    template <typename Make>
    void walkScalar(Make&&)
    {
        if (depth() == 0)
            m_wrongTop = true;
    }

    std::function<void(const QJson& line)> m_take;
    // Until the top level is seen, a scalar there is the wrong kind.
    bool m_wrongTop = true;
    QJson m_line;
};

// What reading a member of the word table gave: passed over, a word, or what it failed with.
using QpcWordOutcome = std::variant<std::monostate, QpcV4Word, std::exception_ptr>;

// The word table read member by member: of each word only the members a word is
// read from are kept (a nested one built alone), and the word made of them at
// its end; no object is built for it. Refusals are kept as the line list's are.
class QpcWordTableReader : public QpcPartialReader<QpcWordTableReader> {
public:
    struct Keyed {
        std::string key;
        QpcWordOutcome outcome;
    };

    bool wrongTopLevel() const { return m_wrongTop; }
    std::vector<Keyed>& words() { return m_words; }

private:
    friend class QpcPartialReader<QpcWordTableReader>;

    void walkKey(const std::string& key)
    {
        if (depth() == 1)
            m_key = key;
        else if (depth() == 2 && m_inWord)
            m_slot = slotNamed(key);
    }
    QJson* walkOpen(bool object)
    {
        if (depth() == 1) {
            m_wrongTop = !object;
        } else if (depth() == 2 && !m_wrongTop) {
            m_inWord = object;
            if (!object)
                m_words.push_back({m_key, std::monostate()});
            m_slot = nullptr;
            for (std::optional<QJson>& slot : m_slots)
                slot.reset();
        } else if (depth() == 3 && m_inWord && m_slot) {
            return &m_slot->emplace();
        }
        return nullptr;
    }
    void walkBuilt() {}
    void walkClose(bool object)
    {
        if (depth() == 2 && object && m_inWord) {
            m_inWord = false;
            m_words.push_back({m_key, readWord()});
        }
    }
    template <typename Make>
    void walkScalar(Make&& make)
    {
        if (depth() == 0)
            m_wrongTop = true;
        else if (depth() == 1 && !m_wrongTop)
            m_words.push_back({m_key, std::monostate()});
        else if (depth() == 2 && m_inWord && m_slot)
            *m_slot = make();
    }

    static constexpr const char* kMemberNames[] = {"id", "surah", "ayah", "word", "text"};

    std::optional<QJson>* slotNamed(const std::string& name)
    {
        for (std::size_t i = 0; i < std::size(kMemberNames); ++i) {
            if (name == kMemberNames[i])
                return &m_slots[i];
        }
        return nullptr;
    }

    QpcWordOutcome readWord() const
    {
        const auto member = [this](std::size_t i) { return m_slots[i] ? &*m_slots[i] : nullptr; };
        try {
            return qpcWordOf({member(0), member(1), member(2), member(3), member(4)});
        } catch (const FormatError&) {
            return std::current_exception();
        } catch (const nlohmann::json::exception&) {
            return std::current_exception();
        }
    }

    // Until the top level is seen, a scalar there is the wrong kind.
    bool m_wrongTop = true;
    std::string m_key;
    bool m_inWord = false;
    std::optional<QJson> m_slots[std::size(kMemberNames)];
    std::optional<QJson>* m_slot = nullptr;
    std::vector<Keyed> m_words;
};

} // namespace

std::optional<QMap<int, std::vector<QpcV4AyahInfoLine>>> QpcV4AssetsLoader::streamLines(std::string_view utf8,
                                                                                        std::string* jsonError)
{
    QMap<int, std::vector<QpcV4AyahInfoLine>> pages;
    std::exception_ptr failure;
    QpcLineListReader reader([&](const QJson& object) {
        // The first failing line is the one the whole document's reading names.
        if (failure)
            return;
        try {
            QpcV4AyahInfoLine line = QpcV4AyahInfoLine::fromJson(object);
            pages[line.pageNumber].push_back(std::move(line));
        } catch (const FormatError&) {
            failure = std::current_exception();
        } catch (const nlohmann::json::exception&) {
            failure = std::current_exception();
        }
    });
    if (!zorva::parseStrictJson<QJson>(utf8, reader, jsonError))
        return std::nullopt;
    if (reader.wrongTopLevel())
        throw FormatError(QString::fromLatin1(kQpcLinesNotAList));
    if (failure)
        std::rethrow_exception(failure);
    sortQpcPageLines(pages);
    return pages;
}

std::optional<QHash<int, QpcV4Word>> QpcV4AssetsLoader::streamWords(std::string_view utf8, std::string* jsonError)
{
    QpcWordTableReader reader;
    if (!zorva::parseStrictJson<QJson>(utf8, reader, jsonError))
        return std::nullopt;
    if (reader.wrongTopLevel())
        throw FormatError(QString::fromLatin1(kQpcWordsNotAMap));
    // The decoded object keeps the last value of a repeated key and yields its
    // members in key order: the same words win an id, the same failure is named.
    using Keyed = QpcWordTableReader::Keyed;
    std::vector<Keyed>& elements = reader.words();
    const auto byKey = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    if (!std::is_sorted(elements.begin(), elements.end(), byKey))
        std::stable_sort(elements.begin(), elements.end(), byKey);
    QHash<int, QpcV4Word> table;
    table.reserve(qsizetype(elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i + 1 < elements.size() && elements[i + 1].key == elements[i].key)
            continue;
        if (auto* word = std::get_if<QpcV4Word>(&elements[i].outcome))
            table.insert(word->id, std::move(*word));
        else if (auto* error = std::get_if<std::exception_ptr>(&elements[i].outcome))
            std::rethrow_exception(*error);
    }
    return table;
}

QpcV4AssetsStore QpcV4AssetsLoader::build(const QJson& lines, const QJson& words)
{
    QpcV4AssetsStore store;
    store.lines = readLines(lines);
    store.words = readWords(words);
    return store;
}

QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> QpcV4AssetsLoader::load()
{
    const GzipJsonAssetService assets;
    // Filled by the workers, read here only once each has finished.
    auto store = std::make_shared<QpcV4AssetsStore>();
    // Refused inside the readings: a cached copy that yields no line or no word
    // (another document, an empty list) is replaced from the asset, instead of
    // giving pages that show only their banners at every start.
    // Named, never a temporary in the awaited call: GCC destroys such a temporary twice.
    GzipJsonAssetService::TextReader takeLines = [store](std::string_view utf8) -> std::optional<std::string> {
        std::string error;
        std::optional<QMap<int, std::vector<QpcV4AyahInfoLine>>> lines = streamLines(utf8, &error);
        if (!lines)
            return error;
        if (lines->isEmpty())
            throw FormatError(QStringLiteral("qpc_v4_ayah_info.json holds no lines"));
        store->lines = std::move(*lines);
        return std::nullopt;
    };
    co_await assets.readTextInWorker(kLinesAsset, std::move(takeLines));
    GzipJsonAssetService::TextReader takeWords = [store](std::string_view utf8) -> std::optional<std::string> {
        std::string error;
        std::optional<QHash<int, QpcV4Word>> words = streamWords(utf8, &error);
        if (!words)
            return error;
        if (words->isEmpty())
            throw FormatError(QStringLiteral("qpc-v4.json holds no words"));
        store->words = std::move(*words);
        return std::nullopt;
    };
    co_await assets.readTextInWorker(kWordsAsset, std::move(takeWords));
    // The store holds what the pages need of both texts.
    GzipJsonAssetService::releaseText(kLinesAsset);
    GzipJsonAssetService::releaseText(kWordsAsset);
    co_return store;
}

} // namespace mushafcore
