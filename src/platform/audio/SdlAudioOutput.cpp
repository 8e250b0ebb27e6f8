// The SDL audio device: the main thread writes mixed frames into a ring, the device callback
// reads them on its own thread; both hold the lock only to copy.
#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/log/Log.h"

namespace ks {

// Passes stereo frames from the mixing thread to SDL's callback through a fixed-size ring. Open
// starts the device and returns null if there is none; after that Write appends at the tail while
// Callback has Drain take from the head. head_ and size_ count frames, not floats, and are used
// under mutex_ once the device runs.
std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(float bufferSeconds) {
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("Audio: no audio device (") + SDL_GetError() + "); playing silence");
        return nullptr;
    }
    const float seconds = std::clamp(bufferSeconds, 0.05f, 2.0f);
    const auto capacity = static_cast<size_t>(seconds * kSampleRate);
    // Built before the device opens because the callback needs its address; device 0 tells the
    // destructor there is nothing to close if opening fails.
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput(0, capacity));
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    // The final 0 allows no format changes, so SDL converts where needed and the callback still
    // gets stereo floats at kSampleRate.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        Log::Info(std::string("Audio: no audio device (") + SDL_GetError() + "); playing silence");
        return nullptr;
    }
    out->device_ = device;
    // SDL opens devices paused, so callbacks start only here, once the object is complete.
    SDL_PauseAudioDevice(device, 0);
    return out;
}

SdlAudioOutput::SdlAudioOutput(uint32_t device, size_t capacityFrames)
    : device_(device), ring_(capacityFrames * 2, 0.0f), capacity_(capacityFrames) {}

SdlAudioOutput::~SdlAudioOutput() {
    // Done in the body, while the ring and mutex that the callback uses still exist.
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the callback to return
}

void SdlAudioOutput::Write(const float* interleaved, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t room = capacity_ - size_;
    // Frames beyond the free room are dropped, never written over unplayed ones. With capacity
    // 1000, head 900 and size 300, the tail is 200 and the room 700.
    const size_t n = std::min(frames, room);
    size_t tail = (head_ + size_) % capacity_;
    for (size_t f = 0; f < n; ++f) {
        ring_[tail * 2] = interleaved[f * 2];
        ring_[tail * 2 + 1] = interleaved[f * 2 + 1];
        tail = tail + 1 == capacity_ ? 0 : tail + 1;
    }
    size_ += n;
}

size_t SdlAudioOutput::queuedFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return size_;
}

void SdlAudioOutput::Drain(float* out, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t n = std::min(frames, size_);
    for (size_t f = 0; f < n; ++f) {
        out[f * 2] = ring_[head_ * 2];
        out[f * 2 + 1] = ring_[head_ * 2 + 1];
        head_ = head_ + 1 == capacity_ ? 0 : head_ + 1;
    }
    size_ -= n;
    // Running dry plays silence rather than repeating old samples.
    std::memset(out + n * 2, 0, (frames - n) * 2 * sizeof(float));
}

void SdlAudioOutput::Callback(void* self, uint8_t* stream, int bytes) {
    // A stereo frame takes 8 bytes, so 8192 bytes ask for 1024 frames.
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    static_cast<SdlAudioOutput*>(self)->Drain(reinterpret_cast<float*>(stream), frames);
}

}  // namespace ks
