// Sound effects through SDL2_mixer. Without an audio device every call is silent and harmless.
#pragma once

#include <string>
#include <unordered_map>

struct Mix_Chunk;

namespace eng {

class AudioEngine {
 public:
  static AudioEngine* getInstance();
  static void destroyInstance();

  // Plays a WAV (or anything SDL2_mixer reads) found through FileUtils. Returns a channel id, or -1
  // when nothing plays (no device, missing file: a message names the file once).
  int playEffect(const std::string& file, bool loop = false, float volume = 1.0f);
  void preloadEffect(const std::string& file);
  void unloadEffect(const std::string& file);
  void stopEffect(int id);
  void stopAllEffects();
  // 0..1, applied to effects started afterwards.
  void setEffectsVolume(float volume) { volume_ = volume; }
  float getEffectsVolume() const { return volume_; }
  bool isAvailable();

 private:
  AudioEngine() = default;
  ~AudioEngine();
  bool ensureOpen();
  Mix_Chunk* chunkFor(const std::string& file);

  bool triedOpen_ = false;
  bool open_ = false;
  float volume_ = 1;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::unordered_map<std::string, bool> reportedMissing_;
};

}  // namespace eng
