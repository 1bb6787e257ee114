/*
 * Adds real GL textures to the recording renderer. Each page texture the base makes gets a GL
 * texture of the page's size, recorded in fGLTextures under the base's texture id. Deleting a
 * page, or the renderer, deletes its GL texture. GetTextureId turns a base id into the GL name,
 * which EnableMipmaps and AllocateTextureStorage then bind directly.
 */
#include "support/graphics/gl_test_graphics.h"

#include <GL/glew.h>

namespace {

// Binds a 2D texture for the scope and restores the previous binding.
class TTextureBinding
{
public:
  explicit TTextureBinding(GLuint texture)
  {
    // The current binding is saved so the caller's GL state is as it found it once the scope ends.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &fPrevious);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  ~TTextureBinding() { glBindTexture(GL_TEXTURE_2D, GLuint(fPrevious)); }

private:
  GLint fPrevious = 0;
};

}  // namespace

TGLTestGraphics::TGLTestGraphics() = default;

TGLTestGraphics::~TGLTestGraphics()
{
  // The base destructor frees what the sprite cache holds; pages left then
  // are deleted with the base. Their GL textures go here.
  for (const auto& [id, name] : fGLTextures)
    glDeleteTextures(1, &name);
}

bool TGLTestGraphics::CreatePageTexture(int width, int height, int bytesPerTexel, TTexturePage& page)
{
  if (!TRecordingGraphics::CreatePageTexture(width, height, bytesPerTexel, page))
    return false;
  GLuint name = 0;
  glGenTextures(1, &name);
  TTextureBinding binding{name};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Only level 0 storage is made, with no pixel data; bytesPerTexel 4 gives RGBA8 and any other
  // value gives RGB8.
  glTexImage2D(GL_TEXTURE_2D, 0, bytesPerTexel == 4 ? GL_RGBA8 : GL_RGB8, width, height, 0,
               bytesPerTexel == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  // Keyed by the base's page texture id, the key that GetTextureId and DeletePageTexture look up.
  fGLTextures[page.texture->textureId] = name;
  return true;
}

void TGLTestGraphics::DeletePageTexture(TTexturePage& page)
{
  if (page.texture)
  {
    auto found = fGLTextures.find(page.texture->textureId);
    if (found != fGLTextures.end())
    {
      glDeleteTextures(1, &found->second);
      fGLTextures.erase(found);
    }
  }
  TRecordingGraphics::DeletePageTexture(page);
}

int TGLTestGraphics::GetTextureId(TSpriteTexture* texture)
{
  const int id = TRecordingGraphics::GetTextureId(texture);
  auto found = fGLTextures.find(unsigned(id));
  // A negative base id and an id with no GL texture both give -1.
  return id < 0 || found == fGLTextures.end() ? -1 : int(found->second);
}

void TGLTestGraphics::EnableMipmaps(int textureId)
{
  TRecordingGraphics::EnableMipmaps(textureId);
  // textureId here is a GL name as returned by GetTextureId, so it is bound as is.
  TTextureBinding binding{GLuint(textureId)};
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
}

void TGLTestGraphics::AllocateTextureStorage(int width, int height, int textureId)
{
  TRecordingGraphics::AllocateTextureStorage(width, height, textureId);
  TTextureBinding binding{GLuint(textureId)};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}
