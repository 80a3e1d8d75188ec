/*
 * Converts a book's reading state to and from JSON and keeps it in the active profile's tool data.
 * Reading is forgiving: helpers check keys, whole numbers and ranges, and a bad value costs just
 * its own note, bookmark, stroke or setting. Writing leaves out blank names and pages without
 * strokes, so stored entries match what reading would produce. The store itself holds no state
 * besides a reference to the profiles; it looks up the active one at the start of each call.
 */
#include "features/zorva_library/library_reader_store.h"

#include "profiles/profile_tool_data.h"

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// A member key that is a page: decimal digits only, above 0.
std::optional<int> storedPageKey(const std::string& key)
{
    bool ok = false;
    const int page = QString::fromStdString(key).toInt(&ok, 10);
    // The digit test is needed because toInt also accepts signs and surrounding spaces, so "+5"
    // would pass as 5. Leading zeros are allowed: "007" and "7" name the same page. A number too
    // large for int clears ok.
    if (!ok || page <= 0 || key.empty() || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return page;
}

std::optional<qint64> storedInteger(const Json& value)
{
    // An unsigned value is held at INT32_MAX before the cast, so 5000000000 reads as 2147483647
    // and a huge one cannot turn negative. Signed values come back as they are, which is why
    // callers check the range. Fractions such as 2.5 give nothing.
    if (value.is_number_integer())
        return value.is_number_unsigned() ? qint64(std::min<quint64>(value.get<quint64>(), quint64(INT32_MAX)))
                                          : value.get<qint64>();
    return std::nullopt;
}

double storedClamped(const Json& entry, const char* key, double high)
{
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_number())
        return 0.0;
    const double value = found->get<double>();
    // With a limit of 0.75, 0.9 becomes 0.75 and -1 becomes 0. The finite test comes first because
    // clamping does not remove NaN.
    return std::isfinite(value) ? std::clamp(value, 0.0, high) : 0.0;
}

} // namespace

std::optional<QString> LibraryPageStroke::cleanName(const std::optional<QString>& text)
{
    QString name = text.value_or(QString()).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // The text starts with a non-space here, so the cut and the trimming after it cannot empty it.
    // Cleaning a cleaned name changes nothing, which lets naming, reading and writing all apply
    // it.
    if (name.size() > kMaxNameLength) {
        name.truncate(kMaxNameLength);
        // A cut can leave a space at the end; the start was trimmed already.
        while (!name.isEmpty() && name.back().isSpace())
            name.chop(1);
    }
    return name;
}

LibraryPageStroke LibraryPageStroke::named(const std::optional<QString>& text) const
{
    // Works on a copy because strokes are shared as const; blank or absent text removes the name.
    LibraryPageStroke copy = *this;
    copy.name = cleanName(text);
    return copy;
}

std::optional<LibraryPageStroke> LibraryPageStroke::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto tool = value.find("tool");
    const auto color = value.find("color");
    const auto points = value.find("points");
    if (tool == value.end() || !tool->is_number() || color == value.end() || !color->is_number()
        || points == value.end() || !points->is_array())
        return std::nullopt;
    // The fraction is cut off before the comparison, so 1.7 counts as pen, while 2 is refused.
    const double toolIndex = std::trunc(tool->get<double>());
    if (toolIndex != 0 && toolIndex != 1)
        return std::nullopt;
    // Points are stored as a flat x, y, x, y list, so an odd length or an empty list drops the
    // whole stroke, as does one coordinate that is not a number.
    if (points->size() < 2 || points->size() % 2 != 0)
        return std::nullopt;
    LibraryPageStroke stroke;
    stroke.tool = toolIndex == 0 ? LibraryMarkTool::highlighter : LibraryMarkTool::pen;
    for (size_t i = 0; i < points->size(); i += 2) {
        const Json& x = (*points)[i];
        const Json& y = (*points)[i + 1];
        if (!x.is_number() || !y.is_number())
            return std::nullopt;
        // Coordinates outside the page are kept: 12000 becomes 1.2.
        stroke.points.append(QPointF(x.get<double>() / 10000.0, y.get<double>() / 10000.0));
    }
    const double argb = std::trunc(color->get<double>());
    // The range is tested before the cast, since converting a double that quint32 cannot hold is
    // undefined. A bad colour becomes 0 and the stroke stays.
    stroke.color = std::isfinite(argb) && argb >= 0 && argb <= 4294967295.0 ? quint32(argb) : 0;
    if (const auto name = value.find("name"); name != value.end() && name->is_string())
        stroke.name = cleanName(QString::fromStdString(name->get<std::string>()));
    return stroke;
}

Json LibraryPageStroke::toJson() const
{
    Json out = Json::object();
    // The enumerator values are the stored form; renumbering LibraryMarkTool would change the
    // meaning of saved strokes.
    out["tool"] = int(tool);
    out["color"] = qint64(color);
    Json coordinates = Json::array();
    for (const QPointF& point : points) {
        // Stored in ten-thousandths of the page, so finer detail is lost: 0.33333 is written as
        // 3333 and reads back as 0.3333.
        coordinates.push_back(qint64(std::lround(point.x() * 10000.0)));
        coordinates.push_back(qint64(std::lround(point.y() * 10000.0)));
    }
    out["points"] = std::move(coordinates);
    if (const auto clean = cleanName(name))
        out["name"] = *clean;
    return out;
}

Json LibraryReaderState::toJson() const
{
    // The store test compares the resulting text, so the order in which members are assigned here
    // matters.
    Json out = Json::object();
    out["page"] = page;
    Json marksOut = Json::object();
    Json bookmarksOut = Json::array();
    for (int bookmark : bookmarks)
        bookmarksOut.push_back(bookmark);
    out["bookmarks"] = std::move(bookmarksOut);
    Json notesOut = Json::object();
    for (const auto& [notePage, text] : notes)
        notesOut[std::to_string(notePage)] = text;
    out["notes"] = std::move(notesOut);
    out["dim"] = dim;
    out["warmth"] = warmth;
    for (const auto& [markPage, strokes] : marks) {
        // A page whose last stroke was erased may still have an empty list in the map; it gets no
        // member.
        if (strokes.isEmpty())
            continue;
        Json list = Json::array();
        for (const LibraryStrokeRef& stroke : strokes)
            list.push_back(stroke->toJson());
        marksOut[std::to_string(markPage)] = std::move(list);
    }
    out["marks"] = std::move(marksOut);
    return out;
}

LibraryReaderState LibraryReaderState::fromJson(const Json& entry)
{
    LibraryReaderState state;
    if (!entry.is_object())
        return state;
    if (const auto found = entry.find("bookmarks"); found != entry.end() && found->is_array()) {
        for (const Json& element : *found) {
            const auto page = storedInteger(element);
            if (page && *page > 0 && *page <= INT32_MAX)
                state.bookmarks.append(int(*page));
        }
        // Restores the ascending order the state promises. Duplicates stay: [3, "4", -1, 2, 3,
        // 1.5] gives 2, 3, 3.
        std::sort(state.bookmarks.begin(), state.bookmarks.end());
    }
    if (const auto found = entry.find("notes"); found != entry.end() && found->is_object()) {
        for (const auto& [key, value] : found->items()) {
            const auto page = storedPageKey(key);
            if (page && value.is_string() && !value.get<std::string>().empty())
                state.notes[*page] = QString::fromStdString(value.get<std::string>());
        }
    }
    if (const auto found = entry.find("marks"); found != entry.end() && found->is_object()) {
        for (const auto& [key, value] : found->items()) {
            const auto page = storedPageKey(key);
            if (!page || !value.is_array())
                continue;
            QList<LibraryStrokeRef> strokes;
            for (const Json& element : value) {
                if (auto stroke = LibraryPageStroke::fromJson(element))
                    strokes.append(std::make_shared<const LibraryPageStroke>(std::move(*stroke)));
            }
            // If all its strokes were dropped, the page gets no entry, as LibraryReaderState
            // requires.
            if (!strokes.isEmpty())
                state.marks[*page] = std::move(strokes);
        }
    }
    if (const auto found = entry.find("page"); found != entry.end()) {
        const auto page = storedInteger(*found);
        state.page = page && *page >= 1 && *page <= INT32_MAX ? int(*page) : 1;
    }
    state.dim = storedClamped(entry, "dim", kMaxDim);
    state.warmth = storedClamped(entry, "warmth", 1.0);
    return state;
}

// Keeps a reference, so the profile data must outlive the store.
LibraryReaderStore::LibraryReaderStore(ProfileToolData& profiles) : m_profiles(profiles) {}

QCoro::Task<LibraryReaderState> LibraryReaderStore::read(QString bookKey)
{
    const auto profile = m_profiles.activeId();
    if (!profile)
        co_return LibraryReaderState{};
    const Json section = co_await m_profiles.readToolData(*profile, kSection);
    // A missing book, or a section that is not an object, gives end() and so the default state.
    const auto entry = section.find(bookKey.toStdString());
    co_return entry == section.end() ? LibraryReaderState{} : LibraryReaderState::fromJson(*entry);
}

QCoro::Task<> LibraryReaderStore::write(QString bookKey, LibraryReaderState state)
{
    const auto profile = m_profiles.activeId();
    if (!profile)
        co_return;
    Json entry = state.toJson();
    // The transform is made in a statement of its own: GCC mishandles a lambda's captures inside a co_await expression.
    ProfileToolData::Transform setEntry = [key = bookKey.toStdString(), entry](Json section) {
        if (!section.is_object())
            section = Json::object();
        section[key] = entry;
        return section;
    };
    co_await m_profiles.updateToolData(*profile, kSection, std::move(setEntry));
}

} // namespace zorva
