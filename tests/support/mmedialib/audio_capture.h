// Sound output for the sound tests: before main runs, the test process's
// OpenAL output is set to OpenAL Soft's wave-file writer, which writes what
// plays, in real time, to one WAV file (44100 Hz, stereo, 16-bit). Each time
// the audio device opens (the first sound of a sound system) the file starts
// anew; it is complete once every sound and buffer is gone again.
//
// Also the test sounds: mono 16-bit WAV files of a sine tone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio_capture
{

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// The WAV file that OpenAL Soft writes.
const std::string& WavePath();

// The number of frames written to the file so far.
int64_t WrittenFrames();
// Waits (up to 20 s of real time) until at least the given number of
// frames has been written; false on timeout.
bool WaitForFrames(int64_t frames);

// The left and right samples of frames [first, last) of the file, read
// after the device has closed.
struct TStereo
{
  std::vector<double> left;
  std::vector<double> right;
};
bool ReadFrames(int64_t first, int64_t last, TStereo& out);

// Root mean square of samples (full scale 1.0), and its level in dB of one
// against another.
double Rms(const std::vector<double>& samples);
double DecibelsOf(double rms, double reference);
// The frequency of a tone, from its zero crossings.
double ToneFrequency(const std::vector<double>& samples);

// The bytes of a mono 16-bit PCM WAV file of a sine tone at half full scale.
std::string SineWave(double frequency, double seconds, int rate = kRate);

} // namespace audio_capture
