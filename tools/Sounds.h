#pragma once
// The interface sounds, synthesised: 16-bit mono PCM wave files at 44.1 kHz.

#include <string>
#include <vector>

namespace tf::datagen {

inline constexpr int SoundRate = 44100;

// A RIFF/WAVE file of the samples (-1..1, clipped), 16-bit mono PCM at SoundRate.
std::string WavBytes(const std::vector<double>& samples);
// The click of a button: a soft wooden tick of about 35 ms.
std::vector<double> ClickSound();
// The opening of a dialog: two soft bell notes a fifth apart, about 0.6 s.
std::vector<double> ChimeSound();

} // namespace tf::datagen
