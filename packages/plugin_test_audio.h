#pragma once
// Sound for the plug-ins' tests: a steady sine to feed them and a measure of the
// frequency that came back, by a plain DFT peak search written here, so a result is
// judged by nothing the plug-ins themselves compute.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace zorva::plugintest {

// `frames` frames of a sine at `hz` (amplitude `amplitude` of full scale), starting at
// frame `first` so that consecutive pieces join without a step; channels interleaved,
// channel c at hz × (1 + c / 2) so that each channel is told apart.
inline std::vector<std::int16_t> sineFrames(double hz, int sampleRate, int channels, int first, int frames,
                                            double amplitude = 0.5)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * channels));
    for (int frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const double channelHz = hz * (1.0 + channel / 2.0);
            const double value =
                amplitude * std::sin(2.0 * std::numbers::pi * channelHz * (first + frame) / sampleRate);
            samples[static_cast<std::size_t>(frame * channels + channel)] =
                static_cast<std::int16_t>(std::lround(value * 32767.0));
        }
    }
    return samples;
}

// One channel of interleaved samples.
inline std::vector<double> channelOf(std::span<const std::int16_t> samples, int channels, int channel)
{
    std::vector<double> out;
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size(); i += static_cast<std::size_t>(channels))
        out.push_back(samples[i] / 32768.0);
    return out;
}

// The frequency between `lowHz` and `highHz`, in steps of 1 Hz, where the signal's
// spectrum peaks (a Hann window keeps the neighbours of a strong tone low).
inline double dominantFrequency(std::span<const double> signal, int sampleRate, double lowHz = 50.0,
                                double highHz = 2000.0)
{
    const std::size_t n = signal.size();
    std::vector<double> windowed(n);
    for (std::size_t i = 0; i < n; ++i)
        windowed[i] = signal[i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (n - 1.0)));
    double bestHz = 0;
    double bestPower = -1;
    for (double hz = lowHz; hz <= highHz; hz += 1.0) {
        // Goertzel's recurrence for one frequency.
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / sampleRate);
        double previous = 0;
        double beforePrevious = 0;
        for (const double value : windowed) {
            const double current = value + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
        if (power > bestPower) {
            bestPower = power;
            bestHz = hz;
        }
    }
    return bestHz;
}

inline double rms(std::span<const double> signal)
{
    if (signal.empty())
        return 0;
    double sum = 0;
    for (const double value : signal)
        sum += value * value;
    return std::sqrt(sum / static_cast<double>(signal.size()));
}

} // namespace zorva::plugintest
