/*
 * Turns the bytes of a pack layout into words, lines, ayah pages and page widths, and describes
 * the font archive of each print that has one. parse() checks the document while it fills the
 * store and throws at the first thing wrong, so a caller gets a complete layout or none. For a
 * print with gaps between words, spacedLineEm() then works out wider pages from that layout;
 * prepareMushafLayout() runs the two in order. The archives are built once and shared by
 * reference.
 */
#include "mushafcore/mushaf_print_layout.h"

#include "mushafcore/gzip_json_asset_service.h"

#include <algorithm>
#include <limits>

namespace mushafcore {

namespace {

using LJson = AssetJson;

[[noreturn]] void layoutError(const QString& what) { throw FormatError(QStringLiteral("mushaf layout: ") + what); }

// The most ayahs a surah has: the ayah key below relies on fewer than 1000.
constexpr int kLongestSurahAyahs = 286;

// Accepts only numbers written as integers, so 1.0 is refused here although the version check
// takes it. Unsigned values are compared separately, since a very large one would turn negative if
// read as signed.
int layoutInt(const LJson& value)
{
    if (!value.is_number_integer())
        throw FormatError(QStringLiteral("type error: expected an integer"));
    // Read wide first: a larger number must not wrap into a plausible one.
    if (value.is_number_unsigned() ? value.get<quint64>() > quint64(std::numeric_limits<int>::max())
                                   : value.get<qint64>() < std::numeric_limits<int>::min()
                                         || value.get<qint64>() > std::numeric_limits<int>::max())
        throw FormatError(QStringLiteral("type error: integer out of range"));
    return value.get<int>();
}

// Takes integers as well as fractions, so a width may be written 15 or 15.0.
double layoutDouble(const LJson& value)
{
    if (!value.is_number())
        throw FormatError(QStringLiteral("type error: expected a number"));
    return value.get<double>();
}

// Text, null and true are not numbers, so they give false and no error.
bool isNumberOne(const LJson& value) { return value.is_number() && value.get<double>() == 1.0; }

// These word ids count from 1, as parse() numbers them, and each adds one extra gap in
// spacedLineEm(). The set is built on the first call, so it is ready whenever madinah1421() copies
// it.
const QSet<int>& hizbMarks1421()
{
    static const QSet<int> marks = {
        393, 713, 943, 1278, 1654, 1952, 2316, 2671, 2984, 3358, 3700, 4022, 4400, 4790, 5059, 5360, 5738, 5951,
        6299, 6680, 7034, 7385, 7752, 8108, 8463, 8777, 9120, 9541, 9836, 10401, 10745, 11048, 11482, 11776, 12119,
        12454, 12772, 13169, 13448, 13732, 14410, 14785, 15068, 15394, 15743, 16061, 16399, 16670, 17159, 17561,
        17968, 18284, 18700, 18984, 19297, 19572, 19844, 20602, 20959, 21284, 21692, 22087, 22440, 22776, 23141,
        23458, 24027, 24337, 24721, 25355, 25664, 25956, 26192, 26527, 26853, 27224, 27501, 27828, 28190, 28643,
        28945, 29248, 29661, 30000, 30294, 30645, 31014, 31389, 31713, 32069, 32524, 32914, 33331, 33609, 33932,
        34246, 34592, 34937, 35691, 36415, 36747, 37125, 37402, 37744, 38343, 38729, 39063, 39487, 39889, 40244,
        40546, 40887, 41224, 41597, 42027, 42893, 43236, 43571, 44216, 44502, 44836, 45543, 45862, 46194, 46916,
        47274, 48006, 48357, 48720, 49379, 49746, 50469, 50826, 51287, 51944, 52329, 52665, 52991, 53320, 53720,
        54085, 54738, 55054, 55816, 56174, 56617, 56993, 57570, 57814, 58207, 58446, 58799, 59069, 59437, 59865,
        60258, 60621, 60951, 61319, 61679, 62030, 62419, 62772, 63215, 63605, 63952, 64585, 64949, 65306, 65681,
        65934, 66300, 66621, 66940, 67298, 67605, 67962, 68394, 68813, 69600, 70013, 70378, 70781, 71328, 71658,
        72021, 72407, 72767, 73105, 74229, 74625, 75279, 75676, 76075, 76736, 78819, 79696, 80440, 83257};
    return marks;
}

} // namespace

// The order of the stages matters: the shape is checked first, then the words are stored, then the
// lines that point to them by id, and last the ayah pages are worked out from both.
Mushaf1405Layout Mushaf1405Layout::parse(const QByteArray& bytes)
{
    const LJson root = LJson::parse(bytes.toStdString());
    if (!root.is_object() || !root.contains("version") || !isNumberOne(root.at("version")))
        layoutError(QStringLiteral("version"));
    const auto arrayAt = [&root](const char* key) { return root.contains(key) && root.at(key).is_array(); };
    // Mark centres are optional: a missing key and null both mean there are none, but any other
    // kind than a list is an error.
    const bool marksShapeOk = !root.contains("mark_centres") || root.at("mark_centres").is_null() || arrayAt("mark_centres");
    if (!arrayAt("words") || !arrayAt("lines") || !arrayAt("line_em") || !marksShapeOk)
        layoutError(QStringLiteral("shape"));
    const LJson& lineEmJson = root.at("line_em");
    // One width for each page; spacedLineEm() looks them up by page - 1.
    if (lineEmJson.size() != 604)
        layoutError(QStringLiteral("page widths"));

    auto store = std::make_shared<QpcV4AssetsStore>();
    const LJson& words = root.at("words");
    const int wordCount = static_cast<int>(words.size());
    for (int i = 0; i < wordCount; ++i) {
        const LJson& word = words.at(i);
        if (!word.is_array() || word.size() != 4)
            layoutError(QStringLiteral("word ") + QString::number(i + 1));
        if (!word.at(3).is_string())
            throw FormatError(QStringLiteral("type error: expected a string"));
        const int surah = layoutInt(word.at(0));
        const int ayah = layoutInt(word.at(1));
        // Each ayah is keyed surah × 1000 + ayah below; other numbers would
        // overflow the key or make two ayahs one.
        if (surah < 1 || surah > 114 || ayah < 1 || ayah > kLongestSurahAyahs)
            layoutError(QStringLiteral("word ") + QString::number(i + 1));
        // A word's id is its place in the list counted from 1, which leaves 0 free to mean "no
        // word" in the lines below.
        store->words.insert(i + 1, QpcV4Word{i + 1, surah, ayah, layoutInt(word.at(2)),
                                             QString::fromStdString(word.at(3).get<std::string>())});
    }

    // An entry stays 0 until an ayah line covers that word. Entry 0 is unused, because ids start
    // at 1.
    std::vector<int> wordPage(static_cast<size_t>(wordCount) + 1, 0);
    for (const LJson& line : root.at("lines")) {
        if (!line.is_array() || line.size() != 8)
            layoutError(QStringLiteral("line"));
        const int kind = layoutInt(line.at(2));
        if (kind < 0 || kind > 2)
            layoutError(QStringLiteral("line kind"));
        QpcV4AyahInfoLine info;
        info.pageNumber = layoutInt(line.at(0));
        info.lineNumber = layoutInt(line.at(1));
        // The check above leaves only 0, 1 and 2, so the last branch can only mean 2.
        info.lineType = kind == 0 ? QpcV4LineType::ayah : kind == 1 ? QpcV4LineType::surahName : QpcV4LineType::basmallah;
        info.isCentered = isNumberOne(line.at(3));
        const int surah = layoutInt(line.at(4));
        const int first = layoutInt(line.at(5));
        const int last = layoutInt(line.at(6));
        // Zero in the surah and word fields stands for none and becomes an empty optional.
        info.surahNumber = surah ? std::optional<int>(surah) : std::nullopt;
        info.firstWordId = first ? std::optional<int>(first) : std::nullopt;
        info.lastWordId = last ? std::optional<int>(last) : std::nullopt;
        info.lineEm = layoutDouble(line.at(7));
        if (kind == 0) {
            // These ids are about to index wordPage, so the range is checked first. Heading and
            // basmalah lines place no words, so their ids are not checked.
            if (first < 1 || last > wordCount || first > last)
                layoutError(QStringLiteral("word range"));
            // A word covered by two lines takes the page of the one later in the list.
            for (int id = first; id <= last; ++id)
                wordPage[id] = info.pageNumber;
        }
        store->lines[info.pageNumber].push_back(info);
    }
    for (auto& pageLines : store->lines) {
        // Lines with the same number keep the order they had in the document.
        std::stable_sort(pageLines.begin(), pageLines.end(),
                         [](const QpcV4AyahInfoLine& a, const QpcV4AyahInfoLine& b) { return a.lineNumber < b.lineNumber; });
    }
    // Counts distinct page numbers, not their range; spacedLineEm() checks the range of the lines
    // it measures.
    if (store->lines.size() != 604)
        layoutError(QStringLiteral("pages"));

    Mushaf1405Layout layout;
    std::optional<int> previousKey;
    for (int id = 1; id <= wordCount; ++id) {
        const QpcV4Word& word = store->words[id];
        const int key = word.surah * 1000 + word.ayah;
        // Words of one ayah follow each other, so a key equal to the last one is the same ayah:
        // 2:255 has key 2255. The empty optional equals no key, so the first word always opens an
        // ayah.
        if (previousKey == key)
            continue;
        previousKey = key;
        // Only the first word of an ayah is looked at, so an ayah that runs over two pages belongs
        // to the page it opens on.
        if (wordPage[id] == 0)
            layoutError(QStringLiteral("%1:%2 on no line").arg(word.surah).arg(word.ayah));
        layout.ayahPages.push_back(wordPage[id]);
    }
    if (layout.ayahPages.size() != kQuranAyahCount)
        layoutError(QStringLiteral("ayat"));

    // The shape check let null through, so the kind is tested again here; without a list,
    // markCentres stays empty.
    if (root.contains("mark_centres") && root.at("mark_centres").is_array()) {
        const LJson& marks = root.at("mark_centres");
        if (marks.size() != kQuranAyahCount)
            layoutError(QStringLiteral("marks"));
        std::vector<QPointF> centres;
        centres.reserve(kQuranAyahCount);
        for (const LJson& mark : marks) {
            if (!mark.is_array() || mark.size() != 2 || !mark.at(0).is_number() || !mark.at(1).is_number())
                layoutError(QStringLiteral("mark"));
            centres.emplace_back(mark.at(0).get<double>(), mark.at(1).get<double>());
        }
        layout.markCentres = std::move(centres);
    }
    layout.lineEm.reserve(604);
    for (const LJson& width : lineEmJson)
        layout.lineEm.push_back(layoutDouble(width));
    layout.store = std::move(store);
    return layout;
}

// The stored name is not the enum name: madinah1441 is stored as "1421", and madinah1421 keeps its
// prefix to stay distinct. Changing a string here would stop fromStorage() from recognising names
// saved before.
QString MushafPrintNames::storageName(MushafPrint print)
{
    switch (print) {
    case MushafPrint::madinah1405:
        return QStringLiteral("1405");
    case MushafPrint::madinah1421:
        return QStringLiteral("madinah1421");
    case MushafPrint::madinah1441:
        break;
    }
    return QStringLiteral("1421");
}

// Searches through storageName(), so the two directions can't disagree. An unknown name gives an
// empty result, not a default print.
std::optional<MushafPrint> MushafPrintNames::fromStorage(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    for (const MushafPrint print : {MushafPrint::madinah1441, MushafPrint::madinah1405, MushafPrint::madinah1421}) {
        if (storageName(print) == *name)
            return print;
    }
    return std::nullopt;
}

QString MushafFontArchive::fontId(int page) const
{
    return path + QStringLiteral("/fonts/") + QStringLiteral("%1").arg(page, 3, 10, QChar(u'0')) + QStringLiteral(".ttf");
}

QString MushafFontArchive::fontFamily(int page) const { return familyPrefix + QString::number(page); }

// Gives each page the larger of its own width and the widest of its uncentred ayah lines once gaps
// are added. Pages never become narrower.
std::vector<double> MushafFontArchive::spacedLineEm(const Mushaf1405Layout& layout) const
{
    // A gap of zero, below zero or not a number leaves the widths as they are.
    if (!(wordGapEm > 0))
        return layout.lineEm;
    std::vector<double> widths = layout.lineEm;
    for (auto it = layout.store->lines.constBegin(); it != layout.store->lines.constEnd(); ++it) {
        const int page = it.key();
        for (const QpcV4AyahInfoLine& line : it.value()) {
            if (line.lineType != QpcV4LineType::ayah || line.isCentered || !line.firstWordId || !line.lastWordId)
                continue;
            // The number of gaps is one less than the number of words: words 1 to 10 have 9.
            int gaps = *line.lastWordId - *line.firstWordId;
            for (int id = *line.firstWordId; id <= *line.lastWordId; ++id)
                gaps += hizbMarkWords.contains(id) ? 1 : 0;
            const double width = line.lineEm + gaps * wordGapEm;
            // Must come before the lookup below. Centred and heading lines were skipped earlier,
            // so their pages are not tested.
            if (page < 1 || page > static_cast<int>(widths.size()))
                throw std::out_of_range("mushaf layout: line on page " + std::to_string(page));
            if (width > widths[page - 1])
                widths[page - 1] = width;
        }
    }
    return widths;
}

// The word gap of 0 and the empty set of marked words make spacedLineEm() return this print's
// widths unchanged.
const MushafFontArchive& MushafFontArchive::madinah1405()
{
    static const MushafFontArchive archive{MushafPrint::madinah1405, QStringLiteral("mushaf/madinah1405"),
                                           QStringLiteral("mushaf1405_p"), QStringLiteral("madinah1405"),
                                           QStringLiteral("madinah1405"), 0.0, {}};
    return archive;
}

const MushafFontArchive& MushafFontArchive::madinah1421()
{
    static const MushafFontArchive archive{MushafPrint::madinah1421, QStringLiteral("mushaf/madinah1421"),
                                           QStringLiteral("mushaf1421_p"), QStringLiteral("madinah1421"),
                                           QStringLiteral("madinah1421"), 0.18, hizbMarks1421()};
    return archive;
}

// The pointers lead to the function-local statics above, which live until the program ends, so
// callers may keep them.
const std::vector<const MushafFontArchive*>& MushafFontArchive::all()
{
    static const std::vector<const MushafFontArchive*> archives{&madinah1405(), &madinah1421()};
    return archives;
}

// Gives null for a print without an archive, as for madinah1441, so callers must test the result.
const MushafFontArchive* MushafFontArchive::of(MushafPrint print)
{
    for (const MushafFontArchive* archive : all()) {
        if (archive->print == print)
            return archive;
    }
    return nullptr;
}

PreparedLayout prepareMushafLayout(const MushafFontArchive& archive, const QByteArray& bytes)
{
    auto layout = std::make_shared<const Mushaf1405Layout>(Mushaf1405Layout::parse(bytes));
    // Must run before the move below, which leaves layout null.
    std::vector<double> widths = archive.spacedLineEm(*layout);
    return PreparedLayout{std::move(layout), std::move(widths)};
}

} // namespace mushafcore
