#pragma once
// Copies of textures uploaded to SDL renderers, one cache per renderer. A copy is refreshed when
// its texture's version moved (only the changed region when it is one step behind) and dropped
// when the texture or the renderer goes. Platform-internal.

#include "platform/render/fwd.h"

#include <SDL2/SDL.h>

namespace platform::detail {

// The renderer's copy of `texture`, uploaded or refreshed as needed; nullptr (logged once) when
// SDL refuses.
SDL_Texture* UploadedTexture(SDL_Renderer* renderer, const Texture& texture);
// Drops every copy held for `renderer`; call before destroying it.
void ForgetRenderer(SDL_Renderer* renderer);
// Drops the copies of `texture` in every renderer (the texture is going away).
void ForgetTexture(const Texture& texture);

}  // namespace platform::detail
