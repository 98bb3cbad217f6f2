#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_time_of_impact.h>

namespace dw {

// Box2D asks b2TestOverlap whether a trigger touches a shape, for every trigger contact at every
// step. The physics puts a quicker test of its own in front of the library's (ShapeOverlap.cpp):
// circles against circles and boxes are answered from their distance where it is clear, and
// anything within a hair of touching goes to the library, so every answer is the library's own.

// The library's own test, past the quick one.
bool LibraryShapeOverlap(const b2Shape& a, int32 indexA, const b2Shape& b, int32 indexB, const b2Transform& xfA,
                         const b2Transform& xfB);

// Throws when the library's test cannot be reached; a world checks this before its first step.
void RequireLibraryShapeOverlap();

// Box2D asks b2TimeOfImpact, at every step, when each moving shape would reach the walls near it.
// The physics answers pairs that keep far apart through the whole step itself, the way the
// library answers them (they do not meet), and hands every other pair to the library.

// The library's own search, past the quick answer.
void LibraryTimeOfImpact(b2TOIOutput& output, const b2TOIInput& input);

// Whether the quick answer takes the pair: the shapes stay far apart through the sweep.
bool ApartThroughoutTheStep(const b2TOIInput& input);

// Throws when the library's search cannot be reached; a world checks this before its first step.
void RequireLibraryTimeOfImpact();

}  // namespace dw
