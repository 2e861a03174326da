#pragma once
// CharacterBody's private state in the Bullet backend, shared by the world
// (which creates it) and CharacterBody.cpp. Backend-internal.
#include "platform/backend/bullet/CharacterMotor.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

struct CharacterBody::Impl {
  Impl(PhysicsWorld& world, BodyId id, const CharacterBodyDesc& desc, btCollisionWorld& collisionWorld,
       btCollisionObject& object)
      : world(world), id(id), desc(desc), motor(collisionWorld, object, desc) {}

  PhysicsWorld& world;
  BodyId id;
  CharacterBodyDesc desc;
  bullet::CharacterMotor motor;
};

}  // namespace tv
