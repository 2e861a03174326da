#pragma once
// Registers the rendering components (Camera, DepthOfField, MeshFilter,
// MeshRenderer, Light, RenderSettings, LineRenderer, ParticleSystem) with the
// ComponentRegistry so scene files can name them. Called once by the app at
// start-up and by tests in SetUp; calling it again changes nothing.
namespace tv {

void RegisterGraphicsComponents();

}  // namespace tv
