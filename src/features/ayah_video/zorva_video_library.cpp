/*
 * Opens the renderer library on first need, keeps its table of function pointers and turns its raw
 * results into the app's own types. Requests go through bindings(), which remembers failure as
 * well as success; without a table, probing and starting return nothing. A started job takes a
 * copy of the table and owns its handle until the destructor releases it.
 */
#include "features/ayah_video/zorva_video_library.h"

#include "utils/build_info.h"
#include "utils/plugin_library.h"

#include <QFile>

#include <cstddef>

namespace zorva {

namespace {

// The library fills this record through a pointer, so the layout must not shift: six 4-byte fields
// end at 24, where durationMs can start without padding, and luma follows at 32.
static_assert(sizeof(ZorvaVideoLibrary::ProbeRecord) == 40);
static_assert(offsetof(ZorvaVideoLibrary::ProbeRecord, durationMs) == 24);
static_assert(offsetof(ZorvaVideoLibrary::ProbeRecord, luma) == 32);

} // namespace

VideoRenderState videoRenderStateFromCode(int32_t code)
{
    switch (code) {
    case 0:
        return VideoRenderState::running;
    case 1:
        return VideoRenderState::done;
    case 3:
        return VideoRenderState::cancelled;
    // Code 2 lands here together with the codes nobody defined.
    default:
        return VideoRenderState::failed;
    }
}

ZorvaVideoLibrary::ZorvaVideoLibrary(QString absolutePath) : m_path(std::move(absolutePath)) {}

// The handle stays open: a library is bound for the rest of the run.
ZorvaVideoLibrary::~ZorvaVideoLibrary() = default;

ZorvaVideoLibrary& ZorvaVideoLibrary::shared()
{
    static ZorvaVideoLibrary library(installedPath());
    return library;
}

QString ZorvaVideoLibrary::installedPath() { return QFile::decodeName(buildinfo::videoLibrary()); }

const ZorvaVideoLibrary::Bindings* ZorvaVideoLibrary::bindings()
{
    if (m_tried)
        return m_bindings ? &*m_bindings : nullptr;
    // Set before the attempt, so a failed one leaves m_bindings empty and is not repeated.
    m_tried = true;
    m_bindings = bindPluginLibrary<Bindings>(m_path, m_dl, [](void* dl, Bindings& table) {
        // The chain stops at the first name not found and reports false, so a partly filled table
        // is not accepted.
        return lookUpPluginExport(dl, "zorva_video_supported", table.supported) &&
               lookUpPluginExport(dl, "zorva_video_probe", table.probe) &&
               lookUpPluginExport(dl, "zorva_video_start", table.start) &&
               lookUpPluginExport(dl, "zorva_video_progress", table.progress) &&
               lookUpPluginExport(dl, "zorva_video_state", table.state) &&
               lookUpPluginExport(dl, "zorva_video_error", table.error) &&
               lookUpPluginExport(dl, "zorva_video_cancel", table.cancel) &&
               lookUpPluginExport(dl, "zorva_video_release", table.release);
    });
    return m_bindings ? &*m_bindings : nullptr;
}

bool ZorvaVideoLibrary::supported()
{
    if (!m_supported) {
        const Bindings* table = bindings();
        // An absent library is stored as false too, so the question is settled after one call.
        m_supported = table && table->supported() == 1;
    }
    return *m_supported;
}

std::optional<VideoProbe> ZorvaVideoLibrary::probe(const QString& path)
{
    const Bindings* table = bindings();
    if (!table)
        return std::nullopt;
    ProbeRecord record{};
    // The temporary UTF-8 bytes live until the whole condition has been evaluated, so the pointer
    // holds during the call. Both the return value and the record's own ok must be 1.
    if (table->probe(path.toUtf8().constData(), &record) != 1 || record.ok != 1)
        return std::nullopt;
    VideoProbe out;
    out.hasPictures = record.hasPictures == 1;
    out.hasSound = record.hasSound == 1;
    out.width = record.width;
    out.height = record.height;
    out.durationMs = record.durationMs;
    out.luma = record.luma;
    return out;
}

std::unique_ptr<ZorvaVideoJob> ZorvaVideoJob::start(ZorvaVideoLibrary& library, const QString& jobPath)
{
    const ZorvaVideoLibrary::Bindings* table = library.bindings();
    if (!table)
        return nullptr;
    void* handle = table->start(jobPath.toUtf8().constData());
    if (!handle)
        return nullptr;
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<ZorvaVideoJob>(new ZorvaVideoJob(*table, handle));
}

ZorvaVideoJob::~ZorvaVideoJob() { m_bindings.release(m_handle); }

VideoRenderState ZorvaVideoJob::state() const { return videoRenderStateFromCode(m_bindings.state(m_handle)); }

double ZorvaVideoJob::progress() const { return m_bindings.progress(m_handle); }

QString ZorvaVideoJob::error() const
{
    const char* text = m_bindings.error(m_handle);
    // fromUtf8 copies the text, so the result does not depend on the library's buffer.
    return text ? QString::fromUtf8(text) : QString();
}

void ZorvaVideoJob::cancel() { m_bindings.cancel(m_handle); }

} // namespace zorva
