#ifndef ZORVA_M4A_H
#define ZORVA_M4A_H
/*
 * zorva_m4a: interleaved PCM into an M4A file, AAC-LC through FFmpeg's encoder and
 * MP4 muxer, resampled to the file's rate and channels on the way. The file's bytes
 * go out through the caller's write and seek functions, so where they land (and what
 * happens to a file that is never finished) is the caller's.
 *
 * zorva_m4a_create sets the encoder up and writes nothing; zorva_m4a_begin writes the
 * header through the caller's functions; zorva_m4a_write takes whole input frames;
 * zorva_m4a_finish encodes what is held back and writes the index.
 *
 * Every call but zorva_m4a_destroy answers ZORVA_M4A_OK or a failure code, with a
 * sentence in English in the caller's error buffer (always ended with a 0 byte). A
 * handle is used by one thread at a time; the library keeps no global state apart
 * from FFmpeg's log level.
 */

#include <stdint.h>

#if defined(ZORVA_M4A_BUILDING)
#define ZORVA_M4A_API __attribute__((visibility("default")))
#else
#define ZORVA_M4A_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define ZORVA_M4A_OK 0
/* FFmpeg refused a step, or the caller's write or seek failed. */
#define ZORVA_M4A_FAILED (-1)
/* A null handle or buffer, a count below 0, a rate, channel count or bit rate of 0
 * or below, an unknown sample format, or a call out of order. */
#define ZORVA_M4A_BAD_ARGUMENT (-2)
#define ZORVA_M4A_OUT_OF_MEMORY (-3)

/* Input sample formats. */
#define ZORVA_M4A_S16 0
#define ZORVA_M4A_S32 1
#define ZORVA_M4A_F32 2

/* The whence of the seek function: SEEK_SET, SEEK_CUR or SEEK_END, or this one, which
 * asks for the file's size (the offset is then 0). */
#define ZORVA_M4A_SEEK_SIZE 0x10000

typedef struct zorva_m4a zorva_m4a;

typedef struct zorva_m4a_io {
    void* opaque;
    /* Writes all `size` bytes; answers size, or below 0 on failure. */
    int (*write)(void* opaque, const uint8_t* data, int size);
    /* Answers the new position (the size for ZORVA_M4A_SEEK_SIZE), or below 0. */
    int64_t (*seek)(void* opaque, int64_t offset, int whence);
} zorva_m4a_io;

ZORVA_M4A_API int zorva_m4a_create(int input_rate, int input_channels, int input_format, int file_rate,
                                   int file_channels, int bit_rate, zorva_m4a** out, char* error, int error_size);
ZORVA_M4A_API int zorva_m4a_begin(zorva_m4a* handle, const zorva_m4a_io* io, char* error, int error_size);
/* `frames` whole interleaved frames of the input format. */
ZORVA_M4A_API int zorva_m4a_write(zorva_m4a* handle, const void* data, int frames, char* error, int error_size);
ZORVA_M4A_API int zorva_m4a_finish(zorva_m4a* handle, char* error, int error_size);
/* Frees the handle; a null handle is fine. */
ZORVA_M4A_API void zorva_m4a_destroy(zorva_m4a* handle);

#ifdef __cplusplus
}
#endif

#endif
