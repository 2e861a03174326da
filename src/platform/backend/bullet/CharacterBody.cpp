/*
 * Forwards CharacterBody's calls to its backend state: motion and position go to the motor, while
 * collision switching goes through the world by body id.
 */
#include "platform/physics/CharacterBody.h"

#include "platform/backend/bullet/CharacterBodyImpl.h"

namespace tv {

CharacterBody::CharacterBody(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
CharacterBody::~CharacterBody() = default;

BodyId CharacterBody::Id() const { return _impl->id; }
void CharacterBody::Move(Vector3 horizontalVelocity, float dt) { _impl->motor.Move(horizontalVelocity, dt); }
void CharacterBody::Warp(Vector3 position) { _impl->motor.Warp(position); }
Vector3 CharacterBody::Position() const { return _impl->motor.Position(); }
Vector3 CharacterBody::Velocity() const { return _impl->motor.Velocity(); }
bool CharacterBody::IsGrounded() const { return _impl->motor.IsGrounded(); }
// Needs the world to be still alive, since Impl holds only a reference to it.
void CharacterBody::SetCollisionEnabled(bool enabled) { _impl->world.SetEnabled(_impl->id, enabled); }
bool CharacterBody::IsCollisionEnabled() const { return _impl->world.IsEnabled(_impl->id); }
const CharacterBodyDesc& CharacterBody::Desc() const { return _impl->desc; }

}  // namespace tv
