#ifndef ZORVA_OPUS_H
#define ZORVA_OPUS_H
/*
 * zorva_opus: one Opus encoder and one Opus decoder per handle, set up for speech,
 * over libopus. Each handle owns fixed sample and packet buffers: the caller writes
 * into and reads from the pointers the handle gives out and passes only counts.
 *
 * Per frame: write samples through zorva_opus_pcm_in and call zorva_opus_encode, then
 * read the packet through zorva_opus_packet_out; or write a packet through
 * zorva_opus_packet_in and call zorva_opus_decode or zorva_opus_recover, then read the
 * samples through zorva_opus_pcm_out. Samples are signed 16-bit, channels interleaved.
 *
 * A handle is used by one thread at a time; the library keeps no global state. The
 * buffer pointers stay valid until zorva_opus_destroy.
 */

#include <stdint.h>

#if defined(ZORVA_OPUS_BUILDING)
#define ZORVA_OPUS_API __attribute__((visibility("default")))
#else
#define ZORVA_OPUS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. -1 to -7 are libopus's own codes, passed through unchanged
 * (OPUS_BAD_ARG -1, OPUS_BUFFER_TOO_SMALL -2, OPUS_INTERNAL_ERROR -3,
 * OPUS_INVALID_PACKET -4, OPUS_UNIMPLEMENTED -5, OPUS_INVALID_STATE -6,
 * OPUS_ALLOC_FAIL -7). */
#define ZORVA_OPUS_OK 0
/* A null handle, a count of 0 or below, or a create parameter out of range. */
#define ZORVA_OPUS_BAD_ARGUMENT (-100)
/* Allocating the handle failed. */
#define ZORVA_OPUS_OUT_OF_MEMORY (-101)
/* More than ZORVA_OPUS_MAX_SAMPLES samples per channel, or a packet longer than
 * ZORVA_OPUS_MAX_PACKET bytes. */
#define ZORVA_OPUS_TOO_LARGE (-102)

/* 120 ms at 48,000 Hz, the longest Opus frame, per channel. */
#define ZORVA_OPUS_MAX_SAMPLES 5760
/* The largest Opus packet, in bytes. */
#define ZORVA_OPUS_MAX_PACKET 1275

/* A new handle, or null. sample_rate: 8000, 12000, 16000, 24000 or 48000; channels:
 * 1 or 2; bitrate in bit/s, above 0; expected_loss in per cent, 0 to 100. *error
 * (when error is not null) receives ZORVA_OPUS_OK, ZORVA_OPUS_BAD_ARGUMENT,
 * ZORVA_OPUS_OUT_OF_MEMORY or a libopus code. */
ZORVA_OPUS_API void* zorva_opus_create(int32_t sample_rate, int32_t channels, int32_t bitrate, int32_t expected_loss,
                                       int32_t* error);
/* Frees the handle; null is ignored. */
ZORVA_OPUS_API void zorva_opus_destroy(void* handle);

/* The handle's buffers (null for a null handle): PCM input and output of
 * ZORVA_OPUS_MAX_SAMPLES x 2 samples, packet input and output of
 * ZORVA_OPUS_MAX_PACKET bytes. */
ZORVA_OPUS_API int16_t* zorva_opus_pcm_in(void* handle);
ZORVA_OPUS_API int16_t* zorva_opus_pcm_out(void* handle);
ZORVA_OPUS_API uint8_t* zorva_opus_packet_in(void* handle);
ZORVA_OPUS_API uint8_t* zorva_opus_packet_out(void* handle);

/* Encodes `samples` samples per channel of the PCM input (an Opus frame length for
 * the handle's rate) into the packet output: the packet's length, or a negative code. */
ZORVA_OPUS_API int32_t zorva_opus_encode(void* handle, int32_t samples);
/* Decodes `packet_length` bytes of the packet input into the PCM output, at most
 * `max_samples` per channel: the samples per channel written, or a negative code. */
ZORVA_OPUS_API int32_t zorva_opus_decode(void* handle, int32_t packet_length, int32_t max_samples);
/* Fills `samples` samples per channel of the PCM output by the decoder's loss
 * concealment: the samples per channel written, or a negative code. */
ZORVA_OPUS_API int32_t zorva_opus_conceal(void* handle, int32_t samples);
/* Rebuilds the frame lost before the packet in the packet input (`packet_length`
 * bytes) from its in-band redundancy, or conceals it when there is none: the samples
 * per channel written to the PCM output, or a negative code. */
ZORVA_OPUS_API int32_t zorva_opus_recover(void* handle, int32_t packet_length, int32_t samples);
/* Returns both coder states to those of a fresh handle, keeping the settings; null is
 * ignored. */
ZORVA_OPUS_API void zorva_opus_reset(void* handle);
/* libopus's version text, such as "libopus 1.3.1". */
ZORVA_OPUS_API const char* zorva_opus_version(void);

/* The exports' types, for binding them by name with the dynamic loader. */
typedef void* (*zorva_opus_create_fn)(int32_t, int32_t, int32_t, int32_t, int32_t*);
typedef void (*zorva_opus_destroy_fn)(void*);
typedef int16_t* (*zorva_opus_pcm_fn)(void*);
typedef uint8_t* (*zorva_opus_packet_fn)(void*);
typedef int32_t (*zorva_opus_encode_fn)(void*, int32_t);
typedef int32_t (*zorva_opus_decode_fn)(void*, int32_t, int32_t);
typedef int32_t (*zorva_opus_conceal_fn)(void*, int32_t);
typedef int32_t (*zorva_opus_recover_fn)(void*, int32_t, int32_t);
typedef void (*zorva_opus_reset_fn)(void*);
typedef const char* (*zorva_opus_version_fn)(void);

#ifdef __cplusplus
}
#endif

#endif /* ZORVA_OPUS_H */
