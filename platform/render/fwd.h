#pragma once
// Forward declarations of the rendering types, for headers that only name them.

namespace platform {

class Texture;
class RenderTexture;
class Sprite;
class Material;
class Camera;
class Renderer;
class SpriteRenderer;
class LineRenderer;
class MeshRenderer;
class TextMesh;
class LiquidContainer;
class FloatingObject;

namespace detail {
struct TexturePixels;
struct UVRect;
struct CameraView;
class Canvas;
}  // namespace detail

}  // namespace platform
