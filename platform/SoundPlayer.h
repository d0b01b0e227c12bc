#pragma once
// Playing the interface's short wave files without ever blocking the interface. Each file is loaded
// once and kept; a missing file or a machine without an audio output stays silent. Tests replace
// the player with PlaySoundHook. The audio output is a module (Modules.h) loaded at the first sound,
// or ahead of it from PrepareSoundAtFirstPress.

#include <filesystem>
#include <functional>

namespace tf {

// When set, PlaySoundFile calls it instead of playing.
inline std::function<void(const std::filesystem::path&)> PlaySoundHook;

// Loads the file ahead of its first use (nothing when it is missing or there is no audio output).
void PreloadSound(const std::filesystem::path& file);
// Starts playing the file and returns at once.
void PlaySoundFile(const std::filesystem::path& file);
// Loading the audio output takes longer than a click may wait for its sound: from the user's first
// press of a mouse button or a key, which comes a moment before the first click, it loads in the
// background. Call once the application exists.
void PrepareSoundAtFirstPress();

} // namespace tf
