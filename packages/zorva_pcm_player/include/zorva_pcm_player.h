#ifndef ZORVA_PCM_PLAYER_H
#define ZORVA_PCM_PLAYER_H
/*
 * zorva_pcm_player: plays a stream of interleaved signed 16-bit little-endian PCM
 * that the application pushes in small pieces, with as little delay as the system
 * allows. The bytes wait in a ring of half a second from which the library's own
 * audio thread feeds the speaker (Qt Multimedia's audio sink): the default one, or
 * the output a call chose; when the ring runs dry the speaker plays silence, when it
 * is full the oldest whole frames go.
 *
 * The functions are the player's methods: start, write, flush, queued_bytes, stop and
 * set_output. Call them from one thread (the application's UI thread); the process
 * must have a QCoreApplication. A failed call answers a negative code;
 * zorva_pcm_player_error_code names it ("bad_args", "not_started", "start_failed",
 * "no_device") and zorva_pcm_player_error_message gives the player's English reason.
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
/* "no_device": set_output named an output the system does not list (or it would not open). */
#define ZORVA_PCM_PLAYER_NO_DEVICE (-4)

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
/* Closes the speaker and empties the ring; the next start plays on the default output
 * again. Null is ignored. */
ZORVA_PCM_PLAYER_API void zorva_pcm_player_stop(zorva_pcm_player* player);
/* Plays on the output whose Qt Multimedia device id is `device_id` (UTF-8, NUL-ended)
 * until the next stop; null or "" is the system's default output. A running stream
 * moves there at once and keeps what its ring holds; an idle player opens there at
 * its next start. An id the system does not list answers ZORVA_PCM_PLAYER_NO_DEVICE
 * and changes nothing. */
ZORVA_PCM_PLAYER_API int32_t zorva_pcm_player_set_output(zorva_pcm_player* player, const char* device_id);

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
typedef int32_t (*zorva_pcm_player_set_output_fn)(zorva_pcm_player*, const char*);

#ifdef __cplusplus
}
#endif

#endif /* ZORVA_PCM_PLAYER_H */
