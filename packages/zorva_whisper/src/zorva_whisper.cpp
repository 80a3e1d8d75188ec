// The speech plug-in's C interface over whisper.cpp: argument checks, the model read
// through plain file calls, the decoding parameters and the joined text. The rules that
// need no engine live in whisper_rules.cpp.

#include "zorva_whisper.h"

#include "whisper_rules.h"

#include <ggml-backend.h>
#include <ggml.h>
#include <whisper.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

using zorva::whisper::TextBuffer;

struct zorva_whisper {
    whisper_context* engine = nullptr;
    int32_t threads = 0;
    float pcm[ZORVA_WHISPER_MAX_SAMPLES] = {};
    TextBuffer text;
};

namespace {

// The library prints nothing: a host's console and logs are not ours to fill.
void zorvaWhisperSilence(enum ggml_log_level, const char*, void*) {}

size_t zorvaWhisperRead(void* context, void* output, size_t size)
{
    return std::fread(output, 1, size, static_cast<std::FILE*>(context));
}

bool zorvaWhisperAtEnd(void* context) { return std::feof(static_cast<std::FILE*>(context)) != 0; }

void zorvaWhisperCloseFile(void* context) { std::fclose(static_cast<std::FILE*>(context)); }

void zorvaWhisperStopLoops(whisper_context* engine, whisper_state*, const whisper_token_data* tokens, int count,
                           float* logits, void*)
{
    if (count < 3)
        return;
    std::vector<int32_t> ids(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ids[static_cast<size_t>(i)] = tokens[i].id;
    zorva::whisper::stopRepeats(ids.data(), count, logits, whisper_n_vocab(engine), whisper_token_eot(engine));
}

void zorvaWhisperFail(int32_t* error, int32_t code)
{
    if (error)
        *error = code;
}

} // namespace

extern "C" {

zorva_whisper* zorva_whisper_open(const char* model_path, const char* backend_folder, int32_t threads,
                                  int32_t* error)
{
    if (!model_path || !backend_folder || threads <= 0) {
        zorvaWhisperFail(error, ZORVA_WHISPER_BAD_ARGUMENT);
        return nullptr;
    }
    whisper_log_set(zorvaWhisperSilence, nullptr);
    ggml_log_set(zorvaWhisperSilence, nullptr);
    ggml_backend_load_all_from_path(backend_folder);
    if (!ggml_backend_dev_by_type(GGML_BACKEND_DEVICE_TYPE_CPU)) {
        zorvaWhisperFail(error, ZORVA_WHISPER_NO_BACKEND);
        return nullptr;
    }
    // About 1.9 MB with the input: never on the stack, and a failure is a code.
    auto* handle = new (std::nothrow) zorva_whisper;
    if (!handle) {
        zorvaWhisperFail(error, ZORVA_WHISPER_OUT_OF_MEMORY);
        return nullptr;
    }
    handle->threads = threads;
    std::FILE* file = std::fopen(model_path, "rb");
    if (!file) {
        zorva_whisper_close(handle);
        zorvaWhisperFail(error, ZORVA_WHISPER_MODEL_ERROR);
        return nullptr;
    }
    // The engine reads the whole model through these and closes the file itself,
    // whether the load succeeds or not.
    whisper_model_loader loader{file, zorvaWhisperRead, zorvaWhisperAtEnd, zorvaWhisperCloseFile};
    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = true;
    // The engine is C++ inside: a model it cannot make sense of may throw, and nothing
    // may cross a C interface but a code.
    try {
        handle->engine = whisper_init_with_params(&loader, params);
    } catch (...) {
        handle->engine = nullptr;
    }
    if (!handle->engine) {
        zorva_whisper_close(handle);
        zorvaWhisperFail(error, ZORVA_WHISPER_MODEL_ERROR);
        return nullptr;
    }
    return handle;
}

void zorva_whisper_close(zorva_whisper* handle)
{
    if (!handle)
        return;
    if (handle->engine)
        whisper_free(handle->engine);
    delete handle;
}

float* zorva_whisper_pcm_in(zorva_whisper* handle) { return handle ? handle->pcm : nullptr; }

int32_t zorva_whisper_transcribe(zorva_whisper* handle, int32_t samples)
{
    // Taken unsigned: a negative count is as much too large as 480,001.
    const auto count = static_cast<uint32_t>(samples);
    if (!handle || count > ZORVA_WHISPER_MAX_SAMPLES)
        return ZORVA_WHISPER_BAD_ARGUMENT;
    if (!handle->text.clear())
        return ZORVA_WHISPER_OUT_OF_MEMORY;
    if (count == 0)
        return 0;

    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = handle->threads;
    params.language = "ar";
    params.translate = false;
    params.no_context = true;
    params.no_timestamps = true;
    params.single_segment = true;
    params.print_special = false;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    params.suppress_blank = true;
    params.temperature = 0.0f;
    params.temperature_inc = 0.0f;
    params.logits_filter_callback = zorvaWhisperStopLoops;
    params.logits_filter_callback_user_data = nullptr;
    params.max_tokens = zorva::whisper::maxTokensFor(count);
    params.audio_ctx = zorva::whisper::audioContextFor(count);

    int failed = 0;
    try {
        failed = whisper_full(handle->engine, params, handle->pcm, samples);
    } catch (const std::bad_alloc&) {
        return ZORVA_WHISPER_OUT_OF_MEMORY;
    } catch (...) {
        failed = 1;
    }
    if (failed != 0)
        return ZORVA_WHISPER_DECODE_ERROR;
    const int segments = whisper_full_n_segments(handle->engine);
    for (int segment = 0; segment < segments; ++segment) {
        if (!handle->text.appendSegment(whisper_full_get_segment_text(handle->engine, segment)))
            return ZORVA_WHISPER_OUT_OF_MEMORY;
    }
    return static_cast<int32_t>(handle->text.length);
}

const char* zorva_whisper_text(zorva_whisper* handle)
{
    if (!handle || !handle->text.data)
        return "";
    return handle->text.data;
}

const char* zorva_whisper_version(void) { return whisper_version(); }

} // extern "C"
