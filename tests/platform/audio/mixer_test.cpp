/*
 * Drives AudioMixer by hand, without a device or an engine, and checks output samples, voice
 * states and positions. Time passes for a voice in Mix, which writes samples, or in Advance, which
 * just moves positions; both count output frames, and a voice's pitch sets how many clip frames go
 * by for each. Clips are constant or a ramp, so an expected sample can be worked out from its
 * position. The helpers build clips and start voices, and the tests then steer them by voice id.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::AudioMixer;
using platform::AudioSamples;
using State = AudioMixer::VoiceState;

namespace {

// The length of `frame` sets the channel count, and its values are repeated in interleaved order,
// so {0.75, -0.25} gives a stereo clip with a different level on each side.
std::shared_ptr<const AudioSamples> Constant(size_t frames, std::vector<float> frame) {
  auto s = std::make_shared<AudioSamples>();
  s->channels = static_cast<int>(frame.size());
  for (size_t i = 0; i < frames; ++i) s->data.insert(s->data.end(), frame.begin(), frame.end());
  return s;
}

// Mono ramp: frame i holds i / frames.
std::shared_ptr<const AudioSamples> Ramp(size_t frames) {
  auto s = std::make_shared<AudioSamples>();
  for (size_t i = 0; i < frames; ++i) s->data.push_back(static_cast<float>(i) / static_cast<float>(frames));
  return s;
}

// The clip is set before Play because a voice without one stays stopped. The returned id lets a
// test change pitch or loop afterwards, before the first frame is mixed.
AudioMixer::VoiceId Playing(AudioMixer& m, std::shared_ptr<const AudioSamples> clip, float volume = 1) {
  AudioMixer::VoiceId v = m.AddVoice();
  m.SetClip(v, std::move(clip));
  m.SetVolume(v, volume);
  m.Play(v);
  return v;
}

TEST(AudioMixerTest, SumsVoicesWithTheirVolumesSpreadsMonoAndClipsTheSum) {
  AudioMixer m;
  Playing(m, Constant(64, {0.5f}));
  // Left is 0.5 + 0.75 * 0.5 = 0.875 and right is 0.5 - 0.25 * 0.5 = 0.375; the mono voice adds
  // its 0.5 to both sides.
  const auto stereo = Playing(m, Constant(64, {0.75f, -0.25f}), 0.5f);
  std::vector<float> out(8 * AudioMixer::kChannels, 9.0f);  // Mix overwrites, never adds to old data
  m.Mix(out.data(), 8);
  EXPECT_FLOAT_EQ(out[0], 0.875f);
  EXPECT_FLOAT_EQ(out[1], 0.375f);

  m.SetMute(stereo, true);  // silent, still moving
  const auto loud = Playing(m, Constant(64, {0.9f, -0.9f}));
  Playing(m, Constant(64, {0.0f, -0.9f}));
  m.Mix(out.data(), 8);
  EXPECT_FLOAT_EQ(out[0], 1.0f);   // 0.5 + 0.9 clipped
  EXPECT_FLOAT_EQ(out[1], -1.0f);  // 0.5 - 0.9 - 0.9 clipped
  // The muted voice has moved through both Mix calls, 8 + 8 frames, while the loud one started
  // between them.
  EXPECT_DOUBLE_EQ(m.position(stereo), 16);
  EXPECT_DOUBLE_EQ(m.position(loud), 8);
}

TEST(AudioMixerTest, PitchResamplesByLinearInterpolationAndShortensTheClip) {
  AudioMixer m;
  const auto slow = Playing(m, Ramp(100));
  // At half speed the output frames read clip positions 0, 0.5, 1 and 1.5. Position 0.5 lies
  // midway between ramp values 0 and 0.01, hence 0.005.
  m.SetPitch(slow, 0.5f);
  std::vector<float> out(4 * AudioMixer::kChannels);
  m.Mix(out.data(), 4);
  const float expected[] = {0.0f, 0.005f, 0.01f, 0.015f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[2 * i], expected[i], 1e-6f) << i;

  AudioMixer fast;
  const auto v = Playing(fast, Ramp(100));
  fast.SetPitch(v, 2.0f);
  // 49 output frames at pitch 2 reach clip frame 98, still short of the end at 100.
  fast.Advance(49);
  EXPECT_EQ(fast.state(v), State::kPlaying);
  fast.Advance(1);  // 50 output frames consume the 100 clip frames
  EXPECT_EQ(fast.state(v), State::kStopped);
  EXPECT_DOUBLE_EQ(fast.position(v), 0);
}

TEST(AudioMixerTest, ClipEndStopsAndRewindsUnlessLooping) {
  AudioMixer m;
  const auto once = Playing(m, Ramp(100));
  const auto looped = Playing(m, Ramp(100));
  m.SetLoop(looped, true);
  m.Advance(99);
  EXPECT_EQ(m.state(once), State::kPlaying);
  EXPECT_DOUBLE_EQ(m.position(once), 99);
  // Both voices would reach 99 + 151 = 250. The looping one wraps twice and lands on 250 - 200 =
  // 50, and the other stops and goes back to 0.
  m.Advance(151);
  EXPECT_EQ(m.state(once), State::kStopped);
  EXPECT_DOUBLE_EQ(m.position(once), 0);
  EXPECT_EQ(m.state(looped), State::kPlaying);
  EXPECT_DOUBLE_EQ(m.position(looped), 50);
}

TEST(AudioMixerTest, SilentAdvanceMovesVoicesExactlyAsMixing) {
  AudioMixer heard, silent;
  struct Setup {
    float pitch;
    bool loop;
  };
  // At 2.9 the 997 frames run out within the first chunk, at 1.3 the loop wraps twice over the
  // run, and at 0.01 the voice moves about 19 frames in total.
  const Setup kVoices[] = {{0.7f, false}, {1.3f, true}, {2.9f, false}, {0.01f, true}};
  std::vector<AudioMixer::VoiceId> a, b;
  for (const Setup& s : kVoices)
    for (auto* pair : {&a, &b}) {
      // Each setup goes once into either mixer, so a[i] and b[i] name the same voice in heard and
      // silent.
      AudioMixer& m = pair == &a ? heard : silent;
      const auto v = Playing(m, Ramp(997));
      m.SetPitch(v, s.pitch);
      m.SetLoop(v, s.loop);
      pair->push_back(v);
    }
  std::vector<float> out(512 * AudioMixer::kChannels);
  // Uneven chunks put clip ends and loop points in the middle of a call as well as between calls.
  // They add up to 1919 frames.
  for (size_t chunk : {512u, 1u, 300u, 77u, 512u, 512u, 5u}) {
    heard.Mix(out.data(), chunk);
    silent.Advance(chunk);
    for (size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(heard.state(a[i]), silent.state(b[i]));
      EXPECT_DOUBLE_EQ(heard.position(a[i]), silent.position(b[i]));
    }
  }
  EXPECT_EQ(heard.state(a[0]), State::kStopped);  // 0.7 * 1919 frames is past the end
  EXPECT_EQ(heard.state(a[1]), State::kPlaying);
}

TEST(AudioMixerTest, TransportControls) {
  AudioMixer m;
  const auto v = Playing(m, Ramp(100));
  m.Advance(10);
  m.Pause(v);
  m.Advance(10);
  EXPECT_EQ(m.state(v), State::kPaused);
  EXPECT_DOUBLE_EQ(m.position(v), 10);
  std::vector<float> out(4 * AudioMixer::kChannels, 1.0f);
  m.Mix(out.data(), 4);
  EXPECT_EQ(out, std::vector<float>(out.size(), 0.0f));  // paused voices are silent
  m.UnPause(v);
  m.Advance(10);
  EXPECT_DOUBLE_EQ(m.position(v), 20);
  // A seek far past the end is held inside the clip instead of stopping the voice at once.
  m.Seek(v, 1e9);
  EXPECT_LT(m.position(v), 100);
  m.Advance(1);
  EXPECT_EQ(m.state(v), State::kStopped);  // a seek to the end leaves one frame to play

  m.Play(v);
  m.Advance(30);
  m.Stop(v);
  EXPECT_EQ(m.state(v), State::kStopped);
  EXPECT_DOUBLE_EQ(m.position(v), 0);
  m.UnPause(v);  // only a paused voice resumes
  EXPECT_EQ(m.state(v), State::kStopped);

  m.Play(v);
  m.Advance(30);
  m.SetClip(v, Ramp(50));  // another clip stops the voice
  EXPECT_EQ(m.state(v), State::kStopped);
  EXPECT_DOUBLE_EQ(m.position(v), 0);
  m.SetClip(v, nullptr);
  m.Play(v);  // nothing to play
  EXPECT_EQ(m.state(v), State::kStopped);
}

TEST(AudioMixerTest, RemovedVoicesAreRecycledClean) {
  AudioMixer m;
  const auto a = Playing(m, Ramp(100));
  // Loop and pitch are set to values other than the defaults, so that a setting left behind in a
  // reused voice could show.
  m.SetLoop(a, true);
  m.SetPitch(a, 2);
  m.RemoveVoice(a);
  EXPECT_EQ(m.voiceCount(), 0u);
  const auto b = m.AddVoice();
  EXPECT_EQ(m.voiceCount(), 1u);
  EXPECT_EQ(m.state(b), State::kStopped);
  m.SetClip(b, Ramp(100));
  m.Play(b);
  // At normal speed 100 frames use up the clip exactly. A loop flag carried over would wrap the
  // voice to the start and keep it playing.
  m.Advance(100);
  EXPECT_EQ(m.state(b), State::kStopped);  // neither looping nor pitched like the old voice
}

}  // namespace
