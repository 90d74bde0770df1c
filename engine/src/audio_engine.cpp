/*
 * Plays sound effects through SDL_mixer, with loaded chunks cached under the name the caller
 * passed. Playing goes through ensureOpen(), which opens the device on first use, then chunkFor(),
 * then a free mixer channel whose number is the returned id. A failed opening is remembered in
 * triedOpen_, so later calls fail quietly without a retry.
 */
#include "engine/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/file_utils.h"
#include "internal.h"

namespace eng {

namespace {
AudioEngine* instance = nullptr;
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;
constexpr int kChannels = 16;
}  // namespace

AudioEngine* AudioEngine::getInstance() {
  if (!instance) instance = new AudioEngine();
  return instance;
}

void AudioEngine::destroyInstance() {
  delete instance;
  instance = nullptr;
}

AudioEngine::~AudioEngine() {
  // Playback stops before the chunks are freed, since playing channels read their samples.
  if (open_) Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  if (open_) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool AudioEngine::ensureOpen() {
  if (triedOpen_) return open_;
  triedOpen_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logMessage(std::string("no sound: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
    logMessage(std::string("no sound: ") + Mix_GetError());
    // Undoes the subsystem start above; with open_ still false the destructor will not do it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  open_ = true;
  return true;
}

bool AudioEngine::isAvailable() {
  return ensureOpen();
}

Mix_Chunk* AudioEngine::chunkFor(const std::string& file) {
  // A hit may be null: an unreadable file is cached that way, so it is loaded and reported once.
  if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
  std::string full = FileUtils::getInstance()->fullPathForFilename(file);
  Mix_Chunk* chunk = nullptr;
  if (full.empty()) {
    // A missing file is reported once but not cached, so a later call looks for it again.
    if (!reportedMissing_[file]) logMessage("sound file not found: " + file);
    reportedMissing_[file] = true;
    return nullptr;
  }
  chunk = Mix_LoadWAV(full.c_str());
  if (!chunk) logMessage("sound file could not be read: " + full);
  chunks_[file] = chunk;
  return chunk;
}

int AudioEngine::playEffect(const std::string& file, bool loop, float volume) {
  if (!ensureOpen()) return -1;
  Mix_Chunk* chunk = chunkFor(file);
  if (!chunk) return -1;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel >= 0) {
    // The channel is known only after playback starts. With volume 0.5 and volume_ 0.5 the product
    // 0.25 gives 32 of SDL_mixer's 128 steps.
    Mix_Volume(channel, static_cast<int>(std::clamp(volume * volume_, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }
  return channel;
}

void AudioEngine::preloadEffect(const std::string& file) {
  if (ensureOpen()) chunkFor(file);
}

void AudioEngine::unloadEffect(const std::string& file) {
  auto it = chunks_.find(file);
  if (it == chunks_.end()) return;
  if (it->second) {
    // Stops every channel, including those that play other sounds.
    Mix_HaltChannel(-1);
    Mix_FreeChunk(it->second);
  }
  chunks_.erase(it);
}

void AudioEngine::stopEffect(int id) {
  // A negative id must not reach the mixer, where -1 means all channels.
  if (open_ && id >= 0) Mix_HaltChannel(id);
}

void AudioEngine::stopAllEffects() {
  if (open_) Mix_HaltChannel(-1);
}

}  // namespace eng
