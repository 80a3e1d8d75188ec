#!/usr/bin/env python3
"""Writes a tiny speech model in whisper.cpp's own model format, with random weights.

The engine loads and runs it like any model: what it "hears" is meaningless, but the
whole path from samples to text (loader, encoder, decoder, vocabulary, limits) is the
real one. Tests and benchmarks make it on the fly; no real model ships in any package.

    tiny_whisper_model.py OUT [--seed N] [--state 64] [--layers 1]

The vocabulary is multilingual-sized (so the engine accepts "ar" as the language): its
ordinary tokens are short runs of Arabic letters, and a few are the halves of a
two-byte letter, so a decoded text can end in the middle of a character.
"""

import argparse
import array
import random
import struct

GGML_MAGIC = 0x67676D6C
N_VOCAB = 51865  # the multilingual vocabulary size
N_ORDINARY = 50257  # tokens below end-of-text; the rest the engine names itself
N_AUDIO_CTX = 1500
N_TEXT_CTX = 448
N_MELS = 80
N_FFT = 201
F32 = 0
F16 = 1  # the model's file type: its matrices and convolutions in half precision


def ordinary_tokens(rng):
    letters = [chr(c) for c in range(0x0627, 0x063B)] + [chr(c) for c in range(0x0641, 0x064B)]
    # The engine looks these up by their text when it suppresses blanks and
    # non-speech marks; the places are those of the real vocabulary.
    named = {220: b" ", 532: b" -", 705: b" '"}
    tokens = []
    for index in range(N_ORDINARY):
        if index in named:
            tokens.append(named[index])
        elif index % 97 == 5:
            # The lead byte of a letter alone: a text may end half way into a character.
            tokens.append(b"\xd8")
        elif index % 97 == 6:
            tokens.append(b"\xa8")
        else:
            word = "".join(rng.choice(letters) for _ in range(1 + index % 4))
            tokens.append(((" " if index % 3 == 0 else "") + word).encode("utf-8"))
    return tokens


def random_floats(rng, count, scale):
    return array.array("f", (rng.uniform(-scale, scale) for _ in range(count)))


def write_tensor(out, name, shape, values):
    # The engine wants its matrices and convolution kernels in the file's type (half
    # precision here) and everything else (biases, norms, positions) in single.
    half = name.endswith(".weight") and len(shape) > 1
    encoded = name.encode("ascii")
    out.write(struct.pack("<iii", len(shape), len(encoded), F16 if half else F32))
    out.write(struct.pack("<" + "i" * len(shape), *shape))
    out.write(encoded)
    if half:
        out.write(struct.pack("<%de" % len(values), *values))
    else:
        out.write(struct.pack("<%df" % len(values), *values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--state", type=int, default=64)
    parser.add_argument("--heads", type=int, default=2)
    parser.add_argument("--layers", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    state, layers = args.state, args.layers
    scale = 1.0 / state ** 0.5

    with open(args.out, "wb") as out:
        out.write(struct.pack("<I", GGML_MAGIC))
        out.write(struct.pack("<11i", N_VOCAB, N_AUDIO_CTX, state, args.heads, layers, N_TEXT_CTX, state,
                              args.heads, layers, N_MELS, F16))
        out.write(struct.pack("<ii", N_MELS, N_FFT))
        array.array("f", (abs(rng.gauss(0, 0.05)) for _ in range(N_MELS * N_FFT))).tofile(out)
        tokens = ordinary_tokens(rng)
        out.write(struct.pack("<i", len(tokens)))
        for token in tokens:
            out.write(struct.pack("<I", len(token)))
            out.write(token)

        def ones(count):
            return array.array("f", [1.0]) * count

        def zeros(count):
            return array.array("f", [0.0]) * count

        write_tensor(out, "encoder.positional_embedding", [state, N_AUDIO_CTX], random_floats(rng, state * N_AUDIO_CTX, 0.1))
        write_tensor(out, "encoder.conv1.weight", [3, N_MELS, state], random_floats(rng, 3 * N_MELS * state, scale))
        write_tensor(out, "encoder.conv1.bias", [1, state], zeros(state))
        write_tensor(out, "encoder.conv2.weight", [3, state, state], random_floats(rng, 3 * state * state, scale))
        write_tensor(out, "encoder.conv2.bias", [1, state], zeros(state))
        write_tensor(out, "encoder.ln_post.weight", [state], ones(state))
        write_tensor(out, "encoder.ln_post.bias", [state], zeros(state))

        def block(prefix, cross):
            write_tensor(out, prefix + "mlp_ln.weight", [state], ones(state))
            write_tensor(out, prefix + "mlp_ln.bias", [state], zeros(state))
            write_tensor(out, prefix + "mlp.0.weight", [state, 4 * state], random_floats(rng, 4 * state * state, scale))
            write_tensor(out, prefix + "mlp.0.bias", [4 * state], zeros(4 * state))
            write_tensor(out, prefix + "mlp.2.weight", [4 * state, state], random_floats(rng, 4 * state * state, scale))
            write_tensor(out, prefix + "mlp.2.bias", [state], zeros(state))
            for attention in ["attn"] + (["cross_attn"] if cross else []):
                write_tensor(out, prefix + attention + "_ln.weight", [state], ones(state))
                write_tensor(out, prefix + attention + "_ln.bias", [state], zeros(state))
                for part in ("query", "key", "value", "out"):
                    write_tensor(out, prefix + attention + "." + part + ".weight", [state, state],
                                 random_floats(rng, state * state, scale))
                    if part != "key":
                        write_tensor(out, prefix + attention + "." + part + ".bias", [state], zeros(state))

        for layer in range(layers):
            block("encoder.blocks.%d." % layer, cross=False)
        write_tensor(out, "decoder.positional_embedding", [state, N_TEXT_CTX], random_floats(rng, state * N_TEXT_CTX, 0.1))
        write_tensor(out, "decoder.token_embedding.weight", [state, N_VOCAB], random_floats(rng, state * N_VOCAB, 1.0))
        write_tensor(out, "decoder.ln.weight", [state], ones(state))
        write_tensor(out, "decoder.ln.bias", [state], zeros(state))
        for layer in range(layers):
            block("decoder.blocks.%d." % layer, cross=True)


if __name__ == "__main__":
    main()
