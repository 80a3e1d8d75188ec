#pragma once
// The app side of the video renderer library zorva_video: its eight C functions bound
// by name at run time, a render job handle that releases itself, and the probe. The
// library is opened by an absolute path only (never a name the loader would search
// for), once per library per run; when opening or any lookup fails the renderer is
// absent and every request gets nothing at once.

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace zorva {

// The four render states; a code the library does not define counts as failed, so a
// newer or broken library can never leave a render looking as if it were still going.
enum class VideoRenderState { running, done, failed, cancelled };
VideoRenderState videoRenderStateFromCode(int32_t code);

// What the library found out about a candidate background clip.
struct VideoProbe {
    bool hasPictures = false;
    bool hasSound = false;
    int width = 0;  // as shown, after rotation
    int height = 0;
    int64_t durationMs = 0;
    double luma = -1.0; // centre brightness 0..1, -1 when not measured
    bool operator==(const VideoProbe&) const = default;
};

class ZorvaVideoLibrary {
public:
    // The library's probe record: 40 bytes, natural alignment.
    struct ProbeRecord {
        int32_t ok;
        int32_t hasPictures;
        int32_t hasSound;
        int32_t width;
        int32_t height;
        int32_t reserved;
        int64_t durationMs;
        double luma;
    };

    struct Bindings {
        int32_t (*supported)() = nullptr;
        int32_t (*probe)(const char* path, ProbeRecord* record) = nullptr;
        void* (*start)(const char* jobPath) = nullptr;
        double (*progress)(void* job) = nullptr;
        int32_t (*state)(void* job) = nullptr;
        const char* (*error)(void* job) = nullptr;
        void (*cancel)(void* job) = nullptr;
        void (*release)(void* job) = nullptr;
    };

    explicit ZorvaVideoLibrary(QString absolutePath);
    ~ZorvaVideoLibrary();
    ZorvaVideoLibrary(const ZorvaVideoLibrary&) = delete;
    ZorvaVideoLibrary& operator=(const ZorvaVideoLibrary&) = delete;

    // The library of this installation, shared by the whole process.
    static ZorvaVideoLibrary& shared();
    static QString installedPath();

    // The table, or null when binding failed; binding is tried on the first call only.
    const Bindings* bindings();
    // The library's own answer, asked once and kept; false when it is absent.
    bool supported();
    // Blocks while the clip is read: call it from a background worker. Nothing when
    // the renderer is absent or the clip could not be examined.
    std::optional<VideoProbe> probe(const QString& path);
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_tried = false;
    std::optional<Bindings> m_bindings;
    std::optional<bool> m_supported;
    void* m_dl = nullptr; // kept open for the run: render threads run inside it
};

// One render job; destroying it releases the handle, which never waits for the render.
class ZorvaVideoJob {
public:
    // Nothing when the renderer is absent.
    static std::unique_ptr<ZorvaVideoJob> start(ZorvaVideoLibrary& library, const QString& jobPath);
    ~ZorvaVideoJob();
    ZorvaVideoJob(const ZorvaVideoJob&) = delete;
    ZorvaVideoJob& operator=(const ZorvaVideoJob&) = delete;

    VideoRenderState state() const;
    double progress() const;
    // The failure's text once the state is failed, else empty.
    QString error() const;
    void cancel();

private:
    ZorvaVideoJob(const ZorvaVideoLibrary::Bindings& bindings, void* handle) : m_bindings(bindings), m_handle(handle) {}

    ZorvaVideoLibrary::Bindings m_bindings; // a copy: the job never depends on the library object
    void* m_handle;
};

} // namespace zorva
