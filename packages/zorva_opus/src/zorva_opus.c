// The Opus plug-in: argument checks, result codes, the speech settings and the fixed
// buffers around one libopus encoder and decoder per handle.
#include "zorva_opus.h"

#include <opus.h>

#include <stdlib.h>

enum {
    // Both channels of the longest frame.
    kZorvaOpusPcmCapacity = ZORVA_OPUS_MAX_SAMPLES * 2,
};

// The buffers lie inside the handle, so their addresses stay fixed for its lifetime and coding a
// frame allocates none of them. Input and output are separate for both directions, so encoding
// does not overwrite decoded samples.
typedef struct ZorvaOpusHandle {
    OpusEncoder* encoder;
    OpusDecoder* decoder;
    int32_t channels;
    int16_t pcmIn[kZorvaOpusPcmCapacity];
    int16_t pcmOut[kZorvaOpusPcmCapacity];
    uint8_t packetIn[ZORVA_OPUS_MAX_PACKET];
    uint8_t packetOut[ZORVA_OPUS_MAX_PACKET];
} ZorvaOpusHandle;

static void zorvaOpusStoreError(int32_t* error, int32_t code)
{
    if (error)
        *error = code;
}

// Opus takes only these rates; 44100, for example, is refused and has to be resampled by the
// caller.
static int zorvaOpusRateSupported(int32_t rate)
{
    return rate == 8000 || rate == 12000 || rate == 16000 || rate == 24000 || rate == 48000;
}

void* zorva_opus_create(int32_t sample_rate, int32_t channels, int32_t bitrate, int32_t expected_loss, int32_t* error)
{
    if (!zorvaOpusRateSupported(sample_rate) || (channels != 1 && channels != 2) || bitrate <= 0 || expected_loss < 0 ||
        expected_loss > 100) {
        zorvaOpusStoreError(error, ZORVA_OPUS_BAD_ARGUMENT);
        return NULL;
    }
    // Zeroed memory leaves both coder pointers null, which lets zorva_opus_destroy take a handle
    // that is only half built.
    ZorvaOpusHandle* handle = calloc(1, sizeof(ZorvaOpusHandle));
    if (!handle) {
        zorvaOpusStoreError(error, ZORVA_OPUS_OUT_OF_MEMORY);
        return NULL;
    }
    handle->channels = channels;
    int status = OPUS_OK;
    handle->encoder = opus_encoder_create(sample_rate, channels, OPUS_APPLICATION_VOIP, &status);
    if (status != OPUS_OK || !handle->encoder) {
        zorva_opus_destroy(handle);
        // A null coder with an OPUS_OK status is reported as an allocation failure, so a null
        // handle does not come with a success code.
        zorvaOpusStoreError(error, status != OPUS_OK ? status : OPUS_ALLOC_FAIL);
        return NULL;
    }
    handle->decoder = opus_decoder_create(sample_rate, channels, &status);
    if (status != OPUS_OK || !handle->decoder) {
        zorva_opus_destroy(handle);
        zorvaOpusStoreError(error, status != OPUS_OK ? status : OPUS_ALLOC_FAIL);
        return NULL;
    }
    // Speech over a lossy link: every packet carries a low-rate copy of the frame
    // before it for recovery, and silence still makes a packet per frame (no DTX), so
    // the receiver's timing never has to tell a pause from a loss.
    opus_encoder_ctl(handle->encoder, OPUS_SET_BITRATE(bitrate));
    opus_encoder_ctl(handle->encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    // The highest setting: more processor time for better quality at the same bit rate.
    opus_encoder_ctl(handle->encoder, OPUS_SET_COMPLEXITY(10));
    opus_encoder_ctl(handle->encoder, OPUS_SET_INBAND_FEC(1));
    // The encoder weighs this figure when it decides on redundancy: with 0 it adds none, even with
    // in-band FEC switched on.
    opus_encoder_ctl(handle->encoder, OPUS_SET_PACKET_LOSS_PERC(expected_loss));
    opus_encoder_ctl(handle->encoder, OPUS_SET_DTX(0));
    zorvaOpusStoreError(error, ZORVA_OPUS_OK);
    return handle;
}

void zorva_opus_destroy(void* opaque)
{
    ZorvaOpusHandle* handle = opaque;
    if (!handle)
        return;
    // Either coder can be null here when zorva_opus_create gives up midway.
    if (handle->encoder)
        opus_encoder_destroy(handle->encoder);
    if (handle->decoder)
        opus_decoder_destroy(handle->decoder);
    free(handle);
}

int16_t* zorva_opus_pcm_in(void* opaque)
{
    ZorvaOpusHandle* handle = opaque;
    return handle ? handle->pcmIn : NULL;
}

int16_t* zorva_opus_pcm_out(void* opaque)
{
    ZorvaOpusHandle* handle = opaque;
    return handle ? handle->pcmOut : NULL;
}

uint8_t* zorva_opus_packet_in(void* opaque)
{
    ZorvaOpusHandle* handle = opaque;
    return handle ? handle->packetIn : NULL;
}

uint8_t* zorva_opus_packet_out(void* opaque)
{
    ZorvaOpusHandle* handle = opaque;
    return handle ? handle->packetOut : NULL;
}

// The checks every call makes before touching the buffers: 0 when they pass.
static int32_t zorvaOpusCheckSamples(const ZorvaOpusHandle* handle, int32_t samples)
{
    if (!handle || samples <= 0)
        return ZORVA_OPUS_BAD_ARGUMENT;
    // Only the buffer's limit is checked; whether the count is a frame length is left to libopus.
    // 5760 passes at 16,000 Hz too, where it means 360 ms and libopus answers OPUS_BAD_ARG.
    if (samples > ZORVA_OPUS_MAX_SAMPLES)
        return ZORVA_OPUS_TOO_LARGE;
    return ZORVA_OPUS_OK;
}

// Shared by decode and recover. Bad arguments are tested before sizes, so a length of 0 with 5761
// samples answers ZORVA_OPUS_BAD_ARGUMENT. Samples count per channel, and pcmOut has room for two
// channels of the maximum.
static int32_t zorvaOpusCheckPacket(const ZorvaOpusHandle* handle, int32_t length, int32_t samples)
{
    if (!handle || length <= 0 || samples <= 0)
        return ZORVA_OPUS_BAD_ARGUMENT;
    if (length > ZORVA_OPUS_MAX_PACKET || samples > ZORVA_OPUS_MAX_SAMPLES)
        return ZORVA_OPUS_TOO_LARGE;
    return ZORVA_OPUS_OK;
}

int32_t zorva_opus_encode(void* opaque, int32_t samples)
{
    ZorvaOpusHandle* handle = opaque;
    const int32_t checked = zorvaOpusCheckSamples(handle, samples);
    if (checked != ZORVA_OPUS_OK)
        return checked;
    // The last argument is the size of packetOut, a cap that libopus keeps to and not a target
    // length.
    return opus_encode(handle->encoder, handle->pcmIn, samples, handle->packetOut, ZORVA_OPUS_MAX_PACKET);
}

int32_t zorva_opus_decode(void* opaque, int32_t packet_length, int32_t max_samples)
{
    ZorvaOpusHandle* handle = opaque;
    const int32_t checked = zorvaOpusCheckPacket(handle, packet_length, max_samples);
    if (checked != ZORVA_OPUS_OK)
        return checked;
    // max_samples is only a ceiling: a 20 ms packet at 16,000 Hz gives 320 samples even when 5760
    // are allowed. The final 0 asks for the packet's own frame.
    return opus_decode(handle->decoder, handle->packetIn, packet_length, handle->pcmOut, max_samples, 0);
}

int32_t zorva_opus_conceal(void* opaque, int32_t samples)
{
    ZorvaOpusHandle* handle = opaque;
    const int32_t checked = zorvaOpusCheckSamples(handle, samples);
    if (checked != ZORVA_OPUS_OK)
        return checked;
    // A null packet tells libopus that a frame was lost. The count should cover the gap, such as
    // 320 for 20 ms at 16,000 Hz, because the decoder's state moves on by that much.
    return opus_decode(handle->decoder, NULL, 0, handle->pcmOut, samples, 0);
}

int32_t zorva_opus_recover(void* opaque, int32_t packet_length, int32_t samples)
{
    ZorvaOpusHandle* handle = opaque;
    const int32_t checked = zorvaOpusCheckPacket(handle, packet_length, samples);
    if (checked != ZORVA_OPUS_OK)
        return checked;
    // The final 1 asks for the frame before this packet, so samples must be the length of the lost
    // frame. The packet stays in packetIn; a zorva_opus_decode call afterwards gives its own
    // frame, and the order matters because both advance the decoder.
    return opus_decode(handle->decoder, handle->packetIn, packet_length, handle->pcmOut, samples, 1);
}

void zorva_opus_reset(void* opaque)
{
    ZorvaOpusHandle* handle = opaque;
    if (!handle)
        return;
    // OPUS_RESET_STATE drops the signal history but keeps bit rate, FEC and the other settings, so
    // they need not be set again. The sample and packet buffers keep their contents.
    opus_decoder_ctl(handle->decoder, OPUS_RESET_STATE);
    opus_encoder_ctl(handle->encoder, OPUS_RESET_STATE);
}

const char* zorva_opus_version(void)
{
    // The text belongs to libopus and must not be freed.
    return opus_get_version_string();
}
