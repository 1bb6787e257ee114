// The orbit camera and the light of the 3D model renderer.
#include "graphics/model_camera.h"
#include "graphics/model_light.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

// The eye lies on a circle of radius 2 around the target (0, height, 0): y = height - 2
// sin(pitch), z = 2 cos(pitch). Pitches beyond ±89 degrees are clamped to ±89.
TEST(TModelCamera, EyeCirclesTheTargetAndPitchIsLimited)
{
  struct TCase
  {
    float pitch;
    float effective;
  };
  // Pitches 89.5 and -89.9 stay as they are; 90, 95 and -120 are clamped.
  const TCase cases[] = {{0, 0}, {30, 30}, {89.5f, 89.5f}, {90, 89}, {95, 89}, {-89.9f, -89.9f}, {-120, -89}};
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.pitch);
    TModelCamera camera(0.5f, c.pitch);
    camera.UpdateEye();
    const float p = glm::radians(c.effective);
    EXPECT_NEAR(camera.GetEye().x, 0.0f, 1e-6f);
    EXPECT_NEAR(camera.GetEye().y, 0.5f - 2.0f * std::sin(p), 1e-5f);
    EXPECT_NEAR(camera.GetEye().z, 2.0f * std::cos(p), 1e-5f);
    glm::mat4 expected = glm::lookAt(camera.GetEye(), glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0));
    EXPECT_EQ(camera.GetView(), expected);
  }
  TModelCamera camera(0, 0);
  // 45 degrees vertical field of view, aspect 1, near 0.01, far 100.
  EXPECT_EQ(camera.GetProjection(), glm::perspective(glm::radians(45.0f), 1.0f, 0.01f, 100.0f));
}

// TakeChanged returns the changed flag and clears it; setting a value equal to the current one
// leaves the flag unset.
TEST(TModelCamera, ReportsChangesOnce)
{
  TModelCamera camera(1.0f, 10.0f);
  EXPECT_TRUE(camera.TakeChanged()) << "a new camera counts as changed";
  EXPECT_FALSE(camera.TakeChanged());
  camera.SetHeight(1.0f);
  camera.SetPitch(10.0f);
  EXPECT_FALSE(camera.TakeChanged()) << "the same values change nothing";
  camera.SetPitch(11.0f);
  EXPECT_TRUE(camera.TakeChanged());
  camera.SetHeight(2.0f);
  EXPECT_TRUE(camera.TakeChanged());
  EXPECT_FALSE(camera.TakeChanged());
}

TEST(TModelLight, TurnsYAndReadsColoursRedHigh)
{
  // Colours are read as 0xRRGGBB, and y is negated, both here and in SetPosition.
  TModelLight light(1.0f, 2.0f, 3.0f, 0x7F7F66, 0xFF0080);
  EXPECT_EQ(light.GetPosition(), glm::vec3(1.0f, -2.0f, 3.0f));
  EXPECT_EQ(light.GetAmbientColor(), glm::vec4(127 / 255.0f, 127 / 255.0f, 102 / 255.0f, 1.0f));
  EXPECT_EQ(light.GetDiffuseColor(), glm::vec4(1.0f, 0.0f, 128 / 255.0f, 1.0f));
  light.SetPosition(-4, -5, 6);
  EXPECT_EQ(light.GetPosition(), glm::vec3(-4.0f, 5.0f, 6.0f));
}
