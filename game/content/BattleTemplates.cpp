/*
 * Turns the chapter tuning into the objects of a battle: the enemy crew, the enemy raft, the map
 * marker, the map screen and the places around the player's raft. RegisterBattleTemplates only
 * stores build functions, and a crew member, raft or marker is made later, when the registry runs
 * one of them on a root object. BuildBattleMap and BuildBattleStage build at once, in the scene
 * they are given. Controllers get their parts as references set here, while the map opens and
 * closes through the events of BattleContext. Raft, map and stage read the deck size, crew places
 * and treasure limit from the same tuning, which keeps them in step.
 */
#include "game/content/BattleTemplates.h"

#include "game/battle/AttackController.h"
#include "game/battle/BattleFraming.h"
#include "game/battle/BattleMapController.h"
#include "game/battle/BattleUIHandler.h"
#include "game/battle/DeathController.h"
#include "game/battle/EnemyCrewController.h"
#include "game/battle/EnemyInfoHandler.h"
#include "game/battle/EnemyRaftController.h"
#include "game/battle/HealthController.h"
#include "game/content/ChapterTuning.h"
#include "game/content/EffectTemplates.h"
#include "game/content/FighterTemplates.h"
#include "game/content/FighterTuning.h"
#include "game/content/Look.h"
#include "game/content/PlayerTemplate.h"
#include "game/content/ShapeKinds.h"
#include "game/content/StackLayout.h"
#include "game/content/TemplateParts.h"
#include "game/player/GridController.h"
#include "game/player/MovementController.h"
#include "game/player/StackController.h"
#include "game/player/WeaponController.h"
#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/VirtualCamera.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

namespace dw {

namespace {

// Also the fallback thickness for the new rails of the player's raft, when its west rail has no
// collider to measure.
constexpr float RailThickness = 0.4f;  // m
constexpr float RailHeight = 0.35f;    // m
constexpr glm::vec2 MarkerSize{150.0f, 150.0f};  // px
// Where the five markers sit on the map, px from its centre.
constexpr glm::vec2 MarkerPlaces[ChapterTuning::MaxEnemyInfoCount] = {
    {-440.0f, 40.0f}, {-220.0f, -110.0f}, {0.0f, 60.0f}, {220.0f, -110.0f}, {440.0f, 40.0f}};

// Creates a child object that owns the label and returns the component, so the caller can recolour
// it or store a reference to it. The offset counts from the parent's place, in px.
UIText& AddText(GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f)) {
    GameObject& object = parent.GetScene().CreateObject(name, &parent);
    Place(object, size, offset);
    auto& label = object.AddComponent<UIText>();
    label.text = text;
    label.fontSize = fontSize;
    label.bold = true;
    return label;
}

// The picture counterpart of AddText. Callers that need to show or hide the picture store its
// gameObject() rather than the returned component.
UIImage& AddImage(GameObject& parent, const std::string& name, glm::vec4 color, glm::vec2 size,
                  glm::vec2 offset = glm::vec2(0.0f)) {
    GameObject& object = parent.GetScene().CreateObject(name, &parent);
    Place(object, size, offset);
    auto& image = object.AddComponent<UIImage>();
    image.color = color;
    return image;
}

// --- the enemy crew ---

void BuildEnemyCrew(GameObject& root, const ChapterTuning& tuning, const BattleContext& context,
                    const std::shared_ptr<FloatVariable>& movementSpeed, const std::shared_ptr<FloatVariable>& rotateSpeed) {
    // Builds the solid body first, then the look, the strike target, the controllers and last the
    // fighter parts, which are wired into the EnemyCrewController made before them.
    const EnemyCrewLook& look = tuning.enemyCrew;
    auto& body = root.AddComponent<Rigidbody>();
    body.bodyType = Rigidbody::BodyType::Dynamic;
    body.mass = look.bodyMass;
    body.linearDamping = look.bodyDamping;
    auto& collider = root.AddComponent<Collider>();
    collider.shape = Collider::Shape::Circle;
    collider.radius = look.bodyRadius;
    // The deck trigger in BuildEnemyRaft meets this same kind. If the two differed, the deck would
    // no longer notice its own crew.
    collider.kinds = ShapeKind::EnemyCrew;

    root.AddComponent<Animator>();
    // The 1.4 m capsule is raised by half its height, 0.7 m, so the root's origin lies at the feet
    // and a crew member placed at y = 0 stands on the deck.
    AddLook(root, MeshShape::Capsule, {0.5f, 1.4f, 0.5f}, "EnemyCrew", look.color, {0.0f, 0.7f, 0.0f});
    GameObject& head = AddPart(root, "Head", {0.0f, 1.55f, 0.0f});
    AddLook(head, MeshShape::Sphere, {0.34f, 0.34f, 0.34f}, "EnemySkin", {0.85f, 0.68f, 0.52f});
    GameObject& scarf = AddPart(root, "Bandana", {0.0f, 1.68f, 0.0f});
    AddLook(scarf, MeshShape::Cylinder, {0.36f, 0.1f, 0.36f}, "EnemyBandana", {0.12f, 0.12f, 0.14f});

    // What the crew strikes: on from the enemy's battle start to its death.
    GameObject& battleCollider = AddPart(root, "BattleCollider", {0.0f, 0.0f, 0.0f});
    // The tag comes from the player's crew tuning, because that crew searches for its targets by
    // it. The literal serves a body built without fighter tuning.
    battleCollider.tag = context.fighter ? context.fighter->crew.targetTag : "Enemy";
    auto& battleShape = battleCollider.AddComponent<Collider>();
    battleShape.shape = Collider::Shape::Circle;
    battleShape.radius = look.bodyRadius;
    battleShape.isTrigger = true;
    battleShape.isQueryOnly = true;  // the crew finds it by its tag; no station or deck reacts to it
    battleCollider.SetActive(false);
    GameObject& particlePoint = AddPart(root, "ParticleSpawnPoint", {0.0f, 1.0f, 0.0f});

    auto& enemy = root.AddComponent<EnemyCrewController>();
    enemy.dataManager = context.dataManager;
    enemy.battleCollider = &battleCollider;
    enemy.particleSpawnPoint = &particlePoint;

    auto& movement = root.AddComponent<MovementController>();
    movement.movementSpeed = movementSpeed;
    movement.rotateSpeed = rotateSpeed;

    // Without fighter tuning the enemy still has its body, look and movement, but no weapon,
    // attack, health or death parts, and the matching references on its controller stay unset.
    if (!context.fighter) return;
    Fighter fighter = AddFighter(root, *context.fighter, FighterSide::Enemy);
    enemy.weaponController = &fighter.weapon;
    enemy.attackController = &fighter.attack;
    enemy.healthController = &fighter.health;
    enemy.deathController = &fighter.death;
    enemy.deathParticle = DeathPuffTemplate;
    fighter.attack.hitEvent = context.hitEvent;
    // The connection belongs to the enemy itself, so the captured reference is not used after the
    // enemy is gone. The event's argument is dropped because the handler already knows who died.
    enemy.Listen(fighter.death.OnDeath, [&enemy](GameObject*) { enemy.OnDeath(); });
}

// --- the enemy raft ---

void AddRail(GameObject& raft, const char* name, glm::vec3 position, glm::vec2 size, glm::vec3 color) {
    // size holds the extents along x and z, as the collider is a flat shape on the ground plane;
    // its y therefore becomes the z of the mesh. The mesh is raised by half of RailHeight so that
    // it rests on the given position, and it is drawn at 70% of the deck's colour to stand out
    // from it.
    GameObject& wall = AddPart(raft, name, position);
    auto& collider = wall.AddComponent<Collider>();
    collider.shape = Collider::Shape::Box;
    collider.size = size;
    AddLook(wall, MeshShape::Box, {size.x, RailHeight, size.y}, "EnemyRail", color * 0.7f, {0.0f, RailHeight / 2, 0.0f});
}

void BuildEnemyRaft(GameObject& root, const ChapterTuning& tuning, const BattleContext& context) {
    // The root's origin is the centre of the deck's upper surface, and all the other parts are
    // placed from there.
    const EnemyRaftLayout& layout = tuning.enemyRaft;

    GameObject& deck = AddPart(root, "Deck", {0.0f, 0.0f, 0.0f});
    // Uses the crew controller's own constant, so the deck's tag and the one that class knows
    // cannot drift apart.
    deck.tag = EnemyCrewController::DeckTag;
    // The deck is sunk by half its thickness: with the default 0.5 m it is centred at y = -0.25,
    // which puts its upper surface at y = 0, where crew and treasure stand.
    AddLook(deck, MeshShape::Box, layout.deckSize, "EnemyPlanks", layout.color, {0.0f, -layout.deckSize.y / 2, 0.0f})
        .castShadows = false;
    // Its own crew asks whether they stand on it; boarders do not.
    AddTrigger(deck, {layout.deckSize.x, layout.deckSize.z}).meets = ShapeKind::EnemyCrew;

    // Rails on three sides; the side toward the player's raft (+x) stays open for boarding.
    const float halfX = layout.deckSize.x / 2, halfZ = layout.deckSize.z / 2;
    // The long rails stop at the open side's edge: jutting past it they would catch boarders.
    const float railLength = layout.deckSize.x + RailThickness;
    // With the default 8 by 12 m deck the rail is 8.4 m long and centred at x = -0.2, so it runs
    // from -4.4 to 4.0: past the closed west edge to cover the corner, and flush with the open
    // east edge. Its centre at z = 6.2 keeps the 0.4 m thickness wholly off the deck.
    AddRail(root, "RailNorth", {-RailThickness / 2, 0.0f, halfZ + RailThickness / 2}, {railLength, RailThickness},
            layout.color);
    AddRail(root, "RailSouth", {-RailThickness / 2, 0.0f, -halfZ - RailThickness / 2}, {railLength, RailThickness},
            layout.color);
    // Only as long as the deck, since the north and south rails already fill both corners.
    AddRail(root, "RailWest", {-halfX - RailThickness / 2, 0.0f, 0.0f}, {RailThickness, layout.deckSize.z}, layout.color);

    // A mast with a dark sail, so the raft reads as the enemy's from afar.
    GameObject& mast = AddPart(root, "Mast", {-halfX / 2, 0.0f, 0.0f});
    AddLook(mast, MeshShape::Cylinder, {0.25f, 5.0f, 0.25f}, "EnemyMast", {0.3f, 0.2f, 0.12f}, {0.0f, 2.5f, 0.0f});
    // A child of the mast, so its position counts from the mast's foot and not from the raft's
    // centre.
    GameObject& sail = AddPart(mast, "Sail", {0.15f, 3.2f, 0.0f});
    AddLook(sail, MeshShape::Box, {0.05f, 2.4f, 3.2f}, "EnemySail", {0.15f, 0.12f, 0.14f});

    auto& raft = root.AddComponent<EnemyRaftController>();
    GameObject& places = AddPart(root, "CrewPlaces", {0.0f, 0.0f, 0.0f});
    // The order of the tuning list must be kept, because a designed raft names its weapons in
    // spawn-point order: weapon 0 goes with place 0.
    for (size_t i = 0; i < layout.crewPlaces.size(); ++i) {
        GameObject& place = AddPart(places, "CrewPlace" + std::to_string(i), layout.crewPlaces[i]);
        // Enemies face the player's raft while they wait.
        place.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        raft.crewSpawnPoints.emplace_back(&place);
    }

    StackController& pile = AddStackObject(root, "Treasure", layout.treasure);
    AddFreeGoldPile(pile, layout.treasureTriggerRadius);
    raft.treasureStack = &pile;
    // Looked up only after both pile helpers have run, so that a collider added by either of them
    // is found.
    raft.treasureCollider = pile.gameObject().GetComponent<Collider>();

    // The sinking smoke: off until the raft goes down, and it plays as it comes on.
    ParticleEffect& smoke = AddSinkSmoke(root, {0.0f, 0.5f, 0.0f});
    smoke.playOnAwake = true;
    smoke.gameObject().SetActive(false);
    raft.smokeParticle = &smoke.gameObject();

    raft.dataManager = context.dataManager;
    raft.sinkEvent = context.sinkEvent;
    raft.wholeCrewDied = context.wholeCrewDied;
    raft.sinkDuration = layout.sinkDuration;
    raft.sinkDepth = layout.sinkDepth;
    // Stores the function itself for the raft controller; no health bar is linked at this point.
    raft.healthBarWiring = LinkHealthBar;
}

// --- the map marker ---

void BuildMarker(GameObject& root, const ChapterTuning& tuning, const BattleContext& context) {
    // Builds a marker that starts with its normal info showing and its advert group and cross
    // hidden. The zeros in the texts are only starting values, and the controller holds references
    // to the labels so they can be filled in.
    Scene& scene = root.GetScene();
    Place(root, MarkerSize);
    auto& marker = root.AddComponent<EnemyInfoHandler>();
    marker.closeBattleMapEvent = context.closeBattleMapEvent;
    marker.animationDuration = tuning.markerAnimationDuration;
    marker.rewardRaftIndex = tuning.rewardRaftIndex;
    marker.dataManager = context.dataManager;
    marker.publishing = context.publishing;

    GameObject& border = scene.CreateObject("Border", &root);
    Place(border, MarkerSize);
    border.AddComponent<UIImage>().color = {0.1f, 0.16f, 0.24f, 0.9f};
    marker.borderImage = &border;
    // 16 px smaller than the border in each direction, 134 against 150, which leaves an 8 px rim
    // all round. With a radial fill of 0 nothing of the circle shows at first.
    UIImage& circle = AddImage(root, "Circle", {1.0f, 0.85f, 0.3f, 1.0f}, MarkerSize - glm::vec2(16.0f));
    circle.fillMethod = UIImage::Fill::Radial;
    circle.fillAmount = 0.0f;
    marker.circleImage = &circle;

    // The marker's face is its button.
    GameObject& face = scene.CreateObject("Raft", &root);
    Place(face, {110.0f, 60.0f}, {0.0f, -20.0f});
    face.AddComponent<UIImage>().color = {0.36f, 0.26f, 0.2f, 1.0f};
    auto& button = face.AddComponent<UIButton>();
    button.label = "FIGHT";
    // Captured as a Ref and tested at the click, so a marker that has gone by then is skipped
    // instead of being called through a stale pointer.
    Ref<EnemyInfoHandler> handler = &marker;
    marker.Listen(button.onClick, [handler] {
        if (handler) handler->StartBattle();
    });

    GameObject& info = AddPart(root, "Info", {0.0f, 0.0f, 0.0f});
    Place(info, MarkerSize);
    marker.infoObject = &info;
    marker.dangerInfo = &AddImage(info, "DangerIcon", {0.9f, 0.9f, 0.9f, 1.0f}, {18.0f, 18.0f}, {-40.0f, 30.0f}).gameObject();
    marker.dangerLevel = &AddText(info, "DangerLevel", "0", 24.0f, {50.0f, 26.0f}, {-12.0f, 30.0f});
    marker.rewardInfo = &AddImage(info, "GoldIcon", {1.0f, 0.8f, 0.2f, 1.0f}, {18.0f, 18.0f}, {-40.0f, 56.0f}).gameObject();
    marker.goldAmount = &AddText(info, "GoldAmount", "0", 22.0f, {60.0f, 26.0f}, {-8.0f, 56.0f});
    marker.goldAmount->color = {1.0f, 0.85f, 0.3f, 1.0f};

    // The advert texts take the same places and sizes as DangerLevel and GoldAmount, so with both
    // groups on, the numbers would be drawn over each other. That is why this group starts
    // switched off.
    GameObject& adInfo = AddPart(root, "AdInfo", {0.0f, 0.0f, 0.0f});
    Place(adInfo, MarkerSize);
    marker.adInfoObject = &adInfo;
    AddImage(adInfo, "AdBadge", {0.2f, 0.7f, 0.95f, 1.0f}, {44.0f, 24.0f}, {48.0f, -58.0f});
    AddText(adInfo, "AdLabel", "AD", 18.0f, {44.0f, 24.0f}, {48.0f, -58.0f});
    marker.adsDangerInfo = &AddText(adInfo, "AdsDangerInfo", "0", 24.0f, {50.0f, 26.0f}, {-12.0f, 30.0f});
    marker.adsRewardInfo = &AddText(adInfo, "AdsRewardInfo", "0", 22.0f, {60.0f, 26.0f}, {-8.0f, 56.0f});
    marker.adsRewardInfo->color = {1.0f, 0.85f, 0.3f, 1.0f};
    adInfo.SetActive(false);

    UIText& cross = AddText(root, "Cross", "X", 96.0f, MarkerSize);
    cross.color = {0.9f, 0.15f, 0.12f, 1.0f};
    cross.gameObject().SetActive(false);
    marker.cross = &cross.gameObject();
}

}  // namespace

// Each build function holds its own copy of the tuning and context, because it runs after this
// call has returned and the caller's objects may be gone. A later change to the caller's tuning
// therefore does not reach the templates. The copies still share the events and the data manager,
// while publishing is a plain pointer and must outlive the registered functions.
void RegisterBattleTemplates(TemplateRegistry& registry, const ChapterTuning& tuning, const BattleContext& context) {
    // Made once here and not in BuildEnemyCrew, so the crew members built from this registration
    // are all handed the same two variables.
    auto movementSpeed = MakeVariable<float>("enemyMovementSpeed", tuning.enemyCrew.movementSpeed);
    auto rotateSpeed = MakeVariable<float>("enemyRotateSpeed", tuning.enemyCrew.rotateSpeed);
    registry.Register(EnemyRaftController::EnemyCrewPath, [tuning, context, movementSpeed, rotateSpeed](GameObject& root) {
        BuildEnemyCrew(root, tuning, context, movementSpeed, rotateSpeed);
    });
    registry.Register(GameManager::EnemyRaftPath,
                      [tuning, context](GameObject& root) { BuildEnemyRaft(root, tuning, context); });
    registry.Register(BattleMapController::MarkerPath,
                      [tuning, context](GameObject& root) { BuildMarker(root, tuning, context); });
}

// Builds the screen, connects it to those events the context has, then fills the controller with
// the chapters and limits. The returned controller belongs to the scene's object, so the caller
// must not delete it.
BattleMapController& BuildBattleMap(Scene& scene, const ChapterTuning& tuning, const BattleContext& context) {
    GameObject& root = scene.CreateObject("BattleMap");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.space = Canvas::Space::Screen;
    canvas.sortOrder = 10;
    canvas.drawnApart = true;  // the window's battle map screen draws it, read through the controller
    auto& group = root.AddComponent<CanvasGroup>();
    // The map is hidden through its group while the object itself stays active. Zero opacity alone
    // would leave an unseen screen in the way of clicks, so interaction and ray blocking are
    // switched off as well.
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;

    GameObject& sea = scene.CreateObject("Sea", &root);
    Place(sea, {1280.0f, 720.0f});
    sea.AddComponent<UIImage>().color = {0.08f, 0.3f, 0.52f, 0.92f};
    AddText(root, "Title", "BATTLE MAP", 40.0f, {480.0f, 50.0f}, {0.0f, -290.0f});

    GameObject& close = scene.CreateObject("CloseButton", &root);
    Place(close, {120.0f, 48.0f}, {0.0f, 290.0f});
    close.AddComponent<UIImage>().color = {0.2f, 0.22f, 0.26f, 1.0f};
    auto& closeButton = close.AddComponent<UIButton>();
    closeButton.label = "CLOSE";

    auto& map = root.AddComponent<BattleMapController>();
    // The button only raises the event; the closing is done by the listener connected below. A
    // marker is given the same event, so both ways of closing end in the same handler. Without the
    // event the button does nothing.
    if (auto event = context.closeBattleMapEvent) map.Listen(closeButton.onClick, [event] { event->Raise(); });

    // The map's canvas fades in and out; its markers come and go with it.
    auto& fader = root.AddComponent<BattleUIHandler>();
    Ref<BattleUIHandler> canvasFade = &fader;
    Ref<BattleMapController> self = &map;
    // Opening and closing share this function so that the canvas and its markers change together.
    // It is copied into each handler along with its two Refs, and each Ref is tested by itself
    // before use.
    auto setOpen = [canvasFade, self](bool open) {
        if (BattleUIHandler* f = canvasFade.Get()) open ? f->EnableMap() : f->DisableMap();
        if (BattleMapController* m = self.Get()) m->SetMapActive(open);
    };
    if (auto event = context.openBattleMapEvent) {
        // The map is switched on before the raft is told that it has opened. The director and its
        // raft are looked up when the event arrives, since either may be absent at that moment.
        map.Listen(*event, [setOpen] {
            setOpen(true);
            if (GameManager* director = GameManager::Instance()) {
                if (EnemyRaftController* raft = director->EnemyRaft()) raft->MapOpened();
            }
        });
    }
    if (auto event = context.closeBattleMapEvent) map.Listen(*event, [setOpen] { setOpen(false); });
    if (auto event = context.crewGenerateEvent) {
        // The markers' colours follow the size of the player's side.
        map.Listen(*event, [self] {
            if (BattleMapController* m = self.Get()) m->SetEnemyInfos();
        });
    }
    // MarkerPlaces is sized by the same constant. Raising the constant without adding places would
    // still compile, but the extra points would have zero offsets and sit together at the map's
    // centre.
    for (int i = 0; i < ChapterTuning::MaxEnemyInfoCount; ++i) {
        GameObject& point = scene.CreateObject("EnemyUnitSpawnPoint" + std::to_string(i), &root);
        Place(point, MarkerSize, MarkerPlaces[i]);
        map.enemyUnitSpawnPoints.emplace_back(&point);
    }
    // Expands the short designer form into the data the map works with. A raft with two weapons
    // and a treasure of 3 becomes two crew entries, in the same order, and three separate coin
    // items.
    for (const auto& chapter : tuning.chapters) {
        ChapterInfo info;
        for (const DesignedRaft& designed : chapter) {
            EnemyRaftData raft;
            for (WeaponType weapon : designed.crew) {
                // Each enemy gets an object of its own, so a change to one enemy's data does not
                // show up in another's. The coins below are made one by one for the same reason.
                auto crew = std::make_shared<EnemyCrewData>();
                crew->weapon.type = weapon;
                raft.crewData.push_back(std::move(crew));
            }
            // A treasure of 0 or less adds no coins and leaves the pile's list empty.
            for (int c = 0; c < designed.treasure; ++c) {
                auto coin = std::make_shared<StackItemData>();
                coin->type = "Gold";
                raft.treasure.itemData.push_back(std::move(coin));
            }
            info.enemies.push_back(std::move(raft));
        }
        // Called once the chapter has all its designed rafts, because one added afterwards would
        // miss it. It must also come before the move below, which gives the contents away.
        info.Normalize();
        map.chapterInfos.push_back(std::move(info));
    }
    map.minimumCrewCount = tuning.minimumCrewCount;
    map.maximumCrewCount = tuning.maximumCrewCount;
    map.goldAmountPerCrewMember = tuning.goldAmountPerCrewMember;
    map.randomizedCrewDataExample.weapon.type = tuning.randomCrewWeapon;
    // Counts the same list from which BuildEnemyRaft makes its spawn points, so the map's figure
    // matches the places a raft has.
    map.enemyCrewPlaces = static_cast<int>(tuning.enemyRaft.crewPlaces.size());
    // The limit of the very layout used for the raft's treasure pile, so the map and the pile
    // share one maximum.
    map.maxTreasure = tuning.enemyRaft.treasure.itemLimit;
    map.dataManager = context.dataManager;
    return map;
}

// deckSize is the deck of the player's raft; the enemy's deck size comes from the tuning. The gate
// and line-up point are children of the raft and use its local coordinates, while the park point,
// spawn point and cameras are created without a parent.
void BuildBattleStage(GameObject& raft, GameManager& director, const ChapterTuning& tuning, glm::vec3 deckSize) {
    Scene& scene = raft.GetScene();
    const BattleStage& stage = tuning.stage;

    // The side toward the enemy opens only where the enemy's deck lies against it: a gate as
    // wide as that deck, with rails either side, so nobody walks out onto the sea.
    if (GameObject* side = raft.FindChild("RailWest")) {
        const float halfZ = deckSize.z / 2;
        // Limited to half the player's deck, so the gate cannot be wider than the side it is cut
        // from. This also keeps the lower bound of the clamp below from passing the upper one,
        // which std::clamp requires.
        const float gateHalf = std::min(tuning.enemyRaft.deckSize.z / 2, halfZ);
        // Centres the gate on the docked enemy but keeps it within the deck. With a 16 m player
        // deck, a 12 m enemy deck and a park point at z = 3, the bounds are -2 and 2, so the gate
        // is centred at 2 and spans -4 to 8. The park point's z is used as a local z here, which
        // relies on the raft lying unrotated at z = 0.
        const float gateZ = std::clamp(stage.enemyRaftParkPoint.z, -halfZ + gateHalf, halfZ - gateHalf);
        const glm::vec3 at = side->LocalPosition();
        auto* gate = side->GetComponent<Collider>();
        // The collider's y is the extent along z. Collider and mesh are cut to the same width, so
        // the gate that is seen is the gate that blocks.
        if (gate) gate->size.y = 2 * gateHalf;
        if (auto* look = side->GetComponent<MeshRenderer>()) look->size.z = 2 * gateHalf;
        side->SetLocalPosition({at.x, at.y, gateZ});
        // Taken from the existing rail so that the new pieces continue it at the same thickness.
        const float thickness = gate ? gate->size.x : RailThickness;
        const struct {
            const char* name;
            float from, to;  // m along z
        } rails[] = {{"RailWestNorth", gateZ + gateHalf, halfZ}, {"RailWestSouth", -halfZ, gateZ - gateHalf}};
        for (const auto& rail : rails) {
            // Where the gate reaches the deck's edge there is nothing left to close. In the
            // example above the north piece would run from 8 to 8 and is skipped, while the south
            // one runs from -8 to -4 and is centred at -6. The 1 cm limit also drops slivers left
            // by rounding.
            if (rail.to - rail.from < 0.01f) continue;
            GameObject& wall = AddPart(raft, rail.name, {at.x, at.y, (rail.from + rail.to) / 2});
            auto& collider = wall.AddComponent<Collider>();
            collider.shape = Collider::Shape::Box;
            collider.size = {thickness, rail.to - rail.from};
            AddLook(wall, MeshShape::Box, {thickness, RailHeight, rail.to - rail.from}, "Rail", {0.45f, 0.30f, 0.18f},
                    {0.0f, RailHeight / 2, 0.0f});
        }
        // Only the middle piece is handed to the director, so the rails beside it stay shut when
        // the gate opens. A raft without a "RailWest" leaves this field as it was.
        director.boatLeftCollider = side;
    }

    GameObject& lineUp = AddPart(raft, "BattleStackPoint", stage.lineUpPoint);
    // quatLookAt turns the local -z axis toward the given direction, so the facing is negated to
    // bring +z onto it: for (-1, 0, 0) it is passed (1, 0, 0). The facing must have length 1 and
    // must not be vertical.
    lineUp.SetLocalRotation(glm::quatLookAt(-stage.lineUpFacing, glm::vec3(0.0f, 1.0f, 0.0f)));
    auto& grid = lineUp.AddComponent<GridController>();
    grid.direction = QueueDirection::Y;
    // The grid's size and spacing are variables written through pointers, so the GridController
    // has to own both as soon as it is added.
    grid.groundSize->SetValue(stage.lineUpGroundSize);
    grid.space->SetValue(stage.lineUpSpace);

    GameObject& park = scene.CreateObject("EnemyRaftParkPoint");
    park.SetLocalPosition(stage.enemyRaftParkPoint);
    GameObject& spawn = scene.CreateObject("EnemyRaftSpawnPoint");
    spawn.SetLocalPosition(stage.enemyRaftSpawnPoint);

    // Looks at the water near the park point, so the enemy sails into the shot and docks at the
    // player's raft inside it.
    GameObject& camera = scene.CreateObject("BattleSequenceCamera");
    // Moves the camera's point 12% of the way from the dock to the spawn point. With the dock at x
    // = -10 and the spawn at x = -60 it lies at x = -16.
    camera.SetLocalPosition(stage.enemyRaftParkPoint + (stage.enemyRaftSpawnPoint - stage.enemyRaftParkPoint) * 0.12f);
    auto& virtualCamera = camera.AddComponent<VirtualCamera>();
    virtualCamera.priority = 20;
    virtualCamera.offset = stage.approachCameraOffset;
    virtualCamera.blendSeconds = 1.0f;
    camera.SetActive(false);

    // Once docked, the fight is framed whole: both crews, wherever the player stands.
    GameObject& framing = scene.CreateObject("BattleFraming");
    auto& framer = framing.AddComponent<BattleFraming>();
    GameObject& framingShot = scene.CreateObject("BattleFramingCamera", &framing);
    auto& framed = framingShot.AddComponent<VirtualCamera>();
    framed.priority = 5;  // below the approach shot and the unlock points' focus
    framed.blendSeconds = 0.8f;
    // Only the child with the camera is switched off. BattleFraming sits on the parent, which
    // stays active and can bring the shot on.
    framingShot.SetActive(false);
    framer.director = &director;
    framer.shot = &framed;

    director.battleGrid = &grid;
    director.battleStackPoint = &lineUp;
    director.enemyRaftParkPoint = &park;
    director.enemyRaftSpawnPoint = &spawn;
    director.battleSequenceCamera = &camera;
    director.waterOffsetValue = stage.waterOffsetValue;
}

}  // namespace dw
