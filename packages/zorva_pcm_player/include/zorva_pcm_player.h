#ifndef ZORVA_PCM_PLAYER_H
#define ZORVA_PCM_PLAYER_H
/*
 * zorva_pcm_player: plays a stream of interleaved signed 16-bit little-endian PCM
 * that the application pushes in small pieces, with as little delay as the system
 * allows. The bytes wait in a ring of half a second from which the library's own
 * audio thread feeds the default speaker (Qt Multimedia's audio sink); when the ring
 * runs dry the speaker plays silence, when it is full the oldest whole frames go.
 *
 * The functions are the player's methods: start, write, flush, queued_bytes and stop.
 * Call them from one thread (the application's UI thread); the process must have a
 * QCoreApplication. A failed call answers a negative code; zorva_pcm_player_error_code
 * names it ("bad_args", "not_started", "start_failed") and
 * zorva_pcm_player_error_message gives the player's English reason.
 */

#include <stdint.h>

#if defined(ZORVA_PCM_PLAYER_BUILDING)
#define ZORVA_PCM_PLAYER_API __attribute__((visibility("default")))
#else
#define ZORVA_PCM_PLAYER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zorva_pcm_player zorva_pcm_player;

#define ZORVA_PCM_PLAYER_OK 0
/* "bad_args": a null player, a rate not above 0 or channels other than 1 and 2 at
 * start; at write, a null byte pointer with a length above 0, or a negative length. */
#define ZORVA_PCM_PLAYER_BAD_ARGS (-1)
/* "not_started": write while no speaker stream exists. */
#define ZORVA_PCM_PLAYER_NOT_STARTED (-2)
/* "start_failed": the format is not one the speaker plays, or it could not be opened. */
#define ZORVA_PCM_PLAYER_START_FAILED (-3)

/* What a caller passes when its own arguments leave the format out. */
#define ZORVA_PCM_PLAYER_DEFAULT_SAMPLE_RATE 16000
#define ZORVA_PCM_PLAYER_DEFAULT_CHANNELS 1

/* A player with no stream (idle), or null when out of memory. */
ZORVA_PCM_PLAYER_API zorva_pcm_player* zorva_pcm_player_create(void);
/* Stops the player as zorva_pcm_player_stop does and frees it; null is ignored. */
ZORVA_PCM_PLAYER_API void zorva_pcm_player_destroy(zorva_pcm_player* player);

/* Opens the speaker for `sample_rate` Hz and `channels` channels with an empty ring of
 * 500 ms. A player that already plays answers ZORVA_PCM_PLAYER_OK at once and keeps its
 * format, whatever the arguments. */
ZORVA_PCM_PLAYER_API int32_t zorva_pcm_player_start(zorva_pcm_player* player, int32_t sample_rate, int32_t channels);
/* Appends `length` bytes to the ring: the bytes held afterwards, or a negative code. */
ZORVA_PCM_PLAYER_API int32_t zorva_pcm_player_write(zorva_pcm_player* player, const uint8_t* bytes, int32_t length);
/* Drops what the ring holds; the stream keeps running. Null is ignored. */
ZORVA_PCM_PLAYER_API void zorva_pcm_player_flush(zorva_pcm_player* player);
/* The bytes the ring holds (ZORVA_PCM_PLAYER_BAD_ARGS for a null player). */
ZORVA_PCM_PLAYER_API int32_t zorva_pcm_player_queued_bytes(zorva_pcm_player* player);
/* Closes the speaker and empties the ring. Null is ignored. */
ZORVA_PCM_PLAYER_API void zorva_pcm_player_stop(zorva_pcm_player* player);

/* "bad_args", "not_started" or "start_failed" for those codes, null for any other. */
ZORVA_PCM_PLAYER_API const char* zorva_pcm_player_error_code(int32_t result);
/* The English reason of the player's last failed call, "" when none has failed (or
 * for a null player); valid until the next call on the player. */
ZORVA_PCM_PLAYER_API const char* zorva_pcm_player_error_message(const zorva_pcm_player* player);

/* The exports' types, for binding them by name with the dynamic loader. */
typedef zorva_pcm_player* (*zorva_pcm_player_create_fn)(void);
typedef void (*zorva_pcm_player_void_fn)(zorva_pcm_player*);
typedef int32_t (*zorva_pcm_player_start_fn)(zorva_pcm_player*, int32_t, int32_t);
typedef int32_t (*zorva_pcm_player_write_fn)(zorva_pcm_player*, const uint8_t*, int32_t);
typedef int32_t (*zorva_pcm_player_queued_bytes_fn)(zorva_pcm_player*);
typedef const char* (*zorva_pcm_player_error_code_fn)(int32_t);
typedef const char* (*zorva_pcm_player_error_message_fn)(const zorva_pcm_player*);

#ifdef __cplusplus
}
#endif

#endif /* ZORVA_PCM_PLAYER_H */
