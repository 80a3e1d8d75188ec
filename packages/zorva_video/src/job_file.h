#pragma once
// The render job file: ASCII instructions with UTF-8 paths, one a line, read whole
// before anything is rendered.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorva::video {

struct AudioSpec {
    int64_t startMs = 0;
    std::string path;
    bool operator==(const AudioSpec&) const = default;
};

struct LayerSpec {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int64_t startMs = 0;
    int64_t endMs = 0;
    int32_t fadeInMs = 0;
    int32_t fadeOutMs = 0;
    int32_t rise = 0;
    std::string path;
    bool operator==(const LayerSpec&) const = default;
};

struct JobSpec {
    int32_t width = 0;
    int32_t height = 0;
    int32_t fps = 0;
    int32_t videoBitrate = 0;
    int32_t audioBitrate = 0;
    int64_t durationMs = 0;
    std::string output;
    std::string background; // empty: no clip, the frame starts opaque black
    int32_t loopFadeMs = 0;
    std::vector<AudioSpec> audio;
    std::vector<LayerSpec> layers;
};

inline constexpr std::size_t kMaxJobFileBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxAudioClips = 400;
inline constexpr std::size_t kMaxLayers = 4000;

// Parses the job file; throws Failure with the job's error text.
JobSpec readJob(const std::string& path);
// The same over text already read.
JobSpec parseJob(std::string_view text);
// The text unchanged when it is valid UTF-8; Failure "a path is not UTF-8" otherwise.
const std::string& widen(const std::string& text);
bool isUtf8(std::string_view text);

} // namespace zorva::video
