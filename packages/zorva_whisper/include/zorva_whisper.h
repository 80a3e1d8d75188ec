#ifndef ZORVA_WHISPER_H
#define ZORVA_WHISPER_H
/*
 * zorva_whisper: Arabic speech to text over whisper.cpp, one model per handle.
 *
 * Per utterance: write up to ZORVA_WHISPER_MAX_SAMPLES mono 16 kHz float samples
 * through zorva_whisper_pcm_in, call zorva_whisper_transcribe with their count, and on
 * a positive result read that many bytes of UTF-8 at zorva_whisper_text. Each
 * transcription starts afresh: nothing of an earlier one is used as a prompt.
 *
 * A handle is used by one thread at a time; the library has no locks. Its only global
 * state is the engine's log hook, which every open sets to silence.
 */

#include <stdint.h>

#if defined(ZORVA_WHISPER_BUILDING)
#define ZORVA_WHISPER_API __attribute__((visibility("default")))
#else
#define ZORVA_WHISPER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define ZORVA_WHISPER_SAMPLE_RATE 16000
/* 30 s: the engine's whole window, and the size of every handle's input buffer. */
#define ZORVA_WHISPER_MAX_SAMPLES 480000

/* Result codes, shared by open and transcribe. */
/* A null path, handle or folder, a thread count below 1, or too many samples. */
#define ZORVA_WHISPER_BAD_ARGUMENT (-100)
/* The handle or the text buffer could not be allocated. */
#define ZORVA_WHISPER_OUT_OF_MEMORY (-101)
/* The model file could not be opened, or the engine did not load it. */
#define ZORVA_WHISPER_MODEL_ERROR (-102)
/* No CPU compute device after the backends were loaded. */
#define ZORVA_WHISPER_NO_BACKEND (-103)
/* The engine's transcription failed. */
#define ZORVA_WHISPER_DECODE_ERROR (-104)

typedef struct zorva_whisper zorva_whisper;

/* A handle on the model at `model_path`, with `threads` compute threads for each
 * transcription; the engine looks for further backend libraries in `backend_folder`.
 * Null on failure, with the code in *error when error is not null. */
ZORVA_WHISPER_API zorva_whisper* zorva_whisper_open(const char* model_path, const char* backend_folder,
                                                    int32_t threads, int32_t* error);
/* Frees the handle and everything it holds; null is ignored. */
ZORVA_WHISPER_API void zorva_whisper_close(zorva_whisper* handle);
/* The handle's input of ZORVA_WHISPER_MAX_SAMPLES floats, valid until close; null for null. */
ZORVA_WHISPER_API float* zorva_whisper_pcm_in(zorva_whisper* handle);
/* Transcribes the first `samples` inputs: the text's length in bytes, 0 for no text, or
 * a negative code. */
ZORVA_WHISPER_API int32_t zorva_whisper_transcribe(zorva_whisper* handle, int32_t samples);
/* The NUL-terminated text of the last transcription, valid until the next one or close;
 * "" before the first and for a null handle. */
ZORVA_WHISPER_API const char* zorva_whisper_text(zorva_whisper* handle);
/* The linked engine's version. */
ZORVA_WHISPER_API const char* zorva_whisper_version(void);

#ifdef __cplusplus
}
#endif

#endif
