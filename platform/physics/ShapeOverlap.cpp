#include "platform/physics/ShapeOverlap.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_common.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_time_of_impact.h>

#include <dlfcn.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>

namespace dw {

namespace {

using OverlapTest = bool (*)(const b2Shape*, int32, const b2Shape*, int32, const b2Transform&, const b2Transform&);

// b2TestOverlap(const b2Shape*, int32, const b2Shape*, int32, const b2Transform&, const b2Transform&)
constexpr const char* LibraryTestName = "_Z13b2TestOverlapPK7b2ShapeiS1_iRK11b2TransformS4_";

// The definition after this executable's own in the lookup order: the library's.
OverlapTest FindLibraryTest() { return reinterpret_cast<OverlapTest>(dlsym(RTLD_NEXT, LibraryTestName)); }

OverlapTest LibraryTest() {
    static const OverlapTest test = FindLibraryTest();
    return test;
}

using TimeOfImpactSearch = void (*)(b2TOIOutput*, const b2TOIInput*);

// b2TimeOfImpact(b2TOIOutput*, const b2TOIInput*)
constexpr const char* LibraryTimeOfImpactName = "_Z14b2TimeOfImpactP11b2TOIOutputPK10b2TOIInput";

TimeOfImpactSearch LibraryTimeOfImpact() {
    static const auto search = reinterpret_cast<TimeOfImpactSearch>(dlsym(RTLD_NEXT, LibraryTimeOfImpactName));
    return search;
}

// How near touching a pair may be and still be answered here: far above the rounding of the
// library's distance sums at this reach, far below any gap or overlap a body keeps.
constexpr float AbsoluteMargin = 1e-3f;  // m
constexpr float RelativeMargin = 1e-5f;  // of the farthest coordinate from the world origin

enum class Answer { Apart, Touching, Unsure };

Answer Compare(float distance, float radii, float reach) {
    const float margin = AbsoluteMargin + RelativeMargin * reach;
    if (distance > radii + margin) return Answer::Apart;
    if (distance < radii - margin) return Answer::Touching;
    return Answer::Unsure;
}

// The larger of two, or whichever is not a number, so a NaN is never passed over.
float Larger(float a, float b) { return b > a || std::isnan(b) ? b : a; }

float Reach(b2Vec2 v) { return Larger(std::abs(v.x), std::abs(v.y)); }

Answer CircleAndCircle(const b2CircleShape& a, const b2Transform& xfA, const b2CircleShape& b, const b2Transform& xfB) {
    const b2Vec2 pa = b2Mul(xfA, a.m_p);
    const b2Vec2 pb = b2Mul(xfB, b.m_p);
    return Compare(b2Distance(pa, pb), a.m_radius + b.m_radius, Larger(Reach(pa), Reach(pb)));
}

// A polygon's distance to a point is zero inside it, else the nearest of its edges.
inline Answer CircleAndPolygon(const b2CircleShape& circle, const b2Transform& xfC, const b2PolygonShape& polygon,
                               const b2Transform& xfP) {
    const b2Vec2 world = b2Mul(xfC, circle.m_p);
    const b2Vec2 p = b2MulT(xfP, world);
    const int32 count = polygon.m_count;
    float separation = -FLT_MAX;
    float corner = 0.0f;
    // Zero while every face distance and corner is a number; anything times zero that is not
    // (a NaN or an infinity) leaves it NaN. The maxima below may pass such values over.
    float unreal = 0.0f;
    for (int32 i = 0; i < count; ++i) {
        const b2Vec2 v = polygon.m_vertices[i];
        const float face = b2Dot(polygon.m_normals[i], p - v);
        const float reach = std::max(std::abs(v.x), std::abs(v.y));
        unreal += face * 0.0f + reach * 0.0f;
        separation = std::max(separation, face);
        corner = std::max(corner, reach);
    }
    const float reach = std::max(std::max(std::abs(world.x), std::abs(world.y)),
                                 std::max(std::abs(xfP.p.x), std::abs(xfP.p.y)) + corner);
    // A place or corner that is not a number, or infinitely far, is the library's to judge.
    if (unreal != 0.0f || !std::isfinite(reach)) return Answer::Unsure;
    const float radii = circle.m_radius + polygon.m_radius;
    if (separation <= 0.0f) return Compare(0.0f, radii, reach);
    // The nearest edge is at least as far as the farthest face plane.
    if (Compare(separation, radii, reach) == Answer::Apart) return Answer::Apart;
    float nearest = FLT_MAX;
    for (int32 i = 0; i < count; ++i) {
        const b2Vec2 from = polygon.m_vertices[i];
        const b2Vec2 edge = polygon.m_vertices[i + 1 < count ? i + 1 : 0] - from;
        const float length2 = b2Dot(edge, edge);
        if (!(length2 > FLT_EPSILON)) return Answer::Unsure;
        const float along = std::clamp(b2Dot(p - from, edge) / length2, 0.0f, 1.0f);
        nearest = std::min(nearest, b2Distance(p, from + along * edge));
    }
    return Compare(nearest, radii, reach);
}

Answer QuickOverlap(const b2Shape& a, const b2Shape& b, const b2Transform& xfA, const b2Transform& xfB) {
    const b2Shape::Type ta = a.GetType();
    const b2Shape::Type tb = b.GetType();
    if (ta == b2Shape::e_circle && tb == b2Shape::e_circle) {
        return CircleAndCircle(static_cast<const b2CircleShape&>(a), xfA, static_cast<const b2CircleShape&>(b), xfB);
    }
    if (ta == b2Shape::e_circle && tb == b2Shape::e_polygon) {
        return CircleAndPolygon(static_cast<const b2CircleShape&>(a), xfA, static_cast<const b2PolygonShape&>(b), xfB);
    }
    if (ta == b2Shape::e_polygon && tb == b2Shape::e_circle) {
        return CircleAndPolygon(static_cast<const b2CircleShape&>(b), xfB, static_cast<const b2PolygonShape&>(a), xfA);
    }
    return Answer::Unsure;
}

// At least how far a point is from a convex polygon (corners counter-clockwise) when it lies
// outside it: the farthest of the edges' lines. Zero or less when it may be inside; -FLT_MAX for a
// polygon that is not plainly convex and counter-clockwise.
float LeastDistanceOutside(b2Vec2 p, const b2Vec2* corners, int32 count) {
    float farthest = -FLT_MAX;
    for (int32 i = 0; i < count; ++i) {
        const b2Vec2 from = corners[i];
        const b2Vec2 edge = corners[i + 1 < count ? i + 1 : 0] - from;
        const b2Vec2 next = corners[i + 2 < count ? i + 2 : i + 2 - count] - corners[i + 1 < count ? i + 1 : 0];
        const float length = edge.Length();
        if (!(length > FLT_EPSILON) || !(b2Cross(edge, next) > 0.0f)) return -FLT_MAX;
        farthest = std::max(farthest, b2Cross(p - from, edge) / length);
    }
    return farthest;
}

float CornerReach(const b2DistanceProxy& proxy) {
    float reach = 0.0f;
    for (int32 i = 0; i < proxy.m_count; ++i) reach = std::max(reach, Reach(proxy.m_vertices[i]));
    return reach;
}

// Whether two shapes that do not turn through the sweep keep clear of each other all the way by
// more than the library's search counts as meeting (three slops inside their outlines, a
// quarter slop either way): half a slop more, and the rounding margin. Then its answer can only
// be that they do not meet in this step.
bool ApartThroughout(const b2TOIInput& input) {
    const b2Sweep& a = input.sweepA;
    const b2Sweep& b = input.sweepB;
    const float t = input.tMax;
    if (!(t >= 0.0f && t <= 1.0f) || a.a0 != a.a || b.a0 != b.a) return false;
    const b2DistanceProxy& pa = input.proxyA;
    const b2DistanceProxy& pb = input.proxyB;
    // A point (a circle's centre) against a point or a polygon; anything else is the library's.
    if (pa.m_count != 1 && !(pb.m_count == 1 && pa.m_count >= 3)) return false;
    if (pb.m_count != 1 && !(pa.m_count == 1 && pb.m_count >= 3)) return false;
    // Where each shape starts, and how far the one moves against the other by the end.
    const b2Rot qa = a.a0 == 0.0f ? b2Rot(0.0f) : b2Rot(a.a0);
    const b2Rot qb = b.a0 == 0.0f ? b2Rot(0.0f) : b2Rot(b.a0);
    const b2Transform startA(a.c0 - b2Mul(qa, a.localCenter), qa);
    const b2Transform startB(b.c0 - b2Mul(qb, b.localCenter), qb);
    const b2Vec2 movedA = ((1.0f - t) * a.c0 + t * a.c) - a.c0;
    const b2Vec2 movedB = ((1.0f - t) * b.c0 + t * b.c) - b.c0;
    const float moved = (movedB - movedA).Length();
    float apart = 0.0f;
    if (pa.m_count == 1 && pb.m_count == 1) {
        apart = b2Distance(b2Mul(startA, pa.m_vertices[0]), b2Mul(startB, pb.m_vertices[0]));
    } else if (pa.m_count == 1) {
        apart = LeastDistanceOutside(b2MulT(startB, b2Mul(startA, pa.m_vertices[0])), pb.m_vertices, pb.m_count);
    } else {
        apart = LeastDistanceOutside(b2MulT(startA, b2Mul(startB, pb.m_vertices[0])), pa.m_vertices, pa.m_count);
    }
    const float reach =
        std::max({Reach(a.c0), Reach(a.c), Reach(b.c0), Reach(b.c)}) + std::max(CornerReach(pa), CornerReach(pb));
    if (!std::isfinite(apart) || !std::isfinite(moved) || !std::isfinite(reach)) return false;
    const float margin = AbsoluteMargin + RelativeMargin * reach;
    const float meeting = std::max(b2_linearSlop, pa.m_radius + pb.m_radius - 3.0f * b2_linearSlop);
    return apart - moved > meeting + 0.5f * b2_linearSlop + margin;
}

}  // namespace

bool LibraryShapeOverlap(const b2Shape& a, int32 indexA, const b2Shape& b, int32 indexB, const b2Transform& xfA,
                         const b2Transform& xfB) {
    const OverlapTest test = LibraryTest();
    if (!test) {
        RequireLibraryShapeOverlap();  // throws
    }
    return test(&a, indexA, &b, indexB, xfA, xfB);
}

void RequireLibraryShapeOverlap() {
    if (LibraryTest()) return;
    const char* why = dlerror();
    throw std::runtime_error(std::string("physics: Box2D's shape overlap test was not found (") +
                             (why ? why : "no such symbol") + "); link Box2D as a shared library");
}

void LibraryTimeOfImpact(b2TOIOutput& output, const b2TOIInput& input) {
    const TimeOfImpactSearch search = LibraryTimeOfImpact();
    if (!search) {
        RequireLibraryTimeOfImpact();  // throws
    }
    search(&output, &input);
}

void RequireLibraryTimeOfImpact() {
    if (LibraryTimeOfImpact()) return;
    const char* why = dlerror();
    throw std::runtime_error(std::string("physics: Box2D's time of impact search was not found (") +
                             (why ? why : "no such symbol") + "); link Box2D as a shared library");
}

bool ApartThroughoutTheStep(const b2TOIInput& input) { return ApartThroughout(input); }

}  // namespace dw

// Every overlap test, Box2D's own trigger contacts' included, comes here first: the library calls
// it through the dynamic linker, where the executable's definition comes first.
bool b2TestOverlap(const b2Shape* shapeA, int32 indexA, const b2Shape* shapeB, int32 indexB, const b2Transform& xfA,
                   const b2Transform& xfB) {
    switch (dw::QuickOverlap(*shapeA, *shapeB, xfA, xfB)) {
        case dw::Answer::Apart: return false;
        case dw::Answer::Touching: return true;
        case dw::Answer::Unsure: break;
    }
    return dw::LibraryShapeOverlap(*shapeA, indexA, *shapeB, indexB, xfA, xfB);
}

// Every step asks the time of impact of each shape against the walls near it, to catch a body
// passing through one; comes here first as the overlap test does. A pair that keeps clear by far
// more than touching is answered here the way the library answers it; the rest go to the library.
void b2TimeOfImpact(b2TOIOutput* output, const b2TOIInput* input) {
    if (dw::ApartThroughout(*input)) {
        output->state = b2TOIOutput::e_separated;
        output->t = input->tMax;
        return;
    }
    dw::LibraryTimeOfImpact(*output, *input);
}
