#pragma once
// A stitched clip: one MP3 file joined from per-ayah clips, with the sample range
// of every ayah in it. Stored beside the MP3 as N.mp3.json.

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace mushafcore {

using Micros = std::chrono::microseconds;

// One input clip of a stitch. A uq below 1 marks an entry that is not an ayah.
struct StitchSource {
    int uq = 0;
    QString path;
    bool operator==(const StitchSource&) const = default;
};

// One row of a clip's ayah table: samples [s, e) at rate r, counted as a gapless
// player plays the clip, from the end of the delay its header frame names.
struct StitchedAyah {
    int uq = 0;
    qint64 s = 0;
    qint64 e = 0;
    int r = 0;

    Micros start() const { return r > 0 ? Micros(s * 1000000 / r) : Micros::zero(); }
    Micros end() const { return r > 0 ? Micros(e * 1000000 / r) : Micros::zero(); }
    Micros duration() const { return end() - start(); }
    qint64 startMs() const { return start().count() / 1000; }
    qint64 endMs() const { return end().count() / 1000; }
    QString toString() const;

    nlohmann::ordered_json toJson() const;
    // None unless the four values are integers with r > 0 and e >= s.
    static std::optional<StitchedAyah> fromJson(const nlohmann::ordered_json& json);
    bool operator==(const StitchedAyah&) const = default;
};

struct StitchedClip {
    QString path;
    QList<StitchedAyah> ayat; // file order, never empty
    int rate = 0;
    int ch = 0;
    QString fp; // fingerprint of the sources

    Micros duration() const { return ayat.isEmpty() ? Micros::zero() : ayat.last().end(); }
    int firstAyahUQ() const { return ayat.isEmpty() ? 0 : ayat.first().uq; }
    int lastAyahUQ() const { return ayat.isEmpty() ? 0 : ayat.last().uq; }

    nlohmann::ordered_json toJson() const;
    // None when any part is missing, of the wrong type, or any row is unreadable.
    static std::optional<StitchedClip> fromJson(const nlohmann::ordered_json& json);
    bool operator==(const StitchedClip&) const = default;
};

enum class StitchFailure { empty, unreadable, mismatched, writeFailed };
QString toName(StitchFailure failure);

class StitchException : public std::runtime_error {
public:
    explicit StitchException(StitchFailure failure, std::optional<QString> message = std::nullopt);

    StitchFailure failure() const { return m_failure; }
    const std::optional<QString>& message() const { return m_message; }
    // "StitchException(mismatched: ...)"
    QString toString() const;

private:
    StitchFailure m_failure;
    std::optional<QString> m_message;
};

} // namespace mushafcore
