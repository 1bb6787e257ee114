/*
 * Sends the test process's OpenAL Soft output to a WAV file, then reads that file back and
 * measures what it holds. A static TWaveOutput, built before main, makes a temporary folder and
 * writes a config naming the wave driver and the file, then points the environment at that config;
 * the folder is removed at exit. WrittenFrames finds the data chunk in the file's first bytes and
 * counts whole frames after it, and WaitForFrames polls it. ReadFrames reads the whole file into
 * left and right samples for Rms, DecibelsOf and ToneFrequency. SineWave builds the input sounds
 * as complete WAV bytes.
 */
#include "support/mmedialib/audio_capture.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace audio_capture
{

namespace
{

// Two channels of 16-bit samples make 4 bytes per frame.
constexpr int kBytesPerFrame = kChannels * 2;

struct TWaveOutput
{
  TWaveOutput()
  {
    char folder[] = "/tmp/brd-audio-XXXXXX";
    // mkdtemp fills in the Xs in place; on failure the paths stay empty and no environment is set,
    // so WrittenFrames finds no file and returns 0.
    if (mkdtemp(folder) == nullptr)
      return;
    dir = folder;
    wave = dir + "/capture.wav";
    const std::string conf = dir + "/alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\nfrequency = " << kRate
                        << "\nchannels = stereo\nsample-type = int16\n[wave]\nfile = " << wave << "\n";
    // Overwrite is 1, so this config wins over any value already in the environment.
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  ~TWaveOutput()
  {
    std::error_code error;
    if (!dir.empty())
      std::filesystem::remove_all(dir, error);
  }

  std::string dir;
  std::string wave;
};

TWaveOutput gOutput;

// The offset of the samples in the WAV file: after the "data" chunk header.
int64_t DataOffset(const std::string& bytes)
{
  // Starts past the 12-byte RIFF header; each chunk is a 4-byte id and a 4-byte size, padded to
  // even length: a 16-byte "fmt " chunk at 12 puts "data" at 36 and the samples at 44.
  size_t at = 12;
  while (at + 8 <= bytes.size())
  {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (bytes.compare(at, 4, "data") == 0)
      return int64_t(at + 8);
    at += 8 + size + (size & 1);
  }
  return -1;
}

int64_t HeaderBytes()
{
  std::ifstream in(gOutput.wave, std::ios::binary);
  // Only the first 4096 bytes are read; a data chunk beyond them gives -1.
  std::string head(4096, '\0');
  in.read(head.data(), std::streamsize(head.size()));
  head.resize(size_t(in.gcount()));
  return DataOffset(head);
}

} // namespace

const std::string& WavePath()
{
  return gOutput.wave;
}

int64_t WrittenFrames()
{
  std::error_code error;
  const auto size = std::filesystem::file_size(gOutput.wave, error);
  if (error)
    return 0;
  const int64_t header = HeaderBytes();
  // Before the writer has put a header in the file, 0 frames are reported.
  if (header < 0 || int64_t(size) < header)
    return 0;
  // A partly written frame is dropped: a 54-byte file with a 44-byte header gives 2 frames.
  return (int64_t(size) - header) / kBytesPerFrame;
}

bool WaitForFrames(int64_t frames)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (WrittenFrames() < frames)
  {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool ReadFrames(int64_t first, int64_t last, TStereo& out)
{
  std::ifstream in(gOutput.wave, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int64_t offset = DataOffset(bytes);
  // The frames must end within the file: offset + last × 4 ≤ size; first equal to last gives empty
  // channels and true.
  if (offset < 0 || first < 0 || last < first || offset + last * kBytesPerFrame > int64_t(bytes.size()))
    return false;
  out.left.clear();
  out.right.clear();
  for (int64_t frame = first; frame < last; ++frame)
  {
    int16_t sample[2];
    std::memcpy(sample, bytes.data() + offset + frame * kBytesPerFrame, sizeof(sample));
    // Dividing by 32768 maps samples to [-1, 1).
    out.left.push_back(sample[0] / 32768.0);
    out.right.push_back(sample[1] / 32768.0);
  }
  return true;
}

double Rms(const std::vector<double>& samples)
{
  if (samples.empty())
    return 0.0;
  double sum = 0.0;
  for (double sample : samples)
    sum += sample * sample;
  return std::sqrt(sum / double(samples.size()));
}

double DecibelsOf(double rms, double reference)
{
  // An rms half the reference gives about -6.02 dB; an rms of 0 gives minus infinity.
  return 20.0 * std::log10(rms / reference);
}

double ToneFrequency(const std::vector<double>& samples)
{
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i)
    if ((samples[i - 1] < 0.0) != (samples[i] < 0.0))
      ++crossings;
  // Each cycle crosses zero twice, and an exact zero counts as non-negative: one second of 440 Hz
  // has about 880 crossings, giving 440.
  return samples.empty() ? 0.0 : crossings / 2.0 / (double(samples.size()) / kRate);
}

std::string SineWave(double frequency, double seconds, int rate)
{
  const uint32_t frames = uint32_t(seconds * rate);
  std::string bytes;
  auto add32 = [&](uint32_t value) { bytes.append(reinterpret_cast<const char*>(&value), 4); };
  auto add16 = [&](uint16_t value) { bytes.append(reinterpret_cast<const char*>(&value), 2); };
  bytes += "RIFF";
  // The RIFF size counts everything after its own 8 bytes: the 36 header bytes that follow plus 2
  // bytes per frame.
  add32(36 + frames * 2);
  bytes += "WAVEfmt ";
  add32(16);
  add16(1); // PCM
  add16(1); // mono
  add32(uint32_t(rate));
  // The byte rate is rate × 2, then come block align 2 and 16 bits per sample.
  add32(uint32_t(rate) * 2);
  add16(2);
  add16(16);
  bytes += "data";
  add32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i)
    add16(uint16_t(int16_t(std::lround(16384.0 * std::sin(2.0 * M_PI * frequency * i / rate)))));
  return bytes;
}

} // namespace audio_capture
