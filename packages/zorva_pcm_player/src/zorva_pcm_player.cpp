// The player's C interface: argument checks and answers around one renderer.
#include "zorva_pcm_player.h"

#include "pcm_renderer.h"

#include <new>
#include <string>

// The message keeps the text of the last failed call and is not cleared by a later success, so it
// means something only right after a call has answered with an error.
struct zorva_pcm_player {
    zorva::pcm::PcmRenderer renderer;
    std::string message;
};

namespace {

// Stores the text and hands the code back, so a failing call can record its reason and return in
// one statement.
int32_t pcmPlayerFail(zorva_pcm_player* player, int32_t code, std::string message)
{
    if (player)
        player->message = std::move(message);
    return code;
}

} // namespace

extern "C" {

zorva_pcm_player* zorva_pcm_player_create(void)
{
    return new (std::nothrow) zorva_pcm_player;
}

void zorva_pcm_player_destroy(zorva_pcm_player* player)
{
    delete player;
}

int32_t zorva_pcm_player_start(zorva_pcm_player* player, int32_t sample_rate, int32_t channels)
{
    if (!player)
        return ZORVA_PCM_PLAYER_BAD_ARGS;
    // Asked before the format is looked at, and needed before the renderer's start, which would
    // reset the ring and drop the audio waiting in it.
    if (player->renderer.hasEngine())
        return ZORVA_PCM_PLAYER_OK;
    if (sample_rate <= 0 || (channels != 1 && channels != 2))
        return pcmPlayerFail(player, ZORVA_PCM_PLAYER_BAD_ARGS, "sampleRate and channels must be positive");
    QString reason;
    if (!player->renderer.start(sample_rate, channels, &reason))
        return pcmPlayerFail(player, ZORVA_PCM_PLAYER_START_FAILED, reason.toStdString());
    return ZORVA_PCM_PLAYER_OK;
}

int32_t zorva_pcm_player_write(zorva_pcm_player* player, const uint8_t* bytes, int32_t length)
{
    if (!player)
        return ZORVA_PCM_PLAYER_BAD_ARGS;
    // Comes before the argument check, so a null pointer or a negative length on a stopped player
    // is reported as not started.
    if (!player->renderer.hasEngine())
        return pcmPlayerFail(player, ZORVA_PCM_PLAYER_NOT_STARTED, "the player is not running");
    if (length < 0 || (!bytes && length > 0))
        return pcmPlayerFail(player, ZORVA_PCM_PLAYER_BAD_ARGS,
                             "write expects typed byte data: a byte pointer and a length of 0 or more");
    return player->renderer.queue().write(bytes, length);
}

void zorva_pcm_player_flush(zorva_pcm_player* player)
{
    if (player)
        player->renderer.queue().flush();
}

int32_t zorva_pcm_player_queued_bytes(zorva_pcm_player* player)
{
    return player ? player->renderer.queue().queuedBytes() : ZORVA_PCM_PLAYER_BAD_ARGS;
}

void zorva_pcm_player_stop(zorva_pcm_player* player)
{
    if (player)
        player->renderer.stop();
}

int32_t zorva_pcm_player_set_output(zorva_pcm_player* player, const char* device_id)
{
    if (!player)
        return ZORVA_PCM_PLAYER_BAD_ARGS;
    QString reason;
    // A null id and an empty one both arrive as an empty QByteArray, which selects the default
    // output. Every refusal gets the same code, also a format the output does not play or a failed
    // opening; only the message tells them apart.
    if (!player->renderer.setOutput(device_id ? QByteArray(device_id) : QByteArray(), &reason))
        return pcmPlayerFail(player, ZORVA_PCM_PLAYER_NO_DEVICE, reason.toStdString());
    return ZORVA_PCM_PLAYER_OK;
}

const char* zorva_pcm_player_error_code(int32_t result)
{
    switch (result) {
    case ZORVA_PCM_PLAYER_BAD_ARGS:
        return "bad_args";
    case ZORVA_PCM_PLAYER_NOT_STARTED:
        return "not_started";
    case ZORVA_PCM_PLAYER_START_FAILED:
        return "start_failed";
    case ZORVA_PCM_PLAYER_NO_DEVICE:
        return "no_device";
    default:
        return nullptr;
    }
}

const char* zorva_pcm_player_error_message(const zorva_pcm_player* player)
{
    // The text still belongs to the player: the next failing call may replace it and destroying
    // the player frees it, so a caller that needs it longer copies it.
    return player ? player->message.c_str() : "";
}

} // extern "C"
