#pragma once
// Copies of textures uploaded to SDL renderers, one cache per renderer. A copy is refreshed when
// its texture's version moved (only the changed region when it is one step behind) and dropped
// when the texture or the renderer goes. Platform-internal.

#include "platform/render/fwd.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <optional>

namespace platform::detail {

// The renderer's copy of `texture`, uploaded or refreshed as needed; nullptr (logged once) when
// SDL refuses.
SDL_Texture* UploadedTexture(SDL_Renderer* renderer, const Texture& texture);
// The texels `src` of `texture` stretched to `width` x `height` as SDL's software renderer stretches
// a copy with linear filtering (SDL_SoftStretchLinear), to be drawn pixel for pixel: the picture
// that renderer's scaled copy shows, without the surface it makes for every such copy. Stretches
// share one texture per renderer (an atlas), so that sprites drawn from them make one run.
struct Stretched {
  SDL_Texture* texture = nullptr;
  SDL_Rect rect{};  // where in `texture`
};
// The largest stretch kept, pixels a side.
inline constexpr int kMaxStretch = 256;
// The stretch kept for these, if there is one.
std::optional<Stretched> FindStretch(SDL_Renderer* renderer, const Texture& texture, SDL_Rect src, int width,
                                     int height);
// Makes that stretch (after FindStretch found none). It may reuse the atlas's space, so that
// copies of it not yet drawn must be drawn first. Empty when it is too large or SDL refuses.
std::optional<Stretched> MakeStretch(SDL_Renderer* renderer, const Texture& texture, SDL_Rect src, int width,
                                     int height);
// Has `texture` uploaded ahead of its first draw by the renderer that calls UploadSomeAhead (the
// window's), over the frames before that draw, so that no single frame pays for a large image: a
// sprite decoded ahead for the scene to come. Its pixels must be made. Kept until it is uploaded or
// goes away.
void UploadAhead(const Texture& texture);
// Has an image decoded ahead on a worker (any thread may call this) uploaded ahead as well, before
// any texture holds it, so that a texture made of it in the frame of its first draw is up already.
// The image must stay as it is until HandOverDecoded is called for it.
void UploadDecodedAhead(SDL_Surface* decoded);
// `texture` was made of the decoded image `decoded`, whose pixels it holds unchanged: it takes what
// was uploaded of it ahead. nullptr: the image is going away, and its copies with it.
void HandOverDecoded(SDL_Surface* decoded, const Texture* texture);
// Uploads what UploadAhead and UploadDecodedAhead asked for to `renderer`, in the order asked, in
// bands of rows, until `budget` has passed (at least one band when anything is waiting). Nothing
// to do costs nothing.
void UploadSomeAhead(SDL_Renderer* renderer, std::chrono::microseconds budget);
// Drops every copy held for `renderer`; call before destroying it.
void ForgetRenderer(SDL_Renderer* renderer);
// Drops the copies of `texture` in every renderer (the texture is going away).
void ForgetTexture(const Texture& texture);

}  // namespace platform::detail
