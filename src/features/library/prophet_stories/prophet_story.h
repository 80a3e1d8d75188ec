#pragma once
// A prophet's full story as its content file gives it: typed blocks in reading
// order (chapter headings, paragraphs, quoted ayat and hadiths, lessons,
// sources, links to other features), known by the prophet's number.

#include "utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace zorva {

struct HeadingBlock {
    QString text;
    bool operator==(const HeadingBlock&) const = default;
};
struct ParaBlock {
    QString text;
    bool operator==(const ParaBlock&) const = default;
};
struct AyahBlock {
    int surah = 0;
    int from = 0;
    int to = 0;
    bool operator==(const AyahBlock&) const = default;
};
struct HadithBlock {
    QString text;
    QString source;
    QString grade;
    bool operator==(const HadithBlock&) const = default;
};
struct LessonsBlock {
    QStringList items;
    bool operator==(const LessonsBlock&) const = default;
};
struct SourcesBlock {
    QStringList items;
    bool operator==(const SourcesBlock&) const = default;
};
struct FeatureBlock {
    QString key;
    QString label;
    bool operator==(const FeatureBlock&) const = default;
};

using StoryBlock = std::variant<HeadingBlock, ParaBlock, AyahBlock, HadithBlock, LessonsBlock, SourcesBlock, FeatureBlock>;

// Nothing when the value is dropped.
std::optional<StoryBlock> storyBlockFromJson(const Json& value);

struct StoryChapter {
    int index = 0;
    QString title;
    bool operator==(const StoryChapter&) const = default;
};

struct ProphetStory {
    int n = 0;
    QString lang = QStringLiteral("ar");
    QString name;
    QString sub;
    QList<StoryBlock> blocks;

    QList<StoryChapter> chapters() const;
    Qt::LayoutDirection textDirection() const;
    // Nothing when the value makes no story.
    static std::optional<ProphetStory> fromJson(const Json& value);
    bool operator==(const ProphetStory&) const = default;
};

} // namespace zorva
