/*
 * Fills a PlayerTuning from the player's JSON file, one section of the file at a time, and hands
 * the reader the permitted range along with most numbers. Every field is assigned here, so the
 * defaults in the struct do not survive a successful load. The result is returned by value and
 * nothing is kept between calls.
 */
#include "game/content/PlayerTuning.h"

#include "game/content/StackLayout.h"
#include "platform/json/DataFile.h"

#include <cmath>
#include <string>

namespace dw {

PlayerTuning PlayerTuning::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    PlayerTuning tuning;

    const DataNode movement = file.Object("movement");
    // The lower limit is above zero because this is the speed gained per physics step: at 0 the
    // character could not start moving. Turning has no such need, so rotateSpeed may be 0.
    tuning.movementSpeed = movement.Float("movementSpeed", 0.01f, 100.0f);
    tuning.rotateSpeed = movement.Float("rotateSpeed", 0.0f, 1000.0f);

    const DataNode body = file.Object("body");
    tuning.bodyMass = body.Float("mass", 0.01f, 1000.0f);
    tuning.bodyDamping = body.Float("linearDamping", 0.0f, 100.0f);
    tuning.bodyRadius = body.Float("radius", 0.05f, 5.0f);

    const DataNode life = file.Object("life");
    tuning.baseHealth = life.Int("baseHealth", 1, 1000000);
    tuning.respawnDelay = life.Float("respawnDelay", 0.0f, 600.0f);

    tuning.bag = ReadStackLayout(file.Object("bag"), 1000);
    tuning.goldStack = ReadStackLayout(file.Object("goldStack"), 100000);

    const DataNode trash = file.Object("trashBin");
    tuning.trashMaxScale = trash.Vec3("maxScale", 0.01f, 100.0f);
    tuning.trashAnimationDuration = trash.Float("animationDuration", 0.0f, 10.0f);
    tuning.trashTriggerRadius = trash.Float("triggerRadius", 0.1f, 10.0f);
    tuning.trashStack = ReadStackLayout(trash.Object("stack"), 100000);

    tuning.freeGoldTriggerRadius = file.Object("freeGoldPile").Float("triggerRadius", 0.1f, 10.0f);
    // Inert until a template places an ItemCollector (see PlayerTuning.h).
    tuning.collectorRange = file.Object("collector").Float("detectionRange", 0.1f, 50.0f);

    const DataNode healthBar = file.Object("healthBar");
    // Offsets are read without a range, here and for the camera, since a displacement may point
    // either way along an axis.
    tuning.healthBarOffset = healthBar.Vec3("offset");
    tuning.healthBarSmoothFactor = healthBar.Float("smoothFactor", 0.0f, 1000.0f);

    const DataNode camera = file.Object("camera");
    tuning.cameraSpeed = camera.Float("speed", 0.0f, 1000.0f);
    tuning.cameraOffset = camera.Vec3("offset");
    tuning.cameraSetYReset = camera.Bool("isSetYReset");
    return tuning;
}

}  // namespace dw
