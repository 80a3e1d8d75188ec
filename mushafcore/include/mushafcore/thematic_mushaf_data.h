#pragma once
// The thematic division of the Quran from its content pack: seven topics and
// the passages assigned to them, each passage an ayah range of one surah.

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <vector>

namespace mushafcore {

class ThematicFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ThematicTopic {
    QString id;
    QString covers;
    bool operator==(const ThematicTopic&) const = default;
};

struct ThematicMushafPassage {
    qint64 surah = 0;
    qint64 fromAyah = 0;
    qint64 toAyah = 0;
    qint64 page = 0; // the page the file lists it under
    QString topic;
    bool lightShade = false;
    QString title;

    // Passages with the same key count as the same passage.
    qint64 key() const { return surah * 1'000'000 + fromAyah * 1'000 + toAyah; }
    bool operator==(const ThematicMushafPassage&) const = default;
};

using ThematicPassageRef = std::shared_ptr<const ThematicMushafPassage>;

struct ThematicMushafData {
    static constexpr const char* kTopicIds[7] = {"blue", "green", "brown", "yellow", "purple", "orange", "red"};

    std::vector<ThematicTopic> topics;
    std::vector<ThematicPassageRef> passages; // file order, repeats included
    QString title;
    QString publisher;

    // Gunzips and decodes; throws (ThematicFormatError, or a JSON error) on any fault.
    static ThematicMushafData parse(const QByteArray& gzipped);
    static ThematicMushafData fromJson(const nlohmann::ordered_json& root);
};

inline qint64 thematicAyahKey(qint64 surah, qint64 ayah) { return surah * 1'000 + ayah; }

} // namespace mushafcore
