/*
 * Builds a ProphetStory from a parsed JSON value, dropping the entries it can't use instead of
 * failing on them. ProphetStory::fromJson checks the outer shape and passes each array entry to
 * storyBlockFromJson, which reads the fields through small helpers and returns a typed block or
 * nothing. The helpers turn a missing or wrongly typed field into an empty result, so callers need
 * only test for emptiness. A block's position in the finished list is its index from then on, and
 * chapters() hands out those positions.
 */
#include "features/library/prophet_stories/prophet_story.h"

#include <cmath>

namespace zorva {

namespace {

QString storyText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return fromStd(it->get<std::string>()).trimmed();
}

// The integer part of a number; nothing for anything else or out of range.
std::optional<int> storyNumber(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    const double value = std::trunc(it->get<double>());
    // Tested before the cast because converting a double that int can't hold is undefined; the
    // negated form also turns NaN away. 2.9 passes as 2, while 3e9 gives nothing.
    if (!(value >= -1e9 && value <= 1e9))
        return std::nullopt;
    return int(value);
}

QStringList storyItems(const Json& object)
{
    QStringList items;
    const auto it = object.find("items");
    if (it == object.end() || !it->is_array())
        return items;
    for (const Json& item : *it) {
        QString text;
        if (item.is_string())
            text = fromStd(item.get<std::string>());
        else if (item.is_object())
            text = storyText(item, "text");
        text = text.trimmed();
        if (!text.isEmpty())
            items.append(text);
    }
    return items;
}

} // namespace

std::optional<StoryBlock> storyBlockFromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const QString type = storyText(value, "type");
    if (type == u"heading" || type == u"para") {
        const QString text = storyText(value, "text");
        if (text.isEmpty())
            return std::nullopt;
        return type == u"heading" ? StoryBlock(HeadingBlock{text}) : StoryBlock(ParaBlock{text});
    }
    if (type == u"ayah") {
        const std::optional<int> surah = storyNumber(value, "surah");
        const std::optional<int> from = storyNumber(value, "from");
        // Without a usable end the range is the single ayah "from": surah 2 from 255 gives 255 to
        // 255. The 0 only fills in until the next check rejects a missing "from".
        const int to = storyNumber(value, "to").value_or(from.value_or(0));
        if (!surah || !from || *surah < 1 || *surah > 114 || *from < 1 || to < *from)
            return std::nullopt;
        return AyahBlock{*surah, *from, to};
    }
    if (type == u"hadith") {
        const QString text = storyText(value, "text");
        if (text.isEmpty())
            return std::nullopt;
        return HadithBlock{text, storyText(value, "source"), storyText(value, "grade")};
    }
    if (type == u"lessons" || type == u"sources") {
        QStringList items = storyItems(value);
        if (items.isEmpty())
            return std::nullopt;
        return type == u"lessons" ? StoryBlock(LessonsBlock{std::move(items)}) : StoryBlock(SourcesBlock{std::move(items)});
    }
    if (type == u"feature") {
        const QString key = storyText(value, "key");
        const QString label = storyText(value, "label");
        if (key.isEmpty() || label.isEmpty())
            return std::nullopt;
        return FeatureBlock{key, label};
    }
    return std::nullopt;
}

QList<StoryChapter> ProphetStory::chapters() const
{
    QList<StoryChapter> out;
    for (int i = 0; i < blocks.size(); ++i)
        if (const auto* heading = std::get_if<HeadingBlock>(&blocks[i]))
            out.append({i, heading->text});
    return out;
}

Qt::LayoutDirection ProphetStory::textDirection() const
{
    return lang == u"ar" || lang == u"fa" || lang == u"ur" ? Qt::RightToLeft : Qt::LeftToRight;
}

std::optional<ProphetStory> ProphetStory::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<int> n = storyNumber(value, "n");
    const auto blocks = value.find("blocks");
    if (!n || blocks == value.end() || !blocks->is_array())
        return std::nullopt;
    ProphetStory story;
    story.n = *n;
    // A missing or blank language keeps the member's default, "ar".
    if (const QString lang = storyText(value, "lang"); !lang.isEmpty())
        story.lang = lang;
    story.name = storyText(value, "name");
    story.sub = storyText(value, "sub");
    // A dropped entry leaves no gap, so later blocks move up: a paragraph, an unknown type and a
    // heading give two blocks, with the heading at index 1.
    for (const Json& block : *blocks)
        if (std::optional<StoryBlock> made = storyBlockFromJson(block))
            story.blocks.append(std::move(*made));
    // A story whose blocks were all dropped counts as no story.
    if (story.blocks.isEmpty())
        return std::nullopt;
    return story;
}

} // namespace zorva
